/*
 * Checks how numbers that count days, with the time of day as the fraction, become days, hours,
 * minutes, weekday names and text, and then how an error log entry is laid out and stripped of
 * passwords. The tests call the library directly and compare what comes back. Two of them first
 * set state shared by the whole process, the current date formats and the log file path, because
 * the calls after it depend on that state.
 */
#include "foundation/QvErrorLog.h"
#include "foundation/utDateTimeFormat.h"
#include "foundation/utJailDateTimeLib.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Turns a clock time into a fraction of a day: hms(2, 10, 40) is 7840 / 86400, about 0.0907.
constexpr double hms(int h, int m, int s) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }
} // namespace

TEST(JailDateTime, DaysHoursMinutes)
{
    const struct {
        double value;
        int days, hours, minutes;
    } cases[] = {
        {1.75, 1, 18, 0},
        {hms(2, 10, 40), 0, 2, 11},
        {hms(2, 10, 20), 0, 2, 10},
        {3 + hms(23, 59, 50), 4, 0, 0}, // rounds up into the next day, never "24 hours"
        {0.0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // Starting at -1 lets an output that the call leaves unwritten fail even in the 0.0 row,
        // which expects zeros.
        int d = -1, h = -1, m = -1;
        DecodeDaysHoursMinutes(c.value, d, h, m);
        EXPECT_EQ(d, c.days) << c.value;
        EXPECT_EQ(h, c.hours) << c.value;
        EXPECT_EQ(m, c.minutes) << c.value;
    }
}

TEST(JailDateTime, DecodeDurationAndRounding)
{
    int d, h, m, s, ms;
    DecodeDuration(2 + hms(5, 6, 7) + 0.008 / 86400.0, d, h, m, s, ms);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(m, 6);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(ms, 8);

    // A hair below a whole day is a whole day, not "24 hours".
    DecodeDuration(0.99999999999, d, h, m, s, ms);
    // The input is about 0.86 microseconds short of a day, so the rounding has to carry up into
    // the day count.
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 0);

    // Exact half minutes go to the even minute: 1/64 day is 22.5 minutes, 3/64 is 67.5.
    EXPECT_EQ(RoundToMinute(1.0 / 64), 22.0 / 1440);
    // The pair rules out simpler rounding: half up would turn 22.5 into 23, and half down would
    // turn 67.5 into 67.
    EXPECT_EQ(RoundToMinute(3.0 / 64), 68.0 / 1440);
}

TEST(JailDateTime, DayAndTime)
{
    QString name;
    double time = 0;
    // Whole part 7 lies outside 0 (Sunday) to 6 (Saturday), yet the fraction still comes back as
    // the time.
    DecodeDayTime(true, name, time, 7.25);
    EXPECT_EQ(name, QStringLiteral("Unknown"));
    EXPECT_DOUBLE_EQ(time, 0.25);
    DecodeDayTime(true, name, time, 0.5);
    EXPECT_EQ(name, QStringLiteral("Sunday"));
    DecodeDayTime(false, name, time, 6.1);
    EXPECT_EQ(name, QStringLiteral("Sat"));

    DateTimeFormats::setCurrent(DateTimeFormats());
    EXPECT_EQ(DayTimeToStr(1.5), QStringLiteral("Mon 12:00 PM"));
    EXPECT_EQ(DayTimeToStr(3 + hms(8, 5, 0)), QStringLiteral("Wed 8:05 AM"));
}

TEST(JailDateTime, ErrorLogEntryLeavesATraceWithoutSecrets)
{
    QTemporaryDir dir;
    // The test does not create the logs folder, so the writer must do it before the file can be
    // opened below.
    QvErrorLog::setFilePath(dir.filePath(QStringLiteral("logs/error.log")));
    WriteErrorLog(QStringLiteral("JSMITH"),
                  QStringLiteral("Cannot connect: Provider=PostgreSQL;Data Source=db1;User ID=jail;Password=s3cret\n"
                                 " / procedure : TdtmVisit.OpenLists"),
                  0, QStringLiteral("TdtmVisit.OpenLists"));
    WriteErrorLog(QString(), QStringLiteral("second"));
    QvErrorLog::setFilePath({});

    QFile f(dir.filePath(QStringLiteral("logs/error.log")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The first message holds a line break, so a count of two shows that it was flattened into one
    // line.
    ASSERT_EQ(lines.size(), 2);
    const QStringList first = lines[0].split(u'\t');
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first[1], QStringLiteral("JSMITH"));
    EXPECT_EQ(first[3], QStringLiteral("0"));
    EXPECT_EQ(first[4], QStringLiteral("TdtmVisit.OpenLists"));
    EXPECT_TRUE(first[5].startsWith(QStringLiteral("Cannot connect: ")));
    EXPECT_TRUE(first[5].contains(QStringLiteral("TdtmVisit.OpenLists")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("Data Source")));
    EXPECT_TRUE(lines[1].split(u'\t').value(1) == QStringLiteral("N/A"));
}

TEST(JailDateTime, RedactionRemovesConnectionStringsAndPasswords)
{
    const struct {
        const char *in;
        const char *gone;
        const char *kept;
    } cases[] = {
        {"open failed: Provider=SQLite;Data Source=/srv/site;Initial Catalog=JAIL", "/srv/site", "open failed: "},
        {"Provider=PostgreSQL;Data Source=db;Port=5432;User ID=u;Password=p@ss;SSL Mode=require", "p@ss", ""},
        {"login to host=db port=5432 password=hunter2 failed", "hunter2", "failed"},
        {"Password: letmein (check the settings)", "letmein", "(check the settings)"},
        {"PWD='a b c';", "a b c", ""},
        {"Visitor O'Brien checked in; booth=3", "", "Visitor O'Brien checked in; booth=3"},
    };
    for (const auto &c : cases) {
        const QString out = QvErrorLog::redact(QLatin1String(c.in));
        // A string always contains the empty string, so a row with nothing to remove has to skip
        // this check.
        if (*c.gone) {
            EXPECT_FALSE(out.contains(QLatin1String(c.gone))) << c.in << " -> " << out.toStdString();
        }
        EXPECT_TRUE(out.contains(QLatin1String(c.kept))) << c.in << " -> " << out.toStdString();
    }
}

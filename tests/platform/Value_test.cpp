#include "platform/db/Filter.h"
#include "platform/db/Value.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Money, ParsesExactlyAndPrints)
{
    struct Case { const char *text; bool ok; qint64 cents; const char *printed; } cases[] = {
        {"12.5", true, 1250, "12.50"},     {"-3.07", true, -307, "-3.07"}, {"1,234.00", true, 123400, "1234.00"},
        {"$0.995", true, 100, "1.00"},     {".05", true, 5, "0.05"},       {"7", true, 700, "7.00"},
        {"0.1", true, 10, "0.10"},         {"ten", false, 0, "0.00"},      {"", false, 0, "0.00"},
        {"1.2.3", false, 0, "0.00"},
    };
    for (const auto &c : cases) {
        bool ok = false;
        const Money m = Money::parse(QString::fromLatin1(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(m.cents(), c.cents) << c.text;
        EXPECT_EQ(m.toString(), QString::fromLatin1(c.printed)) << c.text;
    }
    // Ten cents added ten times is a dollar, not 0.9999...
    Money sum;
    for (int i = 0; i < 10; ++i) sum += Money::parse("0.10");
    EXPECT_EQ(sum, Money::fromCents(100));
}

TEST(Values, DateTimesGoToSQLiteInOneSortableForm)
{
    const QDateTime dt(QDate(2026, 12, 14), QTime(7, 5, 3, 9));
    EXPECT_EQ(Values::toDb(dt, Engine::SQLite).toString(), u"2026-12-14 07:05:03.009");
    EXPECT_EQ(Values::toDb(QDate(2026, 1, 2), Engine::SQLite).toString(), u"2026-01-02 00:00:00.000");
    EXPECT_EQ(Values::toDb(QTime(13, 30), Engine::SQLite).toString(), u"1899-12-30 13:30:00.000");
    EXPECT_TRUE(Values::toDb(QVariant(QMetaType::fromType<QDateTime>()), Engine::SQLite).isNull());
    EXPECT_EQ(Values::fromDb(QStringLiteral("2026-12-14 07:05:03.009"), DataType::DateTime).toDateTime(), dt);
    EXPECT_EQ(Values::toDb(true, Engine::PostgreSQL).toInt(), 1);
    EXPECT_EQ(Values::toDb(QVariant::fromValue(Money::fromCents(1234)), Engine::SQLite).toLongLong(), 1234);
    EXPECT_EQ(Values::toDb(QVariant::fromValue(Money::fromCents(1234)), Engine::PostgreSQL).toString(), u"12.34");
}

// Money comes back from either engine's form, and a value already read as
// money is kept, not taken for a count of cents.
TEST(Values, MoneyIsReadFromEveryFormItComesIn)
{
    const struct {
        const char *what;
        QVariant raw;
        qint64 cents;
    } cases[] = {{"whole cents (SQLite)", QVariant::fromValue<qlonglong>(123456), 123456},
                 {"decimal text (PostgreSQL)", QStringLiteral("1234.56"), 123456},
                 {"a fraction", 1234.5, 123450},
                 {"money already", QVariant::fromValue(Money::fromCents(-1)), -1}};
    for (const auto &c : cases)
        EXPECT_EQ(Values::fromDb(c.raw, DataType::Money).value<Money>().cents(), c.cents) << c.what;
}

TEST(Values, ComparisonUsesTheValuesKind)
{
    EXPECT_LT(compareValues(9, QStringLiteral("10")), 0) << "numbers as numbers";
    EXPECT_EQ(compareValues(QStringLiteral("ABC"), QStringLiteral("abc")), 0);
    EXPECT_NE(compareValues(QStringLiteral("ABC"), QStringLiteral("abc"), false), 0);
    EXPECT_LT(compareValues(QDateTime(QDate(2026, 1, 2), QTime(0, 0)), QStringLiteral("2026-01-10 00:00:00.000")), 0);
    EXPECT_LT(compareValues(QVariant(), 0), 0) << "null sorts first";
}

// A time-only value (on 1899-12-30) shows in a format of its own only when the
// format shows no day, month or year: letters in quoted text are text, and a
// quote left open makes the rest text, as Qt reads it. Other values keep
// their format; without one they show in the site's short formats.
TEST(Values, ShownTextReadsTheFormatsDateParts)
{
    const QDateTime time(Values::timeOnlyDay(), QTime(16, 9, 5));
    const QDateTime dated(QDate(2026, 12, 17), QTime(15, 39));
    const QDateTime midnight(QDate(2026, 12, 17), QTime(0, 0));
    const struct {
        QDateTime value;
        const char *format;
        const char *shown;
    } cases[] = {
        {time, "", "4:09 PM"},
        {time, "hh:mm", "16:09"},
        {time, "h:m:s", "16:9:5"}, // m is the minute, not the month
        {time, "M/d/yyyy h:mm AP", "4:09 PM"},
        {time, "dd hh:mm", "4:09 PM"},
        {time, "yy", "4:09 PM"},
        {time, "MMM", "4:09 PM"},
        {time, "'Day' hh:mm", "Day 16:09"},
        {time, "hh 'and' mm", "16 and 09"},
        {time, "'d' hh 'M' mm 'y'", "d 16 M 09 y"},
        {time, "hh:mm 'o''clock'", "16:09 o'clock"},
        {time, "''hh:mm", "'16:09"},
        {time, "hh:mm 'dd", "16:09 dd"},
        {time, "'Day' d", "4:09 PM"},
        {dated, "", "12/17/2026 3:39 PM"},
        {dated, "hh:mm", "15:39"},
        {dated, "'Day' d", "Day 17"},
        {midnight, "", "12/17/2026"},
        {QDateTime(), "hh:mm", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Values::shownText(c.value, QLatin1String(c.format)), QLatin1String(c.shown))
            << c.value.toString(Qt::ISODate).toStdString() << " in \"" << c.format << "\"";
}

// The site's formats may be set one at a time: a value with a date and a
// time shows in both as they stand.
TEST(Values, ShownTextFollowsEachSiteFormatSet)
{
    const QDateTime dated(QDate(2026, 12, 17), QTime(15, 39));
    Values::setShownFormats(QString(), QStringLiteral("HH:mm"));
    const QString newTime = Values::shownText(dated);
    Values::setShownFormats(QStringLiteral("dd.MM.yyyy"), QString());
    const QString newDate = Values::shownText(dated);
    const QString format = Values::shownDateTimeFormat();
    Values::setShownFormats(QStringLiteral("M/d/yyyy"), QStringLiteral("h:mm AP"));
    EXPECT_EQ(newTime, QStringLiteral("12/17/2026 15:39"));
    EXPECT_EQ(newDate, QStringLiteral("17.12.2026 15:39"));
    EXPECT_EQ(format, QStringLiteral("dd.MM.yyyy HH:mm"));
    EXPECT_EQ(Values::shownText(dated), QStringLiteral("12/17/2026 3:39 PM"));
}

#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "tests/support/TestSite.h"

#include <gtest/gtest.h>
#include <optional>

// The remaining visit time of a booking answers alike on both engines:
// registered by the program on SQLite, created by the schema on PostgreSQL.
namespace {

QDateTime at(int day, int h, int m, int s = 0) { return QDateTime(QDate(2024, 3, day), QTime(h, m, s)); }
QDateTime timeOnly(int h, int m, int s = 0) { return QDateTime(plat::Values::timeOnlyDay(), QTime(h, m, s)); }

class VisitTimeFunctions : public ::testing::Test {
protected:
    testsupport::TestSite site;
    plat::Connection db;
    int keys = 0;

    void SetUp() override { db.setConnectionString(site.connectionString(QStringLiteral("JAIL"))); }

    void setting(const QString &id, const QVariant &value)
    {
        db.exec(QStringLiteral("DELETE FROM SharedINI WHERE VariableGroup = 'PARLANE' AND VariableId = :ID"), {{QStringLiteral("ID"), id}});
        db.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) "
                               "VALUES ('Parlane', :ID, :V, :K)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("V"), value}, {QStringLiteral("K"), QStringLiteral("S%1").arg(++keys)}});
    }
    // A visit logged at `in` (day and time), checked out at `out`, or still open.
    void visit(const QString &bookNo, const QDateTime &in, const std::optional<QDateTime> &out)
    {
        const QVariant none(QMetaType::fromType<QDateTime>());
        db.exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, LOGENTRYDATE, LOGENTRYTIME, TIMEIN, TIMEOUT, DATE, "
                               "COMPLETED, ACTIVE, UNIQUEKEY) VALUES (:B, 'V1', :LD, :LT, :TI, :TO, :D, :C, :A, :K)"),
                {{QStringLiteral("B"), bookNo},
                 {QStringLiteral("LD"), QDateTime(in.date(), QTime(0, 0))},
                 {QStringLiteral("LT"), timeOnly(in.time().hour(), in.time().minute())},
                 {QStringLiteral("TI"), QDateTime(plat::Values::timeOnlyDay(), in.time())},
                 {QStringLiteral("TO"), out ? QVariant(QDateTime(plat::Values::timeOnlyDay(), out->time())) : none},
                 {QStringLiteral("D"), out ? QVariant(QDateTime(out->date(), QTime(0, 0))) : none},
                 {QStringLiteral("C"), out ? 1 : 0},
                 {QStringLiteral("A"), out ? 0 : 1},
                 {QStringLiteral("K"), QStringLiteral("L%1").arg(++keys)}});
    }
    QVariant left(const char *function, const QString &bookNo, const QDateTime &moment)
    {
        return db.scalar(QStringLiteral("SELECT %1(:F, :B, :N)").arg(QLatin1String(function)),
                         {{QStringLiteral("F"), QStringLiteral("MAIN")}, {QStringLiteral("B"), bookNo}, {QStringLiteral("N"), moment}});
    }
    QVariant dayLeft(const QString &bookNo, const QDateTime &moment) { return left("fnqv_InmateDayVisitLeft", bookNo, moment); }
    QVariant weekLeft(const QString &bookNo, const QDateTime &moment) { return left("fnqv_InmateWeekVisitLeft", bookNo, moment); }
};

// Wednesday 13 March 2024, 10:00; the week runs from Sunday the 10th to Saturday the 16th.
const QDateTime kNow = at(13, 10, 0);

TEST_F(VisitTimeFunctions, NoAllowanceMeansNoLimit)
{
    visit(QStringLiteral("B1"), at(13, 9, 0), at(13, 9, 30));
    EXPECT_TRUE(dayLeft(QStringLiteral("B1"), kNow).isNull());
    EXPECT_TRUE(weekLeft(QStringLiteral("B1"), kNow).isNull());
    // Text that is no whole number sets no limit either.
    for (const QVariant &stored : {QVariant(QStringLiteral("")), QVariant(QStringLiteral("sixty")), QVariant(QStringLiteral("6 0")),
                                   QVariant(QStringLiteral("1.5")), QVariant(QMetaType::fromType<QString>())}) {
        setting(QStringLiteral("VisitMinutesPerDay"), stored);
        EXPECT_TRUE(dayLeft(QStringLiteral("B1"), kNow).isNull()) << stored.toString().toStdString();
    }
    setting(QStringLiteral("VisitMinutesPerDay"), QStringLiteral(" 45 "));
    EXPECT_EQ(dayLeft(QStringLiteral("B1"), kNow).toInt(), 15);
    EXPECT_TRUE(weekLeft(QStringLiteral("B1"), kNow).isNull()) << "each allowance stands alone";
}

TEST_F(VisitTimeFunctions, DayAndWeekCountThePartOfEachVisitInside)
{
    setting(QStringLiteral("VisitMinutesPerDay"), QStringLiteral("60"));
    setting(QStringLiteral("VisitMinutesPerWeek"), QStringLiteral("180"));
    const QString b = QStringLiteral("B1");
    visit(b, at(13, 8, 0), at(13, 8, 20, 30));   // today: 20.5 minutes
    visit(b, at(13, 9, 40), std::nullopt);       // open since 09:40: 20 minutes until now
    visit(b, at(12, 23, 50), at(13, 0, 10));     // over midnight: 10 today, 20 in the week
    visit(b, at(11, 14, 0), at(11, 15, 0));      // Monday: the week only
    visit(b, at(9, 23, 30), at(10, 0, 30));      // Saturday into Sunday: 30 in this week
    visit(b, at(8, 10, 0), at(8, 11, 0));        // last week
    visit(QStringLiteral("B2"), at(13, 8, 0), at(13, 9, 0)); // another booking

    // Day: 20.5 + 20 + 10 = 50.5 minutes, whole minutes 50.
    EXPECT_EQ(dayLeft(b, kNow).toInt(), 10);
    // Week: 20.5 + 20 + 20 + 60 + 30 = 150.5, whole minutes 150.
    EXPECT_EQ(weekLeft(b, kNow).toInt(), 30);
    EXPECT_EQ(dayLeft(QStringLiteral("B2"), kNow).toInt(), 0);
    EXPECT_EQ(dayLeft(QStringLiteral("NONE"), kNow).toInt(), 60);
    // The booking number compares without regard to case, as everywhere.
    EXPECT_EQ(dayLeft(QStringLiteral("b1"), kNow).toInt(), 10);

    // An hour later the open visit has run on: past the allowance the answer goes below zero.
    EXPECT_EQ(dayLeft(b, at(13, 11, 0)).toInt(), -50);
    // Saturday at noon of the same week: the day starts afresh, the open visit still counts.
    EXPECT_EQ(dayLeft(b, at(16, 12, 0)).toInt(), 60 - 12 * 60);
    // The next Sunday: a new week, where only the open visit counts (since midnight).
    EXPECT_EQ(weekLeft(b, at(17, 0, 30)).toInt(), 180 - 30);
    // A moment before a visit began counts nothing of it.
    EXPECT_EQ(dayLeft(b, at(13, 9, 0)).toInt(), 60 - 20 - 10);
}

// Time in which the booking had a visit running: two visitors at once count once.
TEST_F(VisitTimeFunctions, OverlappingVisitsCountOnce)
{
    setting(QStringLiteral("VisitMinutesPerDay"), QStringLiteral("300"));
    setting(QStringLiteral("VisitMinutesPerWeek"), QStringLiteral("600"));
    struct Case {
        const char *what;
        QList<std::pair<QDateTime, std::optional<QDateTime>>> visits;
        int used;
    };
    const QList<Case> cases{
        {"two 60-minute visits at the same time", {{at(13, 8, 0), at(13, 9, 0)}, {at(13, 8, 0), at(13, 9, 0)}}, 60},
        {"one after the other", {{at(13, 7, 0), at(13, 8, 0)}, {at(13, 8, 0), at(13, 9, 0)}}, 120},
        {"half over each other", {{at(13, 7, 0), at(13, 8, 0)}, {at(13, 7, 30), at(13, 8, 30)}}, 90},
        {"one inside a longer one", {{at(13, 6, 0), at(13, 9, 0)}, {at(13, 7, 0), at(13, 7, 20)}}, 180},
        {"an open visit beside a finished one", {{at(13, 9, 0), std::nullopt}, {at(13, 9, 30), at(13, 9, 45)}}, 60},
        {"a long visit, then two inside and after it",
         {{at(13, 5, 0), at(13, 7, 0)}, {at(13, 5, 30), at(13, 6, 0)}, {at(13, 6, 30), at(13, 7, 30)}}, 150},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString b = QStringLiteral("U%1").arg(++n);
        for (const auto &[in, out] : c.visits) visit(b, in, out);
        EXPECT_EQ(dayLeft(b, kNow).toInt(), 300 - c.used) << c.what;
        EXPECT_EQ(weekLeft(b, kNow).toInt(), 600 - c.used) << c.what;
    }
}

// The part of one visit inside a window, in milliseconds.
TEST_F(VisitTimeFunctions, PartOfOneVisitInsideAWindow)
{
    const QVariant none(QMetaType::fromType<QDateTime>());
    const QDateTime day(QDate(2024, 3, 13), QTime(0, 0));
    struct Case {
        QVariant timeIn, logTime, outDay, timeOut;
        int completed;
        QDateTime from, to;
        qint64 msecs;
    };
    const QList<Case> cases = {
        // 09:00 to 09:20:30, all inside the day.
        {timeOnly(9, 0), timeOnly(9, 2), day, timeOnly(9, 20, 30), 1, day, day.addDays(1), 1230000},
        // No time in: the log time counts.
        {none, timeOnly(9, 2), day, timeOnly(9, 20), 1, day, day.addDays(1), 18 * 60000},
        // Over midnight, cut at the day's start.
        {timeOnly(23, 50), none, day.addDays(1), timeOnly(0, 10), 1, day.addDays(1), day.addDays(2), 10 * 60000},
        // Open: up to the moment asked (10:00).
        {timeOnly(9, 40), none, none, none, 0, day, day.addDays(1), 20 * 60000},
        // Outside the window, and a check-out without a time out.
        {timeOnly(9, 0), none, day, timeOnly(9, 30), 1, day.addDays(1), day.addDays(2), 0},
        {timeOnly(9, 0), none, day, none, 1, day, day.addDays(1), 0},
    };
    for (const Case &c : cases) {
        const QVariant v = db.scalar(QStringLiteral("SELECT fnqv_VisitMSecsInside(:LD, :TI, :LT, :OD, :TO, :C, :F, :T, :N)"),
                                     {{QStringLiteral("LD"), day}, {QStringLiteral("TI"), c.timeIn}, {QStringLiteral("LT"), c.logTime},
                                      {QStringLiteral("OD"), c.outDay}, {QStringLiteral("TO"), c.timeOut},
                                      {QStringLiteral("C"), c.completed}, {QStringLiteral("F"), c.from}, {QStringLiteral("T"), c.to},
                                      {QStringLiteral("N"), kNow}});
        EXPECT_EQ(v.toLongLong(), c.msecs) << c.timeIn.toDateTime().toString(Qt::ISODate).toStdString();
    }
    setting(QStringLiteral("VisitMinutesPerWeek"), QStringLiteral("+240"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT fnqv_VisitAllowance('VisitMinutesPerWeek')")).toInt(), 240);
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT fnqv_VisitAllowance('VisitMinutesPerDay')")).isNull());
}

TEST_F(VisitTimeFunctions, NullMomentGivesNull)
{
    setting(QStringLiteral("VisitMinutesPerDay"), QStringLiteral("60"));
    const QVariant none(QMetaType::fromType<QDateTime>());
    for (const char *function : {"fnqv_InmateDayVisitLeft", "fnqv_InmateWeekVisitLeft"})
        EXPECT_TRUE(db.scalar(QStringLiteral("SELECT %1(:F, :B, :N)").arg(QLatin1String(function)),
                              {{QStringLiteral("F"), QStringLiteral("MAIN")}, {QStringLiteral("B"), QStringLiteral("B1")},
                               {QStringLiteral("N"), none}})
                        .isNull())
            << function;
}

} // namespace

// A list reads each visit as a clock reading in milliseconds: the same span
// between two moments on both engines, across month, leap-day, year and
// century ends.
TEST_F(VisitTimeFunctions, ReadingsCountWholeDaysAcrossCalendarEnds)
{
    struct Case {
        QDateTime from, to;
        qint64 hours;
    };
    const QList<Case> cases{
        {QDateTime(QDate(2024, 2, 28), QTime(23, 0)), QDateTime(QDate(2024, 3, 1), QTime(1, 0)), 26},
        {QDateTime(QDate(2023, 2, 28), QTime(23, 0)), QDateTime(QDate(2023, 3, 1), QTime(1, 0)), 2},
        {QDateTime(QDate(2000, 2, 28), QTime(0, 0)), QDateTime(QDate(2000, 3, 1), QTime(0, 0)), 48},
        {QDateTime(QDate(2100, 2, 28), QTime(0, 0)), QDateTime(QDate(2100, 3, 1), QTime(0, 0)), 24},
        {QDateTime(QDate(1999, 12, 31), QTime(12, 0)), QDateTime(QDate(2000, 1, 1), QTime(12, 0)), 24},
        {QDateTime(QDate(2024, 1, 31), QTime(6, 30)), QDateTime(QDate(2024, 12, 31), QTime(6, 30)), 335 * 24},
    };
    for (const Case &c : cases) {
        const QVariant ms = db.scalar(QStringLiteral("SELECT fnqv_MSecs(:T) - fnqv_MSecs(:F)"),
                                      {{QStringLiteral("F"), c.from}, {QStringLiteral("T"), c.to}});
        EXPECT_EQ(ms.toLongLong(), c.hours * 3600 * 1000) << c.from.toString(Qt::ISODate).toStdString();
    }
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT fnqv_MSecs(NULL)")).isNull());
}

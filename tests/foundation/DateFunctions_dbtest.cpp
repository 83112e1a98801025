/*
 * Checks the SQL helpers that split a moment into day and time and count the days between two
 * moments. Each test gets its own site and connects to its JAIL database in SetUp, so the queries
 * run on the real engine. Results pass through Values::fromDb where a moment is expected, which
 * lets one comparison serve both engines.
 */
#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "tests/support/TestSite.h"

#include <gtest/gtest.h>

// The jail database's date helpers answer alike on both engines: registered on
// SQLite, created by the schema scripts on PostgreSQL.
class DateFunctions : public ::testing::Test {
protected:
    // Declared before the connection so that the connection is destroyed first, while the site
    // still exists.
    testsupport::TestSite site;
    plat::Connection db;
    void SetUp() override { db.setConnectionString(site.connectionString(QStringLiteral("JAIL"))); }

    QDateTime dateTimeOf(const QString &sql, const plat::ParamList &params)
    {
        return plat::Values::fromDb(db.scalar(sql, params), plat::DataType::DateTime).toDateTime();
    }
};

TEST_F(DateFunctions, DayAndTimeOfDayParts)
{
    // The 120 milliseconds must survive in JustTheTime, whose day part becomes timeOnlyDay().
    const QDateTime at(QDate(2024, 3, 9), QTime(23, 59, 58, 120));
    EXPECT_EQ(dateTimeOf(QStringLiteral("SELECT JustTheDate(:D)"), {{QStringLiteral("D"), at}}),
              QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
    EXPECT_EQ(dateTimeOf(QStringLiteral("SELECT JustTheTime(:D)"), {{QStringLiteral("D"), at}}),
              QDateTime(plat::Values::timeOnlyDay(), QTime(23, 59, 58, 120)));
    // A null that still carries the date-time type; both helpers must give null back for it.
    const QVariant none(QMetaType::fromType<QDateTime>());
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT JustTheDate(:D)"), {{QStringLiteral("D"), none}}).isNull());
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT JustTheTime(:D)"), {{QStringLiteral("D"), none}}).isNull());
}

TEST_F(DateFunctions, DayDifferenceCountsCalendarDays)
{
    struct Case {
        QDateTime a, b;
        int days;
    };
    // Counted from a to b by calendar day, not by elapsed hours: two minutes across midnight make
    // 1, nearly 24 hours within a day make 0. 2024 is a leap year, so 28 February to 1 March is 2,
    // and going back a day is -1.
    const QList<Case> cases = {
        {QDateTime(QDate(2024, 3, 9), QTime(23, 59)), QDateTime(QDate(2024, 3, 10), QTime(0, 1)), 1},
        {QDateTime(QDate(2024, 3, 9), QTime(0, 0)), QDateTime(QDate(2024, 3, 9), QTime(23, 59)), 0},
        {QDateTime(QDate(2024, 2, 28), QTime(12, 0)), QDateTime(QDate(2024, 3, 1), QTime(1, 0)), 2},
        {QDateTime(QDate(2024, 3, 10), QTime(8, 0)), QDateTime(QDate(2024, 3, 9), QTime(9, 0)), -1},
        {QDateTime(QDate(2023, 12, 31), QTime(0, 0)), QDateTime(QDate(2024, 12, 31), QTime(0, 0)), 366},
    };
    for (const Case &c : cases) {
        const QVariant v = db.scalar(QStringLiteral("SELECT fnqv_DayDiff(:A, :B)"), {{QStringLiteral("A"), c.a}, {QStringLiteral("B"), c.b}});
        EXPECT_EQ(v.toInt(), c.days) << c.a.toString(Qt::ISODate).toStdString() << " " << c.b.toString(Qt::ISODate).toStdString();
    }
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT fnqv_DayDiff(:A, :B)"),
                          {{QStringLiteral("A"), QVariant(QMetaType::fromType<QDateTime>())},
                           {QStringLiteral("B"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))}})
                    .isNull());
}

// Stored columns go in as well as bound values.
TEST_F(DateFunctions, ReadStoredColumns)
{
    // Both columns hold full moments, so DATE on 1 May and TIME on 4 May differ by 3 days.
    db.exec(QStringLiteral("INSERT INTO ErrorLog (DATE, TIME, DESCRIPTION, UNIQUEKEY) VALUES (:D, :T, 'x', 'K1')"),
            {{QStringLiteral("D"), QDateTime(QDate(2024, 5, 1), QTime(17, 30))},
             {QStringLiteral("T"), QDateTime(QDate(2024, 5, 4), QTime(6, 15))}});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT fnqv_DayDiff(DATE, TIME) FROM ErrorLog")).toInt(), 3);
    EXPECT_EQ(dateTimeOf(QStringLiteral("SELECT JustTheTime(TIME) FROM ErrorLog"), {}),
              QDateTime(plat::Values::timeOnlyDay(), QTime(6, 15)));
}

/*
 * Runs the refresh, reopen, re-sort and scalar-query helpers against a real JAILTRANSLOG table.
 * The fixture inserts four numbered rows and prepares a closed, parameterised query over them, so
 * a test decides for itself when the dataset is first opened. Tests then change the table through
 * the connection or a second workstation, or change the parameters and SQL, call a helper, and
 * judge it by the record count and the row the dataset stands on. gtest builds a new fixture for
 * each test, so the numbering starts afresh.
 */
#include "foundation/QvDataSetLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "tests/support/TestSite.h"

#include <gtest/gtest.h>

// Log rows as a table every site has; each test adds its own.
class DataSetLib : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the dataset goes before the connection it points
    // to, and the connection before the site. Keep this order when adding members.
    testsupport::TestSite site;
    plat::Connection jail;
    plat::Dataset qryLog;

    void SetUp() override
    {
        jail.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
        // Row i is Bi, i, KEYi, so expected counts can be worked out from EVENT alone: a MinEvent
        // of 3 leaves rows 3 and 4.
        for (int i = 1; i <= 4; ++i)
            jail.exec(QStringLiteral("INSERT INTO JAILTRANSLOG (KEY1, EVENT, UNIQUEKEY) VALUES (:K, :E, :U)"),
                      {{QStringLiteral("K"), QStringLiteral("B%1").arg(i)},
                       {QStringLiteral("E"), i},
                       {QStringLiteral("U"), QStringLiteral("KEY%1").arg(i)}});
        qryLog.setObjectName(QStringLiteral("qryLog"));
        qryLog.setConnection(&jail);
        qryLog.setSql(QStringLiteral("SELECT KEY1, EVENT, UNIQUEKEY FROM JAILTRANSLOG WHERE EVENT >= :MinEvent ORDER BY EVENT"));
        // A minimum of 1 takes in all four rows. The dataset stays closed here, which the test of
        // a closed refresh depends on.
        qryLog.paramByName(QStringLiteral("MinEvent")).value = 1;
    }
};

TEST_F(DataSetLib, RefreshKeepsTheRowOrLandsOnTheFirst)
{
    qryLog.open();
    ASSERT_TRUE(qryLog.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("KEY3")));
    jail.exec(QStringLiteral("INSERT INTO JAILTRANSLOG (KEY1, EVENT, UNIQUEKEY) VALUES ('B0', 0, 'KEY0')"));
    // The inserted row has EVENT 0 and lies below the old minimum, so the count of five also shows
    // that the refresh used the new parameter. It sorts first and pushes KEY3 from record 3 to
    // record 4, so the row is found again by its content and not by its number.
    qryLog.paramByName(QStringLiteral("MinEvent")).value = 0;
    RefreshDataSet(qryLog);
    EXPECT_EQ(qryLog.recordCount(), 5);
    EXPECT_EQ(qryLog.value(QStringLiteral("UNIQUEKEY")).toString(), QStringLiteral("KEY3"));

    // Another workstation deletes the current row.
    auto other = site.newWorkstation();
    other->exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE UNIQUEKEY = ?"), {QStringLiteral("KEY3")});
    RefreshDataSet(qryLog);
    // Five rows less the deleted one. KEY3 cannot be found again, so the dataset stands on the
    // first row, which is the one with EVENT 0.
    EXPECT_EQ(qryLog.recordCount(), 4);
    EXPECT_EQ(qryLog.recNo(), 1);
    EXPECT_EQ(qryLog.value(QStringLiteral("UNIQUEKEY")).toString(), QStringLiteral("KEY0"));
}

TEST_F(DataSetLib, RefreshOfAClosedDatasetOnlyReplacesItsSql)
{
    const QString sql = QStringLiteral("SELECT KEY1, UNIQUEKEY FROM JAILTRANSLOG WHERE EVENT = 2");
    RefreshDataSet(qryLog, sql);
    EXPECT_FALSE(qryLog.isActive());
    EXPECT_EQ(qryLog.sql(), sql);

    // The flag decides whether a closed dataset is opened: false leaves it closed, true opens it.
    // Reading B2 afterwards shows that the replaced SQL is what ran.
    RefreshQuery(qryLog, false);
    EXPECT_FALSE(qryLog.isActive());
    RefreshQuery(qryLog, true);
    ASSERT_TRUE(qryLog.isActive());
    EXPECT_EQ(qryLog.value(QStringLiteral("KEY1")).toString(), QStringLiteral("B2"));
}

TEST_F(DataSetLib, ReopenWithParameters)
{
    plat::Dataset second;
    second.setObjectName(QStringLiteral("qrySecond"));
    second.setConnection(&jail);
    second.setSql(QStringLiteral("SELECT UNIQUEKEY FROM JAILTRANSLOG WHERE EVENT >= :MinEvent AND KEY1 <> :Skip"));
    // ReopenAllWithParam sets just the one parameter it is given, so Skip needs a value
    // beforehand. No KEY1 is a dash, so nothing is excluded; a null here would make the comparison
    // match no row at all.
    second.paramByName(QStringLiteral("Skip")).value = QStringLiteral("-");

    ReopenAllWithParam({&qryLog, &second}, QStringLiteral("MinEvent"), 3);
    EXPECT_EQ(qryLog.recordCount(), 2);
    EXPECT_EQ(second.recordCount(), 2);

    // Names are split at the semicolon, the blank after it is ignored, and values are paired by
    // position. MinEvent 1 admits four rows and skipping B1 leaves three.
    ReopenWithParam(second, QStringLiteral("MinEvent; Skip"), QVariantList{1, QStringLiteral("B1")});
    EXPECT_EQ(second.recordCount(), 3);

    // A failing dataset is named; the ones after it are left as they were.
    plat::Dataset broken, after;
    broken.setObjectName(QStringLiteral("qryBroken"));
    broken.setConnection(&jail);
    broken.setSql(QStringLiteral("SELECT NOSUCHCOLUMN FROM JAILTRANSLOG WHERE EVENT >= :MinEvent"));
    after.setConnection(&jail);
    after.setSql(QStringLiteral("SELECT UNIQUEKEY FROM JAILTRANSLOG WHERE EVENT >= :MinEvent"));
    try {
        ReopenAllWithParam({&qryLog, &broken, &after}, QStringLiteral("MinEvent"), 4);
        FAIL() << "no error";
    } catch (const plat::DbError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("\nDataSet: qryBroken"))) << e.message().toStdString();
    }
    // EVENT 4 alone remains, so qryLog had already been reopened with the new value when qryBroken
    // failed, and that work is not undone.
    EXPECT_EQ(qryLog.recordCount(), 1);
    EXPECT_FALSE(after.isActive());
    EXPECT_TRUE(after.paramByName(QStringLiteral("MinEvent")).isNull());

    // An unknown parameter name is an error too.
    EXPECT_THROW(ReopenWithParam(second, QStringLiteral("Nope"), 1), plat::DbError);
}

TEST_F(DataSetLib, OrderByOfOpenDatasets)
{
    qryLog.open();
    // The open dataset is run again and stands on the first row of the new order, KEY4 with EVENT
    // 4, not on the row it had before.
    SetDataSetsOrderBy({&qryLog}, QStringLiteral("EVENT DESC"));
    EXPECT_TRUE(qryLog.isActive());
    EXPECT_EQ(GetQueryOrderBy(qryLog), QStringLiteral("EVENT DESC"));
    EXPECT_EQ(qryLog.value(QStringLiteral("UNIQUEKEY")).toString(), QStringLiteral("KEY4"));

    // The same order written differently changes nothing: the row stays.
    qryLog.last();
    // In descending order the last row is KEY1. Running the query again would have moved to KEY4,
    // so staying put shows that case and repeated blanks do not count as a change.
    SetDataSetOrderBy(qryLog, QStringLiteral("event   desc"));
    EXPECT_EQ(qryLog.value(QStringLiteral("UNIQUEKEY")).toString(), QStringLiteral("KEY1"));
}

TEST_F(DataSetLib, ExecuteScalar)
{
    EXPECT_EQ(ExecuteScalar(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")).toInt(), 4);
    // Values fill the parameters by position: A takes 2 and B takes KEY2.
    EXPECT_EQ(ExecuteScalar(jail, QStringLiteral("SELECT KEY1 FROM JAILTRANSLOG WHERE EVENT = :A AND UNIQUEKEY = :B"),
                            {2, QStringLiteral("KEY2")})
                  .toString(),
              QStringLiteral("B2"));
    // Extra values are ignored.
    EXPECT_EQ(ExecuteScalar(jail, QStringLiteral("SELECT KEY1 FROM JAILTRANSLOG WHERE EVENT = :A"), {3, 99}).toString(),
              QStringLiteral("B3"));
    // No matching row gives a variant that is valid but null, so callers have to test isNull and
    // not isValid.
    const QVariant none = ExecuteScalar(jail, QStringLiteral("SELECT KEY1 FROM JAILTRANSLOG WHERE EVENT = :A"), {42});
    EXPECT_TRUE(none.isValid());
    EXPECT_TRUE(none.isNull());
    EXPECT_THROW(ExecuteScalar(jail, QStringLiteral("SELECT FROM NOWHERE")), plat::DbError);
}

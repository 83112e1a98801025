/*
 * Checks the library functions that need a database: the property type description, the last
 * running count of a dormitory, and replacing a query's condition before reopening it. Rows are
 * written through a workstation session and read back either through a query on a configured
 * TQvSQLDatabase or by a function that is given only the configuration. The scripted prompt
 * records error boxes, which separates lookups that report a failure from query helpers that
 * throw.
 */
#include "booking/utHM_Lib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/SiteConfig.h"
#include "tests/support/TestSite.h"

#include <gtest/gtest.h>

namespace {

// The member order is part of the setup: config is built from site and scope from prompt, so each
// must follow the object it uses and is destroyed before it.
class HMLibData : public ::testing::Test {
protected:
    testsupport::TestSite site;
    testsupport::SiteConfig config{site};
    plat::ScriptedPrompt prompt;
    plat::PromptScope scope{prompt};

    void SetUp() override { prompt.setAcknowledgeNotices(true); }
};

} // namespace

TEST_F(HMLibData, ChoiceDescriptions)
{
    auto ws = site.newWorkstation();
    ws->exec(QStringLiteral("INSERT INTO CfgChoices (GroupID, CHOICEID, LongDescr, UniqueKey) VALUES ('PROP', '0101', "
                            "'Clothing', fnqv_GetUniqueID())"));
    TQvSQLDatabase cfg;
    cfg.SetQvConfigInfo(&config.config());
    cfg.SetProgramName(QStringLiteral("CFG"));
    TQvMSQuery query;
    query.setConnection(&cfg);

    EXPECT_EQ(GetPropertyType(query, QStringLiteral("0101")), QStringLiteral("Clothing"));
    EXPECT_EQ(GetPropertyType(query, QStringLiteral("9999")), QString());
    // Neither an unknown code nor an empty one is an error. The single box counted at the end of
    // this test proves that these calls stayed silent.
    EXPECT_EQ(GetPropertyType(query, QString()), QString());
    // The query belongs to the caller, and the function must hand it back closed.
    EXPECT_FALSE(query.isActive());

    ws->exec(QStringLiteral("DROP TABLE CFG.CfgChoices"));
    EXPECT_EQ(GetPropertyType(query, QStringLiteral("0101")), QString()) << "empty after an error";
    ASSERT_EQ(prompt.calls().size(), 1);
    // The ending is compared letter by letter, so any change to the message text in the library
    // has to be made here too.
    EXPECT_TRUE(prompt.calls()[0].text.endsWith(QStringLiteral(" On utHM_Lib - Funtion: GetPropertyType")));
}

TEST_F(HMLibData, RunningCountOfTheNewestLogEntry)
{
    const QString insert = QStringLiteral("INSERT INTO HMLOG (FACICODE, DOORMSCODE, runningcount, EntryDateTime, UNIQUEKEY) "
                                          "VALUES (?, ?, ?, ?, fnqv_GetUniqueID())");
    const QDateTime t(QDate(2024, 3, 5), QTime(8, 0));
    auto ws = site.newWorkstation();
    ws->exec(insert, {QStringLiteral("A"), QStringLiteral("D1"), 7, t});
    ws->exec(insert, {QStringLiteral("A"), QStringLiteral("D1"), 9, t.addSecs(60)});
    // This entry and the next are newer and have higher counts than those of A/D1. Without the
    // dormitory condition the answer would be 30, and without the facility condition 40, instead
    // of 9.
    ws->exec(insert, {QStringLiteral("A"), QStringLiteral("D2"), 30, t.addSecs(120)});
    ws->exec(insert, {QStringLiteral("B"), QStringLiteral("D1"), 40, t.addSecs(180)});

    EXPECT_EQ(GetLastJailLogRunningCountForSpecificFacilityDorm(QStringLiteral("A"), QStringLiteral("D1"), &config.config()), 9);
    // A facility without entries gives 0, so a caller may add one to start a new count.
    EXPECT_EQ(GetLastJailLogRunningCountForSpecificFacilityDorm(QStringLiteral("C"), QStringLiteral("D1"), &config.config()), 0);

    // The caller's open transaction is seen: its entry is the newest.
    plat::Connection jail;
    jail.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
    {
        // Nothing commits this transaction, so leaving the block rolls the entry back, and the
        // count goes from 10 to 9 again.
        plat::Transaction tx(jail);
        jail.exec(QStringLiteral("INSERT INTO HMLOG (FACICODE, DOORMSCODE, runningcount, EntryDateTime, UNIQUEKEY) "
                                 "VALUES ('A', 'D1', 10, :T, fnqv_GetUniqueID())"),
                  {{QStringLiteral("T"), t.addSecs(600)}});
        // The function receives no connection, only the configuration, and must still see the
        // uncommitted row. Reading through an unrelated connection would not show it.
        EXPECT_EQ(GetLastJailLogRunningCountForSpecificFacilityDorm(QStringLiteral("A"), QStringLiteral("D1"), &config.config()), 10);
    }
    EXPECT_EQ(GetLastJailLogRunningCountForSpecificFacilityDorm(QStringLiteral("A"), QStringLiteral("D1"), &config.config()), 9)
        << "rolled back";
    EXPECT_TRUE(prompt.calls().isEmpty());
}

TEST_F(HMLibData, WhereReplacedAndReopened)
{
    auto ws = site.newWorkstation();
    for (const char *id : {"A", "B", "C"})
        ws->exec(QStringLiteral("INSERT INTO CFGFACI (FACILITYID, UNIQUEKEY) VALUES (?, fnqv_GetUniqueID())"), {QLatin1String(id)});
    TQvSQLDatabase jail;
    jail.SetQvConfigInfo(&config.config());
    jail.SetProgramName(QStringLiteral("JAIL"));
    TQvMSQuery query;
    query.setConnection(&jail);
    query.setSql(QStringLiteral("SELECT FACILITYID FROM CFGFACI ORDER BY FACILITYID"));
    query.open();
    EXPECT_EQ(query.recordCount(), 3);

    // The value must be in place before the next call, because that call opens the query with
    // :Skip in its text. The lower case "b" removes facility B, which leaves two rows and shows
    // that the comparison ignores case.
    query.params().set(QStringLiteral("Skip"), QStringLiteral("b"));
    SetQueryWhereAndReopen(query, QStringLiteral("FACILITYID <> :Skip"));
    // The two blanks are expected: the one before ORDER BY stays, and the inserted clause brings
    // its own.
    EXPECT_EQ(query.sql(), QStringLiteral("SELECT FACILITYID FROM CFGFACI  WHERE FACILITYID <> :Skip ORDER BY FACILITYID"));
    ASSERT_TRUE(query.isActive());
    EXPECT_EQ(query.recordCount(), 2);

    ReopenQueryWithSQL(query, QStringLiteral("SELECT FACILITYID FROM CFGFACI WHERE FACILITYID = 'C'"));
    EXPECT_EQ(query.recordCount(), 1);
    // These helpers let a database error through to the caller, whereas GetPropertyType shows a
    // box and returns an empty string.
    EXPECT_THROW(ReopenQueryWithSQL(query, QStringLiteral("SELECT nothing FROM CFGFACI")), plat::DbError);
}

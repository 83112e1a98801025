/*
 * Puts a new test site back to the tables it had before schema step 48, runs the real upgrade on
 * it and checks that an assessment stored in the older layout survives. One transaction does the
 * setting back: it replaces the assessment table, drops two columns of the issued property and
 * deletes the step's version record. Only then is the sample row stored, the upgrade run and the
 * row read back through the new columns.
 */
#include "database/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Metadata.h"
#include "platform/db/SchemaRunner.h"
#include "tests/support/TestSite.h"

#include <gtest/gtest.h>

// A site from before the issued property's names and the custody
// assessment's columns takes them in place: its assessments keep their
// booking, person, time, housing unit (now up to 50 characters) and points.
TEST(CustodyAssessmentColumns, AnOlderSiteIsUpgradedKeepingItsRows)
{
    // The session is used through a reference, but the shared pointer must stay in scope for as
    // long as s is used.
    testsupport::TestSite site;
    std::shared_ptr<plat::Session> session = site.newWorkstation();
    plat::Session &s = *session;
    {
        // The two tables as such a site has them.
        plat::Transaction tx(s);
        // SET LOCAL ends with the transaction, so the commit below gives the session its usual
        // search path back.
        if (s.engine() == plat::Engine::PostgreSQL) s.exec(QStringLiteral("SET LOCAL search_path TO jail, public"));
        // render fills in the names in braces for the JAIL database and the engine in use, so one
        // text serves each engine.
        s.execScript(plat::SchemaRunner::render(QStringLiteral("DROP TABLE {S}HMCUSTODYASSESS;\n"
                                                               "CREATE TABLE {S}HMCUSTODYASSESS (\n"
                                                               "  BOOKNO             {NAME(15)} NOT NULL,\n"
                                                               "  VORNID             {NAME(15)},\n"
                                                               "  CUSTASSESSDATETIME {DATETIME},\n"
                                                               "  HousingUnit        VARCHAR(25),\n"
                                                               "  TOTALPOINTS        INTEGER,\n"
                                                               "  ASSESSBYNO         {NAME(15)},\n"
                                                               "  UNIQUEKEY          {KEY} NOT NULL PRIMARY KEY\n"
                                                               ");\n"
                                                               "ALTER TABLE {S}HMIssuedProp DROP COLUMN Item;\n"
                                                               "ALTER TABLE {S}HMIssuedProp DROP COLUMN Size;\n"),
                                                QStringLiteral("JAIL"), s.engine()));
        // As long as this record stands, the runner takes step 48 as done and has nothing to
        // apply.
        s.exec(QStringLiteral("DELETE FROM QVADMIN.SchemaVersion WHERE DatabaseName = 'JAIL' AND Version = 48"));
        tx.commit();
    }
    const QDateTime assessed(QDate(2024, 6, 12), QTime(14, 15));
    // Only columns of the older table are named here, because the row has to exist before the
    // upgrade.
    s.exec(QStringLiteral("INSERT INTO HMCUSTODYASSESS (BOOKNO, VORNID, CUSTASSESSDATETIME, HousingUnit, TOTALPOINTS, ASSESSBYNO, UNIQUEKEY) "
                          "VALUES ('B24-0001', 'P1', ?, 'MAIN*A*P*12', 9, 'E100', 'CA1')"),
           {assessed});

    // upgrade() returns the scripts it ran, so the one-entry list also shows that no other step
    // was pending.
    EXPECT_EQ(plat::SchemaRunner(s, parlane::schemaRoot()).upgrade(),
              QStringList{QStringLiteral("jail/048_issued_property_custody_assessments.sql")});
    const auto rows = s.fetchAll(QStringLiteral("SELECT BOOKNO, VORNID, MNINO, CUSTASSESSDATETIME, HOUSINGUNIT, TOTALPOINTS, COMPTOTAL, "
                                                "ASSESSBYNO FROM HMCUSTODYASSESS WHERE UNIQUEKEY = 'CA1'"))
                          .rows;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("B24-0001"));
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("P1"));
    // MNINO is new to the row and comes out equal to VORNID, as COMPTOTAL does to TOTALPOINTS (9)
    // below.
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("P1"));
    EXPECT_EQ(rows[0][3].toDateTime(), assessed);
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("MAIN*A*P*12"));
    EXPECT_EQ(rows[0][5].toInt(), 9);
    EXPECT_EQ(rows[0][6].toInt(), 9);
    EXPECT_EQ(rows[0][7].toString(), QStringLiteral("E100"));
    // The lengths are looked up by upper-case column name. HOUSINGUNIT grew from 25, and ITEM is
    // back after being dropped above.
    EXPECT_EQ(plat::columnLengths(s, QStringLiteral("JAIL.HMCUSTODYASSESS")).value(QStringLiteral("HOUSINGUNIT")), 50);
    EXPECT_EQ(plat::columnLengths(s, QStringLiteral("JAIL.HMIssuedProp")).value(QStringLiteral("ITEM")), 50);
    // The names of the booking stay unique and case-blind, as before.
    s.exec(QStringLiteral("INSERT INTO HMCUSTODYASSESS (BOOKNO, CLASSIFICATIONTYPE, UNIQUEKEY) VALUES ('b24-0001', 'R', 'CA2')"));
    // The second row was stored as b24-0001, so the count reaches 2 only if BOOKNO compares
    // without regard to case.
    EXPECT_EQ(s.fetchAll(QStringLiteral("SELECT COUNT(*) FROM HMCUSTODYASSESS WHERE BOOKNO = 'B24-0001'")).rows[0][0].toInt(), 2);
    EXPECT_NO_THROW(plat::SchemaRunner(s, parlane::schemaRoot()).check());
}

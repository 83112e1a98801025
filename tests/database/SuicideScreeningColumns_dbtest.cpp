#include "database/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/Value.h"
#include "tests/support/TestSite.h"

#include <gtest/gtest.h>

// A site from before the suicide screening's columns takes them in place:
// answers stored as words become bits (a word that is neither Yes nor No is
// kept as the comment), and the tests taken keep their rule.
TEST(SuicideScreeningColumns, AnOlderSiteIsUpgradedKeepingItsAnswers)
{
    testsupport::TestSite site;
    std::shared_ptr<plat::Session> session = site.newWorkstation();
    plat::Session &s = *session;
    {
        // The three tables as such a site has them.
        plat::Transaction tx(s);
        if (s.engine() == plat::Engine::PostgreSQL) s.exec(QStringLiteral("SET LOCAL search_path TO jail, public"));
        s.execScript(plat::SchemaRunner::render(QStringLiteral("DROP TABLE {S}HMSURRES;\n"
                                                               "CREATE TABLE {S}HMSURRES (\n"
                                                               "  BOOKNO     {NAME(15)} NOT NULL,\n"
                                                               "  VORNID     {NAME(15)},\n"
                                                               "  SURVEYDATE {DATETIME},\n"
                                                               "  SURVEYTIME {DATETIME},\n"
                                                               "  QUESTION   INTEGER,\n"
                                                               "  QUESTDESC  VARCHAR(200),\n"
                                                               "  ANSWER     VARCHAR(100),\n"
                                                               "  POINTS     INTEGER,\n"
                                                               "  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY\n"
                                                               ");\n"
                                                               "CREATE INDEX {S}HMSURRES_Test ON HMSURRES (BOOKNO, SURVEYDATE, SURVEYTIME);\n"
                                                               "ALTER TABLE {S}HMSUISUM DROP COLUMN SUIC_ID;\n"
                                                               "ALTER TABLE {S}HMSUISUM RENAME COLUMN HIGH_RISK TO HIGHRISK;\n"
                                                               "ALTER TABLE {S}CFGCTQ DROP COLUMN HIGHRISK;\n"
                                                               "ALTER TABLE {S}CFGCTQ DROP COLUMN LOWPOINTS;\n"
                                                               "ALTER TABLE {S}CFGCTQ DROP COLUMN HIGHPOINTS;\n"),
                                                QStringLiteral("JAIL"), s.engine()));
        s.exec(QStringLiteral("DELETE FROM QVADMIN.SchemaVersion WHERE DatabaseName = 'JAIL' AND Version = 62"));
        tx.commit();
    }
    const QDateTime day(QDate(2024, 6, 12), QTime(0, 0)), start(plat::Values::timeOnlyDay(), QTime(14, 15, 7));
    s.exec(QStringLiteral("INSERT INTO HMSUISUM (BOOKNO, VORNID, SURVEYDATE, SURVEYTIMESTART, HIGHRISK, UNIQUEKEY) "
                          "VALUES ('B24-0001', 'P1', ?, ?, 1, 'S1')"),
           {day, start});
    int q = 0;
    for (const char *answer : {"Yes", " n ", "TRUE", "0", "maybe", ""}) {
        ++q;
        s.exec(QStringLiteral("INSERT INTO HMSURRES (BOOKNO, VORNID, SURVEYDATE, SURVEYTIME, QUESTION, QUESTDESC, ANSWER, POINTS, UNIQUEKEY) "
                              "VALUES ('B24-0001', 'P1', ?, ?, ?, 'Question', ?, 2, ?)"),
               {day, start, q, QString::fromLatin1(answer), QStringLiteral("A%1").arg(q)});
    }

    EXPECT_EQ(plat::SchemaRunner(s, parlane::schemaRoot()).upgrade(), QStringList{QStringLiteral("jail/062_suicide_screening.sql")});
    const auto rows = s.fetchAll(QStringLiteral("SELECT QUESTION, ANSWER, COMMENTS, POINTS, HIGHRISK, CORRECT FROM HMSURRES "
                                                "WHERE BOOKNO = 'B24-0001' AND SURVEYDATE = ? AND SURVEYTIME = ? ORDER BY QUESTION"),
                                 {day, start})
                          .rows;
    ASSERT_EQ(rows.size(), 6);
    const QList<QVariant> answers{1, 0, 1, 0, QVariant(), QVariant()};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rows[i][1].isNull(), answers[i].isNull());
        if (!answers[i].isNull()) {
            EXPECT_EQ(rows[i][1].toInt(), answers[i].toInt());
        }
        EXPECT_EQ(rows[i][2].toString(), i == 4 ? QStringLiteral("maybe") : QString());
        EXPECT_EQ(rows[i][3].toInt(), 2);
        EXPECT_EQ(rows[i][4].toInt(), 0);
        EXPECT_EQ(rows[i][5].toInt(), 0);
    }
    EXPECT_EQ(s.fetchAll(QStringLiteral("SELECT HIGH_RISK FROM HMSUISUM WHERE UNIQUEKEY = 'S1'")).rows[0][0].toInt(), 1);
    EXPECT_TRUE(s.fetchAll(QStringLiteral("SELECT SUIC_ID FROM HMSUISUM WHERE UNIQUEKEY = 'S1'")).rows[0][0].isNull());
    EXPECT_NO_THROW(plat::SchemaRunner(s, parlane::schemaRoot()).check());
}

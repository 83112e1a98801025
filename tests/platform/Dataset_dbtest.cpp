/*
 * Runs the Dataset layer against a real test database, checking what it reads and writes through a
 * second path, often plain SQL on a Connection. The fixture creates two tables on one site, and
 * each test gets them freshly filled with four visitors, K1 to K4, and two facilities, A and B.
 * Tests open a Dataset on one of the two connections, move or edit it, then compare what it shows
 * with what is stored. Expected values that differ by engine branch on PostgreSQL. The last test
 * needs no fixture, because its rows live in memory.
 */
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/StatementObserver.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DatasetModel.h"
#include "tests/support/TestSite.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace plat;
using testsupport::TestSite;

namespace {

// A small table of the jail database and one of the configuration database.
const char *kTables = R"(
CREATE TABLE {S}TVISITOR (
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY,
  NAME {NAME(30)},
  AGE INTEGER,
  VISITED {DATETIME},
  FEE {MONEY},
  ACTIVE {BIT} DEFAULT 1,
  FACILITY VARCHAR(10)
);
)";
const char *kCfgTables = R"(
CREATE TABLE {S}TFACILITY (
  CODE VARCHAR(10) NOT NULL PRIMARY KEY,
  TITLE VARCHAR(40)
);
)";

// Googletest builds a new fixture object for each TEST_F, so the changes one test makes to its
// fixture's members do not reach the next. The expected keys and counts below all rest on the rows
// inserted in SetUp; changing an age, facility or date there shifts the results of many tests.
class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jail.setConnectionString(site.connectionString("JAIL"));
        cfg.setConnectionString(site.connectionString("CFG"));
        Session &s = jail.session();
        // The table text holds placeholders in braces, so it has to pass through render with the
        // database name and the engine before it can run as SQL.
        s.execScript(SchemaRunner::render(QString::fromLatin1(kTables), "JAIL", s.engine()));
        // PostgreSQL creates an unqualified table in the first schema of the search path and looks
        // names up from left to right. cfg therefore stands first while the configuration table is
        // made.
        if (s.engine() == Engine::PostgreSQL) s.exec("SET search_path TO cfg, jail, public");
        s.execScript(SchemaRunner::render(QString::fromLatin1(kCfgTables), "CFG", s.engine()));
        // From here on jail comes first and cfg second, which lets either connection reach
        // TVISITOR and TFACILITY without a schema prefix. Several tests rely on this when they
        // read a jail table through cfg.
        if (s.engine() == Engine::PostgreSQL) s.exec("SET search_path TO jail, cfg, mni, empmast, useraccess, arrest, offense, cad, kva_web, qvadmin, public");
        // The milliseconds matter: K1 is visited at 09:45:12.345, K2 exactly a day earlier and K4
        // an hour later at 10:45:12.345. The date range and changed row tests fail if a fraction
        // is lost on the way in or out.
        const QDateTime t(QDate(2026, 12, 14), QTime(9, 45, 12, 345));
        struct R { const char *key, *name; int age; QDateTime at; qint64 fee; const char *fac; };
        const R rows[] = {{"K1", "Smith, Anna", 34, t, 1250, "A"},
                          {"K2", "O'Brien, Pat", 51, t.addDays(-1), 0, "B"},
                          {"K3", "smithers, Joe", 19, QDateTime(), 99, "A"},
                          {"K4", "Zed: Time 10:30", 70, t.addSecs(3600), 100000, "A"}};
        // K3 has an invalid QDateTime, which is bound as a null that still carries the date-time
        // type, so its VISITED is stored as NULL. ACTIVE is not listed and takes its default of 1
        // in all four rows.
        for (const R &r : rows)
            jail.exec("INSERT INTO TVISITOR (UNIQUEKEY, NAME, AGE, VISITED, FEE, FACILITY) VALUES (:K, :N, :A, :V, :F, :FAC)",
                      {{"K", r.key}, {"N", r.name}, {"A", r.age},
                       {"V", r.at.isValid() ? QVariant(r.at) : QVariant(QMetaType::fromType<QDateTime>())},
                       {"F", QVariant::fromValue(Money::fromCents(r.fee))}, {"FAC", r.fac}});
        cfg.exec("INSERT INTO TFACILITY (CODE, TITLE) VALUES ('A', 'North Annex'), ('B', 'Main Jail')");
    }

    // Members are destroyed in reverse order of declaration, so both connections go before the
    // site they were opened on. Keep the site first.
    TestSite site;
    Connection jail;
    Connection cfg;
};

// Collects one field from first row to last in the dataset's current order, with any filter
// applied. It moves the cursor and leaves it at the end, so a test that needs a certain row
// afterwards has to go there again.
QStringList column(Dataset &ds, const QString &field)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString();
    return out;
}

} // namespace

TEST_F(DatasetTest, ConnectionsOfOneSiteShareOneSessionAndSeeEachOthersWork)
{
    // The addresses are compared, not the settings: two equal but separate sessions would not see
    // each other's uncommitted work, which the reads below depend on.
    EXPECT_EQ(&jail.session(), &cfg.session());
    Transaction tx(jail);
    jail.exec("UPDATE TVISITOR SET AGE = 35 WHERE UNIQUEKEY = 'K1'");
    // The configuration connection reads the jail table inside the same transaction.
    EXPECT_EQ(cfg.scalar("SELECT AGE FROM TVISITOR WHERE UNIQUEKEY = :K", {{"K", "K1"}}).toInt(), 35);
    tx.rollback();
    EXPECT_EQ(cfg.scalar("SELECT AGE FROM TVISITOR WHERE UNIQUEKEY = 'K1'").toInt(), 34);
    EXPECT_EQ(jail.session().transactionDepth(), 0);
    {
        // Transactions opened through different connections nest on the one session, giving depth
        // 2. The inner one has to finish before the outer, and both commits bring the depth back
        // to 0.
        Transaction outer(jail);
        Transaction inner(cfg);
        EXPECT_EQ(jail.session().transactionDepth(), 2);
        inner.commit();
        outer.commit();
    }
    EXPECT_EQ(jail.session().transactionDepth(), 0);
}

TEST_F(DatasetTest, ARolledBackTransactionUndoesWritesInEveryDatabase)
{
    {
        Transaction tx(jail);
        jail.exec("DELETE FROM TVISITOR");
        // The same table is reached here with its CFG prefix and below without it, so both
        // spellings have to resolve to one table inside the transaction.
        cfg.exec("DELETE FROM CFG.TFACILITY");
        {
            Transaction inner(cfg);
            cfg.exec("INSERT INTO TFACILITY (CODE) VALUES ('C')");
            // Inner work undone alone; the outer goes on.
        }
        // The insert of C went with the inner transaction, which ended without a commit. The outer
        // delete still stands, so the count is 0 rather than 1, or the 2 it would be had the whole
        // transaction been undone.
        EXPECT_EQ(cfg.scalar("SELECT COUNT(*) FROM TFACILITY").toInt(), 0);
    } // not committed
    EXPECT_EQ(jail.scalar("SELECT COUNT(*) FROM TVISITOR").toInt(), 4);
    EXPECT_EQ(cfg.scalar("SELECT COUNT(*) FROM CFG.TFACILITY").toInt(), 2);
}

TEST_F(DatasetTest, AFailedStatementNeverLetsACommitReportSuccessForLostWork)
{
    Transaction tx(jail);
    jail.exec("UPDATE TVISITOR SET AGE = 1 WHERE UNIQUEKEY = 'K1'");
    // K1 exists already, so the primary key refuses the insert. The update before it succeeded,
    // and the question is what becomes of that earlier work.
    EXPECT_THROW(jail.exec("INSERT INTO TVISITOR (UNIQUEKEY) VALUES ('K1')"), DbError);
    if (jail.engine() == Engine::PostgreSQL) {
        // The server has thrown the transaction away: committing must say so.
        EXPECT_THROW(tx.commit(), DbError);
        EXPECT_EQ(cfg.scalar("SELECT AGE FROM TVISITOR WHERE UNIQUEKEY = 'K1'").toInt(), 34);
    } else {
        // Here the failed insert undoes just itself. The transaction is still good, so the commit
        // keeps the earlier update and AGE reads 1.
        tx.commit();
        EXPECT_EQ(cfg.scalar("SELECT AGE FROM TVISITOR WHERE UNIQUEKEY = 'K1'").toInt(), 1);
    }
}

TEST_F(DatasetTest, ReadsTypedFieldsByNameWithoutRegardToCase)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT UNIQUEKEY, NAME, AGE, VISITED, FEE, ACTIVE FROM TVISITOR WHERE UNIQUEKEY = :KEY");
    // The statement spells the parameter KEY; names of parameters, like those of fields, are found
    // in any letter case.
    ds.paramByName("key").value = "K1";
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("name").asString(), u"Smith, Anna");
    EXPECT_EQ(ds.fieldByName("Age").asInteger(), 34);
    EXPECT_EQ(ds.fieldByName("VISITED").type(), DataType::DateTime);
    EXPECT_EQ(ds.fieldByName("visited").asDateTime(), QDateTime(QDate(2026, 12, 14), QTime(9, 45, 12, 345)));
    EXPECT_EQ(ds.fieldByName("FEE").asMoney(), Money::fromCents(1250));
    EXPECT_TRUE(ds.fieldByName("ACTIVE").asBoolean());
    // An unknown name throws instead of giving back an empty field, so a misspelt column shows up
    // at once.
    EXPECT_THROW(ds.fieldByName("NOPE"), DbError);
}

TEST_F(DatasetTest, ParametersAreBoundNeverSpliced)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT NAME FROM TVISITOR WHERE NAME = :N OR NAME = :M ORDER BY NAME");
    ds.paramByName("N").value = "O'Brien, Pat";
    // Bound as a value, this text is compared with NAME and matches nobody. Pasted into the
    // statement, it would close the literal and make the condition true for all four rows. The
    // apostrophe in O'Brien would break a pasted statement too.
    ds.paramByName("M").value = "x' OR '1'='1";
    ds.open();
    EXPECT_EQ(column(ds, "NAME"), QStringList{"O'Brien, Pat"});
    ds.close();
    // A colon inside a literal is text, not a parameter.
    ds.setSql("SELECT NAME FROM TVISITOR WHERE NAME = 'Zed: Time 10:30' OR AGE = :AGE");
    // The literal contains a colon before a blank and another before digits; neither may become a
    // parameter, which leaves AGE alone.
    EXPECT_EQ(ds.params().size(), 1);
    ds.paramByName("AGE").value = 19;
    ds.open();
    // K4 matches by its name and K3 by its age of 19.
    EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(DatasetTest, DateRangesCompareAsTimesOnBothEngines)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT UNIQUEKEY FROM TVISITOR WHERE VISITED >= :FROM AND VISITED < :TO ORDER BY VISITED");
    // Midnight as the lower bound keeps K1 and leaves out K2 of the day before. K3 has no VISITED,
    // and a comparison with NULL is not true, so it drops out as well.
    ds.paramByName("FROM").value = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    ds.paramByName("TO").value = QDateTime(QDate(2026, 12, 14), QTime(10, 45, 12, 345));
    ds.open();
    // K4 is at 10:45:12.345 exactly: the end is exclusive to the millisecond.
    EXPECT_EQ(column(ds, "UNIQUEKEY"), QStringList{"K1"});
}

TEST_F(DatasetTest, MacrosAndOrderByShapeTheStatement)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT V.UNIQUEKEY, V.NAME, F.TITLE FROM TVISITOR V JOIN CFG.TFACILITY F ON F.CODE = V.FACILITY "
              "WHERE V.AGE > :MINAGE &EXTRA ORDER BY V.NAME");
    // Macros are text put into the statement, unlike parameters, which are bound. This one
    // replaces &EXTRA with a further condition.
    ds.setMacro("EXTRA", "AND F.CODE = :FAC");
    // Giving the expanded text back as the statement makes its parameters known, so FAC can be
    // found below. Values are set after this step, once the parameter list is the final one.
    ds.setSql(ds.finalSql()); // the macro brings a parameter of its own
    ds.paramByName("MINAGE").value = 20;
    ds.paramByName("FAC").value = "A";
    ds.open();
    // Older than 20 and in facility A leaves K1 (34) and K4 (70): K3 is 19 and K2 is in B. Anna
    // sorts before Zed.
    EXPECT_EQ(column(ds, "UNIQUEKEY"), (QStringList{"K1", "K4"}));
    EXPECT_EQ(ds.fieldByName("TITLE").asString(), u"North Annex");
    // Changing the order on an open dataset takes effect at once and replaces the statement's own
    // ORDER BY, so 70 now comes before 34 without a close and open by the caller.
    ds.setOrderBy("V.AGE DESC");
    EXPECT_TRUE(ds.isActive());
    EXPECT_EQ(column(ds, "UNIQUEKEY"), (QStringList{"K4", "K1"}));
    EXPECT_EQ(ds.orderBy(), u"V.AGE DESC");

    // A row limit reads the first rows in the statement's order, from the next open on.
    ds.setRowLimit(1);
    EXPECT_EQ(column(ds, "UNIQUEKEY"), (QStringList{"K4", "K1"}));
    ds.close();
    ds.open();
    EXPECT_EQ(column(ds, "UNIQUEKEY"), (QStringList{"K4"}));
    // Zero lifts the limit, and like the limit itself it is followed here by a close and an open
    // before the rows are counted.
    ds.setRowLimit(0);
    ds.close();
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(DatasetTest, NamesCompareWithoutRegardToCaseKeysExactly)
{
    // The stored name is 'Smith, Anna'. Names match in any case while the key 'k1' does not find
    // K1, and both engines have to agree on that.
    EXPECT_EQ(jail.scalar("SELECT COUNT(*) FROM TVISITOR WHERE NAME = 'SMITH, ANNA'").toInt(), 1);
    EXPECT_EQ(jail.scalar("SELECT COUNT(*) FROM TVISITOR WHERE UNIQUEKEY = 'k1'").toInt(), 0);
}

TEST_F(DatasetTest, NavigationLocateLookupAndBookmarks)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT * FROM TVISITOR ORDER BY UNIQUEKEY");
    ds.open();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recordCount(), 4);
    ds.last();
    EXPECT_EQ(ds.recNo(), 4);
    // Stepping past the last row sets eof, but K4 stays the current row: the bookmark taken next
    // leads back to it further down.
    ds.next();
    EXPECT_TRUE(ds.eof());
    const auto mark = ds.bookmark();

    // Both K1 and K3 begin with "smith" when case is ignored. The cursor stands at the end, so
    // finding K1 shows that the search covers the rows from the first on and not from the current
    // one.
    EXPECT_TRUE(ds.locate("NAME", QStringLiteral("smith"), Dataset::CaseInsensitive | Dataset::PartialKey));
    EXPECT_EQ(ds.fieldByName("UNIQUEKEY").asString(), u"K1");
    // Several fields are separated by semicolons and their values listed in the same order. A
    // alone would match K1 first; with age 19 it has to be K3.
    EXPECT_TRUE(ds.locate("FACILITY;AGE", {QStringLiteral("A"), 19}));
    EXPECT_EQ(ds.fieldByName("UNIQUEKEY").asString(), u"K3");
    EXPECT_FALSE(ds.locate("NAME", QStringLiteral("nobody")));
    EXPECT_EQ(ds.fieldByName("UNIQUEKEY").asString(), u"K3") << "a failed Locate stays put";

    EXPECT_EQ(ds.lookup("UNIQUEKEY", {QStringLiteral("K2")}, "AGE").toInt(), 51);
    EXPECT_EQ(ds.fieldByName("UNIQUEKEY").asString(), u"K3") << "Lookup does not move";

    EXPECT_TRUE(ds.gotoBookmark(mark));
    EXPECT_EQ(ds.fieldByName("UNIQUEKEY").asString(), u"K4");
    ds.close();
    ds.open();
    EXPECT_FALSE(ds.bookmarkValid(mark)) << "bookmarks do not survive a reopen";
}

TEST_F(DatasetTest, ClientFilterText)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT * FROM TVISITOR ORDER BY UNIQUEKEY");
    ds.open();
    // Text compares without regard to case here too, so 'a' finds facility A. A doubled apostrophe
    // stands for one, as in SQL, which makes 'o''b%' match O'Brien. NOT (AGE < 50) keeps 51 and
    // 70. The dot and the opening parenthesis must match as plain characters, and since no name
    // contains them those patterns find nothing.
    struct Case { const char *filter; QStringList keys; } cases[] = {
        {"FACILITY = 'a'", {"K1", "K3", "K4"}},
        {"FACILITY = 'A' AND AGE >= 34", {"K1", "K4"}},
        {"VISITED IS NULL OR NAME LIKE 'o''b%'", {"K2", "K3"}},
        {"NOT (AGE < 50)", {"K2", "K4"}},
        {"ACTIVE = TRUE", {"K1", "K2", "K3", "K4"}},
        // Each LIKE keeps its own pattern: the whole text, any case, _ one character, other signs as written.
        {"NAME LIKE 'smith%'", {"K1", "K3"}},
        {"NAME LIKE 'Z%' OR NAME LIKE '%pat'", {"K2", "K4"}},
        {"NAME LIKE '_ed: time __:30'", {"K4"}},
        {"NAME LIKE 'smith'", {}},
        {"NAME LIKE '%.%' OR NAME LIKE 'Smith(%'", {}},
        {"NOT NAME LIKE '%, %'", {"K4"}},
    };
    for (const auto &c : cases) {
        ds.setFilter(QString::fromLatin1(c.filter));
        ds.setFiltered(true);
        EXPECT_EQ(column(ds, "UNIQUEKEY"), c.keys) << c.filter;
        // Switching the filter off between cases brings back all four rows, so a new filter is not
        // applied on top of what the last one left.
        ds.setFiltered(false);
    }
    EXPECT_EQ(ds.recordCount(), 4);
    // A filter that cannot be parsed is refused when it is set, even while filtering is off, and
    // not later when the rows are walked.
    EXPECT_THROW(ds.setFilter("AGE = "), DbError);
}

TEST_F(DatasetTest, RefreshComesBackToTheSameRow)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT * FROM TVISITOR ORDER BY AGE");
    ds.open();
    // By age the rows are K3 (19), K1 (34), K2 (51), K4 (70), so K2 is third. With age 5 it sorts
    // first after the refresh. Staying at position 3 would land on another visitor, so the row has
    // to be found again by what it is.
    ASSERT_TRUE(ds.locate("UNIQUEKEY", QStringLiteral("K2")));
    jail.exec("UPDATE TVISITOR SET AGE = 5 WHERE UNIQUEKEY = 'K2'");
    ds.refresh();
    EXPECT_EQ(ds.fieldByName("UNIQUEKEY").asString(), u"K2");
    EXPECT_EQ(ds.recNo(), 1);
}

TEST_F(DatasetTest, EditingWritesBackOnlyTheUpdateTableByKey)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT V.*, F.TITLE FROM TVISITOR V LEFT JOIN TFACILITY F ON F.CODE = V.FACILITY ORDER BY V.UNIQUEKEY");
    ds.open();
    // The update table was not set by the test: it is worked out from the statement, which joins
    // two tables. TITLE comes from the joined one and must not end up in the UPDATE.
    EXPECT_EQ(ds.updateTable(), u"TVISITOR");
    ds.edit();
    ds.fieldByName("AGE").setInteger(40);
    ds.fieldByName("VISITED").setDateTime(QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59, 999)));
    // A money field takes text and converts it, so "12.34" is stored as 1234 cents.
    ds.fieldByName("FEE").setValue("12.34");
    ds.post();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(ds.fieldByName("TITLE").asString(), u"North Annex");
    // A second dataset reads the row from the database, since ds itself could show the edited
    // values even if they had not been written.
    Dataset check;
    check.setConnection(&cfg);
    check.setSql("SELECT AGE, VISITED, FEE FROM TVISITOR WHERE UNIQUEKEY = 'K1'");
    check.open();
    EXPECT_EQ(check.fieldByName("AGE").asInteger(), 40);
    EXPECT_EQ(check.fieldByName("VISITED").asDateTime(), QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59, 999)));
    EXPECT_EQ(check.fieldByName("FEE").asMoney(), Money::fromCents(1234));

    // Insert, then delete.
    ds.append();
    ds.fieldByName("UNIQUEKEY").setString("K9");
    ds.fieldByName("NAME").setString("New, Person");
    ds.post();
    EXPECT_EQ(ds.fieldByName("ACTIVE").asInteger(), 1) << "server defaults come back after the insert";
    EXPECT_EQ(jail.scalar("SELECT NAME FROM TVISITOR WHERE UNIQUEKEY = 'K9'").toString(), u"New, Person");
    // After the post the inserted row is still the current one, so this deletes K9 and the table
    // is back to its four rows.
    ds.remove();
    EXPECT_EQ(jail.scalar("SELECT COUNT(*) FROM TVISITOR WHERE UNIQUEKEY = 'K9'").toInt(), 0);
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST_F(DatasetTest, AFailedPostKeepsTheEditsAndTheState)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT * FROM TVISITOR ORDER BY UNIQUEKEY");
    ds.open();
    ds.edit();
    ds.fieldByName("UNIQUEKEY").setString("K2"); // collides with another row
    ds.fieldByName("AGE").setInteger(77);
    EXPECT_THROW(ds.post(), DbError);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.fieldByName("AGE").asInteger(), 77);
    // With the key put back, the same edit can be posted. The age of 77 is not entered again: it
    // has to survive the refused post and be written now.
    ds.fieldByName("UNIQUEKEY").setString("K1");
    ds.post();
    EXPECT_EQ(jail.scalar("SELECT AGE FROM TVISITOR WHERE UNIQUEKEY = 'K1'").toInt(), 77);
}

// Text longer than its column holds is refused on both engines (SQLite would
// keep it whole), naming the field and the length, and nothing is written; an
// editor bound to the field stops typing at that length. A name column
// (case-insensitive text on PostgreSQL, whose length is a check) is held to
// its length alike, characters counted as the engines count them.
TEST_F(DatasetTest, TextLongerThanItsColumnIsRefused)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT V.*, F.TITLE FROM TVISITOR V LEFT JOIN TFACILITY F ON F.CODE = V.FACILITY ORDER BY V.UNIQUEKEY");
    ds.open();
    // A length of 0 means there is none to hold to. AGE is a number, and TITLE comes from the
    // joined table that this dataset does not write.
    EXPECT_EQ(ds.columnLength("facility"), 10);
    EXPECT_EQ(ds.columnLength("NAME"), 30);
    EXPECT_EQ(ds.columnLength("AGE"), 0);
    EXPECT_EQ(ds.columnLength("TITLE"), 0) << "a column of a table that is not written";

    // A null refusal means the value must be stored. Otherwise it is the exact message expected,
    // apart from letter case. The cases run in order on one table, so an accepted value stays in
    // K1 for the cases after it.
    struct Case { const char *field; int length; bool insert; const char *refusal; const char *character = "X"; };
    const Case cases[] = {{"FACILITY", 10, false, nullptr},
                          {"FACILITY", 11, false, "FACILITY holds at most 10 characters; the value entered has 11."},
                          {"FACILITY", 11, true, "FACILITY holds at most 10 characters; the value entered has 11."},
                          {"NAME", 30, false, nullptr},
                          {"NAME", 31, false, "NAME holds at most 30 characters; the value entered has 31."},
                          {"NAME", 100000, true, "NAME holds at most 30 characters; the value entered has 100000."},
                          // One character each, two UTF-16 units.
                          {"NAME", 30, false, nullptr, "\xF0\x9F\x98\x80"},
                          {"NAME", 31, false, "NAME holds at most 30 characters; the value entered has 31.", "\xF0\x9F\x98\x80"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2 characters%3").arg(c.field).arg(c.length).arg(c.insert ? ", insert" : "").toStdString());
        // The edit cases check the row with key K1, and a cancelled insert may have left the
        // cursor elsewhere, so each case begins at the first row.
        ds.first();
        if (c.insert) {
            ds.append();
            ds.fieldByName("UNIQUEKEY").setString("K8");
        } else {
            ds.edit();
        }
        // The length counts characters. Thirty repeats of the four-byte UTF-8 character make 60
        // UTF-16 units, so a check on QString::size would wrongly refuse a value that fits.
        const QString value = QString::fromUtf8(c.character).repeated(c.length);
        ds.fieldByName(c.field).setString(value);
        if (!c.refusal) {
            ds.post();
            EXPECT_EQ(jail.scalar(QStringLiteral("SELECT %1 FROM TVISITOR WHERE UNIQUEKEY = 'K1'").arg(c.field)).toString(), value);
            continue;
        }
        try {
            ds.post();
            ADD_FAILURE() << "stored";
        } catch (const FieldValueError &e) {
            // Names of fields come in the server's letter case.
            EXPECT_EQ(e.message().toUpper(), QString::fromLatin1(c.refusal).toUpper());
        }
        EXPECT_TRUE(ds.isEditing()) << "the edits stay to be mended";
        ds.cancel();
        // The search is for the refused value itself, so neither the edited row nor a new one may
        // hold it.
        EXPECT_EQ(jail.scalar(QStringLiteral("SELECT COUNT(*) FROM TVISITOR WHERE %1 = :V").arg(c.field), {{"V", value}}).toInt(), 0);
    }

    // A statement of its own is held to the same lengths, refused in the
    // same words on both engines, and a value at the length is stored.
    jail.exec("UPDATE TVISITOR SET NAME = :N WHERE UNIQUEKEY = 'K2'", {{"N", QString(30, u'N')}});
    EXPECT_EQ(jail.scalar("SELECT NAME FROM TVISITOR WHERE UNIQUEKEY = 'K2'").toString(), QString(30, u'N'));
    for (const char *sql : {"UPDATE TVISITOR SET NAME = :N WHERE UNIQUEKEY = 'K2'",
                            "INSERT INTO TVISITOR (UNIQUEKEY, NAME) VALUES ('K9', :N)"}) {
        SCOPED_TRACE(sql);
        try {
            jail.exec(QString::fromLatin1(sql), {{"N", QString(100000, u'N')}});
            ADD_FAILURE() << "stored";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("The record could not be saved: the database refused one of its values (a value "
                                                  "is missing or not allowed). Nothing was saved."));
        }
    }
    // The longest names are now exactly 30 characters long: K2 holds thirty times N, and K1 the
    // last accepted case, thirty characters outside the basic plane.
    EXPECT_EQ(jail.scalar("SELECT MAX(LENGTH(NAME)) FROM TVISITOR").toInt(), 30);

    ds.first();
    QLineEdit facility;
    bindField(&facility, &ds, "FACILITY");
    facility.show();
    facility.setFocus();
    // The first case left ten X in this field, so the editor is already full. Without the
    // selection the keys typed would find no room; with it they replace the old text, and the last
    // 5 of the 15 are dropped.
    facility.selectAll();
    EXPECT_EQ(facility.maxLength(), 10);
    QTest::keyClicks(&facility, QString(15, u'Y'));
    EXPECT_EQ(facility.text(), QString(10, u'Y'));
    // No edit() was called and the editor still has the focus. Typing must have begun the edit by
    // itself, and the post must include the typed text without waiting for the focus to leave.
    ds.post();
    EXPECT_EQ(jail.scalar("SELECT FACILITY FROM TVISITOR WHERE UNIQUEKEY = 'K1'").toString(), QString(10, u'Y'));
}

TEST_F(DatasetTest, FieldWritesAreTypeChecked)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT * FROM TVISITOR ORDER BY UNIQUEKEY");
    ds.open();
    EXPECT_THROW(ds.fieldByName("AGE").setInteger(3), DbError) << "not editing";
    ds.edit();
    // An integer field refuses a fraction as well as plain words, instead of rounding 1.5. The
    // error comes when the value is set, not at the post.
    for (const char *bad : {"abc", "1.5"}) EXPECT_THROW(ds.fieldByName("AGE").setValue(bad), DbError) << bad;
    EXPECT_THROW(ds.fieldByName("VISITED").setValue("not a date"), DbError);
    EXPECT_THROW(ds.fieldByName("FEE").setValue("ten"), DbError);
    ds.cancel();
}

TEST_F(DatasetTest, EditOfARowDeletedElsewhereIsRefused)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT * FROM TVISITOR ORDER BY UNIQUEKEY");
    ds.open();
    // The row is deleted from another workstation after ds has read it, so ds still shows K1.
    // edit() therefore has to look at the stored row, and when that is gone it throws and leaves
    // the dataset in Browse.
    auto other = site.newWorkstation();
    other->exec("DELETE FROM TVISITOR WHERE UNIQUEKEY = 'K1'");
    EXPECT_THROW(ds.edit(), DbError);
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
}

namespace {

// A dataset whose edits may have lost their guard (their record lock
// lapsed): its UPDATE compares the row first.
class RowComparingDataset : public Dataset {
public:
    bool compare = true;

protected:
    // post() learns from this whether to compare the stored row with the one the edit read. An
    // UPDATE by key alone would match the row whatever another writer had done to its columns.
    bool storedRowMayHaveChanged() override { return compare; }
};

} // namespace

// An edit whose row another writer may have changed since it was read saves
// only when the row is still stored as the edit read it, every column alike:
// a change of any column (also one the edit left alone), a date-time a
// millisecond off or a deleted row refuses the save, naming what changed;
// nothing is written and the edit keeps its values. Values read trimmed, or
// changed and changed back, are as read. Once the edit reads the row again,
// the save goes through.
TEST_F(DatasetTest, AnEditWhoseRowMayHaveChangedSavesOnlyOverTheRowItRead)
{
    const QDateTime visited(QDate(2026, 12, 14), QTime(9, 45, 12, 345));
    auto other = site.newWorkstation();
    // Deleting and inserting K1 again gives each case the same start, whatever the case before
    // changed or deleted. ACTIVE is left out and returns to its default of 1, which the case that
    // sets it to 0 needs in order to be a change.
    const auto putBack = [&] {
        other->exec("DELETE FROM TVISITOR WHERE UNIQUEKEY = 'K1'");
        other->exec("INSERT INTO TVISITOR (UNIQUEKEY, NAME, AGE, VISITED, FEE, FACILITY) VALUES ('K1', 'Smith, Anna', 34, ?, ?, 'A')",
                    {visited, QVariant::fromValue(Money::fromCents(1250))});
    };
    struct Case {
        const char *meanwhile;
        QStringList before; // written before the edit reads the row
        QStringList during; // written while the edit is open
        QStringList changed;
        bool deleted;
    } cases[] = {
        {"nobody wrote the row", {}, {}, {}, false},
        {"the row was stored with trailing blanks", {"UPDATE TVISITOR SET NAME = 'Smith, Anna   ' WHERE UNIQUEKEY = 'K1'"}, {}, {}, false},
        {"a value was changed and changed back",
         {},
         {"UPDATE TVISITOR SET FACILITY = 'B' WHERE UNIQUEKEY = 'K1'", "UPDATE TVISITOR SET FACILITY = 'A' WHERE UNIQUEKEY = 'K1'"},
         {},
         false},
        {"another column was changed", {}, {"UPDATE TVISITOR SET NAME = 'Smith, Ann' WHERE UNIQUEKEY = 'K1'"}, {"NAME"}, false},
        {"the same column was changed", {}, {"UPDATE TVISITOR SET AGE = 60 WHERE UNIQUEKEY = 'K1'"}, {"AGE"}, false},
        {"two columns were changed",
         {},
         {"UPDATE TVISITOR SET FEE = ?, ACTIVE = 0 WHERE UNIQUEKEY = 'K1'"},
         {"FEE", "ACTIVE"},
         false},
        {"a date-time moved by a millisecond", {}, {"UPDATE TVISITOR SET VISITED = ? WHERE UNIQUEKEY = 'K1'"}, {"VISITED"}, false},
        {"the row was deleted", {}, {"DELETE FROM TVISITOR WHERE UNIQUEKEY = 'K1'"}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        putBack();
        // The SQL in the cases cannot carry typed values, so the question marks are filled in by
        // looking for the column's name: FEE becomes 13.00 instead of 12.50, and VISITED moves
        // from .345 to .346 seconds. A new case with other placeholders needs a line here, with
        // the values in the order of the marks.
        const auto write = [&](const QString &sql) {
            QVariantList values;
            if (sql.contains(QStringLiteral("FEE = ?"))) values << QVariant::fromValue(Money::fromCents(1300));
            if (sql.contains(QStringLiteral("VISITED = ?"))) values << visited.addMSecs(1);
            other->exec(sql, values);
        };
        for (const QString &sql : c.before) write(sql);
        RowComparingDataset ds;
        ds.setConnection(&jail);
        // Trimming makes the shown name shorter than the stored 'Smith, Anna   '. The comparison
        // has to allow for that, or the row would count as changed though nobody wrote to it.
        ds.setTrimStrings(true);
        ds.setSql("SELECT * FROM TVISITOR WHERE UNIQUEKEY = 'K1'");
        ds.open();
        ds.edit();
        ds.fieldByName("AGE").setInteger(40);
        for (const QString &sql : c.during) write(sql);
        const bool refused = c.deleted || !c.changed.isEmpty();
        // Read after the other writer's statements and just before the post, so it holds what the
        // refused save must leave alone: 60 where the age itself was changed, 34 where another
        // column was.
        const QVariant storedAge = jail.scalar("SELECT AGE FROM TVISITOR WHERE UNIQUEKEY = 'K1'");
        try {
            ds.post();
            EXPECT_FALSE(refused) << "saved over the other writer's change";
        } catch (const StoredRowChanged &e) {
            EXPECT_TRUE(refused) << qPrintable(e.message());
            EXPECT_EQ(e.deleted(), c.deleted);
            // PostgreSQL names the columns in lower case.
            EXPECT_EQ(e.changedFields().join(u',').toUpper().toStdString(), c.changed.join(u',').toStdString());
        }
        if (!refused) {
            EXPECT_EQ(jail.scalar("SELECT AGE FROM TVISITOR WHERE UNIQUEKEY = 'K1'").toInt(), 40);
            continue;
        }
        // A refused save must also end the transaction it opened; one left open would take in the
        // work that follows on this session.
        EXPECT_EQ(jail.session().transactionDepth(), 0);
        EXPECT_EQ(jail.scalar("SELECT AGE FROM TVISITOR WHERE UNIQUEKEY = 'K1'"), storedAge) << "something was written";
        EXPECT_EQ(ds.state(), Dataset::State::Edit);
        EXPECT_EQ(ds.fieldByName("AGE").asInteger(), 40);
        // A deleted row cannot be read again, so there is nothing to edit a second time.
        if (c.deleted) continue;
        ds.cancel();
        ds.edit();
        ds.fieldByName("AGE").setInteger(40);
        ds.post();
        EXPECT_EQ(jail.scalar("SELECT AGE FROM TVISITOR WHERE UNIQUEKEY = 'K1'").toInt(), 40);
    }
}

TEST_F(DatasetTest, CalculatedAndLookupFields)
{
    Dataset facilities;
    facilities.setConnection(&cfg);
    facilities.setSql("SELECT CODE, TITLE FROM TFACILITY");
    // The lookup source is opened before ds, whose rows take their facility titles from it.
    facilities.open();

    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT * FROM TVISITOR ORDER BY UNIQUEKEY");
    ds.addField("AGEGROUP", DataType::String, FieldKind::Calculated);
    // The arguments after the dataset are the key to search there, the field to show and the field
    // of this row that supplies the key. K2 has FACILITY B, finds CODE B and shows "Main Jail".
    ds.addField("FACILITYTITLE", DataType::String, FieldKind::Lookup).setLookup(&facilities, "CODE", "TITLE", "FACILITY");
    ds.onCalcFields = [](Dataset &d) {
        d.fieldByName("AGEGROUP").setString(d.fieldByName("AGE").asInteger() >= 50 ? "senior" : "adult");
    };
    ds.open();
    EXPECT_EQ(column(ds, "AGEGROUP"), (QStringList{"adult", "senior", "adult", "senior"}));
    EXPECT_EQ(column(ds, "FACILITYTITLE"), (QStringList{"North Annex", "Main Jail", "North Annex", "North Annex"}));
    ds.first();
    ds.edit();
    ds.fieldByName("AGE").setInteger(60);
    EXPECT_EQ(ds.fieldByName("AGEGROUP").asString(), u"senior") << "recalculated while editing";
    ds.fieldByName("FACILITY").setString("B");
    EXPECT_EQ(ds.fieldByName("FACILITYTITLE").asString(), u"Main Jail");
    // The dataset is in edit state here, yet the write is refused: a calculated field takes values
    // from inside the onCalcFields handler, not from ordinary code.
    EXPECT_THROW(ds.fieldByName("AGEGROUP").setString("x"), DbError);
    ds.cancel();

    // A calculated field over a value from outside the row follows it when
    // worked out again, on every row, without a read; the current row stays.
    int limit = 50;
    // The limit is captured by reference, so the handler sees its new value the next time it runs.
    // Nothing tells the dataset that it changed; the caller has to ask with recalculate().
    ds.onCalcFields = [&limit](Dataset &d) {
        d.fieldByName("AGEGROUP").setString(d.fieldByName("AGE").asInteger() >= limit ? "senior" : "adult");
    };
    ds.setRecNo(3);
    limit = 30;
    int reads = 0;
    // The observer counts the statements run while recalculating. It refers to the local counter,
    // so it is taken off again right after the call and before anything else reads the database.
    plat::setStatementObserver([&](const QString &, const QVariantList &) { ++reads; });
    ds.recalculate();
    plat::setStatementObserver({});
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(ds.recNo(), 3);
    // With the limit at 30, K1 (34) turns senior while K3 (19) stays adult. The lookup titles
    // checked next must come through the recalculation unchanged.
    EXPECT_EQ(column(ds, "AGEGROUP"), (QStringList{"senior", "senior", "adult", "senior"}));
    EXPECT_EQ(column(ds, "FACILITYTITLE"), (QStringList{"North Annex", "Main Jail", "North Annex", "North Annex"}));
    ds.first();
    ds.edit();
    EXPECT_THROW(ds.recalculate(), DbError) << "not over a row being edited";
    ds.cancel();
}

// A read puts each column's values in its field's place: the declared
// fields in the order they were declared, whatever the order of the columns,
// a column no field declares after them, declared types other than the
// engine's made on the way in (a null flag stays null) and texts trimmed (a
// text that differs from the row before's only by trailing blanks too), also
// when a later statement has other columns in another order and fills the
// block of the read before.
TEST_F(DatasetTest, ColumnsFillTheirFieldsWhateverTheirOrder)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setTrimStrings(true);
    ds.addField("LABEL", DataType::String, FieldKind::Calculated);
    ds.addField("ACTIVE", DataType::Boolean);
    ds.addField("AGE", DataType::Integer);
    ds.onCalcFields = [](Dataset &d) {
        d.fieldByName("LABEL").setString(d.fieldByName("UNIQUEKEY").asString() + u':' + d.fieldByName("AGE").asString());
    };
    // Null is tested before the type, because a null flag read as a Boolean could not be told from
    // "no". Flags are written as yes and no so that the expected rows do not depend on how an
    // engine stores them.
    const auto rows = [&](const QStringList &fields) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList row;
            for (const QString &f : fields) {
                const Field &field = ds.fieldByName(f);
                row << (field.isNull() ? QStringLiteral("null") : field.type() == DataType::Boolean ? (field.asBoolean() ? "yes" : "no") : field.asString());
            }
            out << row.join(u' ');
        }
        return out;
    };
    // These changes prepare the hard cases: a padded name, a flag of 0 and a null one, and a
    // facility 'A  ' that in the third read follows K3's plain 'A'.
    jail.exec("UPDATE TVISITOR SET NAME = 'Padded   ', ACTIVE = 0 WHERE UNIQUEKEY = 'K2'");
    jail.exec("UPDATE TVISITOR SET ACTIVE = NULL WHERE UNIQUEKEY = 'K3'");
    jail.exec("UPDATE TVISITOR SET FACILITY = 'A  ' WHERE UNIQUEKEY = 'K4'");
    // The three reads return four, two and four rows and move ACTIVE and AGE to different places
    // in the statement. The second has no NAME and the third adds FEE, so a value placed by column
    // position would show under the wrong field.
    const struct {
        const char *sql;
        QStringList fields, rows;
    } reads[] = {
        {"SELECT AGE, NAME, UNIQUEKEY, ACTIVE FROM TVISITOR ORDER BY UNIQUEKEY", {"UNIQUEKEY", "NAME", "AGE", "ACTIVE", "LABEL"},
         {"K1 Smith, Anna 34 yes K1:34", "K2 Padded 51 no K2:51", "K3 smithers, Joe 19 null K3:19", "K4 Zed: Time 10:30 70 yes K4:70"}},
        {"SELECT UNIQUEKEY, ACTIVE, FACILITY, AGE FROM TVISITOR WHERE AGE > 40 ORDER BY AGE DESC", {"UNIQUEKEY", "FACILITY", "AGE", "ACTIVE", "LABEL"},
         {"K4 A 70 yes K4:70", "K2 B 51 no K2:51"}},
        {"SELECT ACTIVE, AGE, UNIQUEKEY, NAME, FACILITY, FEE FROM TVISITOR ORDER BY UNIQUEKEY", {"UNIQUEKEY", "NAME", "FACILITY", "AGE", "ACTIVE", "LABEL"},
         {"K1 Smith, Anna A 34 yes K1:34", "K2 Padded B 51 no K2:51", "K3 smithers, Joe A 19 null K3:19", "K4 Zed: Time 10:30 A 70 yes K4:70"}},
    };
    for (const auto &read : reads) {
        // The declared fields and the calculation handler outlive the close; just the statement
        // changes between reads.
        ds.close();
        ds.setSql(QString::fromLatin1(read.sql));
        ds.open();
        EXPECT_EQ(rows(read.fields), read.rows) << read.sql;
        EXPECT_EQ(ds.fieldByName("ACTIVE").type(), DataType::Boolean) << read.sql;
        // The declared fields first, in their order, then the columns no field declares.
        EXPECT_EQ(ds.fieldByName("LABEL").index(), 0);
        EXPECT_EQ(ds.fieldByName("ACTIVE").index(), 1);
        EXPECT_EQ(ds.fieldByName("AGE").index(), 2);
        EXPECT_GT(ds.fieldByName("UNIQUEKEY").index(), 2);
    }
    EXPECT_FALSE(ds.findField("NAME") && ds.findField("NAME")->index() < 3);
}

// A list read again keeps the values it finds unchanged, yet shows exactly
// what a first read of the same rows shows (each value's type, null or not,
// an empty text as empty): after texts changed to others of the same length,
// to letters whose bytes read as other letters, to empty and to null, texts
// that differ only by trailing blanks, flags and integers changed or made
// null (a null integer holds 0), a row gone and a row added.
TEST_F(DatasetTest, AListReadAgainShowsExactlyWhatAFirstReadShows)
{
    // OLDER is worked out by the engine and declared an integer (SQLite gives
    // it no type); the calculated fields copy what the row shows, nulls too.
    const QString sql = QStringLiteral("SELECT UNIQUEKEY, NAME, AGE, ACTIVE, FACILITY, AGE + 1 AS OLDER FROM TVISITOR ORDER BY UNIQUEKEY");
    // Both datasets are set up by the same code, so a difference between them can come only from
    // one having read before and the other not.
    const auto prepare = [&](Dataset &ds) {
        ds.setConnection(&jail);
        ds.setTrimStrings(true);
        ds.addField("ACTIVE", DataType::Boolean);
        ds.addField("OLDER", DataType::Integer);
        ds.addField("NAME_SHOWN", DataType::String, FieldKind::Calculated);
        ds.addField("OLDER_SHOWN", DataType::Integer, FieldKind::Calculated);
        ds.onCalcFields = [](Dataset &d) {
            d.fieldByName("NAME_SHOWN").setValue(d.fieldByName("NAME").value());
            d.fieldByName("OLDER_SHOWN").setValue(d.fieldByName("OLDER").value());
        };
        ds.setSql(sql);
    };
    Dataset again;
    prepare(again);
    again.open();
    // The steps build on each other. The pair of accented names is chosen because the UTF-8 bytes
    // of U+00E9 are C3 A9, the same numbers as the two characters stored just before. A comparison
    // of bytes with characters would take the new name for the old one. 'Smith, Anne' has the 11
    // characters of 'Smith, Anna', so comparing lengths is not enough either.
    const struct {
        const char *change;
        QString name;
    } changes[] = {
        {"UPDATE TVISITOR SET AGE = AGE WHERE 1 = 0", {}},
        {"UPDATE TVISITOR SET NAME = 'Smith, Anne' WHERE UNIQUEKEY = 'K1'", {}},
        {"UPDATE TVISITOR SET NAME = :N WHERE UNIQUEKEY = 'K2'", QStringLiteral("\u00c3\u00a9")},
        {"UPDATE TVISITOR SET NAME = :N WHERE UNIQUEKEY = 'K2'", QStringLiteral("\u00e9")},
        {"UPDATE TVISITOR SET NAME = '' WHERE UNIQUEKEY = 'K2'", {}},
        {"UPDATE TVISITOR SET NAME = NULL WHERE UNIQUEKEY = 'K2'", {}},
        {"UPDATE TVISITOR SET NAME = '' WHERE UNIQUEKEY = 'K2'", {}},
        {"UPDATE TVISITOR SET AGE = NULL, ACTIVE = 0 WHERE UNIQUEKEY = 'K3'", {}},
        {"UPDATE TVISITOR SET AGE = 0, ACTIVE = NULL WHERE UNIQUEKEY = 'K3'", {}},
        {"UPDATE TVISITOR SET AGE = NULL, ACTIVE = 1 WHERE UNIQUEKEY = 'K3'", {}},
        {"UPDATE TVISITOR SET FACILITY = 'A  ' WHERE UNIQUEKEY = 'K4'", {}},
        {"UPDATE TVISITOR SET FACILITY = 'AB' WHERE UNIQUEKEY = 'K4'", {}},
        {"DELETE FROM TVISITOR WHERE UNIQUEKEY = 'K1'", {}},
        {"INSERT INTO TVISITOR (UNIQUEKEY, NAME, AGE, FACILITY) VALUES ('K5', 'Smith, Anne', 34, 'A')", {}},
    };
    for (const auto &step : changes) {
        SCOPED_TRACE(step.change);
        // A null QString marks a step without a parameter; the others bind their text as N.
        if (step.name.isNull())
            jail.exec(QString::fromLatin1(step.change));
        else
            jail.exec(QString::fromLatin1(step.change), {{"N", step.name}});
        again.close();
        again.open();
        Dataset first;
        prepare(first);
        first.open();
        ASSERT_EQ(again.recordCount(), first.recordCount());
        ASSERT_EQ(again.fieldCount(), first.fieldCount());
        for (int r = 0; r < first.recordCount(); ++r) {
            for (int f = 0; f < first.fieldCount(); ++f) {
                SCOPED_TRACE(first.field(f).name().toStdString() + " of row " + std::to_string(r + 1));
                const QVariant shown = again.valueAt(r, f), expected = first.valueAt(r, f);
                // Type and null state are compared separately, because QVariant can treat numbers
                // of different types as equal.
                EXPECT_EQ(shown.metaType(), expected.metaType());
                EXPECT_EQ(shown.isNull(), expected.isNull());
                EXPECT_EQ(shown, expected);
                // Qt counts a null QString equal to an empty one, so this difference needs a check
                // of its own.
                if (expected.metaType().id() == QMetaType::QString) {
                    EXPECT_EQ(shown.toString().isNull(), expected.toString().isNull());
                }
            }
        }
    }
    again.last();
    EXPECT_EQ(again.fieldByName("NAME").asString(), u"Smith, Anne");
    // A field index past the fields shows nothing (a grid asking for a column it lost).
    EXPECT_FALSE(again.valueAt(0, -1).isValid());
    EXPECT_FALSE(again.valueAt(0, again.fieldCount()).isValid());
}

// Rows are kept in one block that later reads fill again: a shorter read
// after a longer one, and a longer after a shorter, show exactly their own
// rows (no value of an earlier read, nulls as nulls), with and without
// calculated fields, and rows inserted, posted, cancelled and removed in the
// middle leave the others as they were.
TEST_F(DatasetTest, RowsReadAgainInsertedAndRemovedKeepTheirOwnValues)
{
    for (const bool calculated : {false, true}) {
        SCOPED_TRACE(calculated ? "with a calculated field" : "columns only");
        Dataset ds;
        ds.setConnection(&jail);
        ds.setSql("SELECT UNIQUEKEY, AGE, VISITED FROM TVISITOR WHERE AGE >= :A ORDER BY UNIQUEKEY");
        ds.setUpdateTable("TVISITOR");
        if (calculated) {
            ds.addField("TWICE", DataType::Integer, FieldKind::Calculated);
            ds.onCalcFields = [](Dataset &d) { d.fieldByName("TWICE").setInteger(d.fieldByName("AGE").asInteger() * 2); };
        }
        const auto rows = [&] {
            QStringList out;
            for (ds.first(); !ds.eof(); ds.next()) {
                QString row = ds.fieldByName("UNIQUEKEY").asString() + u' ' + ds.fieldByName("AGE").asString() + u' ' +
                              (ds.fieldByName("VISITED").isNull() ? QStringLiteral("null") : QStringLiteral("set"));
                if (calculated) row += u' ' + ds.fieldByName("TWICE").asString();
                out << row;
            }
            return out;
        };
        // Adds the doubled age to each plain row when the calculated field is present, so one
        // table of expected rows serves both rounds.
        const auto expected = [&](QStringList plain, const QList<int> &twice) {
            for (qsizetype i = 0; calculated && i < plain.size(); ++i) plain[i] += u' ' + QString::number(twice.at(i));
            return plain;
        };
        // The row counts go 4, 1, 3, 0, 4, so the block shrinks, grows and empties. K3, the row
        // with a null date, comes back in the last read at a place filled before by other rows.
        const struct { int atLeast; QStringList rows; QList<int> twice; } reads[] = {
            {0, {"K1 34 set", "K2 51 set", "K3 19 null", "K4 70 set"}, {68, 102, 38, 140}},
            {60, {"K4 70 set"}, {140}},
            {20, {"K1 34 set", "K2 51 set", "K4 70 set"}, {68, 102, 140}},
            {100, {}, {}},
            {0, {"K1 34 set", "K2 51 set", "K3 19 null", "K4 70 set"}, {68, 102, 38, 140}},
        };
        for (const auto &read : reads) {
            ds.close();
            ds.paramByName("A").value = read.atLeast;
            ds.open();
            EXPECT_EQ(rows(), expected(read.rows, read.twice)) << "ages of at least " << read.atLeast;
        }

        ds.setRecNo(3);
        // Taking the bookmark moves the cursor to the last row, so the position is set again
        // before the insert.
        const auto markOfK4 = [&] {
            ds.last();
            return ds.bookmark();
        }();
        ds.setRecNo(3);
        ds.insert();
        ds.fieldByName("UNIQUEKEY").setString(calculated ? "K5" : "K6");
        ds.fieldByName("AGE").setInteger(40);
        ds.post();
        // An insert that is cancelled in the middle must take its blank row away and leave the
        // neighbours in place.
        ds.setRecNo(2);
        ds.insert();
        ds.cancel();
        ASSERT_TRUE(ds.locate("UNIQUEKEY", QStringLiteral("K2")));
        ds.remove();
        const QString added = calculated ? QStringLiteral("K5 40 null 80") : QStringLiteral("K6 40 null");
        QStringList left = rows();
        // The rows are sorted because the test does not fix where the inserted row ends up, just
        // that the four right rows remain with their own values.
        left.sort();
        EXPECT_EQ(left, (QStringList{expected({"K1 34 set"}, {68}).first(), expected({"K3 19 null"}, {38}).first(),
                                     expected({"K4 70 set"}, {140}).first(), added}));
        // An insert and a removal have shifted the rows since the bookmark was taken, so it must
        // follow the row itself and not a row number.
        ASSERT_TRUE(ds.gotoBookmark(markOfK4));
        EXPECT_EQ(ds.fieldByName("UNIQUEKEY").asString(), u"K4");
        EXPECT_EQ(ds.lookup("UNIQUEKEY", {QStringLiteral("K3")}, "AGE").toInt(), 19);
        // The next round reads the table as it began.
        jail.exec("DELETE FROM TVISITOR WHERE UNIQUEKEY IN ('K5', 'K6')");
        jail.exec("INSERT INTO TVISITOR (UNIQUEKEY, NAME, AGE, VISITED, FACILITY) VALUES ('K2', 'O''Brien, Pat', 51, :V, 'B')",
                  {{"V", QDateTime(QDate(2026, 12, 13), QTime(9, 45))}});
    }
}

TEST_F(DatasetTest, DetailFollowsItsMaster)
{
    Dataset master;
    master.setConnection(&cfg);
    // The alias gives the master a field named FACILITY, the name of the detail's parameter,
    // through which the two are linked.
    master.setSql("SELECT CODE AS FACILITY, TITLE FROM TFACILITY ORDER BY CODE");
    Dataset detail;
    detail.setConnection(&jail);
    detail.setSql("SELECT UNIQUEKEY FROM TVISITOR WHERE FACILITY = :FACILITY ORDER BY UNIQUEKEY");
    detail.setMaster(&master, "FACILITY");
    master.open();
    detail.open();
    EXPECT_EQ(column(detail, "UNIQUEKEY"), (QStringList{"K1", "K3", "K4"}));
    // Moving the master is enough: the detail is read again for facility B without being closed or
    // opened by the caller.
    master.next();
    EXPECT_EQ(column(detail, "UNIQUEKEY"), QStringList{"K2"});
}

TEST_F(DatasetTest, AGridShowsTheRowsAndFollowsTheCurrentRow)
{
    Dataset ds;
    ds.setConnection(&jail);
    ds.setSql("SELECT UNIQUEKEY, NAME, VISITED FROM TVISITOR WHERE FACILITY = :F ORDER BY UNIQUEKEY");
    ds.paramByName("F").value = "A";
    ds.open();
    ds.fieldByName("NAME").setDisplayLabel("Visitor");
    DatasetModel model(&ds);
    model.setColumns("NAME;VISITED");
    QTableView view;
    // A real view is attached so that the model's signals reach a listener, also when the dataset
    // closes below.
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"Visitor");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"Smith, Anna");
    // The stored time is 09:45:12.345; the grid shows it to the minute. Row 1 is K3, since K2
    // belongs to facility B.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"12/14/2026 9:45 AM");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QString()) << "null shows empty";
    ds.close();
    // The model reads through to the dataset, so closing it has to empty the grid while model and
    // view live on.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(InMemoryDataset, HoldsRowsWithoutAConnection)
{
    Dataset ds;
    ds.addField("ID", DataType::Integer);
    ds.addField("LABEL", DataType::String);
    ds.addField("WHEN", DataType::DateTime);
    // Makes the dataset usable from its declared fields alone, with no connection and no
    // statement, so the fields have to be added first.
    ds.createDataSet();
    EXPECT_TRUE(ds.isEmpty());
    // Values follow the order in which the fields were added. The plain date is converted to the
    // declared type and reads back as midnight.
    ds.appendRecord({2, "two", QDate(2026, 3, 1)});
    ds.appendRecord({1, "one", QVariant()});
    EXPECT_EQ(ds.recordCount(), 2);
    ds.first();
    EXPECT_EQ(ds.fieldByName("WHEN").asDateTime(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    // The rows keep the order in which they were appended, so this moves from "two" to the second
    // row, which remove() then deletes.
    EXPECT_TRUE(ds.locate("LABEL", QStringLiteral("ONE"), Dataset::CaseInsensitive));
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 1);
    // The text does not fit the integer ID that comes first. The row already begun has to be
    // withdrawn, or the count would rise to 2.
    EXPECT_THROW(ds.appendRecord({"x"}), DbError);
    EXPECT_EQ(ds.recordCount(), 1) << "a refused append leaves nothing behind";
    ds.emptyDataSet();
    EXPECT_TRUE(ds.isEmpty());
}

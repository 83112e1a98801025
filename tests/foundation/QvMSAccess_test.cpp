/*
 * Checks the lock error, index definitions and dataset classes through the text and state they
 * produce; none of the tests opens a dataset. A refused record lock is turned into an exception
 * whose message names the holder, and that exception is then passed to the uncaught-error handler.
 * Index definitions yield ORDER BY text, which the search query picks up when an index name is
 * set. The remaining tests cover table names, members refused on loading, and the lock flag.
 */
#include "foundation/QvMSAccess.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/seam/Uncaught.h"

#include <gtest/gtest.h>

namespace {

// Builds a fully filled lock holder in which only the time varies, so a test can pass an
// afternoon, midnight or an invalid QDateTime and compare the rest with fixed text.
plat::RecordLockInfo holder(const QDateTime &at)
{
    plat::RecordLockInfo h;
    h.databaseName = QStringLiteral("JAIL");
    h.tableName = QStringLiteral("HMVISIT");
    h.uniqueKey = QStringLiteral("aB3dE5gH7jK9mN1pQ3sT5v");
    h.computerName = QStringLiteral("VISIT-DESK-2");
    h.userName = QStringLiteral("jdoe");
    h.programName = QStringLiteral("parlane");
    h.timeLocked = at;
    return h;
}

} // namespace

TEST(EQvDBLockError, MessageNamesTheHolderLineByLine)
{
    // These digits pin the time format: 15:07:09 must come out as 3:07:09 PM, with no leading zero
    // on month or hour but padded minutes and seconds.
    const QDateTime at(QDate(2026, 3, 14), QTime(15, 7, 9));
    const EQvDBLockError e = EQvDBLockError::fromRefusal(plat::RecordLockRefused(holder(at), true));
    EXPECT_EQ(e.message(), QStringLiteral("The requested lock could not be granted.\r\n\r\n"
                                          "The record is already being edited.\r\n"
                                          "     User Name: jdoe\r\n"
                                          "     Computer Name: VISIT-DESK-2\r\n"
                                          "     Program Name: parlane\r\n"
                                          "     Time Locked: 3/14/2026 3:07:09 PM\r\n"
                                          "     Table Name: HMVISIT"));
    // The database name and unique key do not appear in the message, so a handler can get them
    // only from these members.
    EXPECT_EQ(e.DatabaseName, QStringLiteral("JAIL"));
    EXPECT_EQ(e.UniqueKey, QStringLiteral("aB3dE5gH7jK9mN1pQ3sT5v"));
    EXPECT_EQ(e.TimeLocked, at);
    // It is a database error to every handler that catches those.
    const plat::DbError &base = e;
    EXPECT_EQ(base.message(), e.message());
}

TEST(EQvDBLockError, UnknownHolderGivesTheFirstSentenceOnly)
{
    const EQvDBLockError e = EQvDBLockError::fromRefusal(plat::RecordLockRefused({}, false));
    EXPECT_EQ(e.message(), QStringLiteral("The requested lock could not be granted."));
    EXPECT_TRUE(e.UserName.isEmpty());
    // A default holder carries a null QDateTime, which stays invalid instead of turning into some
    // real date.
    EXPECT_FALSE(e.TimeLocked.isValid());
    // A lock taken at midnight shows the date alone.
    const QString midnight = EQvDBLockError::lockMessage(holder(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), true);
    // The line break right after the year is part of the searched text, so a trailing "12:00:00
    // AM" would fail the test.
    EXPECT_TRUE(midnight.contains(QStringLiteral("     Time Locked: 1/2/2026\r\n"))) << midnight.toStdString();
}

TEST(EQvDBLockError, ReachesTheUserAsAPlainErrorNotAsACrash)
{
    // Registered at start; a second registration changes nothing.
    RegisterFoundationErrors();
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope scope(prompt);
    QStringList crashes;
    // The lambda captures the local list by reference, so the hook is valid only while this test's
    // locals exist.
    const auto previous = plat::Uncaught::setCrashHook([&](std::exception_ptr, const QString &m) { crashes << m; });

    // The holder is filled in but the flag is false. The flag alone decides, so the message still
    // stops after its first sentence.
    const EQvDBLockError refused = EQvDBLockError::fromRefusal(plat::RecordLockRefused(holder({}), false));
    plat::Uncaught::handle(std::make_exception_ptr(refused));
    // A fatal assertion, because last() below needs at least one recorded call.
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_EQ(prompt.last().messageKind, plat::MessageKind::Error);
    EXPECT_EQ(prompt.last().text, QStringLiteral("The requested lock could not be granted."));
    EXPECT_TRUE(crashes.isEmpty());

    // Only the exact class: one derived from it is a crash.
    struct Derived : EQvDBLockError {
        using EQvDBLockError::EQvDBLockError;
    };
    // make_exception_ptr keeps the static type Derived, so the handler sees the subclass. Its text
    // goes to the crash hook, and the prompt count stays at 1.
    plat::Uncaught::handle(std::make_exception_ptr(Derived(QStringLiteral("other"), {}, {}, {}, {}, {}, {}, {})));
    EXPECT_EQ(crashes, QStringList{QStringLiteral("other")});
    EXPECT_EQ(prompt.calls().size(), 1);
    plat::Uncaught::setCrashHook(previous);
}

TEST(TIndexDef, OrderByAppliesDescendingFieldsAndDropsQuotes)
{
    struct Case {
        const char *fields;
        const char *descFields;
        bool descending;
        const char *orderBy;
    };
    // Fields are split at semicolons and joined with commas. A field gets DESC if it is listed in
    // DescFields or if Descending is set for the whole index. The last case shows that the match
    // ignores quotes and letter case, while the output keeps the spelling from Fields: CheckIn,
    // not checkin.
    const Case cases[] = {
        {"LASTNAME;FIRSTNAME", "", false, "LASTNAME, FIRSTNAME"},
        {"\"LASTNAME\";\"DOB\"", "DOB", false, "LASTNAME, DOB DESC"},
        {"BOOKDATE;BOOKNO", "", true, "BOOKDATE DESC, BOOKNO DESC"},
        {"CheckIn", "\"checkin\"", false, "CheckIn DESC"},
    };
    for (const Case &c : cases) {
        TIndexDef d;
        d.Name = QStringLiteral("IX");
        d.Fields = QString::fromLatin1(c.fields);
        d.DescFields = QString::fromLatin1(c.descFields);
        d.Descending = c.descending;
        EXPECT_EQ(d.orderBy(), QString::fromLatin1(c.orderBy)) << c.fields;
    }
    TIndexDef bad;
    bad.Name = QStringLiteral("IX");
    // NAME alone would pass; one part that is not an identifier makes the whole definition throw,
    // so no partial order is returned.
    bad.Fields = QStringLiteral("NAME;1=1 --");
    EXPECT_THROW(bad.orderBy(), plat::DbError);
}

TEST(TQvMSQuery, LoadedRefusesIndexMembers)
{
    struct Case {
        const char *what;
        std::function<void(TQvMSQuery &)> set;
    };
    const Case cases[] = {
        {"IndexName", [](TQvMSQuery &q) { q.SetIndexName(QStringLiteral("IX_NAME")); }},
        {"TableName", [](TQvMSQuery &q) { q.SetTableName(QStringLiteral("HMVISIT")); }},
        {"IndexDefs",
         [](TQvMSQuery &q) {
             TIndexDefs defs;
             defs.Add({QStringLiteral("IX_NAME"), QStringLiteral("NAME"), {}, false, true});
             q.SetIndexDefs(defs);
         }},
        {"AutoLoadIndexDefs", [](TQvMSQuery &q) { q.SetAutoLoadIndexDefs(false); }},
    };
    for (const Case &c : cases) {
        // A fresh query for each case ensures that the refusal comes from the one member just set.
        TQvMSQuery q;
        q.setObjectName(QStringLiteral("qryFilteredVisit"));
        // Called outside the try block: the setters themselves must accept the value, and the
        // refusal comes only from Loaded().
        c.set(q);
        try {
            q.Loaded();
            ADD_FAILURE() << c.what << " was not refused";
        } catch (const plat::DbError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("TQvMSQuery 'qryFilteredVisit' must be converted to TQvMSSearchQuery"))
                << c.what;
        }
    }
    // With none of these members touched, loading must succeed, so the defaults do not count as
    // use.
    TQvMSQuery plain;
    EXPECT_NO_THROW(plain.Loaded());
}

TEST(TQvMSSearchQuery, IndexNameSetsTheOrderFromTheIndexDefinitions)
{
    TQvMSSearchQuery q;
    q.setSql(QStringLiteral("SELECT *\nFROM HMVISIT"));
    TIndexDefs defs;
    defs.Add({QStringLiteral("IX_Name"), QStringLiteral("LASTNAME;FIRSTNAME"), {}, false, true});
    defs.Add({QStringLiteral("IX_Visit"), QStringLiteral("VISITDATE;\"BOOTH\""), QStringLiteral("VISITDATE"), false, true});
    // The definitions must be in place before an index name is set, since the name is looked up
    // among them.
    q.SetIndexDefs(defs);

    q.SetIndexName(QStringLiteral("IX_Visit"));
    EXPECT_EQ(q.orderBy(), QStringLiteral("VISITDATE DESC, BOOTH"));
    EXPECT_EQ(q.IndexName(), QStringLiteral("IX_Visit"));

    try {
        // The lookup is case-sensitive, but a name that differs only in case gets a different
        // message from one that matches nothing.
        q.SetIndexName(QStringLiteral("ix_name"));
        ADD_FAILURE() << "a name in the wrong case was taken";
    } catch (const plat::DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("IndexName entered is not in IndexDefs."));
    }
    try {
        q.SetIndexName(QStringLiteral("IX_Nope"));
        ADD_FAILURE() << "an unknown index was taken";
    } catch (const plat::DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Index 'IX_Nope' not found"));
    }
    // A refused name leaves the order as it was.
    EXPECT_EQ(q.orderBy(), QStringLiteral("VISITDATE DESC, BOOTH"));
    EXPECT_EQ(q.IndexName(), QStringLiteral("IX_Visit"));

    // An empty name is not looked up as an index; it clears the order. The SQL text is unchanged
    // because the order is held apart from it.
    q.SetIndexName(QString());
    EXPECT_TRUE(q.orderBy().isEmpty());
    EXPECT_EQ(q.sql(), QStringLiteral("SELECT *\nFROM HMVISIT"));
}

TEST(TQvMSAccess, TableNamesMustBeIdentifiers)
{
    TQvMSTable t;
    // Surrounding spaces are trimmed and a dotted schema prefix is allowed.
    t.SetTableName(QStringLiteral(" CFG.CfgReports "));
    EXPECT_EQ(t.sql(), QStringLiteral("SELECT * FROM CFG.CfgReports"));
    EXPECT_THROW(t.SetTableName(QStringLiteral("HMVISIT; DELETE FROM HMVISIT")), plat::DbError);
    // The name is checked before anything is replaced, so a refused one leaves the earlier SQL
    // intact.
    EXPECT_EQ(t.sql(), QStringLiteral("SELECT * FROM CFG.CfgReports"));

    TQvMSSearchQuery s;
    EXPECT_THROW(s.SetTableName(QStringLiteral("HMVISIT WHERE 1=1")), plat::DbError);
    s.SetTableName(QStringLiteral("HMVISIT"));
    EXPECT_EQ(s.sql(), QStringLiteral("SELECT *\nFROM HMVISIT"));
    // SQL that already reads the table is kept.
    s.setSql(QStringLiteral("SELECT * FROM HMVISIT WHERE STATUS = 1"));
    // The table is recognised despite the different case, so the WHERE clause survives instead of
    // being replaced by a plain select.
    s.SetTableName(QStringLiteral("hmvisit"));
    EXPECT_EQ(s.sql(), QStringLiteral("SELECT * FROM HMVISIT WHERE STATUS = 1"));
}

TEST(TQvMSAccess, LockFlagHasTwoNamesAndTheVersionIsFixed)
{
    TQvMSQuery q;
    TQvMSTable t;
    TQvMSStoredProc p;
    EXPECT_TRUE(q.RecordLocksMake());
    EXPECT_TRUE(t.RecordLocksCheck());
    // Set through one name and read through the other, then the reverse on the stored procedure,
    // to show that both names share one flag.
    q.SetRecordLocksCheck(false);
    EXPECT_FALSE(q.RecordLocksMake());
    p.SetRecordLocksMake(false);
    EXPECT_FALSE(p.RecordLocksCheck());
    EXPECT_EQ(q.QvVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(p.QvVersion(), QStringLiteral("2.1"));
    EXPECT_TRUE(q.Options().TrimVarChar());
    EXPECT_TRUE(q.trimStrings());
    // Closed, nothing to probe.
    q.SetRecordLocksMake(true);
    // Locking is switched back on first, so the false result comes from the query being closed and
    // not from the flag.
    EXPECT_FALSE(q.IsLocked());
}

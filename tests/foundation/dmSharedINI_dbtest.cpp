/*
 * Runs TdtmSharedINI against a test database and pins how settings are read with a default,
 * inserted once and updated after that, and what happens when the database fails. Rows are planted
 * and inspected through a second session, so the module's work is judged from outside it. A
 * scripted prompt records the messages shown, and the tests that expect no trouble finish by
 * requiring that none came. The last test counts statements to show that one read-together scope
 * serves many reads from a single query.
 */
#include "foundation/QvReadTogether.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/StatementObserver.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/SiteConfig.h"
#include "tests/support/TestSite.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The order of the members matters: config is built from site, promptScope from prompt, and other
// from site, so each must follow what it uses. Destruction runs the other way, which ends the
// prompt scope before the prompt and the session before the site.
class SharedSettings : public ::testing::Test {
protected:
    testsupport::TestSite site;
    testsupport::SiteConfig config{site};
    plat::ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};
    std::shared_ptr<plat::Session> other = site.newWorkstation();

    void SetUp() override { prompt.setAcknowledgeNotices(true); }

    // A plain INSERT with a fresh key, sent through the other session and not through the module.
    // It doesn't look for an existing row, so a test gives each group and id only once.
    void store(const QString &group, const QString &id, const QVariant &value)
    {
        other->exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) "
                                   "VALUES (?, ?, ?, fnqv_GetUniqueID())"),
                    {group, id, value});
    }
    // Gives one entry per matching row, with the value at index 0 and the key at index 1. An empty
    // list means no row, and a size above 1 would show duplicates.
    QList<QVariantList> rows(const QString &group, const QString &id)
    {
        QList<QVariantList> out;
        QSqlQuery q = other->exec(QStringLiteral("SELECT VariableValue, UniqueKey FROM SharedINI "
                                                 "WHERE VariableGroup = ? AND VariableId = ?"),
                                  {group, id});
        while (q.next()) out.append({q.value(0), q.value(1)});
        return out;
    }
};

} // namespace

TEST_F(SharedSettings, BooleansReadAsStoredOrTheDefault)
{
    TdtmSharedINI dm(nullptr, &config.config());
    struct Case {
        QVariant stored; // invalid: no row
        // The two answers tell a recognised text from a fallback. "TRUE" gives true for either
        // default, while "yes" gives false and then true, which is simply the default handed back.
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    };
    const QList<Case> cases = {
        {QStringLiteral("true"), true, true},   {QStringLiteral("True"), true, true},
        {QStringLiteral("TRUE"), true, true},   {QStringLiteral("1"), true, true},
        {QStringLiteral("FALSE"), false, false}, {QStringLiteral("0"), false, false},
        {QStringLiteral("-1"), false, true},    {QStringLiteral("yes"), false, true},
        {QStringLiteral(""), false, true},      {QVariant(QMetaType::fromType<QString>()), false, true},
        {QVariant(), false, true},              {QStringLiteral(" 1"), false, true},
    };
    // Each case has its own id, Flag0, Flag1 and so on, so no case can read the row of another.
    for (int i = 0; i < cases.size(); ++i) {
        const QString id = QStringLiteral("Flag%1").arg(i);
        // A QVariant holding a null QString still counts as valid, so case 9 stores a row whose
        // value is NULL. Only case 10, the plain QVariant(), leaves the row out.
        if (cases[i].stored.isValid()) store(QStringLiteral("Booking"), id, cases[i].stored);
        EXPECT_EQ(dm.GetBooleanValue(QStringLiteral("Booking"), id, false), cases[i].whenDefaultFalse) << i;
        EXPECT_EQ(dm.GetBooleanValue(QStringLiteral("booking"), id.toLower(), true), cases[i].whenDefaultTrue)
            << i << " (group and id match without regard to case)";
    }
    // Falling back to the default is normal behaviour: neither a missing row nor an unknown text
    // shows a message.
    EXPECT_TRUE(prompt.calls().isEmpty());
}

TEST_F(SharedSettings, StringsAndIntegers)
{
    TdtmSharedINI dm(nullptr, &config.config());
    store(QStringLiteral("Holdmark"), QStringLiteral("Twelve"), QStringLiteral("12"));
    store(QStringLiteral("Holdmark"), QStringLiteral("Padded"), QStringLiteral(" 12 "));
    store(QStringLiteral("Holdmark"), QStringLiteral("Letters"), QStringLiteral("12a"));
    store(QStringLiteral("Holdmark"), QStringLiteral("Empty"), QStringLiteral(""));
    store(QStringLiteral("Holdmark"), QStringLiteral("Null"), QVariant(QMetaType::fromType<QString>()));

    // The module's queries drop trailing blanks as they read; a leading blank
    // before a number is allowed.
    EXPECT_EQ(dm.GetStringValue(QStringLiteral("Holdmark"), QStringLiteral("Padded"), QStringLiteral("d")),
              QStringLiteral(" 12"));
    // Stored as " 12 ", read as " 12" and converted to 12, so the blanks on either side don't
    // cause the default 1 to be used.
    EXPECT_EQ(dm.GetIntegerValue(QStringLiteral("Holdmark"), QStringLiteral("Padded"), 1), 12);
    EXPECT_EQ(dm.GetStringValue(QStringLiteral("Holdmark"), QStringLiteral("Missing"), QStringLiteral("BOOKNO")),
              QStringLiteral("BOOKNO"));
    // The row exists, so its empty text is the answer and the default "d" is not used. The integer
    // read below treats the same row differently and falls back.
    EXPECT_EQ(dm.GetStringValue(QStringLiteral("Holdmark"), QStringLiteral("Empty"), QStringLiteral("d")), QString());

    EXPECT_EQ(dm.GetIntegerValue(QStringLiteral("Holdmark"), QStringLiteral("Twelve"), 1), 12);
    // Four ways to have no number: text with a letter after the digits, empty text, NULL and no
    // row. All of them give the default 7.
    for (const char *id : {"Letters", "Empty", "Null", "Missing"})
        EXPECT_EQ(dm.GetIntegerValue(QStringLiteral("Holdmark"), QLatin1String(id), 7), 7) << id;
    EXPECT_TRUE(prompt.calls().isEmpty());
}

TEST_F(SharedSettings, FirstWriteInsertsOneKeyedRowAndTheNextUpdatesIt)
{
    TdtmSharedINI dm(nullptr, &config.config());
    EXPECT_FALSE(dm.CheckIfExist(QStringLiteral("Booking"), QStringLiteral("KeepFromAtCellLevel")));

    dm.WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("KeepFromAtCellLevel"), true);
    auto stored = rows(QStringLiteral("Booking"), QStringLiteral("KeepFromAtCellLevel"));
    // An ASSERT, because stored[0] is read next and an empty list would stop the whole run instead
    // of failing this test.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0][0].toString(), QStringLiteral("TRUE"));
    // Kept to compare after the second write. Deleting and inserting again would also leave one
    // row, so only an unchanged key proves an update.
    const QString key = stored[0][1].toString();
    EXPECT_EQ(key.size(), 22);
    EXPECT_TRUE(dm.CheckIfExist(QStringLiteral("booking"), QStringLiteral("keepfromatcelllevel")));

    dm.WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("KeepFromAtCellLevel"), false);
    stored = rows(QStringLiteral("Booking"), QStringLiteral("KeepFromAtCellLevel"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0][0].toString(), QStringLiteral("FALSE"));
    EXPECT_EQ(stored[0][1].toString(), key) << "the same row was updated";

    // The argument is the integer 1 and not true, and the stored text is then "1" instead of
    // "TRUE". The type passed here therefore decides what ends up in the table.
    dm.WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("YesNo"), 1);
    dm.WriteIntegerValue(QStringLiteral("Booking"), QStringLiteral("Count"), -3);
    // QString() is a null string in Qt. The check below requires it to reach the column as empty
    // text and not as NULL.
    dm.WriteStringValue(QStringLiteral("Booking"), QStringLiteral("Blank"), QString());
    // QList::value() gives a default object for an index out of range, so a missing row fails the
    // comparison without a crash.
    EXPECT_EQ(rows(QStringLiteral("Booking"), QStringLiteral("YesNo")).value(0).value(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(dm.GetIntegerValue(QStringLiteral("Booking"), QStringLiteral("Count"), 0), -3);
    const auto blank = rows(QStringLiteral("Booking"), QStringLiteral("Blank"));
    ASSERT_EQ(blank.size(), 1);
    EXPECT_FALSE(blank[0][0].isNull()) << "an empty text is stored as such";
    EXPECT_TRUE(prompt.calls().isEmpty());
}

TEST_F(SharedSettings, ErrorsAreShownAndReadsFallBack)
{
    TdtmSharedINI dm(nullptr, &config.config());
    // With the table gone each later read or write in this test fails in the database, which is
    // how the error paths are reached.
    other->exec(QStringLiteral("DROP TABLE CFG.SharedINI"));

    // The message names GetStringValue, so the integer read goes through it. That read gives the
    // empty text after the error, which is no number, and so the default 9 comes back.
    EXPECT_EQ(dm.GetIntegerValue(QStringLiteral("Holdmark"), QStringLiteral("X"), 9), 9);
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_EQ(prompt.calls()[0].messageKind, plat::MessageKind::Error);
    EXPECT_TRUE(prompt.calls()[0].text.endsWith(QStringLiteral(" / Procedure : TdtmSharedINI.GetStringValue")));
    EXPECT_EQ(dm.GetStringValue(QStringLiteral("Holdmark"), QStringLiteral("X"), QStringLiteral("d")), QString())
        << "after an error the read gives the empty text";

    // After an error CheckIfExist answers true, so a caller can't take true alone as proof that
    // the row is there.
    EXPECT_TRUE(dm.CheckIfExist(QStringLiteral("Holdmark"), QStringLiteral("X")));
    EXPECT_TRUE(prompt.calls().last().text.endsWith(QStringLiteral(" / Procedure : TdtmSharedINI.CheckIfExist")));

    // Counted just before the write, so the check demands exactly one new message however many the
    // reads above have shown.
    const auto before = prompt.calls().size();
    dm.WriteStringValue(QStringLiteral("Holdmark"), QStringLiteral("X"), QStringLiteral("v"));
    ASSERT_EQ(prompt.calls().size(), before + 1) << "a write that fails is never silent";
    EXPECT_TRUE(prompt.calls().last().text.endsWith(QStringLiteral(" / Procedure : TdtmSharedINI.WriteVariableValue")));
}

TEST_F(SharedSettings, WorkstationsWritingTheSameNewSettingLeaveOneRow)
{
    // Each thread is a workstation with its own session.
    auto writer = [&](const QString &value) {
        // The configuration and the module are created inside the thread's function, because a Qt
        // database connection may only be used in the thread that made it. The lambda keeps a
        // pointer to the fixture, which must outlive the thread.
        return QThread::create([this, value] {
            // Load::Later leaves room to name the test's ini file first; Loaded() is called only
            // when that is done.
            TQvConfigInfo threadConfig(nullptr, TQuorvaneIni::Load::Later);
            threadConfig.SetOverrideIniFileName(true);
            threadConfig.SetQuorvaneIni(config.iniFile());
            threadConfig.Loaded();
            TdtmSharedINI dm(nullptr, &threadConfig);
            // Fifteen new settings written in the same order by both threads give them many
            // chances to meet at a setting that has no row yet.
            for (int i = 0; i < 15; ++i)
                dm.WriteStringValue(QStringLiteral("Race"), QStringLiteral("Setting%1").arg(i), value);
        });
    };
    // QThread::create() leaves the thread to its caller, so the unique_ptrs delete them.
    std::unique_ptr<QThread> a(writer(QStringLiteral("A"))), b(writer(QStringLiteral("B")));
    a->start();
    b->start();
    // Both waits come before the rows are counted. They also keep a running QThread from being
    // destroyed, which Qt treats as fatal.
    a->wait();
    b->wait();
    // Either "A" or "B" may win, so only the number of rows is checked and not the value.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(rows(QStringLiteral("Race"), QStringLiteral("Setting%1").arg(i)).size(), 1) << i;
    EXPECT_TRUE(prompt.calls().isEmpty());
}

// Inside a read-together scope every setting comes from one statement and
// answers as a read of it alone does; another workstation's change shows once
// the scope ends, the module's own write at once.
TEST_F(SharedSettings, ReadTogetherAnswersAsReadsAloneInOneStatement)
{
    TdtmSharedINI dm(nullptr, &config.config());
    store(QStringLiteral("Holdmark"), QStringLiteral("Padded"), QStringLiteral(" 12 "));
    store(QStringLiteral("Holdmark"), QStringLiteral("Null"), QVariant(QMetaType::fromType<QString>()));
    store(QStringLiteral("Holdmark"), QStringLiteral("Empty"), QStringLiteral(""));
    store(QStringLiteral("Booking"), QStringLiteral("Flag"), QStringLiteral("TRUE"));
    // The same setting is asked for in two spellings, and there are NULL, empty and missing ones
    // too, so answers from the shared read must follow the same matching and default rules as
    // single reads.
    const QList<QStringList> asks = {{QStringLiteral("Holdmark"), QStringLiteral("Padded")}, {QStringLiteral("holdmark"), QStringLiteral("PADDED")},
                                     {QStringLiteral("Holdmark"), QStringLiteral("Null")},   {QStringLiteral("Holdmark"), QStringLiteral("Empty")},
                                     {QStringLiteral("Holdmark"), QStringLiteral("Missing")}, {QStringLiteral("BOOKING"), QStringLiteral("flag")}};
    const auto answers = [&] {
        QStringList out;
        for (const QStringList &a : asks) out << dm.GetStringValue(a[0], a[1], QStringLiteral("default"));
        return out;
    };
    // Taken before the scope and before the observer is set, so these reads serve as the reference
    // and don't add to the count.
    const QStringList alone = answers();
    int statements = 0;
    plat::setStatementObserver([&statements](const QString &, const QVariantList &) { ++statements; });
    // The observer holds a reference to the local counter. The guard is declared after the
    // counter, so it removes the observer before the counter goes, even when a test leaves early.
    const auto stopCounting = qScopeGuard([] { plat::setStatementObserver({}); });
    const auto later = [&] { return dm.GetStringValue(QStringLiteral("Holdmark"), QStringLiteral("Later"), QStringLiteral("none")); };
    {
        const TQvReadTogether together;
        EXPECT_EQ(answers(), alone);
        // Six reads, one of them for a missing setting, cost a single statement.
        EXPECT_EQ(statements, 1);
        store(QStringLiteral("Holdmark"), QStringLiteral("Later"), QStringLiteral("7"));
        EXPECT_EQ(later(), QStringLiteral("none")) << "read at the scope's first read";
        dm.WriteStringValue(QStringLiteral("Holdmark"), QStringLiteral("Mine"), QStringLiteral("5"));
        EXPECT_EQ(dm.GetStringValue(QStringLiteral("Holdmark"), QStringLiteral("Mine"), QStringLiteral("none")), QStringLiteral("5"));
        // The module's own write also made it read afresh: the other workstation's 7, hidden two
        // steps earlier, is visible now although the scope is still open.
        EXPECT_EQ(later(), QStringLiteral("7"));
    }
    // The scope has ended, so a row stored by the other session is found by the very next read.
    store(QStringLiteral("Holdmark"), QStringLiteral("Last"), QStringLiteral("9"));
    EXPECT_EQ(dm.GetStringValue(QStringLiteral("Holdmark"), QStringLiteral("Last"), QStringLiteral("none")), QStringLiteral("9"));
    EXPECT_TRUE(prompt.calls().isEmpty());
}

// Watches of a booking: adding, retyping, suspending and resuming with their
// officer-log entries, completing, and the Housing page's commands.
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "recordview/InmateRecord.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/watches/WatchCommands.h"
#include "recordview/watches/faHMWatches.h"
#include "recordview/watches/fmWatchType.h"
#include "tests/recordview/RecordSite.h"
#include "tests/platform/UiDriver.h"

#include <QComboBox>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <optional>

using recordtest::RecordSite;

namespace {

// Booking B24-0001 of ADAMS, JOHN (P1) in cell A-1 bed 2 (cell key 7, dorm D1
// "East Dorm" of the main jail), with two watch types and the log codes SUSP
// and UNSU; an active watch W1 started on 14 June.
class Watches : public RecordSite {
protected:
    // The order counts: the booking and its configuration rows go in first, then the watch W1,
    // then view() puts the booking in hand for the record to take, and last the watch log is
    // opened, so that it already holds W1 and the commands have a watch to work on.
    void SetUp() override
    {
        RecordSite::SetUp();
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        // The log entries get their place from this row: cell key 7 leads to the CfgCell row with
        // dorm D1, and D1 of MAIN leads to "East Dorm". CELLNO carries the bed as well, so an
        // entry shows A-1*2 and not the A-1 of CfgCell.
        exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = 7, CELLNO = 'A-1*2' WHERE BOOKNO = 'B24-0001'"));
        exec(QStringLiteral("INSERT INTO CfgCell (CELLKEY, FACILITYID, DORMCODE, CELLNO, UNIQUEKEY) VALUES (7, 'MAIN', 'D1', 'A-1', 'CELL7')"));
        exec(QStringLiteral("INSERT INTO CFGDORMS (FACILITYID, DORMCODE, DORMDESC, UNIQUEKEY) VALUES ('MAIN', 'D1', 'East Dorm', 'DRM1')"));
        exec(QStringLiteral("INSERT INTO CfgWatchType (Description, Code, UniqueKey) VALUES ('Suicide watch', 'SW', 'WT1'), "
                            "('Medical watch', 'MW', 'WT2')"));
        // LOGCODE and UNIQUEKEY differ on purpose: the settings written by codes() hold the unique
        // key (LOGSUSP), while an officer-log entry shows the code (SUSP).
        exec(QStringLiteral("INSERT INTO CfgLog (LOGCODE, CODEDESC, UNIQUEKEY) VALUES ('SUSP', 'Watch suspended', 'LOGSUSP'), "
                            "('UNSU', 'Watch resumed', 'LOGUNSU')"));
        watch(QStringLiteral("W1"), QDateTime(QDate(2024, 6, 14), QTime(8, 0)));
        view(QStringLiteral("B24-0001"), m_key);
        m_record = std::make_unique<TInmateRecord>(module());
        // Needs the view() call above, since the record takes over whichever booking is in view at
        // this moment.
        m_record->TakeBookingInView();
        m_commands = std::make_unique<TWatchCommands>(*m_record);
        // The two callbacks stand in for the dialogs. They read the members when a command asks,
        // so a test can change the answer between two commands; an empty optional is the officer's
        // Cancel.
        m_commands->AskSuspendReason = [this] { return m_reason; };
        m_commands->ChooseWatchType = [this](const QString &current) {
            // Keeps the type the command offered as current, so a test can tell a new watch (an
            // empty type) from a retyped one.
            m_shownType = current;
            return m_type;
        };
        ReopenAllWithParam({module().qryHMWatchLog}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    }
    // The commands hold a reference to the record, so they go first; both go before the base class
    // takes down the site they were built on.
    void TearDown() override
    {
        m_commands.reset();
        m_record.reset();
        RecordSite::TearDown();
    }
    // Writes the row directly and not through the commands, so it leaves no transaction-log row
    // that the counts in the tests would have to allow for. The defaults give an active watch,
    // neither suspended nor completed.
    void watch(const QString &key, const QDateTime &start, int suspend = 0, int complete = 0)
    {
        exec(QStringLiteral("INSERT INTO HMWatchLog (BookNo, VornId, WatchTypeFKey, WatchStart, Suspend, Complete, UniqueKey) "
                            "VALUES ('B24-0001', 'P1', 'WT1', :S, :SU, :C, :K)"),
             {{QStringLiteral("S"), start}, {QStringLiteral("SU"), suspend}, {QStringLiteral("C"), complete}, {QStringLiteral("K"), key}});
    }
    // Left out of SetUp so that a test can start with no log code configured; a test that expects
    // suspending or resuming to succeed must call it first.
    void codes()
    {
        m_shared->WriteStringValue(QStringLiteral("Holdmark"), QStringLiteral("WatchSuspendLogCodeKey"), QStringLiteral("LOGSUSP"));
        m_shared->WriteStringValue(QStringLiteral("Holdmark"), QStringLiteral("WatchUnsuspendLogCodeKey"), QStringLiteral("LOGUNSU"));
    }
    // Built anew at each call, because the rules follow the state of the current watch: a copy
    // taken before a command would still describe the watch as it was.
    TWatchRules rules() const { return m_commands->Rules(QStringLiteral("FA"), QStringLiteral("FA")); }
    // Here count() returns the flag itself, 0 or 1, as the single integer of the query, not a
    // number of rows.
    int suspended(const QString &key)
    {
        return count(QStringLiteral("SELECT Suspend FROM HMWatchLog WHERE UniqueKey = :K"), {{QStringLiteral("K"), key}});
    }

    QString m_key;
    std::unique_ptr<TInmateRecord> m_record;
    std::unique_ptr<TWatchCommands> m_commands;
    std::optional<QString> m_reason = QStringLiteral("Threatened staff.");
    std::optional<QString> m_type = QStringLiteral("WT2");
    // This start value differs from an empty type, which is a real answer for a new watch, so a
    // callback that never ran can be told apart.
    QString m_shownType = QStringLiteral("<not asked>");
};

} // namespace

// Nothing is written when the log code is not configured, names no code, the
// reason is cancelled or no log number can be drawn; the watch stays active.
TEST_F(Watches, SuspendingThatCannotBeLoggedWritesNothing)
{
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString message;
    };
    // The cases share one database and run in this order, each arranging on top of the one before.
    // The first needs the settings untouched, the third replaces the "GONE" key of the second, and
    // the fourth must come last because nothing puts its dropped table back.
    const QList<Case> cases{
        {"no suspension code configured", [] {}, TWatchCommands::NoLogCodeMessage},
        {"the setting names no log code",
         [this] {
             m_shared->WriteStringValue(QStringLiteral("Holdmark"), QStringLiteral("WatchSuspendLogCodeKey"), QStringLiteral("GONE"));
         },
         TWatchCommands::NoLogCodeMessage},
        {"the reason is cancelled",
         [this] {
             codes();
             m_reason.reset();
         },
         QString()},
        {"no log number",
         [this] {
             codes();
             // The case before left the reason cancelled; without a reason the command would end
             // there and never reach the log number.
             m_reason = QStringLiteral("Threatened staff.");
             exec(QStringLiteral("DROP TABLE CFG.CfgNextNumber"));
         },
         QStringLiteral("Could not obtain next number")},
    };
    for (const Case &c : cases) {
        c.arrange();
        // Clears the messages of the case before, as the check below accepts exactly one text.
        m_prompt.clear();
        // A failed log number ends the command as refused.
        bool changed = true;
        // The flag starts as true, so the case passes when the command returns false or aborts. An
        // exception of another type is not caught and fails the test.
        try {
            changed = m_commands->SuspendOrResume(rules());
        } catch (const plat::AbortError &) {
            changed = false;
        }
        EXPECT_FALSE(changed) << c.what;
        const QStringList texts = m_prompt.texts();
        // An empty expected message means that the command must stay silent, as after a Cancel.
        // Otherwise one text must begin with the message, whatever detail follows it.
        if (c.message.isEmpty()) EXPECT_TRUE(texts.isEmpty()) << c.what << ": " << texts.join(u'|').toStdString();
        else EXPECT_TRUE(texts.size() == 1 && texts.first().startsWith(c.message)) << c.what << ": " << texts.join(u'|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMLOG")), 0) << c.what;
        EXPECT_EQ(suspended(QStringLiteral("W1")), 0) << c.what;
    }
}

// Suspending writes the reason under the suspension code and turns Suspend
// on; resuming writes an entry without text under the resumption code and
// turns it off. Both entries carry the watch's key, the officer signed in and
// the dorm of the inmate's cell; neither writes a transaction-log row.
TEST_F(Watches, SuspendAndResumeWriteTheirOfficerLogEntries)
{
    codes();
    ASSERT_TRUE(m_commands->SuspendOrResume(rules()));
    EXPECT_EQ(suspended(QStringLiteral("W1")), 1);
    EXPECT_EQ(rules().SuspendCaption(), QStringLiteral("UnS&uspend"));
    // The entries are read back in order of OccurrenceDateTime, so the resumption needs a time of
    // its own for that order to be certain.
    m_clock.set(QDateTime(QDate(2024, 6, 15), QTime(11, 30)));
    ASSERT_TRUE(m_commands->SuspendOrResume(rules()));
    EXPECT_EQ(suspended(QStringLiteral("W1")), 0);

    QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT LogCode, CodeDesc, LogEntry, WatchLogFKey, PerNo, Officer, UserName, FACICODE, "
                                                     "DOORMSCODE, DoormsDesc, CellNo, JailLogNo FROM HMLOG ORDER BY OccurrenceDateTime"));
    QStringList entries;
    QSet<QString> numbers;
    while (q.next()) {
        QStringList values;
        // Takes the first eleven columns, up to CellNo. A null turns into an empty string, which
        // is why the resumption entry shows nothing between its two bars. The twelfth column,
        // JailLogNo, is a drawn number and is checked apart.
        for (int i = 0; i < 11; ++i) values << q.value(i).toString().trimmed();
        entries << values.join(u'|');
        numbers << q.value(11).toString();
    }
    EXPECT_EQ(entries, (QStringList{QStringLiteral("SUSP|Watch suspended|Threatened staff.|W1|E100|PAT OFFICER|POFFICER|MAIN|D1|East Dorm|A-1*2"),
                                    QStringLiteral("UNSU|Watch resumed||W1|E100|PAT OFFICER|POFFICER|MAIN|D1|East Dorm|A-1*2")}));
    // Two members in the set mean that each entry drew a number of its own; a shared number would
    // leave one.
    EXPECT_EQ(numbers.size(), 2);
    EXPECT_FALSE(numbers.contains(QString()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")), 0);
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
}

// Adding asks the type and stores the watch with its log row; a cancelled
// type adds nothing. Editing retypes it; completing ends it for good.
TEST_F(Watches, AddEditAndCompleteAWatch)
{
    // An empty optional cancels the type question, so the count of 1 below is W1 alone.
    m_type.reset();
    EXPECT_FALSE(m_commands->AddWatch(rules()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMWatchLog")), 1);

    m_type = QStringLiteral("WT2");
    m_clock.set(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    ASSERT_TRUE(m_commands->AddWatch(rules()));
    EXPECT_EQ(m_shownType, QString());
    // After adding, the list stands on the new watch and not on W1; the checks below use this key
    // throughout.
    const QString added = m_commands->CurrentWatchKey();
    QSqlQuery row = m_access.admin.exec(QStringLiteral("SELECT WatchTypeFKey, WatchStartPerNo, VornId, Suspend, Complete, WatchStart "
                                                       "FROM HMWatchLog WHERE UniqueKey = :K"),
                                        {{QStringLiteral("K"), added}});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("WT2"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("E100"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("P1"));
    // A sum of 0 shows both flags off in one check; a null would count as 0 too.
    EXPECT_EQ(row.value(3).toInt() + row.value(4).toInt(), 0);
    EXPECT_EQ(plat::Values::fromDb(row.value(5), plat::DataType::DateTime).toDateTime(), QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    // Releases the result set before further statements run on the tables it was reading.
    row.finish();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Watch' AND KEY1 = 'B24-0001' AND KEY2 = 'P1' "
                                   "AND KEY3 = :K AND EVENT_TABLE = 'HMWatchLog'"),
                    {{QStringLiteral("K"), added}}),
              1);

    // The new watch is the current one: retyped, the type shown first.
    m_type = QStringLiteral("WT1");
    ASSERT_TRUE(m_commands->EditWatch(rules()));
    EXPECT_EQ(m_shownType, QStringLiteral("WT2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT WatchTypeFKey FROM HMWatchLog WHERE UniqueKey = :K"), {{QStringLiteral("K"), added}}).toString(),
              QStringLiteral("WT1"));
    // KEY3 holds the watch's key, which ties the log row to this watch and not to W1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Edit Watch' AND KEY3 = :K"), {{QStringLiteral("K"), added}}), 1);

    ASSERT_TRUE(m_commands->CompleteWatch(rules()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMWatchLog WHERE UniqueKey = :K AND Complete = 1 AND WatchEndPerNo = 'E100' "
                                   "AND WatchEnd IS NOT NULL"),
                    {{QStringLiteral("K"), added}}),
              1);
    // Completed: the list stands on it, and it can only be printed.
    EXPECT_EQ(m_commands->CurrentWatchKey(), added);
    const TWatchRules after = rules();
    EXPECT_TRUE(after.AddWatch());
    // Joined with "or", so a single command still allowed fails the check.
    EXPECT_FALSE(after.EditWatch() || after.SuspendWatch() || after.CompleteWatch());
    EXPECT_TRUE(after.PrintWatch());
    // The command is called directly, without a button, to show that it consults the rules it is
    // given and refuses by itself.
    EXPECT_FALSE(m_commands->EditWatch(after));
    // The two rows are those of Add and Edit: neither the cancelled add, the completion nor the
    // refused edit wrote one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")), 2);
}

// On the Housing page a booking shown for viewing, or a released booking,
// leaves only Print enabled; a booking to work on has all five commands.
TEST_F(Watches, HousingPageLeavesOnlyPrintWhenTheRecordMayNotChange)
{
    // The first case expects all five buttons on, Suspend and Complete among them, so the officer
    // receives these two rights before a window opens.
    grant("HOLDMARK", "SUSPEND_WATCH");
    grant("HOLDMARK", "COMPLETE_WATCH");
    const QString releasedKey = store({QStringLiteral("B23-0009"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {},
                                       QStringLiteral("MAIN"), QDate(2023, 1, 1), 1, 0, QDate(1990, 1, 1), 0, {},
                                       QDateTime(QDate(2023, 2, 1), QTime(9, 0))});
    // Gives the released booking a watch of its own, so that its page has a row for Print to act
    // on.
    exec(QStringLiteral("INSERT INTO HMWatchLog (BookNo, VornId, WatchStart, UniqueKey) VALUES ('B23-0009', 'P1', :S, 'W9')"),
         {{QStringLiteral("S"), QDateTime(QDate(2023, 1, 5), QTime(8, 0))}});
    struct Case {
        const char *what;
        QString bookNo, key;
        bool released, viewMode;
        // One digit for each button in the order Add, Edit, Suspend, Complete, Print: "00001" is
        // Print alone.
        const char *enabled;
    };
    const QList<Case> cases{{"current booking", QStringLiteral("B24-0001"), m_key, false, false, "11111"},
                            {"view mode", QStringLiteral("B24-0001"), m_key, false, true, "00001"},
                            {"released booking", QStringLiteral("B23-0009"), releasedKey, true, false, "00001"}};
    for (const Case &c : cases) {
        view(c.bookNo, c.key, c.released);
        // Set after the booking is put in view and before the window opens, so the page is built
        // and its buttons are read in the mode of the case.
        module().xbViewMode = c.viewMode;
        QString enabled;
        inWindow([&](TfrmHMInmRecView &w) {
            w.NavigateTabs(tabClassification);
            TfaHMWatches &watches = *w.fraHMInmRecView1->tbsClassification->fraWatches;
            watches.UpdateCommands();
            for (QPushButton *b : {watches.bbAddWatch, watches.bbEditWatch, watches.bbSuspendWatch, watches.bbWatchComplete, watches.bbPrintWatch})
                enabled += b->isEnabled() ? u'1' : u'0';
            w.fraJailButton->click();
        });
        // The module outlives the window, so the mode is turned off here and the next case's
        // view() starts without it.
        module().xbViewMode = false;
        EXPECT_EQ(enabled, QLatin1String(c.enabled)) << c.what;
    }
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
}

// The watch type dialog opens on the watch's type, Save waiting (and saying
// so) until a type is chosen: another type is the answer, Cancel none.
TEST_F(Watches, TheWatchTypeDialogAnswersTheTypeChosen)
{
    struct Case {
        const char *what;
        QString current;
        QString choose;
        bool save;
        // Holds no value for Cancel, which keeps a cancelled dialog apart from any chosen type.
        std::optional<QString> answer;
    };
    for (const Case &c : {Case{"a new watch", QString(), QStringLiteral("WT2"), true, QStringLiteral("WT2")},
                          Case{"another type", QStringLiteral("WT1"), QStringLiteral("WT2"), true, QStringLiteral("WT2")},
                          Case{"cancelled", QStringLiteral("WT1"), QString(), false, std::nullopt}}) {
        SCOPED_TRACE(c.what);
        QString shown, saveWhy;
        // Starts as true so that the check for a disabled Save fails if the handler never ran.
        bool saveOn = true;
        // Registered before the dialog is opened, because EditWatchType returns only once the
        // dialog has been answered.
        uitest::onModal([&](QWidget *dialog) {
            auto *w = qobject_cast<TfrmWatchType *>(dialog);
            // A failed ASSERT leaves just this handler, not the test, so the checks after the call
            // still run.
            ASSERT_NE(w, nullptr) << "the watch type dialog is not shown";
            // These three values are read before a type is chosen, as they describe the dialog as
            // it opens.
            shown = w->ChosenType();
            saveOn = w->bbSave->isEnabled();
            saveWhy = w->bbSave->toolTip();
            // Finds the entry by the type's key, such as WT2, and not by the description the list
            // shows.
            if (!c.choose.isEmpty()) w->dcbWatchType->setCurrentIndex(w->dcbWatchType->findData(c.choose));
            if (c.save) w->bbSave->click();
            else w->bbCancel->click();
        });
        EXPECT_EQ(EditWatchType(c.current), c.answer);
        EXPECT_EQ(shown, c.current);
        // Holds for the cases that open on WT1 too: a type already shown does not enable Save
        // until another is chosen.
        EXPECT_FALSE(saveOn);
        EXPECT_EQ(saveWhy, QStringLiteral("Choose the watch type first."));
    }
}

/*
 * Runs the add, edit and cancel commands for a visit restriction against a real demo database and
 * checks what they leave behind. The fixture puts the visit module and the restriction log on one
 * booking and replaces the dialog with a function that hands back a prepared answer. A test sets
 * that answer, and any button replies, before it calls a command. It then reads the tables through
 * its own connection, m_jail, and compares them with the prompt texts and the open datasets. The
 * clock is fixed, so the times the commands write can be compared exactly.
 */
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmSharedINI.h"
#include "tests/visitation/VisitSite.h"
#include "visitation/commands/PXVisitRestrictions.h"

// An inmate's visitation restrictions on the demo site of both engines: the
// restriction row, ALLOWVISIT and the desk's log row change together; the
// database keeps one active restriction per booking; cancelling touches only
// the active row; a cancelled row is never rewritten.
namespace {

using plat::Button;
using visittest::VisitSite;

using testsupport::p;

// Each test starts from the same state: the booking in m_bookNo has no restriction row, its
// ALLOWVISIT flag is on and no visit on the site is open. The tests' counts of rows rely on this.
class Restrictions : public VisitSite {
protected:
    void SetUp() override
    {
        VisitSite::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the code below would go on and use a visit module that was never made.
        if (HasFatalFailure()) return;
        // Another workstation's connection.
        m_jail.setPrivateSession(true);
        // The unique_ptr members own the modules and the globals only point at them, so each
        // global is set right after its module is made and has to be cleared before the module is
        // freed.
        m_access = std::make_unique<TdtmAccess>();
        dtmAccess = m_access.get();
        m_shared = std::make_unique<TdtmSharedINI>();
        dtmSharedINI = m_shared.get();
        m_holdmark = std::make_unique<TdtmHoldmark>();
        dtmHoldmark = m_holdmark.get();
        TdtmVisit &v = visit();
        v.xsPXLoginName = QStringLiteral("CMORGAN");
        // The tests expect this number in EnteredByPerNo and CancelByPerNo, so a login without an
        // employee stops the setup here.
        m_perNo = GetLoginPERNO(v.xsPXLoginName);
        ASSERT_FALSE(m_perNo.isEmpty());
        // Nobody visiting; an inmate who may have visits and no restriction at all.
        m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMPLETED = 1, ACTIVE = 0 WHERE COMPLETED = 0"));
        // Ordering by BOOKNO picks the same inmate each time the same demo site is made.
        m_bookNo = text(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = 'MAIN' ORDER BY BOOKNO LIMIT 1"));
        ASSERT_FALSE(m_bookNo.isEmpty());
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitRestrictionLog WHERE BookNo = :B"), p(QStringLiteral("B"), m_bookNo));
        // The flag is written before tblHoldmark is opened below, so the row the dataset reads
        // already has visits allowed.
        setAllowVisit(true);
        v.SetInmateFacility(*v.tblHoldmark, QStringLiteral("MAIN"));
        v.xtTableInUse = v.tblHoldmark;
        v.tblHoldmark->open();
        // The commands are constructed without a booking number. They get the visit module and the
        // log, so both have to stand on m_bookNo before a command runs.
        ASSERT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), m_bookNo));
        ReopenAllWithParam({log()}, QStringLiteral("BookNo"), m_bookNo);
        TVisitRestrictionDialogs dialogs;
        // Stands in for the dialog. It records what the command offered, then runs m_duringDialog,
        // and only then returns the answer, so whatever the hook writes lands after the command
        // opened the dialog and before it learns the result. An empty optional means the dialog
        // was cancelled.
        dialogs.EditRestriction = [this](const TVisitRestrictionEntry &shown) -> std::optional<TVisitRestrictionEntry> {
            ++m_dialogs;
            m_shown = shown;
            if (m_duringDialog) m_duringDialog();
            return m_answer;
        };
        m_commands = std::make_unique<TPXRestrictionCommands>(v, *log(), dialogs);
    }
    void TearDown() override
    {
        // The commands go first because they were given the modules and a dialog function that
        // uses this fixture. The modules follow in the reverse order of their making, and the
        // visit module goes last, in the base TearDown.
        m_commands.reset();
        dtmHoldmark = nullptr;
        m_holdmark.reset();
        dtmSharedINI = nullptr;
        m_shared.reset();
        dtmAccess = nullptr;
        m_access.reset();
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
        // A reply still queued here means that a test prepared an answer to a question no command
        // asked.
        EXPECT_EQ(m_prompt.pendingAnswers(), 0);
        VisitSite::TearDown();
    }

    // Reached through m_holdmark, so it can be used only after SetUp has made that module and
    // before TearDown resets it.
    plat::Dataset *log() const { return m_holdmark->qryHMVisitRestrictionLog; }
    // Writes the flag directly, past the commands, so no restriction or log row comes with it.
    void setAllowVisit(bool on)
    {
        m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET ALLOWVISIT = :A WHERE BOOKNO = :B"),
                    {{QStringLiteral("A"), on ? 1 : 0}, {QStringLiteral("B"), m_bookNo}});
    }
    bool allowVisit() { return count(QStringLiteral("SELECT ALLOWVISIT FROM HOLDMARK WHERE BOOKNO = :B"), p(QStringLiteral("B"), m_bookNo)) != 0; }
    // Status 0 marks the active row; the tests use 2 for a cancelled one.
    int active() { return count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE BookNo = :B AND Status = 0"), p(QStringLiteral("B"), m_bookNo)); }
    int rows() { return count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE BookNo = :B"), p(QStringLiteral("B"), m_bookNo)); }
    // Counts over the whole site and not just m_bookNo, so a log row written for another inmate
    // would show up too.
    int logRows(const QString &note) { return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), p(QStringLiteral("N"), note)); }
    // Inserts a row directly, as another workstation would, and returns its key. The row is
    // entered ten days before the fixed clock, on 6 May 2024 at 10:30, by 'OLD' with the comment
    // 'earlier', which tells it apart from rows the commands write. Without a cancel time a null
    // of the date-time type is bound. If the database refuses the row, the exception reaches the
    // caller.
    QString restriction(int status, const QDateTime &cancelOn = {}, const QString &cancelBy = {})
    {
        const QString key = GetUniqueID();
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitRestrictionLog (UniqueKey, BookNo, Status, Comment, EnteredOn, EnteredByPerNo, "
                                   "CancelOn, CancelByPerNo) VALUES (:K, :B, :S, 'earlier', :E, 'OLD', :C, :CB)"),
                    {{QStringLiteral("K"), key},
                     {QStringLiteral("B"), m_bookNo},
                     {QStringLiteral("S"), status},
                     {QStringLiteral("E"), madeAt().addDays(-10)},
                     {QStringLiteral("C"), cancelOn.isValid() ? QVariant(cancelOn) : QVariant(QMetaType::fromType<QDateTime>())},
                     {QStringLiteral("CB"), cancelBy}});
        return key;
    }
    // Rows written through m_jail are not in the log dataset until it is read again. The assertion
    // ends only this helper, so a test runs on, though already failed, when the key is not found.
    void readLogAgain(const QString &onKey)
    {
        RefreshQuery(*log(), true);
        ASSERT_TRUE(log()->locate(QStringLiteral("UniqueKey"), onKey));
    }

    std::unique_ptr<TdtmAccess> m_access;
    std::unique_ptr<TdtmSharedINI> m_shared;
    std::unique_ptr<TdtmHoldmark> m_holdmark;
    std::unique_ptr<TPXRestrictionCommands> m_commands;
    QString m_bookNo, m_perNo;
    // Counts the dialogs opened during a whole test and is not reset between commands, so an
    // unchanged count shows that a command ended before its dialog.
    int m_dialogs = 0;
    TVisitRestrictionEntry m_shown;
    std::optional<TVisitRestrictionEntry> m_answer;
    // Stays set until a test replaces it, so it would run again in each later dialog.
    std::function<void()> m_duringDialog;
};

// Add: one active row entered now by the login's employee, ALLOWVISIT off,
// the log row with the booking, the inmate and the restriction; the log shows
// "Indefinite" for no date. A second add is refused before any dialog.
TEST_F(Restrictions, AddThenASecondAddIsRefused)
{
    m_answer = TVisitRestrictionEntry{QDate(), QStringLiteral("Contraband in the visiting room")};
    EXPECT_TRUE(m_commands->AddRestriction());
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_FALSE(m_shown.ExpireDate.isValid()) << "a new restriction starts without a date";
    EXPECT_EQ(active(), 1);
    EXPECT_FALSE(allowVisit());
    // SetUp emptied the booking's restrictions, so the row just added is the only one this query
    // can find.
    const QString key = text(QStringLiteral("SELECT UniqueKey FROM HMVisitRestrictionLog WHERE BookNo = :B"), p(QStringLiteral("B"), m_bookNo));
    EXPECT_EQ(text(QStringLiteral("SELECT EnteredByPerNo FROM HMVisitRestrictionLog WHERE UniqueKey = :K"), p(QStringLiteral("K"), key)), m_perNo);
    // The fixed clock still stands at madeAt, so the entry time can be compared for equality. The
    // invalid date of the answer has to arrive as NULL.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE UniqueKey = :K AND ExpireDate IS NULL "
                                   "AND EnteredOn = :E"),
                    {{QStringLiteral("K"), key}, {QStringLiteral("E"), madeAt()}}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Visit Restriction' AND KEY1 = :B AND KEY3 = :K "
                                   "AND EVENT = :E AND EVENT_TABLE = 'HMVisitRestrictionLog'"),
                    {{QStringLiteral("B"), m_bookNo}, {QStringLiteral("K"), key}, {QStringLiteral("E"), int(etAdd)}}),
              1);
    // The log stands on the new row; the inmate row shows the flag off.
    EXPECT_EQ(log()->value(QStringLiteral("UniqueKey")).toString(), key);
    EXPECT_EQ(log()->value(QStringLiteral("ExpireDateDisp")).toString(), QStringLiteral("Indefinite"));
    EXPECT_FALSE(visit().tblHoldmark->value(QStringLiteral("ALLOWVISIT")).toBool());

    // Forgets the messages so far, so that the texts below come from the second add alone.
    m_prompt.clear();
    EXPECT_FALSE(m_commands->AddRestriction());
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(m_prompt.texts(),
              QStringList{QStringLiteral("There is already an active restriction.  Only one restriction can be active at a time.")});
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(logRows(QStringLiteral("Add Visit Restriction")), 1);
}

// What leaves everything as it was: the dialog cancelled, an active visit, a
// restriction or a visit another workstation wrote while the dialog was open.
// An inmate whose flag is already off keeps it off.
TEST_F(Restrictions, RefusalsLeaveBookingAndLogAsTheyWere)
{
    struct Case {
        const char *what;
        bool answer;
        // The first runs before the command is called, the second while its dialog is open; an
        // empty one is skipped.
        std::function<void()> before, during;
        QString heard;
    };
    const QString visitKey = GetUniqueID();
    const QList<Case> cases{
        {"cancelled dialog", false, {}, {}, QString()},
        {"a visitor in a booth", true,
         [&] {
             m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (UNIQUEKEY, BOOKNO, COMPLETED, ACTIVE) VALUES (:K, :B, 0, 1)"),
                         {{QStringLiteral("K"), visitKey}, {QStringLiteral("B"), m_bookNo}});
         },
         {}, QStringLiteral("Can't disallow visits while inmate has active visitors.")},
        {"checked in meanwhile", true, {},
         [&] {
             // The visit appears only once the dialog is open, so a check made before the dialog
             // cannot find it. The command has to look again after the answer.
             m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (UNIQUEKEY, BOOKNO, COMPLETED, ACTIVE) VALUES (:K, :B, 0, 1)"),
                         {{QStringLiteral("K"), visitKey}, {QStringLiteral("B"), m_bookNo}});
         },
         QStringLiteral("Can't disallow visits while inmate has active visitors.")},
        {"restricted at another workstation meanwhile", true, {}, [&] { restriction(0); },
         QStringLiteral("There is already an active restriction.  Only one restriction can be active at a time.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the case before left, since a leftover restriction or visit would cause a
        // refusal for the wrong reason.
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitRestrictionLog WHERE BookNo = :B"), p(QStringLiteral("B"), m_bookNo));
        m_jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), visitKey));
        setAllowVisit(true);
        if (c.before) c.before();
        m_duringDialog = c.during;
        m_answer = c.answer ? std::optional(TVisitRestrictionEntry{QDate(2024, 6, 1), QStringLiteral("x")}) : std::nullopt;
        m_prompt.clear();
        // The row count expected after the refusal. Only the last case has both a hook and a
        // message beginning with "There is", so it expects 1, the other workstation's row;
        // "checked in meanwhile" has a hook but another message and expects 0.
        const int rowsBefore = c.during && c.heard.startsWith(QStringLiteral("There is")) ? 1 : 0;
        EXPECT_FALSE(m_commands->AddRestriction());
        EXPECT_EQ(m_prompt.texts(), c.heard.isEmpty() ? QStringList() : QStringList{c.heard});
        EXPECT_EQ(rows(), rowsBefore);
        // Holds in the last case too, because restriction() inserts only the row and leaves the
        // flag alone.
        EXPECT_TRUE(allowVisit());
        EXPECT_EQ(logRows(QStringLiteral("Add Visit Restriction")), 0);
        // A refused command must leave no record lock behind.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QVADMIN.RecordLock")), 0);
    }
    m_jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), visitKey));
    // The last case left an active row, which would make the add below be refused.
    m_jail.exec(QStringLiteral("DELETE FROM HMVisitRestrictionLog WHERE BookNo = :B"), p(QStringLiteral("B"), m_bookNo));

    // Already off: the row is written and the flag stays off.
    setAllowVisit(false);
    // Otherwise the last case's hook would insert an active restriction during this dialog as
    // well.
    m_duringDialog = {};
    m_answer = TVisitRestrictionEntry{QDate(2024, 6, 1), QStringLiteral("x")};
    EXPECT_TRUE(m_commands->AddRestriction());
    EXPECT_EQ(active(), 1);
    EXPECT_FALSE(allowVisit());
}

// The database itself refuses a second active row of a booking; cancelled
// rows are not counted.
TEST_F(Restrictions, TheDatabaseKeepsOneActiveRowPerBooking)
{
    // Two cancelled rows for the same booking go in without complaint, so the limit applies to
    // active rows only.
    restriction(2, madeAt().addDays(-1), QStringLiteral("OLD"));
    restriction(2, madeAt().addDays(-1), QStringLiteral("OLD"));
    restriction(0);
    // The test runs on two engines and asks for no particular exception type.
    EXPECT_ANY_THROW(restriction(0));
    EXPECT_EQ(active(), 1);
}

// Cancel: the question first; then the booking's active row is cancelled now
// by the login's employee, whatever row the log stands on, a row cancelled
// before keeps who cancelled it and when, ALLOWVISIT turns on, and the log row
// names the row cancelled.
TEST_F(Restrictions, CancelCancelsTheActiveRowOnly)
{
    const QDateTime earlier = madeAt().addDays(-3);
    const QString old = restriction(2, earlier, QStringLiteral("OLD"));
    const QString current = restriction(0);
    setAllowVisit(false);
    // Puts the log on the row cancelled earlier, so a command that went by the log's current row
    // would rewrite the wrong one.
    readLogAgain(old);

    // The reply is queued before the call because the command asks its question while it runs.
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(m_commands->CancelRestriction());
    EXPECT_EQ(active(), 1);
    EXPECT_FALSE(allowVisit());

    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m_commands->CancelRestriction());
    EXPECT_EQ(active(), 0);
    EXPECT_TRUE(allowVisit());
    EXPECT_TRUE(visit().tblHoldmark->value(QStringLiteral("ALLOWVISIT")).toBool());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE UniqueKey = :K AND Status = 2 AND CancelByPerNo = :P "
                                   "AND CancelOn = :C"),
                    {{QStringLiteral("K"), current}, {QStringLiteral("P"), m_perNo}, {QStringLiteral("C"), madeAt()}}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE UniqueKey = :K AND CancelByPerNo = 'OLD' "
                                   "AND CancelOn = :C"),
                    {{QStringLiteral("K"), old}, {QStringLiteral("C"), earlier}}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Cancel Visit Restriction' AND KEY1 = :B AND KEY3 = :K "
                                   "AND EVENT = :E"),
                    {{QStringLiteral("B"), m_bookNo}, {QStringLiteral("K"), current}, {QStringLiteral("E"), int(etCancel)}}),
              1);

    // Allowing again with no active row leaves the cancelled rows alone.
    setAllowVisit(false);
    m_prompt.answerButton(Button::Yes);
    // Moves the clock from 10:30 to 10:40. A row cancelled by this second call would carry 10:40
    // and be found by the query for times after 10:30, while the first cancellation, at exactly
    // 10:30, is not.
    m_clock.set(madeAt().addSecs(600));
    EXPECT_TRUE(m_commands->CancelRestriction());
    EXPECT_TRUE(allowVisit());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE CancelOn > :C"), p(QStringLiteral("C"), madeAt())), 0);
}

// Edit: the dialog on the active row's values; Save writes them and the log
// row. A cancelled row is never shown or rewritten, also when it was
// cancelled at another workstation while the dialog was open.
TEST_F(Restrictions, EditWritesOnlyAnActiveRow)
{
    const QString current = restriction(0);
    const QString old = restriction(2, madeAt().addDays(-3), QStringLiteral("OLD"));
    // restriction() sets no expire date, so it is added here, before the log is read again, for
    // the dialog to show.
    m_jail.exec(QStringLiteral("UPDATE HMVisitRestrictionLog SET ExpireDate = :E WHERE UniqueKey = :K"),
                {{QStringLiteral("E"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))}, {QStringLiteral("K"), current}});
    readLogAgain(current);
    m_answer = TVisitRestrictionEntry{QDate(), QStringLiteral("until further notice")};
    EXPECT_TRUE(m_commands->EditRestriction());
    EXPECT_EQ(m_shown.ExpireDate, QDate(2024, 6, 1));
    EXPECT_EQ(m_shown.Comment, QStringLiteral("earlier"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitRestrictionLog WHERE UniqueKey = :K AND ExpireDate IS NULL "
                                   "AND Comment = 'until further notice' AND Status = 0"),
                    p(QStringLiteral("K"), current)),
              1);
    EXPECT_EQ(logRows(QStringLiteral("Edit Visit Restriction")), 1);
    EXPECT_EQ(log()->value(QStringLiteral("ExpireDateDisp")).toString(), QStringLiteral("Indefinite"));

    readLogAgain(old);
    EXPECT_FALSE(m_commands->EditRestriction());
    // Still the one dialog of the first edit, so the cancelled row was turned away before anything
    // was shown.
    EXPECT_EQ(m_dialogs, 1);

    readLogAgain(current);
    // The log dataset still holds the row as active when the dialog opens. Only a look at the
    // stored status after the answer can reveal the cancellation.
    m_duringDialog = [&] {
        m_jail.exec(QStringLiteral("UPDATE HMVisitRestrictionLog SET Status = 2 WHERE UniqueKey = :K"), p(QStringLiteral("K"), current));
    };
    m_answer = TVisitRestrictionEntry{QDate(2024, 7, 1), QStringLiteral("changed")};
    EXPECT_FALSE(m_commands->EditRestriction());
    // The prompt is not cleared in this test, so this is the only message from all three edits.
    EXPECT_EQ(m_prompt.texts().size(), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT Comment FROM HMVisitRestrictionLog WHERE UniqueKey = :K"), p(QStringLiteral("K"), current)),
              QStringLiteral("until further notice"));
    EXPECT_EQ(logRows(QStringLiteral("Edit Visit Restriction")), 1);
}

} // namespace

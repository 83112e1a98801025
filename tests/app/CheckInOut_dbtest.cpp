/*
 * Drives the desk's main window on the demo site and checks visitor check-in, check-out and the
 * waiting list, both in the window and in the tables behind it. A test first arranges rows by
 * direct SQL through m_jail, then hands start a callback that works on the open window. Inside the
 * callback scriptDialogs replaces the booth and time dialogs, which then take their answers from
 * the fixture's queues, while message boxes are answered through m_prompt. Answers must be queued
 * before the command that asks for them, in the order of the asking. An unexpected booth or time
 * dialog fails the test at once, and an answer left over fails it in TearDown.
 */
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Session.h"
#include "tests/app/DeskSite.h"
#include "visitation/desk/PXDeskPanels.h"
#include "visitation/desk/PXDeskRefresh.h"
#include "visitation/dmVisit.h"
#include "visitation/desk/faPXInmateSearch.h"

#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QTabWidget>

// Check-in and check-out from the desk's window on the demo site: the walk's
// refusals in their order, a visit from check-in to check-out, the waiting
// list's ticked rows going into one booth, a waiting row another officer holds,
// Check Out All and which commands the officer may use.
namespace {

using desktest::DeskSite;

using testsupport::p;
// A missing, closed or empty dataset gives an invalid QVariant, which reads as an empty string or
// as false, so callers need no check of their own.
QVariant valueOf(const plat::Dataset *ds, const QString &field)
{
    return ds && ds->isActive() && !ds->isEmpty() ? ds->fieldByName(field).value() : QVariant();
}
// 30 December 1899 is day zero of OLE Automation dates, so a value on that day stands for a bare
// time of day, the form in which the cell's visiting hours are written.
QDateTime timeOfDay(int h, int m) { return QDateTime(QDate(1899, 12, 30), QTime(h, m)); }

// One visitor-list row of a current inmate.
struct VisitorRow {
    // The key is HMVISIT.UNIQUEKEY, by which waiting rows refer to the visitor. The visit log is
    // searched by bookNo and visitorNo instead. An empty key means that no such row was found.
    QString key, bookNo, visitorNo, inmateNo;
    int cellKey = 0;
};

// Adds to the desk site the SQL helpers that arrange visitors, booths, hours and waiting rows, and
// the scripted officer at the booth and time dialogs. GoogleTest builds a new fixture for each
// test, so the queues and the records of what was asked start empty.
class DeskCheckIn : public DeskSite {
protected:
    // No visit open and nobody waiting at the facility: every booth is free.
    void freeFacility(const QString &facility)
    {
        // An open visit is a log row with COMPLETED = 0. Closing these rows is not enough by
        // itself: the visitor row carries its own ACTIVE mark, and a check-in is refused as
        // "already visiting" while that is set, so the next statement clears it as well.
        m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMPLETED = 1, ACTIVE = 0 WHERE COMPLETED = 0 AND FACICODE = :F"),
                    p(QStringLiteral("F"), facility));
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0 WHERE FACICODE = :F"), p(QStringLiteral("F"), facility));
        // The waiting list is emptied for all facilities, not just the one given. Tests that count
        // the whole table afterwards rely on this.
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting"));
    }
    // The n-th allowed visitor (by key) of an adult inmate of the facility who may have visits.
    VisitorRow allowedVisitor(const QString &facility, int n = 0)
    {
        // Stays as it is, with an empty key, when the facility has n or fewer suitable inmates.
        // Tests that need several visitors therefore assert on the key of the last one they ask
        // for.
        VisitorRow r;
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT V.UNIQUEKEY, V.INM_BOOKNO, V.VVORNID, V.INM_VORNID, H.CELLKEY "
                                                 "FROM HMVISIT V JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO "
                                                 "WHERE H.FACICODE = :F AND V.STATUS = 1 AND H.ALLOWVISIT = 1 AND H.JUVENILE = 0 "
                                                 "AND V.INM_BOOKNO <> '' "
                                                 // No keep-from, victim or scheduled visit of the demo in the way.
                                                 "AND NOT EXISTS (SELECT 1 FROM HMKPFROM K WHERE K.VORNID = V.INM_VORNID AND K.KPF_MNINO = V.VVORNID) "
                                                 "AND NOT EXISTS (SELECT 1 FROM HMVICTIM I WHERE I.BOOKNO = V.INM_BOOKNO AND I.VICVORNID = V.VVORNID) "
                                                 "AND NOT EXISTS (SELECT 1 FROM HMVisitScheduled S WHERE S.HMVisitFKey = V.UNIQUEKEY) "
                                                 "ORDER BY V.INM_BOOKNO, V.UNIQUEKEY"),
                                  p(QStringLiteral("F"), facility));
        // One visitor per inmate, so that the rows belong to different inmates.
        QSet<QString> inmates;
        while (q.next()) {
            // A further visitor of an inmate already seen must be skipped before n is counted
            // down, or n would count visitors and not inmates.
            if (inmates.contains(q.value(1).toString())) continue;
            inmates << q.value(1).toString();
            // Example with n = 1 and rows of bookings A, A, B: the first A row lowers n to 0 and
            // is passed over, the second A row is a repeat, and the B row finds n at 0 and is
            // taken.
            if (n-- > 0) continue;
            r = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toInt()};
            break;
        }
        return r;
    }
    // Today's visiting hours of the cell.
    void visitingHours(int cellKey, QDateTime from, QDateTime to)
    {
        // Only the Thursday columns are written, so these are today's hours just as long as the
        // test's day is a Thursday. The hours belong to the cell, so they change for everyone
        // housed in it.
        m_jail.exec(QStringLiteral("UPDATE CFGCELL SET THU_FROM = :A, THU_TO = :B WHERE CELLKEY = :K"),
                    {{QStringLiteral("A"), from}, {QStringLiteral("B"), to}, {QStringLiteral("K"), cellKey}});
    }
    // The facility's booths become these (name, room, passes, several inmates).
    void booths(const QString &facility, const QList<std::tuple<QString, int, bool, bool>> &list)
    {
        // Booths refer to the facility by its UNIQUEKEY, not by the short id such as MAIN, so the
        // key is looked up first.
        const QString faci = text(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = :F"), p(QStringLiteral("F"), facility));
        // The old booths go first, which leaves the given list as the facility's whole choice.
        // Tests can then tell exactly which booths have room.
        m_jail.exec(QStringLiteral("DELETE FROM CfgBooths WHERE CfgFaciFKey = :K"), p(QStringLiteral("K"), faci));
        // The four values go to BoothName, MaxVisitors, PassesUsed and MultipleInmates in that
        // order. {"Room 1", 2, false, true} is a booth for two visitors, without passes, that may
        // hold visitors of different inmates.
        for (const auto &[name, room, passes, several] : list)
            m_jail.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, UniqueKey) "
                                       "VALUES (:N, :R, :P, :M, :F, :K)"),
                        {{QStringLiteral("N"), name},
                         {QStringLiteral("R"), room},
                         {QStringLiteral("P"), passes ? 1 : 0},
                         {QStringLiteral("M"), several ? 1 : 0},
                         {QStringLiteral("F"), faci},
                         {QStringLiteral("K"), GetUniqueID()}});
    }
    // Returns the key of the new waiting row, not of the visitor. Ticking, locking and deleting a
    // waiting row all go by this key. The arrival time sets the place in the list, the earliest
    // first.
    QString waitFor(const VisitorRow &row, const QDateTime &arrival)
    {
        const QString key = GetUniqueID();
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) VALUES (:V, :A, :K)"),
                    {{QStringLiteral("V"), row.key}, {QStringLiteral("A"), arrival}, {QStringLiteral("K"), key}});
        return key;
    }
    // Counts by booking and visitor number, so older, completed visits of the same pair do not
    // matter. 0 is how the tests prove that a refused walk wrote no visit.
    int openVisitsOf(const VisitorRow &row)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V AND COMPLETED = 0"),
                     {{QStringLiteral("B"), row.bookNo}, {QStringLiteral("V"), row.visitorNo}});
    }
    // Reads the booth of the open visit only, so it has to be called between check-in and
    // check-out.
    QString boothOf(const VisitorRow &row)
    {
        return text(QStringLiteral("SELECT BOOTH FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V AND COMPLETED = 0"),
                    {{QStringLiteral("B"), row.bookNo}, {QStringLiteral("V"), row.visitorNo}});
    }
    // Shows the inmate of the row on the inmate page with the row as the current
    // visitor; a failure of the test when the lists do not have it.
    bool showVisitor(TfrmPXMainMenu &w, const VisitorRow &row)
    {
        TdtmVisit &v = *dtmVisit;
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgInmates);
        // Tests change rows by direct SQL behind the window's back, so each list is refreshed
        // before it is searched. The inmate comes first, because the visitor is looked for once
        // the right inmate is the current row.
        RefreshDataSet(*v.tblHoldmark);
        bool shown = v.tblHoldmark->locate(QStringLiteral("BOOKNO"), row.bookNo);
        if (shown) {
            RefreshDataSet(*v.qryFilteredVisit);
            shown = v.tblVisit->locate(QStringLiteral("UNIQUEKEY"), row.key);
        }
        // ADD_FAILURE records the failure and carries on, hence the bool: callers leave their
        // callback when it is false. The ASSERT macros cannot be used here or in the callbacks of
        // start, since they return without a value.
        if (!shown) ADD_FAILURE() << "visitor row " << row.key.toStdString() << " is not listed";
        return shown;
    }
    // The officer at the booth window and the time dialogs of the data module:
    // the booths and times queued, in order.
    void scriptDialogs()
    {
        // Each call takes one queued booth. With nothing queued the test fails and the dialog
        // returns false, the same answer as an officer who picks no booth.
        dtmVisit->CheckInDialogs.SelectBooth = [this](plat::Dataset &booths, QString &booth) {
            if (m_boothAnswers.isEmpty()) {
                ADD_FAILURE() << "the booth window was not expected";
                return false;
            }
            booth = m_boothAnswers.takeFirst();
            // "*": the first booth offered.
            if (booth == u"*") booth = booths.isEmpty() ? QString() : booths.fieldByName(QStringLiteral("BoothName")).asString();
            // The record holds the name after "*" has been resolved. If "*" met an empty list the
            // name is empty, and the result below is false.
            m_boothsAsked << booth;
            return !booth.isEmpty();
        };
        // The caption is recorded before the queue is looked at, so m_timesAsked also shows a
        // dialog nobody expected. In that case the offered default is returned and the walk goes
        // on to its end.
        dtmVisit->CheckInDialogs.GetTimeEntry = [this](const QString &caption, const QString &, const QDateTime &dflt) {
            m_timesAsked << caption;
            if (m_timeAnswers.isEmpty()) {
                ADD_FAILURE() << "the time dialog \"" << caption.toStdString() << "\" was not expected";
                return dflt;
            }
            return m_timeAnswers.takeFirst();
        };
    }
    // Booths and times wait in separate queues, so only the order within each one matters, not how
    // calls to chooseBooth and enterTime are mixed.
    void chooseBooth(const QString &name) { m_boothAnswers << name; }
    void enterTime(const QDateTime &at) { m_timeAnswers << at; }

    void SetUp() override
    {
        DeskSite::SetUp();
        m_facilities.answers = {QStringLiteral("MAIN")};
        // Plain notices then need no scripted answer, and a test queues buttons for real questions
        // only. The refusal cases with an empty list of answers depend on this.
        m_prompt.setAcknowledgeNotices(true);
    }
    void TearDown() override
    {
        // An answer left over means that a dialog the test counted on never opened. EXPECT is used
        // so that both queues are reported and the base class still gets its TearDown.
        EXPECT_TRUE(m_boothAnswers.isEmpty()) << "booth answers left: " << m_boothAnswers.join(u',').toStdString();
        EXPECT_TRUE(m_timeAnswers.isEmpty()) << m_timeAnswers.size() << " time answers left";
        DeskSite::TearDown();
    }

    // The Answers lists are used up from the front, while the Asked lists only grow and keep what
    // the dialogs chose or were called for, in order.
    QStringList m_boothAnswers, m_boothsAsked, m_timesAsked;
    QList<QDateTime> m_timeAnswers;
};

// The walk refuses at the first check that fails, in a fixed order, and a
// refused visitor leaves nothing written.
TEST_F(DeskCheckIn, RefusalsComeInTheirOrder)
{
    freeFacility(QStringLiteral("MAIN"));
    const VisitorRow row = allowedVisitor(QStringLiteral("MAIN"));
    ASSERT_FALSE(row.key.isEmpty());
    // These hours keep the last check of the walk failing from the start. Each earlier case thus
    // also shows that its own refusal comes before the question about the hours.
    visitingHours(row.cellKey, timeOfDay(13, 0), timeOfDay(15, 0));
    // Both keys are made up front because the row one case inserts is deleted by the next case.
    const QString keepFrom = GetUniqueID();
    const QString victim = GetUniqueID();

    // arrange changes the data, answers are the buttons queued for the walk, and shows is a part
    // of the text expected in the last message.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QList<plat::Button> answers;
        QString shows;
    };
    start({}, [&](TfrmPXMainMenu &w) {
        scriptDialogs();
        TdtmVisit &v = *dtmVisit;
        if (!showVisitor(w, row)) return 0;
        // Read once before the cases, since the expected messages are built from it. An empty name
        // would make those comparisons say little, so it is checked.
        const QString fullName = valueOf(v.tblVisit, QStringLiteral("fullname")).toString();
        EXPECT_FALSE(fullName.isEmpty());
        auto set = [&](const QString &sql) { m_jail.exec(sql, p(QStringLiteral("K"), row.key)); };
        // With the setting off a keep-from entry is a flat refusal. With it on the officer is
        // asked, and the answer No refuses the visit.
        auto allowKeepFrom = [&](bool on) {
            dtmSharedINI->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("AllowKeepFromPeopleOnVisitorList"), on);
        };
        // The cases build on each other and cannot be reordered: each arrange starts from the data
        // the case before left behind, removes that obstacle where needed and sets up the next
        // one.
        const QList<Case> cases{
            {"disallowed", [&] { set(QStringLiteral("UPDATE HMVISIT SET STATUS = 0 WHERE UNIQUEKEY = :K")); }, {},
             QStringLiteral("Visitor [%1] is not allowed to visit.").arg(fullName)},
            {"banned", [&] { set(QStringLiteral("UPDATE HMVISIT SET STATUS = 2 WHERE UNIQUEKEY = :K")); }, {},
             QStringLiteral("Visitor [%1] is not allowed to visit.").arg(fullName)},
            {"already visiting", [&] { set(QStringLiteral("UPDATE HMVISIT SET STATUS = 1, ACTIVE = 1 WHERE UNIQUEKEY = :K")); }, {},
             QStringLiteral("Visitor [%1] is already visiting.").arg(fullName)},
            {"on the keep-from list",
             [&] {
                 set(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0 WHERE UNIQUEKEY = :K"));
                 // The inmate goes into VORNID and the visitor into KPF_MNINO, the same pairing by
                 // which allowedVisitor leaves out visitors already on a keep-from list.
                 m_jail.exec(QStringLiteral("INSERT INTO HMKPFROM (VORNID, KPF_MNINO, UNIQUEKEY) VALUES (:I, :V, :K)"),
                             {{QStringLiteral("I"), row.inmateNo}, {QStringLiteral("V"), row.visitorNo}, {QStringLiteral("K"), keepFrom}});
                 // Set explicitly, so that this case does not hang on the setting the demo site
                 // comes with.
                 allowKeepFrom(false);
             },
             {},
             QStringLiteral("is on the Keep From list for Inmate [")},
            {"on the keep-from list, the officer may allow it", [&] { allowKeepFrom(true); }, {plat::Button::No},
             QStringLiteral("Do you still wish to allow visit?")},
            {"a victim",
             [&] {
                 // The keep-from entry has to go first. Its question comes earlier in the walk and
                 // would take the single No meant for the victim question.
                 m_jail.exec(QStringLiteral("DELETE FROM HMKPFROM WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), keepFrom));
                 m_jail.exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, UNIQUEKEY) VALUES (:B, :I, :V, :K)"),
                             {{QStringLiteral("B"), row.bookNo},
                              {QStringLiteral("I"), row.inmateNo},
                              {QStringLiteral("V"), row.visitorNo},
                              {QStringLiteral("K"), victim}});
             },
             {plat::Button::No},
             QStringLiteral(" is listed as a victim on a current case for Inmate [")},
            {"outside the visiting hours",
             [&] { m_jail.exec(QStringLiteral("DELETE FROM HMVICTIM WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), victim)); },
             {plat::Button::No},
             QStringLiteral("If you are not sure that special visitations are allowed in this ")},
        };
        for (const Case &c : cases) {
            c.arrange();
            // Reads the lists again after the change in the tables and puts the visitor back in
            // front, as the walk works on the current row.
            if (!showVisitor(w, row)) return 0;
            // Clears the messages of the case before, so that last() below can only be a message
            // of this walk.
            m_prompt.clear();
            for (plat::Button b : c.answers) m_prompt.answerButton(b);
            EXPECT_FALSE(w.CheckInVisitor(false)) << c.what;
            // last() needs at least one message. The loop goes on to the next case, so one silent
            // refusal does not hide the results of the others.
            if (m_prompt.calls().isEmpty()) {
                ADD_FAILURE() << c.what << ": nothing was shown";
                continue;
            }
            EXPECT_TRUE(m_prompt.last().text.contains(c.shows)) << c.what << ": " << m_prompt.last().text.toStdString();
            EXPECT_EQ(openVisitsOf(row), 0) << c.what;
        }
        // No case may get as far as the booth window: all the refusals come before it.
        EXPECT_TRUE(m_boothsAsked.isEmpty());
        return 0;
    });
}

// A visit from check-in to check-out: the log row, the visiting mark, the
// transaction-log rows and the total time.
TEST_F(DeskCheckIn, AVisitFromCheckInToCheckOut)
{
    freeFacility(QStringLiteral("MAIN"));
    // Two booths with equal room, of which the second is chosen later. A walk that simply took the
    // first one would be noticed.
    booths(QStringLiteral("MAIN"), {{QStringLiteral("Booth A"), 2, false, false}, {QStringLiteral("Booth B"), 2, false, false}});
    const VisitorRow row = allowedVisitor(QStringLiteral("MAIN"));
    ASSERT_FALSE(row.key.isEmpty());
    visitingHours(row.cellKey, timeOfDay(8, 0), timeOfDay(16, 0));
    // 10:00 lies within the hours from 8:00 to 16:00, so the check-in has no question to ask about
    // them.
    m_clock.set(QDateTime(madeAt().date(), QTime(10, 0)));
    start({}, [&](TfrmPXMainMenu &w) {
        scriptDialogs();
        TdtmVisit &v = *dtmVisit;
        if (!showVisitor(w, row)) return 0;
        // The enabled state of the commands is worked out in UpdateActions, so the tests call it
        // before they read isEnabled or trigger an action.
        w.UpdateActions();
        EXPECT_TRUE(w.PXCheckIn->isEnabled());
        EXPECT_FALSE(w.PXCheckOut->isEnabled());

        chooseBooth(QStringLiteral("Booth B"));
        // Differs from the clock's 10:00 on purpose: the total time checked below shows whether
        // the entered time or the clock was used.
        enterTime(QDateTime(madeAt().date(), QTime(9, 45)));
        EXPECT_TRUE(w.CheckInVisitor(false));
        EXPECT_EQ(boothOf(row), QStringLiteral("Booth B"));
        EXPECT_TRUE(valueOf(v.tblVisit, QStringLiteral("ACTIVE")).toBool());
        // The transaction log keeps the visitor in KEY1, the booking in KEY2 and the inmate in
        // KEY3. Exactly one row may match, so a check-in logged twice fails as well.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Check In Visitor' AND EVENT = 8 "
                                       "AND KEY1 = :V AND KEY2 = :B AND KEY3 = :I AND EVENT_TABLE = 'HMVISIT'"),
                        {{QStringLiteral("V"), row.visitorNo}, {QStringLiteral("B"), row.bookNo}, {QStringLiteral("I"), row.inmateNo}}),
                  1);
        w.UpdateActions();
        EXPECT_FALSE(w.PXCheckIn->isEnabled());
        EXPECT_TRUE(w.PXCheckOut->isEnabled());

        // Nobody waits, so nothing is offered after the check-out.
        m_clock.set(QDateTime(madeAt().date(), QTime(10, 35)));
        enterTime(QDateTime(madeAt().date(), QTime(10, 30)));
        w.CheckOutVisitor(true);
        EXPECT_EQ(openVisitsOf(row), 0);
        // From 9:45 to 10:30 as entered makes 00:45:00, while the clock readings of 10:00 and
        // 10:35 would give 00:35:00. The visit is no longer open here, so the row is picked by its
        // booth.
        EXPECT_EQ(text(QStringLiteral("SELECT TOTALTIME FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V AND BOOTH = 'Booth B'"),
                       {{QStringLiteral("B"), row.bookNo}, {QStringLiteral("V"), row.visitorNo}}),
                  QStringLiteral("00:45:00"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Check Out Visitor' AND EVENT = 7 "
                                       "AND KEY1 = :V AND KEY2 = :B AND KEY3 = :I AND EVENT_TABLE = 'HMVISIT'"),
                        {{QStringLiteral("V"), row.visitorNo}, {QStringLiteral("B"), row.bookNo}, {QStringLiteral("I"), row.inmateNo}}),
                  1);
        EXPECT_FALSE(valueOf(v.tblVisit, QStringLiteral("ACTIVE")).toBool());

        // Checking out someone who is not visiting is refused.
        m_prompt.clear();
        // No time is queued for this call, so a time dialog would fail the test: the refusal has
        // to come before it.
        w.CheckOutVisitor(true);
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("This person was not visiting, therefore the visit cannot be completed."));
        return 0;
    });
}

// Ticked waiting rows go into the booth the first visitor chose, without the
// visiting-hours question; a booth without room ends the walk.
TEST_F(DeskCheckIn, TickedWaitingRowsShareTheFirstBooth)
{
    // room is the MaxVisitors of Room 1, and checkedIn is how many of the two ticked visitors get
    // in.
    struct Case {
        const char *what;
        int room;
        int checkedIn;
    };
    // The desk is started once for each case within the same test, so all data are arranged anew
    // in each round. The first round leaves two open visits in Room 1 that would otherwise fill
    // it.
    for (const Case &c : {Case{"room for both", 2, 2}, Case{"room for one", 1, 1}}) {
        SCOPED_TRACE(c.what);
        freeFacility(QStringLiteral("MAIN"));
        // Room 2 has space in both cases. With room for one, the second visitor is still turned
        // away and not offered Room 2, as the walk keeps to the first booth.
        booths(QStringLiteral("MAIN"), {{QStringLiteral("Room 1"), c.room, false, true}, {QStringLiteral("Room 2"), 4, false, true}});
        const VisitorRow first = allowedVisitor(QStringLiteral("MAIN"), 0);
        const VisitorRow second = allowedVisitor(QStringLiteral("MAIN"), 1);
        ASSERT_FALSE(second.key.isEmpty());
        // Outside the hours: the question would come if the hours were checked.
        visitingHours(first.cellKey, timeOfDay(13, 0), timeOfDay(15, 0));
        visitingHours(second.cellKey, timeOfDay(13, 0), timeOfDay(15, 0));
        const QString firstWait = waitFor(first, madeAt().addSecs(-600));
        const QString secondWait = waitFor(second, madeAt().addSecs(-300));
        m_prompt.clear();
        // SetUp gives this answer once, but the desk starts twice here, so it is set again for
        // each start.
        m_facilities.answers = {QStringLiteral("MAIN")};
        start({}, [&](TfrmPXMainMenu &w) {
        scriptDialogs();
            TdtmVisit &v = *dtmVisit;
            w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgWaitingList);
            EXPECT_EQ(w.pgeInmatesAndAllVisitors->tabText(TfrmPXMainMenu::pgWaitingList), QStringLiteral("Waiting List [ 2 ]"));
            // Ticked in reverse order of arrival, to show that the marked keys come back in the
            // order of the list and not in that of the ticking.
            w.dbgWaitingList->setMarked(secondWait, true);
            w.dbgWaitingList->setMarked(firstWait, true);
            EXPECT_EQ(w.dbgWaitingList->markedKeys(), (QStringList{firstWait, secondWait}));
            w.UpdateActions();
            EXPECT_TRUE(w.PXCheckIn->isEnabled());

            // One booth answer serves both visitors. If the walk asked for a booth again, the
            // empty queue would fail the test.
            chooseBooth(QStringLiteral("Room 1"));
            enterTime(madeAt());
            // The time is asked for each visitor who gets in. With room for one the second is
            // refused before the time dialog, and a second answer would be left over in TearDown.
            if (c.checkedIn == 2) enterTime(madeAt());
            // True in both cases: the walk counts as successful even when it ended at the second
            // visitor for want of room.
            EXPECT_TRUE(w.CheckInVisitor(false));
            EXPECT_EQ(boothOf(first), QStringLiteral("Room 1"));
            if (c.checkedIn == 2) {
                EXPECT_EQ(boothOf(second), QStringLiteral("Room 1"));
                EXPECT_EQ(w.pgeInmatesAndAllVisitors->tabText(TfrmPXMainMenu::pgWaitingList), QStringLiteral("Waiting List [ 0 ]"));
            } else {
                EXPECT_EQ(openVisitsOf(second), 0);
                EXPECT_EQ(m_prompt.last().text, QStringLiteral("The booth selected has reached the maximum number of visitors."));
                // The visitor who found no room keeps his place on the waiting list.
                EXPECT_EQ(v.qryWaitingList->recordCount(), 1);
            }
            // All messages are searched, not just the last, since the hours question could have
            // come earlier in the walk.
            for (const plat::ScriptedPrompt::Call &call : m_prompt.calls())
                EXPECT_FALSE(call.text.contains(QStringLiteral("special visitations"))) << call.text.toStdString();
            // The walk holds no waiting-row lock once it is over.
            EXPECT_TRUE(w.LockedWaitingListKey().isEmpty());
            // Held rows are kept in a table, so a lock that was not given back would show up here
            // as a row.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QVADMIN.RecordLock")), 0);
            return 0;
        });
    }
}

// A waiting row another officer is checking in is refused, and nothing is written.
TEST_F(DeskCheckIn, AWaitingRowAnotherOfficerHoldsIsRefused)
{
    freeFacility(QStringLiteral("MAIN"));
    const VisitorRow row = allowedVisitor(QStringLiteral("MAIN"));
    const QString waitKey = waitFor(row, madeAt().addSecs(-600));
    // The lock is taken by the test's own session before the desk starts, which to the desk looks
    // like another officer at work on the row.
    ASSERT_TRUE(LockRecordByUniqueKey(m_jail, QStringLiteral("HMVisitWaiting"), waitKey));
    start({}, [&](TfrmPXMainMenu &w) {
        scriptDialogs();
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgWaitingList);
        // Nothing is ticked, so the walk takes the row in front. Neither a booth nor a time is
        // queued, as the refusal must come before both dialogs.
        EXPECT_FALSE(w.CheckInVisitor(false));
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("Another officer is in the process of checking in this visitor."));
        EXPECT_EQ(openVisitsOf(row), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting")), 1);
        return 0;
    });
    // Released only after the desk has closed, so that the row stays held for the whole walk.
    UnlockRecordByUniqueKey(m_jail, QStringLiteral("HMVisitWaiting"), waitKey);
}

// Check Out All asks the end of every visit once, empties the page and then
// offers the waiting visitors one after another until the officer declines.
TEST_F(DeskCheckIn, CheckOutAllClosesEveryVisitThenOffersTheWaitingList)
{
    // Any time of the day is within the hours, so that the offered check-in asks nothing more.
    m_jail.exec(QStringLiteral("UPDATE CFGCELL SET THU_FROM = :A, THU_TO = :B"),
                {{QStringLiteral("A"), timeOfDay(0, 0)}, {QStringLiteral("B"), QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59))}});
    // freeFacility is not called here: the demo site's own visits and waiting visitors are used.
    // The first one is worked out by arrival and then by key, before the desk can change the list.
    const QString firstWaiting =
        text(QStringLiteral("SELECT W.HMVisitFKey FROM HMVisitWaiting W JOIN HMVISIT V ON V.UNIQUEKEY = W.HMVisitFKey "
                            "WHERE V.FACICODE = 'MAIN' ORDER BY W.ArrivalDateTime, W.UniqueKey LIMIT 1"));
    ASSERT_FALSE(firstWaiting.isEmpty());
    start({}, [&](TfrmPXMainMenu &w) {
        scriptDialogs();
        TdtmVisit &v = *dtmVisit;
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgCurrentlyVisiting);
        const int visits = v.qryCurrentlyVisiting->recordCount();
        // Several visits are needed to show that the question comes once while the time is asked
        // for each visit.
        EXPECT_GE(visits, 3);
        w.UpdateActions();
        EXPECT_TRUE(w.actCheckOutAll->isEnabled());
        // A Qt widget does not count as visible while its window is hidden, so the button is only
        // held to this when the window itself is shown.
        EXPECT_TRUE(w.pbCheckOutAllVisitors->isVisible() || !w.isVisible());

        m_prompt.clear();
        // The queued buttons are Yes to the check-out of all, Yes to the first waiting visitor and
        // No to the second. With 3 visits, 3 check-out times come first and one check-in time
        // follows.
        m_prompt.answerButton(plat::Button::Yes);
        for (int i = 0; i < visits; ++i) enterTime(madeAt());
        // The first waiting visitor is offered and checked in; the officer declines the next.
        m_prompt.answerButton(plat::Button::Yes);
        // The demo site's booths are left as they are here, so the test takes whichever is offered
        // first and does not name one.
        chooseBooth(QStringLiteral("*"));
        enterTime(madeAt());
        m_prompt.answerButton(plat::Button::No);
        w.actCheckOutAllExecute();
        // The one visit still open is the one just begun from the waiting list. The next query
        // makes sure that it belongs to the first waiting visitor.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE COMPLETED = 0 AND FACICODE = 'MAIN'")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG L JOIN HMVISIT V ON V.INM_BOOKNO = L.BOOKNO "
                                       "AND V.VVORNID = L.VVORNID WHERE L.COMPLETED = 0 AND V.UNIQUEKEY = :K"),
                        p(QStringLiteral("K"), firstWaiting)),
                  1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :K"), p(QStringLiteral("K"), firstWaiting)), 0);
        EXPECT_EQ(v.qryCurrentlyVisiting->recordCount(), 1);
        // With 3 visits this expects "Check Out Visitor" three times and then "Check In Visitor"
        // once, so a check-in started before the last check-out would fail.
        QStringList times(visits, QStringLiteral("Check Out Visitor"));
        times << QStringLiteral("Check In Visitor");
        EXPECT_EQ(m_timesAsked, times);
        EXPECT_TRUE(m_prompt.last().text.contains(QStringLiteral(" is the next visitor on the waiting list and is here to visit [ ")))
            << m_prompt.last().text.toStdString();
        // Counts the whole log, which holds only as long as the demo data bring no check-out rows
        // of their own.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Check Out Visitor'")), visits);
        // The offer that was declined must not leave its waiting row locked.
        EXPECT_TRUE(w.LockedWaitingListKey().isEmpty());
        return 0;
    });
}

// Which commands the officer may use: the module level and the two rights,
// page by page.
TEST_F(DeskCheckIn, CommandsFollowRightsAndPages)
{
    freeFacility(QStringLiteral("MAIN"));
    const VisitorRow row = allowedVisitor(QStringLiteral("MAIN"));
    waitFor(row, madeAt());
    // The strings are the module level, the check-in right and the check-out right. The flags say
    // whether Check In is enabled on the inmate page, Check In on the waiting page and Check Out
    // All on the visiting page.
    struct Case {
        const char *what;
        QString module, in, out;
        bool inmateIn, waitingIn, visitingOutAll;
    };
    // The same code acts differently by place: LA as the module level closes all three commands,
    // while LA as the check-in right closes Check In on the inmate page and leaves it open on the
    // waiting page.
    const QList<Case> cases{
        {"full rights", QStringLiteral("FA"), QStringLiteral("FA"), QStringLiteral("FA"), true, true, true},
        {"limited module", QStringLiteral("LA"), QStringLiteral("FA"), QStringLiteral("FA"), false, false, false},
        {"limited check-in", QStringLiteral("FA"), QStringLiteral("LA"), QStringLiteral("FA"), false, true, true},
        {"no check-out", QStringLiteral("FA"), QStringLiteral("FA"), QStringLiteral("XX"), true, true, false},
    };
    start({}, [&](TfrmPXMainMenu &w) {
        scriptDialogs();
        TdtmVisit &v = *dtmVisit;
        // Somebody visits, so that Check Out All has rows.
        m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMPLETED = 0 WHERE UNIQUEKEY = (SELECT MIN(UNIQUEKEY) FROM HMVSTLOG "
                                   "WHERE FACICODE = 'MAIN')"));
        // The rights are written straight into the data module, and UpdateActions works from them
        // each time, so one start of the desk serves all the cases.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            v.xsPXAccessLevel = c.module;
            v.xsCheckInVisitorsAccess = c.in;
            v.xsCheckOutVisitorsAccess = c.out;
            // Also brings the inmate page back to the front, as the round before ended on the
            // visiting page.
            if (!showVisitor(w, row)) return 0;
            w.UpdateActions();
            EXPECT_EQ(w.PXCheckIn->isEnabled(), c.inmateIn);
            // A visit is open and the first case has full rights, yet the command stays off here
            // because it belongs to the visiting page.
            EXPECT_FALSE(w.actCheckOutAll->isEnabled());
            w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgWaitingList);
            w.UpdateActions();
            EXPECT_EQ(w.PXCheckIn->isEnabled(), c.waitingIn);
            EXPECT_FALSE(w.PXCheckOut->isEnabled());
            w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgCurrentlyVisiting);
            w.UpdateActions();
            EXPECT_EQ(w.actCheckOutAll->isEnabled(), c.visitingOutAll);
            EXPECT_FALSE(w.PXCheckIn->isEnabled());
        }
        return 0;
    });
}

// The waiting list from the window: an empty list says 0, the same visitor is
// added once, and Remove with nothing ticked removes the row in front.
TEST_F(DeskCheckIn, TheWaitingListAddsAVisitorOnce)
{
    freeFacility(QStringLiteral("MAIN"));
    const VisitorRow row = allowedVisitor(QStringLiteral("MAIN"));
    start({}, [&](TfrmPXMainMenu &w) {
        EXPECT_EQ(w.pgeInmatesAndAllVisitors->tabText(TfrmPXMainMenu::pgWaitingList), QStringLiteral("Waiting List [ 0 ]"));
        if (!showVisitor(w, row)) return 0;
        w.UpdateActions();
        EXPECT_TRUE(w.actAddToWaitList->isEnabled());
        w.actAddToWaitList->trigger();
        // The first add must go through without a message; the joined texts show what came up if
        // it did not.
        EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_EQ(w.pgeInmatesAndAllVisitors->tabText(TfrmPXMainMenu::pgWaitingList), QStringLiteral("Waiting List [ 1 ]"));
        w.UpdateActions();
        // The action is still enabled for a visitor who already waits. The repeat is caught when
        // the command runs, and trigger does nothing on a disabled QAction.
        w.actAddToWaitList->trigger();
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("The visitor is has already been added to the waiting list."));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :K"), p(QStringLiteral("K"), row.key)), 1);

        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgWaitingList);
        w.UpdateActions();
        EXPECT_FALSE(w.actAddToWaitList->isEnabled());
        EXPECT_TRUE(w.actRemoveFromWaitList->isEnabled());
        m_prompt.answerButton(plat::Button::Yes);
        w.actRemoveFromWaitList->trigger();
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("Are you sure you want to remove the visitor(s) from the waiting list?"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting")), 0);
        EXPECT_EQ(w.pgeInmatesAndAllVisitors->tabText(TfrmPXMainMenu::pgWaitingList), QStringLiteral("Waiting List [ 0 ]"));
        w.UpdateActions();
        // With the last row gone there is nothing left to remove, so the command goes off.
        EXPECT_FALSE(w.actRemoveFromWaitList->isEnabled());
        return 0;
    });
}

// Three ticked rows, the middle one checked in at another workstation: the
// other two stay ticked and Check In walks them from the first, into one booth.
TEST_F(DeskCheckIn, TickedRowsOutliveACheckInElsewhere)
{
    freeFacility(QStringLiteral("MAIN"));
    booths(QStringLiteral("MAIN"), {{QStringLiteral("Room 1"), 4, false, true}});
    const VisitorRow rows[] = {allowedVisitor(QStringLiteral("MAIN"), 0), allowedVisitor(QStringLiteral("MAIN"), 1),
                               allowedVisitor(QStringLiteral("MAIN"), 2)};
    ASSERT_FALSE(rows[2].key.isEmpty());
    QStringList waits;
    // The arrivals lie 600, 540 and 480 seconds back, so the list shows the rows in the order of
    // the array and waits can be compared directly with the marked keys.
    for (int i = 0; i < 3; ++i) waits << waitFor(rows[i], madeAt().addSecs(-600 + 60 * i));
    start({}, [&](TfrmPXMainMenu &w) {
        scriptDialogs();
        QStringList checkedIn;
        // Replaces the time dialog that scriptDialogs has just installed, so no times are queued
        // in this test. It accepts the offered time and notes which visitor is current, which
        // gives the order of the walk.
        dtmVisit->CheckInDialogs.GetTimeEntry = [&](const QString &, const QString &, const QDateTime &now) {
            checkedIn << valueOf(dtmVisit->tblVisit, QStringLiteral("UNIQUEKEY")).toString();
            return now;
        };
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgWaitingList);
        // The footer label is looked up by its object name, and findChild gives null when there is
        // none, hence the check before it is used.
        auto *footer = w.tsWaitingList->findChild<QLabel *>(QStringLiteral("lblSelectedFooter"));
        if (!footer) {
            ADD_FAILURE() << "no footer";
            return 0;
        }
        w.pbSelectAllWaitingList->click();
        EXPECT_EQ(w.dbgWaitingList->markedKeys(), waits);
        EXPECT_EQ(footer->text(), QStringLiteral("3"));
        w.pbClearAllWaitingList->click();
        EXPECT_EQ(footer->text(), QStringLiteral("0"));
        w.pbSelectAllWaitingList->click();

        // Another workstation checks the middle visitor in: his waiting row goes.
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting WHERE UniqueKey = :K"), p(QStringLiteral("K"), waits[1]));
        // Reads the list again as the desk would after a change made elsewhere. The tick of the
        // vanished row has to go with it, while the other two stay.
        w.RefreshWaitingListTab();
        EXPECT_EQ(w.dbgWaitingList->markedKeys(), (QStringList{waits[0], waits[2]}));
        EXPECT_EQ(footer->text(), QStringLiteral("2"));

        chooseBooth(QStringLiteral("Room 1"));
        w.UpdateActions();
        w.PXCheckIn->trigger();
        // The first and the third row, in list order, and nobody else: the walk neither stops at
        // the gap nor tries the visitor who is gone.
        EXPECT_EQ(checkedIn, (QStringList{rows[0].key, rows[2].key}));
        EXPECT_EQ(boothOf(rows[0]), QStringLiteral("Room 1"));
        EXPECT_EQ(boothOf(rows[2]), QStringLiteral("Room 1"));
        EXPECT_EQ(w.pgeInmatesAndAllVisitors->tabText(TfrmPXMainMenu::pgWaitingList), QStringLiteral("Waiting List [ 0 ]"));
        return 0;
    });
}

// After a check-out, with the first waiting row held by a second workstation,
// the desk offers the second waiting visitor.
TEST_F(DeskCheckIn, ACheckOutOffersTheNextWaitingVisitorNotHeldElsewhere)
{
    freeFacility(QStringLiteral("MAIN"));
    booths(QStringLiteral("MAIN"), {{QStringLiteral("Room 1"), 4, false, true}});
    const VisitorRow leaving = allowedVisitor(QStringLiteral("MAIN"), 0), held = allowedVisitor(QStringLiteral("MAIN"), 1),
                     next = allowedVisitor(QStringLiteral("MAIN"), 2);
    ASSERT_FALSE(next.key.isEmpty());
    // Only the cell of the leaving visitor needs open hours. The held visitor is passed over and
    // the next one is declined, so neither reaches a check-in.
    visitingHours(leaving.cellKey, timeOfDay(0, 0), QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)));
    const QString heldWait = waitFor(held, madeAt().addSecs(-600));
    waitFor(next, madeAt().addSecs(-300));
    // Puts the name together as the offer shows it: last, first and middle name with single blanks
    // between. COALESCE is needed because one null part would make the whole joined name null. A
    // missing middle name still leaves the blank before it.
    auto nameOf = [&](const VisitorRow &r) {
        return text(QStringLiteral("SELECT TRIM(COALESCE(LNAME, '')) || ' ' || TRIM(COALESCE(FNAME, '')) || ' ' || "
                                   "TRIM(COALESCE(MNAME, '')) FROM HMVISIT WHERE UNIQUEKEY = :K"),
                    p(QStringLiteral("K"), r.key));
    };
    start({}, [&](TfrmPXMainMenu &w) {
        scriptDialogs();
        if (!showVisitor(w, leaving)) return 0;
        chooseBooth(QStringLiteral("Room 1"));
        enterTime(madeAt());
        EXPECT_TRUE(w.CheckInVisitor(false));
        // Taken only after the check-in, so the lock bears on nothing but the offer that follows
        // the check-out.
        EXPECT_TRUE(LockRecordByUniqueKey(m_jail, QStringLiteral("HMVisitWaiting"), heldWait));
        m_prompt.clear();
        enterTime(madeAt());
        // The officer declines the offer, so no booth and no second time have to be queued.
        m_prompt.answerButton(plat::Button::No);
        w.UpdateActions();
        EXPECT_TRUE(w.PXCheckOut->isEnabled());
        w.PXCheckOut->trigger();
        EXPECT_EQ(openVisitsOf(leaving), 0);
        EXPECT_TRUE(!m_prompt.calls().isEmpty() && m_prompt.last().text.startsWith(QStringLiteral("[ ") + nameOf(next) + QStringLiteral(" ] is the next visitor")))
            << m_prompt.last().text.toStdString();
        EXPECT_TRUE(w.LockedWaitingListKey().isEmpty());
        // Given back by the session that took it, after the check that the desk itself holds no
        // waiting row.
        UnlockRecordByUniqueKey(m_jail, QStringLiteral("HMVisitWaiting"), heldWait);
        return 0;
    });
}

// The waiting page's caption counts the rows of the list as read, whatever
// read it again after another workstation added or removed a waiting visitor:
// the 60-second re-read, the lists read again once a lost connection is back,
// or after a write that failed.
TEST_F(DeskCheckIn, TheWaitingListCaptionFollowsEveryRereadOfTheList)
{
    freeFacility(QStringLiteral("MAIN"));
    // One visitor waits from the start and three of the paths add one each, which makes four.
    const VisitorRow rows[] = {allowedVisitor(QStringLiteral("MAIN"), 0), allowedVisitor(QStringLiteral("MAIN"), 1),
                               allowedVisitor(QStringLiteral("MAIN"), 2), allowedVisitor(QStringLiteral("MAIN"), 3)};
    ASSERT_FALSE(rows[3].key.isEmpty());
    const QString first = waitFor(rows[0], madeAt().addSecs(-600));
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        const auto caption = [&] { return w.pgeInmatesAndAllVisitors->tabText(TfrmPXMainMenu::pgWaitingList); };
        const auto counted = [](int n) { return QStringLiteral("Waiting List [ %1 ]").arg(n); };
        EXPECT_EQ(caption(), counted(1));
        // Calls the timer's handler directly, so the test does not have to wait a minute. The
        // expected count is not needed, as the list has been read when the call returns.
        const auto tick = [&](int) { w.Refresh()->VisitorsAndInmatesTick(); };
        // One way for the list to be read again. reread is given the expected count for the path
        // that has to wait until the list has caught up.
        struct Path {
            const char *what;
            bool adds; // else the first visitor leaves the list
            std::function<void(int expected)> reread;
        };
        const QList<Path> paths = {
            {"the 60-second re-read", true, tick},
            {"the lists read again once a lost connection is back", true,
             [&](int expected) {
                 // Only the signal is sent; no connection is really lost. The lists are read later
                 // from the event loop, so qWaitFor keeps events running until the count is right
                 // or a minute has passed.
                 emit plat::SessionEvents::instance().connectionRestored(QStringLiteral("the demo site"));
                 // The lists are read once the command that found the loss is over.
                 EXPECT_TRUE(QTest::qWaitFor([&] { return v.qryWaitingList->recordCount() == expected; }, 60000));
             }},
            {"the lists read again after a failed write", true, [&](int) { v.RereadListsAfterFailedWrite(); }},
            {"the 60-second re-read, one visitor fewer", false, tick},
        };
        // waiting goes from 1 to 2, 3 and 4 along the three adding paths and back to 3 on the last
        // one. next is the index of the row to add and ends at 4, just past the array.
        int waiting = 1;
        int next = 1;
        for (const Path &path : paths) {
            SCOPED_TRACE(path.what);
            if (path.adds) {
                // The change is made by SQL alone, so neither the list nor the caption knows of it
                // until reread runs.
                waitFor(rows[next], madeAt().addSecs(-60 * next));
                ++next;
                ++waiting;
            } else {
                m_jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting WHERE UniqueKey = :K"), p(QStringLiteral("K"), first));
                --waiting;
            }
            path.reread(waiting);
            EXPECT_EQ(v.qryWaitingList->recordCount(), waiting);
            // The list and the caption are compared separately, because the list could be up to
            // date while the caption still shows the old number.
            EXPECT_EQ(caption(), counted(waiting));
        }
        return 0;
    });
}

} // namespace

// A waiting visitor whose inmate a search has left out of the inmate list is
// checked in all the same: the inmate search finds the booking by its number,
// and the officer's own search comes back once the check-in is done.
TEST_F(DeskCheckIn, AWaitingVisitorsInmateOutsideTheSearchIsFoundByTheSearchBar)
{
    freeFacility(QStringLiteral("MAIN"));
    booths(QStringLiteral("MAIN"), {{QStringLiteral("Room 1"), 2, false, true}});
    const VisitorRow row = allowedVisitor(QStringLiteral("MAIN"));
    ASSERT_FALSE(row.key.isEmpty());
    // Open from midnight to 23:59, so the check-in raises no question about the hours and the
    // outcome rests on the search.
    visitingHours(row.cellKey, timeOfDay(0, 0), timeOfDay(23, 59));
    waitFor(row, madeAt().addSecs(-600));
    start({}, [&](TfrmPXMainMenu &w) {
        scriptDialogs();
        TdtmVisit &v = *dtmVisit;
        TfraPXInmateSearch &search = *w.Panels()->fraPXInmateSearch;
        // A last name that no inmate on the site has, so the officer's search leaves the inmate
        // list empty. The walk then cannot find the booking without a search of its own.
        search.edtLastName->setText(QStringLiteral("ZZZNOBODY"));
        search.actApplyExecute();
        EXPECT_EQ(v.tblHoldmark->recordCount(), 0);

        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgWaitingList);
        // The search bar is out of sight on the waiting page, yet the walk works through it. It
        // has to be hidden again afterwards, as the last check shows.
        EXPECT_TRUE(search.isHidden());
        chooseBooth(QStringLiteral("*"));
        enterTime(madeAt());
        EXPECT_TRUE(w.CheckInVisitor(false));
        EXPECT_EQ(openVisitsOf(row), 1);
        EXPECT_EQ(search.edtLastName->text(), QStringLiteral("ZZZNOBODY"));
        EXPECT_NE(search.edtHoldmarkNo->text(), row.bookNo) << "the walk's booking number went with its search";
        EXPECT_EQ(search.pcSearch->currentIndex(), 0) << "the officer's tab";
        // The text in the box alone would not prove this: an empty list shows that the officer's
        // search was really applied again and not just written back.
        EXPECT_EQ(v.tblHoldmark->recordCount(), 0) << "the officer's search, run again";
        EXPECT_TRUE(search.isHidden()) << "the bar of the page in front stays the waiting list's";
        return 0;
    });
}


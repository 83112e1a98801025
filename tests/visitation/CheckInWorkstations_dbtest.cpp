#include "foundation/QvDataSetLib.h"
#include "platform/db/StatementObserver.h"
#include "tests/visitation/CheckInSite.h"
#include "visitation/desk/PXDeskRefresh.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <functional>

// Check-ins at two workstations, each with a session of its own, on the demo
// site of both engines: two officers after the same last place, and another
// desk's visit shown at the next re-read.
namespace {

using plat::Button;
using namespace visittest;

// Two officers after the last place: the second one's write (or his count
// right after his choice) finds it taken, though the booth had room when he
// chose it. He is told, and chooses again among the booths that still have a
// seat, the time he entered kept; the waiting list is offered only when no
// booth has one, and a walk's later visitor is refused as before.
TEST_F(CheckIn, TwoWorkstationsCannotBothTakeTheLastPlace)
{
    TdtmVisit a;
    a.dbJail->setPrivateSession(true);
    a.xsFACICODE = visit().xsFACICODE;
    a.xsFACIDESC = visit().xsFACIDESC;
    a.xsFACIUKey = visit().xsFACIUKey;
    a.xsPXLoginName = QStringLiteral("ASMITH");
    Officer officerA;
    officerA.install(a);
    ASSERT_NE(&a.dbJail->session(), &visit().dbJail->session()) << "two workstations";

    // When A's check-in lands: while B enters the time, or as B's booth window closes.
    enum class Moment { AtTime, AtChoice };
    struct Case {
        const char *what;
        QString booth; // B's choice, which A takes first
        bool walk;
        Moment when;
        bool othersTaken; // every other booth is another inmate's
        QString chosenAgain;
        QStringList offeredAgain;
        QStringList messages;
        TSetVisitingResult result;
    };
    const QString waiting = QStringLiteral("All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?");
    const QString full = QStringLiteral("The booth selected has reached the maximum number of visitors.");
    const QStringList everyBooth = {QStringLiteral("Booth 1"), QStringLiteral("Booth 2"), QStringLiteral("Family Room"),
                                    QStringLiteral("Pass Booth")};
    const QString room = QStringLiteral("Family Room");
    const QList<Case> cases = {
        {"the last of the family room's places", room, false, Moment::AtTime, false, QStringLiteral("Booth 2"), everyBooth, {full}, svrSuccess},
        {"a booth for one inmate taken by another", QStringLiteral("Booth 1"), false, Moment::AtTime, false, room,
         {QStringLiteral("Booth 2"), room, QStringLiteral("Pass Booth")}, {full}, svrSuccess},
        {"the last place taken as it is chosen", room, false, Moment::AtChoice, false, QStringLiteral("Booth 2"), everyBooth, {full},
         svrSuccess},
        {"the last place of all", room, false, Moment::AtTime, true, {}, {}, {waiting}, svrAddToWaiting},
        {"the last place of all, taken as it is chosen", room, false, Moment::AtChoice, true, {}, {}, {waiting}, svrAddToWaiting},
        {"the walk's booth", room, true, Moment::AtTime, false, {}, {}, {full}, svrFail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round on a quiet morning; the family room has one place left.
        m_jail.exec(QStringLiteral("DELETE FROM HMVSTLOG"));
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0 WHERE ACTIVE <> 0"));
        m_jail.exec(QStringLiteral("UPDATE CfgBooths SET MaxVisitors = 2 WHERE BoothName = 'Family Room'"));
        visiting(visitorRow(2, 0), room);
        if (c.othersTaken) {
            visiting(visitorRow(3, 0), QStringLiteral("Booth 1"));
            visiting(visitorRow(3, 1), QStringLiteral("Booth 2"));
            visiting(visitorRow(3, 2), QStringLiteral("Pass Booth"));
        }
        const QString rowA = visitorRow(0, 0), rowB = visitorRow(1, 0);
        show(a, rowA);
        show(rowB);

        officerA.booth = c.booth;
        officerA.times = {QTime(10, 0)};
        officer = Officer();
        officer.install(visit());
        officer.nextBooths = {c.booth};
        officer.booth = c.chosenAgain;
        officer.times = {QTime(9, 55)};
        TSetVisitingResult resultA = svrFail;
        const auto checkInA = [&] {
            QString boothA;
            resultA = checkIn(a, boothA);
        };
        if (c.when == Moment::AtTime) officer.beforeTime = checkInA;
        else officer.afterBooth = checkInA;
        m_prompt.clear();
        if (c.result == svrAddToWaiting) m_prompt.answerButton(Button::Yes);
        QString boothB = c.walk ? c.booth : QString();
        const TSetVisitingResult resultB = checkIn(visit(), boothB);
        EXPECT_EQ(resultA, svrSuccess);
        EXPECT_EQ(resultB, c.result);
        EXPECT_EQ(m_prompt.texts(), c.messages);
        EXPECT_EQ(logRows(rowA, QStringLiteral("AND L.COMPLETED = 0")).size(), 1);
        EXPECT_LE(openIn(room), 2);
        if (!c.chosenAgain.isEmpty()) {
            EXPECT_EQ(officer.boothWindows, 2);
            EXPECT_EQ(officer.offers.value(1), c.offeredAgain);
        } else {
            EXPECT_EQ(officer.boothWindows, c.walk ? 0 : 1);
        }
        if (c.result == svrSuccess) {
            const QStringList logged = logRows(rowB, QStringLiteral("AND L.COMPLETED = 0"));
            EXPECT_EQ(logged.size(), 1);
            const QVariantMap visitB = logRow(logged.value(0));
            EXPECT_EQ(visitB.value(QStringLiteral("BOOTH")).toString(), c.chosenAgain);
            EXPECT_EQ(dateTimeOf(visitB.value(QStringLiteral("TIMEIN"))).time(), QTime(9, 55));
            EXPECT_EQ(boothB, c.chosenAgain);
            EXPECT_EQ(officer.timeEntries.size(), 1) << "the time is asked once";
            EXPECT_EQ(flag(QStringLiteral("ACTIVE"), rowB), 1);
            EXPECT_TRUE(visit().tblVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
        } else {
            EXPECT_TRUE(logRows(rowB).isEmpty());
            EXPECT_EQ(flag(QStringLiteral("ACTIVE"), rowB), 0);
            EXPECT_FALSE(visit().tblVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
        }
    }
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

// Two desks checking out one visitor: while B enters the end of the visit, A
// checks the visitor out. The visit is closed once, with A's end and A's log
// row; B is told and writes nothing.
TEST_F(CheckIn, TwoWorkstationsCheckingOutOneVisitorCloseTheVisitOnce)
{
    TdtmVisit a;
    a.dbJail->setPrivateSession(true);
    a.xsFACICODE = visit().xsFACICODE;
    a.xsFACIDESC = visit().xsFACIDESC;
    a.xsFACIUKey = visit().xsFACIUKey;
    a.xsPXLoginName = QStringLiteral("ASMITH");
    Officer officerA;
    officerA.install(a);
    ASSERT_NE(&a.dbJail->session(), &visit().dbJail->session()) << "two workstations";

    const QString row = visitorRow(0, 0);
    const QString logKey = visiting(row, QStringLiteral("Booth 1"));
    show(a, row);
    show(row);
    officerA.times = {QTime(10, 15)};
    officer.times = {QTime(10, 20)};
    TSetVisitingResult resultA = svrFail;
    officer.beforeTime = [&] {
        QString none;
        resultA = a.UpdateVisitorLog(QStringLiteral("COMPLETE"), none);
    };
    m_prompt.clear();
    const TSetVisitingResult resultB = checkOut();
    EXPECT_EQ(resultA, svrSuccess);
    EXPECT_EQ(resultB, svrFail);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("The visit of this visitor was already checked out at another workstation: "
                                                           "nothing was written here.")});
    EXPECT_EQ(dateTimeOf(logRow(logKey).value(QStringLiteral("TIMEOUT"))).time(), QTime(10, 15));
    EXPECT_EQ(logRow(logKey).value(QStringLiteral("TOTALTIME")).toString(), QStringLiteral("01:15:00"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Check Out Visitor' AND EVENT = 7 AND KEY1 = :V"),
                    {{QStringLiteral("V"), visitorOf(row)}}),
              1);
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);
    // B's desk shows the visitor as no longer visiting.
    EXPECT_FALSE(visit().tblVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

// The 60-second re-read of the inmate page at one desk while another desk,
// with a session of its own, checks a visitor in and out: each change shows
// at the next tick, a tick that finds nothing changed and nobody visiting
// reads nothing again, and while a visit runs the time left is read at
// every tick.
TEST_F(CheckIn, AnotherDesksVisitShowsAtTheNextReread)
{
    TdtmVisit other;
    other.dbJail->setPrivateSession(true);
    other.xsFACICODE = visit().xsFACICODE;
    other.xsFACIDESC = visit().xsFACIDESC;
    other.xsFACIUKey = visit().xsFACIUKey;
    other.xsPXLoginName = QStringLiteral("ASMITH");
    Officer otherOfficer;
    otherOfficer.install(other);
    ASSERT_NE(&other.dbJail->session(), &visit().dbJail->session()) << "two workstations";

    // This desk as it starts: the facility's lists, the inmate page, one inmate in front.
    TdtmVisit &v = visit();
    v.qryCurrentlyVisiting->params().set(QStringLiteral("FACICODE"), v.xsFACICODE);
    v.qryCurrentlyVisiting->open();
    v.SetInmateFacility(*v.tblHoldmark, v.xsFACICODE);
    v.tblHoldmark->open();
    v.qryWaitingList->params().set(QStringLiteral("FaciCode"), v.xsFACICODE);
    v.qryWaitingList->open();
    ASSERT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), inmates.at(0)));
    const QString row = visitorRow(0, 0);
    ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row));
    int waitingReads = 0;
    TPXRefreshDesk desk;
    desk.Page = [] { return 0; };
    desk.RereadWaitingList = [&] {
        ++waitingReads;
        RefreshQuery(*v.qryWaitingList, true);
    };
    TPXDeskRefresh refresh(v, desk);
    refresh.VisitorsAndInmatesTick();
    EXPECT_EQ(waitingReads, 1) << "the first tick reads every list";

    QSignalSpy inmatesRead(v.tblHoldmark, &plat::Dataset::reset);
    QSignalSpy visitingRead(v.qryCurrentlyVisiting, &plat::Dataset::reset);
    QSignalSpy visitorsRead(v.qryFilteredVisit, &plat::Dataset::reset);
    auto reads = [&] { return inmatesRead.count() + visitingRead.count() + visitorsRead.count() + waitingReads; };
    auto remainingToday = [&] { return v.tblHoldmark->fieldByName(QStringLiteral("CalculatedRemainingToday")).value(); };
    const QVariant before = remainingToday();
    refresh.VisitorsAndInmatesTick();
    EXPECT_EQ(reads(), 1) << "nothing changed and nobody visits: nothing is read again";

    // The other desk checks the visitor in at 10:00.
    show(other, row);
    otherOfficer.booth = QStringLiteral("Booth 1");
    otherOfficer.times = {QTime(10, 0)};
    QString booth;
    ASSERT_EQ(checkIn(other, booth), svrSuccess);
    m_clock.set(at(QTime(10, 20)));
    refresh.VisitorsAndInmatesTick();
    EXPECT_EQ(v.qryCurrentlyVisiting->recordCount(), 1);
    EXPECT_EQ(v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString(), inmates.at(0)) << "the inmate in front stays";
    EXPECT_EQ(v.qryFilteredVisit->fieldByName(QStringLiteral("UNIQUEKEY")).asString(), row) << "so does the visitor";
    EXPECT_TRUE(v.qryFilteredVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    const QVariant during = remainingToday();
    ASSERT_FALSE(during.isNull()) << "the demo site sets the minutes of a day";
    if (!before.isNull()) {
        EXPECT_EQ(during.toInt(), before.toInt() - 20);
    }

    // Nothing written, but the visit runs on: its time follows the
    // currently-visiting list, read again, without a read of the inmate list;
    // the grid is told, and every other inmate shows what he showed.
    QStringList shownBefore;
    for (int row = 0; row < v.tblHoldmark->recordCount(); ++row)
        shownBefore << v.tblHoldmark->valueAt(row, v.tblHoldmark->fieldByName(QStringLiteral("CalculatedRemainingToday")).index()).toString();
    const int inmateReads = int(inmatesRead.count());
    int inmateListStatements = 0, visitingStatements = 0;
    const auto observed = [&](const std::function<void()> &work) {
        inmateListStatements = visitingStatements = 0;
        plat::setStatementObserver([&](const QString &sql, const QVariantList &) {
            if (sql.contains(QStringLiteral("FROM HOLDMARK HM LEFT JOIN CFGCELL"))) ++inmateListStatements;
            if (sql.contains(QStringLiteral("JOIN HOLDMARK HM ON HM.BOOKNO = V.BOOKNO"))) ++visitingStatements;
        });
        const auto unobserve = qScopeGuard([] { plat::setStatementObserver({}); });
        work();
    };
    m_clock.set(at(QTime(10, 30)));
    observed([&] { refresh.VisitorsAndInmatesTick(); });
    EXPECT_EQ(inmateListStatements, 0);
    EXPECT_EQ(visitingStatements, 1);
    EXPECT_GT(inmatesRead.count(), inmateReads);
    EXPECT_EQ(remainingToday().toInt(), during.toInt() - 10);
    EXPECT_EQ(v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString(), inmates.at(0));
    for (int row = 0; row < v.tblHoldmark->recordCount(); ++row) {
        const QString bookNo = v.tblHoldmark->valueAt(row, v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).index()).toString();
        if (bookNo == inmates.at(0)) continue;
        EXPECT_EQ(v.tblHoldmark->valueAt(row, v.tblHoldmark->fieldByName(QStringLiteral("CalculatedRemainingToday")).index()).toString(),
                  shownBefore.at(row))
            << bookNo.toStdString();
    }

    // An inmate list of every facility may hold inmates in a booth of
    // another: it is read again.
    v.tblHoldmark->close();
    v.tblHoldmark->setMacro(QStringLiteral("UserFilter"), QString());
    v.tblHoldmark->open();
    ASSERT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), inmates.at(0)));
    ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row));
    observed([&] { refresh.VisitorsAndInmatesTick(); });
    EXPECT_EQ(inmateListStatements, 1);
    EXPECT_EQ(remainingToday().toInt(), during.toInt() - 10);
    v.SetInmateFacility(*v.tblHoldmark, v.xsFACICODE);
    v.tblHoldmark->open();
    ASSERT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), inmates.at(0)));
    ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row));

    // The other desk checks the visitor out.
    otherOfficer.times = {QTime(10, 30)};
    show(other, row);
    QString none;
    ASSERT_EQ(other.UpdateVisitorLog(QStringLiteral("COMPLETE"), none), svrSuccess);
    refresh.VisitorsAndInmatesTick();
    EXPECT_EQ(v.qryCurrentlyVisiting->recordCount(), 0);
    EXPECT_FALSE(v.qryFilteredVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    EXPECT_EQ(remainingToday().toInt(), during.toInt() - 10);
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

} // namespace

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmSharedINI.h"
#include "tests/support/QtPrinters.h"
#include "tests/visitation/VisitSite.h"
#include "visitation/commands/CheckInWalk.h"

#include <QSet>
#include <QSqlQuery>
#include <optional>

// The check-in walk without a window, on the demo site of both engines: the
// order of its refusals, the waiting rows it locks and unticks, ticked rows
// sharing the first booth, the waiting visitors offered after a check-out, and
// Check Out All.
namespace {

using plat::Button;
using visittest::VisitSite;

using testsupport::p;

// One allowed visitor-list row of a current inmate of the main jail.
struct VisitorRow {
    QString key, bookNo, visitorNo, inmateNo;
};

// The window as the walk sees it: what it shows and what the walk did to it.
struct Desk {
    bool waitingPage = false;
    QStringList ticked;
    QStringList unticked; // "" for all
    int currentInmatesShown = 0, waitingListReads = 0, checkOutRuns = 0, checkedOut = 0;
    // The bookings searched for, and how often the officer's search came back.
    QStringList searched;
    int searchesRestored = 0;

    TCheckInDesk seam()
    {
        TCheckInDesk d;
        d.WaitingPageShown = [this] { return waitingPage; };
        d.TickedWaitingRows = [this] { return ticked; };
        d.Untick = [this](const QString &key) {
            unticked << key;
            if (key.isEmpty()) ticked.clear();
            else ticked.removeAll(key);
        };
        d.ShowCurrentInmates = [this] { ++currentInmatesShown; };
        d.SearchInmate = [this](const QString &bookNo) { searched << bookNo; };
        d.RestoreInmateSearch = [this] { ++searchesRestored; };
        d.WaitingListRead = [this] { ++waitingListReads; };
        d.WhileCheckingOut = [this](const std::function<void()> &checkOuts) {
            ++checkOutRuns;
            checkOuts();
        };
        d.CheckedOut = [this] { ++checkedOut; };
        return d;
    }
};

class Walk : public VisitSite {
protected:
    void SetUp() override
    {
        VisitSite::SetUp();
        if (HasFatalFailure()) return;
        // Another workstation's connection, for the locks it holds.
        m_jail.setPrivateSession(true);
        m_shared = std::make_unique<TdtmSharedINI>();
        m_holdmark = std::make_unique<TdtmHoldmark>();
        dtmSharedINI = m_shared.get();
        dtmHoldmark = m_holdmark.get();
        TdtmVisit &v = visit();
        v.xsPXLoginName = QStringLiteral("JDOE");
        v.SetInmateFacility(*v.tblHoldmark, QStringLiteral("MAIN"));
        v.xtTableInUse = v.tblHoldmark;
        v.qryWaitingList->params().set(QStringLiteral("FaciCode"), QStringLiteral("MAIN"));
        v.qryCurrentlyVisiting->params().set(QStringLiteral("FACICODE"), QStringLiteral("MAIN"));
        // Nobody visiting, waiting or expected; any time of day within the hours; two booths.
        m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMPLETED = 1, ACTIVE = 0 WHERE COMPLETED = 0"));
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0 WHERE ACTIVE <> 0"));
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting"));
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitScheduled"));
        m_jail.exec(QStringLiteral("UPDATE CFGCELL SET THU_FROM = :A, THU_TO = :B"),
                    {{QStringLiteral("A"), QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
                     {QStringLiteral("B"), QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59))}});
        m_jail.exec(QStringLiteral("DELETE FROM CfgBooths WHERE CfgFaciFKey = :F"), p(QStringLiteral("F"), v.xsFACIUKey));
        booth(QStringLiteral("Family Room"), 3);
        booth(QStringLiteral("Booth 1"), 1);

        v.CheckInDialogs.SelectBooth = [this](plat::Dataset &, QString &name) {
            ++m_boothWindows;
            name = m_booths.isEmpty() ? QString() : m_booths.takeFirst();
            return !name.isEmpty();
        };
        v.CheckInDialogs.GetTimeEntry = [this](const QString &caption, const QString &, const QDateTime &now) {
            m_times << caption;
            if (m_duringTime) m_duringTime();
            return now;
        };
        m_walk = std::make_unique<TCheckInWalk>(v, m_desk.seam());
    }
    void TearDown() override
    {
        m_walk.reset();
        dtmHoldmark = nullptr;
        dtmSharedINI = nullptr;
        m_holdmark.reset();
        m_shared.reset();
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
        EXPECT_EQ(m_prompt.pendingAnswers(), 0);
        VisitSite::TearDown();
    }

    void booth(const QString &name, int room)
    {
        m_jail.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, UniqueKey) "
                                   "VALUES (:N, :M, 0, 1, :F, :K)"),
                    {{QStringLiteral("N"), name}, {QStringLiteral("M"), room}, {QStringLiteral("F"), visit().xsFACIUKey},
                     {QStringLiteral("K"), GetUniqueID()}});
    }
    // The n-th allowed visitor of the main jail's inmates who may have visits, one per inmate,
    // with no keep-from or victim record in the way.
    VisitorRow allowed(int n)
    {
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT V.UNIQUEKEY, V.INM_BOOKNO, V.VVORNID, V.INM_VORNID "
                                                 "FROM HMVISIT V JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO "
                                                 "WHERE H.FACICODE = 'MAIN' AND V.FACICODE = 'MAIN' AND V.STATUS = 1 "
                                                 "AND H.ALLOWVISIT = 1 "
                                                 "AND NOT EXISTS (SELECT 1 FROM HMKPFROM K WHERE K.VORNID = V.INM_VORNID AND K.KPF_MNINO = V.VVORNID) "
                                                 "AND NOT EXISTS (SELECT 1 FROM HMVICTIM I WHERE I.BOOKNO = V.INM_BOOKNO AND I.VICVORNID = V.VVORNID) "
                                                 "ORDER BY V.INM_BOOKNO, V.UNIQUEKEY"));
        QSet<QString> inmates;
        while (q.next()) {
            if (inmates.contains(q.value(1).toString())) continue;
            inmates << q.value(1).toString();
            if (n-- == 0) return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
        }
        ADD_FAILURE() << "not enough allowed visitors";
        return {};
    }
    // The visitor row in front of the officer: its inmate's visitor list on that row.
    void inFront(const VisitorRow &row)
    {
        ReopenAllWithParam({visit().qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), row.bookNo);
        ASSERT_TRUE(visit().qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row.key));
    }
    QString waitFor(const VisitorRow &row, int minutesAgo)
    {
        const QString key = GetUniqueID();
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) VALUES (:V, :A, :K)"),
                    {{QStringLiteral("V"), row.key}, {QStringLiteral("A"), madeAt().addSecs(-60 * minutesAgo)}, {QStringLiteral("K"), key}});
        return key;
    }
    // The waiting page in front, on its first row.
    void waitingPage()
    {
        m_desk.waitingPage = true;
        RefreshQuery(*visit().qryWaitingList, true);
        visit().qryWaitingList->first();
    }
    QString boothOf(const VisitorRow &row)
    {
        return text(QStringLiteral("SELECT BOOTH FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V AND COMPLETED = 0"),
                    {{QStringLiteral("B"), row.bookNo}, {QStringLiteral("V"), row.visitorNo}});
    }
    int openVisits() { return count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE COMPLETED = 0")); }
    int locks() { return count(QStringLiteral("SELECT COUNT(*) FROM QVADMIN.RecordLock")); }
    int logRows(const QString &note) { return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), p(QStringLiteral("N"), note)); }

    std::unique_ptr<TdtmSharedINI> m_shared;
    std::unique_ptr<TdtmHoldmark> m_holdmark;
    Desk m_desk;
    std::unique_ptr<TCheckInWalk> m_walk;
    QStringList m_booths, m_times;
    int m_boothWindows = 0;
    std::function<void()> m_duringTime;
};

// Check In with nobody waiting does nothing: no question, no lock, no crash.
TEST_F(Walk, NobodyWaitingChecksNobodyIn)
{
    m_jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting"));
    waitingPage();
    const int open = openVisits();
    EXPECT_FALSE(m_walk->CheckInVisitor(false));
    EXPECT_TRUE(m_prompt.calls().isEmpty());
    EXPECT_EQ(openVisits(), open);
    EXPECT_EQ(locks(), 0);
}

// A site that takes no writes is found at start-up, naming the database and
// why; then every check command refuses with those words before any dialog.
TEST_F(Walk, AnUnwritableSiteRefusesBeforeAnyDialog)
{
    const bool pg = m_jail.engine() == plat::Engine::PostgreSQL;
    m_jail.exec(pg ? QStringLiteral("SET default_transaction_read_only = on") : QStringLiteral("PRAGMA query_only = ON"));
    const QString refusal = visit().CheckSiteWritable();
    m_jail.exec(pg ? QStringLiteral("SET default_transaction_read_only = off") : QStringLiteral("PRAGMA query_only = OFF"));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The site cannot be written: database JAIL refuses changes ("))) << refusal.toStdString();
    EXPECT_TRUE(visit().CheckSiteWritable().isEmpty()) << "a site that takes writes";

    visit().xsWriteRefusal = refusal;
    const VisitorRow row = allowed(0);
    inFront(row);
    const int open = openVisits();
    m_prompt.clear();
    EXPECT_FALSE(m_walk->CheckInVisitor(false));
    m_walk->CheckOutVisitor(true);
    m_walk->CheckOutAll();
    EXPECT_EQ(m_prompt.texts(), QStringList(3, refusal)) << "no other question, no booth or time window";
    EXPECT_EQ(m_boothWindows, 0);
    EXPECT_TRUE(m_times.isEmpty());
    EXPECT_EQ(openVisits(), open);
    visit().xsWriteRefusal.clear();
}

// The first check that fails is the only one heard: each case fails two checks
// and only the earlier one speaks, with nothing written and no booth asked.
TEST_F(Walk, TheFirstRefusalIsTheOnlyOne)
{
    const VisitorRow row = allowed(0);
    const QString keepFrom = GetUniqueID(), victim = GetUniqueID();
    auto set = [&](const QString &sql) { m_jail.exec(sql, p(QStringLiteral("K"), row.key)); };
    auto keptFrom = [&](bool on) {
        m_jail.exec(QStringLiteral("DELETE FROM HMKPFROM WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), keepFrom));
        if (on)
            m_jail.exec(QStringLiteral("INSERT INTO HMKPFROM (VORNID, KPF_MNINO, UNIQUEKEY) VALUES (:I, :V, :K)"),
                        {{QStringLiteral("I"), row.inmateNo}, {QStringLiteral("V"), row.visitorNo}, {QStringLiteral("K"), keepFrom}});
    };
    auto aVictim = [&](bool on) {
        m_jail.exec(QStringLiteral("DELETE FROM HMVICTIM WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), victim));
        if (on)
            m_jail.exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, UNIQUEKEY) VALUES (:B, :I, :V, :K)"),
                        {{QStringLiteral("B"), row.bookNo}, {QStringLiteral("I"), row.inmateNo}, {QStringLiteral("V"), row.visitorNo},
                         {QStringLiteral("K"), victim}});
    };
    auto hours = [&](bool inside) {
        m_jail.exec(QStringLiteral("UPDATE CFGCELL SET THU_FROM = :A WHERE CELLKEY = (SELECT CELLKEY FROM HOLDMARK WHERE BOOKNO = :B)"),
                    {{QStringLiteral("A"), QDateTime(QDate(1899, 12, 30), inside ? QTime(0, 0) : QTime(23, 0))},
                     {QStringLiteral("B"), row.bookNo}});
    };
    struct Case {
        const char *what;
        int status;
        bool active, keepFrom, allowKeepFrom, victim, outsideHours;
        QList<Button> answers;
        QString heard;
    };
    const QList<Case> cases{
        {"disallowed and visiting", 0, true, false, false, false, false, {}, QStringLiteral("] is not allowed to visit.")},
        {"banned and on the keep-from list", 2, false, true, false, false, false, {}, QStringLiteral("] is not allowed to visit.")},
        {"visiting and on the keep-from list", 1, true, true, false, false, false, {}, QStringLiteral("] is already visiting.")},
        {"kept from and a victim", 1, false, true, false, true, false, {}, QStringLiteral("  The visitation is not allowed.")},
        {"kept from, allowed by the officer's no, and a victim", 1, false, true, true, true, false, {Button::No},
         QStringLiteral(" is on the Keep From list for Inmate [")},
        {"a victim outside the hours", 1, false, false, false, true, true, {Button::No},
         QStringLiteral(" is listed as a victim on a current case for Inmate [")},
        {"outside the hours", 1, false, false, false, false, true, {Button::No}, QStringLiteral("special visitations")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set(QStringLiteral("UPDATE HMVISIT SET STATUS = %1, ACTIVE = %2 WHERE UNIQUEKEY = :K").arg(c.status).arg(c.active ? 1 : 0));
        keptFrom(c.keepFrom);
        m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("AllowKeepFromPeopleOnVisitorList"), c.allowKeepFrom);
        aVictim(c.victim);
        hours(!c.outsideHours);
        inFront(row);
        m_prompt.clear();
        for (Button b : c.answers) m_prompt.answerButton(b);
        EXPECT_FALSE(m_walk->CheckInVisitor(false));
        ASSERT_EQ(m_prompt.calls().size(), 1) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_TRUE(m_prompt.last().text.contains(c.heard)) << m_prompt.last().text.toStdString();
        EXPECT_EQ(openVisits(), 0);
    }
    EXPECT_EQ(m_boothWindows, 0);
    EXPECT_EQ(logRows(QStringLiteral("Check In Visitor")), 0);
    // Outside the waiting page the walk neither locks nor unticks anything.
    EXPECT_TRUE(m_desk.unticked.isEmpty());
    EXPECT_EQ(m_desk.currentInmatesShown, 0);
}

// An inmate under a visitation restriction takes no visit: refused before
// any other check, and when the restriction comes while the officer enters the
// time, inside the check-in's transaction; no visit is written either way.
TEST_F(Walk, ARestrictedInmateIsRefused)
{
    const VisitorRow row = allowed(0);
    const auto restricted = [&](bool on) {
        m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET ALLOWVISIT = :A WHERE BOOKNO = :B"),
                    {{QStringLiteral("A"), on ? 0 : 1}, {QStringLiteral("B"), row.bookNo}});
    };
    const QString refusal = QStringLiteral("] is restricted from visitation.  The visitation is not allowed.");
    restricted(true);
    inFront(row);
    EXPECT_FALSE(m_walk->CheckInVisitor(false));
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.startsWith(QStringLiteral("Inmate [")) && m_prompt.last().text.endsWith(refusal))
        << m_prompt.last().text.toStdString();
    EXPECT_EQ(m_boothWindows, 0);

    restricted(false);
    m_booths = {QStringLiteral("Family Room")};
    m_duringTime = [&] { restricted(true); };
    m_prompt.clear();
    EXPECT_FALSE(m_walk->CheckInVisitor(false));
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(refusal)) << m_prompt.last().text.toStdString();
    EXPECT_EQ(openVisits(), 0);
    EXPECT_EQ(logRows(QStringLiteral("Check In Visitor")), 0);
}

// Three ticked rows go into the booth the first visitor chose: one booth
// window, no question about the hours, each row locked while its visitor is
// checked in and unticked once done, and no lock left afterwards.
TEST_F(Walk, TickedRowsShareTheFirstBoothEachLockedInTurn)
{
    const VisitorRow rows[] = {allowed(0), allowed(1), allowed(2)};
    m_jail.exec(QStringLiteral("UPDATE CFGCELL SET THU_FROM = :A"), p(QStringLiteral("A"), QDateTime(QDate(1899, 12, 30), QTime(23, 0))));
    QStringList waits;
    for (int i = 0; i < 3; ++i) waits << waitFor(rows[i], 30 - i);
    waitingPage();
    m_desk.ticked = {waits[2], waits[0], waits[1]};
    m_booths = {QStringLiteral("Family Room")};
    QStringList lockedDuring;
    QList<int> locksDuring;
    m_duringTime = [&] {
        lockedDuring << m_walk->LockedWaitingListKey();
        locksDuring << locks();
    };
    EXPECT_TRUE(m_walk->CheckInVisitor(false));
    for (const VisitorRow &row : rows) EXPECT_EQ(boothOf(row), QStringLiteral("Family Room"));
    EXPECT_EQ(m_boothWindows, 1);
    // The rows in the order of the ticked list the window gives.
    EXPECT_EQ(lockedDuring, (QStringList{waits[2], waits[0], waits[1]}));
    EXPECT_EQ(locksDuring, (QList<int>{1, 1, 1}));
    EXPECT_EQ(m_desk.unticked, (QStringList{waits[2], waits[0], waits[1]}));
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(logRows(QStringLiteral("Check In Visitor")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting")), 0);
    EXPECT_GE(m_desk.waitingListReads, 3);
    EXPECT_TRUE(m_walk->LockedWaitingListKey().isEmpty());
    EXPECT_EQ(locks(), 0);
}

// One ticked row is no walk: the current row is checked in, as a single
// visitor (the hours are asked about).
TEST_F(Walk, OneTickedRowChecksInTheCurrentRow)
{
    const VisitorRow first = allowed(0), second = allowed(1);
    const QString firstWait = waitFor(first, 20);
    const QString secondWait = waitFor(second, 10);
    m_jail.exec(QStringLiteral("UPDATE CFGCELL SET THU_FROM = :A"), p(QStringLiteral("A"), QDateTime(QDate(1899, 12, 30), QTime(23, 0))));
    waitingPage();
    ASSERT_TRUE(visit().qryWaitingList->locate(QStringLiteral("UniqueKey"), secondWait));
    m_desk.ticked = {firstWait};
    m_booths = {QStringLiteral("Booth 1")};
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m_walk->CheckInVisitor(false));
    EXPECT_EQ(boothOf(second), QStringLiteral("Booth 1"));
    EXPECT_TRUE(boothOf(first).isEmpty());
    EXPECT_TRUE(m_prompt.last().text.contains(QStringLiteral("special visitations")));
    EXPECT_EQ(m_desk.unticked, QStringList{secondWait});
    EXPECT_EQ(m_desk.ticked, QStringList{firstWait});
    EXPECT_EQ(m_desk.currentInmatesShown, 1);
    EXPECT_EQ(locks(), 0);
}

// A walk that meets a row it cannot take ends there, unticks every row and
// leaves no lock: a row another officer holds, or a visitor who is no longer listed.
TEST_F(Walk, ARowItCannotTakeEndsTheWalk)
{
    struct Case {
        const char *what;
        bool heldElsewhere;
        QString heard;
    };
    for (const Case &c : {Case{"held by another officer", true, QStringLiteral("Another officer is in the process of checking in this visitor.")},
                          Case{"the inmate left the facility", false,
                               QStringLiteral("The visitor record could not be found.  Please ensure it has not been deleted.")}}) {
        SCOPED_TRACE(c.what);
        m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMPLETED = 1, ACTIVE = 0 WHERE COMPLETED = 0"));
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0"));
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting"));
        const VisitorRow first = allowed(0), second = allowed(1), third = allowed(2);
        const QStringList waits{waitFor(first, 30), waitFor(second, 20), waitFor(third, 10)};
        if (c.heldElsewhere) ASSERT_TRUE(LockRecordByUniqueKey(m_jail, QStringLiteral("HMVisitWaiting"), waits[1]));
        else m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET FACICODE = :F WHERE BOOKNO = :B"),
                         {{QStringLiteral("F"), text(QStringLiteral("SELECT MIN(FACILITYID) FROM CFGFACI WHERE FACILITYID <> 'MAIN'"))},
                          {QStringLiteral("B"), second.bookNo}});
        // The inmate list as it is now.
        visit().tblHoldmark->close();
        waitingPage();
        m_desk.ticked = waits;
        m_desk.unticked.clear();
        m_desk.searched.clear();
        m_desk.searchesRestored = 0;
        m_booths = {QStringLiteral("Family Room")};
        m_prompt.clear();
        EXPECT_TRUE(m_walk->CheckInVisitor(false));
        // An inmate the list does not show is searched by his booking; the
        // officer's own search comes back once the walk ends.
        EXPECT_EQ(m_desk.searched, c.heldElsewhere ? QStringList() : QStringList{second.bookNo});
        EXPECT_EQ(m_desk.searchesRestored, c.heldElsewhere ? 0 : 1);
        EXPECT_EQ(boothOf(first), QStringLiteral("Family Room"));
        EXPECT_TRUE(boothOf(second).isEmpty());
        EXPECT_TRUE(boothOf(third).isEmpty());
        EXPECT_EQ(m_prompt.texts(), QStringList{c.heard});
        EXPECT_EQ(m_desk.unticked, (QStringList{waits[0], waits[1], QString()}));
        EXPECT_TRUE(m_desk.ticked.isEmpty());
        EXPECT_TRUE(m_walk->LockedWaitingListKey().isEmpty());
        EXPECT_EQ(locks(), c.heldElsewhere ? 1 : 0);
        if (c.heldElsewhere) UnlockRecordByUniqueKey(m_jail, QStringLiteral("HMVisitWaiting"), waits[1]);
        else m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET FACICODE = 'MAIN' WHERE BOOKNO = :B"), p(QStringLiteral("B"), second.bookNo));
    }
}

// After a check-out the first waiting visitor no other workstation holds is
// offered once; the officer's yes checks him in, from whatever page.
TEST_F(Walk, ACheckOutOffersTheNextFreeWaitingVisitor)
{
    const VisitorRow leaving = allowed(0), held = allowed(1), next = allowed(2), last = allowed(3);
    inFront(leaving);
    m_booths = {QStringLiteral("Booth 1")};
    ASSERT_TRUE(m_walk->CheckInVisitor(false));
    const QString heldWait = waitFor(held, 30);
    waitFor(next, 20);
    waitFor(last, 10);
    ASSERT_TRUE(LockRecordByUniqueKey(m_jail, QStringLiteral("HMVisitWaiting"), heldWait));
    const QString inmateName = text(QStringLiteral("SELECT LNAME FROM HOLDMARK WHERE BOOKNO = :B"), p(QStringLiteral("B"), next.bookNo)).trimmed();

    m_prompt.clear();
    m_prompt.answerButton(Button::Yes);
    m_booths = {QStringLiteral("Family Room")};
    m_times.clear();
    m_walk->CheckOutVisitor(true);
    EXPECT_TRUE(boothOf(leaving).isEmpty());
    EXPECT_EQ(boothOf(next), QStringLiteral("Family Room"));
    EXPECT_TRUE(boothOf(held).isEmpty());
    EXPECT_TRUE(boothOf(last).isEmpty());
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.startsWith(QStringLiteral("[ "))) << m_prompt.last().text.toStdString();
    EXPECT_TRUE(m_prompt.last().text.contains(inmateName)) << m_prompt.last().text.toStdString();
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(".  \r\nDo you want to check in the visitor?")));
    EXPECT_EQ(m_times, (QStringList{QStringLiteral("Check Out Visitor"), QStringLiteral("Check In Visitor")}));
    EXPECT_EQ(m_desk.checkOutRuns, 1);
    EXPECT_EQ(m_desk.checkedOut, 1);
    EXPECT_EQ(logRows(QStringLiteral("Check Out Visitor")), 1);
    EXPECT_TRUE(m_walk->LockedWaitingListKey().isEmpty());
    EXPECT_EQ(locks(), 1) << "only the other workstation's";
    UnlockRecordByUniqueKey(m_jail, QStringLiteral("HMVisitWaiting"), heldWait);
}

// A waiting visitor who cannot be seated (his inmate's booth is full) is
// passed over after a check-out; the next one who can is offered.
TEST_F(Walk, OnlyAWaitingVisitorWhoCanBeSeatedIsOffered)
{
    const VisitorRow inRoom = allowed(0), leaving = allowed(1), next = allowed(2);
    m_jail.exec(QStringLiteral("UPDATE CfgBooths SET MaxVisitors = 1 WHERE BoothName = 'Family Room'"));
    inFront(inRoom);
    m_booths = {QStringLiteral("Family Room")};
    ASSERT_TRUE(m_walk->CheckInVisitor(false));
    inFront(leaving);
    m_booths = {QStringLiteral("Booth 1")};
    ASSERT_TRUE(m_walk->CheckInVisitor(false));
    // Another visitor of the inmate in the full family room waits first.
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE INM_BOOKNO = :B AND STATUS = 1 AND UNIQUEKEY <> :K "
                                             "ORDER BY UNIQUEKEY"),
                              {{QStringLiteral("B"), inRoom.bookNo}, {QStringLiteral("K"), inRoom.key}});
    ASSERT_TRUE(q.next());
    VisitorRow second = inRoom;
    second.key = q.value(0).toString();
    waitFor(second, 30);
    waitFor(next, 20);
    EXPECT_FALSE(visit().CanBeSeated(inRoom.bookNo));
    const QString nextInmate = text(QStringLiteral("SELECT LNAME FROM HOLDMARK WHERE BOOKNO = :B"), p(QStringLiteral("B"), next.bookNo)).trimmed();

    inFront(leaving);
    m_prompt.clear();
    m_prompt.answerButton(Button::Yes);
    m_booths = {QStringLiteral("Booth 1")};
    m_walk->CheckOutVisitor(true);
    ASSERT_EQ(m_prompt.calls().size(), 1) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_TRUE(m_prompt.last().text.contains(nextInmate)) << m_prompt.last().text.toStdString();
    EXPECT_EQ(boothOf(next), QStringLiteral("Booth 1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :K"), p(QStringLiteral("K"), second.key)), 1)
        << "still waiting";
    EXPECT_EQ(locks(), 0);
}

// The offer names the booth the inmate is in, the word "Booth" once.
TEST_F(Walk, TheOfferNamesTheInmatesBoothOnce)
{
    const QList<std::pair<QString, QString>> cases{{QStringLiteral("Booth 7"), QStringLiteral(" currently in Booth 7.")},
                                                   {QStringLiteral("Garden"), QStringLiteral(" currently in Booth Garden.")}};
    int n = 0;
    for (const auto &[name, said] : cases) {
        SCOPED_TRACE(name.toStdString());
        booth(name, 2);
        const VisitorRow row = allowed(n++);
        inFront(row);
        m_booths = {name};
        ASSERT_TRUE(m_walk->CheckInVisitor(false));
        const QString wait = waitFor(row, 5);
        RefreshQuery(*visit().qryWaitingList, true);
        ASSERT_TRUE(visit().qryWaitingList->locate(QStringLiteral("UniqueKey"), wait));
        m_prompt.clear();
        m_prompt.answerButton(Button::No);
        EXPECT_FALSE(m_walk->ConfirmNextWaitingVisitor());
        EXPECT_TRUE(m_prompt.last().text.contains(said)) << m_prompt.last().text.toStdString();
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting WHERE UniqueKey = :K"), p(QStringLiteral("K"), wait));
    }
}

// Check Out All: a no leaves everything as it was; a visit that cannot be
// checked out ends the walk before the waiting list is offered; otherwise
// every visit ends and the waiting visitors are offered until a no.
TEST_F(Walk, CheckOutAll)
{
    const VisitorRow a = allowed(0), b = allowed(1), c = allowed(2), waiting1 = allowed(3), waiting2 = allowed(4);
    for (const VisitorRow &row : {a, b, c}) {
        inFront(row);
        m_booths << QStringLiteral("Family Room");
        ASSERT_TRUE(m_walk->CheckInVisitor(false));
    }
    waitFor(waiting1, 20);
    waitFor(waiting2, 10);
    ASSERT_EQ(openVisits(), 3);

    m_prompt.clear();
    m_prompt.answerButton(Button::No);
    m_walk->CheckOutAll();
    EXPECT_EQ(openVisits(), 3);
    EXPECT_EQ(m_desk.checkOutRuns, 0);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
    EXPECT_EQ(m_prompt.last().defaultButton, Button::No);

    // The first visit listed has lost its visiting mark: the walk stops at it.
    plat::Dataset &visiting = *visit().qryCurrentlyVisiting;
    RefreshQuery(visiting, true);
    const plat::ParamList firstVisit{{QStringLiteral("V"), visiting.fieldByName(QStringLiteral("VVORNID")).asString()},
                                     {QStringLiteral("B"), visiting.fieldByName(QStringLiteral("BOOKNO")).asString()}};
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0 WHERE VVORNID = :V AND INM_BOOKNO = :B"), firstVisit);
    m_prompt.clear();
    m_prompt.answerButton(Button::Yes);
    m_walk->CheckOutAll();
    EXPECT_EQ(openVisits(), 3);
    EXPECT_EQ(m_prompt.texts().size(), 2) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("No Visitors Available"));
    EXPECT_EQ(m_desk.checkOutRuns, 1);
    EXPECT_EQ(m_desk.checkedOut, 1);
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 1 WHERE VVORNID = :V AND INM_BOOKNO = :B"), firstVisit);

    m_prompt.clear();
    m_times.clear();
    m_prompt.answerButton(Button::Yes); // check out all
    m_prompt.answerButton(Button::Yes); // the first waiting visitor
    m_booths = {QStringLiteral("Booth 1")};
    m_prompt.answerButton(Button::No); // the second
    m_walk->CheckOutAll();
    EXPECT_EQ(openVisits(), 1);
    EXPECT_EQ(boothOf(waiting1), QStringLiteral("Booth 1"));
    EXPECT_TRUE(boothOf(waiting2).isEmpty());
    EXPECT_EQ(m_times, (QStringList{"Check Out Visitor", "Check Out Visitor", "Check Out Visitor", "Check In Visitor"}));
    EXPECT_EQ(logRows(QStringLiteral("Check Out Visitor")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting")), 1);
    EXPECT_EQ(m_desk.checkOutRuns, 2);
    EXPECT_EQ(m_desk.checkedOut, 2);
    EXPECT_TRUE(m_walk->LockedWaitingListKey().isEmpty());
    EXPECT_EQ(locks(), 0);
}

} // namespace

namespace {

// With every booth taken the officer may put the visitor on the waiting list:
// yes adds one row (a second time is refused), no adds none.
TEST_F(Walk, FullBoothsOfferTheWaitingList)
{
    const VisitorRow row = allowed(0);
    m_jail.exec(QStringLiteral("DELETE FROM CfgBooths WHERE CfgFaciFKey = :F"), p(QStringLiteral("F"), visit().xsFACIUKey));
    auto waiting = [&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :K"), p(QStringLiteral("K"), row.key));
    };
    const QString offer = QStringLiteral("All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?");
    struct Case {
        const char *what;
        std::optional<Button> answer;
        int rows;
        QString last;
    };
    // A visitor who waits already is not asked again.
    for (const Case &c : {Case{"no", Button::No, 0, offer}, Case{"yes", Button::Yes, 1, offer},
                          Case{"again", std::nullopt, 1,
                               QStringLiteral("All visitor booths are currently in use.  The visitor stays on the waiting list.")}}) {
        SCOPED_TRACE(c.what);
        inFront(row);
        m_prompt.clear();
        if (c.answer) m_prompt.answerButton(*c.answer);
        EXPECT_FALSE(m_walk->CheckInVisitor(false));
        EXPECT_EQ(m_prompt.last().text, c.last);
        EXPECT_EQ(waiting(), c.rows);
        EXPECT_EQ(openVisits(), 0);
    }
    // Only the check-in writes a log row; the waiting list writes none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")), 0);
}

// The waiting list keeps one row per visitor-list row whoever adds it: the
// database refuses a second, as when two workstations add at the same moment.
TEST_F(Walk, TheDatabaseKeepsOneWaitingRowPerVisitor)
{
    const VisitorRow row = allowed(0);
    waitFor(row, 5);
    EXPECT_ANY_THROW(waitFor(row, 1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :K"), p(QStringLiteral("K"), row.key)), 1);
}

} // namespace

namespace {

// A ban that ran out a minute ago no longer refuses the visitor; a permanent
// one refuses whatever its old expiry says.
TEST_F(Walk, AnExpiredBanNoLongerRefusesAndAPermanentOneAlwaysDoes)
{
    const VisitorRow row = allowed(0);
    auto banned = [&](bool permanent, const QDateTime &expired) {
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, PERMANENTBAN = :P, EXPIRED = :E WHERE UNIQUEKEY = :K"),
                    {{QStringLiteral("P"), permanent ? 1 : 0}, {QStringLiteral("E"), expired}, {QStringLiteral("K"), row.key}});
        inFront(row);
        m_prompt.clear();
    };
    banned(true, madeAt().addYears(-1));
    EXPECT_FALSE(m_walk->CheckInVisitor(false));
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral("] is not allowed to visit."))) << m_prompt.last().text.toStdString();
    EXPECT_EQ(openVisits(), 0);

    banned(false, madeAt().addSecs(-60));
    m_booths = {QStringLiteral("Family Room")};
    EXPECT_TRUE(m_walk->CheckInVisitor(false));
    EXPECT_EQ(boothOf(row), QStringLiteral("Family Room"));
}

} // namespace

#include "foundation/QvUniqueID.h"
#include "tests/visitation/CheckInSite.h"

#include <QSqlQuery>

// The booths a check-in offers, on the demo site of both engines: full
// booths and the waiting list, the inmate's own booth, passes and the walk's
// booth, and today's scheduled visits linked to the visit.
namespace {

using plat::Button;
using namespace visittest;

// With no seat in any booth the visitor may use, no booth is offered: the
// waiting list is, once; a visitor who waits already keeps his place.
TEST_F(CheckIn, EveryBoothFullOffersTheWaitingListOnce)
{
    visiting(visitorRow(1, 0), QStringLiteral("Booth 1"));
    visiting(visitorRow(2, 0), QStringLiteral("Booth 2"));
    visiting(visitorRow(3, 0), QStringLiteral("Pass Booth"));
    QString lastInRoom;
    for (int i = 1; i <= 3; ++i) lastInRoom = visiting(visitorRow(i, 1), QStringLiteral("Family Room"));
    const QString row = visitorRow(0, 0);
    show(row);
    EXPECT_FALSE(visit().CanBeSeated(inmates.at(0)));

    const QString question = QStringLiteral("All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?");
    m_prompt.answerButton(Button::No);
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.texts(), QStringList{question});
    EXPECT_EQ(officer.boothWindows, 0) << "no booth to choose";

    m_jail.exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) VALUES (:K, :A, 'WAITS-0')"),
                {{QStringLiteral("K"), row}, {QStringLiteral("A"), at(QTime(9, 30))}});
    m_prompt.clear();
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.texts(), QStringList{"All visitor booths are currently in use.  The visitor stays on the waiting list."});
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Information);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :K"), key(row)), 1);

    // A seat frees in the family room: the visitor can be seated there.
    m_jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE UNIQUEKEY = :K"), key(lastInRoom));
    EXPECT_TRUE(visit().CanBeSeated(inmates.at(0)));
    officer.booth = QStringLiteral("Family Room");
    officer.times = {QTime(10, 0)};
    m_prompt.clear();
    ASSERT_EQ(checkIn(), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(officer.offered, QStringList{"Family Room"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :K"), key(row)), 0);
}

TEST_F(CheckIn, InmateAlreadyInABoothTakesHisVisitorsThere)
{
    const QString row = visitorRow(0, 0);
    visiting(visitorRow(0, 1), QStringLiteral("Family Room"));
    visiting(visitorRow(0, 2), QStringLiteral("Family Room"));
    // Another inmate in the room fills it (three visitors of three).
    const QString otherInmate = visiting(visitorRow(1, 0), QStringLiteral("Family Room"));
    show(row);
    const QString waiting = QStringLiteral("All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?");
    m_prompt.answerButton(Button::Yes).answerButton(Button::No);
    EXPECT_EQ(checkIn(), svrAddToWaiting);
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.texts(), (QStringList{waiting, waiting}));
    EXPECT_EQ(officer.boothWindows, 0) << "only the inmate's booth is his";
    EXPECT_TRUE(logRows(row).isEmpty());
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);

    // Two visitors of three: the officer is asked, naming the booth and the count.
    m_jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE UNIQUEKEY = :K"), key(otherInmate));
    m_prompt.clear();
    m_prompt.answerButton(Button::No).answerButton(Button::Yes);
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_TRUE(logRows(row).isEmpty());
    officer.times = {QTime(10, 0)};
    QString boothUsed;
    EXPECT_EQ(checkIn(visit(), boothUsed), svrSuccess);
    const QString question =
        QStringLiteral("Booth [ Family Room ] already has 2 visitor(s).  Do you want to continue and add the visitor to the booth?");
    EXPECT_EQ(m_prompt.texts(), (QStringList{question, question}));
    EXPECT_EQ(m_prompt.last().kind, plat::ScriptedPrompt::CallKind::Message);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Confirmation);
    EXPECT_EQ(boothUsed, QStringLiteral("Family Room"));
    EXPECT_EQ(openIn(QStringLiteral("Family Room")), 3);
    EXPECT_EQ(officer.boothWindows, 0);
}

TEST_F(CheckIn, BoothsOfferedPassesAndTheWalksBooth)
{
    // Booth 2 is taken by one inmate; the family room takes several.
    visiting(visitorRow(1, 0), QStringLiteral("Booth 2"));
    visiting(visitorRow(2, 0), QStringLiteral("Family Room"));
    const QString row = visitorRow(0, 0);
    show(row);
    const QString fullName = visit().tblVisit->value(QStringLiteral("fullname")).toString();

    // Cancel at the booth window: nothing further is asked or written.
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(officer.offered, (QStringList{"Booth 1", "Family Room", "Pass Booth"}));
    EXPECT_TRUE(officer.timeEntries.isEmpty());

    // A booth with passes: an empty pass is refused until one is given or the officer cancels.
    officer.booth = QStringLiteral("Pass Booth");
    m_prompt.answerText(QString()).answerText(QStringLiteral("   ")).answerCancel();
    EXPECT_EQ(checkIn(), svrFail);
    const QString mustEnter = QStringLiteral("You must enter a Pass ID.");
    const QString forVisitor = QStringLiteral("For Visitor: ") + fullName;
    EXPECT_EQ(m_prompt.texts(), (QStringList{forVisitor, mustEnter, forVisitor, mustEnter, forVisitor}));
    EXPECT_EQ(m_prompt.calls().first().caption, QStringLiteral("Enter Pass ID:"));
    EXPECT_TRUE(officer.timeEntries.isEmpty());
    EXPECT_TRUE(logRows(row).isEmpty());

    // A pass longer than its column is refused on both engines; the box stops at that length.
    m_prompt.clear();
    m_prompt.answerText(QString(64, u'9')).answerCancel();
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.texts(), (QStringList{forVisitor, "A Pass ID has at most 10 characters.", forVisitor}));
    EXPECT_EQ(m_prompt.calls().first().maxLength, 10);
    EXPECT_TRUE(logRows(row).isEmpty());

    m_prompt.clear();
    m_prompt.answerText(QStringLiteral("P-17"));
    officer.times = {QTime(10, 0)};
    ASSERT_EQ(checkIn(), svrSuccess);
    EXPECT_EQ(logRow(logRows(row).first())["PASSID"].toString(), QStringLiteral("P-17"));

    // The inmate's booth is full (one of one): his next visitor may only wait.
    show(visitorRow(0, 1));
    m_prompt.clear();
    m_prompt.answerButton(Button::No);
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.texts(), QStringList{"All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?"});

    // A walk's later visitor goes into the walk's booth while it has room, without being asked.
    const int windows = officer.boothWindows;
    show(visitorRow(2, 1));
    m_prompt.clear();
    officer.times = {QTime(10, 0)};
    QString walkBooth = QStringLiteral("Family Room");
    EXPECT_EQ(checkIn(visit(), walkBooth), svrSuccess);
    EXPECT_EQ(walkBooth, QStringLiteral("Family Room"));
    EXPECT_TRUE(m_prompt.calls().isEmpty());
    EXPECT_EQ(officer.boothWindows, windows);
    EXPECT_EQ(openIn(QStringLiteral("Family Room")), 2);
    // ... and not once it is full.
    m_jail.exec(QStringLiteral("UPDATE CfgBooths SET MaxVisitors = 2 WHERE BoothName = 'Family Room'"));
    show(visitorRow(2, 2));
    EXPECT_EQ(checkIn(visit(), walkBooth), svrFail);
    EXPECT_EQ(m_prompt.texts(), QStringList{"The booth selected has reached the maximum number of visitors."});
    // A walk's booth of passes asks the pass.
    show(visitorRow(0, 1));
    m_jail.exec(QStringLiteral("UPDATE CfgBooths SET MaxVisitors = 2 WHERE BoothName = 'Pass Booth'"));
    m_prompt.clear();
    m_prompt.answerCancel();
    QString passBooth = QStringLiteral("Pass Booth");
    EXPECT_EQ(checkIn(visit(), passBooth), svrFail);
    EXPECT_EQ(m_prompt.last().caption, QStringLiteral("Enter Pass ID:"));

    // No booth at all.
    m_jail.exec(QStringLiteral("UPDATE CfgBooths SET CfgFaciFKey = 'ELSEWHERE'"));
    show(visitorRow(3, 0));
    m_prompt.clear();
    m_prompt.answerButton(Button::Yes);
    EXPECT_EQ(checkIn(), svrAddToWaiting);
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

// The booth window lets no full booth be chosen; one that hands back a full
// booth all the same has it refused once, with nothing written, and is not
// offered the choice again and again.
TEST_F(CheckIn, AFullBoothHandedBackByTheBoothWindowIsRefused)
{
    m_jail.exec(QStringLiteral("UPDATE CfgBooths SET MaxVisitors = 1 WHERE BoothName = 'Family Room'"));
    visiting(visitorRow(1, 0), QStringLiteral("Family Room"));
    const QString row = visitorRow(0, 0);
    show(row);
    int windows = 0;
    visit().CheckInDialogs.SelectBooth = [&](plat::Dataset &, QString &name) {
        ++windows;
        name = QStringLiteral("Family Room");
        return true;
    };
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(m_prompt.texts(), QStringList{"The booth selected has reached the maximum number of visitors."});
    EXPECT_TRUE(logRows(row).isEmpty());
    EXPECT_TRUE(officer.timeEntries.isEmpty());
}

TEST_F(CheckIn, TodaysScheduledVisitIsLinkedAndEarlierOnesMissed)
{
    const QString row = visitorRow(0, 0);
    int n = 0;
    auto schedule = [&](const QDateTime &when, const QVariant &logKey = QVariant(QMetaType::fromType<QString>()), int noShow = 0) {
        const QString k = QStringLiteral("SCHED%1").arg(++n);
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, HMVSTLogFKey, ConfirmedNoShow, "
                                   "UniqueKey) VALUES (:F, :A, :L, :N, :K)"),
                    {{QStringLiteral("F"), row}, {QStringLiteral("A"), when}, {QStringLiteral("L"), logKey},
                     {QStringLiteral("N"), noShow}, {QStringLiteral("K"), k}});
        return k;
    };
    const QString yesterday = schedule(at(QTime(14, 0), -1));
    const QString nine = schedule(at(QTime(9, 0)));
    const QString one = schedule(at(QTime(13, 0)));
    const QString three = schedule(at(QTime(15, 0)));
    const QString tomorrow = schedule(at(QTime(9, 0), 1));
    const QString missed = schedule(at(QTime(8, 0)), QString(), 1);
    const QString kept = schedule(at(QTime(8, 30)), QStringLiteral("EARLIER-VISIT"));
    auto state = [&](const QString &k) {
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT COALESCE(HMVSTLogFKey, ''), ConfirmedNoShow FROM HMVisitScheduled "
                                                 "WHERE UniqueKey = :K"),
                                  key(k));
        return q.next() ? q.value(0).toString() + u'/' + q.value(1).toString() : QString();
    };

    show(row);
    officer.booth = QStringLiteral("Booth 1");
    officer.times = {QTime(9, 45)};
    officer.scheduled = at(QTime(13, 0));
    ASSERT_EQ(checkIn(), svrSuccess);
    EXPECT_EQ(officer.scheduledShown, (QList<QDateTime>{at(QTime(9, 0)), at(QTime(13, 0)), at(QTime(15, 0))}));
    const QString logKey = logRows(row).first();
    EXPECT_EQ(state(one), logKey + QStringLiteral("/0"));
    EXPECT_EQ(state(nine), QStringLiteral("/1"));
    EXPECT_EQ(state(three), QStringLiteral("/0")) << "a later one stays open";
    EXPECT_EQ(state(yesterday), QStringLiteral("/0"));
    EXPECT_EQ(state(tomorrow), QStringLiteral("/0"));
    EXPECT_EQ(state(missed), QStringLiteral("/1"));
    EXPECT_EQ(state(kept), QStringLiteral("EARLIER-VISIT/0"));
    EXPECT_FALSE(visit().qryGeneric->isActive());

    // A single one is linked without a window.
    m_clock.set(at(QTime(16, 0)));
    officer.times = {QTime(10, 30)};
    ASSERT_EQ(checkOut(), svrSuccess);
    m_clock.set(at(QTime(16, 5)));
    officer.times = {QTime(16, 0)};
    officer.scheduledShown.clear();
    ASSERT_EQ(checkIn(), svrSuccess);
    EXPECT_TRUE(officer.scheduledShown.isEmpty());
    const QStringList open = logRows(row, QStringLiteral("AND L.COMPLETED = 0"));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(state(three), open.first() + QStringLiteral("/0"));
}

} // namespace

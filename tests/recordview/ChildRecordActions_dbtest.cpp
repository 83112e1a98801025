// The view, add and delete commands of the record window's lists: what they
// delete, what they log (also when the officer says No) and what they open,
// run as an officer runs them.
#include "booking/faHMGenericGrid.h"
#include "legal/cases/faCases.h"
#include "legal/events/faEvents.h"
#include "legal/transport/faTrasportation.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "recordview/ChildRecordActions.h"
#include "recordview/detail/fmDetails.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecEventsTab.h"
#include "recordview/tabs/faHMRecPropertyTab.h"
#include "recordview/tabs/faHMRecTransportationTab.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using plat::Button;
using recordtest::RecordSite;

class ChildRecords : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        for (const char *module : {"JAILINSID", "JAILTRANS"}) grant(module, "RUN");
        for (const char *section : {"ADD_PROPERTY", "DELETE_PROPERTY", "VIEW_PROPERTY", "ADD_SCREENING", "DEL_SCREENING"})
            grant("HOLDMARK", section);
        signInAgain();
        view(QStringLiteral("B24-0001"), m_key);
        m_record = std::make_unique<TInmateRecord>(module());
        m_record->TakeBookingInView();
        m_record->LoadTabRights(tabProperty);
        m_record->LoadTabRights(tabMedicalScreening);
    }
    // The officer signs in again, so that the rights granted since count
    // (a session keeps the levels it has read).
    void signInAgain()
    {
        m_accessModule = std::make_unique<TdtmAccess>();
        dtmAccess = m_accessModule.get();
        m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
        module().SignIn(QStringLiteral("POFFICER"));
    }
    void TearDown() override
    {
        m_record.reset();
        DetailLegalFrames() = TDetailLegalFrames();
        RecordSite::TearDown();
    }

    // The runner over the booking in view, with a detail window that only notes what it was asked.
    TChildRecordActions runner()
    {
        TChildRecordHost host;
        host.ViewDetails = [this](int kind, bool add) {
            m_details << QStringLiteral("%1 %2").arg(kind).arg(add ? QStringLiteral("add") : QStringLiteral("view"));
            return 1;
        };
        host.EditIssuedProperty = [] { return false; };
        host.AddIssuedProperty = [] {};
        return TChildRecordActions(*m_record, host);
    }
    // Runs the command as its action does, a failure shown with its label.
    bool run(const char *name)
    {
        TChildRecordActions actions = runner();
        const TChildRecordAction *row = TChildRecordActions::Find(QLatin1String(name));
        EXPECT_NE(row, nullptr) << name;
        bool done = false;
        if (row) plat::ActionList::guard([&] { done = actions.Run(*row); }, QStringLiteral("TfrmHMInmRecView.") + QLatin1String(name));
        return done;
    }
    // The log rows of that note, as "KEY1 KEY2 KEY3".
    QStringList logged(const char *note)
    {
        QStringList rows;
        const plat::Session::Rows found = m_access.admin.session().fetchAll(
            QStringLiteral("SELECT KEY1, KEY2, KEY3 FROM JAILTRANSLOG WHERE NOTE2 = ? ORDER BY KEY3"), {QLatin1String(note)});
        for (const QList<QVariant> &r : found.rows)
            rows << QStringLiteral("%1 %2 %3").arg(r[0].toString().trimmed(), r[1].toString().trimmed(), r[2].toString().trimmed()).trimmed();
        return rows;
    }
    int rows(const QString &table, const QString &where = QStringLiteral("1 = 1"))
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where);
    }
    void event(const char *no, const char *key, const char *link = "")
    {
        exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, LINK_TO_HMEVNPER, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', :N, :I, :L, :K)"),
             {{QStringLiteral("N"), QLatin1String(no)},
              {QStringLiteral("I"), ++m_eventInt},
              {QStringLiteral("L"), QLatin1String(link)},
              {QStringLiteral("K"), QLatin1String(key)}});
    }
    // A person of an event, and the same person in the event's incident.
    void involved(const char *eventKey, const char *person, const char *key)
    {
        const plat::ParamList p{{QStringLiteral("E"), QLatin1String(eventKey)}, {QStringLiteral("P"), QLatin1String(person)},
                                {QStringLiteral("K"), QLatin1String(key)}};
        exec(QStringLiteral("INSERT INTO HMEVNPER (EVNT_UNIQUEKEY, PERSONTYPE, PERVORNID, LNAME, UNIQUEKEY) VALUES (:E, 'I', :P, 'X', :K)"), p);
        exec(QStringLiteral("INSERT INTO HMINCPER (EVNT_UNIQUEKEY, PERVORNID, UNIQUEKEY) VALUES (:E, :P, :K)"), p);
    }
    void openEvents() { ReopenAllWithParam({module().qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B24-0001")); }

    QString m_key;
    std::unique_ptr<TInmateRecord> m_record;
    QStringList m_details;
    int m_eventInt = 0;
};

// A declined delete leaves the record and its log row, and the officer saw
// the table's question.
TEST_F(ChildRecords, ADeclinedDeleteKeepsTheRecordAndItsLogRow)
{
    TdtmHoldmark &m = module();
    exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'MOV0001', 1, 'M1')"));
    exec(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'MED0001', 1, 'MD1')"));
    exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'PRO0001', 1, 'PR1')"));
    exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Returned, UniqueKey) VALUES ('B24-0001', 0, 'IP1')"));
    ReopenAllWithParam({m.qryHMMove, m.qryProperty, m.qryHMIssuedProp}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    ReopenAllWithParam({m.qryMedical}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    const struct {
        const char *action, *table, *note, *logged;
    } cases[] = {
        {"actDeleteMove", "HMMOVE", "Delete Move Record", "B24-0001 P1 MOV0001"},
        {"actDeleteMedicalScreening", "HMMEDI", "Delete Medical Screening Record", "B24-0001 P1 MED0001"},
        {"actDeleteProperty", "HMIPROP", "Delete Property Record", "B24-0001 P1 PRO0001"},
        {"actDeleteIssuedProperty", "HMIssuedProp", "Delete Issued Property Record", "B24-0001 P1 "},
    };
    for (const auto &c : cases) {
        m_prompt.clear();
        m_prompt.answerButton(Button::No);
        EXPECT_FALSE(run(c.action)) << c.action;
        EXPECT_EQ(rows(QLatin1String(c.table)), 1) << c.action;
        EXPECT_EQ(logged(c.note), QStringList{QString::fromLatin1(c.logged).trimmed()}) << c.action;
        EXPECT_EQ(m_prompt.texts(), QStringList{QLatin1String(TChildRecordActions::Find(QLatin1String(c.action))->Confirmation)}) << c.action;
    }
    // Yes deletes; the issued item's list follows.
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(run("actDeleteIssuedProperty"));
    EXPECT_EQ(rows(QStringLiteral("HMIssuedProp")), 0);
    EXPECT_TRUE(m.qryHMIssuedProp->isEmpty());
}

// Without HMDELETEEVENTS the officer is told, nothing is deleted, the log
// row stays and the list shows what the database holds.
TEST_F(ChildRecords, DeletingAnEventWithoutTheRightDeletesNothing)
{
    TdtmHoldmark &m = module();
    event("EVN0001", "E1");
    involved("E1", "P1", "EP1");
    openEvents();
    event("EVN0002", "E2"); // written by another workstation since the list was read
    m_prompt.answerButton(Button::Ok);
    EXPECT_TRUE(run("actDeleteEvent"));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("You do not have access rights to delete events.")});
    EXPECT_EQ(rows(QStringLiteral("HMEVENT")), 2);
    EXPECT_EQ(rows(QStringLiteral("HMEVNPER")), 1);
    EXPECT_EQ(logged("Delete Event Record"), QStringList{QStringLiteral("B24-0001 P1 EVN0001")});
    EXPECT_EQ(m.qryEvent->recordCount(), 2);
}

// A primary event goes with its copies, its incident and every person row,
// after its question; No deletes nothing; a failure on the way deletes nothing.
TEST_F(ChildRecords, DeletingAPrimaryEventTakesItsCopiesIncidentsAndPersonsTogether)
{
    grant("HOLDMARK", "HMDELETEEVENTS");
    const struct {
        const char *what;
        Button answer;
        bool fails;
        int events, persons, incidents;
    } cases[] = {
        {"No", Button::No, false, 3, 3, 1},
        {"a delete refused half-way", Button::Yes, true, 3, 3, 1},
        {"Yes", Button::Yes, false, 1, 1, 0},
    };
    event("EVN0001", "E1");
    involved("E1", "P1", "EP1");
    involved("E1", "P2", "EP2");
    exec(QStringLiteral("INSERT INTO HMINCIDE (BOOKNO, VORNID, EVNT_UNIQUEKEY, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'E1', 'IN1')"));
    // The copy another booking got, and an event of its own that stays.
    exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, LINK_TO_HMEVNPER, UNIQUEKEY) VALUES "
                        "('B24-0002', 'P2', 'EVN0001', 1, 'E1', 'E1C')"));
    event("EVN0002", "E2");
    involved("E2", "P1", "EP3");
    for (const auto &c : cases) {
        if (c.fails) refuse(QStringLiteral("HMEVENT"), QStringLiteral("DELETE"));
        openEvents();
        ASSERT_TRUE(module().qryEvent->locate(QStringLiteral("EVENTNO"), QStringLiteral("EVN0001"))) << c.what;
        m_prompt.clear();
        m_prompt.setAcknowledgeNotices(true);
        m_prompt.answerButton(c.answer);
        run("actDeleteEvent");
        if (c.fails) allow(QStringLiteral("HMEVENT"), QStringLiteral("DELETE"));
        EXPECT_EQ(rows(QStringLiteral("HMEVENT")), c.events) << c.what;
        EXPECT_EQ(rows(QStringLiteral("HMEVNPER")), c.persons) << c.what;
        EXPECT_EQ(rows(QStringLiteral("HMINCPER")), c.persons) << c.what;
        EXPECT_EQ(rows(QStringLiteral("HMINCIDE")), c.incidents) << c.what;
        EXPECT_EQ(m_prompt.texts().value(0),
                  QStringLiteral("Deleting the original inmate event will result in all inmates events \r\nbeing deleted.  Do you want to continue? "))
            << c.what;
        if (c.fails) {
            EXPECT_EQ(m_prompt.texts().size(), 2) << "the failure is shown";
        }
    }
    EXPECT_EQ(rows(QStringLiteral("HMEVENT"), QStringLiteral("UNIQUEKEY = 'E2'")), 1);
    EXPECT_EQ(module().qryEvent->recordCount(), 1);
}

// A copy loses only this inmate's rows of the event it copies, and itself;
// when the copy cannot go (it has persons of its own), those rows stay too.
TEST_F(ChildRecords, DeletingACopyTakesOnlyThisInmatesRows)
{
    grant("HOLDMARK", "HMDELETEEVENTS");
    for (const bool refused : {true, false}) {
        exec(QStringLiteral("DELETE FROM HMEVENT"));
        exec(QStringLiteral("DELETE FROM HMEVNPER"));
        exec(QStringLiteral("DELETE FROM HMINCPER"));
        exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, UNIQUEKEY) VALUES ('B24-0002', 'P2', 'EVN0001', 1, 'E0')"));
        involved("E0", "P2", "EP2");
        involved("E0", "P1", "EP1");
        event("EVN0001", "E0C", "E0");
        if (refused) involved("E0C", "P3", "EP3");
        openEvents();
        m_prompt.clear();
        m_prompt.setAcknowledgeNotices(true);
        run("actDeleteEvent");
        EXPECT_EQ(rows(QStringLiteral("HMEVENT"), QStringLiteral("UNIQUEKEY = 'E0C'")), refused ? 1 : 0) << refused;
        EXPECT_EQ(rows(QStringLiteral("HMEVNPER"), QStringLiteral("EVNT_UNIQUEKEY = 'E0' AND PERVORNID = 'P1'")), refused ? 1 : 0) << refused;
        EXPECT_EQ(rows(QStringLiteral("HMINCPER"), QStringLiteral("EVNT_UNIQUEKEY = 'E0' AND PERVORNID = 'P1'")), refused ? 1 : 0) << refused;
        EXPECT_EQ(rows(QStringLiteral("HMEVNPER"), QStringLiteral("PERVORNID = 'P2'")), 1) << refused;
        EXPECT_EQ(rows(QStringLiteral("HMEVENT"), QStringLiteral("UNIQUEKEY = 'E0'")), 1) << refused;
        EXPECT_EQ(m_prompt.texts(), refused ? QStringList{QStringLiteral("You can't delete an event with persons in it.")} : QStringList{})
            << refused;
    }
}

// The persons list open on another event says nothing of the copy being
// deleted: only the copy's own persons refuse its deletion.
TEST_F(ChildRecords, AnotherEventsPersonsListDoesNotBlockADeletion)
{
    grant("HOLDMARK", "HMDELETEEVENTS");
    exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, UNIQUEKEY) VALUES ('B24-0002', 'P2', 'EVN0001', 1, 'E0')"));
    involved("E0", "P1", "EP1");
    event("EVN0001", "E0C", "E0");
    event("EVN0002", "E2");
    involved("E2", "P1", "EP2");
    openEvents();
    TdtmHoldmark &m = module();
    ASSERT_TRUE(m.qryEvent->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("E2")));
    ReopenAllWithParam({m.qryEvnPer}, QStringLiteral("EVNT_UNIQUEKEY"), QStringLiteral("E2"));
    ASSERT_FALSE(m.qryEvnPer->isEmpty());
    ASSERT_TRUE(m.qryEvent->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("E0C")));
    m_prompt.setAcknowledgeNotices(true);
    run("actDeleteEvent");
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("HMEVENT"), QStringLiteral("UNIQUEKEY = 'E0C'")), 0);
    EXPECT_EQ(rows(QStringLiteral("HMEVNPER"), QStringLiteral("EVNT_UNIQUEKEY = 'E2'")), 1);
}

// The right to delete events is asked again inside the deletion: taken away
// while the officer answered the question, nothing is deleted.
TEST_F(ChildRecords, TheDeleteRightIsAskedAgainInsideTheDeletion)
{
    m_access.writeSettings(QStringLiteral("PermissionCaching=0\n[Server]\nServerKey=0TestServerKey00000001\n[Paths]\nLibPath=%1/\n").arg(m_lib));
    grant("HOLDMARK", "HMDELETEEVENTS");
    signInAgain();
    event("EVN0001", "E1");
    involved("E1", "P1", "EP1");
    openEvents();
    holdmarktest::MeanwhilePrompt prompt;
    plat::PromptScope scope(prompt);
    prompt.setAcknowledgeNotices(true);
    prompt.answerButton(Button::Yes);
    prompt.meanwhile = [this] { exec(QStringLiteral("DELETE FROM AccessV4 WHERE SECTION = 'HMDELETEEVENTS'")); };
    run("actDeleteEvent");
    EXPECT_EQ(prompt.texts().value(1), QStringLiteral("You do not have access rights to delete events."));
    EXPECT_EQ(rows(QStringLiteral("HMEVENT")), 1);
    EXPECT_EQ(rows(QStringLiteral("HMEVNPER")), 1);
}

// Marking a return stamps the time and the officer; taking it back clears
// both; twice leaves the row as it was.
TEST_F(ChildRecords, TogglingTheReturnedStatusTwiceLeavesItAsItWas)
{
    TdtmHoldmark &m = module();
    exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Returned, UniqueKey) VALUES ('B24-0001', 0, 'IP1')"));
    ReopenAllWithParam({m.qryHMIssuedProp}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    const auto stored = [this] {
        const plat::Session::Rows r = m_access.admin.session().fetchAll(
            QStringLiteral("SELECT Returned, ReceivedOn, ReceivedByPerNo FROM HMIssuedProp WHERE UniqueKey = 'IP1'"), {});
        return QStringLiteral("%1 %2 %3")
            .arg(r.rows[0][0].toInt())
            .arg(r.rows[0][1].isNull() ? QStringLiteral("-") : QStringLiteral("stamped"),
                 r.rows[0][2].isNull() ? QStringLiteral("-") : r.rows[0][2].toString().trimmed());
    };
    EXPECT_TRUE(run("actChangeReturnedStatus"));
    EXPECT_EQ(stored(), QStringLiteral("1 stamped E100"));
    EXPECT_EQ(m.qryHMIssuedProp->fieldByName(QStringLiteral("ReceivedOn")).asDateTime(), m_clock.now());
    EXPECT_TRUE(run("actChangeReturnedStatus"));
    EXPECT_EQ(stored(), QStringLiteral("0 - -"));
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

// Adding property logs the row that was current before (empty on an empty
// list), even when the officer then says No.
TEST_F(ChildRecords, AddingPropertyLogsTheRowBeforeTheAdd)
{
    TdtmHoldmark &m = module();
    ReopenAllWithParam({m.qryProperty}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(run("actAddProperty"));
    EXPECT_EQ(logged("Add Property Record"), QStringList{QStringLiteral("B24-0001 P1")});
    EXPECT_TRUE(m_details.isEmpty());
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(run("actAddProperty"));
    EXPECT_EQ(m_details, QStringList{QStringLiteral("1 add")});
}

// --- as an officer works the window

// A double click views the row only while viewing is allowed: without
// VIEW_PROPERTY nothing opens and nothing is logged.
TEST_F(ChildRecords, ADoubleClickViewsPropertyOnlyWithTheRight)
{
    exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'PRO0001', 1, 'PR1')"));
    for (const char *level : {"XX", "FA"}) {
        exec(QStringLiteral("DELETE FROM AccessV4 WHERE SECTION = 'VIEW_PROPERTY'"));
        grant("HOLDMARK", "VIEW_PROPERTY", QLatin1String(level));
        signInAgain();
        int frames = 0;
        BookingNeighbours().CreatePropertyFrame = [&frames](QWidget *owner) -> TDetailFrame {
            ++frames;
            auto *frame = new QWidget(owner);
            QTimer::singleShot(0, owner, [owner] { static_cast<QDialog *>(owner)->done(1); });
            return {frame, nullptr};
        };
        inWindow([&](TfrmHMInmRecView &w) {
            w.NavigateTabs(tabProperty);
            plat::DataGrid *table = w.fraHMInmRecView1->tbsProperties->fraHMGenericGrid5->wwDBGrid1;
            QApplication::processEvents();
            ASSERT_EQ(table->model()->rowCount(), 1);
            // Both lists show on their pages, above their buttons.
            EXPECT_TRUE(table->isVisible());
            EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("bbactViewProperty"))->isEnabled(), QByteArray(level) == "FA");
            uitest::doubleClick(table->viewport(), table->visualRect(table->model()->index(0, 1)).center());
            TfaHMRecPropertyTab &tab = *w.fraHMInmRecView1->tbsProperties;
            tab.pgctrlProperty->setCurrentIndex(1);
            EXPECT_TRUE(tab.fraHMGenericGrid10->isVisible());
            w.fraJailButton->click();
        });
        const bool allowed = QByteArray(level) == "FA";
        EXPECT_EQ(frames, allowed ? 1 : 0) << level;
        EXPECT_EQ(logged("View Property Record").size(), allowed ? 1 : 0) << level;
    }
}

// The case, event and movement frames open in the detail window from their
// tabs, viewed by a double click on the row, and events and movements added
// by their Add button, which makes the record.
TEST_F(ChildRecords, TheFramesOpenFromTheirTabs)
{
    DetailLegalFrames().CreateEventFrame = CreateEventFrame;
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', 1, 'C1')"));
    event("EVN0001", "E1");
    involved("E1", "P1", "EP1");
    exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'MOV0001', 1, 'M1')"));
    const struct {
        int tab;
        const char *button; // none: a double click on the list's first row
        const char *frame;
        const char *note;
    } cases[] = {
        {tabCases, nullptr, "fraCases", "View Case Record"},
        {tabEvents, nullptr, "fraEvents", "View Event Record"},
        {tabEvents, "bbactAddEvent", "fraEvents", "Add Event Record"},
        {tabTransportation, nullptr, "fraTrasportation", "View Move Record"},
        {tabTransportation, "bbactAddMove", "fraTrasportation", "Add Move Record"},
    };
    m_prompt.setAcknowledgeNotices(true);
    for (const auto &c : cases) {
        const QString what = QString::number(c.tab) + u' ' + QLatin1String(c.note);
        m_prompt.clear();
        m_prompt.answerButton(Button::Yes); // "Add new EVENT record?"
        QString shown;
        inWindow([&](TfrmHMInmRecView &w) {
            w.NavigateTabs(c.tab);
            QApplication::processEvents();
            uitest::onModal([&](QWidget *dialog) {
                auto *details = qobject_cast<TfrmDetails *>(dialog);
                ASSERT_NE(details, nullptr) << what.toStdString();
                if (QWidget *frame = details->findChild<QWidget *>(QLatin1String(c.frame))) shown = frame->objectName();
                details->done(2);
            });
            if (c.button) {
                auto *button = w.findChild<QPushButton *>(QLatin1String(c.button));
                ASSERT_NE(button, nullptr) << c.button;
                ASSERT_TRUE(button->isEnabled()) << c.button;
                button->click();
            } else {
                auto *grid = w.fraHMInmRecView1->Tab(c.tab)->findChild<plat::DataGrid *>();
                ASSERT_NE(grid, nullptr);
                ASSERT_GE(grid->model()->rowCount(), 1);
                uitest::doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 1)).center());
            }
            w.fraJailButton->click();
        });
        EXPECT_EQ(shown, QLatin1String(c.frame)) << what.toStdString();
        EXPECT_EQ(logged(c.note).size(), 1) << what.toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("HMEVENT"), QStringLiteral("BOOKNO = 'B24-0001'")), 2);
}

// A command kept off by two things at once says the first of them that must
// change: an empty keep-from list the officer may not delete from anyway.
TEST_F(ChildRecords, ACommandOffForTwoReasonsSaysTheFirstThatMustChange)
{
    TChildRecordActions actions = runner();
    const TChildRecordAction *row = TChildRecordActions::Find(QStringLiteral("actDeleteKeepFrom"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(actions.Enabled(*row));
    EXPECT_EQ(actions.Why(*row), QStringLiteral("The list has no record."));
}

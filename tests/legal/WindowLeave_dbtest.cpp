#include "custody/property/faPropertyRec.h"
#include "custody/screening/MedicalScreeningSharedFrame.h"
#include "foundation/utWindowLeave.h"
#include "legal/cases/CaseRules.h"
#include "legal/charges/fmHMCharges.h"
#include "legal/events/EventRecordRules.h"
#include "legal/events/faEvents.h"
#include "legal/events/fmEVNPerStatement.h"
#include "legal/events/fmHMDISPLNedit.h"
#include "legal/events/fmMinorWarning.h"
#include "legal/incidents/IncidentReportRules.h"
#include "legal/incidents/fmHMIncident.h"
#include "legal/transport/faTrasportation.h"
#include "legal/transport/TransportationRecord.h"
#include "recordview/InmateRecord.h"
#include "recordview/detail/fmDetails.h"
#include "recordview/fmHMInmRecView.h"
#include "tests/legal/EventFormsSite.h"

#include <QApplication>
#include <QKeyEvent>

using legaltest::EventFormsSite;
using plat::Button;

// A window of the booking side always lets the officer out: with nothing
// changed Escape closes it without a question and stores nothing; a change
// is asked about, and a change that lacks a value the window requires can be
// dropped, the question naming the value. Every code list is empty, as on a
// site nobody has set up yet.

class WindowLeave;

namespace {

// One window of the booking side, over a record of its own.
struct LeaveCase {
    const char *name;
    // The record the window shows, and the rights to change it.
    std::function<void(WindowLeave &)> prepare;
    // Shows the window modally; returns once it is gone.
    std::function<void()> open;
    // A change the window then holds (lacking its required value, where it has one).
    std::function<void(WindowLeave &, QWidget *window)> change;
    // The required values' messages the question names; none: the window
    // has none missing and asks whether to save.
    QStringList missing;
    // The changed column as stored.
    std::function<QString(WindowLeave &)> stored;
};

} // namespace

// The row's name in the test's name and its messages.
void PrintTo(const LeaveCase &c, std::ostream *os) { *os << c.name; }

namespace {

void escape(QWidget *window)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
}

} // namespace

class WindowLeave : public EventFormsSite, public ::testing::WithParamInterface<LeaveCase> {
public:
    // What the table's rows set up.
    using EventFormsSite::exec;
    using EventFormsSite::grant;
    using EventFormsSite::incident;
    using EventFormsSite::m_access;
    using EventFormsSite::module;
    using EventFormsSite::openLists;

    void TearDown() override
    {
        DetailLegalFrames() = TDetailLegalFrames();
        BookingNeighbours() = TBookingNeighbours();
        IncidentWindows() = TIncidentWindows();
        EventFormsSite::TearDown();
    }

    // Case CASE0001 of the booking, without a level, with one charge (its
    // counts as given), current in the module with its charges.
    void caseWithCharge(const QVariant &counts)
    {
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', 1, 'CA-1')"));
        exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, FSN, COUNTS, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'CASE0001', 'CHRG0001', 1, '812.014', :C, 'CH-1')"),
             {{QStringLiteral("C"), counts}});
        for (const char *section : {"ADD_EDIT_CASES", "ADD_EDIT_CHARGE", "DELETE_CHARGES"}) grant("HOLDMARK", section);
        TdtmHoldmark &m = module();
        for (QString *level : {&m.xsHMAccessLevel, &m.xsAdd_EditCasesAccess, &m.xsAdd_EditChargesAccess}) *level = QStringLiteral("FA");
        ReopenAllWithParam({m.qryCases}, QStringLiteral("BookNo"), m.xsHMNO);
        m.qryCases->locate(QStringLiteral("CASENO"), QStringLiteral("CASE0001"));
        m.xsHMCASENO = QStringLiteral("CASE0001");
        ReopenAllWithParam({m.qryCharges}, QStringLiteral("BookNo;CaseNo"), QVariantList{m.xsHMNO, QStringLiteral("CASE0001")});
    }
    QString column(const QString &sql) { return scalar(sql).toString().trimmed(); }
    void setting(const char *group, const char *id, bool value) { m_shared->WriteBooleanValue(QLatin1String(group), QLatin1String(id), value); }
    static void set(plat::Dataset *row, const char *field, const QVariant &value)
    {
        if (!row->isEditing()) row->edit();
        row->fieldByName(QLatin1String(field)).setValue(value);
    }
};

namespace {

std::vector<LeaveCase> windows()
{
    const QVariant noText(QMetaType::fromType<QString>());
    return {
        {"InmateRecord",
         [](WindowLeave &t) {
             t.setting("Booking", "InmateJurisdictionMandatory", false);
             t.setting("Booking", "InmateStatusMandatory", true);
         },
         [] { ViewInmateRecord(); },
         [](WindowLeave &, QWidget *w) {
             WindowLeave::set(&qobject_cast<TfrmHMInmRecView *>(w)->Record().Booking(), "RELIGION", QStringLiteral("QUAKER"));
         },
         {QStringLiteral("Inmate Status is required.")},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT RELIGION FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")); }},
        {"Case", [](WindowLeave &t) { t.caseWithCharge(1); }, [] { ViewDetails(tabCases, false); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryCases, "OFFENSENO", QStringLiteral("O-1")); }, {TCaseRules::kCaseLevelRequired},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT OFFENSENO FROM HMCASE")); }},
        {"Charge", [](WindowLeave &t) { t.caseWithCharge(QVariant(QMetaType::fromType<int>())); },
         [] { ViewCharges(*dtmHoldmark); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryCharges, "FSDESC", QStringLiteral("CHANGED")); },
         {QStringLiteral("Charge counts are mandatory.")}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT FSDESC FROM HMCHARGE")); }},
        {"Event",
         [](WindowLeave &t) {
             DetailLegalFrames().CreateEventFrame = CreateEventFrame;
             ReopenAllWithParam({t.module().qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
         },
         [] { ViewDetails(tabEvents, false); },
         [noText](WindowLeave &t, QWidget *) {
             plat::Dataset *event = t.module().qryEvent;
             WindowLeave::set(event, "COMMENTS", QStringLiteral("Changed"));
             WindowLeave::set(event, "REPOFFNAME", noText);
             WindowLeave::set(event, "REPOFFNO", noText);
         },
         {TEventRecordRules::kNotAllInfo}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT COMMENTS FROM HMEVENT")); }},
        {"Incident",
         [](WindowLeave &t) {
             InstallIncidentWindows();
             t.incident(QStringLiteral("JIN1"));
         },
         [] {
             dtmHMIncident()->ViewIncidentFromOutside(QStringLiteral("POFFICER"), QStringLiteral("B24-0001"), QStringLiteral("P1"),
                                                      QStringLiteral("MAIN"), QStringLiteral("FA"), QString(), QStringLiteral("JIN1"));
         },
         [](WindowLeave &, QWidget *) {
             WindowLeave::set(dtmHMIncident()->tblIncide, "INCDATE", QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
         },
         {TIncidentReportRules::kFutureDate}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT INCDATE FROM HMINCIDE")); }},
        {"Transportation",
         [](WindowLeave &t) {
             for (const char *right : {"RUN", "EDIT"})
                 t.m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QStringLiteral("JAILTRANS"), QLatin1String(right),
                                  QStringLiteral("FA"));
             t.exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, DEST, MOVETYPE, COMMENTS, UNIQUEKEY) "
                                   "VALUES ('B24-0001', 'P1', 'MOV0001', 1, 'COURT HOUSE', 'O', 'old', 'MO-1')"));
             ReopenAllWithParam({t.module().qryHMMove}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
         },
         [] { ViewDetails(tabTransportation, false); },
         [](WindowLeave &, QWidget *w) {
             auto *frame = w->findChild<TfraTrasportation *>();
             ASSERT_NE(frame, nullptr);
             WindowLeave::set(frame->Record()->qrySelectedInmateMoveRecord, "COMMENTS", QStringLiteral("new"));
         },
         {}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT COMMENTS FROM HMMOVE")); }},
        {"Property",
         [](WindowLeave &t) {
             InstallPropertyFrame();
             TdtmHoldmark &m = t.module();
             m.xsAddProperty = QStringLiteral("FA");
             t.exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', "
                                   "'PRO0001', 1, 'PR1')"));
             ReopenAllWithParam({m.qryProperty}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
         },
         [] { ViewDetails(tabProperty, false); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryProperty, "COMMENTS", QStringLiteral("new")); },
         {QStringLiteral("You must enter a Location to Save or Exit this window."),
          QStringLiteral("You must enter a Receiving Officer to Save or Exit this window.")},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT COMMENTS FROM HMIPROP")); }},
        {"MedicalScreening",
         [](WindowLeave &t) {
             InstallMedicalScreeningFrame();
             TdtmHoldmark &m = t.module();
             m.xsAddMedicalScreening = QStringLiteral("FA");
             t.exec(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, INMATEDOCNAME, UNIQUEKEY) "
                                   "VALUES ('B24-0001', 'P1', 'MED0001', 1, 'DR GREGORY', 'ME-1')"));
             ReopenAllWithParam({m.qryMedical}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
         },
         [] { ViewDetails(tabMedicalScreening, false); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryMedical, "INMATEDOCNAME", QStringLiteral("DR HOUSE")); },
         {}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT INMATEDOCNAME FROM HMMEDI")); }},
        {"EventStatement",
         [](WindowLeave &t) {
             TdtmHoldmark &m = t.module();
             ReopenAllWithParam({m.qryEvnPer}, QStringLiteral("EVNT_UNIQUEKEY"), QStringLiteral("EV-1"));
             m.qryEvnPer->locate(QStringLiteral("PERVORNID"), QStringLiteral("P1"));
         },
         [] { ViewPersonStatement(); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryEvnPer, "STATEMENT", QStringLiteral("I saw it.")); }, {},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT STATEMENT FROM HMEVNPER WHERE PERVORNID = 'P1'")); }},
        {"MinorWarning",
         [](WindowLeave &t) {
             t.exec(QStringLiteral("INSERT INTO HMTICKET (BOOKNO, VORNID, EVENTNO, TICKETNO, TICKETInt, LOCATION, UNIQUEKEY) "
                                   "VALUES ('B24-0001', 'P1', 'EVN0001', 'TCK001', 1, 'DAYROOM', 'T-1')"));
             t.openLists();
         },
         [] { ViewTickets(); }, [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryHMTickets, "LOCATION", QStringLiteral("YARD")); },
         {}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT LOCATION FROM HMTICKET")); }},
        {"DisciplinaryReport",
         [](WindowLeave &t) {
             t.exec(QStringLiteral("INSERT INTO HMDISPLN (BOOKNO, VORNID, EVENTNO, MNINO, STMT_OF_FACTS, LINKEVENT_UNIQUEKEY, UNIQUEKEY) "
                                   "VALUES ('B24-0001', 'P1', 'EVN0001', 'P1', 'Refused.', 'EV-1', 'DI-1')"));
             t.openLists();
         },
         [] { ViewOrEditDisReport(QString(), QString()); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryHMDispln, "STMT_OF_FACTS", QStringLiteral("Threw his tray.")); },
         {}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT STMT_OF_FACTS FROM HMDISPLN")); }},
    };
}

} // namespace

// Nothing changed: Escape closes the window at once, asking nothing and storing nothing.
TEST_P(WindowLeave, EscapeClosesAWindowWithoutChanges)
{
    const LeaveCase &c = GetParam();
    c.prepare(*this);
    const QString before = c.stored(*this);
    bool closed = false;
    QStringList asked;
    uitest::onModal([&](QWidget *window) {
        const qsizetype shown = m_prompt.calls().size();
        escape(window);
        closed = !window->isVisible();
        asked = m_prompt.texts().mid(shown);
    });
    c.open();
    EXPECT_TRUE(closed);
    EXPECT_EQ(asked, QStringList());
    EXPECT_EQ(c.stored(*this), before);
}

// A change: the close box asks. Where the change lacks a required value the
// question names it and offers to drop the change (Yes); otherwise it offers
// to save, to drop (No) or to stay. Dropped, nothing of it is stored and the
// window is gone.
TEST_P(WindowLeave, TheCloseBoxOffersToDropAChange)
{
    const LeaveCase &c = GetParam();
    c.prepare(*this);
    const QString before = c.stored(*this);
    m_prompt.answerButton(c.missing.isEmpty() ? Button::No : Button::Yes);
    bool closed = false;
    plat::ScriptedPrompt::Call question;
    uitest::onModal([&](QWidget *window) {
        c.change(*this, window);
        const qsizetype shown = m_prompt.calls().size();
        window->close();
        closed = !window->isVisible();
        if (m_prompt.calls().size() > shown) question = m_prompt.calls().at(shown);
    });
    c.open();
    EXPECT_TRUE(closed);
    if (c.missing.isEmpty()) {
        EXPECT_EQ(question.buttons, (QList<Button>{Button::Yes, Button::No, Button::Cancel})) << question.describe().toStdString();
    } else {
        EXPECT_EQ(question.text, LeaveDiscardQuestion(c.missing));
        EXPECT_EQ(question.buttons, (QList<Button>{Button::Yes, Button::No}));
    }
    EXPECT_EQ(c.stored(*this), before);
    EXPECT_EQ(m_prompt.failures(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(BookingSide, WindowLeave, ::testing::ValuesIn(windows()),
                         [](const ::testing::TestParamInfo<LeaveCase> &info) { return std::string(info.param.name); });

/*
 * Opens a table of booking-side windows one by one over rows written to a test database and checks
 * what leaving them asks, tells and stores. windows() builds the table, whose rows carry lambdas
 * that prepare the record, open the window modally, change it and read the stored column back. A
 * test prepares the record, notes the stored value and hands uitest::onModal a callback, which
 * acts on the window while the row's open call is blocked in it; the callback therefore has to be
 * in place before open. changedElsewhere() is looked up by the row's name and supplies what the
 * two refused-save tests need, and they skip rows it lacks. The lambdas and the tests share the
 * fixture's module, settings and scripted prompt, so a leftover answer or an unfinished edit in
 * one step would colour the next.
 */
#include "booking/fmKPFROM.h"
#include "booking/utKeepFromRecord.h"
#include "custody/classification/fmHMInmateAssessment.h"
#include "custody/classification/fmHMInmateAssessment_PREA.h"
#include "custody/classification/fmInitialCustody.h"
#include "custody/forms/UserFormBuilder.h"
#include "custody/forms/dmUserDefForms.h"
#include "custody/forms/fmClassificationInterview.h"
#include "custody/property/PropertyItemAddEditForm.h"
#include "custody/property/faPropertyRec.h"
#include "custody/property/fmIssuedProperty.h"
#include "custody/screening/MedicalScreeningSharedFrame.h"
#include "foundation/utWindowLeave.h"
#include "legal/cases/CaseRules.h"
#include "legal/charges/fmHMCharges.h"
#include "legal/events/EventRecordRules.h"
#include "legal/events/faEvents.h"
#include "legal/events/fmEVNPerStatement.h"
#include "legal/events/fmHMDISPLNedit.h"
#include "legal/events/fmMinorWarning.h"
#include "legal/incidents/IncidentNarratives.h"
#include "legal/incidents/IncidentReportRules.h"
#include "legal/incidents/fmHMIncNarrative.h"
#include "legal/incidents/fmHMIncident.h"
#include "legal/incidents/fmIncStatement.h"
#include "legal/transport/faTrasportation.h"
#include "legal/transport/TransportationRecord.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/DateTimeEdit.h"
#include "recordview/InmateRecord.h"
#include "recordview/detail/fmDetails.h"
#include "recordview/fmHMInmRecView.h"
#include "recordview/specials/SpecialRequirements.h"
#include "recordview/specials/fmSpecialRequirement.h"
#include "tests/legal/EventFormsSite.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <map>
#include <memory>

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
    // Serves twice: as the last part of the generated test name, where GoogleTest accepts only
    // letters, digits and underscores and wants no duplicates, and as the key looked up in
    // changedElsewhere(). Renaming a row here without renaming it there makes its two refused-save
    // tests skip instead of fail.
    const char *name;
    // The record the window shows, and the rights to change it.
    std::function<void(WindowLeave &)> prepare;
    // Shows the window modally; returns once it is gone.
    std::function<void(WindowLeave &)> open;
    // A change the window then holds (lacking its required value, where it has one).
    std::function<void(WindowLeave &, QWidget *window)> change;
    // The required values' messages the question names; none: the window
    // has none missing and asks whether to save.
    QStringList missing;
    // The changed column as stored.
    std::function<QString(WindowLeave &)> stored;
    // The window's own question whether to store the changes (none:
    // kLeaveSaveQuestion).
    QString saveQuestion = {};
    // The window's own question for changes it does not store on the way
    // out, its save being a command of its own (none: it offers to save, or
    // asks the discard question of the missing values).
    QString discardQuestion = {};
};

// The row's name in the test's messages.
[[maybe_unused]] void PrintTo(const LeaveCase &c, std::ostream *os) { *os << c.name; }

void escape(QWidget *window)
{
    // sendEvent delivers the key before it returns, so the caller can look at the window's
    // visibility on the next line. It also leaves ownership with the caller, which is why the
    // event may live on the stack; postEvent would need one from the heap. The key goes to the
    // window itself, not to the child that has the focus.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
}

} // namespace

// Fixture for the table's rows, which run as plain lambdas outside the class; the using
// declarations therefore make the inherited helpers public. Its own helpers either write a record
// and make it current in the module, or read and change one. They touch the database and the
// global data modules, so a row calls them from its lambdas, when a test is running, and not while
// the table is built.
class WindowLeave : public EventFormsSite, public ::testing::WithParamInterface<LeaveCase> {
public:
    // What the table's rows set up.
    using EventFormsSite::exec;
    using EventFormsSite::grant;
    using EventFormsSite::incident;
    using EventFormsSite::m_access;
    using EventFormsSite::m_shared;
    using EventFormsSite::module;
    using EventFormsSite::openLists;

    void TearDown() override
    {
        // The requirements list was built on *m_record, so it has to go before the record it
        // refers to.
        m_requirements.reset();
        m_record.reset();
        FreeUserDefForms();
        // The windows' hooks are globals that some rows fill in, for example with
        // CreateEventFrame. Putting default-constructed values back keeps one row's hooks from
        // being in place when the next row runs; the base class tears down after that.
        DetailLegalFrames() = TDetailLegalFrames();
        BookingNeighbours() = TBookingNeighbours();
        IncidentWindows() = TIncidentWindows();
        EventFormsSite::TearDown();
    }

    // Case CASE0001 of the booking, without a level, with one charge (its
    // counts as given), current in the module with its charges.
    void caseWithCharge(const QVariant &counts)
    {
        // The case is inserted without a level, which is what the Case row relies on for
        // kCaseLevelRequired. The Charge row passes a null integer as the counts to provoke its
        // own message, while the Case row passes 1 so that the charge is complete.
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', 1, 'CA-1')"));
        exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, FSN, COUNTS, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'CASE0001', 'CHRG0001', 1, '812.014', :C, 'CH-1')"),
             {{QStringLiteral("C"), counts}});
        // The rights are granted under the section names, and the module's level strings are then
        // filled in directly with "FA".
        for (const char *section : {"ADD_EDIT_CASES", "ADD_EDIT_CHARGE", "DELETE_CHARGES"}) grant("HOLDMARK", section);
        TdtmHoldmark &m = module();
        for (QString *level : {&m.xsHMAccessLevel, &m.xsAdd_EditCasesAccess, &m.xsAdd_EditChargesAccess}) *level = QStringLiteral("FA");
        // Reopened after the inserts so that the result holds the new rows. The locate makes
        // CASE0001 the current case, since the table's change lambdas write to whatever row
        // qryCases and qryCharges stand on.
        ReopenAllWithParam({m.qryCases}, QStringLiteral("BookNo"), m.xsHMNO);
        m.qryCases->locate(QStringLiteral("CASENO"), QStringLiteral("CASE0001"));
        m.xsHMCASENO = QStringLiteral("CASE0001");
        // The names in "BookNo;CaseNo" and the values in the list pair up by position: the booking
        // number first, then the case number.
        ReopenAllWithParam({m.qryCharges}, QStringLiteral("BookNo;CaseNo"), QVariantList{m.xsHMNO, QStringLiteral("CASE0001")});
    }
    // An assessment of the booking (religion QUAKER), current in the module's qryAsses, which the officer may change.
    void assessment()
    {
        // Shared by the InmateAssessment, PreaAssessment and InterviewForm rows. The first two
        // change RELEGION away from 'QUAKER' and the third changes LNAME away from 'ADAMS', so
        // both columns need a value here that differs from the one the change writes.
        exec(QStringLiteral("INSERT INTO HMASSES (BOOKNO, VORNID, LNAME, FNAME, RELEGION, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'ADAMS', 'JOHN', "
                            "'QUAKER', 'AS-1')"));
        TdtmHoldmark &m = module();
        m.xsAddEditAssessmentAccess = QStringLiteral("FA");
        // Opening the query after the insert puts it on AS-1, the booking's one assessment
        // inserted here; the windows and the change lambdas work on that current row.
        ReopenWithParam(*m.qryAsses, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    }
    // The interview form "Intake" (type 1), whose one edit writes LNAME, in qryCfg_UserDef_Forms.
    void interviewForm()
    {
        // The form type and its field come first, the field pointing at the type through 'FT-1'.
        // The form itself follows below under the same type number 1, which is also the number the
        // final reopen asks for.
        exec(QStringLiteral("INSERT INTO cfg_userdef_formtype (uniquekey, form_type, form_name) VALUES ('FT-1', 1, 'Housing Interview')"));
        exec(QStringLiteral("INSERT INTO cfg_userdef_formfields (uniquekey, userdef_formtype_fkey, sel_fieldname, sel_fieldtype) "
                            "VALUES ('FF-1', 'FT-1', 'LNAME', 1)"));
        TUserFormColumns columns;
        columns.add(uftText, QStringLiteral("LNAME"));
        // This window is never shown. It exists so that a control tree can be built and written
        // out as the form's stored definition, and it is destroyed with its edit at the end of the
        // method.
        std::unique_ptr<QWidget> window(NewUserFormWindow());
        QWidget *edit = NewUserFormControl(QStringLiteral("TDBEdit"), QStringLiteral("DBEdit1"), window.get());
        edit->setGeometry(16, 64, 160, 24);
        // The dynamic property ties the edit to the column LNAME, the same name that was added to
        // the columns above and stored as sel_fieldname. The three have to agree for the form to
        // describe one field.
        edit->setProperty("dataField", QStringLiteral("LNAME"));
        // The definition is bound as a parameter and not pasted into the statement, so its content
        // needs no quoting.
        exec(QStringLiteral("INSERT INTO CFG_USERDEF_FORMS (FORM_TYPE, FORM_NAME, FORM_DFM, UNIQUEKEY) VALUES (1, 'Intake', :F, 'UF-1')"),
             {{QStringLiteral("F"), WriteUserForm(QStringLiteral("Intake"), UserFormTreeOf(window.get()), columns)}});
        ReopenWithParam(*dtmJAILCFG->qryCfg_UserDef_Forms, QStringLiteral("FORM_TYPE"), 1);
    }
    // The incident JIN1 in work at the level "FA" of the officer POFFICER.
    static TdtmHMIncident &incidentInWork()
    {
        // Works on the global incident module, so it can be static. The incident JIN1 must already
        // be stored, which is why the rows call t.incident in prepare and this from open. User
        // name and level are set before the incident is opened.
        TdtmHMIncident &inc = *dtmHMIncident();
        inc.xsUserName = QStringLiteral("POFFICER");
        inc.xsINSIDAccessLevel = QStringLiteral("FA");
        inc.OpenIncident(QStringLiteral("JIN1"));
        // The casts give the two queries one common type, which the braced list needs. Only a
        // query that is not open yet is opened, so one that OpenIncident has already opened keeps
        // its position.
        for (plat::Dataset *d : {static_cast<plat::Dataset *>(inc.qryIncPer), static_cast<plat::Dataset *>(inc.qryIncNar)})
            if (!d->isActive()) d->open();
        return inc;
    }
    // The booking's requirement DIABETIC, active since yesterday, in the record window's list.
    void activeRequirement()
    {
        // The right is granted before LoadTabRights is called below, so that it is there when the
        // tab's rights are loaded.
        grant("HOLDMARK", "ADD_SPEC_REQ");
        exec(QStringLiteral("INSERT INTO CfgSpecialRequirements (UniqueKey, Description, MealService) VALUES ('SR1', 'DIABETIC', 1)"));
        // The requirement is linked to the booking by the booking's unique key, not its number,
        // and to its definition by 'SR1'. 'low sugar' is the value the SpecialRequirement row
        // expects to find unchanged after its edit has been dropped.
        exec(QStringLiteral("INSERT INTO HMSpecialRequirements (FK_HMUniqueKey, FK_SRUniqueKey, StartDate, Comments, UniqueKey) "
                            "VALUES (:B, 'SR1', :SD, 'low sugar', 'RQ-1')"),
             {{QStringLiteral("B"), m_bookingKey}, {QStringLiteral("SD"), QDateTime(QDate(2024, 6, 14), QTime(0, 0))}});
        // The order matters: the record takes the booking in view, the tab's rights are loaded,
        // and only then is the list built on that record.
        m_record = std::make_unique<TInmateRecord>(module());
        m_record->TakeBookingInView();
        m_record->LoadTabRights(tabSpecialRequirements);
        m_requirements = std::make_unique<TSpecialRequirements>(*m_record);
        // Sends the list's edit request to the real dialog function, so that Edit(true) opens the
        // window under test. The lambda looks m_requirements up when it is called, which is after
        // the assignment above has finished, and it is set before the list is refreshed.
        m_requirements->EditSpecialRequirement = [this](const TSpecialRequirementValues &current, const QString &rowKey, bool allowChange,
                                                        bool active) {
            return ::EditSpecialRequirement(*m_requirements, current, rowKey, allowChange, active);
        };
        m_requirements->RefreshSpecialRequirements(0);
    }
    // The property record PROP0001 at the property room (container 1) with the item
    // PROPITEM0001, "RED SHIRT" of the type CLOTHING; answers the item's key.
    QString propertyItem()
    {
        // The rows are written from the outside in: item type, location, container, property
        // record, item. The later ones refer to the earlier ones by '20002', the location key,
        // container 101 and 'PROP0001', so changing one of these values means changing it in each
        // statement that uses it.
        TdtmHoldmark &m = module();
        for (QString *level : {&m.xsHMAccessLevel, &m.xsAddProperty}) *level = QStringLiteral("FA");
        exec(QStringLiteral("INSERT INTO CfgChoices (GroupID, CHOICEID, LongDescr, UniqueKey) VALUES ('20', '20002', 'CLOTHING', 'CH2')"));
        exec(QStringLiteral("INSERT INTO CFGPROPL (LOCATIONCODE, LOCATION, ALLOW, ONLOC, AVAILABLE, DefaultLocation, UNIQUEKEY) "
                            "VALUES ('PROP', 'Property Room', 50, 0, 1, 1, 'PL-1')"));
        // The insert above names no LOCKEY, so the key the database gave the location is read
        // back. The three following inserts and propertyGroup() all use it.
        m_room = scalar(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = 'PROP'")).toInt();
        exec(QStringLiteral("INSERT INTO CFGPROPC (CONTAINERID, LOCKEY, CONTAINER, AVAILABLE, UNIQUEKEY) VALUES (101, :L, '1', 1, 'PC-1')"),
             {{QStringLiteral("L"), m_room}});
        exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, RECOFFNAME, RECOFFNO, LOCATION, LOCATIONCODE, "
                            "LOCKEY, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'PROP0001', 1, 'PAT OFFICER', 'E100', 'Property Room', 'PROP', :L, "
                            "'PR-1')"),
             {{QStringLiteral("L"), m_room}});
        exec(QStringLiteral("INSERT INTO HMPITEMS (PROPITEMNO, PROPITEMInt, PROPERTYNO, BOOKNO, VORNID, GROUPID, QTY, DESCRIPTION, LOCATION, "
                            "LOCKEY, CONTAINERID, CASH, KeptByInmate, RELEASE, UNIQUEKEY) VALUES ('PROPITEM0001', 1, 'PROP0001', "
                            "'B24-0001', 'P1', '20002', 1, 'RED SHIRT', '1', :L, 101, 0, 0, 0, 'PI-1')"),
             {{QStringLiteral("L"), m_room}});
        return QStringLiteral("PI-1");
    }
    // The same property record as propertyItem() stores, as the value the edit window is opened
    // with. It takes the location key from m_room, so it must be called after propertyItem();
    // before that the key would be 0.
    TPropertyGroup propertyGroup() const
    {
        TPropertyGroup g;
        g.GroupNumber = QStringLiteral("PROP0001");
        g.BookingNumber = QStringLiteral("B24-0001");
        g.MniNumber = QStringLiteral("P1");
        g.LocationId = m_room;
        g.LocationCode = QStringLiteral("PROP");
        g.LocationDescription = QStringLiteral("Property Room");
        return g;
    }
    // Trimming removes the blanks a fixed-width column may be padded with. A null column comes
    // back as an empty string, so a before-and-after comparison treats null and empty as the same.
    QString column(const QString &sql) { return scalar(sql).toString().trimmed(); }
    void setting(const char *group, const char *id, bool value) { m_shared->WriteBooleanValue(QLatin1String(group), QLatin1String(id), value); }
    // Starts an edit only when none is under way, so several calls in a row collect in one pending
    // edit. It does not post: the change has to be still open when the window is closed, as that
    // is what the leave question is about.
    static void set(plat::Dataset *row, const char *field, const QVariant &value)
    {
        if (!row->isEditing()) row->edit();
        row->fieldByName(QLatin1String(field)).setValue(value);
    }
    // A window of another type is recorded as a failure with its class name, but the function
    // still returns, then with null. EXPECT does not stop the caller, so the change lambdas assert
    // on the result before they use it.
    template <class W> static W *window(QWidget *w)
    {
        auto *typed = qobject_cast<W *>(w);
        EXPECT_NE(typed, nullptr) << "another window: " << w->metaObject()->className();
        return typed;
    }

    // Declared before m_requirements, which refers to it. Members are destroyed in reverse order,
    // so the list also goes first when TearDown has not reset them.
    std::unique_ptr<TInmateRecord> m_record;
    std::unique_ptr<TSpecialRequirements> m_requirements;
    // Key of the property room, 0 until propertyItem() has read it back.
    int m_room = 0;
};

namespace {

// Runs when the tests are registered, before a fixture exists. The lambdas therefore receive the
// fixture as an argument and must not capture locals by reference. The fields are filled in by
// position: a row with a discard question of its own has to write an empty save question in front
// of it.
std::vector<LeaveCase> windows()
{
    // A null that still has the type string, used to empty a text column. The Event row copies it
    // into its lambda, because this local is gone by the time the lambda runs.
    const QVariant noText(QMetaType::fromType<QString>());
    return {
        {"InmateRecord",
         [](WindowLeave &t) {
             // One rule is switched off and the other on, so that the status is the one message
             // the question is expected to name.
             t.setting("Booking", "InmateJurisdictionMandatory", false);
             t.setting("Booking", "InmateStatusMandatory", true);
         },
         [](WindowLeave &) { ViewInmateRecord(); },
         [](WindowLeave &, QWidget *w) {
             // The change goes to the record the window itself holds, reached through the window
             // and not through the module.
             WindowLeave::set(&qobject_cast<TfrmHMInmRecView *>(w)->Record().Booking(), "RELIGION", QStringLiteral("QUAKER"));
         },
         {QStringLiteral("Inmate Status is required.")},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT RELIGION FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")); }},
        {"Case", [](WindowLeave &t) { t.caseWithCharge(1); }, [](WindowLeave &) { ViewDetails(tabCases, false); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryCases, "OFFENSENO", QStringLiteral("O-1")); },
         {TCaseRules::kCaseLevelRequired},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT OFFENSENO FROM HMCASE")); }},
        {"Charge", [](WindowLeave &t) { t.caseWithCharge(QVariant(QMetaType::fromType<int>())); },
         [](WindowLeave &) { ViewCharges(*dtmHoldmark); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryCharges, "FSDESC", QStringLiteral("CHANGED")); },
         {QStringLiteral("Charge counts are mandatory.")}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT FSDESC FROM HMCHARGE")); }},
        {"Event",
         [](WindowLeave &t) {
             // The detail window gets its event frame through this hook, and TearDown empties it
             // again.
             DetailLegalFrames().CreateEventFrame = CreateEventFrame;
             ReopenAllWithParam({t.module().qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
         },
         [](WindowLeave &) { ViewDetails(tabEvents, false); },
         [noText](WindowLeave &t, QWidget *) {
             // COMMENTS is the change whose fate is checked. The two officer columns are emptied
             // to make the record incomplete; of these the expected message names just the number.
             plat::Dataset *event = t.module().qryEvent;
             WindowLeave::set(event, "COMMENTS", QStringLiteral("Changed"));
             WindowLeave::set(event, "REPOFFNAME", noText);
             WindowLeave::set(event, "REPOFFNO", noText);
         },
         {QStringLiteral("Not all info has been entered.\n\nMissing: Report Officer No.")},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT COMMENTS FROM HMEVENT")); }},
        {"Incident",
         [](WindowLeave &t) {
             InstallIncidentWindows();
             t.incident(QStringLiteral("JIN1"));
         },
         [](WindowLeave &) {
             // The incident window is opened through the module's entry for callers outside, which
             // takes the officer, the booking and the level "FA" as arguments. This row therefore
             // does not need incidentInWork().
             dtmHMIncident()->ViewIncidentFromOutside(QStringLiteral("POFFICER"), QStringLiteral("B24-0001"), QStringLiteral("P1"),
                                                      QStringLiteral("MAIN"), QStringLiteral("FA"), QString(), QStringLiteral("JIN1"));
         },
         [](WindowLeave &, QWidget *) {
             // The one change serves as both the edit and the fault: 1 July 2024 is expected to be
             // refused with kFutureDate. In the refused-save tests 10 June replaces it, so that
             // the incident can be saved.
             WindowLeave::set(dtmHMIncident()->tblIncide, "INCDATE", QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
         },
         {TIncidentReportRules::kFutureDate}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT INCDATE FROM HMINCIDE")); }},
        {"Transportation",
         [](WindowLeave &t) {
             // Here the rights are granted in the access store under JAILTRANS, once for RUN and
             // once for EDIT, where other rows set a level string of the module.
             for (const char *right : {"RUN", "EDIT"})
                 t.m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QStringLiteral("JAILTRANS"), QLatin1String(right),
                                  QStringLiteral("FA"));
             t.exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, DEST, MOVETYPE, COMMENTS, UNIQUEKEY) "
                                   "VALUES ('B24-0001', 'P1', 'MOV0001', 1, 'COURT HOUSE', 'O', 'old', 'MO-1')"));
             ReopenAllWithParam({t.module().qryHMMove}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
         },
         [](WindowLeave &) { ViewDetails(tabTransportation, false); },
         [](WindowLeave &, QWidget *w) {
             // The move record belongs to the frame inside the detail window, so the frame is
             // searched for by type among the window's descendants. A failed assertion leaves this
             // lambda, not the whole test; the test goes on to close the window without a change.
             auto *frame = w->findChild<TfraTrasportation *>();
             ASSERT_NE(frame, nullptr);
             WindowLeave::set(frame->Record()->qrySelectedInmateMoveRecord, "COMMENTS", QStringLiteral("new"));
         },
         {}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT COMMENTS FROM HMMOVE")); }},
        {"Property",
         [](WindowLeave &t) {
             // The property record is inserted with neither a location nor a receiving officer.
             // Both messages are therefore expected, and in the order in which the row lists them.
             InstallPropertyFrame();
             TdtmHoldmark &m = t.module();
             m.xsAddProperty = QStringLiteral("FA");
             t.exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', "
                                   "'PRO0001', 1, 'PR1')"));
             ReopenAllWithParam({m.qryProperty}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
         },
         [](WindowLeave &) { ViewDetails(tabProperty, false); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryProperty, "COMMENTS", QStringLiteral("new")); },
         {QStringLiteral("You must enter a Location to Save or Exit this window."),
          QStringLiteral("You must enter a Receiving Officer to Save or Exit this window.")},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT COMMENTS FROM HMIPROP")); }},
        {"MedicalScreening",
         [](WindowLeave &t) {
             // The row has no missing value and no question of its own, so the tests expect
             // kLeaveSaveQuestion with Yes, No and Cancel.
             InstallMedicalScreeningFrame();
             TdtmHoldmark &m = t.module();
             m.xsAddMedicalScreening = QStringLiteral("FA");
             t.exec(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, INMATEDOCNAME, UNIQUEKEY) "
                                   "VALUES ('B24-0001', 'P1', 'MED0001', 1, 'DR GREGORY', 'ME-1')"));
             ReopenAllWithParam({m.qryMedical}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
         },
         [](WindowLeave &) { ViewDetails(tabMedicalScreening, false); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryMedical, "INMATEDOCNAME", QStringLiteral("DR HOUSE")); },
         {}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT INMATEDOCNAME FROM HMMEDI")); }},
        {"EventStatement",
         [](WindowLeave &t) {
             // No insert is needed here: the row uses event EV-1 and its persons as the base
             // fixture leaves them. The locate matters, because the statement window and the
             // change both work on the current person, and the stored value is read back for P1.
             TdtmHoldmark &m = t.module();
             ReopenAllWithParam({m.qryEvnPer}, QStringLiteral("EVNT_UNIQUEKEY"), QStringLiteral("EV-1"));
             m.qryEvnPer->locate(QStringLiteral("PERVORNID"), QStringLiteral("P1"));
         },
         [](WindowLeave &) { ViewPersonStatement(); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryEvnPer, "STATEMENT", QStringLiteral("I saw it.")); }, {},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT STATEMENT FROM HMEVNPER WHERE PERVORNID = 'P1'")); }},
        {"MinorWarning",
         [](WindowLeave &t) {
             // The ticket hangs on event EVN0001 and is inserted before the lists are opened, so
             // that they contain it. This row's save question is
             // TMinorWarningRules::kUnsavedChanges in place of the general one.
             t.exec(QStringLiteral("INSERT INTO HMTICKET (BOOKNO, VORNID, EVENTNO, TICKETNO, TICKETInt, LOCATION, UNIQUEKEY) "
                                   "VALUES ('B24-0001', 'P1', 'EVN0001', 'TCK001', 1, 'DAYROOM', 'T-1')"));
             t.openLists();
         },
         [](WindowLeave &) { ViewTickets(); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryHMTickets, "LOCATION", QStringLiteral("YARD")); },
         {}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT LOCATION FROM HMTICKET")); }, TMinorWarningRules::kUnsavedChanges},
        {"DisciplinaryReport",
         [](WindowLeave &t) {
             // The report is tied to its event twice, by the number EVN0001 and by the key EV-1.
             // As with the ticket, it has to be stored before openLists() runs.
             t.exec(QStringLiteral("INSERT INTO HMDISPLN (BOOKNO, VORNID, EVENTNO, MNINO, STMT_OF_FACTS, LINKEVENT_UNIQUEKEY, UNIQUEKEY) "
                                   "VALUES ('B24-0001', 'P1', 'EVN0001', 'P1', 'Refused.', 'EV-1', 'DI-1')"));
             t.openLists();
         },
         [](WindowLeave &) { ViewOrEditDisReport(QString(), QString()); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryHMDispln, "STMT_OF_FACTS", QStringLiteral("Threw his tray.")); },
         {}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT STMT_OF_FACTS FROM HMDISPLN")); },
         QStringLiteral("There are unsaved changes on this report. Do you want to save them now?")},
        {"InmateAssessment", [](WindowLeave &t) { t.assessment(); }, [](WindowLeave &) { fmHMInmateAssessment::ViewInmateAssessment(); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryAsses, "RELEGION", QStringLiteral("BAPTIST")); }, {},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT RELEGION FROM HMASSES")); }},
        {"PreaAssessment", [](WindowLeave &t) { t.assessment(); }, [](WindowLeave &) { fmHMInmateAssessment_PREA::ViewInmateAssessment(); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryAsses, "RELEGION", QStringLiteral("BAPTIST")); }, {},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT RELEGION FROM HMASSES")); }},
        {"InitialCustody",
         [](WindowLeave &t) {
             // This row lacks no required value but has a discard question. The tests therefore
             // compute offersSave as false and expect Yes and No, with Yes meaning that the change
             // is dropped.
             t.exec(QStringLiteral("INSERT INTO HMCUSTODYASSESS (BOOKNO, MNINO, CUSTASSESSDATETIME, CLASSIFICATIONTYPE, COMMENTS, UNIQUEKEY) "
                                   "VALUES ('B24-0001', 'P1', :D, 'I', 'calm', 'CU-1')"),
                    {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 12), QTime(14, 15))}});
             // The site's score thresholds, as a site set up has them.
             for (const auto &[id, value] : QList<QPair<const char *, int>>{{"HighCustodyScore", 7},
                                                                            {"TotalCustodyScoreMax", 15},
                                                                            {"HighCustodyScoreMed1", 8},
                                                                            {"HighCustodyScoreMed2", 14},
                                                                            {"HighCustodyScoreMin1", 5}})
                 t.m_shared->WriteIntegerValue(QStringLiteral("CustodyAssesment"), QLatin1String(id), value);
             TdtmHoldmark &m = t.module();
             m.xsAddEditCustodyAssess = QStringLiteral("FA");
             ReopenWithParam(*m.qryHMCUSTODYASSESS, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
         },
         [](WindowLeave &) { ViewInitialCustody(); },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryHMCUSTODYASSESS, "COMMENTS", QStringLiteral("restless")); }, {},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT COMMENTS FROM HMCUSTODYASSESS")); }, {},
         QStringLiteral("Are you sure you want to exit without saving? Any changes you made will not be saved.")},
        {"InterviewForm",
         [](WindowLeave &t) {
             // The assessment comes first because the form edits it: LNAME in the form is the
             // LNAME of the row qryAsses stands on. The form's definition is then read from the
             // query interviewForm() has opened.
             t.assessment();
             t.interviewForm();
         },
         [](WindowLeave &t) {
             ShowUserDefinedForm(false, dtmJAILCFG->qryCfg_UserDef_Forms->fieldByName(QStringLiteral("FORM_DFM")), *t.module().qryAsses,
                                 dtmMastCfg->tblEmpMast, nullptr, {}, true, false);
         },
         [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryAsses, "LNAME", QStringLiteral("ADAMSON")); }, {},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT LNAME FROM HMASSES")); }},
        {"IncidentStatement",
         [](WindowLeave &t) {
             // The person's row refers to the incident by its number JIN1, and incidentInWork()
             // opens that incident later, in open.
             t.incident(QStringLiteral("JIN1"));
             t.exec(QStringLiteral("INSERT INTO HMINCPER (INCIDENTNO, PERSONTYPE, PERVORNID, LNAME, FNAME, STATEMENT, UNIQUEKEY) "
                                   "VALUES ('JIN1', 'V', 'V7', 'VANCE', 'VERA', 'I saw it.', 'IP-1')"));
         },
         [](WindowLeave &) { ViewIncidentPersonStatement(WindowLeave::incidentInWork()); },
         [](WindowLeave &, QWidget *) { WindowLeave::set(dtmHMIncident()->qryIncPer, "STATEMENT", QStringLiteral("I saw nothing.")); }, {},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT STATEMENT FROM HMINCPER")); }},
        {"IncidentNarrative",
         [](WindowLeave &t) {
             t.incident(QStringLiteral("JIN1"));
             // Written by the officer, who has not named the reporting officer yet.
             t.exec(QStringLiteral("INSERT INTO HMINC_NAR (uniquekey, incidentno, type, reptaker, finished, narrative) "
                                   "VALUES ('NA-1', 'JIN1', 'I', 'POFFICER', 0, 'As written.')"));
         },
         [](WindowLeave &) {
             // The rules, the narratives and the editor are built on one another and live on the
             // stack, so they are destroyed in reverse order after exec() returns. The rights are
             // loaded before the narratives are built on the rules.
             TdtmHMIncident &inc = WindowLeave::incidentInWork();
             TIncidentReportRules report(inc);
             report.LoadRights();
             TIncidentNarratives narratives(inc, report);
             TfrmHMIncNarrative editor(inc, narratives, DialogOwner());
             editor.exec();
         },
         [](WindowLeave &, QWidget *w) {
             auto *editor = WindowLeave::window<TfrmHMIncNarrative>(w);
             ASSERT_NE(editor, nullptr);
             // Editing is started with the window's own action, and the assertion confirms that it
             // took effect. Without it the dataset change below would start an edit by itself, and
             // the test would examine a window that is not in its edit mode.
             editor->actEditNarrative->trigger();
             ASSERT_TRUE(editor->InEditMode());
             WindowLeave::set(dtmHMIncident()->qryIncNar, "narrative", QStringLiteral("Rewritten."));
         },
         {TIncidentNarratives::kNoOfficer}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT narrative FROM HMINC_NAR")); }},
        {"KeepFrom",
         [](WindowLeave &t) {
             t.grant("HOLDMARK", "ADD_KEEP_FROM");
             t.exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, FNAME, KPFROM_COMMENTS, UNIQUEKEY) "
                                   "VALUES ('B24-0001', 'P1', 'B24-0002', 'P2', 'BAKER', 'BOB', 'Separate at meals', 'KF-1')"));
         },
         [](WindowLeave &) { ViewKPFromRec(QStringLiteral("KF-1"), QStringLiteral("POFFICER"), false, false); },
         [](WindowLeave &, QWidget *w) {
             // The form holds a record of its own, so the change is made there and not in a query
             // of the module.
             auto *form = WindowLeave::window<TfrmKPFROM>(w);
             ASSERT_NE(form, nullptr);
             WindowLeave::set(form->Record().Record(), "KPFROM_COMMENTS", QStringLiteral("Separate always"));
         },
         {}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT KPFROM_COMMENTS FROM HMKPFROM")); }},
        {"SpecialRequirement", [](WindowLeave &t) { t.activeRequirement(); }, [](WindowLeave &t) { t.m_requirements->Edit(true); },
         [](WindowLeave &, QWidget *w) {
             auto *dialog = WindowLeave::window<TfrmSpecialRequirement>(w);
             ASSERT_NE(dialog, nullptr);
             // Changed through the controls, not through a dataset: the comment is the edit to be
             // dropped, and the emptied start date is what makes the requirement incomplete.
             dialog->dbmmComments->setPlainText(QStringLiteral("no sugar"));
             dialog->dtpFromDate->clearValue();
         },
         {QStringLiteral("A start date must be selected to save the record.")},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT Comments FROM HMSpecialRequirements")); }},
        {"IssuedProperty",
         [](WindowLeave &t) {
             t.exec(QStringLiteral("INSERT INTO CfgIssueProp (Description, Defaulted, UniqueKey) VALUES ('Jumpsuit', 1, 'IT1')"));
             t.exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Item, CfgIssuePropFKey, Quantity, IssuedOn, IssuedByPerNo, Returned, "
                                   "UniqueKey) VALUES ('B24-0001', 'Jumpsuit', 'IT1', 1, :T, 'E100', 0, 'ISS1')"),
                    {{QStringLiteral("T"), QDateTime(QDate(2024, 6, 14), QTime(9, 30))}});
             ReopenWithParam(*t.module().qryHMIssuedProp, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
         },
         [](WindowLeave &t) {
             // As the Property tab edits an issued item: the row is the caller's to store or drop.
             plat::Dataset &issued = *t.module().qryHMIssuedProp;
             // Accepted stores the row. Otherwise an edit that is still pending is cancelled; the
             // check avoids cancelling when there is none. Without the cancel the change would
             // stay open in the module's query after the window has gone.
             TfrmIssuedProperty window(DialogOwner());
             if (window.exec() == QDialog::Accepted) issued.post();
             else if (issued.isEditing()) issued.cancel();
         },
         [](WindowLeave &, QWidget *w) {
             auto *window = WindowLeave::window<TfrmIssuedProperty>(w);
             ASSERT_NE(window, nullptr);
             // Picks the blank entry; if the list has none, findText gives -1 and the box ends up
             // with no selection. Setting the index in code does not make a QComboBox emit
             // activated, which Qt reserves for a choice by the user, so the signal is emitted by
             // hand.
             window->dcbIssueProp->setCurrentIndex(window->dcbIssueProp->findText(QString()));
             emit window->dcbIssueProp->activated(window->dcbIssueProp->currentIndex());
         },
         {QStringLiteral("A property item must be selected to save the record.")},
         [](WindowLeave &t) { return t.column(QStringLiteral("SELECT Item FROM HMIssuedProp")); }},
        {"PropertyItem", [](WindowLeave &t) { t.propertyItem(); },
         [](WindowLeave &t) { EditPropertyItem(&t.module(), &t.module(), t.propertyGroup(), QStringLiteral("PI-1"), {}, QPoint()); },
         [](WindowLeave &, QWidget *w) {
             auto *window = WindowLeave::window<TfrmPropertyAddEdit>(w);
             ASSERT_NE(window, nullptr);
             // The new description is the edit whose storage is checked against 'RED SHIRT'. Index
             // -1 leaves the item type without a selection, which brings up the one expected
             // message.
             window->edtDescription->setText(QStringLiteral("blue shirt"));
             window->dblcItemType->setCurrentIndex(-1);
         },
         {QStringLiteral("Item Type must be set.")}, [](WindowLeave &t) { return t.column(QStringLiteral("SELECT DESCRIPTION FROM HMPITEMS")); }},
    };
}

} // namespace

// Nothing changed: Escape closes the window at once, asking nothing and storing nothing.
TEST_P(WindowLeave, EscapeClosesAWindowWithoutChanges)
{
    const LeaveCase &c = GetParam();
    c.prepare(*this);
    // Read after prepare, since that is what writes the record, and before the window opens.
    const QString before = c.stored(*this);
    bool closed = false;
    QStringList asked;
    uitest::onModal([&](QWidget *window) {
        // Questions counted so far are left out, so only what Escape brings up is looked at. If
        // two prompts had appeared earlier, mid(2) would start with the third.
        const qsizetype shown = m_prompt.calls().size();
        escape(window);
        // Looked at inside the callback, because the window may already be destroyed when open
        // returns. As the flag starts as false, the test also fails when no modal window appears
        // at all.
        closed = !window->isVisible();
        asked = m_prompt.texts().mid(shown);
    });
    c.open(*this);
    EXPECT_TRUE(closed);
    // Compared as one joined string so that a failure prints the questions that were asked, not
    // just their number.
    EXPECT_EQ(asked.join(u'|').toStdString(), "");
    EXPECT_EQ(c.stored(*this), before);
}

// A change: the close box asks. Where the change lacks a required value the
// question names it and offers to drop the change (Yes), as does a window
// whose save is a command of its own; otherwise it offers to save, to drop
// (No) or to stay. Dropped, nothing of it is stored and the window is gone.
TEST_P(WindowLeave, TheCloseBoxOffersToDropAChange)
{
    const LeaveCase &c = GetParam();
    c.prepare(*this);
    const QString before = c.stored(*this);
    // Saving is offered only when nothing is missing and the row has no discard question.
    // Transportation has neither, so it gets the save question and No drops the change; Charge has
    // a missing value and InitialCustody a discard question, so there Yes is the answer that drops
    // it.
    const bool offersSave = c.missing.isEmpty() && c.discardQuestion.isEmpty();
    m_prompt.answerButton(offersSave ? Button::No : Button::Yes);
    bool closed = false;
    plat::ScriptedPrompt::Call question;
    uitest::onModal([&](QWidget *window) {
        c.change(*this, window);
        const qsizetype shown = m_prompt.calls().size();
        window->close();
        closed = !window->isVisible();
        // Without this check a window that closes without asking would read past the end of the
        // list. The question then stays empty and the text comparison below fails with a readable
        // message.
        if (m_prompt.calls().size() > shown) question = m_prompt.calls().at(shown);
    });
    c.open(*this);
    EXPECT_TRUE(closed);
    if (offersSave) {
        EXPECT_EQ(question.text.toStdString(), (c.saveQuestion.isEmpty() ? kLeaveSaveQuestion : c.saveQuestion).toStdString());
        EXPECT_EQ(question.buttons, (QList<Button>{Button::Yes, Button::No, Button::Cancel})) << question.describe().toStdString();
    } else {
        // The expected text is built by LeaveDiscardQuestion from the row's messages or its own
        // question, so the wording is not repeated here.
        EXPECT_EQ(question.text.toStdString(), LeaveDiscardQuestion(c.missing, c.discardQuestion).toStdString());
        EXPECT_EQ(question.buttons, (QList<Button>{Button::Yes, Button::No})) << question.describe().toStdString();
    }
    EXPECT_EQ(c.stored(*this), before);
    EXPECT_EQ(m_prompt.failures(), QStringList());
    // No answer may be left over, or the window closed without asking the question the answer was
    // queued for.
    EXPECT_EQ(m_prompt.pendingAnswers(), 0);
}

// Staying (Cancel, or No to dropping) keeps the window and its change; the
// next close asks the same question again and can still drop the change.
TEST_P(WindowLeave, StayingKeepsTheChangeAndTheNextCloseAsksAgain)
{
    const LeaveCase &c = GetParam();
    c.prepare(*this);
    const QString before = c.stored(*this);
    const bool offersSave = c.missing.isEmpty() && c.discardQuestion.isEmpty();
    // The answers are used in the order they are queued: the first stays, the second drops. No has
    // opposite meanings in the two branches, dropping the change where saving is offered and
    // staying where dropping is offered.
    if (offersSave) m_prompt.answerButton(Button::Cancel).answerButton(Button::No);
    else m_prompt.answerButton(Button::No).answerButton(Button::Yes);
    bool openAfterStay = false, closed = false;
    QStringList asked;
    uitest::onModal([&](QWidget *window) {
        c.change(*this, window);
        const qsizetype shown = m_prompt.calls().size();
        window->close();
        // Has to be read between the two closes; after the second one it could no longer show that
        // the first was refused.
        openAfterStay = window->isVisible();
        window->close();
        closed = !window->isVisible();
        asked = m_prompt.texts().mid(shown);
        // If the window is still there, hiding it ends the modal loop without another leave
        // question. c.open can then return and the checks below report the failure, where the test
        // would otherwise hang.
        if (window->isVisible()) window->hide();
    });
    c.open(*this);
    EXPECT_TRUE(openAfterStay);
    EXPECT_TRUE(closed);
    // Must be an ASSERT: the comparison below reads both entries and would run past the list if
    // fewer were asked.
    ASSERT_EQ(asked.size(), 2) << asked.join(u'|').toStdString();
    EXPECT_EQ(asked.at(0), asked.at(1));
    EXPECT_EQ(c.stored(*this), before);
    EXPECT_EQ(m_prompt.failures(), QStringList());
    EXPECT_EQ(m_prompt.pendingAnswers(), 0);
}

namespace {

// Another workstation's change of a window's record while this desk's
// connection to the server is gone: its statement, and the value it changes
// as the window names it. Where the window's change lacks a required value,
// what supplies it, so that the change can be saved.
struct ChangedElsewhere {
    // The statements write a different column from the one the row's change writes, for example
    // DEST against COMMENTS for Transportation. The stored value of the row's own column therefore
    // still shows whether this desk's change got through.
    const char *statement;
    // The label expected after "Changed there:" in the refusal. Where the window has no field for
    // the column, it is the phrase for values the window does not show.
    QString shownAs;
    // Empty for rows whose change is complete as it stands, so it has to be tested before it is
    // called. It runs after the change and either supplies the value, as for Charge, or switches
    // the rule off, as for InmateRecord and Case.
    std::function<void(WindowLeave &, QWidget *window)> complete = {};
    // The refusal comes as a question whether to post again or drop the
    // changes (PostOrDiscardOnLeave), which the officer closes.
    bool retryOrDiscard = false;
};

// Keyed by LeaveCase::name and built once, on first use. Property, InitialCustody,
// IncidentNarrative, SpecialRequirement, IssuedProperty and PropertyItem have no entry, so the two
// tests that use this map skip them.
const std::map<std::string, ChangedElsewhere> &changedElsewhere()
{
    static const std::map<std::string, ChangedElsewhere> rows{
        {"InmateRecord",
         {"UPDATE HOLDMARK SET MARITALSTATUS = 'MARRIED' WHERE BOOKNO = 'B24-0001'", QStringLiteral("Marital Status"),
          [](WindowLeave &t, QWidget *) { t.setting("Booking", "InmateStatusMandatory", false); }}},
        {"Case",
         {"UPDATE HMCASE SET ARRESTNO = 'A-9'", QStringLiteral("Arrest Number"),
          [](WindowLeave &t, QWidget *) { t.setting("Booking", "CaseLevelMandatory", false); }}},
        {"Charge",
         {"UPDATE HMCHARGE SET BondChargeAmount = 500", QStringLiteral("Bond Amount"),
          [](WindowLeave &t, QWidget *) { WindowLeave::set(t.module().qryCharges, "COUNTS", 1); }}},
        {"Event",
         {"UPDATE HMEVENT SET LOCATION = 'DAYROOM'", QStringLiteral("Location of Incident (Backward Compatibility)"),
          [](WindowLeave &t, QWidget *) {
              // The row's change has emptied both officer columns, so both are filled again,
              // although the message names only the number.
              WindowLeave::set(t.module().qryEvent, "REPOFFNAME", QStringLiteral("PAT OFFICER"));
              WindowLeave::set(t.module().qryEvent, "REPOFFNO", QStringLiteral("E100"));
          }}},
        {"Incident",
         {"UPDATE HMINCIDE SET SHORTDESC = 'Fight at lunch'", QStringLiteral("Short Description"),
          [](WindowLeave &, QWidget *) {
              // Replaces the date of 1 July from the row's change. It must still differ from the
              // stored date, or this row would have no change of INCDATE left to save.
              WindowLeave::set(dtmHMIncident()->tblIncide, "INCDATE", QDateTime(QDate(2024, 6, 10), QTime(0, 0)));
          }}},
        {"Transportation", {"UPDATE HMMOVE SET DEST = 'COUNTY JAIL'", QStringLiteral("Destination")}},
        {"MedicalScreening", {"UPDATE HMMEDI SET PULSE = '80'", QStringLiteral("Pulse")}},
        {"EventStatement",
         {"UPDATE HMEVNPER SET LNAME = 'ADAMSON' WHERE PERVORNID = 'P1'", QStringLiteral("values this window does not show")}},
        {"MinorWarning", {"UPDATE HMTICKET SET COMMENTS = 'Warned twice.'", QStringLiteral("Remarks")}},
        {"DisciplinaryReport", {"UPDATE HMDISPLN SET OTHER_FACTS = 'Seen by two.'", QStringLiteral("Other Facts about the Incident")}},
        {"IncidentStatement", {"UPDATE HMINCPER SET FNAME = 'VERONICA'", QStringLiteral("values this window does not show")}},
        {"KeepFrom", {"UPDATE HMKPFROM SET KeepFromType = 'CELL'", QStringLiteral("Type")}},
        {"InmateAssessment", {"UPDATE HMASSES SET CELLNO = 'B-7'", QStringLiteral("Housing Assignment"), {}, true}},
        {"PreaAssessment", {"UPDATE HMASSES SET CELLNO = 'B-7'", QStringLiteral("Housing Assignment"), {}, true}},
        {"InterviewForm", {"UPDATE HMASSES SET CELLNO = 'B-7'", QStringLiteral("values this window does not show"), {}, true}},
    };
    return rows;
}

} // namespace

// The record changed on another workstation while this desk's connection to
// the server was gone (its lock lapsed meanwhile): the save on the way out is
// refused in one message, which names the record by the window's caption and
// the value changed there as the window labels it, and says what to do; the
// window stays with the change, and the other desk's value stays stored.
TEST_P(WindowLeave, ASaveOverAnotherDesksChangeIsRefusedInOneMessage)
{
    const LeaveCase &c = GetParam();
    const auto row = changedElsewhere().find(c.name);
    // Skipped before prepare, so nothing has been written or opened for a row without an entry.
    if (row == changedElsewhere().end()) GTEST_SKIP() << "its save is a command of its own, or its change cannot be completed here";
    const ChangedElsewhere &elsewhere = row->second;
    c.prepare(*this);
    const QString before = c.stored(*this);
    QString caption;
    QStringList told;
    bool keptOpen = false;
    uitest::onModal([&](QWidget *window) {
        c.change(*this, window);
        // Comes after the change and before the close, so that the save is not stopped by a
        // missing value and gets as far as finding the other desk's change.
        if (elsewhere.complete) elsewhere.complete(*this, window);
        // Taken while the window still exists; the refusal is expected to name the record by
        // exactly this text.
        caption = window->windowTitle();
        // The foreign update comes after this window has loaded its record and begun its edit.
        // Made any earlier, it could simply be part of what the window loaded, and there would be
        // nothing to refuse.
        m_access.site.changeWhileAway(module().dbJAIL->session(), {QLatin1String(elsewhere.statement)});
        // Yes accepts the offer to save. Where the refusal is itself a question, a second answer
        // closes it without choosing to post again or to drop the changes.
        m_prompt.answerButton(Button::Yes);
        if (elsewhere.retryOrDiscard) m_prompt.answerCancel();
        const qsizetype shown = m_prompt.calls().size();
        window->close();
        keptOpen = window->isVisible();
        told = m_prompt.texts().mid(shown);
        // Left without the change.
        if (keptOpen) {
            // Only queued when the window stayed, since otherwise no question would use it up. No
            // to the save question drops the change, and hiding is the last resort that lets open
            // return.
            m_prompt.answerButton(Button::No);
            window->close();
            if (window->isVisible()) window->hide();
        }
    });
    c.open(*this);
    EXPECT_TRUE(keptOpen);
    const QStringList refusals = told.filter(QStringLiteral("Your changes were not saved"));
    // An ASSERT, since first() below needs an entry. The whole conversation is printed on failure,
    // which shows whether the refusal was missing or came twice.
    ASSERT_EQ(refusals.size(), 1) << told.join(QStringLiteral("\n----\n")).toStdString();
    // Two texts in all: the question whether to save and the refusal. A third would mean that the
    // officer was told more than once.
    EXPECT_EQ(told.size(), 2) << told.join(QStringLiteral("\n----\n")).toStdString();
    const QString &refusal = refusals.first();
    // For Transportation the text has to run "Record: ", the window's caption, then "Changed
    // there: Destination" on the next line. Only the beginning is compared, so the advice that
    // follows can be reworded without breaking this test.
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Your changes were not saved: another workstation changed this record while the "
                                                  "connection to the database server was lost.\r\n\r\n     Record: ") +
                                   caption + QStringLiteral("\r\n     Changed there: ") + elsewhere.shownAs + QStringLiteral("\r\n\r\n")))
        << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("procedure"), Qt::CaseInsensitive)) << refusal.toStdString();
    // Compares the column this desk tried to change, not the one the other desk wrote.
    EXPECT_EQ(c.stored(*this), before) << "the change was saved over the other desk's";
    EXPECT_EQ(m_prompt.failures(), QStringList());
}

// The server gone (PostgreSQL): leaving with the change is told in one plain
// message that nothing was saved, without the routine's name (where the
// window needs the server to ask about the change, that message comes
// instead of the question); the window stays with the change, and nothing
// reaches the crash layer.
TEST_P(WindowLeave, ASaveWhileTheServerIsGoneIsToldOncePlainly)
{
    if (testsupport::testEngine() != plat::Engine::PostgreSQL) GTEST_SKIP() << "a database server that can be gone";
    const LeaveCase &c = GetParam();
    const auto row = changedElsewhere().find(c.name);
    if (row == changedElsewhere().end()) GTEST_SKIP() << "its save is a command of its own, or its change cannot be completed here";
    QStringList crashes;
    // The hook is global and captures a local list by reference, so the previous one is kept and
    // put back before the test ends. Exceptions that reach the crash layer are collected here as
    // messages.
    const plat::Uncaught::CrashHook previous =
        plat::Uncaught::setCrashHook([&](std::exception_ptr, const QString &message) { crashes << message; });
    c.prepare(*this);
    const QString before = c.stored(*this);
    QStringList told;
    bool keptOpen = false;
    uitest::onModal([&](QWidget *window) {
        c.change(*this, window);
        if (row->second.complete) row->second.complete(*this, window);
        // Cut off only after the change and its completion, as some of these write settings and
        // may need the database. What is tested is the leave alone.
        m_access.site.setServerGone(true);
        m_prompt.answerButton(Button::Yes);
        if (row->second.retryOrDiscard) m_prompt.answerCancel();
        const qsizetype shown = m_prompt.calls().size();
        window->close();
        keptOpen = window->isVisible();
        told = m_prompt.texts().mid(shown);
        // The server is back before the window is closed again and before the stored value is read
        // at the end; both may need it.
        m_access.site.setServerGone(false);
        // Answers the leave did not ask for go unused.
        m_prompt.clear();
        if (keptOpen) {
            m_prompt.answerButton(Button::No);
            window->close();
            if (window->isVisible()) window->hide();
        }
    });
    c.open(*this);
    // Put back before the first assertion that can end the test early; otherwise the global hook
    // would keep pointing to a list that no longer exists.
    plat::Uncaught::setCrashHook(previous);
    EXPECT_TRUE(keptOpen);
    const QString question = c.saveQuestion.isEmpty() ? kLeaveSaveQuestion : c.saveQuestion;
    // The save question is optional here, so it is taken out when it came first. Both kinds of
    // window then have to leave exactly one message, the one saying that nothing was saved.
    if (!told.isEmpty() && told.first() == question) told.removeFirst();
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("The database server cannot be reached, so the command was not carried out. "
                                                       "Nothing was saved; try again when the server is back.")))
        << told.first().toStdString();
    EXPECT_FALSE(told.first().contains(QStringLiteral("procedure"), Qt::CaseInsensitive)) << told.first().toStdString();
    // An empty list shows that the lost connection was handled on the way out and did not surface
    // as an uncaught exception.
    EXPECT_EQ(crashes, QStringList());
    EXPECT_EQ(c.stored(*this), before);
    EXPECT_EQ(m_prompt.failures(), QStringList());
}

// The last argument names the tests by row instead of by index, as in
// BookingSide/WindowLeave.EscapeClosesAWindowWithoutChanges/Case, so a single window can be picked
// with a test filter and stays findable when rows are added or moved.
INSTANTIATE_TEST_SUITE_P(BookingSide, WindowLeave, ::testing::ValuesIn(windows()),
                         [](const ::testing::TestParamInfo<LeaveCase> &info) { return std::string(info.param.name); });

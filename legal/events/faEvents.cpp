/*
 * Builds the window content for one event of a booking and runs its commands. Three pages show the
 * current row of qryEvent and the persons of qryEvnPer through bound editors and a grid, and a
 * side panel offers the commands. Each command is an action bound to a click handler and an
 * enabling test; the handlers pass saving, cancelling and logging to FRules and incident or
 * sentence work to FLinks. The panels stay locked until SetEventEdit finds full editing allowed
 * and sets FEditUnlocked. Hosts go through CreateEventFrame, which also reads the rights that the
 * constructor leaves unread.
 */
#include "legal/events/faEvents.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "foundation/FieldText.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/utThemeSupport.h"
#include "legal/events/fmHMDISPLN.h"
#include "legal/events/fmTicketSelection.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using plat::checkBox;
using plat::dateTimeEdit;
using plat::memo;
using plat::readOnlyEdit;

// Prefix of the handler names handed over with the bindings and guards, giving for example
// "TfraEvents.bbEdtEventClick".
const QString kEventsFrame = QStringLiteral("TfraEvents.");
// A box captioned with the question's comments holding its memo, which the caption names.
QGroupBox *commentsBox(const QString &caption, QPlainTextEdit *edit, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    auto *layout = new QVBoxLayout(box);
    // The memos are first created as children of the frame; from here the box owns them, so they
    // are shown, disabled and destroyed with it.
    edit->setParent(box);
    edit->setAccessibleName(caption);
    layout->addWidget(edit);
    return box;
}

} // namespace

// The order of the steps matters: actions come before the buttons that copy their captions,
// editors before their layouts and bindings, and the lists before the location binding. The last
// lines run the first refresh by hand.
TfraEvents::TfraEvents(TdtmHoldmark &Holdmark, QWidget *parent) : QFrame(parent), FHoldmark(Holdmark), FLinks(Holdmark)
{
    setObjectName(QStringLiteral("fraEvents"));
    FRules = new TEventRecordRules(Holdmark, this);
    FActions = new plat::ActionList(this);
    plat::Dataset *event = Holdmark.qryEvent;
    plat::Dataset *persons = Holdmark.qryEvnPer;

    // The letter after each & is the button's Alt key, and the eleven on this frame differ: E, A,
    // W, D, P, S, X and K here, R, L and T for the persons. A new caption needs a free letter,
    // because Qt moves the focus between buttons sharing a key instead of clicking one.
    actEdit = FActions->add("actEdit", QStringLiteral("&Edit Record"));
    actViewIncident = FActions->add("actViewIncident", QStringLiteral("View Linked Incident Report"));
    actAddIncident = FActions->add("actAddIncident", QStringLiteral("&Add Incident Report"));
    // The zero is a starting caption; CreateEventFrame can replace it, and
    // bbViewOrPrintTicketsClick puts in the real count.
    actTickets = FActions->add("actTickets", QStringLiteral("[0] Infraction &Warnings"));
    actDisciplinaryForms = FActions->add("actDisciplinaryForms", QStringLiteral("&Disciplinary Forms"));
    actPrintEvent = FActions->add("actPrintEvent", QStringLiteral("&Print Event"));
    actSaveSoFar = FActions->add("actSaveSoFar", QStringLiteral("&Save So Far"));
    actCancel = FActions->add("actCancel", QStringLiteral("Cancel"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save And E&xit"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));
    actAdjustGainDays = FActions->add("actAdjustGainDays", QStringLiteral("Adjust Gain Or Loss Days"));
    // The persons' buttons leave A, D and S to the command panel's.
    actAddPerson = FActions->add("actAddPerson", QStringLiteral("Add Pe&rson"));
    actDeletePerson = FActions->add("actDeletePerson", QStringLiteral("De&lete"));
    actStatement = FActions->add("actStatement", QStringLiteral("S&tatement"));

    // --- the record page: the event's facts and its persons
    grpInfo = new QGroupBox(QStringLiteral("Info"), this);
    grpInfo->setObjectName(QStringLiteral("grpInfo"));
    dtpReportDate = dateTimeEdit("dtpReportDate", plat::DateTimeInput::Date, grpInfo);
    dtpReportTime = dateTimeEdit("dtpReportTime", plat::DateTimeInput::Time, grpInfo);
    dtpOccurFromDate = dateTimeEdit("dtpOccurFromDate", plat::DateTimeInput::Date, grpInfo);
    dtpOccurFromTime = dateTimeEdit("dtpOccurFromTime", plat::DateTimeInput::Time, grpInfo);
    dtpOccurToDate = dateTimeEdit("dtpOccurToDate", plat::DateTimeInput::Date, grpInfo);
    dtpOccurToTime = dateTimeEdit("dtpOccurToTime", plat::DateTimeInput::Time, grpInfo);
    dlsReportOff = new QComboBox(grpInfo);
    dlsReportOff->setObjectName(QStringLiteral("dlsReportOff"));
    dlsSupervisorName = new QComboBox(grpInfo);
    dlsSupervisorName->setObjectName(QStringLiteral("dlsSupervisorName"));
    // An officer's whole name shows in the list: the personnel numbers beside
    // them give up the room first.
    for (QComboBox *names : {dlsReportOff, dlsSupervisorName})
        names->setMinimumWidth(plat::typedCharsWidth(names->fontMetrics(), 20) +
                               names->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
    dlsIncidentLocation = new QComboBox(grpInfo);
    dlsIncidentLocation->setObjectName(QStringLiteral("dlsIncidentLocation"));
    edtReportOffNo = readOnlyEdit("edtReportOffNo", grpInfo);
    edtSupervisorNo = readOnlyEdit("edtSupervisorNo", grpInfo);
    // Shows the event's LOCATION text, read-only. The location chosen in dlsIncidentLocation is
    // kept apart from it, as a key in FK_CFGMOVE.
    edtLocation = readOnlyEdit("edtLocation", grpInfo);
    chkIncident = checkBox("chkIncident", QStringLiteral("Incident"), grpInfo);
    chkDiscipline = checkBox("chkDiscipline", QStringLiteral("Discipline"), grpInfo);
    chkUseOfForce = checkBox("chkUseOfForce", QStringLiteral("Use of Force Involved"), grpInfo);
    btnAdjustGain = plat::ActionList::button("btnAdjustGain", actAdjustGainDays->text(), actAdjustGainDays, grpInfo);

    // The grid has eight columns: 0 to 3 hold the dates and times in pairs of label and editor, 4
    // to 7 the officers and the location. A new control must keep to these halves or the rows
    // overlap.
    auto *info = new QGridLayout(grpInfo);
    info->addWidget(plat::labelFor(QStringLiteral("Report Date"), dtpReportDate), 0, 0);
    info->addWidget(dtpReportDate, 0, 1);
    info->addWidget(plat::labelFor(QStringLiteral("Report Time"), dtpReportTime), 0, 2);
    info->addWidget(dtpReportTime, 0, 3);
    info->addWidget(plat::labelFor(QStringLiteral("Occur From Date"), dtpOccurFromDate), 1, 0);
    info->addWidget(dtpOccurFromDate, 1, 1);
    info->addWidget(plat::labelFor(QStringLiteral("Occur From Time"), dtpOccurFromTime), 1, 2);
    info->addWidget(dtpOccurFromTime, 1, 3);
    info->addWidget(plat::labelFor(QStringLiteral("Occur To Date"), dtpOccurToDate), 2, 0);
    info->addWidget(dtpOccurToDate, 2, 1);
    info->addWidget(plat::labelFor(QStringLiteral("Occur To Time"), dtpOccurToTime), 2, 2);
    info->addWidget(dtpOccurToTime, 2, 3);
    info->addWidget(plat::labelFor(QStringLiteral("Report Officer Name"), dlsReportOff), 0, 4);
    info->addWidget(dlsReportOff, 0, 5);
    info->addWidget(plat::labelFor(QStringLiteral("Report Officer No"), edtReportOffNo), 0, 6);
    info->addWidget(edtReportOffNo, 0, 7);
    info->addWidget(plat::labelFor(QStringLiteral("Supervisor Name"), dlsSupervisorName), 1, 4);
    info->addWidget(dlsSupervisorName, 1, 5);
    info->addWidget(plat::labelFor(QStringLiteral("Supervisor No"), edtSupervisorNo), 1, 6);
    info->addWidget(edtSupervisorNo, 1, 7);
    info->addWidget(plat::labelFor(QStringLiteral("Location of Incident "), dlsIncidentLocation), 2, 4);
    // Spans columns 5 to 7, the width that an officer's name, the number label and the number take
    // in the rows above.
    info->addWidget(dlsIncidentLocation, 2, 5, 1, 3);
    info->addWidget(plat::labelFor(QStringLiteral("Location of Incident (Backward Compatibility)"), edtLocation), 3, 0, 1, 2);
    info->addWidget(edtLocation, 3, 2, 1, 2);
    auto *flags = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{chkIncident, chkDiscipline, chkUseOfForce}) flags->addWidget(w);
    flags->addStretch(1);
    flags->addWidget(btnAdjustGain);
    info->addLayout(flags, 3, 4, 1, 4);
    // Spare width goes to the column of the officer names, so widening the window lengthens those
    // and leaves the dates alone.
    info->setColumnStretch(5, 1);

    grpPersons = new QGroupBox(QStringLiteral("Persons Involved"), this);
    grpPersons->setObjectName(QStringLiteral("grpPersons"));
    // Cuts a date-time value down to its date, in the same format the date editors use. Roles
    // other than display get std::nullopt, which means no answer from here, and a null value
    // becomes an empty cell.
    const auto dateOnly = [](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return value.isNull() ? QString() : value.toDateTime().date().toString(plat::DateTimeEdit::displayFormatFor(plat::DateTimeInput::Date));
    };
    const auto timeOnly = [](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return value.isNull() ? QString() : value.toDateTime().time().toString(plat::DateTimeEdit::displayFormatFor(plat::DateTimeInput::Time));
    };
    // Blanks the raw value of INCDNT_GENERATED for display and for editing. The remaining roles
    // are left unanswered, so the column can still get its look by other means.
    const auto noText = [](const QVariant &, int role) -> std::optional<QVariant> {
        if (role == Qt::DisplayRole || role == Qt::EditRole) return QVariant(QString());
        return std::nullopt;
    };
    dgrdEVNPer = new plat::DataGrid(QStringLiteral("dgrdEVNPer"),
                                    {{QStringLiteral("INCDNT_GENERATED"), QStringLiteral("Incident"), {}, plat::GridColumn::Text, 6, noText},
                                     {QStringLiteral("ST_DATE"), QStringLiteral("Entry Date"), {}, plat::GridColumn::Text, 10, dateOnly},
                                     {QStringLiteral("ST_TIME"), QStringLiteral("Entry Time"), {}, plat::GridColumn::Text, 8, timeOnly},
                                     {QStringLiteral("PERVORNID"), QStringLiteral("MNI No."), {}, plat::GridColumn::Text, 12},
                                     {QStringLiteral("PERSONTYPE"), QStringLiteral("Type")},
                                     {QStringLiteral("LNAME"), QStringLiteral("Last Name"), {}, plat::GridColumn::Text, 16},
                                     {QStringLiteral("FNAME"), QStringLiteral("First Name"), {}, plat::GridColumn::Text, 14},
                                     {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), {}, plat::GridColumn::Text, 12},
                                     {QStringLiteral("SSN"), QStringLiteral("SSN"), {}, plat::GridColumn::Text, 11}},
                                    grpPersons);
    // The look of a cell is asked from PersonCell. A change in what it depends on needs
    // refreshLook, as the handler of the persons' reset does further down.
    dgrdEVNPer->setCellLook([this](int row, const QString &field, int role) { return PersonCell(row, field, role); });
    dgrdEVNPer->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Lets eventFilter take the Delete key before the grid handles it.
    dgrdEVNPer->installEventFilter(this);
    pbAddInc_Per = plat::ActionList::button("pbAddInc_Per", actAddPerson->text(), actAddPerson, grpPersons);
    pbDelInc_Per = plat::ActionList::button("pbDelInc_Per", actDeletePerson->text(), actDeletePerson, grpPersons);
    pbIncState = plat::ActionList::button("pbIncState", actStatement->text(), actStatement, grpPersons);
    auto *personButtons = new QHBoxLayout;
    for (QPushButton *b : {pbAddInc_Per, pbDelInc_Per, pbIncState}) personButtons->addWidget(b);
    personButtons->addStretch(1);
    personButtons->addWidget(new QLabel(QStringLiteral("Type of Person:"), grpPersons));
    // The first entry alone spells out std::pair; the type of the other braces follows from it.
    // The later loops over pairs are written the same way.
    for (auto [caption, colour] : {std::pair{"Inmate", "red"}, {"Officer", "green"}, {"Visitor", "blue"}, {"Original Inmate", "grey"}}) {
        auto *legend = new QLabel(QLatin1String(caption), grpPersons);
        legend->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(colour)));
        personButtons->addWidget(legend);
    }
    auto *personsLayout = new QVBoxLayout(grpPersons);
    personsLayout->addWidget(dgrdEVNPer, 1);
    personsLayout->addLayout(personButtons);

    auto *recordPage = new QWidget(this);
    auto *recordLayout = new QVBoxLayout(recordPage);
    recordLayout->addWidget(grpInfo);
    recordLayout->addWidget(grpPersons, 1);

    // --- the use-of-force page: seven questions, one button each
    pgUseOfForce = new QWidget(this);
    pgUseOfForce->setObjectName(QStringLiteral("pgUseOfForce"));
    // The group keeps one question button pressed at a time; its ids drive the stack of pages.
    bgUseOfForce = new QButtonGroup(this);
    bgUseOfForce->setExclusive(true);
    pgctrlUseOfForce = new QStackedWidget(pgUseOfForce);
    pgctrlUseOfForce->setObjectName(QStringLiteral("pgctrlUseOfForce"));
    mmoStaffInjuries = memo("mmoStaffInjuries", this);
    mmoInmateInjuries = memo("mmoInmateInjuries", this);
    mmoPriorInjuries = memo("mmoPriorInjuries", this);
    mmoTreatmentOffered = memo("mmoTreatmentOffered", this);
    mmoTreatmentType = memo("mmoTreatmentType", this);
    mmoTreatmentPersonal = memo("mmoTreatmentPersonal", this);
    mmoJustification = memo("mmoJustification", this);
    mmoInterview = memo("mmoInterview", this);
    mmoComments = memo("mmoComments", this);
    chkJailHospital = checkBox("chkJailHospital", QStringLiteral("Jail Hospital"), this);
    chkEMS = checkBox("chkEMS", QStringLiteral("E.M.S"), this);
    chkHospitalER = checkBox("chkHospitalER", QStringLiteral("Hospital E.R."), this);
    chkMedicalClinic = checkBox("chkMedicalClinic", QStringLiteral("Medical Clinic"), this);
    chkInjuriesPicture = checkBox("chkInjuriesPicture", QStringLiteral("Was a Picture Taken Prior To Medical Treatment"), this);

    // Makes the page of one question: an optional widget above, the comments box, an optional
    // widget below. The page becomes the parent of whatever it is given, so the widgets may arrive
    // without one. The comments and the lower widget share the spare height equally, while the
    // upper one keeps its own.
    const auto questionPage = [this](int number, QPlainTextEdit *comments, QWidget *above, QWidget *below) {
        auto *page = new QWidget(pgctrlUseOfForce);
        auto *layout = new QVBoxLayout(page);
        if (above) {
            above->setParent(page);
            layout->addWidget(above);
        }
        layout->addWidget(commentsBox(QStringLiteral("Question (%1) Comments").arg(number), comments, page), 1);
        if (below) {
            below->setParent(page);
            layout->addWidget(below, 1);
        }
        return page;
    };
    // Created without a parent; questionPage adopts it when the fourth question's page is built
    // below.
    auto *treatmentPlace = new QGroupBox(QStringLiteral("Where was treatment received?"));
    auto *placeLayout = new QHBoxLayout(treatmentPlace);
    for (QCheckBox *b : {chkJailHospital, chkEMS, chkHospitalER, chkMedicalClinic}) {
        b->setParent(treatmentPlace);
        placeLayout->addWidget(b);
    }
    placeLayout->addStretch(1);
    // Has no parent yet either. This memo is the second one on the fourth page, which is why the
    // lists that pair one memo with each question leave it out.
    QWidget *treatmentType = commentsBox(QStringLiteral("What type of treatment inmate received (X-ray, cast, etc.)"), mmoTreatmentType, nullptr);
    // Building this list also creates the seven pages, in question order. Two differ from the
    // plain form: question 4 has the places of treatment above and the type of treatment below,
    // and question 5 has the picture check box below.
    const QList<std::pair<QString, QWidget *>> questions{
        {QStringLiteral("(1) Injuries suffered by staff"), questionPage(1, mmoStaffInjuries, nullptr, nullptr)},
        {QStringLiteral("(2)  Injuries sustained by the inmate during the incident"), questionPage(2, mmoInmateInjuries, nullptr, nullptr)},
        {QStringLiteral("(3) Injuries noted on inmate prior to use of force"), questionPage(3, mmoPriorInjuries, nullptr, nullptr)},
        {QStringLiteral("(4) Medical treatment offered to inmate"), questionPage(4, mmoTreatmentOffered, treatmentPlace, treatmentType)},
        {QStringLiteral("(5) List medical personnel administering medical treatment"),
         questionPage(5, mmoTreatmentPersonal, nullptr, chkInjuriesPicture)},
        {QStringLiteral("(6) Narrative justification for the use of force"), questionPage(6, mmoJustification, nullptr, nullptr)},
        {QStringLiteral("(7) Oral interview with inmate involved"), questionPage(7, mmoInterview, nullptr, nullptr)}};
    auto *questionButtons = new QVBoxLayout;
    for (int i = 0; i < questions.size(); ++i) {
        auto *button = new QPushButton(questions.at(i).first, pgUseOfForce);
        button->setObjectName(QStringLiteral("btnQuestion%1").arg(i + 1));
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
        // The id equals the page's position in the stack, because button and page are added in the
        // same pass: question 4 has id 3 and page 3. That lets idClicked feed setCurrentIndex
        // directly, and it breaks if a page is added elsewhere.
        bgUseOfForce->addButton(button, i);
        questionButtons->addWidget(button);
        pgctrlUseOfForce->addWidget(questions.at(i).second);
    }
    // A question's comments are named by the question.
    const QList<QPlainTextEdit *> answers{mmoStaffInjuries, mmoInmateInjuries, mmoPriorInjuries, mmoTreatmentOffered,
                                          mmoTreatmentPersonal, mmoJustification, mmoInterview};
    // Replaces the name given by commentsBox, such as "Question (2) Comments". The two lists must
    // run in the same order, and simplified() reduces the double blank in "(2)  Injuries" to one.
    for (int i = 0; i < answers.size(); ++i) answers.at(i)->setAccessibleName(questions.at(i).first.simplified());
    questionButtons->addStretch(1);
    // Matches the stack, which shows the first page added to it.
    bgUseOfForce->button(0)->setChecked(true);
    connect(bgUseOfForce, &QButtonGroup::idClicked, pgctrlUseOfForce, &QStackedWidget::setCurrentIndex);
    connect(pgctrlUseOfForce, &QStackedWidget::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
    auto *forceLayout = new QHBoxLayout(pgUseOfForce);
    forceLayout->addLayout(questionButtons);
    forceLayout->addWidget(pgctrlUseOfForce, 1);

    // --- the comments page
    auto *commentsPage = new QWidget(this);
    grpComments = new QGroupBox(QStringLiteral("Comments"), commentsPage);
    grpComments->setObjectName(QStringLiteral("grpComments"));
    mmoComments->setParent(grpComments);
    mmoComments->setAccessibleName(grpComments->title());
    auto *commentsLayout = new QVBoxLayout(grpComments);
    commentsLayout->addWidget(mmoComments);
    auto *commentsPageLayout = new QVBoxLayout(commentsPage);
    commentsPageLayout->addWidget(grpComments);

    pgctrlEvents = new QTabWidget(this);
    pgctrlEvents->setObjectName(QStringLiteral("pgctrlEvents"));
    // The order of the tabs fixes the page numbers used elsewhere: 0 is the record, 1 the use of
    // force, 2 the comments. SetEventEdit, the spell check and the page-change handler test these
    // numbers, so a tab inserted in front would need changes there.
    pgctrlEvents->addTab(recordPage, QStringLiteral("Record"));
    pgctrlEvents->addTab(pgUseOfForce, QStringLiteral("Use of force"));
    pgctrlEvents->addTab(commentsPage, QStringLiteral("Comments"));

    // --- the command panel
    bbEdtEvent = plat::ActionList::button("bbEdtEvent", actEdit->text(), actEdit, this);
    bbViewIncident = plat::ActionList::button("bbViewIncident", actViewIncident->text(), actViewIncident, this);
    bbAddIncident = plat::ActionList::button("bbAddIncident", actAddIncident->text(), actAddIncident, this);
    bbViewOrPrintTickets = plat::ActionList::button("bbViewOrPrintTickets", actTickets->text(), actTickets, this);
    bbDisciplinaryForms = plat::ActionList::button("bbDisciplinaryForms", actDisciplinaryForms->text(), actDisciplinaryForms, this);
    bbPrintEvent = plat::ActionList::button("bbPrintEvent", actPrintEvent->text(), actPrintEvent, this);
    bbSaveEvent = plat::ActionList::button("bbSaveEvent", actSaveSoFar->text(), actSaveSoFar, this);
    bbEXIT = plat::ActionList::button("bbEXIT", actCancel->text(), actCancel, this);
    bbSaveAndExit = plat::ActionList::button("bbSaveAndExit", actSaveAndExit->text(), actSaveAndExit, this);
    bbSpellCheck = plat::ActionList::button("bbSpellCheck", actSpellCheck->text(), actSpellCheck, this);
    // These two captions change while the window is open, with the count of warnings and with the
    // existence of the incident report. The buttons were given their text once, so they follow the
    // action's changed signal. The pair's names are copied by init-capture, since structured
    // bindings cannot be captured directly before C++20.
    for (auto [action, button] : {std::pair{actAddIncident, bbAddIncident}, {actTickets, bbViewOrPrintTickets}})
        connect(action, &QAction::changed, button, [action = action, button = button] { button->setText(action->text()); });
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {bbEdtEvent, bbViewIncident, bbAddIncident, bbViewOrPrintTickets, bbDisciplinaryForms, bbPrintEvent, bbSaveEvent, bbEXIT,
                           bbSaveAndExit, bbSpellCheck})
        side->addWidget(b);
    side->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(pgctrlEvents, 1);
    layout->addLayout(side);

    // --- bindings
    plat::bindField(dtpReportDate, event, QStringLiteral("REPORTDATE"))->setReadOnly(true);
    plat::bindField(dtpReportTime, event, QStringLiteral("REPORTTIME"))->setReadOnly(true);
    plat::bindField(dtpOccurFromDate, event, QStringLiteral("OCCURFROMD"));
    plat::bindField(dtpOccurFromTime, event, QStringLiteral("OCCURFROMT"));
    plat::bindField(dtpOccurToDate, event, QStringLiteral("OCCURTOD"));
    plat::bindField(dtpOccurToTime, event, QStringLiteral("OCCURTOT"));
    // The officers' numbers cannot be typed: choosing a name passes the name and its number
    // together to FRules through OfficerChosen.
    plat::bindField(edtReportOffNo, event, QStringLiteral("REPOFFNO"))->setReadOnly(true);
    plat::bindField(edtSupervisorNo, event, QStringLiteral("SUPOFFNO"))->setReadOnly(true);
    plat::bindField(edtLocation, event, QStringLiteral("LOCATION"))->setReadOnly(true);
    // Runs before the location combo is bound, so that the event's key has an item to match from
    // the start. The two officer combos are not bound to a field; ShowOfficers fills them and
    // OfficerChosen writes their choice.
    FillLists();
    plat::bindField(dlsIncidentLocation, event, QStringLiteral("FK_CFGMOVE"));
    for (auto [box, field] : {std::pair{chkIncident, "INCIDENT"}, {chkDiscipline, "DISCIPLINE"}, {chkUseOfForce, "USEOFFORCE"},
                              {chkJailHospital, "JAILHOSPITAL"}, {chkEMS, "EMS"}, {chkHospitalER, "HOSPITAL_ER"},
                              {chkMedicalClinic, "MEDICALCLINIC"}, {chkInjuriesPicture, "INJURIESPICTURE"}})
        plat::bindField(box, event, QLatin1String(field), 1, 0);
    for (auto [edit, field] : {std::pair{mmoStaffInjuries, "STAFFINJURIES"}, {mmoInmateInjuries, "INMATEINJURIES"},
                               {mmoPriorInjuries, "PRIORINMATEINJURIES"}, {mmoTreatmentOffered, "MEDICALTREATMENTOFFERED"},
                               {mmoTreatmentType, "MEDICALTREATMENTTYPE"}, {mmoTreatmentPersonal, "TREATMENTPERSONAL"},
                               {mmoJustification, "USEOFFORCEJUSTIF"}, {mmoInterview, "INMATEINTERVIEW"}, {mmoComments, "COMMENTS"}}) {
        plat::bindField(edit, event, QLatin1String(field));
        // Lets eventFilter keep the Escape key from leaving the memo.
        edit->installEventFilter(this);
        // After every change nothing stays selected.
        connect(edit, &QPlainTextEdit::textChanged, edit, [edit = edit] {
            // textCursor() returns a copy, so the cleared cursor has to be set back to take
            // effect. Setting it does not change the text, so this handler is not called again by
            // its own work.
            QTextCursor c = edit->textCursor();
            if (c.hasSelection()) {
                c.clearSelection();
                edit->setTextCursor(c);
            }
        });
    }
    dgrdEVNPer->setDataSet(persons);

    // Read-only until "&Edit Record"; a locked panel says so over its controls.
    for (QWidget *w : std::initializer_list<QWidget *>{grpInfo, grpPersons, grpComments, pgUseOfForce}) {
        // Disabling a group disables the editors inside it, so one call per panel locks the page.
        // SetEventEdit walks the same four panels to undo this; a panel added here must be added
        // there.
        w->setEnabled(false);
        w->setToolTip(TEventRecordRules::EditFirstWhy());
    }
    dgrdEVNPer->setEnabled(true);

    // --- commands
    FActions->bind(actEdit, [this] { bbEdtEventClick(); }, [this] { return FullEditing(); }, kEventsFrame + QStringLiteral("bbEdtEventClick"));
    // The saves are offered once "&Edit Record" has opened the event for editing.
    const auto editing = [this] { return FullEditing() && FEditUnlocked; };
    // The test is evaluated afresh at each update and reads the module's state again, so a booking
    // that stops being editable also loses its saves, even after the event was unlocked.
    FActions->bind(actSaveSoFar, [this] { bbSaveEventClick(); }, editing, kEventsFrame + QStringLiteral("bbSaveEventClick"));
    FActions->bind(actSaveAndExit, [this] { bbSaveAndExitClick(); }, editing, kEventsFrame + QStringLiteral("bbSaveAndExitClick"));
    // Offered whatever the rights and state, because it is the panel's way out of the window.
    FActions->bind(actCancel, [this] { bbEXITClick(); }, [] { return true; }, kEventsFrame + QStringLiteral("bbEXITClick"));
    // The warnings and the disciplinary reports open whatever the rights: their windows apply their own.
    FActions->bind(actTickets, [this] { bbViewOrPrintTicketsClick(); }, [] { return true; },
                   kEventsFrame + QStringLiteral("bbViewOrPrintTicketsClick"));
    FActions->bind(actDisciplinaryForms, [this] { bbDisciplinaryFormsClick(); }, [] { return true; },
                   kEventsFrame + QStringLiteral("bbDisciplinaryFormsClick"));
    // Testing FEditUnlocked is enough for the persons' commands: SetEventEdit sets it after
    // FullEditing has passed.
    FActions->bind(actAddPerson, [this] { pbAddInc_PerClick(); }, [this] { return FEditUnlocked; }, kEventsFrame + QStringLiteral("pbAddInc_PerClick"));
    FActions->bind(actDeletePerson, [this] { pbDelInc_PerClick(); }, [this] { return FEditUnlocked; },
                   kEventsFrame + QStringLiteral("pbDelInc_PerClick"));
    FActions->bind(actStatement, [this] { pbIncStateClick(); }, [this] { return FEditUnlocked; },
                   kEventsFrame + QStringLiteral("pbIncStateClick"));
    // This command and the next one exclude each other through FIncidentForThisEvent: an event
    // with its incident report can be viewed, one without can get a report if full editing is
    // allowed.
    FActions->bind(actViewIncident, [this] { bbViewIncidentClick(); }, [this] { return FIncidentForThisEvent; },
                   kEventsFrame + QStringLiteral("bbViewIncidentClick"));
    FActions->bind(actAddIncident, [this] { bbAddIncidentClick(); }, [this] { return !FIncidentForThisEvent && FullEditing(); },
                   kEventsFrame + QStringLiteral("bbAddIncidentClick"));
    // Printing needs the event report, which the reports install.
    FActions->bind(actPrintEvent, [this] { actPrintEventExecute(); }, [] { return static_cast<bool>(BookingNeighbours().PrintEventReport); },
                   kEventsFrame + QStringLiteral("actPrintEventExecute"));
    FActions->bind(actAdjustGainDays, [this] { actAdjustGainDaysExecute(); }, [this] { return actAdjustGainDaysUpdate(); },
                   kEventsFrame + QStringLiteral("actAdjustGainDaysExecute"));
    // A double click shows the person's statement, whether or not the event is being edited.
    connect(dgrdEVNPer, &plat::DataGrid::rowActivated, this,
            [this] { plat::ActionList::guard([this] { pbIncStateClick(); }, kEventsFrame + QStringLiteral("pbIncStateClick")); });
    // Depends on the dataset being in edit and not on FEditUnlocked, and on a page that has memos:
    // pages 1 and 2, not the record page.
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); },
                   [this] { return FHoldmark.qryEvent->isEditing() && pgctrlEvents->currentIndex() >= 1; },
                   kEventsFrame + QStringLiteral("actSpellCheckExecute"));
    // A disabled command says what would enable it.
    FActions->explain(actEdit, [this] { return TEventRecordRules::FullEditingWhy(FRules->ModuleState()); });
    // The reason is worked out from the same two inputs as the enabling test, the module's state
    // and FEditUnlocked. Both have to change together, or a disabled button would explain itself
    // wrongly.
    for (QAction *a : {actSaveSoFar, actSaveAndExit, actAddPerson, actDeletePerson, actStatement})
        FActions->explain(a, [this] { return TEventRecordRules::EditingWhy(FRules->ModuleState(), FEditUnlocked); });
    FActions->explain(actSpellCheck, [this] {
        // Passes the dataset's editing state where the other commands pass FEditUnlocked, matching
        // the test this action is bound with. Once that gives no reason, the page is what is left
        // to explain.
        const QString why = TEventRecordRules::EditingWhy(FRules->ModuleState(), FHoldmark.qryEvent->isEditing());
        if (!why.isEmpty()) return why;
        return pgctrlEvents->currentIndex() >= 1 ? QString() : QStringLiteral("Spell checking works on the Use of force and Comments pages.");
    });
    FActions->explain(actViewIncident, [this] {
        return FIncidentForThisEvent ? QString() : QStringLiteral("The event has no incident report.");
    });
    FActions->explain(actAddIncident, [this] {
        // The existing report is named first: with one present, better rights would not enable the
        // command.
        if (FIncidentForThisEvent) return QStringLiteral("The event has its incident report already.");
        return TEventRecordRules::FullEditingWhy(FRules->ModuleState());
    });
    FActions->explain(actPrintEvent, [] { return BookingNeighbours().PrintEventReport ? QString() : MissingNeighbourWhy(); });
    FActions->explain(actAdjustGainDays, [this] {
        return TEventLinks::AdjustmentWhy(FRules->ModuleState(), FHoldmark.xsEditReleasedInmate, sAddSentenceAdjustmentAccess);
    });
    // The enabling tests read the state of these datasets, so a change of state, of row or of the
    // whole content has to bring them up again.
    for (plat::Dataset *ds : {event, persons}) {
        connect(ds, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
    }
    // The officer combos are not bound to the event's fields, so moving to another row or
    // reloading must set them by hand.
    connect(event, &plat::Dataset::currentChanged, this, [this] { ShowOfficers(); });
    connect(event, &plat::Dataset::reset, this, [this] { ShowOfficers(); });
    // FOwnerRows is renewed before the look is asked for again, so the redrawn cells do not meet
    // the list worked out for the previous rows.
    connect(persons, &plat::Dataset::reset, this, [this] {
        FOwnerRows = FRules->OwnerRows();
        dgrdEVNPer->refreshLook();
    });
    connect(pgctrlEvents, &QTabWidget::currentChanged, this, [this](int page) {
        // The use-of-force page opens on its first question.
        if (page == 1) {
            // setChecked does not emit idClicked, so the stack must be set as well. With question
            // 5 left open, this line alone would press button 1 above the page of question 5.
            bgUseOfForce->button(0)->setChecked(true);
            pgctrlUseOfForce->setCurrentIndex(0);
        }
        FActions->scheduleUpdate();
    });
    // activated comes from the user's choice and not from setCurrentIndex. ShowOfficers can
    // therefore set the combos without writing back to the event; currentIndexChanged would turn
    // each display into an edit.
    connect(dlsReportOff, &QComboBox::activated, this,
            [this] { plat::ActionList::guard([this] { dlsReportOffCloseUp(); }, kEventsFrame + QStringLiteral("dlsReportOffCloseUp")); });
    connect(dlsSupervisorName, &QComboBox::activated, this,
            [this] { plat::ActionList::guard([this] { dlsSupervisorNameCloseUp(); }, kEventsFrame + QStringLiteral("dlsSupervisorNameCloseUp")); });
    connect(dlsIncidentLocation, &QComboBox::activated, this,
            [this] { plat::ActionList::guard([this] { dlsIncidentLocationCloseUp(); }, kEventsFrame + QStringLiteral("dlsIncidentLocationCloseUp")); });
    // The datasets may have been opened before the signals above were connected, so the officers,
    // the owner rows and the commands are brought up once directly.
    ShowOfficers();
    FOwnerRows = FRules->OwnerRows();
    FActions->update();
}

// ---------------------------------------------------------------- set-up

void TfraEvents::FillLists()
{
    // The officers carry their personnel numbers; the locations their keys.
    for (QComboBox *combo : {dlsReportOff, dlsSupervisorName}) {
        combo->clear();
        // The blank entry lets an officer be taken off the event, and gives ShowOfficers a match
        // when the event has no name.
        combo->addItem(QString(), QString());
    }
    // Without the module the lists keep just their blank entry.
    if (dtmMastCfg) {
        plat::Dataset &employees = *dtmMastCfg->tblEmpMast;
        if (!employees.isActive()) employees.open();
        // The walk moves the cursor of a table that belongs to a shared module and leaves it at
        // the end. Code that depends on the table's current row must not expect it to survive this
        // call.
        for (employees.first(); !employees.eof(); employees.next()) {
            const QString name = employees.fieldByName(QStringLiteral("NAME")).asString().trimmed();
            // An employee without a name would look like a second blank entry, so the row is
            // skipped.
            if (name.isEmpty()) continue;
            const QString perNo = employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed();
            dlsReportOff->addItem(name, perNo);
            dlsSupervisorName->addItem(name, perNo);
        }
    }
    dlsIncidentLocation->clear();
    // The blank location carries a null string value where the officers' blank carries an empty
    // one, so that it stands for no key at all.
    dlsIncidentLocation->addItem(QString(), QVariant(QMetaType::fromType<QString>()));
    if (dtmJAILCFG) {
        plat::Dataset &locations = *dtmJAILCFG->tblCFGMOVE;
        if (!locations.isActive()) locations.open();
        // The description is trimmed for display, but the key is kept exactly as stored, since it
        // has to match the event's FK_CFGMOVE.
        for (locations.first(); !locations.eof(); locations.next())
            dlsIncidentLocation->addItem(locations.fieldByName(QStringLiteral("DESCRIPT")).asString().trimmed(),
                                         locations.fieldByName(QStringLiteral("UNIQUEKEY")).asString());
    }
}

void TfraEvents::ShowOfficers()
{
    const plat::Dataset *event = FHoldmark.qryEvent;
    for (auto [combo, field] : {std::pair{dlsReportOff, "REPOFFNAME"}, std::pair{dlsSupervisorName, "SUPOFFNAME"}}) {
        const QString name = textOf(event, field);
        // Officers are found by their exact name, case included, not by number. Where two share a
        // name the first entry is shown; the number beside it comes from the event's own field and
        // stays right.
        int at = combo->findText(name);
        if (at < 0) {
            // An officer no longer listed keeps his name on the event.
            combo->addItem(name, QString());
            // The new entry is the last one: with 41 entries before, the count becomes 42 and the
            // index 41. It stays in the list, so coming back to this event finds it and adds
            // nothing.
            at = combo->count() - 1;
        }
        combo->setCurrentIndex(at);
    }
}

void TfraEvents::InitializeEventRecordSecurity()
{
    // Without the access module the level is "XX", which then runs through the same adjustment
    // tests as a level that was read.
    sAddSentenceAdjustmentAccess = dtmAccess ? dtmAccess->GetAccessLevel(FHoldmark.xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("SENTENCING"),
                                                                         QStringLiteral("ADJUST_SENTENCE"))
                                             : QStringLiteral("XX");
    // Goes through the setter so that the flag and the caption of actAddIncident change together;
    // the update that follows lets the commands see the new flag and the new level.
    SetIncidentForThisEvent(FRules->IncidentForThisEvent());
    FActions->update();
}

void TfraEvents::SetIncidentForThisEvent(bool Value)
{
    FIncidentForThisEvent = Value;
    actAddIncident->setText(Value ? QStringLiteral("Incident Report Exist") : QStringLiteral("&Add Incident Report"));
}

// Works the answer out from the module's present state at each call and keeps no copy of it.
bool TfraEvents::FullEditing() const { return TEventRecordRules::FullEditing(FRules->ModuleState()); }

QList<QPlainTextEdit *> TfraEvents::Memos() const
{
    // The nine memos of the frame, including the type of treatment and the general comments. The
    // lists indexed by question hold seven and cannot stand in for this one.
    return {mmoStaffInjuries, mmoInmateInjuries,  mmoPriorInjuries, mmoTreatmentOffered, mmoTreatmentType,
            mmoTreatmentPersonal, mmoJustification, mmoInterview, mmoComments};
}

void TfraEvents::CloseHost(int Result)
{
    // Only a dialog can be ended with a result; in a host of another kind this does nothing and
    // the window stays open.
    if (auto *host = qobject_cast<QDialog *>(window())) host->done(Result);
}

// ---------------------------------------------------------------- editing

void TfraEvents::SetEventEdit()
{
    // The panels must be enabled before the focus is set, because Qt ignores setFocus on a
    // disabled widget.
    if (FullEditing()) {
        for (QWidget *w : std::initializer_list<QWidget *>{grpInfo, grpPersons, grpComments, pgUseOfForce}) {
            w->setEnabled(true);
            w->setToolTip(QString());
        }
        FEditUnlocked = true;
        switch (pgctrlEvents->currentIndex()) {
        case 0:
            dtpOccurFromDate->setFocus();
            break;
        case 1:
            SetFocusOnUseOfForcetab();
            break;
        default:
            mmoComments->setFocus();
        }
    }
    plat::Dataset &event = *FHoldmark.qryEvent;
    // The event may already be in edit, for instance when the command is clicked twice; edit() is
    // then not called again.
    if (!event.isEditing()) event.edit();
    FActions->update();
}

void TfraEvents::SetFocusOnUseOfForcetab()
{
    // One memo per question page, in page order. The type of treatment shares page 3 with
    // mmoTreatmentOffered and is left out, so that page 4 leads to mmoTreatmentPersonal.
    const QList<QPlainTextEdit *> memos{mmoStaffInjuries, mmoInmateInjuries, mmoPriorInjuries, mmoTreatmentOffered,
                                        mmoTreatmentPersonal, mmoJustification, mmoInterview};
    const int page = pgctrlUseOfForce->currentIndex();
    // An empty stack has the index -1, which the lower bound catches.
    if (page >= 0 && page < memos.size()) memos.at(page)->setFocus();
}

TEventMinimalInfo TfraEvents::ShownMinimalInfo() const
{
    // Taken from the editors and not from the dataset, so the check judges what the user sees,
    // including what has been typed and not yet stored. The chosen location and the old location
    // text are both handed over for the test.
    TEventMinimalInfo shown;
    shown.OccurFromDate = dtpOccurFromDate->valueText();
    shown.ReportOfficerNo = edtReportOffNo->text();
    shown.ReportOfficerName = dlsReportOff->currentText();
    shown.Location = dlsIncidentLocation->currentText();
    shown.OldLocation = edtLocation->text();
    return shown;
}

TLeaveFacts TfraEvents::LeaveFacts() const
{
    // Gathers what the question on leaving needs, without showing a message itself: whether the
    // event or its persons have pending changes, whether they could be saved, and what information
    // is missing. Missing stays empty for a complete record.
    TLeaveFacts facts;
    facts.Changed = HasPendingChanges({FHoldmark.qryEvent, FHoldmark.qryEvnPer});
    facts.CanSave = FullEditing();
    const TEventMinimalInfo shown = ShownMinimalInfo();
    if (!TEventRecordRules::HasMinimalInfo(shown)) facts.Missing << TEventRecordRules::NotAllInfoText(shown);
    return facts;
}

bool TfraEvents::EventHasMinimalInfo()
{
    const TEventMinimalInfo shown = ShownMinimalInfo();
    // The same test as in LeaveFacts, but this one tells the user what is missing. It is therefore
    // for commands the user has just given, not for background checks.
    if (TEventRecordRules::HasMinimalInfo(shown)) return true;
    plat::Prompt::current().information(TEventRecordRules::NotAllInfoText(shown));
    return false;
}

void TfraEvents::bbEdtEventClick()
{
    SetEventEdit();
    // The persons are read again when editing starts, so the work begins on the rows as now
    // stored. A closed dataset is left closed. The log row is written last, so an exception from
    // the steps before leaves none.
    if (FHoldmark.qryEvnPer->isActive()) RefreshDataSet(*FHoldmark.qryEvnPer);
    FRules->Log(QStringLiteral("Edit Incidents"), QStringLiteral("HMINCIDE"), etUpdate);
}

void TfraEvents::bbSaveEventClick()
{
    plat::BusyCursor busy;
    // Stores without the check for minimal information that bbSaveAndExitClick makes, and leaves
    // the window open, so an unfinished record can be kept.
    FRules->Save(QStringLiteral("Save So Far"));
}

void TfraEvents::bbSaveAndExitClick()
{
    // Only the click saves, and only a record with its minimal information.
    if (!EventHasMinimalInfo()) return;
    {
        // The inner block ends the busy cursor before the window closes. If the save throws,
        // CloseHost is not reached and the window stays with its changes.
        plat::BusyCursor busy;
        FRules->Save(QStringLiteral("Save and Exit"));
    }
    CloseHost(3);
}

void TfraEvents::bbEXITClick()
{
    // Drops the changes without a question. The question belongs to Escape and the close box,
    // whose leave rule calls this handler once the user has answered. The result is 3 as after a
    // save, so the host cannot tell the two exits apart by it.
    FRules->Cancel();
    CloseHost(3);
}

void TfraEvents::bbViewOrPrintTicketsClick()
{
    // The window shows its own failure; the row is written either way.
    ViewTicketSelection();
    {
        plat::BusyCursor busy;
        // Counted again after the window closes, because warnings may have been added or deleted
        // there. With two left the caption becomes "[2] Infraction &Warnings", and the button
        // follows through the changed signal.
        actTickets->setText(QStringLiteral("[%1] Infraction &Warnings").arg(FHoldmark.GetAmountOfTickets(FHoldmark.xsHMNO, FHoldmark.xsHMEVNNO)));
    }
    FRules->Log(QStringLiteral("View Infraction Warnings"), QStringLiteral("HOLDMARK"), etView);
}

void TfraEvents::bbDisciplinaryFormsClick()
{
    ViewDisciplinaryForms();
    FRules->Log(QStringLiteral("View Disciplinary Forms"), QStringLiteral("HOLDMARK"), etView);
}

void TfraEvents::OfficerChosen(bool Supervisor)
{
    QComboBox *combo = Supervisor ? dlsSupervisorName : dlsReportOff;
    // The name comes from the shown text and the number from the entry's data, so both belong to
    // the same entry.
    FRules->SetOfficer(Supervisor, combo->currentText().trimmed(), combo->currentData().toString());
}

void TfraEvents::dlsReportOffCloseUp() { OfficerChosen(false); }
void TfraEvents::dlsSupervisorNameCloseUp() { OfficerChosen(true); }

// The blank entry gives an empty key here, which LocationChosen must be ready for.
void TfraEvents::dlsIncidentLocationCloseUp() { FRules->LocationChosen(dlsIncidentLocation->currentData().toString()); }

// ---------------------------------------------------------------- outside the event

void TfraEvents::bbViewIncidentClick()
{
    // The view is logged even when the event lacks what it needs to be shown.
    if (EventHasMinimalInfo()) FLinks.ViewIncident();
    else FRules->Log(TEventLinks::kViewNote, QString(), etView);
}

void TfraEvents::bbAddIncidentClick()
{
    if (!EventHasMinimalInfo()) return;
    // A failed add leaves the command to try again.
    SetIncidentForThisEvent(FLinks.AddIncident());
    // The flag has just decided which of the two incident commands applies, so they are switched
    // at once.
    FActions->update();
}

void TfraEvents::actPrintEventExecute()
{
    // Asked again although the command is disabled without a report, because the enabling is only
    // as fresh as the last update.
    if (BookingNeighbours().PrintEventReport) BookingNeighbours().PrintEventReport();
}

bool TfraEvents::actAdjustGainDaysUpdate() const
{
    // Takes the same three inputs as the reason given for this action in the constructor; a change
    // to one has to be made to the other.
    return TEventLinks::AdjustmentAllowed(FRules->ModuleState(), FHoldmark.xsEditReleasedInmate, sAddSentenceAdjustmentAccess);
}

void TfraEvents::actAdjustGainDaysExecute()
{
    if (!EventHasMinimalInfo()) return;
    FLinks.AdjustGainDays();
}

// ---------------------------------------------------------------- spell check

void TfraEvents::actSpellCheckExecute()
{
    // The default serves the Comments page; on the use-of-force page the open question decides
    // instead.
    QPlainTextEdit *edit = mmoComments;
    if (pgctrlEvents->currentIndex() == 1) {
        const int question = pgctrlUseOfForce->currentIndex();
        // Index 3 is question 4, the one page with two memos, so the user has to say which is
        // meant.
        if (question == 3) {
            const int choice = plat::Prompt::current().choose(
                plat::MessageKind::Confirmation, QStringLiteral("Spell Check Options"),
                QStringLiteral("Do you want to spell check Question 4 Comments or Type of Treatment notes?"),
                {QStringLiteral(" Question 4 Comments "), QStringLiteral(" Type of Treatment Notes "), QStringLiteral(" Cancel ")});
            // The answers count from 1 in the order of the buttons. Anything but the first two,
            // Cancel included, ends the command with nothing checked.
            if (choice == 1) edit = mmoTreatmentOffered;
            else if (choice == 2) edit = mmoTreatmentType;
            else return;
        } else {
            const QList<QPlainTextEdit *> memos{mmoStaffInjuries, mmoInmateInjuries, mmoPriorInjuries, mmoTreatmentOffered,
                                                mmoTreatmentPersonal, mmoJustification, mmoInterview};
            // Question 4 was dealt with above, but its memo must stay in the list to keep the
            // positions right: index 4 is the medical personnel. An index outside the list falls
            // back to the first memo.
            edit = memos.value(question, mmoStaffInjuries);
        }
    }
    // A memo holding only blanks or line breaks counts as empty.
    if (edit->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    if (!edit->isReadOnly()) TdtmSpellCheck::CheckSpelling(edit);
}

// ---------------------------------------------------------------- keys

void TfraEvents::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // The host is known once the frame is shown inside it, so the filter is installed here and not
    // in the constructor. Showing the window again does no harm, since Qt keeps one entry per
    // filter object.
    if (QWidget *host = window(); host && host != this) host->installEventFilter(this);
    // Escape and the close box of the window: changes are asked about.
    TQelThemeForm::SetLeaveRuleOf(
        this, {[this] { return LeaveFacts(); },
               [this] { plat::ActionList::guard([this] { bbSaveAndExitClick(); }, kEventsFrame + QStringLiteral("bbSaveAndExitClick")); },
               [this] { plat::ActionList::guard([this] { bbEXITClick(); }, kEventsFrame + QStringLiteral("bbEXITClick")); }, {}});
    if (!FSpellChecking) {
        // The call stands to the left of ||, so it runs for each memo. The other way round, the
        // first success would short-circuit the rest and leave those memos without a spell
        // checker.
        for (QPlainTextEdit *edit : Memos()) FSpellChecking = TdtmSpellCheck::InitializeSpellChecker(FHoldmark.xsHMUserName, edit) || FSpellChecking;
        // Set even when no memo could be prepared, so that later showings do not try again.
        FSpellChecking = true;
    }
}

bool TfraEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // The cast is valid because the event type was tested first.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The Delete key deletes the person; the memos keep Escape to themselves.
        if (watched == dgrdEVNPer && key == Qt::Key_Delete) {
            // Triggering the action keeps the key under the same rule as the button. The key is
            // swallowed even while the action is disabled, so the grid does not act on it by
            // itself.
            if (actDeletePerson->isEnabled()) actDeletePerson->trigger();
            return true;
        }
        // An Escape that a memo leaves unhandled would travel up to the dialog and close it, so it
        // ends at the memo. From the other editors it rises to the window, where the branch below
        // takes it.
        if (key == Qt::Key_Escape) {
            for (QPlainTextEdit *edit : Memos())
                if (watched == edit) return true;
            // A themed form leaves by its own rule; for another kind of host the Cancel command is
            // triggered in its place.
            if (watched == window()) {
                // Outside the memos Escape leaves the window: changes are asked about.
                if (auto *form = qobject_cast<TQelThemeForm *>(window())) form->Leave();
                else actCancel->trigger();
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the host

QWidget *CreateEventFrame(QWidget *Owner, const QString &TicketsCaption)
{
    // Without the booking module there is nothing to show, so a caller must be ready for a null
    // frame. Otherwise the frame belongs to Owner, as a child widget does in Qt.
    if (!dtmHoldmark) return nullptr;
    auto *frame = new TfraEvents(*dtmHoldmark, Owner);
    // An empty caption keeps the one from the constructor. Otherwise the Alt key is put in: "[2]
    // Infraction Warnings" becomes "[2] Infraction &Warnings", and a caption that already has the
    // & passes unchanged. The copy is needed because replace() edits its string in place and the
    // parameter is const.
    frame->actTickets->setText(TicketsCaption.isEmpty() ? frame->actTickets->text()
                                                        : QString(TicketsCaption).replace(QStringLiteral("Infraction Warnings"),
                                                                                          QStringLiteral("Infraction &Warnings")));
    // Has to run before the frame is handed out: until then the sentence adjustment level and the
    // incident flag have not been read, and the commands depending on them cannot be right.
    frame->InitializeEventRecordSecurity();
    return frame;
}

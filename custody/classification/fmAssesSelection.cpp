/*
 * Shows a modal list of records and runs commands on the chosen one, in one of two modes read from
 * the booking module when the window is built: assessment records or custody assessments. The
 * constructor creates the grids and actions for both modes, then wires the buttons to one set and
 * hides the other grid. Each record command goes from an action to a handler here, which passes
 * the work to FSelection and reports exceptions through Fail. Adding or viewing an assessment
 * record then goes on to OpenRecord, which picks the form from two flags that must be set between
 * construction and exec().
 */
#include "custody/classification/fmAssesSelection.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "custody/classification/AssessmentSelection.h"
#include "custody/classification/fmHMInmateAssessment.h"
#include "custody/classification/fmHMInmateAssessment_PREA.h"
#include "custody/classification/fmInitialCustody.h"
#include "custody/forms/dmUserDefForms.h"
#include "custody/forms/fmClassificationInterview.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/faJailButton.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A date-time column shown as its date or its time alone.
plat::GridColumn::Display shownAs(bool time)
{
    return [time](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        if (value.isNull()) return QString();
        const QDateTime dt = value.toDateTime();
        return time ? dt.time().toString(QvDateTimeFormats::ShortTime()) : dt.date().toString(QvDateTimeFormats::ShortDate());
    };
}

} // namespace

TfrmAssesSelection::TfrmAssesSelection(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmAssesSelection"));
    setWindowTitle(QStringLiteral("Records Selection"));
    TdtmHoldmark &m = OpenHoldmark();
    // FSelection is not a QObject child of the window, so the destructor deletes it. It works on
    // the same module m whose datasets the grids show.
    FSelection = new TAssessmentSelection(m);
    m.xbNewAssessment = false;

    dbgInterview = new plat::DataGrid(QStringLiteral("dbgInterview"),
                                      {{QStringLiteral("ASSESSDATE"), QStringLiteral("Assessment Date"), {}, plat::GridColumn::Text, 18, shownAs(false)},
                                       {QStringLiteral("ASSESSTIME"), QStringLiteral("Assessment Time"), {}, plat::GridColumn::Text, 18, shownAs(true)}},
                                      this);
    dbgCustody = new plat::DataGrid(QStringLiteral("dbgCustody"),
                                    {{QStringLiteral("reassessmentdesc"), QStringLiteral("Type"), {}, plat::GridColumn::Text, 7, {}},
                                     {QStringLiteral("BOOKNO"), QStringLiteral("Book No."), {}, plat::GridColumn::Text, 17, {}},
                                     {QStringLiteral("Status"), QStringLiteral("Status"), {}, plat::GridColumn::Text, 11, {}},
                                     {QStringLiteral("CUSTASSESSDATETIME"), QStringLiteral("Date / Time"), {}, plat::GridColumn::Text, 20, {}}},
                                    this);
    for (plat::DataGrid *g : {dbgInterview, dbgCustody}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
    }

    alSelection = new plat::ActionList(this);
    actAddRecord = alSelection->add("actAddRecord", QStringLiteral("&Add New Record"));
    actViewRecord = alSelection->add("actViewRecord", QStringLiteral("&View Record"));
    actDeleteRecord = alSelection->add("actDeleteRecord", QStringLiteral("&Delete Record"));
    actCopyRecord = alSelection->add("actCopyRecord", QStringLiteral("&Copy Record"));
    actClose = alSelection->add("actClose", QStringLiteral("&Close"));
    // Alt+A, Alt+V and Alt+D are the buttons' own keys ("&Add Record" ...): a
    // shortcut of the action as well would make the key ambiguous.
    actAddCustodyAssessRec = alSelection->add("actAddCustodyAssessRec", QStringLiteral("&Add Record"));
    actViewCustodyAssessRec = alSelection->add("actViewCustodyAssessRec", QStringLiteral("&View Record"));
    actDeleteCustodyAssessRec = alSelection->add("actDeleteCustodyAssessRec", QStringLiteral("&Delete Record"));
    // Rights are worked out afresh at each call, so the enabled state follows the module's present
    // state instead of a copy taken at opening. The bindings below capture these lambdas by value
    // because they run long after the constructor has returned.
    auto rights = [] { return TAssessmentSelectionRights::Of(OpenHoldmark()); };
    // Tells whether there is a custody row to act on. A missing, closed or empty query counts as
    // no row, so the test can run before the query is opened.
    auto custodyRow = [] {
        const plat::Dataset *c = OpenHoldmark().qryHMCUSTODYASSESS;
        return c && c->isActive() && !c->isEmpty();
    };
    alSelection->bind(actAddRecord, [this] { actAddRecordExecute(); }, [rights] { return rights().AddRecord(); });
    alSelection->bind(actViewRecord, [this] { actViewRecordExecute(); }, [rights] { return rights().ViewRecord(); });
    alSelection->bind(actDeleteRecord, [this] { actDeleteRecordExecute(); }, [rights] { return rights().DeleteRecord(); });
    alSelection->bind(actCopyRecord, [this] { actCopyRecordExecute(); }, [rights] { return rights().CopyRecord(); });
    alSelection->bind(actClose, [this] { done(TfraJailButton::mrClose); });
    // Adding needs no existing row, so only the view and delete rules below take custodyRow() into
    // account.
    alSelection->bind(actAddCustodyAssessRec, [this] { actAddCustodyAssessRecExecute(); }, [rights] { return rights().AddCustodyRecord(); });
    alSelection->bind(actViewCustodyAssessRec, [this] { actViewCustodyAssessRecExecute(); },
                      [rights, custodyRow] { return rights().ViewCustodyRecord(custodyRow()); });
    alSelection->bind(actDeleteCustodyAssessRec, [this] { actDeleteCustodyAssessRecExecute(); },
                      [rights, custodyRow] { return rights().DeleteCustodyRecord(custodyRow()); });

    // The sort by date or time, on the assessment list's popup menu.
    pmSort = new QMenu(this);
    pmSort->setObjectName(QStringLiteral("pmSort"));
    auto *sortGroup = new QActionGroup(pmSort);
    ByDate1 = pmSort->addAction(QStringLiteral("By Date"));
    ByDate1->setObjectName(QStringLiteral("ByDate1"));
    ByTime1 = pmSort->addAction(QStringLiteral("By Time"));
    ByTime1->setObjectName(QStringLiteral("ByTime1"));
    for (QAction *a : {ByDate1, ByTime1}) {
        a->setCheckable(true);
        sortGroup->addAction(a);
        // One handler serves both entries: ByTime1 passes true to SortBy and ByDate1 passes false.
        // The loop variable a is captured by value, since a reference would dangle once the loop
        // ends.
        connect(a, &QAction::triggered, this, [this, a] {
            plat::ActionList::guard([this, a] { FSelection->SortBy(a == ByTime1); }, QStringLiteral("TfrmAssesSelection.ByDate1Click"));
        });
    }
    // setChecked does not emit triggered, so this marks the entry without running a sort.
    ByDate1->setChecked(true);
    dbgInterview->setPopupMenu(pmSort);

    // The mode is the opener's: custody assessments or assessment records.
    const bool custody = CustodyMode();
    btnAdd = plat::ActionList::button("btnAdd", custody ? QStringLiteral("&Add Record") : actAddRecord->text(),
                                      custody ? actAddCustodyAssessRec : actAddRecord, this);
    btnView = plat::ActionList::button("btnView", custody ? QStringLiteral("&View Record") : actViewRecord->text(),
                                       custody ? actViewCustodyAssessRec : actViewRecord, this);
    btnDelete = plat::ActionList::button("btnDelete", custody ? QStringLiteral("&Delete Record") : actDeleteRecord->text(),
                                         custody ? actDeleteCustodyAssessRec : actDeleteRecord, this);
    // Created in both modes and merely hidden for custody assessments, so btnCopy is a valid
    // pointer either way.
    btnCopy = plat::ActionList::button("btnCopy", actCopyRecord->text(), actCopyRecord, this);
    fraJailButton = new TfraJailButton(this);
    fraJailButton->setObjectName(QStringLiteral("fraJailButton"));
    fraJailButton->SetButtonType(btClose);

    auto *panel = new QVBoxLayout;
    for (QPushButton *b : {btnAdd, btnView, btnDelete, btnCopy}) {
        b->setMinimumWidth(130);
        panel->addWidget(b);
    }
    panel->addStretch(1);
    panel->addWidget(fraJailButton);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(dbgInterview, 1);
    layout->addWidget(dbgCustody, 1);
    layout->addLayout(panel);

    if (custody) {
        setWindowTitle(QStringLiteral("Custody Assessment Records Selection"));
        dbgInterview->hide();
        btnCopy->hide();
        dbgCustody->setDataSet(m.qryHMCUSTODYASSESS);
        // Activating a row triggers the action instead of calling the handler, so it takes the
        // same route as the View button.
        connect(dbgCustody, &plat::DataGrid::rowActivated, this, [this] { actViewCustodyAssessRec->trigger(); });
        // The query may be null, and connecting to a null sender would fail. These signals refresh
        // the enabled states when the query opens, closes or moves to another row, since viewing
        // and deleting depend on custodyRow().
        if (m.qryHMCUSTODYASSESS) {
            connect(m.qryHMCUSTODYASSESS, &plat::Dataset::stateChanged, alSelection, &plat::ActionList::scheduleUpdate);
            connect(m.qryHMCUSTODYASSESS, &plat::Dataset::reset, alSelection, &plat::ActionList::scheduleUpdate);
            connect(m.qryHMCUSTODYASSESS, &plat::Dataset::currentChanged, alSelection, &plat::ActionList::scheduleUpdate);
        }
        resize(560, 320);
    } else {
        dbgCustody->hide();
        dbgInterview->setDataSet(m.qryAsses);
        connect(dbgInterview, &plat::DataGrid::rowActivated, this, [this] { actViewRecord->trigger(); });
        resize(460, 320);
    }
    // Sets the first enabled states, once the actions, buttons and datasets are all in place.
    alSelection->update();
}

TfrmAssesSelection::~TfrmAssesSelection() { delete FSelection; }

// Reads the global module without opening it. If there is none, the answer is false, which means
// the assessment record mode.
bool TfrmAssesSelection::CustodyMode() const { return dtmHoldmark && dtmHoldmark->xbCustodyAssessment; }

void TfrmAssesSelection::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // Qt can deliver a show event more than once, for instance after the window was hidden, so the
    // flag limits FormShow to the first one.
    if (FShown) return;
    FShown = true;
    FormShow();
}

void TfrmAssesSelection::FormShow()
{
    alSelection->update();
    (CustodyMode() ? dbgCustody : dbgInterview)->setFocus();
}

// Call this only from inside a catch block: the text comes from std::current_exception(), which is
// empty elsewhere. The handler's name is appended, so a failed add can read "No user-defined form
// is chosen. / procedure: TfrmAssesSelection.actAddRecordExecute". The warning is shown whether or
// not Log asks for an entry in the error log.
void TfrmAssesSelection::Fail(const QString &Handler, bool Log)
{
    const QString message = plat::Uncaught::messageOf(std::current_exception());
    if (Log) WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : TfrmAssesSelection.") + Handler, 0);
    plat::Prompt::current().warning(message + QStringLiteral(" / procedure: TfrmAssesSelection.") + Handler);
    alSelection->scheduleUpdate();
}

// Expects the wanted assessment to be current already, so the handlers call it only after
// AddRecord or ViewRecord has answered true. With FUseDefForm set, FDefaultFormPREA chooses
// between the two built-in questionnaires; otherwise the stored form is shown and FDefaultFormPREA
// is ignored.
void TfrmAssesSelection::OpenRecord()
{
    if (FUseDefForm) {
        if (FDefaultFormPREA) fmHMInmateAssessment_PREA::ViewInmateAssessment();
        else fmHMInmateAssessment::ViewInmateAssessment();
        return;
    }
    TdtmHoldmark &m = OpenHoldmark();
    plat::Dataset &forms = ChosenUserForm();
    // The print object is owned here and passed on as a bare pointer. It is destroyed when
    // OpenRecord returns, so the form must not hold on to it after that.
    const std::unique_ptr<TQvUserFormPrint> print = FSelection->UserFormPrint(forms.value(QStringLiteral("FORM_NAME")).toString());
    const TAssessmentSelectionRights rights = TAssessmentSelectionRights::Of(m);
    // The employee table is optional: null is passed when its module does not exist. The print
    // notice goes through this window's own WriteAssessmentPrintLog, so a failure there is
    // reported by Fail.
    ShowUserDefinedForm(false, forms.fieldByName(QStringLiteral("FORM_DFM")), *m.qryAsses, dtmMastCfg ? dtmMastCfg->tblEmpMast : nullptr,
                        print.get(), [this] { WriteAssessmentPrintLog(); }, rights.FormMayEdit(), rights.FormMayPrint());
}

// Throws when there is no usable row instead of returning a null pointer, so callers can use the
// reference without a check.
plat::Dataset &TfrmAssesSelection::ChosenUserForm() const
{
    plat::Dataset *forms = dtmJAILCFG ? dtmJAILCFG->qryCfg_UserDef_Forms : nullptr;
    if (!forms || !forms->isActive() || forms->isEmpty()) throw plat::DbError(QStringLiteral("No user-defined form is chosen."));
    return *forms;
}

void TfrmAssesSelection::actAddRecordExecute()
{
    try {
        // A stored form is checked before its row is added; the built-in questionnaires always open.
        plat::Field *userForm = FUseDefForm ? nullptr : &ChosenUserForm().fieldByName(QStringLiteral("FORM_DFM"));
        // False means that no record is to be opened, and the handler leaves at once. A null
        // userForm stands for the built-in questionnaires.
        if (!FSelection->AddRecord(userForm)) return;
        OpenRecord();
    } catch (const std::exception &) {
        Fail(QStringLiteral("actAddRecordExecute"));
    }
    alSelection->scheduleUpdate();
}

void TfrmAssesSelection::actViewRecordExecute()
{
    try {
        {
            // The inner scope ends the busy cursor before OpenRecord runs; otherwise it would last
            // for as long as the form is open.
            plat::BusyCursor busy;
            if (!FSelection->ViewRecord()) return;
        }
        OpenRecord();
    } catch (const std::exception &) {
        Fail(QStringLiteral("actViewRecordExecute"));
    }
}

void TfrmAssesSelection::actDeleteRecordExecute()
{
    try {
        FSelection->DeleteRecord();
    } catch (const std::exception &) {
        Fail(QStringLiteral("actDeleteRecordExecute"));
    }
    alSelection->scheduleUpdate();
}

void TfrmAssesSelection::actCopyRecordExecute()
{
    try {
        FSelection->CopyRecord();
    } catch (const std::exception &) {
        // This is the one handler that passes false for Log, so a failed copy is shown to the user
        // but not written to the error log.
        Fail(QStringLiteral("actCopyRecordExecute"), false);
    }
    alSelection->scheduleUpdate();
}

// Runs as a callback from inside the stored form. Catching here keeps a logging failure from
// unwinding through the form that is still open.
void TfrmAssesSelection::WriteAssessmentPrintLog()
{
    try {
        FSelection->WriteAssessmentPrintLog();
    } catch (const std::exception &) {
        Fail(QStringLiteral("WriteAssessmentPrintLog"));
    }
}

void TfrmAssesSelection::actAddCustodyAssessRecExecute()
{
    try {
        // The window is passed as a callback, so AddCustodyRecord decides whether and when it
        // opens and can do work before and after it. exec() blocks until the window closes, so the
        // callback returns only then.
        FSelection->AddCustodyRecord([this] {
            TfrmInitialCustody window(this);
            window.exec();
        });
    } catch (const std::exception &) {
        Fail(QStringLiteral("actAddCustodyAssessRecExecute"));
    }
    alSelection->scheduleUpdate();
}

void TfrmAssesSelection::actViewCustodyAssessRecExecute()
{
    try {
        // Follows the same pattern as adding, but the callback captures nothing because
        // ViewInitialCustody takes no argument from this window.
        FSelection->ViewCustodyRecord([] { ViewInitialCustody(); });
    } catch (const std::exception &) {
        Fail(QStringLiteral("actViewCustodyAssessRecExecute"));
    }
    alSelection->scheduleUpdate();
}

void TfrmAssesSelection::actDeleteCustodyAssessRecExecute()
{
    try {
        FSelection->DeleteCustodyRecord();
    } catch (const std::exception &) {
        Fail(QStringLiteral("actDeleteCustodyAssessRecExecute"));
    }
    // Reached after success and failure alike, because Fail does not rethrow. The enabled states
    // are thus refreshed even if the deletion failed.
    alSelection->scheduleUpdate();
}

// QDialog would answer Rejected here. Answering mrClose gives callers one result for Esc, the
// title bar's close button and the Close action.
void TfrmAssesSelection::reject() { done(TfraJailButton::mrClose); }

// The flags are set after construction, so the constructor sees only their defaults. UseDefForm
// false leads to the stored form; true leads to the PREA interview if DefaultFormPREA is also
// true, and to the default one if not. The custody commands read neither flag.
int ViewAssessmentSelection(bool UseDefForm, bool DefaultFormPREA)
{
    TfrmAssesSelection dialog(DialogOwner());
    dialog.FUseDefForm = UseDefForm;
    dialog.FDefaultFormPREA = DefaultFormPREA;
    return dialog.exec();
}

// Fills a hook in BookingNeighbours, so the booking code can open this window without including
// its header. It must run before the hook is first called.
void InstallAssessmentSelection()
{
    BookingNeighbours().ViewAssessmentSelection = [](bool UseDefForm, bool DefaultFormPREA) {
        return ViewAssessmentSelection(UseDefForm, DefaultFormPREA);
    };
}

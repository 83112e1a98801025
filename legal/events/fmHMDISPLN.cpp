/*
 * Lists the disciplinary reports of the current event and starts adding, viewing, deleting and
 * printing them. The window and the report editor share the dataset qryHMDispln: the constructor
 * opens it if needed, the commands work on its current row, and done() closes it. Buttons and grid
 * go through the same actions, whose right to change is settled while the window is built. The
 * wordings of checklist items 3 and 6 are fetched once and handed on to the editor and the print
 * forms. Viewing, adding and printing are written to the transaction log after the work is done.
 */
#include "legal/events/fmHMDISPLN.h"

#include "booking/dmHoldmark.h"
#include "foundation/FieldText.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/utJailDateTimeLib.h"
#include "foundation/utTransLog.h"
#include "legal/events/fmHMDISPLNedit.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "reports/booking/fmHoldmarkForms.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kClass = QStringLiteral("TfrmHMDISPLN.");

} // namespace

TfrmHMDISPLN::TfrmHMDISPLN(TdtmHoldmark &Holdmark, QWidget *parent) : TQelThemeForm(parent), FHoldmark(Holdmark)
{
    setObjectName(QStringLiteral("frmHMDISPLN"));
    FRules = new TDisciplinaryRules(Holdmark, this);
    FActions = new plat::ActionList(this);
    xsDisciplinaryCheckListQuestion3 = TDisciplinaryRules::Question(3);
    xsDisciplinaryCheckListQuestion6 = TDisciplinaryRules::Question(6);
    plat::Dataset *reports = Holdmark.qryHMDispln;
    // done() closes this dataset, so a window opened later has to open it again. One already open
    // is taken as it stands, with its current row.
    if (!reports->isActive()) reports->open();

    // Shows the date part of a date and time value. Roles other than display get nullopt, and a
    // null value gives empty text, so that no invalid date has to be formatted.
    const auto dateOnly = [](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return value.isNull() ? QString() : value.toDateTime().date().toString(QvDateTimeFormats::ShortDate());
    };
    // The counterpart for the time part, with the same treatment of null and of other roles.
    const auto timeOnly = [](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return value.isNull() ? QString() : value.toDateTime().time().toString(QvDateTimeFormats::ShortTime());
    };
    dbgReports = new plat::DataGrid(
        QStringLiteral("dbgReports"),
        {{QStringLiteral("INCIDENT_DATE"), QStringLiteral("Date"), QStringLiteral("Incident"), plat::GridColumn::Text, 12, dateOnly},
         {QStringLiteral("INCIDENT_TIME"), QStringLiteral("Time"), QStringLiteral("Incident"), plat::GridColumn::Text, 10, timeOnly}},
        this);
    dbgReports->setSelectionBehavior(QAbstractItemView::SelectRows);

    actAdd = FActions->add("actAdd", QStringLiteral("&Add A New Record"));
    actView = FActions->add("actView", QStringLiteral("&View/Edit Selected Record"));
    actDelete = FActions->add("actDelete", QStringLiteral("&Delete Selected Record"));
    actPrintReport = FActions->add("actPrintReport", QStringLiteral("&Print Report"));
    actPrintBlank = FActions->add("actPrintBlank", QStringLiteral("Print &Blank Form"));
    actClose = FActions->add("actClose", QStringLiteral("&Close"));
    btnAdd = plat::ActionList::button("btnAdd", actAdd->text(), actAdd, this);
    btnView = plat::ActionList::button("btnView", actView->text(), actView, this);
    btnDelete = plat::ActionList::button("btnDelete", actDelete->text(), actDelete, this);
    btnPrintReport = plat::ActionList::button("btnPrintReport", actPrintReport->text(), actPrintReport, this);
    btnPrintBlank = plat::ActionList::button("btnPrintBlank", actPrintBlank->text(), actPrintBlank, this);
    btnClose = plat::ActionList::button("btnClose", actClose->text(), actClose, this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnAdd, btnView, btnDelete, btnPrintReport, btnPrintBlank}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(dbgReports, 1);
    layout->addLayout(buttons);

    // Asked once and copied into the lambda, so the answer stays the same for as long as the
    // window is open. A right that changes meanwhile takes effect when the window is next opened.
    const bool mayChange = FRules->CanChange();
    const auto changing = [mayChange] { return mayChange; };
    FActions->bind(actAdd, [this] { btnAddClick(); }, changing, kClass + QStringLiteral("btnAddClick"));
    // Open to those who may not change reports as well, because the editor makes itself read-only
    // for them.
    FActions->bind(actView, [this] { btnViewClick(); }, [] { return true; }, kClass + QStringLiteral("btnViewClick"));
    FActions->bind(actDelete, [this] { btnDeleteClick(); }, changing, kClass + QStringLiteral("btnDeleteClick"));
    FActions->bind(actPrintReport, [this] { btnPrintReportClick(); }, changing, kClass + QStringLiteral("btnPrintReportClick"));
    FActions->bind(actPrintBlank, [this] { btnPrintBlankClick(); }, changing, kClass + QStringLiteral("btnPrintBlankClick"));
    FActions->bind(actClose, [this] { done(3); }, [] { return true; });
    const QString changeWhy = FRules->CanChangeWhy();
    // Gives the four actions that can be barred the reason for it. View and Close are left out, as
    // their condition is true throughout.
    for (QAction *change : {actAdd, actDelete, actPrintReport, actPrintBlank}) FActions->explain(change, [changeWhy] { return changeWhy; });
    // Goes through the action instead of calling btnViewClick directly, so that activating a row
    // takes the same path as the button.
    connect(dbgReports, &plat::DataGrid::rowActivated, actView, &QAction::trigger);

    dbgReports->setDataSet(reports);
    // The name in the title comes from the jail table in use if there is one, otherwise from the
    // module's own booking table.
    const plat::Dataset *booking = Holdmark.xsJailTableInUse ? Holdmark.xsJailTableInUse.data() : Holdmark.tblHoldmark;
    setWindowTitle(QStringLiteral("Disciplinary Reports For [") + textOf(booking, "LNAME") + QStringLiteral(", ") + textOf(booking, "FNAME") +
                   u' ' + textOf(booking, "MNAME") + u']');
    resize(520, 331);
    // Comes last, when conditions and explanations have been bound for the update to work with.
    FActions->update();
}

// Overridden because the closing paths meet here: the Close action calls it with 3, and the
// standard reject of a dialog arrives here as well. The dataset is closed before the base ends the
// modal loop.
void TfrmHMDISPLN::done(int result)
{
    // What the reports left unsaved goes with the list.
    FHoldmark.qryHMDispln->close();
    TQelThemeForm::done(result);
}

void TfrmHMDISPLN::btnAddClick()
{
    {
        plat::BusyCursor busy;
        // The new report must be the current row before the editor opens, because the editor binds
        // to the current row of qryHMDispln and is given no key. The block around it ends the busy
        // cursor before the modal window appears.
        FRules->AddReport();
    }
    ViewOrEditDisReport(xsDisciplinaryCheckListQuestion3, xsDisciplinaryCheckListQuestion6);
    // Written when the editor has closed, whatever its result, with the number that is current by
    // then.
    FRules->LogList(QStringLiteral("Add Disciplinary Record"), etAdd, FRules->CurrentNumber());
}

void TfrmHMDISPLN::btnViewClick()
{
    const plat::Dataset &reports = *FHoldmark.qryHMDispln;
    // The active test comes first, so that a closed dataset is not asked whether it is empty.
    if (!reports.isActive() || reports.isEmpty()) {
        plat::Prompt::current().information(TDisciplinaryRules::kNoReportsToView);
        return;
    }
    ViewOrEditDisReport(xsDisciplinaryCheckListQuestion3, xsDisciplinaryCheckListQuestion6);
    FRules->LogList(QStringLiteral("View Disciplinary Record"), etView, FRules->CurrentNumber());
}

void TfrmHMDISPLN::btnDeleteClick() { FRules->DeleteReport(); }

void TfrmHMDISPLN::btnPrintReportClick()
{
    const plat::Dataset &reports = *FHoldmark.qryHMDispln;
    // The form is filled from a report, so without one there is nothing to print. The blank form
    // below needs no such check.
    if (!reports.isActive() || reports.isEmpty()) {
        plat::Prompt::current().information(TDisciplinaryRules::kNoReportsToView);
        return;
    }
    {
        plat::BusyCursor busy;
        JailForms().GoPrintDispReptWithData(xsDisciplinaryCheckListQuestion3, xsDisciplinaryCheckListQuestion6);
    }
    FRules->LogList(QStringLiteral("Print Disciplinary Report"), etPrint, FRules->CurrentNumber());
}

void TfrmHMDISPLN::btnPrintBlankClick()
{
    {
        plat::BusyCursor busy;
        JailForms().GoPrintDispRptBlank(xsDisciplinaryCheckListQuestion3, xsDisciplinaryCheckListQuestion6);
    }
    // Uses the module's log directly instead of LogList, since a blank form belongs to no report
    // number.
    FHoldmark.WriteHoldmarkTransLog(QString(), QString(), QString(), QStringLiteral("Print Blank Disciplinary Report"),
                                    QStringLiteral("HMDISPLN"), etPrint);
}

int ViewDisciplinaryForms()
{
    try {
        // Inside the try, so that a closed booking module is logged and shown like any other
        // failure and ends with 3.
        if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking module is not open."));
        TfrmHMDISPLN window(*dtmHoldmark, DialogOwner());
        return window.exec();
    } catch (...) {
        // Taken once, so that the log and the warning carry the same text; they differ only in the
        // blank before the colon.
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : TfrmHMDISPLN.ViewDisciplinaryForms"));
        plat::Prompt::current().warning(message + QStringLiteral(" / procedure: TfrmHMDISPLN.ViewDisciplinaryForms"));
        return 3;
    }
}

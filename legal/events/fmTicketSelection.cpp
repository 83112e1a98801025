/*
 * Runs the dialog that lists the warnings in qryHMTickets and offers to view, add or delete them.
 * ViewTicketSelection builds the window and runs it modally, turning an exception into a logged
 * message and the result 3. The constructor fixes the user's rights, binds the actions and loads
 * the list. The handlers work on the current row of the shared dataset, not on a row passed along:
 * the grid shows that dataset, and ViewTickets opens whichever row it stands on. Adding and
 * deleting themselves are left to TMinorWarningRules.
 */
#include "legal/events/fmTicketSelection.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/utJailDateTimeLib.h"
#include "foundation/utTransLog.h"
#include "legal/events/fmMinorWarning.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Put before a handler's name when it is bound, so that the bound name reads as class and method,
// such as TfrmTicketSelection.btnAddClick.
const QString kTicketClass = QStringLiteral("TfrmTicketSelection.");

} // namespace

TfrmTicketSelection::TfrmTicketSelection(TdtmHoldmark &Holdmark, QWidget *parent) : TQelThemeForm(parent), FHoldmark(Holdmark)
{
    setObjectName(QStringLiteral("frmTicketSelection"));
    setWindowTitle(QStringLiteral("Minor Infraction Warning Selection"));
    FRules = new TMinorWarningRules(Holdmark, this);
    FActions = new plat::ActionList(this);
    plat::Dataset *tickets = Holdmark.qryHMTickets;

    // Replaces the display text only; for other roles it returns nullopt and so supplies no value.
    // A null field shows as an empty cell instead of an invalid date.
    const auto dateOnly = [](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return value.isNull() ? QString() : value.toDateTime().date().toString(QvDateTimeFormats::ShortDate());
    };
    // The time counterpart of dateOnly: a value holding 14:30 on some day shows just its time
    // part, in the short time format.
    const auto timeOnly = [](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return value.isNull() ? QString() : value.toDateTime().time().toString(QvDateTimeFormats::ShortTime());
    };
    dbgTickets = new plat::DataGrid(QStringLiteral("dbgTickets"),
                                    {{QStringLiteral("DATE"), QStringLiteral("Date"), {}, plat::GridColumn::Text, 12, dateOnly},
                                     {QStringLiteral("TIME"), QStringLiteral("Time"), {}, plat::GridColumn::Text, 10, timeOnly},
                                     {QStringLiteral("LOCATION"), QStringLiteral("Location"), {}, plat::GridColumn::Text, 25}},
                                    this);
    dbgTickets->setSelectionBehavior(QAbstractItemView::SelectRows);

    actView = FActions->add("actView", QStringLiteral("&View/Edit Selected Record"));
    actAdd = FActions->add("actAdd", QStringLiteral("&Add A New Record"));
    actDelete = FActions->add("actDelete", QStringLiteral("&Delete Selected Record"));
    actClose = FActions->add("actClose", QStringLiteral("&Close"));
    btnView = plat::ActionList::button("btnView", actView->text(), actView, this);
    btnAdd = plat::ActionList::button("btnAdd", actAdd->text(), actAdd, this);
    btnDelete = plat::ActionList::button("btnDelete", actDelete->text(), actDelete, this);
    btnClose = plat::ActionList::button("btnClose", actClose->text(), actClose, this);
    pnlStatus = new QLabel(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setFrameShape(QFrame::StyledPanel);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnView, btnAdd, btnDelete}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *body = new QHBoxLayout;
    body->addWidget(dbgTickets, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(pnlStatus);

    // Worked out once, while the window is built, and copied into the lambdas below. A change of
    // module state while the window is open therefore does not switch Add or Delete on or off.
    const bool mayChange = TMinorWarningRules::CanAddOrDelete(FRules->ModuleState());
    // View is enabled even with an empty list, which is why btnViewClick has to check for a row
    // itself.
    FActions->bind(actView, [this] { btnViewClick(); }, [] { return true; }, kTicketClass + QStringLiteral("btnViewClick"));
    FActions->bind(actAdd, [this] { btnAddClick(); }, [mayChange] { return mayChange; }, kTicketClass + QStringLiteral("btnAddClick"));
    FActions->bind(actDelete, [this] { btnDeleteClick(); }, [mayChange] { return mayChange; }, kTicketClass + QStringLiteral("btnDeleteClick"));
    // Close ends the dialog with 3, the same result that ViewTicketSelection gives after a
    // failure, so a caller cannot tell the two apart by the number.
    FActions->bind(actClose, [this] { done(3); }, [] { return true; });
    const QString changeWhy = TMinorWarningRules::CanAddOrDeleteWhy(FRules->ModuleState());
    for (QAction *change : {actAdd, actDelete}) FActions->explain(change, [changeWhy] { return changeWhy; });
    // Activating a row goes through the action rather than straight to the handler, so it takes
    // the same path as the View button.
    connect(dbgTickets, &plat::DataGrid::rowActivated, actView, &QAction::trigger);

    // A dataset left active by earlier use is read again, and a closed one is opened. Either way
    // the rows are current before the grid is attached.
    if (tickets->isActive()) RefreshDataSet(*tickets);
    else tickets->open();
    dbgTickets->setDataSet(tickets);
    resize(480, 300);
    FActions->update();
}

void TfrmTicketSelection::btnAddClick()
{
    {
        // The inner block ends the busy cursor before the modal warning window opens; otherwise it
        // would last as long as the officer works there.
        plat::BusyCursor busy;
        FRules->AppendWarning();
    }
    ViewTickets();
    // The number is read after the window has returned, so the log gets it as it stands then and
    // not as it was when the row was appended.
    FRules->LogList(QStringLiteral("Add Ticket Record"), etAdd, FRules->CurrentNumber());
}

void TfrmTicketSelection::btnViewClick()
{
    const plat::Dataset &tickets = *FHoldmark.qryHMTickets;
    if (!tickets.isActive() || tickets.isEmpty()) {
        plat::Prompt::current().information(TMinorWarningRules::kNoRecordsToView);
        return;
    }
    ViewTickets();
    FRules->LogList(QStringLiteral("View/Edit Ticket Record"), etView, FRules->CurrentNumber());
}

void TfrmTicketSelection::btnDeleteClick() { FRules->DeleteWarning(); }

int ViewTicketSelection()
{
    try {
        // Thrown inside the try, so an absent module is logged and shown like any other failure
        // and the caller just gets 3.
        if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking module is not open."));
        TfrmTicketSelection window(*dtmHoldmark, DialogOwner());
        return window.exec();
    } catch (...) {
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : TfrmTicketSelection.ViewTicketSelection"));
        plat::Prompt::current().warning(message + QStringLiteral(" / procedure: TfrmTicketSelection.ViewTicketSelection"));
        return 3;
    }
}

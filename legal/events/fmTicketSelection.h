#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/events/MinorWarningRules.h"

class QAction;
class QLabel;
class QPushButton;
class TdtmHoldmark;
namespace plat {
class ActionList;
class DataGrid;
} // namespace plat

// "Minor Infraction Warning Selection": the warnings of the event in hand
// (qryHMTickets) by date, time and location. Adding and deleting take the
// booking and incident levels "FA" on a current booking shown for editing;
// viewing is always allowed. A warning is opened in its own window
// (ViewTickets).
class TfrmTicketSelection : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmTicketSelection(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);

    void btnAddClick();
    void btnViewClick();
    void btnDeleteClick();

    TMinorWarningRules *Rules() const { return FRules; }
    plat::ActionList *Actions() const { return FActions; }

    plat::DataGrid *dbgTickets;
    QPushButton *btnView, *btnAdd, *btnDelete, *btnClose;
    QAction *actView, *actAdd, *actDelete, *actClose;
    QLabel *pnlStatus;

private:
    TdtmHoldmark &FHoldmark;
    TMinorWarningRules *FRules;
    plat::ActionList *FActions;
};

// Shows the warnings of the event in hand; answers the modal result (3 after a failure).
int ViewTicketSelection();

#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/events/DisciplinaryRules.h"

class QAction;
class QPushButton;
class TdtmHoldmark;
namespace plat {
class ActionList;
class DataGrid;
} // namespace plat

// "Disciplinary Reports": the disciplinary reports of the event in hand
// (qryHMDispln) by the incident's date and time. Adding, deleting and
// printing take the booking and incident levels "FA" on a current booking
// shown for editing; any user may open a report, which then shows read-only
// unless he may change it. Items 3 and 6 of the reports' checklist carry the
// site's wording.
class TfrmHMDISPLN : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmHMDISPLN(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);

    void btnAddClick();
    void btnViewClick();
    void btnDeleteClick();
    void btnPrintReportClick();
    void btnPrintBlankClick();

    TDisciplinaryRules *Rules() const { return FRules; }
    plat::ActionList *Actions() const { return FActions; }

    QString xsDisciplinaryCheckListQuestion3, xsDisciplinaryCheckListQuestion6;
    plat::DataGrid *dbgReports;
    QPushButton *btnAdd, *btnView, *btnDelete, *btnPrintReport, *btnPrintBlank, *btnClose;
    QAction *actAdd, *actView, *actDelete, *actPrintReport, *actPrintBlank, *actClose;

    void done(int result) override;

private:
    TdtmHoldmark &FHoldmark;
    TDisciplinaryRules *FRules;
    plat::ActionList *FActions;
};

// Shows the disciplinary reports of the event in hand; answers the modal
// result (3 after a failure).
int ViewDisciplinaryForms();

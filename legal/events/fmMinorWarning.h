#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/events/MinorWarningReport.h"
#include "legal/events/MinorWarningRules.h"

class QAction;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TdtmHoldmark;
namespace plat {
class ActionList;
class DateTimeEdit;
} // namespace plat

// One minor infraction warning, the current row of qryHMTickets: who got it
// (read from the warning row), its number, when and where, and remarks. A new
// warning opens editable; a stored one opens for reading until "&Edit", which
// takes the classification level "FA". Closing with pending changes (Close,
// Escape or the window's close box) asks to save or discard them. Prints the
// completed warning (signed where the site captures signatures) or a blank
// form.
class TfrmMinorWarning : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmMinorWarning(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);

    void actEditExecute();
    void actSaveSoFarExecute();
    void actSaveAndExitExecute();
    // "&Close" / "&Cancel": pending changes are saved or discarded as the officer answers.
    void actCloseExecute();
    // The warning as the officer leaves the window.
    TLeaveFacts LeaveFacts() const;
    void ReportClick();
    void BlankFormClick();
    void actSpellCheckExecute();
    // Escape and the close box are "&Close".
    void reject() override;

    TMinorWarningRules *Rules() const { return FRules; }
    plat::ActionList *Actions() const { return FActions; }
    TMinorWarningReport &Report() { return FReport; }

    QLineEdit *edtInstitution, *edtLastName, *edtFirstName, *edtMiddleName, *edtHousing;
    QWidget *pnlEdit;
    QLineEdit *edtViolationNo, *edtLocation;
    plat::DateTimeEdit *dtpDate, *dtpTime;
    QPlainTextEdit *mmoRemarks;
    QPushButton *btnEdit, *btnSpellCheck, *btnSaveSoFar, *btnSaveAndExit, *btnClose;
    QMenuBar *mnuMain;
    QAction *actEdit, *actSpellCheck, *actSaveSoFar, *actSaveAndExit, *actClose, *mniReport, *mniBlankForm;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void InstallLeaveRule();
    void SaveOnClose();
    void DiscardOnClose();
    TdtmHoldmark &FHoldmark;
    TMinorWarningRules *FRules;
    plat::ActionList *FActions;
    TMinorWarningReport FReport;
    bool FClosing = false;
    bool FSpellChecking = false;
};

// Shows the warning window over the current (or appended) qryHMTickets row;
// answers the modal result (3 after a failure).
int ViewTickets();

#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/charges/ChargeRules.h"
#include "platform/db/Value.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TdtmHoldmark;
namespace plat {
class ActionList;
class DataGrid;
class FieldBinding;
} // namespace plat

// The charges of the case in hand, one at a time (the booking module's
// qryCharges, on the charge to show): its statute from the statute table,
// general offense code, counts, status, bond amount, flags and comments. Its
// rules are TChargeRules'. It opens read-only, "&Edit Charge Record" opening
// the charge's fields where the rights allow; a charge just added opens for
// editing.
class TfrmHMCharges : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmHMCharges(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);
    ~TfrmHMCharges() override;

    TChargeRules *Rules() const { return FRules; }
    plat::ActionList *Actions() const { return FActions; }

    QTabWidget *pgctrlCharges;
    QGroupBox *grpChargeInfo, *grpComments;
    QLineEdit *edtFSN, *edtFSDESC, *edtFCICCODEV, *edtGOCDESC, *edtCounts, *edtStatusDesc, *edtBondAmount, *edtLevelName, *edtDegreeName;
    QComboBox *cmbGOC, *cmbStatus;
    QCheckBox *chkDV, *chkHC, *chkExcludeLiveScan;
    QPushButton *btnSelectCharge, *btnAddAnotherCharge;
    plat::DataGrid *dbgCharges;
    QPlainTextEdit *mmoComments;
    QLabel *lblPublicRecord;
    QPushButton *btnEditChargeRecord, *btnSaveSoFar, *btnSaveAndExit, *btnSpellCheck, *btnCancel;

    QAction *actEditChargeRecord, *actSaveSoFar, *actSaveAndExit, *actSpellCheck, *actCancel, *actSelectCharge, *actAddAnotherCharge,
        *mmiStatute;

    // The commands' work.
    void actEditChargeRecordExecute();
    void actSaveSoFarExecute();
    void actSaveAndExitExecute();
    void actCancelExecute();
    void actSpellCheckExecute();
    // "Select Charge": the statute lookup; true when the charge took a statute.
    bool SelectCharge();
    void actAddAnotherChargeExecute();
    // The public-record label double-clicked.
    void PublicRecordDoubleClicked();
    void ShowPublicRecord();
    void ShowLongNames();

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillLists();
    void ShowCodes();
    // A save refused for a missing statute or counts: the officer is taken to it.
    void ShowRefusal(TChargeRules::TSaveResult Result);

    TdtmHoldmark &FHoldmark;
    TChargeRules *FRules;
    plat::ActionList *FActions;
    plat::FieldBinding *FCommentsBinding = nullptr;
    plat::Money FBondBefore;
};

// Shows the editor over the charge qryCharges is on; answers its result (1
// after Save And Exit, 2 after Cancel), 3 after a failure it showed.
int ViewCharges(TdtmHoldmark &Holdmark);

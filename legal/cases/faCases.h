#pragma once

#include "booking/EditableFrameInterface.h"
#include "legal/cases/CaseBondForms.h"
#include "legal/cases/CaseBonds.h"
#include "legal/cases/CaseDispositions.h"
#include "legal/cases/CaseVictims.h"
#include "legal/cases/CaseRules.h"

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QVariant>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TfraJailButton;
class TQvGridSorter;
class TQvReportList;
class TdtmHoldmark;
namespace plat {
class ActionList;
class DataGrid;
class DateTimeEdit;
class FieldBinding;
} // namespace plat

// One case of the booking in hand (the booking module's qryCases, on the
// case) with its charges, bond, first appearance, dispositions, victims and
// comments, hosted by the detail window. It holds no data of its own; its
// rules are TCaseRules' and its bond rules TCaseBonds'. It opens read-only
// and enters edit mode with "&Edit Case Record" (at once when adding).
class TfraCases : public QFrame, public IDetailFrameControl {
    Q_OBJECT
public:
    explicit TfraCases(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);
    ~TfraCases() override;

    // IDetailFrameControl
    void OnContainerShow(bool inAddMode) override;
    bool OnContainerCloseQuery(int ContainerModalResult) override;
    void OnContainerSetup(QWidget *aParentForm) override;
    void OnContainerAfterHide() override;

    void InitializeCaseSecurity();
    void SetCasesEdit();
    bool IsCaseLevelOk() const;
    bool IsCaseSealed() const { return FRules->IsCaseSealed(); }
    void ShowSealState();
    void SetupBondChkBxes();
    void ShowBondPaidBy();
    // The bond page's look from the bond rules: groups open, amounts painted.
    void ShowBondState();

    TCaseRules *Rules() const { return FRules; }
    TCaseBonds &Bonds() { return FBonds; }
    plat::ActionList *Actions() const { return FActions; }
    // The case level shown, empty when none.
    QString CaseLevel() const;

    using Page = TCaseRules::Page;
    using enum TCaseRules::Page;
    QTabWidget *pgctrlCaseRecordEdit;

    // page 0
    QGroupBox *grpGeneral, *grpCaseLevel, *grpCharges;
    QLineEdit *edtCourtCaseNum, *edtOffenseNo, *edtArrestNo, *edtAgency, *edtAgencyNo, *edtOBTS, *edtTransmitStatus, *edtFingerPrint,
        *edtLevelDesc;
    QLabel *lblOBTS, *lblTransmitStatus;
    QComboBox *cmbAgencyName, *cmbArrOffName, *cmbAddBy, *cmbPrintBy, *cmbCaseLevel;
    plat::DateTimeEdit *dtpArrDate, *dtpArrTime;
    QCheckBox *chkCivil, *chkFAD, *chkExcludeLivescan;
    plat::DataGrid *dbgCharges;
    QPushButton *btnViewCharge, *btnAddCharge, *btnDeleteCharge;
    // page 1
    QGroupBox *grpHMBondInfo, *grpLeoOptions, *grpLeoType, *grpJudgeOptions, *grpJudgeType, *grpConditions, *grpBondPoster;
    QCheckBox *chkBondLeo, *chkBondJudge, *chkBondNone, *chkPurge, *chkSurety, *chkBondSatisfied;
    QLabel *lblLeoAuth;
    QLineEdit *edtLeoAuth, *edtLeoAmount, *edtJudgeAmount, *edtBondPaidBy;
    QComboBox *cmbJudgeName;
    QList<QCheckBox *> chkOptions; // the twenty option boxes, judge options first
    QPlainTextEdit *mmoBondConditions;
    QPushButton *btnPickPoster, *btnRemovePoster;
    QMenu *pmPickPoster;
    // page 2
    QGroupBox *grpArraignment, *grpAttorney, *grpProbable;
    QCheckBox *chkRetainPrivate, *chkPublicDefender, *chkProbable, *chkNoProbable;
    QLabel *lblAttorneyName;
    QLineEdit *edtAttorneyName;
    // page 3
    plat::DataGrid *dbgDispositions;
    QGroupBox *grpDispoRecPanel;
    QLineEdit *edtDispoDesc, *edtDispoOfficerNo, *edtDispoCodeDesc;
    plat::DateTimeEdit *dtpDispoEntryDate, *dtpDispoEntryTime, *dtpNextDispoDay, *dtpNextDispoTime;
    QComboBox *cmbDispoOfficer, *cmbDispoCode;
    QPlainTextEdit *mmoDispoComments;
    QPushButton *btnAddDispo, *btnSaveDispo, *btnCancelDispo, *btnDeleteDispo, *btnDispoSort;
    QMenu *pmDispoSort;
    QList<QAction *> mmiDispoSort; // the "Sort" menu's items, in TCaseDispositions::SortItems' order
    TQvGridSorter *FDispoSorter = nullptr;
    // page 4
    plat::DataGrid *dbgVictims;
    QGroupBox *dbVictimRecPanel;
    QList<std::pair<QString, QLineEdit *>> edtVictimShown; // read-only fields of the person index, by field
    QComboBox *cmbVictimPhoneType, *cmbVictimRelationship;
    QLineEdit *edtVictimEmail, *edtVictimLanguage, *edtVictimPinCode;
    QCheckBox *chkVictimNotifyOfRel;
    QPlainTextEdit *mmoVictimMessage;
    QPushButton *btnViewFromMNI, *btnAddVictimFromMNI, *btnDeleteVictim, *btnRevealPin;
    QAction *actViewFormMNI, *actAddVictimFromMNI, *actDeleteVictim;
    // page 5
    QPlainTextEdit *mmoComments;
    // the side panel
    QPushButton *btnEditCaseRecord, *btnImportArrestCharges, *btnScanArrestReports, *btnSealCase, *btnSpellCheck, *btnBondForms,
        *btnTransmitToCourt, *btnSaveSoFar, *btnSaveAndExit;
    QLabel *lblSealed;
    TfraJailButton *fraJailCloseCancelBtn;

    QAction *actEditCaseRecord, *actSaveSoFar, *actSaveAndExit, *actClose, *actSpellCheck, *actSealCase, *actViewCharge, *actAddCharge,
        *actDeleteCharge;
    QAction *actImportArrestCharges, *actScanArrestReports, *actBondForms, *actTransmitToCourt;
    // The bond forms of the catalogue (only where the site shows the command)
    // and the menu of the "&Bond Forms" button that lists them.
    TQvReportList *QvStateBondRpt = nullptr, *QvSuperiorBondRpt = nullptr;
    QMenu *pmBondForms = nullptr;
    TCaseBondForms &BondForms() { return FBondForms; }
    QAction *actAddNewDisposition, *actSaveDispo, *actCancelDisposition, *actDeleteDisposition, *actDispositionSort;

    // The commands' work.
    void actSaveSoFarExecute();
    void actSaveAndExitExecute();
    void actCloseExecute();
    void actSpellCheckExecute();
    void actAddChargeExecute();
    void actViewChargeExecute();
    void actDeleteChargeExecute();
    void actScanArrestReportsExecute();
    void actAddNewDispositionExecute();
    // False when the disposition was not saved (told; page 3 and the officer shown).
    bool actSaveDispoExecute();
    void actDeleteDispositionExecute();
    // A "Sort" menu item chosen, and the menu kept in step after every sort.
    void DispositionSortChosen(int item);
    void GridAfterSort();
    void actTransmitToCourtExecute();
    // The court status painted, and the reminder after a closing save.
    void ShowTransmitStatus();
    void CheckCaseNeedsToBESendToCourt();
    void actImportArrestChargesExecute();
    // A click on the charges list: the exclusion box of the charge toggles and is saved.
    void ChargeClicked(const QModelIndex &index);
    // The kind boxes, clicked to that state.
    void BondKindClicked(QCheckBox *box, bool checked);
    // An amount left: a negative one is refused.
    void AmountLeft(const QString &column);
    void PickBondPoster(bool company);
    void RemoveBondPoster();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QVariant> ChargeCell(int row, const QString &field, int role) const;
    void BuildCaseRecordPage(QWidget *page);
    void BuildBondPage(QWidget *page);
    void BuildDispositionPage(QWidget *page);
    void BuildVictimsPage(QWidget *page);
    void BuildBondFormsMenu();
    // The victim in hand on the record panel: masked for a user without the
    // juvenile right, its own fields open as the rights allow.
    void ShowVictim();
    std::optional<QVariant> VictimCell(int row, const QString &field, int role) const;
    void ShowDispositionOfficer();
    // The case level on the case page, in edit.
    void ShowCaseLevel();
    // Where the first value the case lacks goes (a disposition's officer, else the level).
    void ShowMissingValue();
    void BuildFirstAppearancePage(QWidget *page);
    void FillLists();
    void ShowCase();
    void ApplyCaptions();
    void UpdateCloseButton();
    // Until edit mode: what opens the read-only groups (empty in edit mode),
    // and the groups telling it.
    QString LockedWhy() const;
    void ShowLocked();
    void CloseHost(int result);
    // The case-level rule for a command: false (told, kept on the case level) when it fails.
    bool CaseLevelHolds(bool clickEdit);
    void PageChanging(int from, int to);
    void PageChanged(int index);
    void ShowAttorneyName();
    void EnterFrame();

    TdtmHoldmark &FHoldmark;
    TCaseRules *FRules;
    TCaseBonds FBonds;
    TCaseDispositions FDispositions;
    TCaseVictims FVictims;
    TCaseBondForms FBondForms;
    plat::ActionList *FActions;
    QWidget *FHost = nullptr;
    plat::FieldBinding *FCommentsBinding = nullptr;
    int FCurrentPage = 0;
    bool FChangingPage = false;
    bool FEditMode = false;
};

// The case frame of the booking module's current case, for the detail window.
std::unique_ptr<IDetailFrameControl> CreateCaseFrame(TdtmHoldmark &Holdmark);

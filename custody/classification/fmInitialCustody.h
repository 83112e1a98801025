#pragma once

#include "custody/classification/CustodyClassification.h"
#include "foundation/utThemeSupport.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TfaCustodyAssessment;
class TfaCustodyComments;
class TfaCustodyPreAssessment;
class TfaCustodySummary;
namespace plat {
class ActionList;
class Dataset;
} // namespace plat

// "Initial Custody Classification": one custody assessment of the booking in
// hand (the booking module's current qryHMCUSTODYASSESS row) of the kind the
// module's flags say (initial, modified initial or reclassification) on four
// pages. The rules are TCustodyClassification's; the window shows what they
// answer. The row is changed only by a user who may edit it (not in view
// mode, the add/edit right, for a released booking also the right to edit
// released inmates); otherwise it is shown and never put into edit.
class TfrmInitialCustody : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmInitialCustody(QWidget *parent = nullptr);
    ~TfrmInitialCustody() override;

    QTabWidget *pgcInitialCustody;
    TfaCustodyPreAssessment *tsPreAssessment;
    TfaCustodyAssessment *tsAssessment;
    TfaCustodySummary *tsSummary;
    TfaCustodyComments *tsComments;
    QLabel *lblCustodyLevel, *lblStatus;
    plat::ActionList *alInitialCustody;
    QAction *actViewSummary, *actPrintAssessment, *actSaveSoFar, *actSaveAndExit, *actCancel;

    // Set by ViewInitialCustody: the row was not made for this window.
    bool FNewRecord = true;

    // The commands, as the buttons run them.
    void actSaveAndExitExecute();
    void actSaveSoFarExecute();
    void actPrintAssessmentExecute();
    void actViewSummaryExecute();
    void btnViewChargesClick();
    void btnViewPriorConvictionsClick();
    void btnHousingUnitClick();
    void btnSpellCheckClick();
    // An answer chosen for question Index (0 = A); an empty one keeps the points.
    void cbAnswerCloseUp(int Index);
    void ckOverrideClick();
    // A choice of the supervisor's approval (TfaCustodySummary::TApproval).
    void rgApprovalClick(int Choice);
    void cbRecommendedLevelChange();

    // The level and result as the bottom bar shows them, and the page shown.
    QString CustodyLevelText() const;
    QString StatusText() const;
    TCustodyPage CurrentPage() const;
    bool MayEdit() const { return FMayEdit; }

    // Closing: unsaved changes are dropped only after the leave question.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    plat::Dataset &Row() const;
    TCustodyRecordState State() const;
    void FormShow();
    void BuildActions();
    void FillLists();
    void ApplyRights();
    void ShowApproval(const QString &Code);
    void SetApprovalAreas(int Choice);
    void SetOverrideAreas(bool On);
    void PageChanged(int Index);
    void AfterPageChange();
    void UpdateCustodyAssesmentLevel();
    void ColourSubtotal1(int Items);
    void TurnTo(TCustodyPage Page, TCustodyControl Control);
    void ShowError(const QString &Method, const QString &User);
    bool LeaveQuestion();

    TCustodyThresholds FThresholds;
    TCustodyPrior FPrior;
    bool FMayEdit = false;
    bool FReclass = false;
    bool FLoading = true;
    bool FCanceling = false;
    bool FClosing = false;
    int FOldTab = 0;
    int xiRecommendedLevelPreviousState = -1;
    QString FStatus;
};

// Opens the window on the current custody assessment (the caller has set the
// kind flags) and answers its modal result; 3 after a shown error.
int ViewInitialCustody();

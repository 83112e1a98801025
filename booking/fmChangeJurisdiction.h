#pragma once

#include "foundation/utThemeSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

class TJurisdictionChange;
class TdtmJurisdictionHistory;
namespace plat {
class ActionList;
class DataGrid;
} // namespace plat

// "Change Inmate Jurisdiction": the agency billed for the booking in hand
// (dtmHoldmark), its billing periods, and the change, deletion and clearing
// of them. The rules are TJurisdictionChange's; the window shows them.
class TfrmChangeJurisdiction : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmChangeJurisdiction(QWidget *parent = nullptr);
    ~TfrmChangeJurisdiction() override;

    TJurisdictionChange &Rules() const { return *FRules; }

    QComboBox *dblcAgency;
    QLabel *lblEffectiveDate, *lblEffectiveTime;
    QDateEdit *dtpEffectiveDate;
    QTimeEdit *dtpEffectiveTime;
    QPlainTextEdit *mmoTransferComments;
    plat::DataGrid *grdJurisdictionHistory;
    QPushButton *btnSave, *btnCancel, *btnSpellCheck, *btnEditRecord, *btnSaveChanges, *btnDeleteRecord, *btnClearJurisdiction;
    QAction *actSave, *actSpellCheck, *actEditRecord, *actSaveChanges, *actDeleteRecord, *actClearJurisdiction;

    void btnSaveClick();
    void btnCancelClick();
    void actSpellCheckExecute();
    void actEditRecordExecute();
    void actSaveChangesExecute();
    void actDeleteRecordExecute();
    void actClearJurisdictionExecute();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    // Insert in the grid while it takes edits starts a new period.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls as at opening: effective now, pickers hidden, nothing
    // chosen; editable only with full access.
    void ResetControls();
    void AgencyChanged();
    bool AgencyChosen() const;
    // The transfer comments of a period, read-only, on a double-click.
    void ViewComments(const QModelIndex &index);

    TdtmJurisdictionHistory *FPeriods;
    TJurisdictionChange *FRules;
    plat::ActionList *FActions;
    bool FShown = false;
};

// Shows the window modally over the booking in hand; an error is shown with
// " / procedure: TfrmChangeJurisdiction.ShowChangeJurisdiction".
void ShowChangeJurisdiction();

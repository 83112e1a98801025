#pragma once

#include "legal/transport/TransportationRecord.h"

#include <QFrame>
#include <optional>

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
class TfraJailButton;
namespace plat {
class ActionList;
class CheckBoxBinding;
class DataGrid;
class DateTimeEdit;
} // namespace plat

// One transportation record of the booking in hand, hosted by the detail
// window: the schedule, destination, judge, vehicle and court of the move,
// its flags and comments, the inmate's person data and warnings, and the
// inmate's keep-from list. Read-only until "&Edit Transportation". Its rules
// are TTransportationRecord's.
class TfraTrasportation : public QFrame {
    Q_OBJECT
public:
    explicit TfraTrasportation(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);

    // The host's three steps (TTransportationRecord's, then the frame shown).
    bool AddTransportationRecord(const QString &sBookNo, const QString &sInmateMNINo, const QString &sFacicode, const QString &sFacility,
                                 QString &sNewHMMOVENO, QString &sNewUniqueKey);
    bool InitializeMoveRecordForViewing(const QString &sSelectedInmateMoveRecordUniqueKey, const QString &sBookNo,
                                        const QString &sInmateMNINo);
    void InitializeMoveRecordSecurity(const QString &sUserName, bool bInmateIsRelease, bool bViewOnlyMode, bool bCallerIsHoldmark);
    // Shows or hides "ESCAPE RISK", "MEDICATION NEEDED" and "SUICIDE RISK".
    void SetWarningFlags(bool bEscapeRiskFlag, bool bMedicationsNeededFlag, bool bSuicideRiskFlag);

    TTransportationRecord *Record() const { return FRecord; }
    plat::ActionList *Actions() const { return FActions; }

    // The commands' work.
    void bbEditClick();
    void bbSaveMoveRecordClick();
    void bbSaveAndExitClick();
    void bbCLOSEClick();
    void bbViewKeepFromClick();
    void actSpellCheckExecute();
    void cboCourtCloseUp();

    QTabWidget *pgctrlMove;
    QGroupBox *grpInfo, *grpComments;
    plat::DateTimeEdit *dtpDate, *dtpTime, *dtpSchMovDate, *dtpSchMovTime, *dtpDOB;
    QComboBox *cboDest, *cboJudge, *cboVehicle, *cboCourt;
    QLineEdit *edtCity, *edtState, *edtBookNo, *edtVornId, *edtFName, *edtLName, *edtMName, *edtTitle, *edtRace, *edtSex, *edtSSN;
    QCheckBox *chkFirstAppear, *chkTransReq, *chkCompleted, *chkCanceled;
    plat::DataGrid *dgrdKeepFrom;
    QPlainTextEdit *mmoKeepFromComments, *mmoComments;
    QLabel *lblEscapeRisk, *lblMedication, *lblSuicideRisk;
    QPushButton *bbEdit, *bbSaveMoveRecord, *bbViewKeepFrom, *bbSaveAndExit, *bbSpellCheck;
    TfraJailButton *fraClose;
    QAction *actEdit, *actSaveSoFar, *actViewKeepFrom, *actSaveAndExit, *actSpellCheck;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillLists();
    void ShowWarnings();
    void UpdateCloseButton();
    void CloseHost(int Result);
    void ShowKeepFromComments();
    bool KeepFromRowMasked(int Row) const;
    std::optional<QVariant> KeepFromCell(int Row, const QString &Field, int Role) const;

    TdtmHoldmark &FHoldmark;
    TTransportationRecord *FRecord;
    plat::CheckBoxBinding *FCompletedBinding = nullptr, *FCanceledBinding = nullptr;
    plat::ActionList *FActions;
    bool FSpellChecking = false;
};

// The transportation frame of the detail window (kind 8), owned by Owner,
// its rights set: in add mode after "Add new MOVE record?" on a new move of
// the booking in hand, else on the move of that key. Null when the add was
// declined or failed, or the move could not be read (nothing is left behind).
// The move's number and key come back in add mode.
QWidget *CreateTransportationFrame(QWidget *Owner, bool InAddMode, QString &MoveNo, QString &UniqueKey);

#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/incidents/IncidentReportRules.h"

#include <QList>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QWidget;
class TdtmHMIncident;
class TfraAttachments;
class TfraIncCharges;
class TfraIncNarratives;
class TfraIncPersons;
class TIncidentNarratives;
namespace plat {
class ActionList;
class DataGrid;
class DateTimeEdit;
} // namespace plat

// The incident report window over the incident module's incident in work:
// when and where it happened, who reported, supervised and reviewed it, its
// type and flags, and on further pages its persons, narratives,
// institutional charges and attachments. Read-only until "&Edit"; approving
// closes it. Its rules are TIncidentReportRules'.
class TfrmHMIncident : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmHMIncident(TdtmHMIncident &Module, QWidget *parent = nullptr);
    ~TfrmHMIncident() override;

    // "APPROVED" in red or "UNAPPROVED" in green.
    void UpdateStatusLabel(bool bApproved);
    // Approval (true) or unapproval (false); approving closes the window.
    void MarkIncidentApproved(bool bValue);
    // The role captions, lists and numbers shown or hidden by their captions.
    void SetupSignaturesSectionGUI();
    void UpdateWindowCaption();

    TIncidentReportRules *Rules() const { return FRules; }
    plat::ActionList *Actions() const { return FActions; }

    // The commands' work.
    void actIncidentReportsEditExecute();
    void actApprovedUnapprovedExecute();
    void actSaveAndExitExecute();
    void cboIncidentTypesSelect();
    void dlstIncidentLocationCloseUp();
    void dlstOfficerNameCloseUp(int Role);
    // The narrative editor over the narrative in hand (NewNarrative: just added).
    void ShowNarrativeEditor(bool NewNarrative);
    // Add and Delete of the Narrative page on or off.
    void EnableNarrativeButtons(bool Enabled);
    TIncidentNarratives &Narratives() const { return *FNarratives; }

    QMenuBar *mnuMain;
    QMenu *mnuReportStatus;
    QAction *actIncidentReportsEdit, *actApprovedUnapproved, *actSaveAndExit;
    QLineEdit *edtIncidentNo, *edtLinkEventNo, *edtBookNo;
    QLabel *lblStatus;
    QTabWidget *pgctrlIncidentInfo;
    QWidget *pnlGeneralInfo;
    plat::DateTimeEdit *dtpIncDate, *dtpIncTime, *dtpIncDate2, *dtpIncTimeTo, *dtpReptOnDate, *dtpReportOnTime, *dtpRptCompDate,
        *dtpRptCompTime;
    QLineEdit *edtShortDesc, *edtIncLocation, *edtCaseNo, *edtWitness1, *edtWitness2;
    QComboBox *cboIncidentTypes, *dlstIncidentLocation;
    QCheckBox *chkContraband, *chkAttached, *chkSOContacted, *chkDisciplinaryHearing, *chkVictimWillCharge;
    // The seven signature roles: caption, employee list, "Personnel No" caption and number.
    QList<QLabel *> lblRoles, lblRoleNumbers;
    QList<QComboBox *> dlstRoles;
    QList<QLineEdit *> edtRoleNumbers;
    TfraIncPersons *tsPersonsInvolved;
    TfraIncNarratives *tsNarrative;
    TfraIncCharges *tsInstCharges;
    TfraAttachments *fraAttachments;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FillLists();
    void ShowRoles();
    void ShowIncidentType();
    QWidget *GeneralInfoPage();

    TdtmHMIncident &FModule;
    TIncidentReportRules *FRules;
    std::unique_ptr<TIncidentNarratives> FNarratives;
    plat::ActionList *FActions;
    bool FShown = false;
    bool FEditUnlocked = false;
    // Approval and Exit close the window after their own checks.
    bool FClosingChecked = false;
};

// The incident report window over the incident module's incident in work,
// shown modally; its modal result, 0 after an error (shown).
int ShowIncidentReport();
// Puts the window behind the incident module's seam.
void InstallIncidentWindows();

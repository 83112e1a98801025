#pragma once

#include "foundation/utThemeSupport.h"
#include "recordview/InmateRecord.h"

#include <QList>
#include <QPair>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class TCellCommands;
class TJurisdictionCommand;
struct TRecordPrintCommand;
class TfraHMInmRecView;
class TqvReportOutput;
namespace plat {
class ActionList;
}

// The inmate record window: one booking of the booking module (a new one, a
// current one or a released one, to change or only to look at) on fifteen
// tabs. The window is a shell: the frame carries the header and the tabs,
// each tab is a class of its own, and what needs no screen is the booking
// record's (TInmateRecord). It reads the module's modes and never sets them,
// except that adding the person ends the insert mode.
class TfrmHMInmRecView : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmHMInmRecView(QWidget *parent = nullptr);
    ~TfrmHMInmRecView() override;

    TInmateRecord &Record() { return FRecord; }

    // Makes the tab active and runs its activation (a change made by code).
    // Leaving Info is refused in insert mode while the booking has no person.
    void NavigateTabs(int iIndex);
    // "Add Inmate From MNI": picks the person and completes the new booking from the index.
    void acAddInmateExecute();
    // Whether "Add Inmate From MNI" may run; the Info tab's booking group and
    // the public-record label follow the same rights.
    bool acAddInmateUpdate();
    // "View Inmate MNI": the person's index record, the booking brought up to it.
    void acViewInmateExecute();
    // Before printing: a changed keep-from comment is saved after a Yes, put
    // back after a No. False when the save failed.
    bool CheckUnsavedKeepFromComment();
    // The site's required jurisdiction and status, asked before a save: each
    // missing one is told and shown; false stores nothing.
    bool CheckRequiredStatusAndJurisdiction();
    // Shows where the first missing required value goes (Info, or Classification > Specials).
    void ShowMissingRequiredValue();
    // The booking row as the officer leaves the window: its changes, the
    // required values they lack, whether they may be saved.
    TLeaveFacts LeaveFacts() const;
    // Whether the booking in hand is stored (a new one once its person was taken).
    bool Booked() const { return FBooked; }
    // The release check of the booking in view over its Release tab
    // (TReleaseRules): false when the release must not go on.
    bool InmateCanBeReleased();
    // "Reports > Release Sheet", also run by the release with
    // xbCallOnInmateRelease set (the booking then still a current one).
    void ReleaseSheet1Click();
    void Cases2Click();
    // "Reports > Related Officer Log": the related-entries dialog over the
    // booking in view.
    void ReleatedOfficerLog2Click();
    // "Release Inmate" (TInmateRelease): the booking in view released, and
    // the window closed, or nothing changed.
    void acReleaseInmateExecute();
    // "&Print Inmate Record" (TCompleteRecordPrint); a signed record shows among the attachments.
    void actPrintCompleteInmateRecordExecute();
    // "Arm Band" > a label printer (Sender): the labels of the booking in view
    // on the printer of the item's line in FDynamicMenus.
    void InmateTagArm1Click(QAction *Sender);
    // "Help": the booking side's help file from the workstation's help folder.
    static void actHelpExecute();
    // The booking side's help page (Belvatori_Booking.html), the window's F1 topic.
    static constexpr const char *kHelpTopic = "Belvatori_Booking";

    // --- components
    TfraHMInmRecView *fraHMInmRecView1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *mnuFile = nullptr, *mnuForms = nullptr, *mnuIdentifications = nullptr, *mnuArmBand = nullptr, *mnuView = nullptr,
          *mnuTabStyle = nullptr, *mnuOptions = nullptr, *mnuReports = nullptr, *mnuHelp = nullptr;
    QAction *acAddInmate = nullptr, *acViewInmate = nullptr, *actSaveInmateSoFar = nullptr, *actSaveAndExit = nullptr,
            *actInmateRecordCancel = nullptr, *actPrintInmateRecord = nullptr, *actFingerPrintInterface = nullptr,
            *actFingerPrints = nullptr, *actAssignCell = nullptr, *actChangeBookDate = nullptr, *actHelp = nullptr,
            *actAbout = nullptr, *acGUIToTabs = nullptr, *actGUIToButtons = nullptr, *actGUIToFlat = nullptr,
            *acReleaseInmate = nullptr, *actChangeJurisdiction = nullptr, *actFormUpdate = nullptr;
    // The cell commands of "Cell/Transfer Options" (Assign Cell also in the Options menu).
    QAction *actUnAssignCell = nullptr, *actReserveCell = nullptr, *actUnreserveCell = nullptr, *actReserveCellAtFacility = nullptr,
            *actTransferToFacility = nullptr, *actCellHistory = nullptr;
    // "&File > Forms" and "Reports > Days Worked".
    QAction *ClassificationInterview1 = nullptr, *InmateVisitorsForm1 = nullptr, *PhisicalInfoForms1 = nullptr,
            *MedicalReceivingScreening1 = nullptr, *IntakeReleaseInformation1 = nullptr, *Protective1 = nullptr,
            *Administrative1 = nullptr, *miDaysWorked = nullptr, *ReleaseSheet1 = nullptr, *Cases2 = nullptr;
    QAction *ReleatedOfficerLog2 = nullptr;
    // "&File > Identifications".
    QAction *ForIDCardPrinter2 = nullptr, *ForDeskjetLaserPrinter2 = nullptr, *CardCount1 = nullptr, *PropertyTag1 = nullptr;
    // The "Arm Band" submenu's own item, and the command its printer items follow.
    QAction *miInmateTagArm = nullptr, *actInmateTagArm = nullptr;
    // The tab jumps, in the order of the tabs (acTabsInfo ... miIncidents).
    QList<QAction *> TabJumps;
    QPushButton *bbViewInmateMNI = nullptr, *bbSaveAndExit = nullptr, *bbSaveSoFarInmateRecord = nullptr, *bbHMAddFromMNI = nullptr,
                *bbPrintInmateRecord = nullptr, *bbFingerPrintInterface = nullptr, *fraJailButton = nullptr, *bbFingerPrints = nullptr;

    // --- state
    // One line per arm-band printer item: the printer row's key and its item.
    QList<QPair<QString, QAction *>> FDynamicMenus;
    TRecordWindowRights FRights;
    bool FCaptureFingerPrints = false;
    bool xbFingerPrintInterfaceActive = false;
    bool xbCallOnInmateRelease = false;
    // The keep-from comment as it stood at creation or at the last save.
    QString SavedKeepFromComment;

public slots:
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildButtons();
    void FormCreate();
    void FormShow();
    void FormClose();
    void BuildArmBandMenu();
    // The labels' entry installed and the right to print.
    bool ArmBandEnabled() const;
    void BuildIdentificationsMenu();
    void BuildFormsMenu();
    // "Reports": the rows of ReportCommands.
    void BuildReportsMenu();
    QAction *AddPrintItem(QMenu *Menu, const char *Name, const QString &Caption, const std::function<void()> &Print);
    QAction *AddPrintItem(QMenu *Menu, const TRecordPrintCommand &Command);
    QList<QAction *> AddPrintItems(QMenu *Menu, const std::vector<TRecordPrintCommand> &Commands);
    void UserDefinedClassification();
    // "Default Classification Interview" (PREA: its PREA version) and "Custody
    // Assessment": the booking's assessment selection in that mode.
    void actAssessmentExecute(bool PREA);
    void actCustodyAssessmentExecute();
    void LoadHousingRecommendation();
    void ShowReservedLocation();
    TJurisdictionCommand JurisdictionCommand();
    // The save-first question, then the jurisdiction window.
    void actChangeJurisdictionExecute();
    void SetTabStyle(QAction *Style);
    // Ctrl+Tab (1) and Ctrl+Shift+Tab (-1): the next tab shown, the Sentence tab passed.
    void StepTabs(int Step);
    void TabChange(int Index);
    // A tab's page was made: the window's commands and checks put on it.
    void TabBuilt(int Index);
    // The tab's lists read again where its page is made (Activate).
    void ActivateIfBuilt(int Index);
    void RefreshRecordShown();
    void actSaveInmateSoFarExecute();
    void actSaveAndExitExecute();
    void actInmateRecordCancelExecute();
    void SetInitialRecordSecurity();
    void lblPublicRecordDblClick();
    void actFingerPrintInterfaceExecute();
    void BuildCellActions();
    // The housing shown again after a cell command: the reserved location and the warning lights.
    void CellCommandDone();
    // "Change Booking Date" (TBookingDateChange) with the date-and-time entry.
    void ChangeBookDate();

    TInmateRecord FRecord;
    std::unique_ptr<TCellCommands> FCells;
    plat::ActionList *FActions = nullptr;
    std::unique_ptr<TqvReportOutput> QvReports, FInmateCasesReport;
    int FShownTab = 0;
    bool FBooked = false;
    bool FShown = false;
    bool FClosing = false;
};

// Shows the inmate record window modally over the booking in hand of the
// booking module and answers its result: 3 after "&Close", 2 after "&Cancel"
// (and after a release or a transfer). A failure is shown to the officer
// (" / function: ViewInmateRecord") and answers 3 as well, so no caller takes
// a result for an error: every result means the window is gone.
int ViewInmateRecord();

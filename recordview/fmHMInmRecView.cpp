#include "recordview/fmHMInmRecView.h"

#include "booking/BookingIniProvider.h"
#include "booking/BookingNeighbours.h"
#include "booking/HoldmarkProgress.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmCell.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "booking/fmChangeJurisdiction.h"
#include "booking/fmHMCellAssigment.h"
#include "booking/utHM_Lib.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDateTimeEntry.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvVersionInfo.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/faJailButton.h"
#include "foundation/fmAbout.h"
#include "foundation/utLibPath.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "recordview/BookingDateChange.h"
#include "recordview/BookingFields.h"
#include "recordview/CellCommands.h"
#include "recordview/CompleteRecordPrint.h"
#include "recordview/reports/CasesChargesPrint.h"
#include "recordview/FingerPrints.h"
#include "recordview/InmateFromIndex.h"
#include "recordview/InmateRelease.h"
#include "recordview/JurisdictionCommand.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/officerlog/fmRelatedOfficerLogRpt.h"
#include "recordview/reports/RecordPrintCommands.h"
#include "recordview/tabs/faHMRecAttachmentsTab.h"
#include "recordview/tabs/faHMRecCasesTab.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "recordview/tabs/faHMRecReleaseTab.h"
#include "recordview/watches/faHMWatches.h"
#include "reports/inmatedetails/dmHMInmateDetailsReleaseReport.h"
#include "reports/utReportOutput.h"

#include <QActionGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

TdtmHoldmark &OpenModule()
{
    if (!dtmHoldmark) throw EHoldmarkError(QStringLiteral("The booking module is not open."));
    return *dtmHoldmark;
}

QString sharedString(const QString &group, const QString &id, const QString &fallback)
{
    return dtmSharedINI ? dtmSharedINI->GetStringValue(group, id, fallback) : fallback;
}

bool sharedBool(const QString &group, const QString &id, bool fallback)
{
    return dtmSharedINI ? dtmSharedINI->GetBooleanValue(group, id, fallback) : fallback;
}

// The window's size, held to the screen's available area.
QSize fitted(const QWidget *window, QSize wanted)
{
    const QScreen *screen = window->screen();
    if (!screen) return wanted;
    const QSize room = screen->availableGeometry().size();
    return wanted.boundedTo(room);
}

} // namespace

TfrmHMInmRecView::TfrmHMInmRecView(QWidget *parent) : TQelThemeForm(parent), FRecord(OpenModule())
{
    setObjectName(QStringLiteral("frmHMInmRecView"));
    setWindowTitle(QStringLiteral("Inmate XXXXXX"));
    SetPosition(TFormPosition::ScreenCenter);
    setSizeGripEnabled(true);
    FormCreate();
}

TfrmHMInmRecView::~TfrmHMInmRecView() = default;

// ---------------------------------------------------------------- creation

void TfrmHMInmRecView::BuildActions()
{
    FActions = new plat::ActionList(this);
    const auto key = [](const char *text) { return QKeySequence(QLatin1String(text)); };
    acAddInmate = FActions->add("acAddInmate", QStringLiteral("Add Inmate From MNI"), key("Ctrl+Alt+A"));
    acViewInmate = FActions->add("acViewInmate", QStringLiteral("&View Inmate MNI"), key("Ctrl+Alt+V"));
    actSaveInmateSoFar = FActions->add("actSaveInmateSoFar", QStringLiteral("&Save So Far"), key("Alt+S"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save And E&xit"), key("Alt+E"));
    actInmateRecordCancel = FActions->add("actInmateRecordCancel", QStringLiteral("&Close"), key("Alt+C"));
    actPrintInmateRecord = FActions->add("actPrintInmateRecord", QStringLiteral("&Print Inmate Record"), key("Alt+P"));
    actFingerPrintInterface = FActions->add("actFingerPrintInterface", QStringLiteral("Fingerprint &Interface"));
    actFingerPrints = FActions->add("actFingerPrints", QStringLiteral("&Fingerprints"));
    actAssignCell = FActions->add("actAssignCell", QStringLiteral("Assign Cell (Ctrl+C)"), key("Ctrl+C"));
    actChangeBookDate = FActions->add("actChangeBookDate", QStringLiteral("Change Booking Date"));
    actHelp = FActions->add("actHelp", QStringLiteral("Help"), key("Alt+F1"));
    actAbout = FActions->add("actAbout", QStringLiteral("About"));
    acReleaseInmate = FActions->add("acReleaseInmate", QStringLiteral("Release Inmate"));
    TdtmHoldmark &m = FRecord.Module();
    Q_UNUSED(m)
    FActions->bind(acAddInmate, [this] { acAddInmateExecute(); }, [this] { return acAddInmateUpdate(); },
                   QStringLiteral("TfrmHMInmRecView.acAddInmateExecute"));
    FActions->bind(acViewInmate, [this] { acViewInmateExecute(); }, [this] { return FRecord.Security().ViewInmateMNI(); },
                   QStringLiteral("TfrmHMInmRecView.acViewInmateExecute"));
    // The jurisdiction window; its button is the Info tab's.
    actChangeJurisdiction = FActions->add("actChangeJurisdiction", QStringLiteral("..."), key("Ctrl+J"));
    FActions->bind(actChangeJurisdiction, [this] { actChangeJurisdictionExecute(); }, [this] { return JurisdictionCommand().Enabled(); },
                   QStringLiteral("TfrmHMInmRecView.actChangeJurisdictionExecute"));
    // What follows the booking row without a command of its own.
    actFormUpdate = FActions->add("actFormUpdate", QString());
    FActions->bind(actFormUpdate, [] {}, [this] {
        if (fraHMInmRecView1) fraHMInmRecView1->tbsInfo->UpdateFlagsGroup();
        return true;
    });
    // Saving needs a change to save, the full booking level and a booking with its person.
    const auto maySave = [this] { return FRecord.Security().SaveCommands(); };
    FActions->bind(actSaveInmateSoFar, [this] { actSaveInmateSoFarExecute(); }, maySave,
                   QStringLiteral("TfrmHMInmRecView.actSaveInmateSoFarExecute"));
    FActions->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); }, maySave, QStringLiteral("TfrmHMInmRecView.actSaveAndExitExecute"));
    // "&Close" while the booking row holds no changes, "&Cancel" while it does.
    FActions->bind(actInmateRecordCancel, [this] { actInmateRecordCancelExecute(); }, [this] {
        const QString caption = FRecord.Booking().isEditing() ? QStringLiteral("&Cancel") : QStringLiteral("&Close");
        actInmateRecordCancel->setText(caption);
        if (fraJailButton) fraJailButton->setText(caption);
        return true;
    }, QStringLiteral("TfrmHMInmRecView.actInmateRecordCancelUpdate"));
    FActions->bind(actAbout, [] { ShowAbout(); }, [] { return true; }, QStringLiteral("TfrmHMMainMenu.mmiAboutClick"));
    FActions->bind(actFingerPrintInterface, [this] { actFingerPrintInterfaceExecute(); },
                   [this] { return TFingerPrints(FRecord).InterfaceEnabled(xbFingerPrintInterfaceActive, FRecord.Security().AddInmateFromMNI()); },
                   QStringLiteral("TfrmHMInmRecView.actFingerPrintInterfaceExecute"));
    FActions->bind(actFingerPrints, [this] { TFingerPrints(FRecord).CapturePrints(); },
                   [this] { return TFingerPrints(FRecord).CaptureEnabled(FCaptureFingerPrints, FRecord.Security().AddInmateFromMNI()); },
                   QStringLiteral("TfrmHMInmRecView.actFingerPrintsExecute"));

    FActions->bind(actPrintInmateRecord, [this] { actPrintCompleteInmateRecordExecute(); },
                   [this] { return FRecord.Security().PrintInmateRecord(); },
                   QStringLiteral("TfrmHMInmRecView.actPrintCompleteInmateRecordExecute"));
    FActions->bind(actHelp, [] { actHelpExecute(); }, [] { return true; }, QStringLiteral("TfrmHMInmRecView.actHelpExecute"));
    BuildCellActions();
    FActions->bind(actChangeBookDate, [this] { ChangeBookDate(); }, [this] { return FRecord.Security().ChangeBookingDate(); },
                   QStringLiteral("TfrmHMInmRecView.ChangeBookDate"));
    FActions->bind(acReleaseInmate, [this] { acReleaseInmateExecute(); }, [this] { return FRecord.Security().ReleaseButton(); },
                   QStringLiteral("TfrmHMInmRecView.acReleaseInmateExecute"));

    // The tab jumps, one per tab in the tabs' order.
    const struct {
        const char *name, *caption, *shortcut;
    } jumps[] = {{"acTabsInfo", "Info", "F2"},
                 {"acTabProperty", "Property", "F3"},
                 {"MEDICAL1", "Medical", "F4"},
                 {"CLASSIFICATION1", "Classification", "F5"},
                 {"VISITORS1", "Visitors", "F6"},
                 {"CASES1", "Cases", "F7"},
                 {"SENTENCE2", "Sentence", "F8"},
                 {"EVENTS2", "Events", "F9"},
                 {"MOVE", "Transportation", "F10"},
                 {"RELEASE1", "Release", "F11"},
                 {"acTabsOfficerLog", "Releated Officer Log", "F12"},
                 {"acAttachments", "Attachments", "Ctrl+F11"},
                 {"acTabsAllVictims", "View All Victims", "Ctrl+F12"},
                 {"SpecialRequirements1", "Special Requirements", "Shift+F1"},
                 {"miIncidents", "Incidents", "Shift+F2"}};
    int index = 0;
    for (const auto &j : jumps) {
        QAction *jump = FActions->add(j.name, QLatin1String(j.caption), key(j.shortcut));
        const int tab = index++;
        FActions->bind(jump, [this, tab] { NavigateTabs(tab); }, [this, tab] {
            return fraHMInmRecView1 && fraHMInmRecView1->pgctrlInmateRecView->isTabVisible(tab);
        }, QStringLiteral("TfrmHMInmRecView.NavigateTabs"));
        TabJumps << jump;
    }
}

void TfrmHMInmRecView::BuildCellActions()
{
    FCells = std::make_unique<TCellCommands>(FRecord, TCellWindows{[] { return ShowCellAssignment(); }, [] { return ShowCellReservation(); }});
    actUnAssignCell = FActions->add("actUnAssignCell", QStringLiteral("Unassign Cell"));
    actReserveCell = FActions->add("actReserveCell", QStringLiteral("Reserve Cell"));
    actUnreserveCell = FActions->add("actUnreserveCell", QStringLiteral("Unreserve Cell"));
    actCellHistory = FActions->add("actCellHistory", QStringLiteral("Cell History"));
    actTransferToFacility = FActions->add("actTransferToFacility", QStringLiteral("Transfer To Facility"));
    actReserveCellAtFacility = FActions->add("actReserveCellAtFacility", QStringLiteral("Reserve Cell at Facility"));
    // A command is enabled by its rule and runs only while it is (its key too).
    FActions->bind(actAssignCell, [this] { if (FCells->AssignCell()) CellCommandDone(); else fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights(); },
                   [this] { return FRecord.Security().AssignCell(); }, QStringLiteral("TfrmHMInmRecView.actAssingCellExecute"));
    FActions->bind(actUnAssignCell, [this] { if (FCells->UnassignCell()) CellCommandDone(); },
                   [this] { return FRecord.Security().UnassignCell(); }, QStringLiteral("TfrmHMInmRecView.actUnAssignCellExecute"));
    FActions->bind(actReserveCell, [this] { if (FCells->ReserveCell()) CellCommandDone(); },
                   [this] { return FRecord.Security().ReserveCell(); }, QStringLiteral("TfrmHMInmRecView.actReserveCellExecute"));
    FActions->bind(actUnreserveCell, [this] {
        if (FCells->UnreserveCell(fraHMInmRecView1->tbsClassification->lblReservedLocation->text())) CellCommandDone();
    }, [this] { return FRecord.Security().UnreserveCell(); }, QStringLiteral("TfrmHMInmRecView.actUnreserveCellExecute"));
    FActions->bind(actReserveCellAtFacility, [this] { if (FCells->ReserveCellAtFacility()) CellCommandDone(); },
                   [this] { return FRecord.Security().ReserveCellAtFacility(); },
                   QStringLiteral("TfrmHMInmRecView.actReserveCellAtFacilityExecute"));
    // A completed transfer: the inmate belongs to another facility, the record closes.
    FActions->bind(actTransferToFacility, [this] { if (FCells->TransferToFacility()) reject(); },
                   [this] { return FRecord.Security().TransferToFacility(); }, QStringLiteral("TfrmHMInmRecView.acttransferToFacilityExecute"));
    FActions->bind(actCellHistory, [this] { FCells->CellHistory(); }, [] { return true; },
                   QStringLiteral("TfrmHMInmRecView.actCellHistoryExecute"));
}

void TfrmHMInmRecView::ChangeBookDate()
{
    TBookingDateChange(FRecord).ChangeBookDate([](QDateTime &Entered) {
        // The command itself refuses a moment in the future, with its own message.
        return GetTimeStampEntry(QStringLiteral("New Booking"), QStringLiteral("Change Book Date/Time"), Entered) == plat::Button::Ok;
    });
}

void TfrmHMInmRecView::CellCommandDone()
{
    LoadHousingRecommendation();
    ShowReservedLocation();
    fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
    FActions->scheduleUpdate();
}

void TfrmHMInmRecView::BuildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    mnuFile = MainMenu1->addMenu(QStringLiteral("&File"));
    plat::ActionList::follow(mnuFile->addAction(QStringLiteral("Add Inmate From MNI")), acAddInmate);
    plat::ActionList::follow(mnuFile->addAction(QStringLiteral("View Inmate MNI")), acViewInmate);
    mnuFile->addSeparator();
    // The printed forms and identifications come with the record's reports.
    mnuForms = mnuFile->addMenu(QStringLiteral("Forms"));
    mnuForms->setObjectName(QStringLiteral("mnuForms"));
    BuildFormsMenu();
    mnuIdentifications = mnuFile->addMenu(QStringLiteral("Identifications"));
    mnuIdentifications->setObjectName(QStringLiteral("mnuIdentifications"));
    BuildIdentificationsMenu();
    mnuFile->addSeparator();
    plat::ActionList::follow(mnuFile->addAction(QStringLiteral("Close")), actInmateRecordCancel);

    mnuView = MainMenu1->addMenu(QStringLiteral("&View"));
    // The menu names the officer log in full.
    for (int i = 0; i < TabJumps.size(); ++i) {
        QAction *item = i == tabOfficerLog ? mnuView->addAction(QStringLiteral("Related Officer Log")) : nullptr;
        if (item) plat::ActionList::follow(item, TabJumps[i]);
        else mnuView->addAction(TabJumps[i]);
    }
    mnuView->addSeparator();
    mnuTabStyle = mnuView->addMenu(QStringLiteral("Tab Style"));
    acGUIToTabs = mnuTabStyle->addAction(QStringLiteral("Tabs"));
    acGUIToTabs->setObjectName(QStringLiteral("acGUIToTabs"));
    actGUIToButtons = mnuTabStyle->addAction(QStringLiteral("Buttons"));
    actGUIToButtons->setObjectName(QStringLiteral("actGUIToButtons"));
    actGUIToFlat = mnuTabStyle->addAction(QStringLiteral("Flat"));
    actGUIToFlat->setObjectName(QStringLiteral("actGUIToFlat"));
    auto *styles = new QActionGroup(this);
    for (QAction *style : {acGUIToTabs, actGUIToButtons, actGUIToFlat}) {
        style->setCheckable(true);
        styles->addAction(style);
        connect(style, &QAction::triggered, this, [this, style] { SetTabStyle(style); });
    }
    actGUIToButtons->setChecked(true);

    mnuOptions = MainMenu1->addMenu(QStringLiteral("&Options"));
    mnuOptions->addAction(actAssignCell);
    mnuOptions->addAction(actChangeBookDate);
    mnuReports = MainMenu1->addMenu(QStringLiteral("&Reports"));
    mnuReports->setObjectName(QStringLiteral("mnuReports"));
    BuildReportsMenu();
    mnuHelp = MainMenu1->addMenu(QStringLiteral("&Help"));
    mnuHelp->addAction(actHelp);
    mnuHelp->addAction(actAbout);
}

void TfrmHMInmRecView::BuildButtons()
{
    TfraHMInmRecView &frame = *fraHMInmRecView1;
    frame.tbsRelease->SetReleaseCommand(acReleaseInmate);
    frame.tbsInfo->SetJurisdictionCommand(actChangeJurisdiction);
    bbViewInmateMNI = frame.AddButton("bbViewInmateMNI", QStringLiteral("&View Inmate MNI"), acViewInmate);
    bbSaveAndExit = frame.AddButton("bbSaveAndExit", QStringLiteral("Save And E&xit"), actSaveAndExit);
    bbSaveSoFarInmateRecord = frame.AddButton("bbSaveSoFarInmateRecord", QStringLiteral("&Save So Far"), actSaveInmateSoFar);
    bbHMAddFromMNI = frame.AddButton("bbHMAddFromMNI", QStringLiteral("Add From MNI"), acAddInmate);
    bbPrintInmateRecord = frame.AddButton("bbPrintInmateRecord", QStringLiteral("&Print Inmate Record"), actPrintInmateRecord);
    bbFingerPrintInterface = frame.AddButton("bbFingerPrintInterface", QStringLiteral("Fingerprint &Interface"), actFingerPrintInterface);
    bbFingerPrints = frame.AddButton("bbFingerPrints", QStringLiteral("&Fingerprints"), actFingerPrints);
    frame.AddButtonSpacer();
    fraJailButton = frame.AddButton("fraJailButton", QStringLiteral("&Close"), actInmateRecordCancel);
}

void TfrmHMInmRecView::FormCreate()
{
    TdtmHoldmark &m = FRecord.Module();
    // The progress window a caller showed is stepped and closed at the end.
    HoldmarkProgressWindow progress(m.HoldmarkProgress);
    std::exception_ptr failure;
    try {
        SavedKeepFromComment = FRecord.Booking().isActive() && !FRecord.Booking().isEmpty()
                                   ? FRecord.Booking().fieldByName(QStringLiteral("KPFROMCOMMENTS")).asString().trimmed()
                                   : QString();
        QvReports = std::make_unique<TqvReportOutput>();
        QvReports->SetLibraryFileName(GetLibPath() + QStringLiteral("HMFullDetailsPrint.dll"));
        FRecord.TakeBookingInView();
        progress.StepIt();
        FRecord.SynchronizeMugShotAndAge();

        BuildActions();
        fraHMInmRecView1 = new TfraHMInmRecView(FRecord, this);
        fraHMInmRecView1->FOnUserDefInterviewSelect = [this](QAction *) { UserDefinedClassification(); };
        connect(fraHMInmRecView1->miDefaultClassificationInterview, &QAction::triggered, this, [this] { actAssessmentExecute(false); });
        connect(fraHMInmRecView1->miDefaultClassificationInterviewPREA, &QAction::triggered, this, [this] { actAssessmentExecute(true); });
        connect(fraHMInmRecView1->miCustodyAssessment, &QAction::triggered, this, [this] { actCustodyAssessmentExecute(); });
        fraHMInmRecView1->FOnPublicRecordDblClick = [this] { lblPublicRecordDblClick(); };
        fraHMInmRecView1->tbsClassification->FOnWarningBoxClick = [this] { fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights(); };
        fraHMInmRecView1->tbsClassification->FOnKeepFromCommentEntered = [this] {
            SavedKeepFromComment = FRecord.Value(QStringLiteral("KPFROMCOMMENTS")).toString().trimmed();
        };
        BuildMenus();
        BuildButtons();
        QMenu *cellOptions = fraHMInmRecView1->tbsClassification->ppmCellOptions;
        for (QAction *a : {actAssignCell, actUnAssignCell, actReserveCell, actUnreserveCell, actCellHistory, actTransferToFacility,
                           actReserveCellAtFacility}) {
            QAction *item = cellOptions->addAction(a->text());
            item->setObjectName(a->objectName().mid(3) + QStringLiteral("1"));
            plat::ActionList::follow(item, a);
        }
        connect(cellOptions, &QMenu::aboutToShow, FActions, &plat::ActionList::update);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setMenuBar(MainMenu1);
        layout->addWidget(fraHMInmRecView1);
        connect(fraHMInmRecView1->pgctrlInmateRecView, &QTabWidget::currentChanged, this, [this](int index) {
            plat::ActionList::guard([this, index] { TabChange(index); },
                                    QStringLiteral("TfrmHMInmRecView.fraHMInmRecView1pgctrlInmateRecViewChange"));
        });
        // The commands follow the booking row's state (a change puts it into edit).
        connect(&FRecord.Booking(), &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
        setMinimumSize(fitted(this, QSize(1012, 740)));
        resize(fitted(this, QSize(1020, 820)));
        fraHMInmRecView1->ShowPublicRecordLabel();
        BuildArmBandMenu();
        progress.StepIt();
    } catch (...) {
        failure = std::current_exception();
    }
    // The rest of the creation runs also when the main part failed.
    try {
        if (fraHMInmRecView1) {
            FRights = FRecord.LoadCreationRights();
            fraHMInmRecView1->tbsClassification->fraWatches->SetRights(FRights.SuspendWatch, FRights.CompleteWatch);
            SetInitialRecordSecurity();
            FCaptureFingerPrints = sharedBool(QStringLiteral("Holdmark"), QStringLiteral("CaptureFingerPrints"), false);
            progress.StepIt();
            fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
            progress.StepIt();
            xbFingerPrintInterfaceActive = sharedBool(QStringLiteral("FingerPrintInterface"), QStringLiteral("FingerPrintEnabled"), false);
            actFingerPrintInterface->setText(TFingerPrints::InterfaceCaption(xbFingerPrintInterfaceActive));
            bbFingerPrintInterface->setText(TFingerPrints::InterfaceCaption(xbFingerPrintInterfaceActive));
            fraHMInmRecView1->tbsAttachments->Setup(dtmAccess ? dtmAccess->GetLoginPERNO(m.xsHMUserName) : QString(),
                                                    FRights.DeleteAttachments, FRights.ModifyAttachments == u"FA");
            if (!BookingIniProvider::GetAllowSealCase()) fraHMInmRecView1->tbsCases->SetShowSealed(false);
            if (dtmMastCfg && dtmMastCfg->tblEmpMast->isActive()) dtmMastCfg->tblEmpMast->refresh();
        }
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    progress.Close();
    if (failure) {
        QString text;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            text = hmsupport::messageOf(e);
        } catch (...) {
            text = plat::Uncaught::messageOf(failure);
        }
        throw EHoldmarkError(text + QStringLiteral(" / procedure: TfrmHMInmRecView.FormCreate"));
    }
    FInmateCasesReport = std::make_unique<TqvReportOutput>();
    FInmateCasesReport->SetLibraryFileName(QStringLiteral("HMInmateCasesPrint.dll"));
}

// Each print goes through the program's entry: an item whose entry is missing
// is disabled, and its right is asked again when it runs.
QAction *TfrmHMInmRecView::AddPrintItem(QMenu *Menu, const TRecordPrintCommand &Command)
{
    QAction *item = Menu->addAction(Command.Caption);
    item->setObjectName(QLatin1String(Command.Name));
    item->setEnabled(static_cast<bool>(Command.Print));
    const auto enabled = [this, Command] { return Command.Enabled(FRecord.Security()); };
    FActions->bind(item, [Command, enabled] {
        if (enabled()) Command.Print();
    }, enabled, Command.Procedure());
    return item;
}

QAction *TfrmHMInmRecView::AddPrintItem(QMenu *Menu, const char *Name, const QString &Caption, const std::function<void()> &Print)
{
    return AddPrintItem(Menu, TRecordPrintCommand{Name, Caption, Print});
}

QList<QAction *> TfrmHMInmRecView::AddPrintItems(QMenu *Menu, const std::vector<TRecordPrintCommand> &Commands)
{
    QList<QAction *> items;
    for (const TRecordPrintCommand &c : Commands) items << AddPrintItem(Menu, c);
    return items;
}

void TfrmHMInmRecView::BuildFormsMenu()
{
    const TBookingNeighbours &n = BookingNeighbours();
    const QList<QAction *> forms = AddPrintItems(mnuForms, FormCommands(n));
    ClassificationInterview1 = forms[0];
    InmateVisitorsForm1 = forms[1];
    PhisicalInfoForms1 = forms[2];
    MedicalReceivingScreening1 = forms[3];
    IntakeReleaseInformation1 = forms[4];
    QMenu *placement = mnuForms->addMenu(QStringLiteral("Confinement Placement"));
    const QList<QAction *> placements = AddPrintItems(placement, PlacementFormCommands(n));
    Protective1 = placements[0];
    Administrative1 = placements[1];
}

void TfrmHMInmRecView::BuildIdentificationsMenu()
{
    const TBookingNeighbours &n = BookingNeighbours();
    QMenu *card = mnuIdentifications->addMenu(QStringLiteral("ID Card"));
    const QList<QAction *> cards = AddPrintItems(card, IDCardCommands(n));
    ForIDCardPrinter2 = cards[0];
    ForDeskjetLaserPrinter2 = cards[1];
    mnuArmBand = mnuIdentifications->addMenu(QStringLiteral("Arm Band"));
    mnuArmBand->setObjectName(QStringLiteral("mnuArmBand"));
    miInmateTagArm = mnuArmBand->menuAction();
    miInmateTagArm->setObjectName(QStringLiteral("miInmateTagArm"));
    // The printer items follow one command: the labels' entry and the right.
    actInmateTagArm = FActions->add("actInmateTagArm", QStringLiteral("Arm Band"));
    actInmateTagArm->setEnabled(static_cast<bool>(n.PrintArmBandLabels));
    FActions->bind(actInmateTagArm, [] {}, [this] { return ArmBandEnabled(); }, QStringLiteral("TfrmHMInmRecView.InmateTagArm1Click"));
    const QList<QAction *> others = AddPrintItems(mnuIdentifications, IdentificationCommands(n));
    CardCount1 = others[0];
    PropertyTag1 = others[1];
}

void TfrmHMInmRecView::BuildReportsMenu()
{
    // A signed report is stored with the booking: the attachments show it.
    const QList<QAction *> items = AddPrintItems(
        mnuReports, ReportCommands(BookingNeighbours(), {[this] { Cases2Click(); }, [this] { ReleaseSheet1Click(); },
                                                         [this] { ReleatedOfficerLog2Click(); },
                                                         [this] { fraHMInmRecView1->tbsAttachments->Activate(); }}));
    for (QAction *item : items) {
        if (item->objectName() == u"Cases2") Cases2 = item;
        else if (item->objectName() == u"ReleaseSheet1") ReleaseSheet1 = item;
        else if (item->objectName() == u"ReleatedOfficerLog2") ReleatedOfficerLog2 = item;
        else if (item->objectName() == u"miDaysWorked") miDaysWorked = item;
    }
}

void TfrmHMInmRecView::BuildArmBandMenu()
{
    FDynamicMenus.clear();
    mnuArmBand->clear();
    if (!dtmJAILCFG) {
        miInmateTagArm->setVisible(false);
        return;
    }
    plat::Dataset &printers = *dtmJAILCFG->tblCfgLabelPrinters;
    if (!printers.isActive()) printers.open();
    // One item per label printer; its tag is its line in FDynamicMenus.
    for (printers.first(); !printers.eof(); printers.next()) {
        const int tag = int(FDynamicMenus.size());
        QAction *item = mnuArmBand->addAction(printers.fieldByName(QStringLiteral("Description")).asString());
        item->setObjectName(QStringLiteral("ArmBandPrinter%1").arg(tag));
        item->setData(tag);
        plat::ActionList::follow(item, actInmateTagArm, false);
        FDynamicMenus.append({printers.fieldByName(QStringLiteral("UniqueKey")).asString(), item});
        connect(item, &QAction::triggered, this, [this, item] {
            plat::ActionList::guard([this, item] { InmateTagArm1Click(item); }, QStringLiteral("TfrmHMInmRecView.InmateTagArm1Click"));
        });
    }
    miInmateTagArm->setVisible(!FDynamicMenus.isEmpty());
}

bool TfrmHMInmRecView::ArmBandEnabled() const
{
    return BookingNeighbours().PrintArmBandLabels && FRecord.Security().RecordPrints();
}

void TfrmHMInmRecView::InmateTagArm1Click(QAction *Sender)
{
    // The right is asked again when the item runs.
    if (!ArmBandEnabled()) return;
    QStringList keys;
    for (const auto &line : std::as_const(FDynamicMenus)) keys << line.first;
    ::InmateTagArm1Click(keys, Sender->data().toInt(), BookingNeighbours());
}

// ---------------------------------------------------------------- showing

void TfrmHMInmRecView::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    if (FShown) return;
    FShown = true;
    try {
        FormShow();
    } catch (const std::exception &e) {
        // As a failed creation: the window does not stay, the opener answers abort.
        plat::Prompt::current().warning(hmsupport::messageOf(e) +
                                        QStringLiteral(" / procedure: TfrmHMInmRecView.FormShow / function: ViewInmateRecord"));
        FShowFailed = true;
        QMetaObject::invokeMethod(this, [this] { done(3); }, Qt::QueuedConnection);
    }
}

void TfrmHMInmRecView::FormShow()
{
    TdtmHoldmark &m = FRecord.Module();
    TfraHMInmRecView &frame = *fraHMInmRecView1;
    setWindowTitle(QStringLiteral("Inmate Record [Book No # ") + m.xsHMNO + QStringLiteral(" ]"));
    if (dtmJAILCFG && !dtmJAILCFG->qryFilteredCFGTRUSTYSTATUS->isActive()) dtmJAILCFG->qryFilteredCFGTRUSTYSTATUS->open();
    // The facility commands count the facilities.
    if (dtmJAILCFG && !dtmJAILCFG->tblCFGFACI->isActive()) dtmJAILCFG->tblCFGFACI->open();

    const QList<QLabel *> panels = frame.barHMMainMenu->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    const QStringList texts{m.xsHMUserName, m.xsHMAccessLevel, GetAgencyInfo(QStringLiteral("NAME")).trimmed(), TQvVersionInfo().FileVersion()};
    for (int i = 0; i < panels.size() && i < texts.size(); ++i)
        if (QLabel *panel = frame.barHMMainMenu->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i))) panel->setText(texts[i]);

    frame.pgctrlInmateRecView->setTabVisible(tabMedicalScreening, m.xsViewMedicalScreening == u"FA");
    // The state query right is the access module's own user's.
    const bool cicRight = dtmAccess && dtmAccess->GetAccessLevel(dtmAccess->UserName(), QStringLiteral("CIC"), QStringLiteral("CIC"),
                                                                 QStringLiteral("RUN")) == u"FA";
    frame.tbsRelease->SetCicPageAllowed(cicRight && !m.xbIsRelease);

    frame.tbsInfo->SetLabels(sharedString(QStringLiteral("JailUserStrings"), QStringLiteral("IDOther1"), QStringLiteral("Other ID")),
                             sharedString(QStringLiteral("UserStrings"), QStringLiteral("DOCNumberLabel"), QStringLiteral("DOC Number")));
    LoadHousingRecommendation();
    ShowReservedLocation();
    // Live spell checking of the two comment editors, with the booking user's learned words.
    TdtmSpellCheck::InitializeSpellChecker(m.xsHMUserName, frame.tbsClassification->dbmmKeepFromProperties);
    TdtmSpellCheck::InitializeSpellChecker(m.xsHMUserName, frame.tbsRelease->dbmmReleaseComments);
    FActions->update();
}

void TfrmHMInmRecView::UserDefinedClassification()
{
    TdtmHoldmark &m = FRecord.Module();
    try {
        ReopenAllWithParam({m.qryAsses}, QStringLiteral("BookNo"), m.xsHMNO);
        m.xbCustodyAssessment = false;
        if (BookingNeighbours().ViewAssessmentSelection) BookingNeighbours().ViewAssessmentSelection(false, false);
        fraHMInmRecView1->tbsAttachments->Activate();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(hmsupport::messageOf(e) + QStringLiteral(" / procedure: TfrmHMInmRecView.UserDefinedClassification"));
    }
}

void TfrmHMInmRecView::actAssessmentExecute(bool PREA)
{
    TdtmHoldmark &m = FRecord.Module();
    const QString routine = PREA ? QStringLiteral("actDefaultClassificationInterviewPREAExecute") : QStringLiteral("actAssessmentExecute");
    try {
        ReopenAllWithParam({m.qryAsses}, QStringLiteral("BookNo"), m.xsHMNO);
        m.xbCustodyAssessment = false;
        if (BookingNeighbours().ViewAssessmentSelection) BookingNeighbours().ViewAssessmentSelection(true, PREA);
        fraHMInmRecView1->tbsAttachments->Activate();
        LoadHousingRecommendation();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(hmsupport::messageOf(e) + QStringLiteral(" / procedure: TfrmHMInmRecView.") + routine);
    }
}

void TfrmHMInmRecView::actCustodyAssessmentExecute()
{
    TdtmHoldmark &m = FRecord.Module();
    try {
        m.xbCustodyAssessment = true;
        // The mode lasts for this selection only.
        const auto clear = qScopeGuard([&m] { m.xbCustodyAssessment = false; });
        const QVariant bookNo = FRecord.Value(QStringLiteral("BOOKNO")), vornId = FRecord.Value(QStringLiteral("VORNID"));
        ReopenAllWithParam({m.qryHMCUSTODYASSESS, m.qryAllCurrentCharges}, QStringLiteral("BookNo"), bookNo);
        ReopenAllWithParam({m.qryPriorConvictions}, QStringLiteral("VORNID"), vornId);
        const auto close = qScopeGuard([this, &m] {
            fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
            for (plat::Dataset *d : {static_cast<plat::Dataset *>(m.qryHMCUSTODYASSESS), static_cast<plat::Dataset *>(m.qryAllCurrentCharges),
                                     static_cast<plat::Dataset *>(m.qryPriorConvictions)})
                if (d && d->isActive() && !d->isEditing()) d->close();
        });
        if (BookingNeighbours().ViewAssessmentSelection) BookingNeighbours().ViewAssessmentSelection(true, false);
        fraHMInmRecView1->tbsAttachments->Activate();
        LoadHousingRecommendation();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(hmsupport::messageOf(e));
    }
}

void TfrmHMInmRecView::LoadHousingRecommendation()
{
    fraHMInmRecView1->tbsClassification->lblRecommendedLocation->setText(FRecord.HousingRecommendation());
}

void TfrmHMInmRecView::ShowReservedLocation()
{
    const QString key = FRecord.Module().xsInmateRecordUniqueKey;
    // The cell module is made on first use.
    fraHMInmRecView1->tbsClassification->lblReservedLocation->setText(
        key.isEmpty() ? QString() : CellModule().GetReservedCellAndBedShortDescription(key));
}

TJurisdictionCommand TfrmHMInmRecView::JurisdictionCommand() { return TJurisdictionCommand(FRecord, [] { ShowChangeJurisdiction(); }); }

void TfrmHMInmRecView::actChangeJurisdictionExecute()
{
    if (!JurisdictionCommand().Run()) return;
    // The window may have written the booking's jurisdiction.
    FRecord.RefreshBookingRow();
    FActions->scheduleUpdate();
}

void TfrmHMInmRecView::SetTabStyle(QAction *Style)
{
    QTabWidget *tabs = fraHMInmRecView1->pgctrlInmateRecView;
    tabs->setDocumentMode(Style == actGUIToFlat);
    // Buttons: each tab drawn as a raised button.
    tabs->setStyleSheet(Style == actGUIToButtons ? QStringLiteral("QTabBar::tab { border: 1px outset palette(mid); padding: 3px 8px; "
                                                                  "margin: 1px; } QTabBar::tab:selected { border-style: inset; }")
                                                 : QString());
}

// ---------------------------------------------------------------- tabs

void TfrmHMInmRecView::NavigateTabs(int iIndex)
{
    QTabWidget *tabs = fraHMInmRecView1->pgctrlInmateRecView;
    if (iIndex < 0 || iIndex >= tabs->count()) return;
    if (FShownTab == tabInfo && iIndex != tabInfo && !FRecord.MayLeaveInfo()) {
        plat::Prompt::current().warning(TInmateRecord::NoInmateWarning);
        return;
    }
    {
        // A change made by code runs the activation itself, once.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(iIndex);
    }
    TabChange(iIndex);
}

void TfrmHMInmRecView::TabChange(int Index)
{
    QTabWidget *tabs = fraHMInmRecView1->pgctrlInmateRecView;
    // Leaving Info is refused while a new booking has no person.
    if (FShownTab == tabInfo && Index != tabInfo && !FRecord.MayLeaveInfo()) {
        {
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(tabInfo);
        }
        plat::Prompt::current().warning(TInmateRecord::NoInmateWarning);
        return;
    }
    FShownTab = Index;
    FRecord.RefreshBookingRow();
    TfaHMRecTab *tab = fraHMInmRecView1->Tab(Index);
    if (Index == tabSentence) {
        // The Sentence tab is a command: the Info tab comes back in every case.
        std::exception_ptr failure;
        try {
            if (tab) tab->Activate();
        } catch (...) {
            failure = std::current_exception();
        }
        NavigateTabs(tabInfo);
        if (failure) std::rethrow_exception(failure);
        return;
    }
    if (tab) tab->Activate();
    FActions->scheduleUpdate();
}

void TfrmHMInmRecView::RefreshRecordShown()
{
    TfraHMInmRecView &frame = *fraHMInmRecView1;
    frame.ShowPublicRecordLabel();
    frame.tbsInfo->ShowPhoto();
    frame.tbsClassification->UpdateEditing();
    frame.tbsRelease->UpdateEditing();
    FActions->update();
}

// ---------------------------------------------------------------- commands

void TfrmHMInmRecView::actPrintCompleteInmateRecordExecute()
{
    if (!FRecord.Security().PrintInmateRecord()) return;
    // A signed record is stored with the booking: the attachments show it.
    if (TCompleteRecordPrint(FRecord, *QvReports).Print([this] { return CheckUnsavedKeepFromComment(); }))
        fraHMInmRecView1->tbsAttachments->Activate();
}

void TfrmHMInmRecView::actHelpExecute()
{
    const QString folder = dtmJAILCFG && dtmJAILCFG->QvConfigInfo ? dtmJAILCFG->QvConfigInfo->HelpFilePath().trimmed() : QString();
    if (folder.isEmpty()) {
        plat::Prompt::current().information(
            QStringLiteral("No help folder is set for this workstation ([Paths] HelpPath of its settings file)."));
        return;
    }
    ShowHelpFile(folder.endsWith(u'/') ? folder : folder + u'/', QStringLiteral("Belvatori_Booking.chm"));
}

void TfrmHMInmRecView::actFingerPrintInterfaceExecute()
{
    // The active tab's data is read again after the hand-over.
    TFingerPrints(FRecord).FingerPrintInterface([this] { TabChange(fraHMInmRecView1->pgctrlInmateRecView->currentIndex()); });
}

bool TfrmHMInmRecView::InmateCanBeReleased() { return fraHMInmRecView1->tbsRelease->InmateCanBeReleased(FCaptureFingerPrints); }

void TfrmHMInmRecView::ReleaseSheet1Click()
{
    if (TdtmHMInmateDetailsReleaseReport::Printing()) return;
    const bool onRelease = xbCallOnInmateRelease;
    WithReportModule(dtmHMInmateDetailsReleaseReport, [onRelease](TdtmHMInmateDetailsReleaseReport &r) { r.PrintReleaseReport(onRelease); });
}

void TfrmHMInmRecView::Cases2Click()
{
    // A signed report is stored with the booking: the attachments show it.
    if (TCasesChargesPrint(FRecord, *FInmateCasesReport).Print()) fraHMInmRecView1->tbsAttachments->Activate();
}

void TfrmHMInmRecView::ReleatedOfficerLog2Click()
{
    const TdtmHoldmark &m = FRecord.Module();
    TfrmRelatedOfficerLogRpt::CreateRelatedOfficerLogRpt(m.xsHMNO, m.xsHMUserName, m.xbIsRelease);
}

void TfrmHMInmRecView::acReleaseInmateExecute()
{
    // The rule is asked again: a command run by its key or from code is held to it too.
    if (!FRecord.Security().ReleaseButton()) return;
    xbCallOnInmateRelease = false;
    TInmateRelease release(FRecord, {[this] { return InmateCanBeReleased(); },
                                     [this] {
                                         xbCallOnInmateRelease = true;
                                         const auto reset = qScopeGuard([this] { xbCallOnInmateRelease = false; });
                                         ReleaseSheet1Click();
                                     }});
    if (!release.Release()) {
        RefreshRecordShown();
        return;
    }
    reject();
}

bool TfrmHMInmRecView::acAddInmateUpdate()
{
    const TRecordSecurity security = FRecord.Security();
    fraHMInmRecView1->tbsInfo->grpBookingInfo1->setEnabled(security.BookingGroup());
    fraHMInmRecView1->lblPublicRecord->setEnabled(security.PublicRecordLabel());
    // The custody assessment and the site's forms stay offered: the selection applies its own rights.
    if (const std::optional<bool> interview = security.ClassificationInterview())
        for (QAction *item : {fraHMInmRecView1->miDefaultClassificationInterview, fraHMInmRecView1->miDefaultClassificationInterviewPREA})
            item->setEnabled(*interview && BookingNeighbours().ViewAssessmentSelection);
    if (const std::optional<bool> suicide = security.SuicideTest())
        fraHMInmRecView1->miSuicideTest->setEnabled(*suicide && BookingNeighbours().ViewSuicidalQuestions);
    return security.AddInmateFromMNI();
}

void TfrmHMInmRecView::SetInitialRecordSecurity()
{
    const TRecordSecurity security = FRecord.Security();
    fraHMInmRecView1->tbsInfo->SetInitialRecordSecurity(security);
    fraHMInmRecView1->tbsInfo->LoadOfficers();
    fraHMInmRecView1->lblPublicRecord->setEnabled(false);
}

void TfrmHMInmRecView::acAddInmateExecute()
{
    TdtmHoldmark &m = FRecord.Module();
    // The rule is asked again: a command run by its key or from code is held to it too.
    if (!FRecord.Security().AddInmateFromMNI()) return;
    const TInmateFromIndex::TAddResult result = TInmateFromIndex(FRecord).AddInmate(FCaptureFingerPrints);
    if (result != TInmateFromIndex::TAddResult::Added) return;
    FBooked = true;
    FRecord.TakeBookingInView();
    // The skills brought forward show on the Classification tab.
    fraHMInmRecView1->tbsClassification->Activate();
    fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
    setWindowTitle(QStringLiteral("Inmate Record [Booking No # ") + m.xsHMNO + QStringLiteral(" ]"));
    RefreshRecordShown();
}

void TfrmHMInmRecView::acViewInmateExecute()
{
    TInmateFromIndex(FRecord).ViewInmate();
    FRecord.TakeBookingInView();
    fraHMInmRecView1->UpdateCheckBoxesAndWarnignLights();
    RefreshRecordShown();
}

void TfrmHMInmRecView::lblPublicRecordDblClick()
{
    if (!FRecord.Security().PublicRecordLabel()) return;
    TBookingFields(FRecord).TogglePublicRecord();
    fraHMInmRecView1->ShowPublicRecordLabel();
}

void TfrmHMInmRecView::actSaveInmateSoFarExecute()
{
    if (!FRecord.Security().SaveCommands()) return;
    // A save the database refused keeps the changes in the window and is not logged.
    if (!FRecord.SaveBooking(QStringLiteral("Save So Far"))) return;
    SavedKeepFromComment = FRecord.Value(QStringLiteral("KPFROMCOMMENTS")).toString().trimmed();
    RefreshRecordShown();
}

void TfrmHMInmRecView::actSaveAndExitExecute()
{
    if (!FRecord.Security().SaveCommands()) return;
    TdtmHoldmark &m = FRecord.Module();
    HoldmarkProgressWindow progress(m.HoldmarkProgress);
    progress.Show(QStringLiteral("Closing..."), 100, 50);
    progress.StepIt();
    // A save the database refused keeps the window open with the changes.
    if (!FRecord.SaveBooking(QStringLiteral("Save and Exit"))) return;
    progress.StepIt();
    progress.Close();
    reject();
}

void TfrmHMInmRecView::actInmateRecordCancelExecute()
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &row = FRecord.Booking();
    // "&Cancel" drops the changes (result 2); "&Close" leaves a record without any (result 3).
    const bool cancelling = row.isEditing();
    if (cancelling) {
        plat::BusyCursor busy;
        // The dropped changes are logged first.
        m.WriteHoldmarkTransLog(row.fieldByName(QStringLiteral("BOOKNO")).asString(), row.fieldByName(QStringLiteral("VORNID")).asString(),
                                QString(), QStringLiteral("Close Booking Record"), QStringLiteral("HOLDMARK"), etCancel);
        row.cancel();
    }
    done(cancelling ? TfraJailButton::mrCancel : TfraJailButton::mrClose);
}

bool TfrmHMInmRecView::CheckUnsavedKeepFromComment()
{
    const QString now = FRecord.Value(QStringLiteral("KPFROMCOMMENTS")).toString().trimmed();
    if (now == SavedKeepFromComment) return true;
    const plat::Button answer = plat::Prompt::current().message(
        plat::MessageKind::Information,
        QStringLiteral("You have entered or changed data in the KEEP FROM COMMENTS section, but have not saved the data.\r\nDo you want to "
                       "SAVE the data?"),
        {plat::Button::Yes, plat::Button::No}, plat::Button::Yes);
    plat::Dataset &row = FRecord.Booking();
    if (answer == plat::Button::Yes) {
        SavedKeepFromComment = now;
        return FRecord.SaveBooking(QStringLiteral("Save So Far"));
    }
    if (!row.isEditing()) row.edit();
    row.fieldByName(QStringLiteral("KPFROMCOMMENTS")).setValue(SavedKeepFromComment);
    return true;
}

bool TfrmHMInmRecView::CheckRequiredStatusAndJurisdiction()
{
    bool complete = true;
    if (FRecord.JurisdictionMissing()) {
        QGuiApplication::restoreOverrideCursor();
        plat::Prompt::current().warning(QStringLiteral("Inmate Jurisdiction is required."));
        const QSignalBlocker quiet(fraHMInmRecView1->pgctrlInmateRecView);
        fraHMInmRecView1->pgctrlInmateRecView->setCurrentIndex(tabInfo);
        FShownTab = tabInfo;
        complete = false;
    }
    if (FRecord.StatusMissing()) {
        QGuiApplication::restoreOverrideCursor();
        plat::Prompt::current().warning(QStringLiteral("Inmate Status is required."));
        NavigateTabs(tabClassification);
        TfaHMRecClassificationTab &classification = *fraHMInmRecView1->tbsClassification;
        classification.pgctrlClassification->setCurrentWidget(classification.tsSpecials);
        complete = false;
    }
    return complete;
}

// ---------------------------------------------------------------- closing

void TfrmHMInmRecView::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the record: its Close command does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    TQelThemeForm::keyPressEvent(event);
}

void TfrmHMInmRecView::reject() { done(2); }

bool TfrmHMInmRecView::FormCloseQuery()
{
    // A current booking being worked on must leave with its jurisdiction and status.
    if (!FRecord.Security().RequiredFieldsChecked()) return true;
    return CheckRequiredStatusAndJurisdiction();
}

void TfrmHMInmRecView::FormClose() { FRecord.CloseRecord(); }

void TfrmHMInmRecView::done(int r)
{
    if (FClosing) return;
    // A record whose showing failed was never worked on: nothing is asked of it.
    if (!FShowFailed && !FormCloseQuery()) return;
    FClosing = true;
    try {
        FormClose();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(hmsupport::messageOf(e));
    }
    TQelThemeForm::done(r);
}

// ---------------------------------------------------------------- opener

int ViewInmateRecord()
{
    try {
        TfrmHMInmRecView form(nullptr);
        return form.exec();
    } catch (...) {
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral(" / function: ViewInmateRecord"));
        return 3;
    }
}

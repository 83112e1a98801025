// The record window's menu bar: the File, View, Options, Reports and Help
// menus, the print items of forms, identifications and reports, the arm-band
// printers, the tab style, and the print and help commands they run.

#include "recordview/fmHMInmRecView.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "booking/utHM_Lib.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/utLibPath.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "recordview/CompleteRecordPrint.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/officerlog/fmRelatedOfficerLogRpt.h"
#include "recordview/reports/CasesChargesPrint.h"
#include "recordview/reports/RecordPrintCommands.h"
#include "reports/inmatedetails/dmHMInmateDetailsReleaseReport.h"
#include "reports/utReportOutput.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace {

// A report library's output, made when a print first asks for it: finding the
// library folder reads the workstation's settings, which opening the window
// need not wait for.
TqvReportOutput &ReportOutput(std::unique_ptr<TqvReportOutput> &Kept, const QString &Library)
{
    // Kept belongs to the caller and decides whether anything is made, so Library counts on the
    // first call alone. A second library needs a pointer of its own, as QvReports and
    // FInmateCasesReport are for the full record and the cases print. The reference returned is
    // valid as long as Kept holds the object.
    if (!Kept) {
        Kept = std::make_unique<TqvReportOutput>();
        Kept->SetLibraryFileName(Library);
    }
    return *Kept;
}

} // namespace

// Expects BuildActions to have run, since the items use its action pointers and TabJumps. Submenus
// are created before the Build methods that fill them. The printer lines of the arm-band menu are
// not made here but in BuildArmBandMenu.
void TfrmHMInmRecView::BuildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    mnuFile = MainMenu1->addMenu(QStringLiteral("Fi&le"));
    // A separate item tied to the command, so the menu can have its own caption while the command
    // keeps the one used elsewhere.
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
    // File > Close leaves as the close box does: changes are asked about.
    QAction *fileClose = mnuFile->addAction(QStringLiteral("Close"));
    fileClose->setObjectName(QStringLiteral("mmiFileClose"));
    // Leave is used in place of actInmateRecordCancel because that command drops pending changes
    // without a question.
    connect(fileClose, &QAction::triggered, this, &TQelThemeForm::Leave);

    mnuView = MainMenu1->addMenu(QStringLiteral("Vie&w"));
    // The menu names the officer log in full.
    for (int i = 0; i < TabJumps.size(); ++i) {
        // Just the officer log gets an item of its own, tied to its jump. The other tabs put the
        // jump action itself in the menu and so share its caption, key and state.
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
    // An action group is exclusive by default, so choosing one style unchecks the one before.
    auto *styles = new QActionGroup(this);
    for (QAction *style : {acGUIToTabs, actGUIToButtons, actGUIToFlat}) {
        style->setCheckable(true);
        styles->addAction(style);
        connect(style, &QAction::triggered, this, [this, style] { SetTabStyle(style); });
    }
    // Marks the menu item and nothing more: setChecked does not emit triggered, so SetTabStyle is
    // not called from here.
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

// Each print goes through the program's entry: an item whose entry is missing
// is disabled, and its right is asked again when it runs.
QAction *TfrmHMInmRecView::AddPrintItem(QMenu *Menu, const TRecordPrintCommand &Command)
{
    QAction *item = Menu->addAction(Command.Caption);
    item->setObjectName(QLatin1String(Command.Name));
    // The first state comes from the entry alone: an empty text when Print is set, otherwise the
    // reason it cannot run. The right is left to the rule bound below.
    plat::ActionList::setState(item, Command.Print ? QString() : Command.Why(FRecord.Security()));
    // The command is copied into the lambda. The parameter is a reference, and the overload below
    // passes a temporary that is gone once the call returns.
    const auto enabled = [this, Command] { return Command.Enabled(FRecord.Security()); };
    FActions->bind(item, [Command, enabled] {
        if (enabled()) Command.Print();
    }, enabled, Command.Procedure());
    FActions->explain(item, [this, Command] { return Command.Why(FRecord.Security()); });
    return item;
}

// For a single item given by its parts: they are packed into a command and go through the overload
// above, so the same rule, reason and repeated check apply.
QAction *TfrmHMInmRecView::AddPrintItem(QMenu *Menu, const char *Name, const QString &Caption, const std::function<void()> &Print)
{
    return AddPrintItem(Menu, TRecordPrintCommand{Name, Caption, Print});
}

// The items come back in the order of the commands. Callers pick them by position, so none may be
// skipped here.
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
    // The fields are taken by position, so FormCommands has to return at least five commands in
    // this order. Reordering them there would leave these pointers on the wrong items without a
    // compile error. The placements, cards and other identifications below depend on their lists
    // in the same way.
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
    // menuAction is the item that opens the submenu. BuildArmBandMenu hides or shows the whole
    // submenu through it.
    miInmateTagArm = mnuArmBand->menuAction();
    miInmateTagArm->setObjectName(QStringLiteral("miInmateTagArm"));
    // The printer items follow one command: the labels' entry and the right.
    actInmateTagArm = FActions->add("actInmateTagArm", QStringLiteral("Arm Band"));
    actInmateTagArm->setEnabled(static_cast<bool>(n.PrintArmBandLabels));
    // The handler is empty because this action serves as the shared state of the printer items.
    // Their clicks are connected one by one in BuildArmBandMenu, where the chosen printer is
    // known.
    FActions->bind(actInmateTagArm, [] {}, [this] { return ArmBandEnabled(); }, QStringLiteral("TfrmHMInmRecView.InmateTagArm1Click"));
    FActions->explain(actInmateTagArm, [this] {
        // Tests the two conditions of ArmBandEnabled in the same order: a missing entry is named
        // first, and the user's right is explained only when the entry is there.
        if (!BookingNeighbours().PrintArmBandLabels) return QStringLiteral("The module that prints arm bands is not installed.");
        return FRecord.Security().RecordPrintsWhy();
    });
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
                                                         [this] { ActivateIfBuilt(tabAttachments); }}));
    // The report items are found by object name and not by position, so the order of
    // ReportCommands is free. A report without a field of its own still has its menu item, while a
    // renamed one would leave its field unset.
    for (QAction *item : items) {
        if (item->objectName() == u"Cases2") Cases2 = item;
        else if (item->objectName() == u"ReleaseSheet1") ReleaseSheet1 = item;
        else if (item->objectName() == u"ReleatedOfficerLog2") ReleatedOfficerLog2 = item;
        else if (item->objectName() == u"miDaysWorked") miDaysWorked = item;
    }
}

// Fills the arm-band menu from the label printer table and can be run again, as it starts from
// empty. It needs mnuArmBand and actInmateTagArm, both made by BuildIdentificationsMenu.
void TfrmHMInmRecView::BuildArmBandMenu()
{
    // The list holds plain pointers to the menu's items, and clearing the menu deletes those it
    // owns. The two are emptied together so that no line points at a deleted item.
    FDynamicMenus.clear();
    mnuArmBand->clear();
    // Without the jail configuration there is no printer table to read, so the submenu is hidden
    // and stays empty.
    if (!dtmJAILCFG) {
        miInmateTagArm->setVisible(false);
        return;
    }
    plat::Dataset &printers = *dtmJAILCFG->tblCfgLabelPrinters;
    if (!printers.isActive()) printers.open();
    // One item per label printer; its tag is its line in FDynamicMenus.
    for (printers.first(); !printers.eof(); printers.next()) {
        // Taken before the line is appended, so it equals the index the line will get: the first
        // printer has tag 0, the second 1.
        const int tag = int(FDynamicMenus.size());
        QAction *item = mnuArmBand->addAction(printers.fieldByName(QStringLiteral("Description")).asString());
        item->setObjectName(QStringLiteral("ArmBandPrinter%1").arg(tag));
        item->setData(tag);
        // The item takes its state from the shared arm-band command. Its own click is connected
        // below, because it has to pass on which printer was chosen.
        plat::ActionList::follow(item, actInmateTagArm, false);
        FDynamicMenus.append({printers.fieldByName(QStringLiteral("UniqueKey")).asString(), item});
        connect(item, &QAction::triggered, this, [this, item] {
            plat::ActionList::guard([this, item] { InmateTagArm1Click(item); }, QStringLiteral("TfrmHMInmRecView.InmateTagArm1Click"));
        });
    }
    // With no printers in the table the submenu would open empty, so it is hidden. The next build
    // shows it again once there is at least one.
    miInmateTagArm->setVisible(!FDynamicMenus.isEmpty());
}

// Both must hold: the entry that prints the labels is present, and the user has the right to the
// record's prints.
bool TfrmHMInmRecView::ArmBandEnabled() const
{
    return BookingNeighbours().PrintArmBandLabels && FRecord.Security().RecordPrints();
}

void TfrmHMInmRecView::InmateTagArm1Click(QAction *Sender)
{
    // The right is asked again when the item runs.
    if (!ArmBandEnabled()) return;
    // The keys are collected in list order, so the item's tag is also the position of its
    // printer's key. With three printers, a click on the second sends three keys and the number 1.
    // The leading :: calls the free function of the same name and not this method again.
    QStringList keys;
    for (const auto &line : std::as_const(FDynamicMenus)) keys << line.first;
    ::InmateTagArm1Click(keys, Sender->data().toInt(), BookingNeighbours());
}

// Each call sets both properties, so a style leaves nothing of the one before. Flat turns document
// mode on and clears the style sheet, Buttons does the reverse, and Tabs turns both off.
void TfrmHMInmRecView::SetTabStyle(QAction *Style)
{
    QTabWidget *tabs = fraHMInmRecView1->pgctrlInmateRecView;
    tabs->setDocumentMode(Style == actGUIToFlat);
    // Buttons: each tab drawn as a raised button.
    tabs->setStyleSheet(Style == actGUIToButtons ? QStringLiteral("QTabBar::tab { border: 1px outset palette(mid); padding: 3px 8px; "
                                                                  "margin: 1px; } QTabBar::tab:selected { border-style: inset; }")
                                                 : QString());
}

void TfrmHMInmRecView::actPrintCompleteInmateRecordExecute()
{
    if (!FRecord.Security().PrintInmateRecord()) return;
    // A signed record is stored with the booking: the attachments show it.
    TqvReportOutput &library = ReportOutput(QvReports, GetLibPath() + QStringLiteral("HMFullDetailsPrint.dll"));
    // The question about unsaved KEEP FROM comments is passed in as a function. It returns false
    // when the officer chose to save and the save was refused, and true otherwise. The attachments
    // tab is activated only when Print returns true.
    if (TCompleteRecordPrint(FRecord, library).Print([this] { return CheckUnsavedKeepFromComment(); })) ActivateIfBuilt(tabAttachments);
}

void TfrmHMInmRecView::actHelpExecute()
{
    // Both pointers are tested before the path is read, so a missing configuration ends in the
    // same message as a blank path.
    const QString folder = dtmJAILCFG && dtmJAILCFG->QvConfigInfo ? dtmJAILCFG->QvConfigInfo->HelpFilePath().trimmed() : QString();
    if (folder.isEmpty()) {
        plat::Prompt::current().information(
            QStringLiteral("No help folder is set for this workstation ([Paths] HelpPath of its settings file)."));
        return;
    }
    // A slash is added only if the folder does not end with one: "D:/help" becomes "D:/help/", and
    // "D:/help/" stays as it is.
    ShowHelpFile(folder.endsWith(u'/') ? folder : folder + u'/', QLatin1String(kHelpTopic) + QStringLiteral(".chm"));
}

void TfrmHMInmRecView::ReleaseSheet1Click()
{
    // A second click while the release report is still printing does nothing.
    if (TdtmHMInmateDetailsReleaseReport::Printing()) return;
    // Read once at the click and captured by value, so the report works with the setting as it was
    // then.
    const bool onRelease = xbCallOnInmateRelease;
    WithReportModule(dtmHMInmateDetailsReleaseReport, [onRelease](TdtmHMInmateDetailsReleaseReport &r) { r.PrintReleaseReport(onRelease); });
}

void TfrmHMInmRecView::Cases2Click()
{
    // A signed report is stored with the booking: the attachments show it.
    if (TCasesChargesPrint(FRecord, ReportOutput(FInmateCasesReport, QStringLiteral("HMInmateCasesPrint.dll"))).Print()) ActivateIfBuilt(tabAttachments);
}

void TfrmHMInmRecView::ReleatedOfficerLog2Click()
{
    // The number, the user name and the release flag come from the record's module at the time of
    // the click.
    const TdtmHoldmark &m = FRecord.Module();
    TfrmRelatedOfficerLogRpt::CreateRelatedOfficerLogRpt(m.xsHMNO, m.xsHMUserName, m.xbIsRelease);
}

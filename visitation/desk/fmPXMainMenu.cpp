/*
 * Builds the desk's main window and drives it from login to log-out. The constructor makes the
 * widgets; FormCreate then logs the officer in, settles the facility, opens its lists, creates the
 * search panels and finally binds the grids to the data sets of dtmVisit. After that, page
 * changes, row signals and two timers decide what is shown and read again. The facility, the login
 * and the table in use are shared through dtmVisit. FPanels and FRefresh exist only once login and
 * facility choice have succeeded, so the methods that can run earlier test them for null.
 */
#include "visitation/desk/fmPXMainMenu.h"

#include "booking/HMLibWidgets.h"
#include "booking/dmHoldmark.h"
#include "booking/utHM_Lib.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvReadTogether.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/fmSplash.h"
#include "platform/db/DbError.h"
#include "platform/seam/Uncaught.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/PageKeys.h"
#include "visitation/desk/PXDeskHelp.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/desk/PXDeskPanels.h"
#include "visitation/desk/PXDeskRefresh.h"
#include "visitation/reports/PXReportsMenu.h"
#include "visitation/dmVisit.h"
#include "visitation/desk/faPXCurrentlyVisitingPage.h"
#include "visitation/desk/faPXInmateSearch.h"
#include "visitation/desk/faPXVisitorSearch.h"
#include "visitation/desk/faPXInmatesPage.h"
#include "visitation/desk/faPXVisitorsPage.h"
#include "visitation/desk/faPXWaitingListPage.h"
#include "visitation/dialogs/fmPXDisallowedExpiration.h"
#include "visitation/dialogs/fmPXVisitLog.h"
#include "visitation/dialogs/fmVisitRestriction.h"

#include <QApplication>
#include <QScrollBar>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Access levels are looked up by suite, module and command. The level of RUN under this pair
// decides in LogIn whether the program may start.
const QString kSuite = QStringLiteral("JAIL");
const QString kModule = QStringLiteral("PARLANE");
// The program's title as one word: the login dialog's caption and the start of the window's.
const QString kProgramTitle = QStringLiteral("Parlane");

} // namespace

// ---------------------------------------------------------------- TfrmPXMainMenu: layout

TfrmPXMainMenu::TfrmPXMainMenu(QWidget *parent, const QStringList &AParameters)
    : TQelMainThemeForm(parent), FParameters(AParameters)
{
    setObjectName(QStringLiteral("frmPXMainMenu"));
    // Set before the parts are built, so that code running during construction can already reach
    // the window through this pointer.
    frmPXMainMenu = this;
    SetPosition(TFormPosition::ScreenCenter);
    {
        // What the window's parts ask of the settings as they are made, read at once.
        const TQvReadTogether together;
        BuildComponents();
    }
    // The block above has ended the joint read by now. FormCreate may wait on the login dialog and
    // opens a joint read of its own for the lists and panels.
    FormCreate();
}

// FormShow normally closes the progress window, but a start that ends early may not get that far,
// so whatever is left goes here. Deleting a null pointer does nothing.
TfrmPXMainMenu::~TfrmPXMainMenu() { delete frmJail_Progress.data(); }

// The menu has to exist already, so BuildMenus must run before the first button is made this way.
// The button only opens the menu; the commands in it are enabled or disabled as actions of their
// own.
QPushButton *TfrmPXMainMenu::MenuButton(const char *name, const QString &caption, QMenu *menu)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setMenu(menu);
    return button;
}

// Needs the commands made by BuildActions. An entry that can use the command's own caption is the
// command object itself. One that needs another caption is a new action tied to the command
// through ActionList::follow.
void TfrmPXMainMenu::BuildMenus()
{
    QMenuBar *mmVisit = menuBar();
    mmVisit->setObjectName(QStringLiteral("mmVisit"));

    // The menu titles' Alt letters are none of the desk's own Alt commands
    // (A, C, D, F, H, I, O, V, X, and L and S of the list buttons).
    mnuFile = mmVisit->addMenu(QStringLiteral("Fil&e"));
    miExit = mnuFile->addAction(QStringLiteral("E&xit"));
    miExit->setObjectName(QStringLiteral("miExit"));
    miExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    connect(miExit, &QAction::triggered, this, [this] { miExitClick(); });

    mnuView = mmVisit->addMenu(QStringLiteral("Vie&w"));
    miShowHideSearchBar = mnuView->addAction(QStringLiteral("Hide &Search Bar"));
    miShowHideSavedSearches = mnuView->addAction(QStringLiteral("Hide Saved Sea&rches"));
    miShowHideInmateVisitors = mnuView->addAction(QStringLiteral("Hide &Inmate Visitors"));
    // The entries start disabled because the panels they show and hide do not exist until
    // CreateSearchPanels, which hands these actions over to them.
    for (QAction *a : mnuView->actions()) a->setEnabled(false);

    mnuOptions = mmVisit->addMenu(QStringLiteral("Op&tions"));
    mnuOptions->menuAction()->setObjectName(QStringLiteral("Options1"));
    plat::ActionList::follow(mnuOptions->menuAction(), actOptions, false);
    mnuOptions->addAction(PXChangeFacility);
    mnuVisitors = mnuOptions->addMenu(QStringLiteral("Visitors"));
    mnuVisitors->addActions({PXCheckOut, PXCheckIn, PXViewVisitor, PXAddVisitor, PXDeleteVisitor});
    // The pop-up menus' commands are in the menu too.
    mnuVisitors->addSeparator();
    mnuVisitors->addActions({actAllowVisitorToVisit, actDisallowVisitor, actAddToWaitList, actRemoveFromWaitList});
    mnuVisitors->addSeparator();
    plat::ActionList::follow(mnuVisitors->addAction(QStringLiteral("Cancel Visitation Restriction (Allow Visits)")), actAllowInmateVisit);
    plat::ActionList::follow(mnuVisitors->addAction(QStringLiteral("Add Visitation Restriction (Disallow Visits)")), actDisallowInamteVisits);
    mnuVisitors->setToolTipsVisible(true);
    mnuExportInmatesGridData = mnuOptions->addMenu(QStringLiteral("Export Inmates Grid Data"));
    // Qt menus show no tool tips unless told to. The export entry sits in this menu, and FormShow
    // puts the reason for its being disabled into its tool tip.
    mnuOptions->setToolTipsVisible(true);
    Clipboard1 = mnuExportInmatesGridData->addAction(QStringLiteral("Clipboard"));
    Text1 = mnuExportInmatesGridData->addAction(QStringLiteral("Text"));
    ToHTMLFile1 = mnuExportInmatesGridData->addAction(QStringLiteral("HTML File"));
    Excel1 = mnuExportInmatesGridData->addAction(QStringLiteral("Excel"));
    // The grid is passed as a function because dbgActiveInmates gets its value in BuildLists,
    // which runs after the menus are built. Passing the pointer itself here would hand over one
    // that is not set yet.
    BindExportMenu(mnuExportInmatesGridData, [this] { return dbgActiveInmates; });
    mnuOptions->addAction(actFind);
    mnuOptions->addSeparator();
    mnuOptions->addAction(actBookings);

    mnuReports = mmVisit->addMenu(QStringLiteral("&Reports"));
    plat::ActionList::follow(mnuReports->menuAction(), actReports, false);

    mnuHelp = mmVisit->addMenu(QStringLiteral(" Hel&p "));
    mnuHelp->menuAction()->setObjectName(QStringLiteral("mhHelp"));
    QAction *help = mnuHelp->addAction(QStringLiteral("Help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    plat::ActionList::follow(help, PXHelp);
    plat::ActionList::follow(mnuHelp->addAction(QStringLiteral("About")), PXAbout);

    // The pop-ups take the same action objects as the menu bar and the buttons, so a command that
    // is enabled or disabled once changes wherever it appears. An empty list gives a bare menu, to
    // be filled afterwards with entries that have captions of their own.
    auto popup = [this](const char *name, const QList<QAction *> &actions) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        menu->setToolTipsVisible(true);
        menu->addActions(actions);
        return menu;
    };
    PpmVisitorStatus = popup("PpmVisitorStatus", {PXCheckOut, PXCheckIn, actAllowVisitorToVisit, actDisallowVisitor,
                                                  actAddToWaitList, actRemoveFromWaitList});
    // The pop-up names the two restriction commands at length.
    ppmAllowOrDisallowInmate = popup("ppmAllowOrDisallowInmate", {});
    plat::ActionList::follow(ppmAllowOrDisallowInmate->addAction(QStringLiteral("Cancel Visitation Restriction (Allow Visits)")),
                             actAllowInmateVisit);
    plat::ActionList::follow(ppmAllowOrDisallowInmate->addAction(QStringLiteral("Add Visitation Restriction (Disallow Visits)")),
                             actDisallowInamteVisits);
    ppmAllowOrDisallowInmate->addSeparator();
    ppmAllowOrDisallowInmate->addAction(actInmateRecord);
    ppmWaitingList = popup("ppmWaitingList", {PXCheckIn, actRemoveFromWaitList});
    pmSort = popup("pmSort", actSortBy());
    pmCheckInOut = popup("pmCheckInOut", {PXCheckIn, PXCheckOut});
    pmWaitingList = popup("pmWaitingList", {actAddToWaitList, actRemoveFromWaitList});
}

QWidget *TfrmPXMainMenu::BuildButtonBar()
{
    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    auto *row = new QHBoxLayout(pnlButtons);
    row->setContentsMargins(6, 4, 6, 4);
    btnView = plat::ActionList::button("btnView", QStringLiteral("View"), PXViewVisitor, this);
    btnAdd = plat::ActionList::button("btnAdd", QStringLiteral("Add Visitor"), PXAddVisitor, this);
    btnCheckInOut = MenuButton("btnCheckInOut", QStringLiteral("Check In/Out"), pmCheckInOut);
    btnWaitingList = MenuButton("btnWaitingList", QStringLiteral("Waiting List"), pmWaitingList);
    btnEditLogComment = plat::ActionList::button("btnEditLogComment", QStringLiteral("Edit Comment"), actEditLogCommentOrInmateRestriction, this);
    btnDelete = plat::ActionList::button("btnDelete", QStringLiteral("Delete Visitor"), PXDeleteVisitor, this);
    // No mnemonic: Alt+F is the Find command's own key, and a button owning it too
    // would leave the key ambiguous (it would only focus the button).
    btnFind = plat::ActionList::button("btnFind", QStringLiteral("Find"), actFind, this);
    // No mnemonic: Alt+X belongs to File > Exit, and a second owner of the key would leave it to neither.
    btnClose = plat::ActionList::button("btnClose", QStringLiteral("Exit"), PXCloseMainForm, this);
    // Exit is left out of this loop and added after the stretch, which pushes it to the far end of
    // the row, away from the commands that work on a visitor.
    for (QPushButton *b : {btnView, btnAdd, btnCheckInOut, btnWaitingList, btnEditLogComment, btnDelete, btnFind})
        row->addWidget(b);
    row->addStretch(1);
    row->addWidget(btnClose);
    return pnlButtons;
}

QWidget *TfrmPXMainMenu::BuildLists()
{
    pgeInmatesAndAllVisitors = new QTabWidget(this);
    pgeInmatesAndAllVisitors->setObjectName(QStringLiteral("pgeInmatesAndAllVisitors"));
    FInmatesPage = new TfaPXInmatesPage(pgeInmatesAndAllVisitors);
    FAllVisitorsPage = new TfaPXVisitorsPage(TfaPXVisitorsPage::AllVisitors, pgeInmatesAndAllVisitors);
    FBanVisitorsPage = new TfaPXVisitorsPage(TfaPXVisitorsPage::BannedVisitors, pgeInmatesAndAllVisitors);
    FCurrentlyVisitingPage = new TfaPXCurrentlyVisitingPage(pgeInmatesAndAllVisitors);
    FWaitingListPage = new TfaPXWaitingListPage(pgeInmatesAndAllVisitors);
    // From here on the form's members are second names for objects that the pages made. They let
    // the rest of the form reach a grid or button directly. The objects still belong to their
    // pages, so they must not be deleted through these names.
    tsInmates = FInmatesPage;
    tsAllVisitors = FAllVisitorsPage;
    tsBanVisitors = FBanVisitorsPage;
    tsCurrentlyVisiting = FCurrentlyVisitingPage;
    tsWaitingList = FWaitingListPage;
    dbgActiveInmates = FInmatesPage->Grid();
    dbgrdVisitors2 = FAllVisitorsPage->Grid();
    dbgrdBanVisitors = FBanVisitorsPage->Grid();
    dbgCurrentlyVisiting = FCurrentlyVisitingPage->Grid();
    dbgWaitingList = FWaitingListPage->Grid();
    rdFilterGroup = FInmatesPage->rdFilterGroup;
    rbAllActiveInmates = FInmatesPage->rbAllActiveInmates;
    rbReleasedInmates = FInmatesPage->rbReleasedInmates;
    lblYouAreLookingTO = FInmatesPage->lblYouAreLookingTO;
    // The pop-ups must have been made by BuildMenus before this point, which is one reason why the
    // lists are built after the menus.
    dbgActiveInmates->setPopupMenu(ppmAllowOrDisallowInmate);
    dbgrdVisitors2->setPopupMenu(PpmVisitorStatus);
    dbgWaitingList->setPopupMenu(ppmWaitingList);

    // The order of this list fixes the tab indexes. It has to agree with pgInmates, pgAllVisitors,
    // pgBanVisitors, pgCurrentlyVisiting and pgWaitingList, because the page handlers compare
    // currentIndex() with those values. A page put in between would shift the ones after it.
    for (const auto &[page, caption] : {std::pair{tsInmates, "Inmate Selection"}, std::pair{tsAllVisitors, "All Visitors"},
                                        std::pair{tsBanVisitors, "Banned Visitors"}, std::pair{tsCurrentlyVisiting, "Currently Visiting"},
                                        std::pair{tsWaitingList, "Waiting List"}})
        pgeInmatesAndAllVisitors->addTab(page, QLatin1String(caption));

    FDetailTabs = new TfaPXDetailTabs(this);
    pgctrlVisitorsAndLog = FDetailTabs;
    tsInmateVisitors = FDetailTabs->tsInmateVisitors;
    tsVisitorLog = FDetailTabs->tsVisitorLog;
    tsInmateVisitationRestrictionLog = FDetailTabs->tsInmateVisitationRestrictionLog;
    dbgrdVisitors1 = FDetailTabs->dbgrdVisitors1;
    DBgrdHistoricalVisits = FDetailTabs->DBgrdHistoricalVisits;
    dgrInmateVisitationRestrictionLog = FDetailTabs->dgrInmateVisitationRestrictionLog;
    dbgrdVisitors1->setPopupMenu(PpmVisitorStatus);
    return pgeInmatesAndAllVisitors;
}

// The order carries dependencies: first the actions, then the menus that show them, then the
// reports menu, which is given the actions too, and then the lists, which take their pop-ups from
// the menus. The Select All and Clear Selected buttons connect to FWaitingListPage, so they can
// only follow BuildLists.
void TfrmPXMainMenu::BuildComponents()
{
    BuildActions();
    BuildMenus();
    FReports = new TPXReportsMenu(*this, *FActions);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    SplitInmateVisitors = new QSplitter(Qt::Vertical, central);
    SplitInmateVisitors->setObjectName(QStringLiteral("SplitInmateVisitors"));
    SplitInmateVisitors->setHandleWidth(10);
    SplitInmateVisitors->setChildrenCollapsible(true);

    pnlFormTop = new QWidget(SplitInmateVisitors);
    pnlFormTop->setObjectName(QStringLiteral("pnlFormTop"));
    auto *top = new QVBoxLayout(pnlFormTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);

    SplitSearchBar = new QSplitter(Qt::Vertical, pnlFormTop);
    SplitSearchBar->setObjectName(QStringLiteral("SplitSearchBar"));
    gbSearch = new QGroupBox(QStringLiteral("Search"), SplitSearchBar);
    gbSearch->setObjectName(QStringLiteral("gbSearch"));
    // The four search frames go here, one at a time; less than 131 pixels on a short screen.
    gbSearch->setMaximumHeight(131);
    gbSearch->setMinimumHeight(60);
    SplitSavedSearches = new QSplitter(Qt::Horizontal, SplitSearchBar);
    SplitSavedSearches->setObjectName(QStringLiteral("SplitSavedSearches"));
    SplitSavedSearches->addWidget(BuildLists());
    pnlSavedSearches = new QWidget(SplitSavedSearches);
    pnlSavedSearches->setObjectName(QStringLiteral("pnlSavedSearches"));
    // The four saved-search frames go here, one visible at a time.
    pnlSavedSearches->setMinimumWidth(180);
    // With factors 1 and 0 the lists take the extra width when the window grows, while the saved
    // searches keep theirs. The sizes after this are only a starting proportion: 800 to 190 gives
    // the lists about four fifths of the width, and the splitter scales it to the space there is.
    SplitSavedSearches->setStretchFactor(0, 1);
    SplitSavedSearches->setStretchFactor(1, 0);
    SplitSavedSearches->setSizes({800, 190});
    SplitSearchBar->setStretchFactor(0, 0);
    SplitSearchBar->setStretchFactor(1, 1);
    // The search bar's splitter is locked.
    SplitSearchBar->handle(1)->setEnabled(false);
    top->addWidget(SplitSearchBar, 1);

    pnlLeyendAndSearch = new QWidget(pnlFormTop);
    pnlLeyendAndSearch->setObjectName(QStringLiteral("pnlLeyendAndSearch"));
    auto *strip = new QHBoxLayout(pnlLeyendAndSearch);
    strip->setContentsMargins(2, 0, 2, 0);
    pbCheckOutAllVisitors = plat::ActionList::button("pbCheckOutAllVisitors", QStringLiteral("Check Out A&ll"), actCheckOutAll, this);
    // Stays hidden until the Currently Visiting page comes in front. The two waiting-list buttons
    // below are handled alike, and pgeInmatesAndAllVisitorsChange shows or hides all three.
    pbCheckOutAllVisitors->hide();
    pbSort = MenuButton("pbSort", QStringLiteral("Sort"), pmSort);
    pbSort->setToolTip(QStringLiteral("Sort Options (Tip: Click Column Headings For Quicker Sorting)"));
    pbSelectAllWaitingList = new QPushButton(QStringLiteral("&Select All"), pnlLeyendAndSearch);
    pbSelectAllWaitingList->setObjectName(QStringLiteral("pbSelectAllWaitingList"));
    pbClearAllWaitingList = new QPushButton(QStringLiteral("C&lear Selected"), pnlLeyendAndSearch);
    pbClearAllWaitingList->setObjectName(QStringLiteral("pbClearAllWaitingList"));
    pbSelectAllWaitingList->hide();
    pbClearAllWaitingList->hide();
    connect(pbSelectAllWaitingList, &QPushButton::clicked, FWaitingListPage, &TfaPXWaitingListPage::SelectAll);
    connect(pbClearAllWaitingList, &QPushButton::clicked, FWaitingListPage, &TfaPXWaitingListPage::ClearSelected);
    strip->addWidget(pbCheckOutAllVisitors);
    strip->addStretch(1);
    strip->addWidget(pbSelectAllWaitingList);
    strip->addWidget(pbClearAllWaitingList);
    strip->addWidget(pbSort);
    top->addWidget(pnlLeyendAndSearch);

    SplitInmateVisitors->addWidget(pnlFormTop);
    SplitInmateVisitors->addWidget(FDetailTabs);
    // The lists take most of the height; the selected inmate's visitors the rest.
    SplitInmateVisitors->setStretchFactor(0, 7);
    SplitInmateVisitors->setStretchFactor(1, 3);
    // Collapsing is allowed for the splitter as a whole, so the officer can drag the detail tabs
    // down to nothing. The upper part is exempted here, as the lists must stay reachable.
    SplitInmateVisitors->setCollapsible(0, false);
    layout->addWidget(SplitInmateVisitors, 1);
    layout->addWidget(BuildButtonBar());
    setCentralWidget(central);
    // The list pages turn by keyboard from anywhere on the desk.
    plat::bindPageKeys(pgeInmatesAndAllVisitors, this);

    barPXMainMenu = new QStatusBar(this);
    barPXMainMenu->setObjectName(QStringLiteral("barPXMainMenu"));
    barPXMainMenu->setSizeGripEnabled(false);
    // One width for each panel, so this array and the loop's limit of 4 must change together. The
    // panels are named by their index, StatusPanel0 to StatusPanel3.
    const int widths[] = {150, 150, 340, 120};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(barPXMainMenu);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFixedWidth(widths[i]);
        barPXMainMenu->addPermanentWidget(panel);
    }
    setStatusBar(barPXMainMenu);

    tmrVisitorsAndInmates = new QTimer(this);
    tmrVisitorsAndInmates->setObjectName(QStringLiteral("tmrVisitorsAndInmates"));
    // One minute, in milliseconds. Neither timer runs yet: this one starts in FormShow, while the
    // blinking one gets its interval in OpenFacilityLists and runs only as long as the Currently
    // Visiting page is in front.
    tmrVisitorsAndInmates->setInterval(60000);
    tmrBlinkVisitTimeToday = new QTimer(this);
    tmrBlinkVisitTimeToday->setObjectName(QStringLiteral("tmrBlinkVisitTimeToday"));

    // These settings are for the dialog in ChooseFacility, which opens only when there are at
    // least two facilities to choose from.
    wwLkpSelectFaci.caption = QStringLiteral("Select Facility");
    wwLkpSelectFaci.columns = {{QStringLiteral("FACILITYID"), QStringLiteral("Facility Code"), 12},
                               {QStringLiteral("FACILITYDESC"), QStringLiteral("Facility Desc"), 40}};
    wwLkpSelectFaci.upperCase = true;
    wwLkpSelectFaci.focusSearch = true;
}

// An index without a panel, or a panel that is not a label, gives an empty string, since
// qobject_cast turns both into null.
QString TfrmPXMainMenu::StatusPanelText(int Index) const
{
    const auto *panel = qobject_cast<QLabel *>(StatusBarPanel(barPXMainMenu, Index));
    return panel ? panel->text() : QString();
}

// With the code MAIN and the description Main Jail the result is "Parlane Visitors [ MAIN - Main
// Jail ]". Without the data module both parts are empty and only the brackets and the dash remain.
QString TfrmPXMainMenu::VisitorsTitle() const
{
    // One caption for the program, whichever way the facility was chosen.
    const QString code = dtmVisit ? dtmVisit->xsFACICODE : QString();
    const QString desc = dtmVisit ? dtmVisit->xsFACIDESC : QString();
    return kProgramTitle + QStringLiteral(" Visitors [ ") + code + QStringLiteral(" - ") + desc + QStringLiteral(" ]");
}

// ---------------------------------------------------------------- creation

void TfrmPXMainMenu::FormCreate()
{
    // The whole screen, also where the desktop does not maximise: every row the officer can get.
    setGeometry(screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 740));
    setWindowState(windowState() | Qt::WindowMaximized);
    // The page is chosen before BindLists connects currentChanged, so this does not run
    // pgeInmatesAndAllVisitorsChange on lists that are not open yet.
    pgeInmatesAndAllVisitors->setCurrentIndex(pgInmates);
    FSort = new TPXDeskSort(*this);
    new TPXDeskHelp(*this, *pgeInmatesAndAllVisitors);
    // The helpers are made only when the data modules they refer to exist, so their pointers may
    // stay null. FWalk has to come before OpenFacilityLists, because the first read of the waiting
    // list goes through it.
    if (dtmVisit) FWalk = std::make_unique<TCheckInWalk>(*dtmVisit, CheckInDesk());
    if (dtmVisit) FCommands = std::make_unique<TPXVisitorCommands>(*dtmVisit, ProgramVisitorCommandDialogs());
    if (dtmVisit && dtmHoldmark)
        FRestrictions = std::make_unique<TPXRestrictionCommands>(*dtmVisit, *dtmHoldmark->qryHMVisitRestrictionLog, ProgramVisitRestrictionDialogs());
    try {
        if (!dtmVisit || !dtmAccess || !dtmJAILCFG)
            throw std::logic_error("The desk's data modules were not created before its window.");
        // The desk starts on the current inmates, in step with FActiveInmatesSelected being set to
        // true further down. SetActiveInmatesSelected later gives whatever table this pointer
        // names to the inmate search.
        dtmVisit->xtTableInUse = dtmVisit->tblHoldmark;
        dtmVisit->xbUserAbort = false;
        // The released list never reads more than its first thousand rows.
        dtmVisit->qryJailHistory->setRowLimit(1000);

        dtmJAILCFG->TurnHMCFGTalesOn();
        // The splash window is taken down before LogIn, which may have to show its dialog.
        if (frmSplash) {
            frmSplash->PrimaryStepIt(8, QStringLiteral("Completed"));
            delete frmSplash.data();
        }

        // A false result here or from ChooseFacility leaves FormCreate at once: no lists are
        // opened, no panels are made and BindLists is not reached. Each branch that returns false
        // has set xbUserAbort first, so that flag tells a start given up from one that went
        // through.
        if (!LogIn(FParameters)) return;
        if (!ChooseFacility()) return;
        {
            // The officer's levels and the settings the lists and panels ask for, read at once.
            const TQvReadTogether together;
            OpenFacilityLists();
            CreateSearchPanels();
            if (dtmHoldmark)
                dtmHoldmark->xsAddVisitorAsVictim = dtmAccess->GetAccessLevel(dtmVisit->xsPXLoginName, kSuite, QStringLiteral("HOLDMARK"),
                                                                              QStringLiteral("AddVisitorAsVic"));
        }
        // An empty text means that there is no objection to writing. Otherwise the reason is kept
        // in the data module and shown once here as a warning, and the start goes on.
        dtmVisit->xsWriteRefusal = dtmVisit->CheckSiteWritable();
        if (!dtmVisit->xsWriteRefusal.isEmpty()) plat::Prompt::current().warning(dtmVisit->xsWriteRefusal);
        // Written to the field directly, because SetActiveInmatesSelected would load the list and
        // apply the search again, although OpenFacilityLists has just opened tblHoldmark.
        FActiveInmatesSelected = true;
    } catch (const plat::AbortError &) {
        // An abort ends the program without a message, whereas the next handler first shows the
        // error together with the name of this method.
        plat::Application::terminate();
    } catch (const std::exception &) {
        plat::Prompt::current().error(plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral(" On TfrmPXMainMenu.FormCreate"));
        plat::Application::terminate();
    }

    // The window follows the data module's lists from now on.
    if (dtmVisit) BindLists();
}

// Called once, at the end of FormCreate. Because the signals are connected this late, opening the
// lists and creating the panels during the start does not set off the page, tab and row handlers
// below. The data module must exist, as it is used here without a test.
void TfrmPXMainMenu::BindLists()
{
    TdtmVisit &v = *dtmVisit;
    dbgActiveInmates->setDataSource(v.dtsHoldmark);
    dbgrdVisitors2->setDataSource(v.dtsVisit);
    dbgrdBanVisitors->setDataSource(v.dtsBanVisitors);
    dbgCurrentlyVisiting->setDataSource(v.dtsCurrentlyVisiting);
    dbgWaitingList->setDataSource(v.dtsWaitingList);
    dbgrdVisitors1->setDataSource(v.dtsFilteredVisit);
    DBgrdHistoricalVisits->setDataSource(v.dtsVSTLog);
    if (dtmHoldmark) dgrInmateVisitationRestrictionLog->setDataSet(dtmHoldmark->qryHMVisitRestrictionLog);
    connect(&v, &TdtmVisit::InmateRowChanged, this, &TfrmPXMainMenu::InmateRowChanged);
    // The waiting page's caption counts the list's rows whenever they change,
    // whatever read them again (the re-read, a command, a restored connection).
    connect(v.qryWaitingList, &plat::Dataset::reset, this, &TfrmPXMainMenu::ShowWaitingListCount);
    connect(v.qryWaitingList, &plat::Dataset::rowInserted, this, &TfrmPXMainMenu::ShowWaitingListCount);
    connect(v.qryWaitingList, &plat::Dataset::rowRemoved, this, &TfrmPXMainMenu::ShowWaitingListCount);
    // The waiting list was already read in OpenFacilityLists, before these connections existed, so
    // the first count has to be asked for by hand.
    ShowWaitingListCount();
    connect(pgeInmatesAndAllVisitors, &QTabWidget::currentChanged, this, [this] { pgeInmatesAndAllVisitorsChange(); });
    connect(pgctrlVisitorsAndLog, &QTabWidget::currentChanged, this, [this] { pgctrlVisitorsAndLogChange(); });
    connect(FInmatesPage, &TfaPXInmatesPage::listChosen, this, [this] { rdFilterGroupClick(); });
    // Enter or a double click on a visitor runs View, when View may run.
    for (plat::DataGrid *grid : {dbgrdVisitors1, dbgrdVisitors2, dbgrdBanVisitors})
        connect(grid, &plat::DataGrid::rowActivated, this, [this] {
            // The row signals only schedule an update, so the state of View may still belong to
            // the previous row when the double click arrives. Updating now makes the test on the
            // next line apply to the row that was activated.
            FActions->update();
            if (PXViewVisitor->isEnabled()) PXViewVisitor->trigger();
        });
    // A double click on a visit shows the inmate's restriction comment.
    connect(DBgrdHistoricalVisits, &plat::DataGrid::rowActivated, this,
            [this] { plat::ActionList::guard([this] { FDetailTabs->ShowRestrictionComment(dbgActiveInmates->dataSet()); }); });
    // The check-in and check-out commands follow the rows, the pages and the tabs.
    for (plat::Dataset *ds : QList<plat::Dataset *>{v.tblHoldmark, v.qryJailHistory, v.qryFilteredVisit, v.qryAllVisitors,
                                                    v.qryBanVisitors, v.qryCurrentlyVisiting, v.qryWaitingList, v.qryVSTLog}) {
        connect(ds, &plat::Dataset::scrolled, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
        connect(ds, &plat::Dataset::rowChanged, FActions, &plat::ActionList::scheduleUpdate);
    }
    connect(pgeInmatesAndAllVisitors, &QTabWidget::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
    connect(pgctrlVisitorsAndLog, &QTabWidget::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
    if (dtmJAILCFG) connect(dtmJAILCFG->tblCFGFACI, &plat::Dataset::reset, FActions, &plat::ActionList::update);
    UpdateActions();
}

// Without parameters the dialog gives the name and the RUN level is looked up for it. With
// parameters the first is the login name and the second the level asked for. The result is true
// only when there is a name and its level is not XX; both are then in dtmVisit for the rest of the
// desk.
bool TfrmPXMainMenu::LogIn(const QStringList &parameters)
{
    QString name;
    QString level;
    if (parameters.isEmpty()) {
        name = dtmAccess->Login(kProgramTitle, true);
        // A blank name means that nobody logged in. The start is given up quietly: the flag is set
        // and no message is shown here.
        if (name.trimmed().isEmpty()) {
            dtmVisit->xbUserAbort = true;
            return false;
        }
        level = dtmAccess->GetAccessLevel(name, kSuite, kModule, QStringLiteral("RUN"));
    } else {
        // Honoured only for a login mapped to the operating-system user, at the
        // lower of the given level and the login's own (else the dialog).
        level = parameters.value(1).trimmed();
        // QStringList::value gives an empty string for a parameter that is not there, so a command
        // line with only a login name does not read past the end of the list.
        name = dtmAccess->LoginFromCommandLine(kProgramTitle, parameters.value(0).trimmed(), level, kSuite, kModule,
                                               QStringLiteral("RUN"));
        if (name.trimmed().isEmpty()) {
            dtmVisit->xbUserAbort = true;
            return false;
        }
    }
    dtmVisit->xsPXLoginName = name;
    // The level goes through KnownAccessLevel before it is compared, so the test for XX and the
    // rest of the desk see the same value.
    dtmVisit->xsPXAccessLevel = KnownAccessLevel(level);
    if (dtmVisit->xsPXAccessLevel == u"XX") {
        plat::Prompt::current().error(
            QStringLiteral("You have insufficient rights to access this module. Contact your System Administrator."));
        dtmVisit->xbUserAbort = true;
        // A refused start is a failed one: the program ends non-zero.
        plat::Application::terminate();
        return false;
    }
    return true;
}

// The number of facilities decides the way. With none, the facility fields are cleared and the
// program is told to end; a single one is taken without asking; from two on the dialog opens and
// comes back until a row with a code is chosen. A false result means only that the officer
// cancelled the dialog.
bool TfrmPXMainMenu::ChooseFacility()
{
    plat::Dataset &facilities = *dtmJAILCFG->tblCFGFACI;
    if (!facilities.isActive()) {
        facilities.open();
        facilities.first();
    }
    if (facilities.isEmpty()) {
        plat::Prompt::current().warning(QStringLiteral("No Facilities had been configure. Please contact you administrator"));
        plat::Application::terminate();
        dtmVisit->xsFACICODE.clear();
        dtmVisit->xsFACIDESC.clear();
        dtmVisit->xsFACIUKey.clear();
        return true;
    }
    if (facilities.recordCount() < 2) {
        TakeFacility(*dtmVisit, facilities);
        return true;
    }
    for (;;) {
        const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(facilities, wwLkpSelectFaci);
        if (!chosen.accepted) {
            dtmVisit->xbUserAbort = true;
            return false;
        }
        // If several rows come back, the last one counts. If none does, the data set stays on its
        // current row, and the code of that row is the one tested next.
        if (!chosen.selected.isEmpty()) facilities.gotoBookmark(chosen.selected.last());
        // The lists are read by this code, so a facility whose code is blank cannot be taken and
        // the dialog opens again.
        if (facilities.fieldByName(QStringLiteral("FACILITYID")).asString().trimmed().isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("A Facility needs to be selected."));
            continue;
        }
        TakeFacility(*dtmVisit, facilities);
        return true;
    }
}

// Opens the lists for the facility in dtmVisit while the progress window moves on. Its step is 10
// of 100, so the five steps here bring the bar from 0 to 50. The window stays open afterwards, and
// FormShow adds its own steps before closing it.
void TfrmPXMainMenu::OpenFacilityLists()
{
    TdtmVisit &v = *dtmVisit;
    const QString code = v.xsFACICODE.trimmed();
    TfrmJail_Progress *progress = ShowProgress(QStringLiteral("Please wait while Parlane settings are loading."), 10);
    auto step = [progress] {
        progress->prgJAIL->stepIt();
        // Lets the progress window paint itself while clicks and keys wait in the queue, so the
        // officer cannot set off a command on a desk that is still being put together.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    if (!v.tblVisit->isActive()) v.tblVisit->open();
    step();
    // The query is closed before its parameter changes and then opened again, so that the rows are
    // read for this facility and none are kept from an earlier one.
    v.qryCurrentlyVisiting->close();
    v.qryCurrentlyVisiting->params().set(QStringLiteral("FACICODE"), code);
    v.qryCurrentlyVisiting->open();
    step();
    v.SetInmateFacility(*v.tblHoldmark, code);
    v.tblHoldmark->open();
    step();
    v.qryWaitingList->close();
    v.qryWaitingList->params().set(QStringLiteral("FaciCode"), code);
    // The waiting list gets its parameter here, but the read is left to FWalk, so the first read
    // takes the same path as every later call of RefreshWaitingListTab.
    RefreshWaitingListTab();
    step();
    tmrBlinkVisitTimeToday->setInterval(1000);
    RefreshAccessLevels();
    step();
    setWindowTitle(VisitorsTitle());
    // Written last, so a start that fails while the lists are opening leaves no log-in row. The
    // matching log-out row is written by closeEvent.
    v.WriteParlaneTransLog(QString(), QString(), QString(), QStringLiteral("Log In Parlane"), QString(), etLogIn);
}

// The search panels and the refresh helper each receive a structure of pointers and callbacks
// instead of the form itself. The page is passed as a function, because its value is needed at the
// moment of use and not as it was when the panels were made.
void TfrmPXMainMenu::CreateSearchPanels()
{
    TPXPanelsDesk panels;
    panels.gbSearch = gbSearch;
    panels.pnlSavedSearches = pnlSavedSearches;
    panels.SplitSearchBar = SplitSearchBar;
    panels.SplitSavedSearches = SplitSavedSearches;
    panels.SplitInmateVisitors = SplitInmateVisitors;
    panels.miShowHideSearchBar = miShowHideSearchBar;
    panels.miShowHideSavedSearches = miShowHideSavedSearches;
    panels.miShowHideInmateVisitors = miShowHideInmateVisitors;
    panels.actFind = actFind;
    panels.tmrVisitorsAndInmates = tmrVisitorsAndInmates;
    panels.dbgActiveInmates = dbgActiveInmates;
    panels.dbgrdVisitors2 = dbgrdVisitors2;
    panels.dbgrdBanVisitors = dbgrdBanVisitors;
    panels.dbgCurrentlyVisiting = dbgCurrentlyVisiting;
    panels.dbgWaitingList = dbgWaitingList;
    panels.dbgrdVisitors1 = dbgrdVisitors1;
    panels.DBgrdHistoricalVisits = DBgrdHistoricalVisits;
    panels.Page = [this] { return pgeInmatesAndAllVisitors->currentIndex(); };
    // Showing the detail tabs takes two conditions: the page must be Inmates or Currently
    // Visiting, which is tested here, and the officer must not have hidden them, which ShowDetails
    // adds.
    panels.DetailsChanged = [this] {
        const int page = pgeInmatesAndAllVisitors->currentIndex();
        ShowDetails(page == pgInmates || page == pgCurrentlyVisiting);
        FActions->scheduleUpdate();
    };
    panels.ClearWaitingSelection = [this] { FWaitingListPage->ClearSelected(); };
    FPanels = new TPXDeskPanels(panels, this);
    // currentChanged is not connected yet, so the panels for the page already in front have to be
    // asked for explicitly.
    FPanels->ShowSearchPanelsForPage(pgeInmatesAndAllVisitors->currentIndex());
    FPanels->fraPXInmateSearch->UpdateResultCountDisplay(false);

    TPXRefreshDesk desk;
    desk.Page = [this] { return pgeInmatesAndAllVisitors->currentIndex(); };
    // An open modal dialog counts as busy, which lets the refresh helper see that the officer is
    // in the middle of something.
    desk.Busy = [] { return QApplication::activeModalWidget() != nullptr; };
    desk.KeepingView = [this](const std::function<void()> &reread) {
        // The officer's place in every list stays where it was.
        const QList<plat::DataGrid *> grids = {dbgActiveInmates, dbgrdVisitors2, dbgrdBanVisitors, dbgCurrentlyVisiting,
                                               dbgWaitingList, dbgrdVisitors1};
        // The positions are kept in the order of grids and put back by the guard when the function
        // ends, also when reread throws. A list scrolled to 240 returns to 240; if it has become
        // shorter, the scroll bar limits the value to its new maximum.
        QList<int> positions;
        for (plat::DataGrid *g : grids) positions << g->verticalScrollBar()->value();
        const auto restore = qScopeGuard([&] {
            for (int i = 0; i < grids.size(); ++i) grids[i]->verticalScrollBar()->setValue(positions[i]);
        });
        reread();
    };
    desk.RereadWaitingList = [this] { RefreshWaitingListTab(); };
    // Only asks for the visible rows to be painted again; no data is read.
    desk.Repaint = [this] {
        dbgCurrentlyVisiting->viewport()->update();
        dbgActiveInmates->viewport()->update();
    };
    // The timers are connected after this object exists, which is why their handlers use FRefresh
    // without testing it.
    FRefresh = std::make_unique<TPXDeskRefresh>(*dtmVisit, desk);
    connect(tmrVisitorsAndInmates, &QTimer::timeout, this,
            [this] { plat::ActionList::guard([this] { FRefresh->VisitorsAndInmatesTick(); }, QStringLiteral("TfrmPXMainMenu.tmrVisitorsAndInmatesTimer")); });
    connect(tmrBlinkVisitTimeToday, &QTimer::timeout, this,
            [this] { plat::ActionList::guard([this] { FRefresh->BlinkVisitTimeTodayTick(); }, QStringLiteral("TfrmPXMainMenu.tmrBlinkVisitTimeTodayTimer")); });
}

// Before CreateSearchPanels has run, the two refresh values read as false and 0, while the three
// visibility questions answer true. A desk without panels thus counts as having nothing hidden.
bool TfrmPXMainMenu::BlinkVisitTimeToday() const { return FRefresh && FRefresh->BlinkVisitTimeToday(); }
int TfrmPXMainMenu::RefreshVisitTabCounter() const { return FRefresh ? FRefresh->RefreshVisitTabCounter() : 0; }
bool TfrmPXMainMenu::SearchBarVisible() const { return !FPanels || FPanels->SearchBarVisible(); }
bool TfrmPXMainMenu::SavedSearchesVisible() const { return !FPanels || FPanels->SavedSearchesVisible(); }
bool TfrmPXMainMenu::InmateVisitorsVisible() const { return !FPanels || FPanels->InmateVisitorsVisible(); }

// The window is a child of the form and is remembered in frmJail_Progress. Callers may step it
// through the returned pointer but must not delete it; FormShow or the destructor does that.
TfrmJail_Progress *TfrmPXMainMenu::ShowProgress(const QString &text, int step)
{
    auto *progress = new TfrmJail_Progress(this);
    frmJail_Progress = progress;
    progress->lblProcess->setText(text);
    progress->show();
    progress->prgJAIL->setRange(0, 100);
    progress->prgJAIL->setValue(0);
    progress->prgJAIL->setStep(step);
    return progress;
}

// The data module is used without a test, so the caller has to make sure that it exists.
void TfrmPXMainMenu::RefreshAccessLevels() { FEditInmateVisitRestrictionAccess = ReadDeskRights(*dtmVisit); }

void TfrmPXMainMenu::RefreshWaitingListTab()
{
    if (dtmVisit && FWalk) FWalk->RereadWaitingList();
}

// With seven rows the tab reads "Waiting List [ 7 ]", and without the data module it shows 0.
// These are the rows of the list, not the ticked ones, which the page counts in its own footer.
void TfrmPXMainMenu::ShowWaitingListCount()
{
    const int rows = dtmVisit ? dtmVisit->qryWaitingList->recordCount() : 0;
    pgeInmatesAndAllVisitors->setTabText(pgWaitingList, QStringLiteral("Waiting List [ %1 ]").arg(rows));
}

// ---------------------------------------------------------------- showing

void TfrmPXMainMenu::showEvent(QShowEvent *event)
{
    TQelMainThemeForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Together with FShown this test keeps FormShow to the first time the program itself
    // shows the window, so the end of the start is not run twice.
    if (FShown || event->spontaneous()) return;
    FShown = true;
    FormShow();
}

// Completes the start when the window first appears: it fills the status bar, settles the export
// right, shows the panels of the first page, starts the minute timer and closes the progress
// window. On an error the progress window goes first, so that it does not stand beside the
// message, and then the program ends.
void TfrmPXMainMenu::FormShow()
{
    TdtmVisit *v = dtmVisit;
    try {
        if (!v) throw std::logic_error("The desk's data module is gone.");
        // The pointer is tested on each step because FormShow can run without a progress window,
        // for example when the start ended before OpenFacilityLists.
        auto step = [] { if (frmJail_Progress) frmJail_Progress->prgJAIL->stepIt(); };
        step();
        const QString login = v->xsPXLoginName.trimmed();
        const QString level = v->xsPXAccessLevel.trimmed();
        if (auto *panel = qobject_cast<QLabel *>(StatusBarPanel(barPXMainMenu, 0)))
            panel->setText(QStringLiteral(" User Name: [") + login + QStringLiteral("]"));
        if (auto *panel = qobject_cast<QLabel *>(StatusBarPanel(barPXMainMenu, 1)))
            panel->setText(QStringLiteral(" User Access Level: [") + level + QStringLiteral("]"));
        dbgActiveInmates->setFocus();
        step();
        SetStatusBarInfo(barPXMainMenu, v->xsPXLoginName, St_PX_VersionInfo.Items().value(2),
                         GetAgencyInfo(QStringLiteral("NAME")).trimmed(), v->xsPXAccessLevel);
        setWindowTitle(VisitorsTitle());
        // The export follows the login's rights only; disabled, it says what would enable it.
        const TDeskFacts facts = Facts();
        QAction *exportItem = mnuExportInmatesGridData->menuAction();
        exportItem->setEnabled(DeskEnabling(facts).exportInmates);
        const QString exportWhy = DeskDisabledReason(facts, TDeskCommand::ExportInmates);
        // An empty reason means that the export is allowed. The tool tip then falls back to the
        // caption, while the status tip is simply left empty.
        exportItem->setToolTip(exportWhy.isEmpty() ? exportItem->text() : exportWhy);
        exportItem->setStatusTip(exportWhy);
        step();
        if (FPanels) FPanels->ShowSearchPanelsForPage(pgeInmatesAndAllVisitors->currentIndex());
        tmrVisitorsAndInmates->start();
        FReports->FormShow();
        delete frmJail_Progress.data();
    } catch (const std::exception &) {
        delete frmJail_Progress.data();
        plat::Prompt::current().error(plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral(" On TfrmPXMainMenu.FormShow"));
        plat::Application::terminate();
    }
}

// ---------------------------------------------------------------- pages and tabs

void TfrmPXMainMenu::ShowDetails(bool visible) { pgctrlVisitorsAndLog->setVisible(visible && InmateVisitorsVisible()); }

// Works from a clean state: it first stops the blinking, drops the ticks and hides what belongs to
// a single page, and then switches on what the new page needs. It therefore never has to know
// which page was left. Anything new that belongs to one page must be switched off here too.
void TfrmPXMainMenu::pgeInmatesAndAllVisitorsChange()
{
    if (!dtmVisit) return;
    TdtmVisit &v = *dtmVisit;
    plat::ActionList::guard([&] {
        plat::BusyCursor busy;
        const int page = pgeInmatesAndAllVisitors->currentIndex();
        tmrBlinkVisitTimeToday->stop();
        // Ticks do not outlive a change of page, so a later check-in or removal cannot take in
        // rows that were ticked before the officer went elsewhere.
        dbgWaitingList->clearMarks();
        pbCheckOutAllVisitors->hide();
        pbSelectAllWaitingList->setVisible(page == pgWaitingList);
        pbClearAllWaitingList->setVisible(page == pgWaitingList);
        pgctrlVisitorsAndLog->setTabVisible(dtRestrictionLog, page == pgInmates);
        pbSort->setEnabled(page == pgInmates || page == pgAllVisitors || page == pgBanVisitors);
        // On these pages the visitor commands work on the visitors of the selected inmate. The All
        // Visitors and Banned Visitors pages are left out because they put their own list in place
        // when Shown runs further down.
        if (page == pgInmates || page == pgCurrentlyVisiting || page == pgWaitingList) v.SetTblVisit(v.qryFilteredVisit);
        // The visitors of an inmate show under the inmates and under the visits.
        ShowDetails(page == pgInmates || page == pgCurrentlyVisiting);
        if (FPanels) FPanels->ShowSearchPanelsForPage(page);
        if (auto *shown = qobject_cast<TfaPXListPage *>(pgeInmatesAndAllVisitors->currentWidget())) shown->Shown(v);
        // The visitor lists open with the criteria of their search bar.
        if (FPanels && (page == pgAllVisitors || page == pgBanVisitors)) {
            // One search bar serves both visitor pages, so it must be pointed at the query of the
            // page in front before its criteria are applied. In the opposite order it would search
            // the list that was used before.
            FPanels->fraPXVisitorSearch->SetDataSet(page == pgAllVisitors ? v.qryAllVisitors : v.qryBanVisitors);
            FPanels->fraPXVisitorSearch->actApplyExecute();
        }
        // The blinking was stopped at the top for every page, so it runs only while the current
        // visits are in front.
        if (page == pgCurrentlyVisiting) {
            pbCheckOutAllVisitors->show();
            tmrBlinkVisitTimeToday->start();
        }
        if (page == pgWaitingList) RefreshWaitingListTab();
        if (FSort) FSort->Write(FSort->Read());
    });
}

// The Visitors menu is usable only while the tab with the inmate's visitors is in front, since the
// other tabs show logs. The tab is given the data set that the inmate grid has at this moment, so
// it follows the list on show.
void TfrmPXMainMenu::pgctrlVisitorsAndLogChange()
{
    if (!dtmVisit) return;
    plat::ActionList::guard([this] {
        mnuVisitors->menuAction()->setEnabled(pgctrlVisitorsAndLog->currentIndex() == dtInmateVisitors);
        FDetailTabs->TabShown(*dtmVisit, dbgActiveInmates->dataSet());
    });
}

// ---------------------------------------------------------------- current or released inmates

void TfrmPXMainMenu::rdFilterGroupClick() { SetActiveInmatesSelected(rbAllActiveInmates->isChecked()); }

// Choosing the list that is already shown returns at once and costs no read. Otherwise the page
// changes its list first, and only then does the search bar take over the new table and apply its
// criteria to it.
void TfrmPXMainMenu::SetActiveInmatesSelected(bool Value)
{
    if (Value == FActiveInmatesSelected || !dtmVisit) return;
    FActiveInmatesSelected = Value;
    plat::ActionList::guard([&] {
        plat::BusyCursor busy;
        tmrVisitorsAndInmates->stop();
        FInmatesPage->ShowList(*dtmVisit, Value);
        if (FPanels) {
            // Released inmates are read a thousand at most.
            TfraPXInmateSearch &search = *FPanels->fraPXInmateSearch;
            // Current inmates get 0 and released ones the same 1000 that FormCreate sets as the
            // row limit of qryJailHistory. The two figures should be changed together.
            search.FilterList()->ResultsLimit = Value ? 0 : 1000;
            // xtTableInUse is read after ShowList has run, and the criteria are applied only once
            // the search has its table. An earlier call would search the list that was just left.
            search.SetDataSet(dtmVisit->xtTableInUse);
            search.actApplyExecute();
        }
    });
}

// ---------------------------------------------------------------- closing

void TfrmPXMainMenu::PXCloseMainFormExecute() { close(); }

// The note is set before close() because closeEvent picks it up. The log can then tell File >
// Exit, "Log Out Parlane", from the other ways of closing, "Parlane Log Out".
void TfrmPXMainMenu::miExitClick()
{
    FLogOutNote = QStringLiteral("Log Out Parlane");
    close();
}

void TfrmPXMainMenu::closeEvent(QCloseEvent *event)
{
    const QString note = FLogOutNote.isEmpty() ? QStringLiteral("Parlane Log Out") : FLogOutNote;
    // Cleared before the question is asked, so that a menu exit which the officer then cancels
    // does not label a later close made in another way.
    FLogOutNote.clear();
    // Stays false unless the question is answered with yes, so a prompt that fails leaves the
    // window open.
    bool close = false;
    plat::ActionList::guard([&] { close = plat::Prompt::current().confirm(QStringLiteral("Are you sure you want to exit?")); });
    if (!close) {
        event->ignore();
        return;
    }
    // One log-out row, once the officer has confirmed.
    plat::ActionList::guard([&] {
        if (dtmVisit) dtmVisit->WriteParlaneTransLog(QString(), QString(), QString(), note, QString(), etLogOut);
    });
    // The timers stop now because Qt deletes the window only some time after the close is
    // accepted, and a tick in between could still read the lists again. The deletion then runs the
    // destructor.
    tmrVisitorsAndInmates->stop();
    tmrBlinkVisitTimeToday->stop();
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

#pragma once

#include "foundation/QvVersionInfo.h"
#include "foundation/fmJail_Progress.h"
#include "foundation/utThemeSupport.h"
#include "platform/seam/LookupDialog.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "visitation/commands/CheckInWalk.h"
#include "visitation/desk/PXDeskEnabling.h"
#include "visitation/commands/PXVisitRestrictions.h"
#include "visitation/commands/PXVisitorCommands.h"
#include "visitation/desk/PXDeskSort.h"
#include "visitation/desk/PXGridExport.h"
#include "visitation/desk/faPXDetailTabs.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>

class TPXDeskPanels;
class TPXDeskRefresh;
class TPXReportsMenu;
class TfaPXCurrentlyVisitingPage;
class TfaPXInmatesPage;
class TfaPXVisitorsPage;
class TfaPXWaitingListPage;

// The visitation desk: five list pages (inmates, all visitors, banned
// visitors, currently visiting, waiting list) over three detail tabs of the
// selected inmate, with the desk's commands. The window is the shell: the
// pages and the tabs are classes of their own, check-in and check-out are
// TCheckInWalk's; the commands' handlers are in fmPXMainMenuCommands.cpp.
// Its creation logs the user in,
// checks the right to run the desk, fixes the facility and opens the
// facility's lists; when the desk must not open it sets xbUserAbort of the
// data module and the program ends.
class TfrmPXMainMenu : public TQelMainThemeForm {
    Q_OBJECT
public:
    // AParameters: the command line after the program's name; a login name and
    // an access level there skip the login dialog (for a login mapped to the
    // operating-system user).
    explicit TfrmPXMainMenu(QWidget *parent = nullptr, const QStringList &AParameters = {});
    ~TfrmPXMainMenu() override;

    // --- list pages
    enum TPXPage { pgInmates = 0, pgAllVisitors = 1, pgBanVisitors = 2, pgCurrentlyVisiting = 3, pgWaitingList = 4 };
    enum TPXDetailTab {
        dtInmateVisitors = TfaPXDetailTabs::dtInmateVisitors,
        dtVisitorLog = TfaPXDetailTabs::dtVisitorLog,
        dtRestrictionLog = TfaPXDetailTabs::dtRestrictionLog
    };

    // --- components
    QStatusBar *barPXMainMenu;
    QWidget *pnlButtons;
    QPushButton *btnView, *btnAdd, *btnCheckInOut, *btnWaitingList, *btnEditLogComment, *btnDelete, *btnFind, *btnClose;
    QSplitter *SplitInmateVisitors;
    QWidget *pnlFormTop;
    QSplitter *SplitSearchBar;
    QGroupBox *gbSearch;
    QSplitter *SplitSavedSearches;
    QTabWidget *pgeInmatesAndAllVisitors;
    QWidget *tsInmates, *tsAllVisitors, *tsBanVisitors, *tsCurrentlyVisiting, *tsWaitingList;
    QWidget *pnlSavedSearches;
    QWidget *pnlLeyendAndSearch;
    QPushButton *pbCheckOutAllVisitors, *pbSort, *pbSelectAllWaitingList, *pbClearAllWaitingList;
    QTabWidget *pgctrlVisitorsAndLog;
    QWidget *tsInmateVisitors, *tsVisitorLog, *tsInmateVisitationRestrictionLog;
    plat::DataGrid *dbgActiveInmates, *dbgrdVisitors2, *dbgrdBanVisitors, *dbgCurrentlyVisiting, *dbgWaitingList;
    plat::DataGrid *dbgrdVisitors1, *DBgrdHistoricalVisits, *dgrInmateVisitationRestrictionLog;
    QGroupBox *rdFilterGroup;
    QRadioButton *rbAllActiveInmates, *rbReleasedInmates;
    QLabel *lblYouAreLookingTO;
    QTimer *tmrVisitorsAndInmates, *tmrBlinkVisitTimeToday;
    // The facility list shown at creation when the site has several.
    plat::LookupRequest wwLkpSelectFaci;
    // The program's version block (item 2: the file version).
    TQvVersionInfo St_PX_VersionInfo;

    // --- menus
    QMenu *mnuFile, *mnuView, *mnuOptions, *mnuVisitors, *mnuExportInmatesGridData, *mnuReports, *mnuHelp;
    QAction *miExit, *miShowHideSearchBar, *miShowHideSavedSearches, *miShowHideInmateVisitors;
    QAction *Clipboard1, *Text1, *ToHTMLFile1, *Excel1;
    QMenu *PpmVisitorStatus, *ppmAllowOrDisallowInmate, *ppmWaitingList, *pmSort, *pmCheckInOut, *pmWaitingList;

    // --- actions (acPXMainMenu)
    QAction *PXViewVisitor, *PXAddVisitor, *PXDeleteVisitor, *PXCheckIn, *PXCheckOut, *actCheckOutAll,
        *actAllowVisitorToVisit, *actDisallowVisitor, *actAllowInmateVisit, *actDisallowInamteVisits,
        *actEditLogCommentOrInmateRestriction, *actAddToWaitList, *actRemoveFromWaitList, *actReports, *actOptions,
        *PXHelp, *PXAbout, *PXChangeFacility, *PXCloseMainForm, *actFind;
    QAction *actSortByBookNo, *actSortByMNINo, *actSortByFullName, *actSortByLastName, *actSortByFirstName,
        *actSortByMiddleName, *actSortByCellNo, *actSortByEntryDate, *actSortByBanExpiration, *actByInmateLastName,
        *actByInmateFirstName, *actByInmateMiddleName;
    QAction *actVisitorLog, *actInmateVisitorLog, *actInmateVisitationForm, *actInmateVisitorList;
    // The booking side's windows (PXBookingWindows): the bookings of the facility, the selected inmate's record.
    QAction *actBookings, *actInmateRecord;

    // --- state
    bool BlinkVisitTimeToday() const;
    int RefreshVisitTabCounter() const;
    bool SearchBarVisible() const;
    bool SavedSearchesVisible() const;
    bool InmateVisitorsVisible() const;
    // The search bar, the saved searches and the View menu's panels (none when the start was aborted).
    TPXDeskPanels *Panels() const { return FPanels; }
    // The 60-second re-read and the blink (none when the start was aborted).
    TPXDeskRefresh *Refresh() const { return FRefresh.get(); }
    // The sort as the page in front reads it.
    QString GridSortOrder() const { return FSort ? FSort->Read() : QStringLiteral("LNAME"); }
    QString EditInmateVisitRestrictionAccess() const { return FEditInmateVisitRestrictionAccess; }
    QString LockedWaitingListKey() const { return FWalk ? FWalk->LockedWaitingListKey() : QString(); }
    QKeySequence OldSearchShortCut;

    // True: the inmate page lists current inmates; False: released ones (at
    // most the first 1000).
    bool ActiveInmatesSelected() const { return FActiveInmatesSelected; }
    void SetActiveInmatesSelected(bool Value);

    // Reads the desk's rights for the logged-in user.
    void RefreshAccessLevels();
    // Re-reads the waiting list (opening it when closed); its page caption follows.
    void RefreshWaitingListTab();
    // The waiting page's caption: "Waiting List [ n ]" with the rows the list holds now.
    void ShowWaitingListCount();
    // The visitor list of the data module moved to another row (nothing to do here).
    void InmateRowChanged() {}

    // --- check-in and check-out
    // The walk's commands for the page in front (TCheckInWalk).
    bool CheckInVisitor(bool AfterCheckOut);
    void CheckOutVisitor(bool OfferNextWaiting);
    void actCheckOutAllExecute();
    // Enables the desk's commands for the page, the rows and the user's rights.
    void UpdateActions();

    // The catalogue's reports and the visitor list of the Reports menu.
    TPXReportsMenu *Reports() const { return FReports; }

    // The caption: the program's visitor-list title and the facility.
    QString VisitorsTitle() const;

    // --- handlers
    void pgeInmatesAndAllVisitorsChange();
    void pgctrlVisitorsAndLogChange();
    void rdFilterGroupClick();
    void PXChangeFacilityExecute();
    void PXCloseMainFormExecute();
    // The desk's help file from the configured help folder.
    void PXHelpExecute();
    // File > Exit: closes the window, which asks first.
    void miExitClick();

    // The texts shown in the status bar's four panels.
    QString StatusPanelText(int Index) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildComponents();
    void BuildActions();
    void BuildMenus();
    QWidget *BuildButtonBar();
    QWidget *BuildLists();
    // The sort commands, in the order of their menu.
    QList<QAction *> actSortBy() const
    {
        return {actSortByBookNo, actSortByMNINo, actSortByFullName, actSortByLastName, actSortByFirstName, actSortByMiddleName,
                actSortByCellNo, actSortByEntryDate, actSortByBanExpiration, actByInmateLastName, actByInmateFirstName,
                actByInmateMiddleName};
    }
    QPushButton *MenuButton(const char *name, const QString &caption, QMenu *menu);

    void FormCreate();
    void FormShow();
    // Creation steps; false when the start is aborted.
    bool LogIn(const QStringList &parameters);
    bool ChooseFacility();
    void OpenFacilityLists();
    // The progress window of a long step, shown; `step` is its stride in percent.
    TfrmJail_Progress *ShowProgress(const QString &text, int step);
    // The window follows the data module's lists, and the commands their rows.
    void BindLists();
    void ShowDetails(bool visible);
    // What the check-in walk asks of the window.
    TCheckInDesk CheckInDesk();
    // Check-outs with the list timers stopped, then the 60-second one started again.
    void WithRefreshStopped(const std::function<void()> &checkOuts);
    // The lists that show who is visiting follow a check-out at once.
    void AfterCheckOut();
    // What the enabling rules allow now, for the page and tab in front.
    TDeskEnabling Enabling() const;
    // What is in front of the officer and what the rows say.
    TDeskFacts Facts() const;

    QStringList FParameters;
    TPXDeskPanels *FPanels = nullptr;
    std::unique_ptr<TPXDeskRefresh> FRefresh;
    // Makes the search panels and the re-reads once the facility's lists are open.
    void CreateSearchPanels();
    TPXDeskSort *FSort = nullptr;
    QString FEditInmateVisitRestrictionAccess = QStringLiteral("XX");
    bool FActiveInmatesSelected = true;
    bool FShown = false;
    // The note of the log-out row the confirmed close writes.
    QString FLogOutNote;
    plat::ActionList *FActions = nullptr;
    TfaPXInmatesPage *FInmatesPage = nullptr;
    TfaPXVisitorsPage *FAllVisitorsPage = nullptr, *FBanVisitorsPage = nullptr;
    TfaPXCurrentlyVisitingPage *FCurrentlyVisitingPage = nullptr;
    TfaPXWaitingListPage *FWaitingListPage = nullptr;
    TfaPXDetailTabs *FDetailTabs = nullptr;
    std::unique_ptr<TCheckInWalk> FWalk;
    TPXReportsMenu *FReports = nullptr;
    std::unique_ptr<TPXVisitorCommands> FCommands;
    std::unique_ptr<TPXRestrictionCommands> FRestrictions;
};

// The desk's main window while it exists.
inline QPointer<TfrmPXMainMenu> frmPXMainMenu;

#pragma once

#include "foundation/QvVersionInfo.h"
#include "foundation/fmJail_Progress.h"
#include "foundation/utThemeSupport.h"
#include "platform/ui/DataGrid.h"
#include "platform/seam/LookupDialog.h"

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

class QButtonGroup;

// The visitation desk: five list pages (inmates, all visitors, banned
// visitors, currently visiting, waiting list) over three detail tabs of the
// selected inmate, with the desk's commands. Its creation logs the user in,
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
    enum TPXDetailTab { dtInmateVisitors = 0, dtVisitorLog = 1, dtRestrictionLog = 2 };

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

    // --- state
    bool BlinkVisitTimeToday() const { return FBlinkVisitTimeToday; }
    int RefreshVisitTabCounter() const { return FRefreshVisitTabCounter; }
    bool SearchBarVisible() const { return FSearchBarVisible; }
    bool SavedSearchesVisible() const { return FSavedSearchesVisible; }
    bool InmateVisitorsVisible() const { return FInmateVisitorsVisible; }
    QString GridSortOrder() const { return FGridSortOrder; }
    QString EditInmateVisitRestrictionAccess() const { return FEditInmateVisitRestrictionAccess; }
    QString LockedWaitingListKey() const { return FLockedWaitingListKey; }
    QKeySequence OldSearchShortCut;

    // True: the inmate page lists current inmates; False: released ones (at
    // most the first 1000).
    bool ActiveInmatesSelected() const { return FActiveInmatesSelected; }
    void SetActiveInmatesSelected(bool Value);

    // Reads the desk's rights for the logged-in user.
    void RefreshAccessLevels();
    // Re-reads the waiting list (opening it when closed) and shows its count in the page caption.
    void RefreshWaitingListTab();
    // The visitor list of the data module moved to another row (nothing to do here).
    void InmateRowChanged() {}

    // --- check-in and check-out
    // Checks in the current visitor of the inmate page, the ticked rows of the
    // waiting list (or its current row), or with AfterCheckOut the waiting row
    // this window holds locked. True when at least one visitor was checked in.
    bool CheckInVisitor(bool AfterCheckOut);
    // Checks the current visitor out; with OfferNextWaiting the next waiting
    // visitor is offered afterwards.
    void CheckOutVisitor(bool OfferNextWaiting);
    void actCheckOutAllExecute();
    // The one waiting row this window may hold locked while its visitor is checked in.
    bool LockWaitingListRow();
    bool UnlockWaitingListRow();
    // Locks the first waiting row no other workstation holds; the list stays on it.
    bool LockNextWaitingVisitor();
    // Asks whether the visitor of the locked waiting row is to be checked in.
    bool ConfirmNextWaitingVisitor();
    // Enables the check-in and check-out commands for the page, the rows and the user's rights.
    void UpdateActions();

    // The caption: the program's visitor-list title and the facility.
    QString VisitorsTitle(bool singular) const;

    // --- handlers
    void pgeInmatesAndAllVisitorsChange();
    void pgctrlVisitorsAndLogChange();
    void rdFilterGroupClick();
    void PXChangeFacilityExecute();
    void PXCloseMainFormExecute();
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
    QWidget *BuildDetails();
    QAction *NewAction(const char *name, const QString &caption, const QKeySequence &shortcut = {});
    QPushButton *ActionButton(const char *name, const QString &caption, QAction *action);
    QPushButton *MenuButton(const char *name, const QString &caption, QMenu *menu);

    void FormCreate();
    void FormShow();
    // Creation steps; false when the start is aborted.
    bool LogIn(const QStringList &parameters);
    bool ChooseFacility();
    void OpenFacilityLists();
    void ShowDetails(bool visible);
    // Points the inmate grid and the inmate list in use at current or released inmates.
    void ShowInmateList(plat::Dataset *inmates);
    // Reopens the selected inmate's visitors for the current row of a list (BOOKNO or BookNo).
    void ReopenInmateVisitors(plat::Dataset *inmates, const QString &visitingFilter);
    void UpdateChangeFacilityAction();
    void WriteLogOut(const QString &note);
    // The steps of the check-in walk and of check-out.
    bool LocateWaitingVisitor();
    bool PassesCheckInChecks(bool several);
    bool CheckOutCurrentVisitor();
    void OfferWaitingVisitors(bool repeat);
    void AfterCheckOut();
    // Runs check-outs with the list timers stopped, then starts the 60-second one again.
    void WithRefreshStopped(const std::function<void()> &checkOuts);
    void ScheduleActionUpdate();

    QStringList FParameters;
    bool FBlinkVisitTimeToday = false;
    int FRefreshVisitTabCounter = 0;
    bool FSearchBarVisible = true, FSavedSearchesVisible = true, FInmateVisitorsVisible = true;
    QString FGridSortOrder = QStringLiteral("LNAME");
    QString FEditInmateVisitRestrictionAccess = QStringLiteral("XX");
    bool FActiveInmatesSelected = true;
    QString FLockedWaitingListKey;
    bool FShown = false;
    // The note of the log-out row the confirmed close writes.
    QString FLogOutNote;
    QButtonGroup *FFilterButtons = nullptr;
    bool FActionUpdatePending = false;
};

// The desk's main window while it exists.
inline QPointer<TfrmPXMainMenu> frmPXMainMenu;

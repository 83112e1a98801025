#pragma once

#include "booking/HoldmarkFacility.h"
#include "booking/dmHoldmark.h"
#include "foundation/utThemeSupport.h"

#include <QPointer>

class QAction;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabBar;
class TfraHMInmateSearch;
namespace plat {
class ActionList;
class DataGrid;
} // namespace plat

// The booking main window: the facility's inmates on five tabs (all current
// inmates, weekenders, federal inmates, inmates of other jurisdictions,
// released inmates) over the booking list, with a search bar and a status bar
// of inmate counts. It opens the inmate record window of the booking chosen
// (Enter, double click or "Inmate Record") and of a new booking ("New
// Booking"), and follows a released booking to the released tab.
class TfrmHMMainMenu : public TQelThemeForm, public IInmateCountView {
    Q_OBJECT
public:
    enum { tabAllInmates = 0, tabWeekenders = 1, tabFederal = 2, tabOtherJurisdictions = 3, tabReleased = 4 };

    // The window over the booking module for the facility given.
    TfrmHMMainMenu(const QString &FacilityCode, const QString &FacilityName, QWidget *parent = nullptr);
    ~TfrmHMMainMenu() override;
    // The facility whose inmates the window lists and books. The module
    // works at it for the window's own work only: a record window works at
    // its booking's facility.
    const THoldmarkFacility &Facility() const { return FFacility; }

    // --- the inmate counts (IInmateCountView)
    void SetTabCaption(int Index, const QString &Caption) override;
    void SetStatusPanelText(int Index, const QString &Text) override;
    void SelectTab(int Index) override;
    int CurrentTab() const override;

    // The inmate tab given, its list read, then the pending search run.
    void SelectInmateTab(int Index);
    // A search waiting for its tab: run now, once, and marked done.
    void ApplyPendingSearch();
    // Points the window at the booking just released: the released tab,
    // searched for its booking number.
    void ShowReleasedBooking(const QString &BookNo);

    // The list of the tab in front read again, and the counts.
    void RefreshList();
    void actInmateRecordExecute();
    void actNewBookingExecute();

    // --- components
    TfraHMInmateSearch *fraHMInmateSearch;
    QTabBar *tcInmates;
    plat::DataGrid *grdInmates;
    QStatusBar *barHMMainMenu;
    QAction *actNewBooking, *actInmateRecord, *actRefresh, *actClose;
    QPushButton *btnNewBooking, *btnInmateRecord, *btnRefresh, *btnClose;
    // A search is waiting for the released tab, with its search text.
    bool FSearchPending = false;
    QString FPendingSearch;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TabChanged(int Index);
    void ShowList(int Index);

    plat::ActionList *FActions = nullptr;
    QPointer<TdtmHoldmark> FModule;
    THoldmarkFacility FFacility;
};

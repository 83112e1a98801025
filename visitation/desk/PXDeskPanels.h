#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QAction;
class QGroupBox;
class QSplitter;
class QTimer;
class QWidget;
class TfraPXInmateSearch;
class TfraPXVisitingSearch;
class TfraPXVisitorSearch;
class TfraPXWaitingSearch;
class TfraRMSSearch;
class TfraSavedSearches;
namespace plat {
class DataGrid;
}

// The parts of the desk's window the panels work on.
struct TPXPanelsDesk {
    QGroupBox *gbSearch = nullptr;
    QWidget *pnlSavedSearches = nullptr;
    QSplitter *SplitSearchBar = nullptr, *SplitSavedSearches = nullptr, *SplitInmateVisitors = nullptr;
    QAction *miShowHideSearchBar = nullptr, *miShowHideSavedSearches = nullptr, *miShowHideInmateVisitors = nullptr;
    QAction *actFind = nullptr;
    QTimer *tmrVisitorsAndInmates = nullptr;
    plat::DataGrid *dbgActiveInmates = nullptr, *dbgrdVisitors2 = nullptr, *dbgrdBanVisitors = nullptr,
                   *dbgCurrentlyVisiting = nullptr, *dbgWaitingList = nullptr, *dbgrdVisitors1 = nullptr,
                   *DBgrdHistoricalVisits = nullptr;
    // The list page in front.
    std::function<int()> Page;
    // The lower detail area follows the page and InmateVisitorsVisible.
    std::function<void()> DetailsChanged;
    // The waiting list's ticks are cleared (Clear Selected).
    std::function<void()> ClearWaitingSelection;
};

// The desk's search bar and saved searches: the four search frames stacked in
// the search box and their saved-search lists beside the pages, one pair shown
// for the page in front; the three panels the View menu shows and hides; Find
// (Space outside the search panels, Alt+F); and the pause of the 60-second
// re-read while a visitor grid has the focus.
class TPXDeskPanels : public QObject {
    Q_OBJECT
public:
    explicit TPXDeskPanels(TPXPanelsDesk desk, QObject *parent);

    TfraPXInmateSearch *fraPXInmateSearch;
    TfraPXVisitorSearch *fraPXVisitorSearch;
    TfraPXVisitingSearch *fraPXVisitingSearch;
    TfraPXWaitingSearch *fraPXWaitingSearch;
    TfraSavedSearches *fraInmateSavedSearches, *fraVisitorSavedSearches, *fraVisitingSavedSearches, *fraWaitingSavedSearches;

    bool SearchBarVisible() const { return m_searchBarVisible; }
    bool SavedSearchesVisible() const { return m_savedSearchesVisible; }
    bool InmateVisitorsVisible() const { return m_inmateVisitorsVisible; }
    void SetSearchBarVisible(bool value);
    void SetSavedSearchesVisible(bool value);
    void SetInmateVisitorsVisible(bool value);

    // Shows the search frame and the saved searches of the page, suspends the others.
    void ShowSearchPanelsForPage(int page);
    // The frame of a page (pages 1 and 2 share the visitor frame).
    TfraRMSSearch *SearchFrameOf(int page) const;
    // Shows the search bar and puts the focus into the first field of the page's frame.
    void actFindExecute();
    // The facility changed: the frames' dorm and booth lists follow.
    void UpdateFACIChange();
    // Finds a booking the inmate list does not show: the inmate frame, cleared,
    // searches its booking number. Its visibility and enabled state stay as they were.
    // The officer's search is kept until RestoreInmateSearch.
    void SearchInmateByBookNo(const QString &bookNo);
    // Puts back and runs the search SearchInmateByBookNo replaced.
    void RestoreInmateSearch();

    // The splitters were moved by hand.
    void SplitSavedSearchesChange();
    void SplitInmateVisitorsChange();

private:
    void Pair(TfraRMSSearch *frame, TfraSavedSearches *saved, const char *programName);
    void FocusChanged(QWidget *old, QWidget *now);
    bool InSearchPanels(QWidget *w) const;
    // Shows or hides a pane of a splitter; a pane collapsed by hand gets its size back.
    void ShowPane(QSplitter *splitter, int index, bool show, QList<int> &sizes);

    TPXPanelsDesk m_desk;
    bool m_searchBarVisible = true, m_savedSearchesVisible = true, m_inmateVisitorsVisible = true;
    QList<int> m_savedSizes, m_detailSizes;
    QList<QKeySequence> m_oldSearchShortCut;
    bool m_shortcutTaken = false;
    // The officer's inmate search while a check-in searched a booking.
    std::optional<QString> m_replacedInmateSearch;
};

/*
 * Builds the four search frames with their saved-search lists, pairs them by callbacks, and shows
 * one pair for the list page in front. Menu actions and splitter moves end in the same setters,
 * which keep a flag, a menu text and a pane in step. A booking search can borrow the inmate frame
 * and later give the officer's own search back. The application's focus decides whether Space
 * belongs to Find and whether the re-read timer is stopped.
 */
#include "visitation/desk/PXDeskPanels.h"

#include "foundation/faSavedSearches.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "visitation/desk/faPXInmateSearch.h"
#include "visitation/desk/faPXVisitingSearch.h"
#include "visitation/desk/faPXVisitorSearch.h"
#include "visitation/desk/faPXWaitingSearch.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

// A grid on a tab page that is not in front is not visible, so a search that ends while another
// page is shown leaves the focus where it is.
void focusWhenItCan(QWidget *w)
{
    if (w && w->isVisible() && w->isEnabled()) w->setFocus();
}

} // namespace

// The search box, the saved-search panel, the three menu actions and the two splitters connected
// below are used without a test, so the desk passed in must have them set. The frames are children
// of the search box and the saved-search panel, which delete them; this object only keeps
// pointers.
TPXDeskPanels::TPXDeskPanels(TPXPanelsDesk desk, QObject *parent) : QObject(parent), m_desk(std::move(desk))
{
    auto *searchLayout = new QVBoxLayout(m_desk.gbSearch);
    searchLayout->setContentsMargins(2, 0, 2, 2);
    fraPXInmateSearch = new TfraPXInmateSearch(m_desk.gbSearch);
    fraPXVisitorSearch = new TfraPXVisitorSearch(m_desk.gbSearch);
    fraPXVisitingSearch = new TfraPXVisitingSearch(m_desk.gbSearch);
    fraPXWaitingSearch = new TfraPXWaitingSearch(m_desk.gbSearch);
    for (TfraRMSSearch *f : std::initializer_list<TfraRMSSearch *>{fraPXInmateSearch, fraPXVisitorSearch, fraPXVisitingSearch,
                                                                    fraPXWaitingSearch})
        searchLayout->addWidget(f);

    auto *savedLayout = new QVBoxLayout(m_desk.pnlSavedSearches);
    savedLayout->setContentsMargins(0, 0, 0, 0);
    const auto saved = [&](const char *name, const QString &caption) {
        auto *frame = new TfraSavedSearches(m_desk.pnlSavedSearches);
        frame->setObjectName(QLatin1String(name));
        frame->gbSavedSearches->setTitle(caption);
        savedLayout->addWidget(frame);
        return frame;
    };
    fraInmateSavedSearches = saved("fraInmateSavedSearches", QStringLiteral("Inmate Saved Searches"));
    fraVisitorSavedSearches = saved("fraVisitorSavedSearches", QStringLiteral("Visitor Saved Searches"));
    fraVisitingSavedSearches = saved("fraVisitingSavedSearches", QStringLiteral("Visiting Saved Searches"));
    fraWaitingSavedSearches = saved("fraWaitingSavedSearches", QStringLiteral("Waiting List Saved Searches"));

    Pair(fraPXInmateSearch, fraInmateSavedSearches, "PXINMATE");
    Pair(fraPXVisitorSearch, fraVisitorSavedSearches, "PXVISITOR");
    Pair(fraPXVisitingSearch, fraVisitingSavedSearches, "CURRENTLYVISITING");
    Pair(fraPXWaitingSearch, fraWaitingSavedSearches, "HMWAITINGLIST");

    // After a search the officer goes on in the list it found.
    fraPXInmateSearch->OnSearchComplete = [this](TfraRMSSearch *) { focusWhenItCan(m_desk.dbgActiveInmates); };
    fraPXVisitorSearch->OnSearchComplete = [this](TfraRMSSearch *) {
        // The visitor frame serves two pages, so the page is asked when the search ends, not when
        // the callback is set. Without a Page callback the grid of all visitors is taken.
        const int page = m_desk.Page ? m_desk.Page() : 1;
        focusWhenItCan(page == 2 ? m_desk.dbgrdBanVisitors : m_desk.dbgrdVisitors2);
    };
    fraPXVisitingSearch->OnSearchComplete = [this](TfraRMSSearch *) { focusWhenItCan(m_desk.dbgCurrentlyVisiting); };
    fraPXWaitingSearch->OnSearchComplete = [this](TfraRMSSearch *) {
        if (m_desk.ClearWaitingSelection) m_desk.ClearWaitingSelection();
        focusWhenItCan(m_desk.dbgWaitingList);
    };

    for (QAction *a : {m_desk.miShowHideSearchBar, m_desk.miShowHideSavedSearches, m_desk.miShowHideInmateVisitors}) a->setEnabled(true);
    // The toggles go by the stored flag and not by isVisible, which is also false while the window
    // around the panel is hidden.
    connect(m_desk.miShowHideSearchBar, &QAction::triggered, this, [this] { SetSearchBarVisible(!m_searchBarVisible); });
    connect(m_desk.miShowHideSavedSearches, &QAction::triggered, this, [this] { SetSavedSearchesVisible(!m_savedSearchesVisible); });
    connect(m_desk.miShowHideInmateVisitors, &QAction::triggered, this, [this] { SetInmateVisitorsVisible(!m_inmateVisitorsVisible); });
    connect(m_desk.SplitSavedSearches, &QSplitter::splitterMoved, this, [this] { SplitSavedSearchesChange(); });
    connect(m_desk.SplitInmateVisitors, &QSplitter::splitterMoved, this, [this] { SplitInmateVisitorsChange(); });
    // The signal reports focus changes of the whole application, so FocusChanged also gets widgets
    // outside the desk, and null when no widget has the focus.
    connect(qApp, &QApplication::focusChanged, this, &TPXDeskPanels::FocusChanged);
}

// Ties a frame and a saved-search list together in both directions. The callbacks hold plain
// pointers, so both widgets must live as long as either callback can still be called.
void TPXDeskPanels::Pair(TfraRMSSearch *frame, TfraSavedSearches *saved, const char *programName)
{
    saved->SetUseWindowsFontsAndColors(true);
    saved->SetProgramName(QLatin1String(programName));
    frame->OnSaveSearch = [saved](const QString &state, const QString &summary) { saved->SaveSearch(state, summary); };
    saved->OnOpenSearch = [this, frame](const QString &state) {
        // The bar comes first, so that the officer sees the fields the opened search fills; the
        // call does nothing when the bar is already shown.
        SetSearchBarVisible(true);
        frame->SetSearchString(state);
    };
}

// Any page outside 0 to 3 gets the waiting list frame, even -1, the index of a tab widget without
// pages, so callers can use the result without a null test.
TfraRMSSearch *TPXDeskPanels::SearchFrameOf(int page) const
{
    switch (page) {
    case 0: return fraPXInmateSearch;
    case 1:
    case 2: return fraPXVisitorSearch;
    case 3: return fraPXVisitingSearch;
    default: return fraPXWaitingSearch;
    }
}

void TPXDeskPanels::ShowSearchPanelsForPage(int page)
{
    const QList<QPair<TfraRMSSearch *, TfraSavedSearches *>> pairs = {{fraPXInmateSearch, fraInmateSavedSearches},
                                                                       {fraPXVisitorSearch, fraVisitorSavedSearches},
                                                                       {fraPXVisitingSearch, fraVisitingSavedSearches},
                                                                       {fraPXWaitingSearch, fraWaitingSavedSearches}};
    // Pages 1 and 2 give the same frame, so a change between them leaves the shown pair as it is.
    TfraRMSSearch *shown = SearchFrameOf(page);
    for (const auto &[frame, saved] : pairs) {
        const bool on = frame == shown;
        // The keys F8, F9 and F10 belong to the frame shown alone.
        for (QAction *a : {frame->actApply, frame->actClearAll, frame->actSave}) a->setShortcutContext(on ? Qt::WindowShortcut : Qt::WidgetShortcut);
        frame->setVisible(on);
        // The enabled state counts beyond the look: SearchInmateByBookNo and RestoreInmateSearch
        // show the inmate frame again afterwards only if it was enabled before.
        frame->setEnabled(on);
        saved->setVisible(on);
        saved->setEnabled(on);
    }
}

void TPXDeskPanels::actFindExecute()
{
    SetSearchBarVisible(true);
    SearchFrameOf(m_desk.Page ? m_desk.Page() : 0)->FocusFirstSearchField();
}

void TPXDeskPanels::UpdateFACIChange()
{
    fraPXInmateSearch->UpdateFACIChange();
    fraPXVisitingSearch->UpdateFACIChange();
    fraPXWaitingSearch->UpdateFACIChange();
}

void TPXDeskPanels::SearchInmateByBookNo(const QString &bookNo)
{
    TfraPXInmateSearch &frame = *fraPXInmateSearch;
    // Kept only the first time. If the officer searched A and a check-in then searches bookings
    // 100 and 200, the frame already holds the search for 100 at the second call; storing that
    // would lose A.
    if (!m_replacedInmateSearch) m_replacedInmateSearch = frame.SearchString();
    const bool wasVisible = frame.isVisible(), wasEnabled = frame.isEnabled();
    frame.setVisible(true);
    frame.setEnabled(true);
    // The steps depend on their order: clearing after the number is typed would wipe it, and the
    // filter list must take the text from the controls before the search runs.
    frame.ClearAll();
    frame.pcSearch->setCurrentIndex(1);
    frame.edtHoldmarkNo->setText(bookNo);
    frame.FilterList()->UpdateAllFromControls();
    frame.Search();
    // The frame goes back to how it was shown.
    frame.setEnabled(wasEnabled);
    frame.setVisible(wasVisible && wasEnabled);
}

void TPXDeskPanels::RestoreInmateSearch()
{
    if (!m_replacedInmateSearch) return;
    // The kept search is emptied as it is taken, so a second call does nothing and the next
    // booking search can keep a new one. An empty search string is still put back: the optional
    // tells it from no replaced search at all.
    const QString search = *std::exchange(m_replacedInmateSearch, std::nullopt);
    TfraPXInmateSearch &frame = *fraPXInmateSearch;
    const bool wasVisible = frame.isVisible(), wasEnabled = frame.isEnabled();
    frame.setVisible(true);
    frame.setEnabled(true);
    // The booking number the walk typed goes with its search.
    frame.edtHoldmarkNo->clear();
    // Carries the emptied number field into the filter list before the officer's search is set, so
    // that the booking number does not stay behind as a filter.
    frame.FilterList()->UpdateAllFromControls();
    frame.SetSearchString(search);
    frame.setEnabled(wasEnabled);
    frame.setVisible(wasVisible && wasEnabled);
}

void TPXDeskPanels::ShowPane(QSplitter *splitter, int index, bool show, QList<int> &sizes)
{
    QWidget *pane = splitter->widget(index);
    if (!show) {
        // Sizes are kept only while the pane has some: storing 0 for a pane already dragged shut
        // would bring it back shut.
        if (splitter->sizes().value(index) > 0) sizes = splitter->sizes();
        pane->hide();
        return;
    }
    // Shown before its size is asked, because a splitter gives 0 for a hidden pane. A 0 found
    // after this means the pane is collapsed, and only then are the kept sizes needed.
    pane->show();
    if (splitter->sizes().value(index) == 0 && !sizes.isEmpty()) splitter->setSizes(sizes);
}

void TPXDeskPanels::SetSearchBarVisible(bool value)
{
    if (value == m_searchBarVisible) return;
    m_searchBarVisible = value;
    m_desk.miShowHideSearchBar->setText(value ? QStringLiteral("Hide &Search Bar") : QStringLiteral("Show &Search Bar"));
    m_desk.gbSearch->setVisible(value);
}

void TPXDeskPanels::SetSavedSearchesVisible(bool value)
{
    // A splitter dragged by hand calls this at each move; the return lets only a change between
    // open and shut reach the menu text and the pane.
    if (value == m_savedSearchesVisible) return;
    m_savedSearchesVisible = value;
    m_desk.miShowHideSavedSearches->setText(value ? QStringLiteral("Hide Saved Sea&rches") : QStringLiteral("Show Saved Sea&rches"));
    ShowPane(m_desk.SplitSavedSearches, 1, value, m_savedSizes);
}

void TPXDeskPanels::SetInmateVisitorsVisible(bool value)
{
    if (value == m_inmateVisitorsVisible) return;
    // The flag changes before DetailsChanged is called, since that callback lays out the lower
    // area by InmateVisitorsVisible.
    m_inmateVisitorsVisible = value;
    m_desk.miShowHideInmateVisitors->setText(value ? QStringLiteral("Hide &Inmate Visitors") : QStringLiteral("Show &Inmate Visitors"));
    // Taken before DetailsChanged, while the pane still has its size.
    if (!value && m_desk.SplitInmateVisitors->sizes().value(1) > 0) m_detailSizes = m_desk.SplitInmateVisitors->sizes();
    if (m_desk.DetailsChanged) m_desk.DetailsChanged();
    if (value && m_desk.SplitInmateVisitors->sizes().value(1) == 0 && !m_detailSizes.isEmpty())
        m_desk.SplitInmateVisitors->setSizes(m_detailSizes);
}

void TPXDeskPanels::SplitSavedSearchesChange()
{
    const QList<int> sizes = m_desk.SplitSavedSearches->sizes();
    // Sizes {600, 200} are stored, a following {800, 0} is not. The pane is then hidden with {600,
    // 200} still kept, and the menu can bring it back at that size.
    if (sizes.value(1) > 0) m_savedSizes = sizes;
    SetSavedSearchesVisible(sizes.value(1) > 0);
}

void TPXDeskPanels::SplitInmateVisitorsChange()
{
    const QList<int> sizes = m_desk.SplitInmateVisitors->sizes();
    if (sizes.value(1) > 0) m_detailSizes = sizes;
    SetInmateVisitorsVisible(sizes.value(1) > 0);
}

bool TPXDeskPanels::InSearchPanels(QWidget *w) const
{
    return w && (m_desk.gbSearch->isAncestorOf(w) || m_desk.pnlSavedSearches->isAncestorOf(w));
}

void TPXDeskPanels::FocusChanged(QWidget *old, QWidget *now)
{
    // Space types a blank inside the search panels and runs Find elsewhere.
    const bool inside = InSearchPanels(now);
    // The swap happens once on the way in and once on the way out. Without m_shortcutTaken, moving
    // from one search field to the next would store the list already without Space as the old one,
    // and Space would never return to Find.
    if (inside && !m_shortcutTaken) {
        m_oldSearchShortCut = m_desk.actFind->shortcuts();
        QList<QKeySequence> kept = m_oldSearchShortCut;
        kept.removeAll(QKeySequence(Qt::Key_Space));
        m_desk.actFind->setShortcuts(kept);
        m_shortcutTaken = true;
    } else if (!inside && m_shortcutTaken) {
        m_desk.actFind->setShortcuts(m_oldSearchShortCut);
        m_shortcutTaken = false;
    }

    // The 60-second re-read waits while the officer works in a visitor grid or the visit log.
    QTimer *timer = m_desk.tmrVisitorsAndInmates;
    if (!timer) return;
    // The focus often sits on a child of the grid, such as its viewport or a cell editor, and
    // isAncestorOf is false for the grid itself, so both tests are needed.
    const auto within = [](QWidget *w, plat::DataGrid *grid) { return w && grid && (w == grid || grid->isAncestorOf(w)); };
    const auto inVisitorGrid = [&](QWidget *w) {
        return within(w, m_desk.dbgrdVisitors1) || within(w, m_desk.dbgrdVisitors2) || within(w, m_desk.dbgrdBanVisitors);
    };
    if (inVisitorGrid(now) || within(now, m_desk.DBgrdHistoricalVisits)) timer->stop();
    else if (inVisitorGrid(old) && !inVisitorGrid(now)) timer->start();
}

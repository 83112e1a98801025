/*
 * Keeps one sort order for the desk and writes it into the list of the page in front. Menu actions
 * and page changes end in Write, and a title click gets there through the matching menu action.
 * Write stores the order, lets Read turn it into one the page can use, and sets it on the page's
 * list. The order itself lives in the shared look state; this object keeps only the order each
 * list came with.
 */
#include "visitation/desk/PXDeskSort.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/seam/BusyCursor.h"
#include "platform/ui/ActionList.h"
#include "visitation/desk/PXGridLook.h"
#include "visitation/dmVisit.h"
#include "visitation/desk/fmPXMainMenu.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

namespace {

// The action is a pointer to a member, so the table can be constant and serve whichever window is
// passed in.
struct SortCommand {
    QAction *TfrmPXMainMenu::*action;
    const char *sort;
};

// The text is what a click writes and also what ActionOf looks for, so each must be unique: of two
// equal ones only the first would be found.
const SortCommand kCommands[] = {
    {&TfrmPXMainMenu::actSortByBookNo, "BOOKNO"},
    {&TfrmPXMainMenu::actSortByMNINo, "VORNID"},
    {&TfrmPXMainMenu::actSortByFullName, "FULLNAME"},
    {&TfrmPXMainMenu::actSortByLastName, "LNAME"},
    {&TfrmPXMainMenu::actSortByFirstName, "FNAME"},
    {&TfrmPXMainMenu::actSortByMiddleName, "MNAME"},
    {&TfrmPXMainMenu::actSortByCellNo, "CELLNO"},
    {&TfrmPXMainMenu::actSortByEntryDate, "DATE DESC"},
    {&TfrmPXMainMenu::actSortByBanExpiration, "EXPIRED DESC"},
    {&TfrmPXMainMenu::actByInmateLastName, "INMATE_LASTNAME"},
    {&TfrmPXMainMenu::actByInmateFirstName, "INMATE_FIRSTNAME"},
    {&TfrmPXMainMenu::actByInmateMiddleName, "INMATE_MIDDLENAME"},
};

// Columns of the visitor lists that are names given in the select list, not
// columns of the visitor table: they are sorted by that name, without "V.".
bool selectAlias(const QString &column)
{
    const QString c = column.toUpper();
    return c == u"INMATE_LASTNAME" || c == u"INMATE_FIRSTNAME" || c == u"INMATE_MIDDLENAME" || c == u"FULLNAME";
}

} // namespace

// The lists' own orders are read before any sort is set on them. Read later, they would already
// hold a sort, which would then be merged in again under the next one.
TPXDeskSort::TPXDeskSort(TfrmPXMainMenu &window) : QObject(&window), m_window(window)
{
    // Each list keeps its own order under the sort, so that rows the sort
    // ties stay in one order on every engine and every re-read.
    if (dtmVisit)
        for (plat::Dataset *list : {static_cast<plat::Dataset *>(dtmVisit->tblHoldmark), static_cast<plat::Dataset *>(dtmVisit->qryJailHistory),
                                    static_cast<plat::Dataset *>(dtmVisit->qryAllVisitors), static_cast<plat::Dataset *>(dtmVisit->qryBanVisitors)})
            m_ownOrder.insert(list, list->orderBy());
    // The desk starts sorted By Last Name.
    pxlook::DeskLookState().sortOrder = QStringLiteral("LNAME");
    window.actSortByLastName->setChecked(true);
    // Only the inmate table gets the first sort here; the visitor lists take theirs through Write
    // when their page comes to the front.
    if (dtmVisit) SetDataSetOrderBy(*dtmVisit->tblHoldmark, MergeOrderBy(QStringLiteral("HM.LNAME"), m_ownOrder.value(dtmVisit->tblHoldmark)));
    for (const SortCommand &c : kCommands) {
        QAction *a = window.*(c.action);
        const QString sort = QLatin1String(c.sort);
        a->setEnabled(true);
        // The action and its text are captured by value, because the loop's variables are gone
        // when the signal arrives.
        connect(a, &QAction::triggered, this, [this, a, sort] {
            // Triggering a checkable action that is already checked can clear its mark, so the
            // mark is set again.
            a->setChecked(true);
            plat::ActionList::guard([&] { Write(sort); });
        });
    }
    connect(window.pmSort, &QMenu::aboutToShow, this, &TPXDeskSort::SortMenuShown);
    const struct {
        plat::DataGrid *grid;
        int page;
    } titled[] = {{window.dbgActiveInmates, TfrmPXMainMenu::pgInmates},
                  {window.dbgrdVisitors2, TfrmPXMainMenu::pgAllVisitors},
                  {window.dbgrdBanVisitors, TfrmPXMainMenu::pgBanVisitors}};
    for (const auto &t : titled) {
        const int page = t.page;
        connect(t.grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, page](int section) { TitleClicked(page, section); });
    }
    // Each page takes the current sort where its list has the column.
    connect(window.pgeInmatesAndAllVisitors, &QTabWidget::currentChanged, this,
            [this] { plat::ActionList::guard([this] { Write(Read()); }); });
}

QAction *TPXDeskSort::ActionOf(const QString &stored) const
{
    // The whole text must match, apart from case: "expired desc" finds the ban expiration action,
    // "EXPIRED" alone finds none.
    for (const SortCommand &c : kCommands)
        if (stored.compare(QLatin1String(c.sort), Qt::CaseInsensitive) == 0) return m_window.*(c.action);
    return nullptr;
}

QString TPXDeskSort::Read()
{
    const int page = m_window.pgeInmatesAndAllVisitors->currentIndex();
    bool fellBack = false;
    const QString read = pxlook::ReadSortOrder(pxlook::DeskLookState().sortOrder, page, &fellBack);
    // The order fallen back to replaces the stored one, so the menu mark and the list agree; going
    // back to the former page does not bring the earlier order back.
    if (fellBack) {
        m_window.actSortByLastName->setChecked(true);
        pxlook::DeskLookState().sortOrder = read;
    }
    return read;
}

plat::Dataset *TPXDeskSort::PageList(int page) const
{
    if (!dtmVisit) return nullptr;
    switch (page) {
    case TfrmPXMainMenu::pgInmates: return dtmVisit->xtTableInUse.data();
    case TfrmPXMainMenu::pgAllVisitors: return dtmVisit->qryAllVisitors;
    case TfrmPXMainMenu::pgBanVisitors: return dtmVisit->qryBanVisitors;
    default: return nullptr;
    }
}

void TPXDeskSort::Write(const QString &value)
{
    plat::BusyCursor busy;
    // Stored before Read is called, since Read takes the order from there and not from the
    // argument.
    pxlook::DeskLookState().sortOrder = pxlook::StoredSortOrder(value);
    const int page = m_window.pgeInmatesAndAllVisitors->currentIndex();
    plat::Dataset *list = PageList(page);
    if (list) {
        const QString read = Read();
        // Only the column is wanted here: "V.EXPIRED DESC" gives "V.EXPIRED" and then the bare
        // "EXPIRED", the name a field of the list can be found by. A list without that field keeps
        // the order it has.
        const QString first = read.section(u' ', 0, 0).toUpper();
        const QString bare = first.startsWith(u"V.") ? first.mid(2) : first;
        if (list->findField(bare)) {
            // A name of the select list is sorted by that name: the visitor table has no such column.
            QString order = read;
            // "V.FULLNAME" becomes "FULLNAME" here, with any DESC behind it kept. On the inmate
            // page "CELLNO" becomes "HM.CELLNO" below.
            if (first.startsWith(u"V.") && selectAlias(bare)) order = read.mid(2);
            // The inmate lists join tables that share column names: their own columns go by the list's alias.
            if (page == TfrmPXMainMenu::pgInmates && !selectAlias(bare)) order = QStringLiteral("HM.") + read;
            // A list that was not among the four read in the constructor has no own order, and an
            // empty one is merged.
            SetDataSetOrderBy(*list, MergeOrderBy(order, m_ownOrder.value(list)));
        }
    }
    // Done even when the page has no list to sort, because the stored order has changed all the
    // same.
    for (plat::DataGrid *grid : {m_window.dbgActiveInmates, m_window.dbgrdVisitors2, m_window.dbgrdBanVisitors, m_window.dbgrdVisitors1})
        grid->refreshLook();
}

void TPXDeskSort::SortMenuShown()
{
    const int page = m_window.pgeInmatesAndAllVisitors->currentIndex();
    if (page != TfrmPXMainMenu::pgInmates && page != TfrmPXMainMenu::pgAllVisitors && page != TfrmPXMainMenu::pgBanVisitors) return;
    const bool inmates = page == TfrmPXMainMenu::pgInmates;
    for (QAction *a : {m_window.actSortByEntryDate, m_window.actSortByBanExpiration}) {
        a->setVisible(!inmates);
        a->setEnabled(!inmates);
    }
    for (QAction *a : {m_window.actSortByBookNo, m_window.actSortByCellNo}) {
        a->setVisible(inmates);
        a->setEnabled(inmates);
    }
}

void TPXDeskSort::TitleClicked(int page, int section)
{
    // Write sorts the list of the page in front, so a title of another page's grid must not reach
    // it.
    if (m_window.pgeInmatesAndAllVisitors->currentIndex() != page) return;
    plat::DataGrid *grid = page == TfrmPXMainMenu::pgInmates       ? m_window.dbgActiveInmates
                           : page == TfrmPXMainMenu::pgAllVisitors ? m_window.dbgrdVisitors2
                                                                   : m_window.dbgrdBanVisitors;
    const plat::GridColumn *spec = grid->gridModel() ? grid->gridModel()->columnSpec(section) : nullptr;
    if (!spec) return;
    // Triggering the action instead of calling Write also moves the menu's check mark. A title
    // whose sort belongs to no action does nothing.
    if (QAction *a = ActionOf(pxlook::TitleSort(page, spec->field))) a->trigger();
}

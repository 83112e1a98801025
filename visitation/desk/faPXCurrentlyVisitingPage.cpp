/*
 * Sets up the list page for visits in progress: the constructor hands the base page its grid and
 * columns, and Shown reopens the visitors of the visiting inmate before it refreshes the visits
 * themselves.
 */
#include "visitation/desk/faPXCurrentlyVisitingPage.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/dmVisit.h"

namespace {

using C = plat::GridColumn;

QList<C> currentlyVisitingColumns()
{
    // Each text is given to two neighbouring columns, so both columns of a pair must keep the same
    // string. The joined lists below set the column order, with the remaining times first.
    const QString remaining = QStringLiteral("Visiting Time Remaining"), location = QStringLiteral("Location");
    return QList<C>{{QStringLiteral("TimeRemainToday"), QStringLiteral("Currently"), remaining, C::Text, 10},
                    {QStringLiteral("TimeRemainWeek"), QStringLiteral("For Week"), remaining, C::Text, 10}} +
           pxcolumns::names(QStringLiteral("Name")) +
           QList<C>{{QStringLiteral("Booth"), QStringLiteral("Booth"), location, C::Text, 8},
                    {QStringLiteral("PassId"), QStringLiteral("Pass ID"), location, C::Text, 8}} +
           pxcolumns::inmateFlags() + pxcolumns::inmateNumbers();
}

} // namespace

TfaPXCurrentlyVisitingPage::TfaPXCurrentlyVisitingPage(QWidget *parent)
    : TfaPXListPage("tsCurrentlyVisiting", new plat::DataGrid(QStringLiteral("dbgCurrentlyVisiting"), currentlyVisitingColumns()),
                    parent)
{
    BindDeskLook(m_grid, pxlook::TPXGrid::CurrentlyVisiting);
}

void TfaPXCurrentlyVisitingPage::Shown(TdtmVisit &visit)
{
    ReopenInmateVisitors(visit, visit.qryCurrentlyVisiting, TdtmVisit::kVisitingFilter);
    RefreshQuery(*visit.qryCurrentlyVisiting, true);
}

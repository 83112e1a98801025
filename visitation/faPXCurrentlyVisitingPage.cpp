/*
 * Shows the data module's list of current visits in a grid with fixed columns and reads it again
 * when the page comes in front. The constructor hands the column table to the base page, which
 * lays the grid out. Shown then works on the data module it is given, first on the visitors
 * narrowed by the visiting filter and then on the list itself, and the page adds no state of its
 * own.
 */
#include "visitation/faPXCurrentlyVisitingPage.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "visitation/PXDeskLists.h"
#include "visitation/dmVisit.h"

namespace {

using C = plat::GridColumn;

// Each entry ties a query field to its caption, a heading shared with its neighbours, a display
// kind and a width. Entries under one heading stand side by side.
const QList<C> kCurrentlyVisitingColumns{
    {QStringLiteral("TimeRemainToday"), QStringLiteral("Currently"), QStringLiteral("Visiting Time Remaining"), C::Text, 10},
    {QStringLiteral("TimeRemainWeek"), QStringLiteral("For Week"), QStringLiteral("Visiting Time Remaining"), C::Text, 10},
    {QStringLiteral("LNAME"), QStringLiteral("Last Name"), QStringLiteral("Name"), C::Text, 14},
    {QStringLiteral("FNAME"), QStringLiteral("First Name"), QStringLiteral("Name"), C::Text, 12},
    {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), QStringLiteral("Name"), C::Text, 10},
    {QStringLiteral("Booth"), QStringLiteral("Booth"), QStringLiteral("Location"), C::Text, 8},
    {QStringLiteral("PassId"), QStringLiteral("Pass ID"), QStringLiteral("Location"), C::Text, 8},
    {QStringLiteral("ALLOWVISIT"), QStringLiteral("Allow Visits?"), QStringLiteral("Flags"), C::Check, 10},
    {QStringLiteral("SUICIDEW"), QStringLiteral("Suicidal"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("ESCAPERISK"), QStringLiteral("Escape Risk"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("WEEKENER"), QStringLiteral("Weekender"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("NAMERELEAS"), QStringLiteral("Release"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("CELLNO"), QStringLiteral("Cell No"), {}, C::Text, 9},
    {QStringLiteral("BOOKNO"), QStringLiteral("Booking No"), {}, C::Text, 12},
    {QStringLiteral("VORNID"), QStringLiteral("MNI No"), {}, C::Text, 11},
};

} // namespace

TfaPXCurrentlyVisitingPage::TfaPXCurrentlyVisitingPage(QWidget *parent)
    : TfaPXListPage("tsCurrentlyVisiting", new plat::DataGrid(QStringLiteral("dbgCurrentlyVisiting"), kCurrentlyVisitingColumns),
                    parent)
{
}

void TfaPXCurrentlyVisitingPage::Shown(TdtmVisit &visit)
{
    ReopenInmateVisitors(visit, visit.qryCurrentlyVisiting, TdtmVisit::kVisitingFilter);
    // The query is dereferenced here, so the data module must have created it before the page is
    // shown.
    RefreshQuery(*visit.qryCurrentlyVisiting, true);
}

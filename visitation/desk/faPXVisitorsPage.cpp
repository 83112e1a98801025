/*
 * Lets one page class serve two lists, all visitors and banned visitors. The constructor's list
 * argument picks the object name, the grid and its columns, and Shown later picks the matching
 * query by the same value. VisitorStatusLook is handed to the STATUS column of the first list,
 * where it turns the stored number into a word.
 */
#include "visitation/desk/faPXVisitorsPage.h"

#include "foundation/QvMSAccess.h"
#include "visitation/dmVisit.h"

namespace {

using C = plat::GridColumn;

const C kVisitorNo{QStringLiteral("VVORNID"), QStringLiteral("MNI No"), {}, C::Text, 11};
const C kEntryDate{QStringLiteral("DATE"), QStringLiteral("Entry Date"), {}, C::Text, 12};

QList<C> allVisitorsColumns()
{
    // The rows carry two sets of names. LNAME, FNAME and MNAME are the visitor's, so the inmate's
    // are read from fields of their own.
    return pxcolumns::names(QStringLiteral("Visitor Name")) + pxcolumns::visitorFlags(false, VisitorStatusLook) +
           pxcolumns::names(QStringLiteral("Inmate Name"), 14, 12, 10,
                            {QStringLiteral("Inmate_LastName"), QStringLiteral("Inmate_FirstName"), QStringLiteral("Inmate_MiddleName")}) +
           QList<C>{kVisitorNo, kEntryDate,
                    {QStringLiteral("INM_BOOKNO"), QStringLiteral("Linked To Inmate"), {}, C::Text, 13},
                    {QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), {}, C::Text, 15},
                    pxcolumns::banExpiration()};
}

QList<C> banVisitorsColumns()
{
    return QList<C>{kVisitorNo} + pxcolumns::names(QStringLiteral("Name")) +
           QList<C>{{QStringLiteral("PERMANENTBAN"), QStringLiteral("Permanent Ban"), QStringLiteral("Flags"), C::Check, 11},
                    kEntryDate, pxcolumns::banExpiration(),
                    {QStringLiteral("BANCOMMENT"), QStringLiteral("Banned Comments"), {}, C::RichText, 40}};
}

} // namespace

std::optional<QVariant> VisitorStatusLook(const QVariant &status, int role)
{
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return std::nullopt;
    // Has to come before the switch: toInt() turns a null into 0, and a visitor with no status
    // would read as Disallowed.
    if (status.isNull() || !status.isValid()) return QString();
    switch (status.toInt()) {
    case 1: return QStringLiteral("   Allowed");
    case 0: return QStringLiteral("  Disallowed");
    case 2: return QStringLiteral("   Banned");
    // A number outside the three, such as 3, leaves the cell blank.
    default: return QString();
    }
}

// The base class is built before m_list is set, so the choices passed to it test the argument and
// not the member.
TfaPXVisitorsPage::TfaPXVisitorsPage(TList list, QWidget *parent)
    : TfaPXListPage(list == AllVisitors ? "tsAllVisitors" : "tsBanVisitors",
                    list == AllVisitors ? new plat::DataGrid(QStringLiteral("dbgrdVisitors2"), allVisitorsColumns())
                                        : new plat::DataGrid(QStringLiteral("dbgrdBanVisitors"), banVisitorsColumns()),
                    parent),
      m_list(list)
{
    // Both lists use the Visitors kind and so share its colours and sort order.
    BindDeskLook(m_grid, pxlook::TPXGrid::Visitors);
}

void TfaPXVisitorsPage::Shown(TdtmVisit &visit)
{
    TQvMSQuery *list = m_list == AllVisitors ? visit.qryAllVisitors : visit.qryBanVisitors;
    // The list is closed first so that the facility and SetTblVisit are in place before open()
    // runs the query again; each visit to the page thus reads fresh rows for the current facility.
    list->close();
    list->params().set(QStringLiteral("FACICODE"), visit.xsFACICODE.trimmed());
    visit.SetTblVisit(list);
    list->open();
}

/*
 * Serves two visitor lists, everybody and the banned, with one page class. The list chosen at
 * construction decides the object name, the grid and its columns, and is kept in m_list so that
 * Shown later reads the matching query. Each time the page comes in front, that query is run again
 * for the current facility and becomes the data module's visitor list.
 */
#include "visitation/faPXVisitorsPage.h"

#include "foundation/QvMSAccess.h"
#include "visitation/dmVisit.h"

namespace {

using C = plat::GridColumn;

const QList<C> kAllVisitorsColumns{
    {QStringLiteral("LNAME"), QStringLiteral("Last Name"), QStringLiteral("Visitor Name"), C::Text, 14},
    {QStringLiteral("FNAME"), QStringLiteral("First Name"), QStringLiteral("Visitor Name"), C::Text, 12},
    {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), QStringLiteral("Visitor Name"), C::Text, 10},
    {QStringLiteral("WARRANT"), QStringLiteral("Warrant(s)"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("ACTIVE"), QStringLiteral("Visiting"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("STATUS"), QStringLiteral("Can Visit"), QStringLiteral("Flags"), C::Text, 10, VisitorStatusLook},
    {QStringLiteral("PERMANENTBAN"), QStringLiteral("Permanent Ban"), QStringLiteral("Flags"), C::Check, 11},
    {QStringLiteral("Inmate_LastName"), QStringLiteral("Last Name"), QStringLiteral("Inmate Name"), C::Text, 14},
    {QStringLiteral("Inmate_FirstName"), QStringLiteral("First Name"), QStringLiteral("Inmate Name"), C::Text, 12},
    {QStringLiteral("Inmate_MiddleName"), QStringLiteral("Middle Name"), QStringLiteral("Inmate Name"), C::Text, 10},
    {QStringLiteral("VVORNID"), QStringLiteral("MNI No"), {}, C::Text, 11},
    {QStringLiteral("DATE"), QStringLiteral("Entry Date"), {}, C::Text, 10},
    {QStringLiteral("INM_BOOKNO"), QStringLiteral("Linked To Inmate"), {}, C::Text, 13},
    {QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), {}, C::Text, 12},
    {QStringLiteral("EXPIRED"), QStringLiteral("Ban Expiration Date"), {}, C::Text, 16},
};

const QList<C> kBanVisitorsColumns{
    {QStringLiteral("VVORNID"), QStringLiteral("MNI No"), {}, C::Text, 11},
    {QStringLiteral("LNAME"), QStringLiteral("Last Name"), QStringLiteral("Name"), C::Text, 14},
    {QStringLiteral("FNAME"), QStringLiteral("First Name"), QStringLiteral("Name"), C::Text, 12},
    {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), QStringLiteral("Name"), C::Text, 10},
    {QStringLiteral("PERMANENTBAN"), QStringLiteral("Permanent Ban"), QStringLiteral("Flags"), C::Check, 11},
    {QStringLiteral("DATE"), QStringLiteral("Entry Date"), {}, C::Text, 10},
    {QStringLiteral("EXPIRED"), QStringLiteral("Ban Expiration Date"), {}, C::Text, 16},
    {QStringLiteral("BANCOMMENT"), QStringLiteral("Banned Comments"), {}, C::RichText, 40},
};

} // namespace

// Answers per display role: fixed left alignment, a wording for the text, and nullopt for the
// other roles. The leading spaces are part of the returned text. A status of 1 gives the allowed
// wording, while an unknown one such as 7 gives an empty cell.
std::optional<QVariant> VisitorStatusLook(const QVariant &status, int role)
{
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return std::nullopt;
    // Tested before the conversion, because a null value converts to 0 and would read as
    // disallowed.
    if (status.isNull() || !status.isValid()) return QString();
    switch (status.toInt()) {
    case 1: return QStringLiteral("   Allowed");
    case 0: return QStringLiteral("  Disallowed");
    case 2: return QStringLiteral("   Banned");
    default: return QString();
    }
}

// Whatever is not AllVisitors gets the banned list's name, grid and columns, so a further list
// value would need its own branch here and in Shown.
TfaPXVisitorsPage::TfaPXVisitorsPage(TList list, QWidget *parent)
    : TfaPXListPage(list == AllVisitors ? "tsAllVisitors" : "tsBanVisitors",
                    list == AllVisitors ? new plat::DataGrid(QStringLiteral("dbgrdVisitors2"), kAllVisitorsColumns)
                                        : new plat::DataGrid(QStringLiteral("dbgrdBanVisitors"), kBanVisitorsColumns),
                    parent),
      m_list(list)
{
}

void TfaPXVisitorsPage::Shown(TdtmVisit &visit)
{
    TQvMSQuery *list = m_list == AllVisitors ? visit.qryAllVisitors : visit.qryBanVisitors;
    // The query is closed before its parameter changes, so that the open below runs it for the
    // facility now chosen. SetTblVisit comes before the open, which means the list is already the
    // data module's visitor list when its rows arrive.
    list->close();
    list->params().set(QStringLiteral("FACICODE"), visit.xsFACICODE.trimmed());
    visit.SetTblVisit(list);
    list->open();
}

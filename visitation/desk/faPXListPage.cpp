/*
 * Supplies the column sets that the desk's grids share, the base widget of the list pages and the
 * callback that decides how a cell looks. A page hands its grid to the base constructor, which
 * lays it out, and the page then calls BindDeskLook on it. The callback keeps no state of its own:
 * it fetches the dataset, the officer's access level and the inmate list again each time the grid
 * asks.
 */
#include "visitation/desk/faPXListPage.h"

#include "visitation/dmVisit.h"

#include <QVBoxLayout>

namespace pxcolumns {

using C = plat::GridColumn;

QList<C> names(const QString &group, int lastWidth, int firstWidth, int middleWidth, const QStringList &fields)
{
    // The fields are taken in the order last, first, middle. A shorter list is not an index error,
    // because value() returns an empty string past the end, but that column then has no field
    // name.
    const QStringList f = fields.isEmpty() ? QStringList{QStringLiteral("LNAME"), QStringLiteral("FNAME"), QStringLiteral("MNAME")} : fields;
    return {{f.value(0), QStringLiteral("Last Name"), group, C::Text, lastWidth},
            {f.value(1), QStringLiteral("First Name"), group, C::Text, firstWidth},
            {f.value(2), QStringLiteral("Middle Name"), group, C::Text, middleWidth}};
}

QList<C> inmateFlags()
{
    const QString flags = QStringLiteral("Flags");
    return {{QStringLiteral("ALLOWVISIT"), QStringLiteral("Allow Visits?"), flags, C::Check, 10},
            {QStringLiteral("SUICIDEW"), QStringLiteral("Suicidal"), flags, C::Check, 7},
            {QStringLiteral("ESCAPERISK"), QStringLiteral("Escape Risk"), flags, C::Check, 9},
            {QStringLiteral("WEEKENER"), QStringLiteral("Weekender"), flags, C::Check, 9},
            {QStringLiteral("NAMERELEAS"), QStringLiteral("Release"), flags, C::Check, 7}};
}

QList<C> inmateNumbers()
{
    return {{QStringLiteral("CELLNO"), QStringLiteral("Cell No"), {}, C::Text, 9},
            {QStringLiteral("BOOKNO"), QStringLiteral("Booking No"), {}, C::Text, 12},
            {QStringLiteral("VORNID"), QStringLiteral("MNI No"), {}, C::Text, 11}};
}

QList<C> visitorFlags(bool withVictim, const C::Display &statusLook)
{
    const QString flags = QStringLiteral("Flags");
    QList<C> out;
    // Goes in before the others so that the victim mark is the first flag shown.
    if (withVictim) out.append({QStringLiteral("ISVICTIM"), QStringLiteral("Victim"), flags, C::Check, 6});
    out.append({{QStringLiteral("WARRANT"), QStringLiteral("Warrant(s)"), flags, C::Check, 9},
                {QStringLiteral("ACTIVE"), QStringLiteral("Visiting"), flags, C::Check, 7},
                {QStringLiteral("STATUS"), QStringLiteral("Can Visit"), flags, C::Text, 12, statusLook},
                {QStringLiteral("PERMANENTBAN"), QStringLiteral("Permanent Ban"), flags, C::Check, 11}});
    return out;
}

C banExpiration() { return {QStringLiteral("EXPIRED"), QStringLiteral("Ban Expiration Date"), {}, C::Text, 20}; }

} // namespace pxcolumns

// Adding the grid to the layout makes the page its parent, so the page deletes it. The grid takes
// all spare height; a descendant can add rows below it through m_layout, as the inmate page does
// with its radio buttons.
TfaPXListPage::TfaPXListPage(const char *name, plat::DataGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QLatin1String(name));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->addWidget(grid, 1);
}

void TfaPXListPage::Shown(TdtmVisit &) {}

void BindDeskLook(plat::DataGrid *grid, pxlook::TPXGrid kind)
{
    // Captures the grid and not its dataset, since a page may put another dataset behind the same
    // grid.
    grid->setCellLook([grid, kind](int row, const QString &field, int role) -> std::optional<QVariant> {
        plat::Dataset *ds = grid->dataSet();
        if (!ds || !ds->isActive()) return std::nullopt;
        // A field that the dataset lacks yields an invalid QVariant, so the same rules can run
        // over lists with different columns.
        auto value = [ds, row](const QString &name) {
            const plat::Field *f = ds->findField(name);
            return f ? ds->valueAt(row, f->index()) : QVariant();
        };
        pxlook::TPXLookState state = pxlook::DeskLookState();
        // With no data module there is no access level to check, and juveniles count as hidden.
        state.juvenileHidden = !dtmVisit || pxlook::JuvenileHidden(dtmVisit->xsHMViewJuvenileInfoAccessLevel);
        // The visitor and visit-log tabs belong to the inmate list's current row.
        bool inmateJuvenile = false;
        if (dtmVisit && (kind == pxlook::TPXGrid::InmateVisitors || kind == pxlook::TPXGrid::VisitLog)) {
            const plat::Dataset *inmates = dtmVisit->xtTableInUse.data();
            // This reads the inmate list's current record, not the row being drawn, which belongs
            // to the visitors or the log. If the list is closed or has no JUVENILE field, the flag
            // stays false.
            const plat::Field *juvenile = inmates && inmates->isActive() ? inmates->findField(QStringLiteral("JUVENILE")) : nullptr;
            inmateJuvenile = juvenile && juvenile->asBoolean();
        }
        // Only the Visitors kind reads its own sort order; the others keep the one from
        // DeskLookState().
        if (kind == pxlook::TPXGrid::Visitors) state.sortOrder = pxlook::ReadSortOrder(state.sortOrder, 1);
        return pxlook::CellData(kind, field, role, value, state, inmateJuvenile, ds->rowCountForView() > 0);
    });
}

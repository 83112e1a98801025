/*
 * Builds the three tabs under the lists and keeps the two logs in step with the row chosen above
 * them. The constructor makes one grid per tab from the column lists, and the restriction log
 * shows its status as a drawn mark. TabShown reopens the log of the tab in front, while
 * ShowRestrictionComment reopens the restriction log just when it was read for another inmate.
 * Both pass the key XXXX when there is no row to take one from. The restriction log belongs to
 * dtmHoldmark, so it is not reopened while that module is absent.
 */
#include "visitation/desk/faPXDetailTabs.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/dmVisit.h"
#include "visitation/desk/faPXVisitorsPage.h"
#include "visitation/dialogs/fmPXMemoDialog.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// A small round mark for the restriction log: red while the restriction
// holds, green once it was cancelled.
QIcon restrictionIcon(bool active)
{
    // The circle is 12 wide and starts at 1, which leaves one pixel free on each side of the 14
    // for its smoothed edge.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(active ? QColor(0xc6, 0x28, 0x28) : QColor(0x2e, 0x7d, 0x32));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 12, 12));
    // The circle was filled without an outline; the white pen is set after it so that it draws
    // just the bar or the tick.
    p.setPen(QPen(Qt::white, 2));
    if (active) {
        p.drawLine(QPointF(4, 7), QPointF(10, 7));
    } else {
        QPainterPath tick;
        tick.moveTo(4, 7);
        tick.lineTo(6.5, 9.5);
        tick.lineTo(10.5, 4.5);
        // drawPath fills a path as well as stroking it, so the brush is cleared to leave the tick
        // a plain line.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return QIcon(pixmap);
}

// A restriction of the log as its mark and a tip (Status 0: it holds).
std::optional<QVariant> restrictionStatus(const QVariant &status, int role)
{
    // Status 0 gives the red mark and "Visits restricted", any other number the green one and
    // "Restriction canceled", and a null status neither mark nor tip. The display role answers
    // with an empty value, so the raw number is not shown beside the mark; nullopt means this
    // function has no answer for the role.
    switch (role) {
    case Qt::DecorationRole: return status.isNull() ? QVariant() : QVariant(restrictionIcon(status.toInt() == 0));
    case Qt::ToolTipRole:
        return status.isNull() ? QVariant()
                               : QVariant(status.toInt() == 0 ? QStringLiteral("Visits restricted") : QStringLiteral("Restriction canceled"));
    case Qt::DisplayRole: return QVariant();
    default: return std::nullopt;
    }
}

using C = plat::GridColumn;

QList<C> inmateVisitorsColumns()
{
    return pxcolumns::names(QStringLiteral("Name")) + pxcolumns::visitorFlags(true, VisitorStatusLook) +
           QList<C>{{QStringLiteral("ScheduledDateTime"), QStringLiteral("Scheduled Date / Time"), {}, C::Text, 18},
                    {QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), {}, C::Text, 15},
                    pxcolumns::banExpiration()};
}

const QList<C> kVisitLogColumns{
    {QStringLiteral("LOGENTRYDATETIME"), QStringLiteral("Date In / Time In"), QStringLiteral("TimeFrame"), C::Text, 18},
    {QStringLiteral("TIMEOUT"), QStringLiteral("Time Out"), QStringLiteral("TimeFrame"), C::Text, 9},
    {QStringLiteral("TOTALTIME"), QStringLiteral("Total Visit Time"), QStringLiteral("TimeFrame"), C::Text, 13},
    {QStringLiteral("ScheduledDateTime"), QStringLiteral("Scheduled Date / Time"), QStringLiteral("TimeFrame"), C::Text, 18},
    {QStringLiteral("BOOTH"), QStringLiteral("Booth"), QStringLiteral("Location"), C::Text, 8},
    {QStringLiteral("PASSID"), QStringLiteral("Pass ID"), QStringLiteral("Location"), C::Text, 8},
    {QStringLiteral("ACTIVE"), QStringLiteral("Visiting"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("COMPLETED"), QStringLiteral("Completed"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("COMMENT"), QStringLiteral("Comments"), {}, C::Text, 40},
};

// The first column carries restrictionStatus, which turns its number into the mark; the other
// columns have no such function.
const QList<C> kRestrictionLogColumns{
    {QStringLiteral("Status"), QStringLiteral("Status"), {}, C::Text, 6, restrictionStatus},
    {QStringLiteral("EnteredOn"), QStringLiteral("Entered On"), {}, C::Text, 16},
    {QStringLiteral("EnteredByName"), QStringLiteral("Entered By"), {}, C::Text, 18},
    {QStringLiteral("ExpireDateDisp"), QStringLiteral("Expires On"), {}, C::Text, 11},
    {QStringLiteral("Comment"), QStringLiteral("Comment"), {}, C::Text, 36},
    {QStringLiteral("CancelOn"), QStringLiteral("Canceled On"), {}, C::Text, 16},
    {QStringLiteral("CancelByName"), QStringLiteral("Canceled By"), {}, C::Text, 18},
};

} // namespace

// The tabs must be added in the order of TDetailTab, because TabShown compares currentIndex() with
// those values: the first tab added gets index 0, which is dtInmateVisitors. A tab put in between
// needs its enum value at the same place.
TfaPXDetailTabs::TfaPXDetailTabs(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("pgctrlVisitorsAndLog"));
    // The grids are created without a parent; adding one to the layout makes the sheet its parent,
    // so it is destroyed together with the tabs.
    auto tab = [this](const char *name, plat::DataGrid *grid, const QString &caption) {
        auto *sheet = new QWidget(this);
        sheet->setObjectName(QLatin1String(name));
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(grid);
        addTab(sheet, caption);
        return sheet;
    };
    dbgrdVisitors1 = new plat::DataGrid(QStringLiteral("dbgrdVisitors1"), inmateVisitorsColumns());
    BindDeskLook(dbgrdVisitors1, pxlook::TPXGrid::InmateVisitors);
    tsInmateVisitors = tab("tsInmateVisitors", dbgrdVisitors1, QStringLiteral("Selected Inmate Visitors"));
    DBgrdHistoricalVisits = new plat::DataGrid(QStringLiteral("DBgrdHistoricalVisits"), kVisitLogColumns);
    BindDeskLook(DBgrdHistoricalVisits, pxlook::TPXGrid::VisitLog);
    DBgrdHistoricalVisits->setToolTip(QStringLiteral("To Edit Comments Double-Click On Comments Cell"));
    tsVisitorLog = tab("tsVisitorLog", DBgrdHistoricalVisits, QStringLiteral("Selected Visitor Log"));
    dgrInmateVisitationRestrictionLog = new plat::DataGrid(QStringLiteral("dgrInmateVisitationRestrictionLog"), kRestrictionLogColumns);
    dgrInmateVisitationRestrictionLog->setToolTip(QStringLiteral("Double-Click to view full comment"));
    tsInmateVisitationRestrictionLog =
        tab("tsInmateVisitationRestrictionLog", dgrInmateVisitationRestrictionLog, QStringLiteral("Inmate Visitation Restriction Log"));
    // A restriction's whole comment, to read.
    connect(dgrInmateVisitationRestrictionLog, &plat::DataGrid::rowActivated, this, [this] { ShowRestrictionComment(nullptr); });
    // Rows twice as high, for the comments.
    for (plat::DataGrid *grid : {DBgrdHistoricalVisits, dgrInmateVisitationRestrictionLog}) {
        // The height is doubled from each grid's own default, so 20 would become 40, and word wrap
        // lets a long comment use the second line.
        grid->verticalHeader()->setDefaultSectionSize(2 * grid->verticalHeader()->defaultSectionSize());
        grid->setWordWrap(true);
    }
}

// A double-click in the log passes nullptr and shows the current row as it stands; a caller that
// passes the inmates has the log matched to their current row first.
void TfaPXDetailTabs::ShowRestrictionComment(const plat::Dataset *inmates)
{
    plat::Dataset *log = dgrInmateVisitationRestrictionLog->dataSet();
    if (!log) return;
    // The log is matched only when the grid is bound to the very query that would be reopened;
    // with another dataset its current row is shown unchanged.
    if (inmates && dtmHoldmark && log == dtmHoldmark->qryHMVisitRestrictionLog) {
        const QVariant book = hasRows(inmates) ? currentValue(inmates, QStringLiteral("BookNo")) : QVariant(QStringLiteral("XXXX"));
        // The booking number the log was last opened with is compared as text. When it is the same
        // and the log is still open, nothing is read again and the row the user stands on stays
        // current.
        if (!log->isActive() || log->params().value(QStringLiteral("BookNo")).toString() != book.toString())
            ReopenAllWithParam({dtmHoldmark->qryHMVisitRestrictionLog}, QStringLiteral("BookNo"), book);
    }
    // An inmate without restrictions leaves the log empty, and then no dialog opens.
    if (hasRows(log)) EditMemoText(QStringLiteral("Visitation Restriction Comment"), currentValue(log, QStringLiteral("COMMENT")).toString(), true);
}

// Tells the tabs apart by index and does nothing for the inmate's visitors. Unlike
// ShowRestrictionComment it reopens the log without comparing keys, so entries added since the
// last reading appear.
void TfaPXDetailTabs::TabShown(TdtmVisit &visit, const plat::Dataset *inmates)
{
    const int tab = currentIndex();
    if (tab == dtVisitorLog) {
        // Tested once for both keys, so booking number and visitor number come from the same row
        // or are both XXXX. The values must stand in the order of the names in "BOOKNO;VVORNID".
        const bool rows = hasRows(visit.qryFilteredVisit);
        ReopenAllWithParam({visit.qryVSTLog}, QStringLiteral("BOOKNO;VVORNID"),
                           QVariantList{rows ? currentValue(visit.qryFilteredVisit, QStringLiteral("INM_BOOKNO")) : QVariant(QStringLiteral("XXXX")),
                                        rows ? currentValue(visit.qryFilteredVisit, QStringLiteral("VVORNID")) : QVariant(QStringLiteral("XXXX"))});
    } else if (tab == dtRestrictionLog && dtmHoldmark) {
        // The restrictions of the inmate shown, whether or not he has visitors.
        ReopenAllWithParam({dtmHoldmark->qryHMVisitRestrictionLog}, QStringLiteral("BookNo"),
                           hasRows(inmates) ? currentValue(inmates, QStringLiteral("BookNo")) : QVariant(QStringLiteral("XXXX")));
    }
}

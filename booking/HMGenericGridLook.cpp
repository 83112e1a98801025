/*
 * Chooses the colours and fonts of booking grid cells from the flags of their row. ListOf finds
 * which child list a dataset belongs to, CellStyle turns list, column and flags into a look, and
 * CellData picks from that look the part a Qt item role asks for. Flags arrive through a callback
 * and no state is kept between calls. CellData works out the whole style again for each of the
 * three roles it serves, so the callback should be cheap.
 */
#include "booking/HMGenericGridLook.h"

#include "booking/dmHoldmark.h"
#include "platform/db/DataSource.h"

#include <QBrush>
#include <initializer_list>

namespace hmgridlook {

namespace {

bool isOneOf(const QString &field, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (field == QLatin1String(n)) return true;
    return false;
}

bool flag(const THMRowFlag &row, const char *name) { return row(QLatin1String(name)); }

// The column's own flag sets the brush.
void brushWhenSet(THMCellStyle &s, const QString &field, const THMRowFlag &row, const QColor &colour)
{
    if (row(field)) s.background = colour;
}

// The row's flag greys the cell and strikes its text out.
void struckOutWhen(THMCellStyle &s, const THMRowFlag &row, const char *name)
{
    if (flag(row, name)) {
        s.background = clSilver;
        s.strikeOut = true;
    }
}

} // namespace

THMGridList ListOf(const TdtmHoldmark &module, const plat::Dataset *shown)
{
    // Needed before the loop: a source without a dataset would otherwise compare equal to a null
    // `shown` and name a list wrongly.
    if (!shown) return THMGridList::None;
    const std::pair<plat::DataSource *, THMGridList> sources[] = {
        {module.dtsMedical, THMGridList::Medical}, {module.dtsHMMove, THMGridList::Movements},
        {module.dtsCases, THMGridList::Cases},     {module.dtsProperty, THMGridList::Property},
        {module.dtsEvent, THMGridList::Events},    {module.dtsVisit, THMGridList::VisitorList}};
    // The first match wins, and the sources are read afresh on each call, so the answer follows a
    // source that is given another dataset.
    for (const auto &[source, list] : sources)
        if (source && source->dataSet() == shown) return list;
    return THMGridList::None;
}

THMCellStyle CellStyle(THMGridList list, const QString &field, const THMRowFlag &row)
{
    THMCellStyle s;
    switch (list) {
    case THMGridList::Medical:
        if (field == u"USEMEDICINE" && flag(row, "USEMEDICINE")) s.background = clAqua;
        if (field == u"ALCOHOLABUSE") brushWhenSet(s, field, row, clYellow);
        if (field == u"DRUGUSAGE") brushWhenSet(s, field, row, clRed);
        break;
    case THMGridList::Movements:
        if (field == u"CANCELED") struckOutWhen(s, row, "CANCELED");
        // Cancelling outranks completion: a movement with both flags gets no aqua here, and its
        // CANCELED cell is struck out instead.
        if (field == u"COMPLETE" && flag(row, "COMPLETE") && !flag(row, "CANCELED")) s.background = clAqua;
        if (field == u"FIRSTAPPEAR") brushWhenSet(s, field, row, clYellow);
        break;
    case THMGridList::Cases:
        // A dismissed case is greyed out in every column.
        if (flag(row, "CANCEL")) {
            s.foreground = clSilver;
            s.bold = true;
        } else if (field == u"ACTIVE") {
            // Reached only for cases that are not cancelled, so a cancelled one keeps its silver
            // text in this column too.
            if (flag(row, "ACTIVE")) s.background = clLime;
            else s.foreground = clGray;
        }
        // Stands apart from the chain above, so bond colours still apply to a cancelled case: with
        // CANCEL and BONDCASH set, the BONDCASH cell shows bold silver text on red.
        if (isOneOf(field, {"BONDNONE", "BONDLEO", "BONDPTR", "BONDCASH", "BONDJUD", "BONDPTRIQ", "NOPROBABLECAUSE", "BONDROR",
                            "BONDANY", "BONDPRO", "BONDPURGE"}))
            brushWhenSet(s, field, row, clRed);
        if (field == u"BONDSATISFIED") brushWhenSet(s, field, row, clLime);
        break;
    case THMGridList::Property:
        if (field == u"PROPRELEASE") struckOutWhen(s, row, "PROPRELEASE");
        break;
    case THMGridList::Events:
        if (field == u"USEOFFORCE") brushWhenSet(s, field, row, clRed);
        if (field == u"INCIDENT") brushWhenSet(s, field, row, clSilver);
        if (field == u"DISCIPLINE") brushWhenSet(s, field, row, clAqua);
        break;
    case THMGridList::VisitorList:
        if (field == u"ACTIVE") brushWhenSet(s, field, row, clYellow);
        // Only the column name is compared without regard to case; the flag is asked for as
        // "CanVisit" whatever spelling the column has.
        if (field.toUpper() == u"CANVISIT" && flag(row, "CanVisit")) s.background = clLime;
        if (isOneOf(field, {"ISVICTIM", "WARRANT"})) brushWhenSet(s, field, row, clRed);
        break;
    case THMGridList::None: break;
    }
    return s;
}

std::optional<QVariant> CellData(THMGridList list, const QString &field, int role, const THMRowFlag &row, const QFont &font)
{
    // Leaves before CellStyle runs, so requests for text or other roles cost no flag lookups.
    if (list == THMGridList::None || (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole))
        return std::nullopt;
    const THMCellStyle s = CellStyle(list, field, row);
    switch (role) {
    case Qt::BackgroundRole:
        // A default-constructed QColor is invalid, which is how a colour no rule has set falls
        // through to nullopt.
        if (s.background.isValid()) return QVariant(QBrush(s.background));
        break;
    case Qt::ForegroundRole:
        if (s.foreground.isValid()) return QVariant(QBrush(s.foreground));
        break;
    case Qt::FontRole:
        if (s.bold || s.strikeOut) {
            QFont f = font;
            // Starting from the grid's font keeps its family and size, and the OR keeps bold or
            // strike-out it already had.
            f.setBold(f.bold() || s.bold);
            f.setStrikeOut(f.strikeOut() || s.strikeOut);
            return QVariant(f);
        }
        break;
    default: break;
    }
    return std::nullopt;
}

} // namespace hmgridlook

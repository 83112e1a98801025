/*
 * Turns a row's values into cell looks for the record window's lists: Cell picks one helper by
 * list, and the helper reads what it needs through the row function. The results have three
 * levels: nullopt passes the role back to the grid, a filled variant replaces the grid's answer,
 * and an invalid variant inside the optional is still an answer, namely "nothing here". No state
 * is kept between calls.
 */
#include "recordview/RecordListLooks.h"

#include "booking/HMGenericGridLook.h"
#include "legal/cases/CaseVictims.h"

#include <QBrush>

namespace recordlooks {

namespace {

bool is(const QString &field, const char *name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

std::optional<QVariant> brush(const QColor &colour) { return QVariant(QBrush(colour)); }

// Both tests must pass before a role is looked at: the EVENTNO column, and a link that is empty
// after trimming. A link of two spaces therefore counts as missing, and so does a row without that
// field.
std::optional<QVariant> eventCell(const QString &field, int role, const TRecordRow &row)
{
    if (!is(field, "EVENTNO") || !row(QStringLiteral("LINK_TO_HMEVNPER")).toString().trimmed().isEmpty()) return std::nullopt;
    if (role == Qt::BackgroundRole) return brush(hmgridlook::clYellow);
    if (role == Qt::ForegroundRole) return brush(Qt::black);
    return std::nullopt;
}

std::optional<QVariant> keepFromCell(const QString &field, int role, const TRecordRow &row)
{
    if (!is(field, "calcInJail") || !row(QStringLiteral("calcInJail")).toBool()) return std::nullopt;
    if (role == Qt::BackgroundRole) return brush(hmgridlook::clRed);
    if (role == Qt::ForegroundRole) return brush(Qt::white);
    return std::nullopt;
}

// Takes no field name, so the look covers the whole row.
std::optional<QVariant> incidentCell(int role, const TRecordRow &row, const QFont &font)
{
    const bool completed = row(QStringLiteral("COMPLETED")).toBool();
    if (role == Qt::ForegroundRole) return brush(completed ? hmgridlook::clSilver : QColor(0x00, 0x80, 0x00));
    if (role == Qt::FontRole && completed) {
        // A copy of the grid's font keeps its family and size; only the strike-out is added.
        QFont struck = font;
        struck.setStrikeOut(true);
        return QVariant(struck);
    }
    return std::nullopt;
}

// The edit and tooltip roles are masked along with the display text, as either would otherwise
// still carry the juvenile's data.
std::optional<QVariant> victimCell(const QString &field, int role, const TRecordRow &row, const QString &viewJuvenile)
{
    if (!TCaseVictims::Masks(row(QStringLiteral("IsJuvenile")).toBool(), viewJuvenile)) return std::nullopt;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: return TCaseVictims::GridText(field);
    // A flag cell shows the mask's text, not its box.
    case Qt::CheckStateRole: return QVariant();
    default: return std::nullopt;
    }
}

std::optional<QVariant> caseCell(const QString &field, int role, const TRecordRow &row)
{
    if (role != Qt::BackgroundRole) return std::nullopt;
    const bool set = row(field).toBool();
    if (is(field, "FIRSTAPPEARANCEDONE") || is(field, "BONDSATISFIED") || is(field, "FINESATISFIED"))
        return brush(set ? clGreen : hmgridlook::clRed);
    // When the flag is unset the optional holds an invalid variant rather than nullopt, so the
    // cell counts as answered and no later colour is asked for.
    if (is(field, "BONDNONE")) return set ? brush(hmgridlook::clRed) : std::optional<QVariant>(QVariant());
    return std::nullopt;
}

} // namespace

std::optional<QVariant> Cell(TRecordList List, const QString &Field, int Role, const TRecordRow &Row, const TRecordListContext &Context)
{
    switch (List) {
    case TRecordList::Events: return eventCell(Field, Role, Row);
    case TRecordList::KeepFrom: return keepFromCell(Field, Role, Row);
    case TRecordList::Incidents: return incidentCell(Role, Row, Context.Font);
    case TRecordList::Victims: return victimCell(Field, Role, Row, Context.ViewJuvenile);
    case TRecordList::Cases: return caseCell(Field, Role, Row);
    }
    return std::nullopt;
}

bool VictimViewEnabled(const QString &ViewVictim, const QString &ViewJuvenile, bool CurrentIsJuvenile)
{
    // Trimming comes first, so " XX " is refused like "XX", and a blank level is refused too.
    const QString level = ViewVictim.trimmed();
    if (level.isEmpty() || level == u"XX") return false;
    return !TCaseVictims::Masks(CurrentIsJuvenile, ViewJuvenile);
}

} // namespace recordlooks

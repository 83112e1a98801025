/*
 * Decides what a cell of the desk's grids shows and how it is coloured, and translates the sort
 * between its stored form and the form a list page reads. CellData is where both halves of the
 * look meet: it first answers for masked rows and only then asks CellStyle for colours and fonts.
 * The sort feeds back into the look, because CellStyle marks the sorted column from the sort order
 * held in the look state. Row values come through a callback, so the rules need no dataset or
 * widget of their own.
 */
#include "visitation/desk/PXGridLook.h"

#include "platform/os/Clock.h"
#include "visitation/commands/PXBanRules.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>

namespace pxlook {

namespace {

bool is(const QString &field, const char *name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

bool isOneOf(const QString &field, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (is(field, n)) return true;
    return false;
}

// A null value reads as false, so a row without the field simply does not get the flag's colour.
bool flag(const TRowValue &row, const char *name) { return row(QLatin1String(name)).toBool(); }

// Leaves the font colour alone, so one set by an earlier rule stays; boldBlackOn replaces it as
// well.
void boldOnSkyBlue(TCellStyle &s)
{
    s.bold = true;
    s.background = clSkyBlue;
}

void boldBlackOn(TCellStyle &s, const QColor &brush)
{
    s.bold = true;
    s.foreground = clBlack;
    s.background = brush;
}

// The column is the sorted one: its name within the sort, or a name column under the full-name sort.
bool sortedColumn(const QString &field, const QString &sortOrder, const char *fullName)
{
    const QString sort = sortOrder.toUpper();
    // Needed before the search below, because an empty text is contained in any text and a column
    // without a field name would otherwise match.
    if (sort.isEmpty()) return false;
    // The sort is in upper case by now, so the caller has to pass fullName in upper case too.
    if (sort == QLatin1String(fullName) && isOneOf(field, {"LNAME", "FNAME", "MNAME"})) return true;
    // A substring test, so prefixes and directions do not matter: DATE is found in "V.DATE DESC"
    // and VVORNID in "V.VVORNID".
    return sort.contains(field.toUpper());
}

// The visitor flags the three visitor grids share, in their order.
void visitorStatus(TCellStyle &s, const QString &field, const TRowValue &row)
{
    if (is(field, "STATUS")) {
        const QVariant stored = row(QStringLiteral("STATUS"));
        // Without this a null status would be read as the number 0 and judged as if it had been
        // stored.
        if (stored.isNull()) return;
        // A ban that ran out shows as what it now is: allowed.
        const int status = TPXBanRules::EffectiveStatus(stored.toInt(), row(QStringLiteral("PERMANENTBAN")).toBool(),
                                                        row(QStringLiteral("EXPIRED")).toDateTime(), plat::Clock::current().now());
        if (status == 1) boldBlackOn(s, clLime);
        if (status == 2) boldBlackOn(s, clRed);
    }
}

bool indexField(TPXGrid grid, const QString &field) { return IndexFields(grid).contains(field, Qt::CaseInsensitive); }

} // namespace

QStringList IndexFields(TPXGrid grid)
{
    switch (grid) {
    case TPXGrid::Inmates:
    case TPXGrid::CurrentlyVisiting: return {QStringLiteral("BOOKNO")};
    case TPXGrid::Visitors:
    case TPXGrid::InmateVisitors:
    case TPXGrid::VisitLog: return {QStringLiteral("UNIQUEKEY")};
    }
    return {};
}

// Rules run from top to bottom and a later match overwrites what an earlier one set, so their
// order is part of the result. State colours come before the index and sort markings, which
// therefore win on a column that has both.
TCellStyle CellStyle(TPXGrid grid, const QString &field, const TRowValue &row, const TPXLookState &state, bool listHasRows)
{
    TCellStyle s;
    switch (grid) {
    case TPXGrid::Inmates:
    case TPXGrid::CurrentlyVisiting:
        // Trimmed, so a value padded with blanks still matches; the comparison itself is
        // case-sensitive.
        if (is(field, "TYPEOFINMATE") && row(field).toString().trimmed() == u"JUV") {
            s.background = clRed;
            s.bold = true;
        }
        if (is(field, "ALLOWVISIT") && flag(row, "ALLOWVISIT")) s.background = clLime;
        if (is(field, "SUICIDEW") && flag(row, "SUICIDEW")) s.background = clRed;
        if (is(field, "ESCAPERISK") && flag(row, "ESCAPERISK")) s.background = clRed;
        if (is(field, "WEEKENER") && flag(row, "WEEKENER")) s.background = clSilver;
        if (is(field, "NAMERELEAS") && flag(row, "NAMERELEAS")) s.background = clSilver;
        if (is(field, "TimeRemainToday")) {
            s.centred = true;
            const QVariant left = row(field);
            // The null test keeps a row without a time limit value out: a null would convert to 0
            // and look used up. With 0 or -5 left the cell turns bold on sky blue, and in the
            // blink phase the brush changes to red while the bold stays.
            if (!left.isNull() && left.toInt() <= 0) {
                boldOnSkyBlue(s);
                if (state.blink && listHasRows) s.background = clRed;
            }
        }
        if (is(field, "TimeRemainWeek")) {
            s.centred = true;
            const QVariant left = row(field);
            // The weekly time turns a steady red and does not follow the blink phase.
            if (!left.isNull() && left.toInt() <= 0 && listHasRows) s.background = clRed;
        }
        if (indexField(grid, field)) boldOnSkyBlue(s);
        // The sort marking is limited to the inmate list; the grid of current visits shares the
        // other rules but ignores the sort.
        if (grid == TPXGrid::Inmates && sortedColumn(field, state.sortOrder, "FULLNAME")) boldOnSkyBlue(s);
        break;
    case TPXGrid::Visitors:
        if (is(field, "ACTIVE") && flag(row, "ACTIVE")) s.background = clYellow;
        if (is(field, "WARRANT") && flag(row, "WARRANT")) s.background = clRed;
        if (is(field, "ALLOWED") && flag(row, "ALLOWED")) s.background = clLime;
        visitorStatus(s, field, row);
        if (is(field, "PERMANENTBAN") && flag(row, "PERMANENTBAN")) boldBlackOn(s, clRed);
        if (indexField(grid, field)) boldOnSkyBlue(s);
        if (sortedColumn(field, state.sortOrder, "V.FULLNAME")) boldOnSkyBlue(s);
        break;
    case TPXGrid::InmateVisitors:
        if (is(field, "ACTIVE") && flag(row, "ACTIVE")) s.background = clYellow;
        if (is(field, "ISVICTIM") && flag(row, "ISVICTIM")) s.background = clRed;
        if (is(field, "WARRANT") && flag(row, "WARRANT")) s.background = clRed;
        if (is(field, "ALLOWED") && flag(row, "ALLOWED")) s.background = clLime;
        visitorStatus(s, field, row);
        // Not tied to a field, so the whole row turns italic and red. It has to follow
        // visitorStatus, which sets a black font: a priority visitor with status 1 ends up red on
        // lime.
        if (flag(row, "PRIORITY")) {
            s.italic = true;
            s.foreground = clRed;
        }
        // Comes after the priority rule so that its black font wins; the other way round a banned
        // priority visitor would show red text on a red brush here.
        if (is(field, "PERMANENTBAN") && flag(row, "PERMANENTBAN")) boldBlackOn(s, clRed);
        if (indexField(grid, field)) boldOnSkyBlue(s);
        break;
    case TPXGrid::VisitLog:
        if (is(field, "ACTIVE") && flag(row, "ACTIVE")) s.background = clYellow;
        if (is(field, "COMPLETED") && flag(row, "COMPLETED")) s.background = clSilver;
        if (indexField(grid, field)) boldOnSkyBlue(s);
        break;
    }
    return s;
}

bool RowMasked(TPXGrid grid, const TRowValue &row, const TPXLookState &state, bool inmateJuvenile)
{
    if (!state.juvenileHidden) return false;
    if (grid == TPXGrid::InmateVisitors || grid == TPXGrid::VisitLog) return inmateJuvenile;
    return row(QStringLiteral("JUVENILE")).toBool();
}

std::optional<QVariant> CellData(TPXGrid grid, const QString &field, int role, const TRowValue &row, const TPXLookState &state,
                                 bool inmateJuvenile, bool listHasRows)
{
    if (RowMasked(grid, row, state, inmateJuvenile)) {
        // Every role answers, so nothing of the row's data (nor a colour
        // that tells a flag) reaches the screen, a tip, a copy or an export.
        const bool blank = grid == TPXGrid::Inmates || grid == TPXGrid::CurrentlyVisiting
                               ? isOneOf(field, {"ESCAPERISK", "SUICIDEW", "ALLOWVISIT", "WEEKENER", "NAMERELEAS"})
                               : isOneOf(field, {"ACTIVE", "STATUS"});
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole: return blank ? QVariant(QString()) : QVariant(kJuvenileMask);
        // A fixed alignment, so the centring of the time columns does not apply to masked cells.
        case Qt::TextAlignmentRole: return QVariant(int(Qt::AlignLeft | Qt::AlignTop));
        // An empty QVariant still counts as an answer. Returning nullopt here would hand the role
        // back to the column and with it the row's own data.
        default: return QVariant();
        }
    }
    // Roles that carry no look, such as DisplayRole, go back to the column before any style is
    // worked out.
    if (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole && role != Qt::TextAlignmentRole)
        return std::nullopt;
    const TCellStyle s = CellStyle(grid, field, row, state, listHasRows);
    switch (role) {
    case Qt::BackgroundRole:
        if (s.background.isValid()) return QVariant(s.background);
        break;
    case Qt::ForegroundRole:
        if (s.foreground.isValid()) return QVariant(s.foreground);
        break;
    case Qt::FontRole:
        if (s.bold || s.italic) {
            // Starts from the application font, so only weight and slant are set here.
            QFont font = QGuiApplication::font();
            font.setBold(s.bold);
            font.setItalic(s.italic);
            return QVariant(font);
        }
        break;
    case Qt::TextAlignmentRole:
        if (s.centred) return QVariant(int(Qt::AlignCenter));
        break;
    default: break;
    }
    return std::nullopt;
}

TPXLookState &DeskLookState()
{
    // Created on the first call with juvenileHidden true, so rows are masked until a user's level
    // has been applied. Callers share one object by reference and without a lock, so keep its use
    // on one thread.
    static TPXLookState state;
    return state;
}

bool JuvenileHidden(const QString &viewJuvenileLevel)
{
    // Blanks and case are evened out first, so " fa " counts as FA.
    const QString level = viewJuvenileLevel.trimmed().toUpper();
    return level != u"FA" && level != u"LA";
}

QString ReadSortOrder(const QString &stored, int page, bool *fellBack)
{
    if (fellBack) *fellBack = false;
    const QString upper = stored.toUpper();
    if (page == 0) {
        // Prefix tests, because the stored forms carry a direction: "DATE DESC" on page 0 reads as
        // "LNAME" and sets fellBack.
        if (upper.startsWith(u"DATE") || upper.startsWith(u"EXPIRED")) {
            if (fellBack) *fellBack = true;
            return QStringLiteral("LNAME");
        }
        return stored;
    }
    if (page == 1 || page == 2) {
        // A sort that already has the prefix passes through, so reading one twice does not prefix
        // it twice.
        if (upper == u"FULLNAME" || upper.startsWith(u"V.")) return stored;
        // The visitor lists name this column VVORNID, hence the extra V: "VORNID" becomes
        // "V.VVORNID", while "DATE DESC" becomes "V.DATE DESC".
        return (upper.right(6) == u"VORNID" ? QStringLiteral("V.V") : QStringLiteral("V.")) + stored;
    }
    return stored;
}

QString StoredSortOrder(const QString &value)
{
    QString out = value;
    // The longer prefix has to go first: "V.VVORNID" becomes "VORNID", whereas removing "V." first
    // would leave "VVORNID".
    out.remove(QStringLiteral("V.V"), Qt::CaseInsensitive);
    out.remove(QStringLiteral("V."), Qt::CaseInsensitive);
    return out;
}

QString TitleSort(int page, const QString &field)
{
    static const QHash<QString, QString> inmates{
        {QStringLiteral("BOOKNO"), QStringLiteral("BOOKNO")}, {QStringLiteral("VORNID"), QStringLiteral("VORNID")},
        {QStringLiteral("LNAME"), QStringLiteral("LNAME")},   {QStringLiteral("FNAME"), QStringLiteral("FNAME")},
        {QStringLiteral("MNAME"), QStringLiteral("MNAME")},   {QStringLiteral("CELLNO"), QStringLiteral("CELLNO")}};
    // Keys are the grid's field names and values the stored sorts, which differ in places: VVORNID
    // is stored as "VORNID", and the two date columns sort in descending order. A title missing
    // from the table yields an empty string.
    static const QHash<QString, QString> visitors{
        {QStringLiteral("VVORNID"), QStringLiteral("VORNID")},
        {QStringLiteral("LNAME"), QStringLiteral("LNAME")},
        {QStringLiteral("FNAME"), QStringLiteral("FNAME")},
        {QStringLiteral("MNAME"), QStringLiteral("MNAME")},
        {QStringLiteral("DATE"), QStringLiteral("DATE DESC")},
        {QStringLiteral("EXPIRED"), QStringLiteral("EXPIRED DESC")},
        {QStringLiteral("INMATE_LASTNAME"), QStringLiteral("INMATE_LASTNAME")},
        {QStringLiteral("INMATE_FIRSTNAME"), QStringLiteral("INMATE_FIRSTNAME")},
        {QStringLiteral("INMATE_MIDDLENAME"), QStringLiteral("INMATE_MIDDLENAME")}};
    const QString key = field.toUpper();
    if (page == 0) return inmates.value(key);
    if (page == 1 || page == 2) return visitors.value(key);
    return {};
}

} // namespace pxlook

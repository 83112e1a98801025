#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The looks of the desk's grids: colours by the rows' states and the masking
// of juvenile inmates' rows for users who may not see them. No widgets: a
// grid asks for a cell's data per role and shows what it is given.
namespace pxlook {

// The grids that share a set of rules.
enum class TPXGrid {
    Inmates,           // current or released inmates
    CurrentlyVisiting, // inmates with a visit going on
    Visitors,          // all visitors and banned visitors
    InmateVisitors,    // the selected inmate's visitors
    VisitLog,          // the selected visitor's visits
};

// The state of the desk the looks follow.
struct TPXLookState {
    // The user's VIEWJUV level is "XX": juvenile inmates' rows are masked.
    bool juvenileHidden = true;
    // The sort as the page reads it ("LNAME", "V.FULLNAME", "DATE DESC" ...).
    QString sortOrder;
    // The phase of the blink of used-up visit time.
    bool blink = false;
};

// What a masked cell shows.
inline const QString kJuvenileMask = QStringLiteral("[JUVENILE]");

// Standard colours.
inline const QColor clLime{0, 255, 0}, clRed{255, 0, 0}, clSilver{192, 192, 192}, clYellow{255, 255, 0},
    clSkyBlue{0xa6, 0xca, 0xf0}, clBlack{0, 0, 0};

// A cell's look: brush, font colour and style, alignment.
struct TCellStyle {
    QColor background, foreground;
    bool bold = false, italic = false, centred = false;
};

// The value of a field of the cell's row (null when the row lacks it).
using TRowValue = std::function<QVariant(const QString &field)>;

// The index fields of a grid's list, drawn bold on sky blue: the columns of
// the unique index of the table its rows come from, fixed per list (the
// booking number for the inmate lists; the visitor lists and the visit log
// are keyed by their UNIQUEKEY, which they do not show).
QStringList IndexFields(TPXGrid grid);

// The colours of a cell of `field` in a row of `grid`; `listHasRows` as the
// blink of used-up time needs it.
TCellStyle CellStyle(TPXGrid grid, const QString &field, const TRowValue &row, const TPXLookState &state, bool listHasRows);

// Whether the row belongs to a juvenile inmate that the user may not see:
// `inmateJuvenile` is the JUVENILE flag of the inmate list's current row, which
// the detail grids go by; the other grids read the row's own flag.
bool RowMasked(TPXGrid grid, const TRowValue &row, const TPXLookState &state, bool inmateJuvenile);

// The data of a cell for a role: a masked row gives every role (the mask
// text, or nothing for its blank flag cells), other rows their colours;
// nullopt leaves the role to the column.
std::optional<QVariant> CellData(TPXGrid grid, const QString &field, int role, const TRowValue &row, const TPXLookState &state,
                                 bool inmateJuvenile, bool listHasRows);

// The desk's state of the looks, one per program: the window writes the
// sort, the grids read it with the user's VIEWJUV level.
TPXLookState &DeskLookState();
// Whether a VIEWJUV level hides juvenile inmates: every level but "FA" and
// "LA" does, an unknown or missing one included.
bool JuvenileHidden(const QString &viewJuvenileLevel);

// The sort as a list page reads it (0 inmates, 1 all visitors, 2 banned
// visitors, 3 and 4 as stored). `fellBack` tells that page 0 could not use a
// visitor column and reads "LNAME" instead.
QString ReadSortOrder(const QString &stored, int page, bool *fellBack = nullptr);
// The sort as stored: every "V.V" and then every "V." removed (any case).
QString StoredSortOrder(const QString &value);
// The sort a title click asks for on a page's grid (0 inmates, 1 and 2 the
// visitor lists): the stored sort of its command, or empty for a title that
// does not sort.
QString TitleSort(int page, const QString &field);

} // namespace pxlook

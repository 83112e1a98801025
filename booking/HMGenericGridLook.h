#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class TdtmHoldmark;
namespace plat {
class Dataset;
}

// The colours of the generic booking grid: its cells show the state flags of
// the booking's child records, by the list the grid shows. No widgets: the
// grid asks for a cell's data per role and shows what it is given.
namespace hmgridlook {

// The booking module's child lists that have colours of their own.
enum class THMGridList {
    None,        // any other list: no colours
    Medical,     // qryMedical (dtsMedical)
    Movements,   // qryHMMove (dtsHMMove)
    Cases,       // qryCases (dtsCases)
    Property,    // qryProperty (dtsProperty)
    Events,      // qryEvent (dtsEvent)
    VisitorList, // qryVisit (dtsVisit)
};

// The standard window colours the grid uses.
inline const QColor clAqua{0x00, 0xFF, 0xFF}, clYellow{0xFF, 0xFF, 0x00}, clRed{0xFF, 0x00, 0x00}, clLime{0x00, 0xFF, 0x00},
    clSilver{0xC0, 0xC0, 0xC0}, clGray{0x80, 0x80, 0x80};

// A cell's look: brush and font colour (invalid: the grid's own), bold and struck-out text.
struct THMCellStyle {
    QColor background, foreground;
    bool bold = false, strikeOut = false;
    bool operator==(const THMCellStyle &) const = default;
};

// Whether the row's Boolean field of that name is set (false when the row lacks it).
using THMRowFlag = std::function<bool(const QString &field)>;

// The list of the booking module whose rows `shown` holds: the dataset one
// of its data sources shows now; None for any other dataset.
THMGridList ListOf(const TdtmHoldmark &module, const plat::Dataset *shown);

// The look of a cell of the column `field` in a row of `list`. Column names
// are compared as written, but for CanVisit, which is compared in upper case.
THMCellStyle CellStyle(THMGridList list, const QString &field, const THMRowFlag &flag);

// The cell's data for a role (brush, font colour, the grid's font made bold
// or struck out); nullopt leaves the role to the grid.
std::optional<QVariant> CellData(THMGridList list, const QString &field, int role, const THMRowFlag &flag, const QFont &font);

} // namespace hmgridlook

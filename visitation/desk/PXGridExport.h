#pragma once

#include <QString>
#include <functional>

class QMenu;
class QWidget;
namespace plat {
class DataGrid;
}

// Export of a desk grid: the rows as the grid shows them (masked rows stay
// masked) to the clipboard or to a text, HTML or spreadsheet file.
enum class TPXExportType { Txt = 0, HTML = 1, Xlsx = 2 };

// The file filter and the extension of an export type.
QString ExportFilter(TPXExportType type);
QString ExportExtension(TPXExportType type);
// The file name chosen with the type's extension, added when it lacks it.
QString ExportFileName(const QString &chosen, TPXExportType type);

// Writes the grid's rows to the file (throws plat::report::ReportError when
// it cannot be written).
void ExportGridToFile(TPXExportType type, const plat::DataGrid &grid, const QString &fileName);
// The grid's rows, tab-separated under their titles, to the clipboard.
void ExportGridToClipboard(const plat::DataGrid &grid);

// Asks for the file (offering a free name, asking before replacing one),
// writes it and after an HTML export offers to open it.
void ExportGridData(TPXExportType type, const plat::DataGrid &grid, QWidget *parent);

// The items of an export menu ("Clipboard", "Text", "HTML File", "Excel", in
// order) export the grid given at the time of the click.
void BindExportMenu(QMenu *menu, const std::function<plat::DataGrid *()> &grid);

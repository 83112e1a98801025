/*
 * Turns the rows a grid is showing into text, HTML or spreadsheet output, on the clipboard or in a
 * file. A click on a bound menu item fetches the grid of that moment and goes either straight to
 * the clipboard or through a save dialog to the writer for the chosen type. Both routes take their
 * rows from the grid's shown table, so they agree in content and title, and nothing is kept
 * between exports.
 */
#include "visitation/desk/PXGridExport.h"

#include "foundation/QvFileHelpers.h"
#include "platform/report/Page.h"
#include "platform/report/TableExport.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QUrl>

namespace {

const QString kExportTitle = QStringLiteral("Inmates");

} // namespace

QString ExportFilter(TPXExportType type)
{
    switch (type) {
    case TPXExportType::Txt: return QStringLiteral("Text files (*.txt)");
    case TPXExportType::HTML: return QStringLiteral("HTML files (*.html)");
    case TPXExportType::Xlsx: return QStringLiteral("Excel files (*.xlsx)");
    }
    return {};
}

QString ExportExtension(TPXExportType type)
{
    switch (type) {
    case TPXExportType::Txt: return QStringLiteral(".txt");
    case TPXExportType::HTML: return QStringLiteral(".html");
    case TPXExportType::Xlsx: return QStringLiteral(".xlsx");
    }
    return {};
}

QString ExportFileName(const QString &chosen, TPXExportType type)
{
    const QString ext = ExportExtension(type);
    // The whole extension is compared, not just whether there is one: for Txt, "list.TXT" stays as
    // it is, while "list.html" becomes "list.html.txt".
    return chosen.endsWith(ext, Qt::CaseInsensitive) ? chosen : chosen + ext;
}

void ExportGridToFile(TPXExportType type, const plat::DataGrid &grid, const QString &fileName)
{
    plat::BusyCursor busy;
    const plat::TextTable table = grid.shownTable(kExportTitle);
    switch (type) {
    case TPXExportType::Txt: plat::writeTableText(table, fileName); break;
    case TPXExportType::HTML: plat::writeTableHtml(table, fileName); break;
    case TPXExportType::Xlsx: plat::writeTableXlsx(table, fileName); break;
    }
}

void ExportGridToClipboard(const plat::DataGrid &grid)
{
    QApplication::clipboard()->setText(plat::tableToTabText(grid.shownTable(kExportTitle)));
}

void ExportGridData(TPXExportType type, const plat::DataGrid &grid, QWidget *parent)
{
    const QString offered = GetUniqueFileName(QDir::home().filePath(QStringLiteral("inmates") + ExportExtension(type)), false);
    QFileDialog dialog(parent, QString(), offered, ExportFilter(type));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the extension before it asks whether to replace a file.
    dialog.setDefaultSuffix(ExportExtension(type).mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // Qt adds the default suffix only to a name that has none, so "list.v2" comes back unchanged
    // and gets its extension here.
    const QString fileName = ExportFileName(dialog.selectedFiles().constFirst(), type);
    ExportGridToFile(type, grid, fileName);
    // Reached only when the writer did not throw, so the question follows a finished export.
    if (type == TPXExportType::HTML &&
        plat::Prompt::current().message(plat::MessageKind::Confirmation, QStringLiteral("Do you want to open the file on your browser?"),
                                        {plat::Button::Yes, plat::Button::No}, plat::Button::Yes) == plat::Button::Yes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void BindExportMenu(QMenu *menu, const std::function<plat::DataGrid *()> &grid)
{
    // Items are matched by position, so reordering the menu changes what they do: index 0 copies,
    // 1 writes text, 2 HTML and 3 a spreadsheet. Bind a menu once, since a second call connects
    // again and one click would export twice.
    const QList<QAction *> items = menu->actions();
    for (qsizetype i = 0; i < items.size() && i < 4; ++i) {
        QAction *item = items.at(i);
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, menu, [i, grid, menu] {
            plat::DataGrid *g = grid();
            if (!g) return;
            plat::ActionList::guard([&] {
                if (i == 0) ExportGridToClipboard(*g);
                else ExportGridData(i == 1 ? TPXExportType::Txt : i == 2 ? TPXExportType::HTML : TPXExportType::Xlsx, *g, QApplication::activeWindow());
            });
        });
    }
}

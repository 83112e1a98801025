#pragma once

#include "platform/report/Page.h"
#include "platform/report/TableExport.h"

#include <QString>

namespace plat::report {

// The kinds of file a laid-out report is written to.
enum class ExportFormat {
    Pdf,
    Text,         // the lines of the pages, pages parted by a form feed
    Xlsx,         // an Excel workbook
    Csv,          // separated values: comma-separated, every field quoted
    TabSeparated, // tab-separated
    Html32,       // an HTML 3.2 page: one table per report page
    Html40,       // the same as HTML 4.01
    Rtf,          // rich text: the pages' text runs in their fonts, pictures, page breaks
    Xml,          // every item of every page with its place, as XML
};

// The texts of the document as rows of cells: every line of text a row,
// every text a cell in the column of its left edge (to the millimetre, the
// same columns on every page).
TextTable documentTable(const Document &doc);

void writeXlsx(const Document &doc, const QString &fileName);
void writeCsv(const Document &doc, const QString &fileName);
void writeTabSeparated(const Document &doc, const QString &fileName);
void writeHtml(const Document &doc, const QString &fileName, bool html32 = false);
void writeRtf(const Document &doc, const QString &fileName);
void writeXml(const Document &doc, const QString &fileName);

// Writes the document in the format; throws ReportError when the file cannot
// be written.
void exportDocument(const Document &doc, const QString &fileName, ExportFormat format);
// The format a file's ending names (any case): .pdf, .txt, .xlsx, .csv,
// .tsv, .htm or .html (HTML 4.01), .rtf, .xml. Throws ReportError for any
// other ending: an .xls or a Word file is refused by name, for no file of
// another kind is ever written under their names.
ExportFormat exportFormatOfFile(const QString &fileName);

} // namespace plat::report

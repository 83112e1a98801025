#include "platform/report/TableExport.h"

#include "platform/os/LoadOnUse.h"
#include "platform/report/Page.h"

#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

namespace plat {

namespace {

QString quoted(const QString &text) { return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString tabField(const QString &text)
{
    const bool special = text.contains(u'\t') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    return special ? quoted(text) : text;
}

void writeUtf8(const QString &text, const QString &fileName)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw report::ReportError(QStringLiteral("The file %1 could not be written.").arg(fileName));
}

} // namespace

QString tableToTabText(const TextTable &table)
{
    QString out;
    auto line = [&](const QStringList &fields) {
        QStringList parts;
        for (const QString &f : fields) parts << tabField(f);
        out += parts.join(u'\t') + u'\n';
    };
    if (!table.headers.isEmpty()) line(table.headers);
    for (const QStringList &row : table.rows) line(row);
    return out;
}

QString tableToText(const TextTable &table)
{
    QString out;
    auto line = [&](const QStringList &fields) {
        QStringList parts;
        for (const QString &f : fields) parts << quoted(f);
        out += parts.join(u',') + QStringLiteral("\r\n");
    };
    if (!table.headers.isEmpty()) line(table.headers);
    for (const QStringList &row : table.rows) line(row);
    return out;
}

QString tableToHtml(const TextTable &table)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + table.title.toHtmlEscaped() +
                  QStringLiteral("</title></head>\n<body>\n<h3>") + table.title.toHtmlEscaped() +
                  QStringLiteral("</h3>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
    for (const QString &h : table.headers) out += QStringLiteral("<th>") + h.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        out += r % 2 ? QStringLiteral("<tr style=\"background:#e8eef7\">") : QStringLiteral("<tr>");
        for (const QString &cell : table.rows.at(r)) out += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        out += QStringLiteral("</tr>\n");
    }
    return out + QStringLiteral("</table>\n</body></html>\n");
}

void writeTableText(const TextTable &table, const QString &fileName) { writeUtf8(tableToText(table), fileName); }

void writeTableHtml(const TextTable &table, const QString &fileName) { writeUtf8(tableToHtml(table), fileName); }

void writeTableTabText(const TextTable &table, const QString &fileName) { writeUtf8(tableToTabText(table), fileName); }

namespace {

// libxlsxwriter's routines: loaded when a table is first written as a
// workbook, never at start (it brings a cryptography library of its own).
#define PLAT_XLSX_ROUTINES(X) \
    X(format_set_bold) X(workbook_add_format) X(workbook_add_worksheet) X(workbook_close) X(workbook_new) \
    X(worksheet_write_string)

struct XlsxApi {
    PLAT_XLSX_ROUTINES(PLAT_ON_USE_POINTER)
    XlsxApi()
    {
        const OnUseLibrary library("libxlsxwriter.so.4", "writing a table as an Excel workbook");
        PLAT_XLSX_ROUTINES(PLAT_ON_USE_BIND)
    }
};

const XlsxApi &libxlsxwriter() { return loadedOnUse<XlsxApi>(); }

} // namespace

void writeTableXlsx(const TextTable &table, const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    lxw_workbook *book = libxlsxwriter().workbook_new(name.constData());
    if (!book) throw report::ReportError(QStringLiteral("The file %1 could not be written.").arg(fileName));
    lxw_worksheet *sheet = libxlsxwriter().workbook_add_worksheet(book, nullptr);
    lxw_format *bold = libxlsxwriter().workbook_add_format(book);
    libxlsxwriter().format_set_bold(bold);
    auto put = [&](lxw_row_t row, const QStringList &fields, lxw_format *format) {
        for (qsizetype c = 0; c < fields.size(); ++c) {
            const QByteArray text = fields.at(c).toUtf8();
            // String cells only: a text that looks like a formula stays text.
            libxlsxwriter().worksheet_write_string(sheet, row, lxw_col_t(c), text.constData(), format);
        }
    };
    const lxw_row_t first = table.headers.isEmpty() ? 0 : 1;
    if (first) put(0, table.headers, bold);
    for (qsizetype r = 0; r < table.rows.size(); ++r) put(lxw_row_t(r) + first, table.rows.at(r), nullptr);
    if (libxlsxwriter().workbook_close(book) != LXW_NO_ERROR)
        throw report::ReportError(QStringLiteral("The file %1 could not be written.").arg(fileName));
}

} // namespace plat

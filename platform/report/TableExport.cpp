/*
 * Turns a TextTable into tab-separated, comma-separated or HTML text, or into an Excel workbook.
 * The three text forms are built whole in memory by the tableTo functions, and their writers hand
 * the result to writeUtf8, which puts it on disk or throws ReportError. The workbook takes another
 * path: writeTableXlsx gets libxlsxwriter's routines on use, writes cell by cell, and picks a
 * number, a date or a string by the type of the cell's value. Date cells take their number format
 * from spreadsheetDateFormat, which translates the Qt format text.
 */
#include "platform/report/TableExport.h"

#include "platform/os/LoadOnUse.h"
#include "platform/report/Page.h"

#include "platform/db/Value.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <xlsxwriter.h>

namespace plat {

namespace {

QString quoted(const QString &text) { return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Quotes only where a bare field could be misread: a tab or line break would split it, and a quote
// could pass for an opening one. So a"b becomes "a""b", while a,b stays bare.
QString tabField(const QString &text)
{
    const bool special = text.contains(u'\t') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    return special ? quoted(text) : text;
}

void writeUtf8(const QString &text, const QString &fileName)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so when one of the
    // three steps fails, a file already under that name keeps its old contents.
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
    X(format_set_bold) X(format_set_num_format) X(workbook_add_format) X(workbook_add_worksheet) X(workbook_close) \
    X(workbook_new) X(worksheet_write_number) X(worksheet_write_string)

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

// Reads the format in runs of one repeated character and translates run by run, so d 'de' MMMM
// gives d "de" mmmm, and hh:mm:ss.zzz gives hh:mm:ss.000.
QString spreadsheetDateFormat(const QString &qtFormat)
{
    QString out;
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat.at(i);
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat.at(i + run) == c) ++run;
        if (c == u'\'') {
            // Quoted text stays literal; '' is a quote.
            const qsizetype end = qtFormat.indexOf(u'\'', i + 1);
            const QString literal = end < 0 ? qtFormat.mid(i + 1) : qtFormat.mid(i + 1, end - i - 1);
            // An empty literal comes from two quotes in a row and yields an escaped quote; an
            // opening quote without a partner takes the rest of the format as its text.
            out += literal.isEmpty() ? QStringLiteral("\\'") : u'"' + literal + u'"';
            i = end < 0 ? qtFormat.size() : end + 1;
            continue;
        }
        if (c == u'A' || c == u'a') {
            // "AP", "ap", "A" or "a": the half of the day.
            out += QStringLiteral("AM/PM");
            i += i + 1 < qtFormat.size() && (qtFormat.at(i + 1) == u'P' || qtFormat.at(i + 1) == u'p') ? 2 : 1;
            continue;
        }
        switch (c.unicode()) {
        // The spreadsheet tells months from minutes by what stands beside them.
        case u'M': case u'm': case u'd': case u'y': case u's': out += QString(run, c.toLower()); break;
        case u'h': case u'H': out += QString(run, u'h'); break;
        case u'z': out += QString(run, u'0'); break;
        // A time zone has no counterpart in a number format and is dropped; for h:mm t, the blank
        // left behind goes in the final trimmed().
        case u't': break;
        case u'/': case u':': case u'-': case u'.': case u',': case u' ': out += QString(run, c); break;
        default:
            // Other characters are escaped one by one so that the spreadsheet does not read them
            // as codes: the T in yyyy-MM-ddTHH becomes \T.
            for (qsizetype k = 0; k < run; ++k) out += u'\\' + QString(c);
        }
        i += run;
    }
    return out.trimmed();
}

void writeTableXlsx(const TextTable &table, const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    const XlsxApi &x = libxlsxwriter();
    lxw_workbook *book = x.workbook_new(name.constData());
    if (!book) throw report::ReportError(QStringLiteral("The file %1 could not be written.").arg(fileName));
    lxw_worksheet *sheet = x.workbook_add_worksheet(book, nullptr);
    lxw_format *bold = x.workbook_add_format(book);
    x.format_set_bold(bold);
    // One format per number format text, made when first needed.
    QHash<QString, lxw_format *> formats;
    auto numberFormat = [&](const QString &text) {
        lxw_format *&f = formats[text];
        if (!f) {
            f = x.workbook_add_format(book);
            x.format_set_num_format(f, text.toUtf8().constData());
        }
        return f;
    };
    // A date's number format by the Qt format its cell shows: each is put in
    // the spreadsheet's words once, however many cells show it.
    QHash<QString, lxw_format *> dateFormats;
    auto dateFormat = [&](const QString &qtFormat) {
        lxw_format *&f = dateFormats[qtFormat];
        // The reference f stays good here because numberFormat adds to the other hash, not to this
        // one. Formats that translate alike, such as h:mm AP and h:mm ap, share one workbook
        // format.
        if (!f) f = numberFormat(spreadsheetDateFormat(qtFormat));
        return f;
    };
    auto put = [&](lxw_row_t row, const QStringList &fields, const QVariantList &values, lxw_format *format) {
        for (qsizetype c = 0; c < fields.size(); ++c) {
            const lxw_col_t col = lxw_col_t(c);
            const QVariant value = values.value(c);
            // In this switch, continue moves on to the next column once a number is written, while
            // break drops out to the string cell below. A column beyond the end of values gives an
            // invalid variant and so ends as a string.
            switch (value.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                x.worksheet_write_number(sheet, row, col, value.toDouble(), nullptr);
                continue;
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                // The spreadsheet's serial day counts from 12/30/1899, where a
                // time alone sits; it miscounts the days before March 1900, so
                // such a date stays text.
                const QDateTime at = value.toDateTime();
                const QDate epoch(1899, 12, 30);
                if (!at.isValid() || (at.date() != epoch && at.date() < QDate(1900, 3, 1))) break;
                // Shown as the list shows it: a time alone as a time.
                lxw_format *shownAs = dateFormat(Values::shownFormat(at, table.dateFormats.value(c)));
                // Whole days plus the fraction of the day: noon on 1/1/2024 is 45292 + 43200000 /
                // 86400000 = 45292.5, and 6:00 alone on the epoch day is 0.25.
                const double serial = double(epoch.daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
                x.worksheet_write_number(sheet, row, col, serial, shownAs);
                continue;
            }
            default:
                // Money's type id is known only at run time, so it cannot be a case label and is
                // compared here. 1999 cents are written as 19.99.
                if (value.metaType() == QMetaType::fromType<Money>()) {
                    // Exact to the cent as shown; the spreadsheet sums it as a number.
                    x.worksheet_write_number(sheet, row, col, double(value.value<Money>().cents()) / 100.0, numberFormat(QStringLiteral("0.00")));
                    continue;
                }
            }
            // A string cell: a text that looks like a formula or a number stays text.
            const QByteArray text = fields.at(c).toUtf8();
            x.worksheet_write_string(sheet, row, col, text.constData(), format);
        }
    };
    const lxw_row_t first = table.headers.isEmpty() ? 0 : 1;
    // The empty value list sends every title down the string path, the only one that uses the
    // format passed in.
    if (first) put(0, table.headers, {}, bold);
    for (qsizetype r = 0; r < table.rows.size(); ++r) put(lxw_row_t(r) + first, table.rows.at(r), table.values.value(r), nullptr);
    // Closing is what writes the file and frees the book with its sheet and formats, so every use
    // of them has to come before it.
    if (x.workbook_close(book) != LXW_NO_ERROR)
        throw report::ReportError(QStringLiteral("The file %1 could not be written.").arg(fileName));
}

} // namespace plat

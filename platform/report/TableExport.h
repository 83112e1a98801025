#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace plat {

// Rows of text under column titles, as a list hands them out: the texts are
// already what the list shows (masked, formatted).
struct TextTable {
    QString title;
    QStringList headers;
    QList<QStringList> rows;
    // What a workbook keeps beyond the texts, where the list hands it out:
    // per row and column the value the text shows, a number (int, double,
    // Money) or a date-time, or an invalid value for a cell that stays text;
    // and per column the Qt date-time format its dates are shown in (empty:
    // the date alone at midnight, else with the time, as the lists show them).
    QList<QVariantList> values;
    QStringList dateFormats;
};

// Tab-separated lines, header first (when there are headers); a text holding
// a tab, a quote or a line break is double-quoted with its quotes doubled.
QString tableToTabText(const TextTable &table);
// Comma-separated lines, header first (when there are headers), every field
// double-quoted with its quotes doubled.
QString tableToText(const TextTable &table);
// A whole HTML page with the title, a header row and alternating row
// colours; every text is escaped.
QString tableToHtml(const TextTable &table);

// Writers of the forms above and of an .xlsx workbook (the headers bold in
// the first row; a cell with a value is a number or a date with a number
// format showing it as the list does, every other cell a string cell, so a
// code with leading zeros stays as typed). They throw
// plat::report::ReportError when the file cannot be written.
void writeTableText(const TextTable &table, const QString &fileName);
void writeTableTabText(const TextTable &table, const QString &fileName);
void writeTableHtml(const TextTable &table, const QString &fileName);
void writeTableXlsx(const TextTable &table, const QString &fileName);

// The spreadsheet's number format of a Qt date-time format ("MM/dd/yyyy h:mm AP"
// becomes "mm/dd/yyyy h:mm AM/PM").
QString spreadsheetDateFormat(const QString &qtFormat);

} // namespace plat

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace plat {

// Rows of text under column titles, as a list hands them out: the texts are
// already what the list shows (masked, formatted).
struct TextTable {
    QString title;
    QStringList headers;
    QList<QStringList> rows;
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

// Writers of the forms above and of an .xlsx workbook (every cell a string
// cell, the headers bold in the first row). They throw
// plat::report::ReportError when the file cannot be written.
void writeTableText(const TextTable &table, const QString &fileName);
void writeTableTabText(const TextTable &table, const QString &fileName);
void writeTableHtml(const TextTable &table, const QString &fileName);
void writeTableXlsx(const TextTable &table, const QString &fileName);

} // namespace plat

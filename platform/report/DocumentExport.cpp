/*
 * Writes a laid-out document in a chosen export format, and finds the format from a file's ending.
 * pageLines first gathers the placed items into lines. The spreadsheet and separated-text exports
 * put the texts into one grid of columns, built from the left edges of the texts and shared by all
 * pages; HTML uses the same columns and adds the pictures. Rich text and XML carry over places and
 * sizes instead. HTML, rich text and XML are built whole in memory before their file is opened.
 */
#include "platform/report/DocumentExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cmath>

namespace plat::report {

namespace {

// An inch is 1440 twips or 25.4 mm, so a width of 215.9 mm comes to 12240 twips.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

int twips(double mm) { return int(std::lround(mm * kTwipsPerMm)); }

[[noreturn]] void cannotWrite(const QString &fileName)
{
    throw ReportError(QStringLiteral("The file %1 could not be written.").arg(fileName));
}

void writeBytes(const QByteArray &bytes, const QString &fileName)
{
    // QSaveFile replaces the target only at commit, so a failed or short write leaves an existing
    // file as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) cannotWrite(fileName);
}

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The column of each left edge (to the millimetre) of the document's texts.
QMap<int, int> columnsOf(const Document &doc)
{
    // The first pass only collects the rounded edges as keys. Pictures are left out, so they never
    // open a column of their own.
    QMap<int, int> column;
    for (const Page &page : doc.pages)
        for (const auto &line : pageLines(page))
            for (const PageItem *i : line) column.insert(int(std::lround(i->rect.left())), 0);
    int c = 0;
    // QMap walks its keys in ascending order, which numbers the columns from left to right: edges
    // at 9.8, 10.2 and 50 give the keys 10 and 50, columns 0 and 1.
    for (auto it = column.begin(); it != column.end(); ++it) it.value() = c++;
    return column;
}

// The column of a place: that of the nearest text edge at or left of it.
int columnAt(const QMap<int, int> &column, double left)
{
    // upperBound finds the first edge to the right, and the entry before it is the wanted one.
    // With edges at 10 and 50, a place at 30 falls in column 0 and one at 60 in column 1. A place
    // left of every edge, or an empty map, gives column 0.
    auto it = column.upperBound(int(std::lround(left)));
    return it == column.begin() ? 0 : std::prev(it).value();
}

// A row of cells of one line: each text in its column; texts meeting in a
// column share its cell.
QStringList rowOf(const std::vector<const PageItem *> &line, const QMap<int, int> &column)
{
    QStringList row;
    for (const PageItem *i : line) {
        if (i->kind == PageItem::Kind::Image) continue;
        // The exact lookup relies on a map made by columnsOf from the same document; an edge
        // missing from it would land in column 0.
        const int c = column.value(int(std::lround(i->rect.left())));
        while (row.size() <= c) row << QString();
        // A row grows only as far as its last text, so rows can differ in length.
        row[c] = row[c].isEmpty() ? plainText(*i) : row[c] + u' ' + plainText(*i);
    }
    return row;
}

// --- HTML

QString htmlOf(const Document &doc, bool html32)
{
    const QMap<int, int> column = columnsOf(doc);
    // A document with pictures but no texts has no columns, yet its pictures need a cell to go
    // into.
    const int columns = std::max<int>(1, int(column.size()));
    QString out = html32 ? QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\n")
                         : QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                                          "\"http://www.w3.org/TR/html4/loose.dtd\">\n");
    out += QStringLiteral("<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<title>") +
           doc.title.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n");
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        if (n > 0)
            out += html32 ? QStringLiteral("<hr>\n") : QStringLiteral("<hr style=\"page-break-after: always\">\n");
        out += QStringLiteral("<table class=\"page\" cellspacing=\"0\" cellpadding=\"2\">\n");
        for (const auto &line : pageLines(doc.pages[n], true)) {
            QStringList cells(columns);
            for (const PageItem *i : line) {
                // Pictures are in these lines but not in the column map, so the place is looked up
                // by nearest edge and not by exact key.
                const int c = columnAt(column, i->rect.left());
                QString piece;
                if (i->kind == PageItem::Kind::Image) {
                    // The picture is embedded in the page itself, so the HTML needs no files
                    // beside it. Its size goes from millimetres to pixels at 96 per inch: 25.4 mm
                    // gives 96.
                    piece = QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\" alt=\"\">")
                                .arg(QString::fromLatin1(pngOf(i->image).toBase64()))
                                .arg(qRound(i->rect.width() / 25.4 * 96))
                                .arg(qRound(i->rect.height() / 25.4 * 96));
                } else {
                    // Escaping has to come before the tags are added, or the tags would be escaped
                    // as well.
                    piece = plainText(*i).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
                    if (i->font.bold()) piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
                    if (i->font.italic()) piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
                }
                cells[c] = cells[c].isEmpty() ? piece : cells[c] + u' ' + piece;
            }
            out += QStringLiteral("<tr>");
            // Empty cells are written too, so every row has the same number of cells and the
            // columns line up.
            for (const QString &cell : cells) out += QStringLiteral("<td>") + cell + QStringLiteral("</td>");
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table>\n");
    }
    return out + QStringLiteral("</body>\n</html>\n");
}

// --- rich text

QString rtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') out += u'\\' + QString(c);
        else if (c == u'\n') out += QStringLiteral("\\line ");
        else if (c == u'\t') out += QStringLiteral("\\tab ");
        // Latin-1 letters as the code page's bytes, the rest as Unicode with a fallback.
        else if (c.unicode() >= 0xA0 && c.unicode() <= 0xFF) out += QStringLiteral("\\'%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (c.unicode() >= 0x80) out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        else if (c.unicode() >= 0x20) out += c;
    }
    return out;
}

QString rtfOf(const Document &doc)
{
    // The fonts are collected before anything is written, because the text runs name a font by its
    // index in this table.
    QStringList fonts;
    for (const Page &page : doc.pages)
        for (const PageItem &i : page.items)
            if (!fonts.contains(i.font.family())) fonts << i.font.family();
    // The header makes font 0 the default, so the table needs at least one entry.
    if (fonts.isEmpty()) fonts << QStringLiteral("Helvetica");
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl");
    for (int f = 0; f < fonts.size(); ++f) out += QStringLiteral("{\\f%1\\fnil %2;}").arg(f).arg(rtfText(fonts[f]));
    out += QStringLiteral("}\n");
    const QSizeF paper = doc.pages.empty() ? QSizeF(215.9, 279.4) : doc.pages.front().size;
    // The pages' items keep their places from the page's edges: no margins.
    out += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n").arg(twips(paper.width())).arg(twips(paper.height()));
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        if (n > 0) out += QStringLiteral("\\page\n");
        double bottom = 0;
        for (const auto &line : pageLines(doc.pages[n], true)) {
            // pageLines never returns an empty line, so front() is there; it is the leftmost item
            // of the line.
            const double top = line.front()->rect.top();
            double height = 0;
            for (const PageItem *i : line) height = std::max(height, i->rect.height());
            // The space before a paragraph is the gap to the line above: a line ending at 25 mm
            // and the next starting at 30 mm give 5 mm, or 283 twips. Overlapping lines give 0.
            // \pard also clears the tab stops of the paragraph before.
            out += QStringLiteral("\\pard\\plain\\sb%1").arg(std::max(0, twips(top - bottom)));
            // A tab stop at the left edge of each run after the first place.
            for (const PageItem *i : line)
                if (i->rect.left() > 0.5) out += QStringLiteral("\\tx%1").arg(twips(i->rect.left()));
            out += u' ';
            for (const PageItem *i : line) {
                // This must stay the same test as the one for the tab stops above, so that each
                // tab character meets its own stop. An item within 0.5 mm of the paper's edge gets
                // neither.
                if (i->rect.left() > 0.5) out += QStringLiteral("\\tab ");
                if (i->kind == PageItem::Kind::Image) {
                    const QByteArray png = pngOf(i->image);
                    // The first two sizes are the picture's pixels, the goal sizes are its place
                    // on the page in twips.
                    out += QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
                               .arg(i->image.width())
                               .arg(i->image.height())
                               .arg(twips(i->rect.width()))
                               .arg(twips(i->rect.height()));
                    out += QString::fromLatin1(png.toHex()) + QStringLiteral("}");
                    continue;
                }
                const int f = int(fonts.indexOf(i->font.family()));
                // A font sized in pixels reports -1 points, and 10 points are used then. \fs
                // counts half points, so 10.5 points are written as 21.
                const double points = i->font.pointSizeF() > 0 ? i->font.pointSizeF() : 10;
                out += QStringLiteral("{\\f%1\\fs%2").arg(std::max(0, f)).arg(int(std::lround(points * 2)));
                if (i->font.bold()) out += QStringLiteral("\\b");
                if (i->font.italic()) out += QStringLiteral("\\i");
                out += u' ' + rtfText(plainText(*i)) + u'}';
            }
            out += QStringLiteral("\\par\n");
            // Measured from the tallest item, so the next line's gap starts below the whole line.
            bottom = top + height;
        }
    }
    return out + QStringLiteral("}\n");
}

// --- XML

QByteArray xmlOf(const Document &doc)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("title"), doc.title);
    xml.writeAttribute(QStringLiteral("units"), QStringLiteral("mm"));
    // QString::number ignores the locale, so the decimal mark is a point everywhere: 12.5 becomes
    // 12.50.
    const auto number = [](double v) { return QString::number(v, 'f', 2); };
    // Writes attributes, so it must be called right after a start element and before any
    // characters or child element.
    const auto place = [&](const PageItem &i) {
        xml.writeAttribute(QStringLiteral("x"), number(i.rect.x()));
        xml.writeAttribute(QStringLiteral("y"), number(i.rect.y()));
        xml.writeAttribute(QStringLiteral("width"), number(i.rect.width()));
        xml.writeAttribute(QStringLiteral("height"), number(i.rect.height()));
    };
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        const Page &page = doc.pages[n];
        xml.writeStartElement(QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("number"), QString::number(n + 1));
        xml.writeAttribute(QStringLiteral("width"), number(page.size.width()));
        xml.writeAttribute(QStringLiteral("height"), number(page.size.height()));
        // Texts and pictures in reading order, then the drawn lines and boxes.
        for (const auto &line : pageLines(page, true))
            for (const PageItem *i : line) {
                if (i->kind == PageItem::Kind::Image) {
                    xml.writeStartElement(QStringLiteral("picture"));
                    place(*i);
                    xml.writeAttribute(QStringLiteral("format"), QStringLiteral("png"));
                    xml.writeCharacters(QString::fromLatin1(pngOf(i->image).toBase64()));
                    xml.writeEndElement();
                    continue;
                }
                xml.writeStartElement(QStringLiteral("text"));
                place(*i);
                xml.writeAttribute(QStringLiteral("font"), i->font.family());
                xml.writeAttribute(QStringLiteral("size"), number(i->font.pointSizeF()));
                if (i->font.bold()) xml.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
                if (i->font.italic()) xml.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
                xml.writeCharacters(plainText(*i));
                xml.writeEndElement();
            }
        for (const PageItem &i : page.items) {
            // Texts and pictures are already written above. The shapes follow in the order in
            // which they are painted, a bar code by its place alone.
            if (i.kind != PageItem::Kind::Rect && i.kind != PageItem::Kind::Line && i.kind != PageItem::Kind::Bars) continue;
            xml.writeStartElement(i.kind == PageItem::Kind::Rect   ? QStringLiteral("box")
                                  : i.kind == PageItem::Kind::Line ? QStringLiteral("line")
                                                                   : QStringLiteral("barcode"));
            place(i);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace

TextTable documentTable(const Document &doc)
{
    TextTable table;
    table.title = doc.title;
    // One column map serves all pages, so a text at the same edge is in the same column on each
    // page. The rows of the pages follow each other without a mark between them.
    const QMap<int, int> column = columnsOf(doc);
    for (const Page &page : doc.pages)
        for (const auto &line : pageLines(page)) table.rows << rowOf(line, column);
    return table;
}

void writeXlsx(const Document &doc, const QString &fileName) { writeTableXlsx(documentTable(doc), fileName); }

void writeCsv(const Document &doc, const QString &fileName) { writeTableText(documentTable(doc), fileName); }

void writeTabSeparated(const Document &doc, const QString &fileName) { writeTableTabText(documentTable(doc), fileName); }

// The bytes must be UTF-8, since the page's meta tag declares that character set.
void writeHtml(const Document &doc, const QString &fileName, bool html32) { writeBytes(htmlOf(doc, html32).toUtf8(), fileName); }

// Latin-1 loses nothing here: rtfText has turned every unit from 0x80 up into an escape made of
// ASCII characters.
void writeRtf(const Document &doc, const QString &fileName) { writeBytes(rtfOf(doc).toLatin1(), fileName); }

void writeXml(const Document &doc, const QString &fileName) { writeBytes(xmlOf(doc), fileName); }

void exportDocument(const Document &doc, const QString &fileName, ExportFormat format)
{
    // There is no default case, so a compiler can warn when a new format is added without a
    // writer.
    switch (format) {
    case ExportFormat::Pdf: writePdf(doc, fileName); return;
    case ExportFormat::Text: writeText(doc, fileName); return;
    case ExportFormat::Xlsx: writeXlsx(doc, fileName); return;
    case ExportFormat::Csv: writeCsv(doc, fileName); return;
    case ExportFormat::TabSeparated: writeTabSeparated(doc, fileName); return;
    case ExportFormat::Html32: writeHtml(doc, fileName, true); return;
    case ExportFormat::Html40: writeHtml(doc, fileName, false); return;
    case ExportFormat::Rtf: writeRtf(doc, fileName); return;
    case ExportFormat::Xml: writeXml(doc, fileName); return;
    }
}

ExportFormat exportFormatOfFile(const QString &fileName)
{
    // suffix() is the part after the last dot, so "a.b.PDF" gives "pdf". A name without a dot
    // gives an empty suffix and ends at the last throw.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf") return ExportFormat::Pdf;
    if (suffix == u"txt") return ExportFormat::Text;
    if (suffix == u"xlsx") return ExportFormat::Xlsx;
    if (suffix == u"csv") return ExportFormat::Csv;
    if (suffix == u"tsv") return ExportFormat::TabSeparated;
    // Both endings give HTML 4.01; a caller who wants HTML 3.2 has to pass that format itself.
    if (suffix == u"htm" || suffix == u"html") return ExportFormat::Html40;
    if (suffix == u"rtf") return ExportFormat::Rtf;
    if (suffix == u"xml") return ExportFormat::Xml;
    if (suffix == u"xls")
        throw ReportError(QStringLiteral("Spreadsheets are written as Excel workbooks (.xlsx); a .xls file cannot be written."));
    if (suffix == u"doc" || suffix == u"docx")
        throw ReportError(QStringLiteral("Reports are not written as Word documents; rich text (.rtf) opens in Word."));
    throw ReportError(QStringLiteral("Reports cannot be exported as .%1 files.").arg(suffix));
}

} // namespace plat::report

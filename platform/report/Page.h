#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;
class QTextOption;
class QPainter;

namespace plat::report {

// A report output that could not be written.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One thing drawn on a page. Places and sizes are in millimetres from the
// page's top left corner; fonts keep their point sizes on every device.
struct PageItem {
    enum class Kind { Text, RichText, Image, Rect, Line, Bars };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;   // Text: plain text; RichText: HTML
    QFont font;
    int flags = 0;  // Qt alignment and Qt::TextWordWrap (see breaksLongWords)
    QColor color = Qt::black;
    QColor fill;    // Rect: the fill, none when invalid
    double penWidth = 0.2; // Rect and Line, mm
    QImage image;
    std::vector<QRectF> bars; // Bars: the dark bars of a bar code
};

struct Page {
    QSizeF size; // mm
    std::vector<PageItem> items;
};

// A report whose laying out was stopped (the officer cancelled it).
class ReportCancelled : public ReportError {
public:
    ReportCancelled() : ReportError(QStringLiteral("The report was cancelled.")) {}
};

// What a report came to: its pages, ready for any device.
struct Document {
    QString title;
    std::vector<Page> pages;
    // The device the report is on: "Screen", and "Printer" while its
    // after-print event runs for a copy sent to a printer.
    QString deviceType = QStringLiteral("Screen");
    // The report's after-print event (Report::afterPrint): run by what
    // printed the report, with deviceType "Printer".
    std::function<void(const Document &)> afterPrint;
};

// Qt::TextWrapAnywhere beside Qt::TextWordWrap in a text's flags: the text
// wraps between words and breaks only a word too long for its width (Qt
// alone would break every line anywhere). Such a text is drawn and measured
// with wrapOptionOf.
bool breaksLongWords(int flags);
QTextOption wrapOptionOf(int flags);

// Lays rich text (HTML) out as a page prints it: `widthMm` wide, its fonts at
// their point sizes whatever the screen's resolution. The document's units
// are points.
void layOutRichText(QTextDocument &doc, const QString &html, const QFont &font, double widthMm);

// Draws a page on a painter whose device has `dotsPerMm` dots per millimetre.
void paintPage(QPainter &painter, const Page &page, double dotsPerMm);
// Draws every page on a paged device (a PDF writer or a printer), one
// device page per report page, each at its own size.
void paintDocument(const Document &doc, QPagedPaintDevice &device);

// The page as a picture at `dpi`, white behind.
QImage pageImage(const Page &page, double dpi = 96);

// The items of a page in reading order, line by line: items whose tops lie
// within 1.5 mm of each other share a line, read left to right. Texts (plain
// and rich) that are not empty, and with `pictures` the pictures too.
std::vector<std::vector<const PageItem *>> pageLines(const Page &page, bool pictures = false);
// What a text item reads as plain text (rich text without its markup).
QString plainText(const PageItem &item);

// Exports (the other kinds: DocumentExport.h). Each throws ReportError when
// the file cannot be written.
void writePdf(const Document &doc, const QString &fileName);
// The texts of every page, line by line in reading order; pages are parted
// by a form feed.
QString documentText(const Document &doc);
void writeText(const Document &doc, const QString &fileName);

} // namespace plat::report

/*
 * Draws laid-out pages on any painter and reads their texts back in order. Items are placed in
 * millimetres, and each painting routine takes a factor of dots per millimetre, so one path
 * through paintPage and paintItem serves the PDF writer, printers and pictures. For text output,
 * pageLines regroups the items into lines and plainText strips the markup from rich text. A PDF is
 * painted first and its page sizes are then adjusted in the finished file.
 */
#include "platform/report/Page.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

namespace plat::report {

namespace {

QRectF scaled(const QRectF &r, double f) { return {r.x() * f, r.y() * f, r.width() * f, r.height() * f}; }

void paintItem(QPainter &p, const PageItem &item, double f)
{
    const QRectF r = scaled(item.rect, f);
    switch (item.kind) {
    case PageItem::Kind::Text:
        // Most texts share the font and colour of the one before.
        if (!(p.font() == item.font)) p.setFont(item.font);
        // Shapes painted earlier may have left the painter without a pen, and text drawn that way
        // would not show; so the style is checked besides the colour.
        if (p.pen().color() != item.color || p.pen().style() != Qt::SolidLine) p.setPen(item.color);
        if (breaksLongWords(item.flags)) p.drawText(r, item.text, wrapOptionOf(item.flags));
        else p.drawText(r, item.flags, item.text);
        break;
    case PageItem::Kind::RichText: {
        QTextDocument doc;
        layOutRichText(doc, item.text, item.font, item.rect.width());
        // The document lays out in points; the device may have other dots.
        const double toDevice = f * 25.4 / 72.0;
        // The layout is in points, so the painter is scaled for this item only: at 600 dots per
        // inch one point becomes 8.33 dots. Without the restore, the items after it would be moved
        // and enlarged too.
        p.save();
        p.translate(r.topLeft());
        p.scale(toDevice, toDevice);
        doc.drawContents(&p, QRectF(0, 0, doc.textWidth(), item.rect.height() * 72.0 / 25.4));
        p.restore();
        break;
    }
    case PageItem::Kind::Image:
        if (!item.image.isNull()) {
            // Kept to its proportions, centred in its place.
            QSizeF s = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s), item.image);
        }
        break;
    case PageItem::Kind::Rect:
        // A Qt pen of width 0 still draws a thin line, so no outline has to be asked for with
        // NoPen.
        p.setPen(item.penWidth > 0 ? QPen(item.color, item.penWidth * f) : QPen(Qt::NoPen));
        p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        p.drawRect(r);
        break;
    case PageItem::Kind::Line:
        p.setPen(QPen(item.color, item.penWidth * f));
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case PageItem::Kind::Bars:
        p.setPen(Qt::NoPen);
        p.setBrush(item.color);
        // The bars carry their own places on the page; the item's rect is not used.
        for (const QRectF &b : item.bars) p.drawRect(scaled(b, f));
        break;
    }
}

QPageLayout layoutFor(const Page &page)
{
    const QPageSize size(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Qt's PDF writer rounds page sizes to whole points; a card of 144.78 mm
// (410.4 pt) would come out 0.4 pt short. The media box of each page is set
// to its exact size in place: same length, so no offset in the file moves.
void exactMediaBoxes(const QString &fileName, const Document &doc)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadWrite)) return;
    QByteArray data = f.readAll();
    static const QByteArray key("/MediaBox [0 0 ");
    qsizetype at = 0;
    bool changed = false;
    for (const Page &page : doc.pages) {
        // Each search starts where the last box ended, so boxes are matched to pages by their
        // order in the file.
        at = data.indexOf(key, at);
        if (at < 0) break;
        at += key.size();
        const qsizetype end = data.indexOf(']', at);
        if (end < 0) break;
        const QList<QByteArray> old = data.mid(at, end - at).split(' ');
        if (old.size() != 2) continue;
        const double exact[2] = {page.size.width() * 72.0 / 25.4, page.size.height() * 72.0 / 25.4};
        QByteArray box;
        for (int n = 0; n < 2; ++n) {
            const qsizetype dot = old[n].indexOf('.');
            // The new number takes as many decimals as the old one: 410.4 in place of "410.000"
            // becomes "410.400", again seven characters.
            QByteArray v = QByteArray::number(exact[n], 'f', dot < 0 ? 0 : int(old[n].size() - dot - 1));
            if (v.size() != old[n].size()) v = old[n]; // a size that would move the file's offsets stays
            box += (n ? " " : "") + v;
        }
        if (box.size() == end - at) {
            data.replace(at, box.size(), box);
            changed = true;
        }
        at = end;
    }
    // The length is unchanged, so writing from the start covers the old content exactly.
    if (changed && f.seek(0)) f.write(data);
}

} // namespace

bool breaksLongWords(int flags)
{
    // Both bits must be set; either one alone leaves the text to Qt's own wrapping.
    const int both = Qt::TextWordWrap | Qt::TextWrapAnywhere;
    return (flags & both) == both;
}

QTextOption wrapOptionOf(int flags)
{
    QTextOption option(Qt::Alignment(flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

std::vector<std::vector<const PageItem *>> pageLines(const Page &page, bool pictures)
{
    // The result points into page.items, so the page must outlive it and its items must not be
    // added to or removed meanwhile.
    std::vector<const PageItem *> items;
    for (const PageItem &i : page.items)
        if (((i.kind == PageItem::Kind::Text || i.kind == PageItem::Kind::RichText) && !i.text.isEmpty()) ||
            (pictures && i.kind == PageItem::Kind::Image && !i.image.isNull()))
            items.push_back(&i);
    std::stable_sort(items.begin(), items.end(), [](const PageItem *a, const PageItem *b) { return a->rect.top() < b->rect.top(); });
    std::vector<std::vector<const PageItem *>> lines;
    double lineTop = -1e9;
    for (const PageItem *i : items) {
        // The distance is taken from the first item of the line, not from the one before, so small
        // steps cannot add up: of tops at 10, 11 and 12 mm the first two share a line and the
        // third starts a new one.
        if (lines.empty() || i->rect.top() - lineTop > 1.5) {
            lines.emplace_back();
            lineTop = i->rect.top();
        }
        lines.back().push_back(i);
    }
    for (auto &line : lines)
        std::stable_sort(line.begin(), line.end(), [](const PageItem *a, const PageItem *b) { return a->rect.left() < b->rect.left(); });
    return lines;
}

QString plainText(const PageItem &i)
{
    if (i.kind != PageItem::Kind::RichText) return i.text;
    QTextDocument doc;
    doc.setHtml(i.text);
    return doc.toPlainText();
}

void layOutRichText(QTextDocument &doc, const QString &html, const QFont &font, double widthMm)
{
    // A device of 72 dots per inch: one dot is one point, so a font keeps its
    // size in the document's units (the screen's resolution would enlarge it).
    static QImage points = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(72 / 0.0254));
        i.setDotsPerMeterY(qRound(72 / 0.0254));
        return i;
    }();
    // The layout keeps a pointer to this device, which is why the image is static and outlives the
    // document.
    doc.documentLayout()->setPaintDevice(&points);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    doc.setHtml(html);
    doc.setTextWidth(widthMm * 72.0 / 25.4);
}

void paintPage(QPainter &painter, const Page &page, double dotsPerMm)
{
    // Later items are painted over earlier ones, so the order of the items matters.
    for (const PageItem &item : page.items) paintItem(painter, item, dotsPerMm);
}

void paintDocument(const Document &doc, QPagedPaintDevice &device)
{
    if (doc.pages.empty()) return;
    // The first page's layout has to be set before the painter begins, as that already starts a
    // page.
    device.setPageLayout(layoutFor(doc.pages.front()));
    QPainter painter;
    if (!painter.begin(&device)) throw ReportError(QStringLiteral("The report could not be drawn on its device."));
    const double f = device.logicalDpiX() / 25.4;
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        if (n > 0) {
            // A layout takes effect with the next page, so it is set before newPage.
            device.setPageLayout(layoutFor(doc.pages[n]));
            device.newPage();
        }
        paintPage(painter, doc.pages[n], f);
    }
    painter.end();
}

QImage pageImage(const Page &page, double dpi)
{
    const double f = dpi / 25.4;
    // At least one pixel each way, since a painter cannot begin on an image of no size.
    QImage image(qMax(1, qRound(page.size.width() * f)), qMax(1, qRound(page.size.height() * f)), QImage::Format_RGB32);
    // Fonts are sized in points, so the image needs its resolution before painting: at 96 dpi a 10
    // point font is 13.3 pixels high.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, page, f);
    return image;
}

void writePdf(const Document &doc, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Parlane"));
    paintDocument(doc, writer);
    // paintDocument has ended its painter by now, so the PDF is complete on disk and can be
    // changed in place.
    exactMediaBoxes(fileName, doc);
    if (!QFile::exists(fileName)) throw ReportError(QStringLiteral("The file %1 could not be written.").arg(fileName));
}

QString documentText(const Document &doc)
{
    QString out;
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        // The form feed stands between pages only, with none after the last.
        if (n > 0) out += u'\f';
        for (const auto &line : pageLines(doc.pages[n])) {
            QStringList parts;
            for (const PageItem *i : line) parts << plainText(*i);
            out += parts.join(u' ') + u'\n';
        }
    }
    return out;
}

void writeText(const Document &doc, const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(documentText(doc).toUtf8()) < 0)
        throw ReportError(QStringLiteral("The file %1 could not be written.").arg(fileName));
}

} // namespace plat::report

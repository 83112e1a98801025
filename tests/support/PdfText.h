#pragma once

// Reads a PDF back through poppler's pdftotext: its text page by page (with
// the layout kept, so a printed line stays one line) and its words with their
// places.

#include <QImage>
#include <QList>
#include <QPointF>
#include <QProcess>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace testsupport {

inline QString runPdfToText(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One string per page.
inline QStringList pdfPages(const QString &file)
{
    QStringList pages = runPdfToText({QStringLiteral("-layout"), file, QStringLiteral("-")}).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

struct PdfWord {
    int page = 0; // from 1
    QString text;
    double x = 0, y = 0; // top left, in points
    double right = 0, bottom = 0; // in points
};

struct PdfLayout {
    QList<QSizeF> pageSizes; // points
    QList<PdfWord> words;
    QList<PdfWord> find(const QString &text) const
    {
        QList<PdfWord> out;
        for (const PdfWord &w : words)
            if (w.text == text) out << w;
        return out;
    }
};

inline PdfLayout pdfLayout(const QString &file)
{
    PdfLayout out;
    const QString html = runPdfToText({QStringLiteral("-bbox"), file, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    static const QRegularExpression any(page.pattern() + u'|' + word.pattern());
    for (auto it = any.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            out.pageSizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        } else {
            out.words << PdfWord{int(out.pageSizes.size()), m.captured(7), m.captured(3).toDouble(), m.captured(4).toDouble(),
                                 m.captured(5).toDouble(), m.captured(6).toDouble()};
        }
    }
    return out;
}

constexpr double kPointsPerMm = 72.0 / 25.4;

// A page of the PDF (from 1) as poppler's pdftoppm draws it at `dpi`; null
// when it cannot be drawn.
inline QImage pdfPageImage(const QString &pdf, int page, int dpi = 72)
{
    QProcess p;
    const QString stem = pdf + QStringLiteral("-page");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"), pdf, stem});
    if (!p.waitForFinished(30000)) return {};
    QImage out;
    for (const QString &suffix : {QStringLiteral("-%1.png"), QStringLiteral("-0%1.png"), QStringLiteral("-00%1.png")})
        if (out.load(stem + suffix.arg(page))) break;
    return out;
}

// What a reader would find cut on the pages of a PDF: a word drawn in part
// only (cut at the edge of its place, its last letter leaves no ink), a word
// drawn over another one, and a word outside the page's margins. The text of
// a PDF cannot tell: it keeps a word whole wherever the page cuts it.
inline QStringList cutWords(const QString &pdf, double marginMm)
{
    constexpr int kInkDpi = 200;
    constexpr double kSlack = 0.5; // points
    const double toPixels = kInkDpi / 72.0, margin = marginMm * kPointsPerMm;
    const PdfLayout layout = pdfLayout(pdf);
    QStringList faults;
    QImage image;
    int imagePage = 0;
    for (qsizetype n = 0; n < layout.words.size(); ++n) {
        const PdfWord &w = layout.words.at(n);
        const QString where = QStringLiteral("page %1: \"%2\"").arg(w.page).arg(w.text);
        const QSizeF page = layout.pageSizes.value(w.page - 1);
        if (w.x < margin - kSlack || w.y < margin - kSlack || w.right > page.width() - margin + kSlack ||
            w.bottom > page.height() - margin + kSlack)
            faults << where + QStringLiteral(" lies outside the margins");
        const QRectF box = QRectF(QPointF(w.x, w.y), QPointF(w.right, w.bottom)).adjusted(kSlack, kSlack, -kSlack, -kSlack);
        for (qsizetype o = n + 1; o < layout.words.size() && layout.words.at(o).page == w.page; ++o) {
            const PdfWord &other = layout.words.at(o);
            if (box.intersects(QRectF(QPointF(other.x, other.y), QPointF(other.right, other.bottom))))
                faults << where + QStringLiteral(" is drawn over \"%1\"").arg(other.text);
        }
        // The right half of the word's last letter, by the word's mean letter width.
        if (imagePage != w.page) {
            image = pdfPageImage(pdf, w.page, kInkDpi);
            imagePage = w.page;
        }
        const double letter = (w.right - w.x) / std::max<qsizetype>(1, w.text.size());
        const QRect end = QRectF(QPointF((w.right - letter / 2) * toPixels, w.y * toPixels),
                                 QPointF((w.right - letter / 10) * toPixels, w.bottom * toPixels))
                              .toAlignedRect()
                              .intersected(image.rect());
        bool inked = false;
        for (int y = end.top(); !inked && y <= end.bottom(); ++y)
            for (int x = end.left(); !inked && x <= end.right(); ++x) inked = qGray(image.pixel(x, y)) < 160;
        if (!inked) faults << where + QStringLiteral(" is cut: its end leaves no ink");
    }
    return faults;
}

} // namespace testsupport

#pragma once

// Reads a PDF back through poppler's pdftotext: its text page by page (with
// the layout kept, so a printed line stays one line) and its words with their
// places.

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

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
    static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    static const QRegularExpression any(page.pattern() + u'|' + word.pattern());
    for (auto it = any.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            out.pageSizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        } else {
            out.words << PdfWord{int(out.pageSizes.size()), m.captured(5), m.captured(3).toDouble(), m.captured(4).toDouble()};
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

} // namespace testsupport

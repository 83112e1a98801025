/*
 * Collects scripted pen strokes, draws strokes as a picture and writes the text that binds them to
 * an exported file. Strokes enter through AddStroke, which AddPoints also uses, and leave through
 * Strokes() as plain polygons. The two free functions take such polygons from whichever pad
 * produced them and keep no state.
 */
#include "devices/utSignaturePad.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

void TScriptedSignaturePad::AddStroke(const QPolygonF &stroke)
{
    // Both conditions are checked when the stroke arrives, so strokes given before capturing
    // starts are lost, not queued.
    if (m_state == 1 && m_connected && !stroke.isEmpty()) m_strokes << stroke;
}

void TScriptedSignaturePad::AddPoints(int points)
{
    QPolygonF stroke;
    // Four points give x = 100, 550, 1000, 1450 and y = 300, 320, 340, 360; y starts again at 300
    // after seven points. All of it lies inside the 2000 by 600 area. With zero points the stroke
    // stays empty and AddStroke drops it.
    for (int i = 0; i < points; ++i) stroke << QPointF(100 + i * 1800.0 / qMax(1, points), 300 + (i % 7) * 20);
    AddStroke(stroke);
}

int TScriptedSignaturePad::NumberOfTabletPoints() const
{
    int n = 0;
    for (const QPolygonF &s : m_strokes) n += int(s.size());
    return n;
}

QImage RenderSignaturePicture(const QList<QPolygonF> &strokes, const QSizeF &area, const QSize &size, int penWidth,
                              const QDateTime &timeStamp)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A penWidth of 10 gives 2 pixels; values below 5 still draw a full pixel.
    const qreal pen = qMax<qreal>(1.0, penWidth / 5.0);
    // The strokes' own extent, so that a small signature fills the picture.
    QRectF bounds;
    for (const QPolygonF &s : strokes) bounds = bounds.united(s.boundingRect());
    // A single dot or an exactly horizontal or vertical line has an empty extent, so the whole pad
    // area is used instead of magnifying it without limit.
    if (bounds.isEmpty()) bounds = QRectF(QPointF(0, 0), area);
    bounds.adjust(-1, -1, 1, 1);
    // The time stamp has a band of its own below the strokes.
    const int stampHeight = qMax(8, size.height() / 7);
    const QRectF target =
        QRectF(QPointF(0, 0), QSizeF(size)).adjusted(pen, pen, -pen, -pen - (timeStamp.isValid() ? stampHeight + 1 : 0));
    // The smaller ratio keeps the proportions: strokes 400 by 100 in a 200 by 100 target are
    // scaled by 0.5, not 1.
    const qreal scale = qMin(target.width() / bounds.width(), target.height() / bounds.height());
    painter.translate(target.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    // The painter scales the pen too, so dividing by scale first brings the line back to pen
    // pixels.
    painter.setPen(QPen(Qt::black, pen / scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF &s : strokes) {
        if (s.size() == 1) painter.drawPoint(s.first());
        else painter.drawPolyline(s);
    }
    // The stamp is laid out in picture pixels, so the stroke transform must be gone before it is
    // drawn.
    painter.resetTransform();
    if (timeStamp.isValid()) {
        QFont font = painter.font();
        font.setPixelSize(stampHeight);
        painter.setFont(font);
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -1), Qt::AlignRight | Qt::AlignBottom,
                         timeStamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    return image;
}

QString SignatureBindingText(const QList<QPolygonF> &strokes, const QString &exportedFile)
{
    QFile file(exportedFile);
    if (exportedFile.isEmpty() || !QFileInfo(exportedFile).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    QStringList parts;
    for (const QPolygonF &s : strokes) {
        QStringList points;
        // Coordinates are rounded to whole units: (10.4, 20.6) becomes "10,21". Two strokes read
        // like "10,21 12,25|30,40" before the base64 step.
        for (const QPointF &p : s) points << QStringLiteral("%1,%2").arg(qRound(p.x())).arg(qRound(p.y()));
        parts << points.join(u' ');
    }
    return QStringLiteral("PLSIG1;") + QString::fromLatin1(hash.result().toHex()) + u';' +
           QString::fromLatin1(parts.join(u'|').toUtf8().toBase64());
}

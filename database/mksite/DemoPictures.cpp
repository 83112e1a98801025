// The pictures of the demo booking records.

#include "database/mksite/DemoBookingRecordsInternal.h"
#include "database/mksite/DemoRows.h"

#include <QImage>
#include <QPainter>

namespace parlane {

// The order of painting makes the depth: the dark shape is the coloured one moved 6 pixels right
// and 8 down, and it is drawn first so that only its edge shows as a shadow.
QByteArray demoItemPhoto(const QColor &colour)
{
    QImage photo(160, 120, QImage::Format_RGB32);
    photo.fill(QColor(0x9a, 0x9a, 0x96));
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6e, 0x6e, 0x6a));
    p.drawRoundedRect(QRectF(34, 30, 100, 70), 12, 12);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(28, 22, 100, 70), 12, 12);
    p.setBrush(colour.lighter(150));
    p.drawEllipse(QRectF(48, 36, 28, 20));
    // Painting has to be finished before jpegOf reads the image, so the painter is ended here and
    // not left to its destructor.
    p.end();
    return jpegOf(photo);
}

QByteArray demoBookingPhoto()
{
    QImage photo(240, 300, QImage::Format_RGB32);
    photo.fill(QColor(0xd8, 0xd8, 0xd2));
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x7a), 2));
    for (int y = 20; y < 300; y += 40) p.drawLine(0, y, 240, y);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0x5a, 0x8c));
    // The shape runs from 210 to 330 on a picture 300 high, so its lower rounded corners fall
    // outside and only the shoulders show.
    p.drawRoundedRect(QRectF(30, 210, 180, 120), 40, 40);
    p.setBrush(QColor(0xb5, 0x8a, 0x6a));
    p.drawRect(QRectF(100, 170, 40, 50));
    p.drawEllipse(QRectF(72, 70, 96, 120));
    p.setBrush(QColor(0x3a, 0x2a, 0x20));
    // Qt counts these angles in sixteenths of a degree from three o'clock, so 180 * 16 is the
    // upper half of the ellipse.
    p.drawChord(QRectF(70, 62, 100, 80), 0, 180 * 16);
    p.end();
    return jpegOf(photo);
}

} // namespace parlane

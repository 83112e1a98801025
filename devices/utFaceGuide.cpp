/*
 * Fits a 4:5 rectangle into a picture by keeping the side that limits it and deriving the other.
 * The texts and bands are then worked out from that rectangle.
 */
#include "devices/utFaceGuide.h"

#include <QtGlobal>
#include <cmath>

namespace {

// n / d rounded, halves to the even number; whole numbers keep 0.8 exact.
int roundHalfEven(qint64 n, qint64 d)
{
    // Expects n of zero or more and d above zero. 5 / 2 stays at 2 and 7 / 2 goes up to 4.
    const qint64 q = n / d, r = n % d;
    if (2 * r > d || (2 * r == d && q % 2 != 0)) return int(q + 1);
    return int(q);
}

} // namespace

TQvFaceGuide TQvFaceGuide::For(QSize picture)
{
    TQvFaceGuide g;
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0) return g;
    int width, height;
    // Multiplied crosswise to stay in whole numbers: 600x800 gives 3000 < 3200, so the guide is
    // 600x750 with 25 rows left above and below.
    if (qint64(w) * 5 < qint64(h) * 4) { // w / h below 0.8
        width = w;
        height = roundHalfEven(qint64(w) * 5, 4);
    } else {
        height = h;
        width = roundHalfEven(qint64(h) * 4, 5);
    }
    g.Rect = QRect((w - width) / 2, (h - height) / 2, width, height);
    g.Compliant = std::fabs(double(width) / height - 0.8) < 0.01 && width >= 480 && height >= 600;
    return g;
}

QString TQvFaceGuide::ResolutionText() const
{
    return QStringLiteral(" Resolution: %1x%2").arg(Rect.width()).arg(Rect.height());
}

QString TQvFaceGuide::AspectRatioText() const
{
    const double ratio = Rect.height() > 0 ? double(Rect.width()) / Rect.height() : 0.0;
    return QStringLiteral(" Aspect Ratio: %1").arg(ratio, 3, 'f', 2);
}

QString TQvFaceGuide::CompliantText() const
{
    return QStringLiteral(" ANSI/NIST Compliant: %1").arg(Compliant ? QStringLiteral("Yes") : QStringLiteral("No"));
}

QRect TQvFaceGuide::BandBefore(QSize picture) const
{
    // At exactly 4:5 both left and top are 0, and both bands come out empty.
    if (Rect.left() != 0) return QRect(0, 0, Rect.left(), picture.height());
    return QRect(0, 0, picture.width(), Rect.top());
}

QRect TQvFaceGuide::BandAfter(QSize picture) const
{
    // QRect::right() is the last column inside the rectangle, hence the one added and taken off.
    if (Rect.left() != 0) return QRect(Rect.right() + 1, 0, picture.width() - Rect.right() - 1, picture.height());
    return QRect(0, Rect.bottom() + 1, picture.width(), picture.height() - Rect.bottom() - 1);
}

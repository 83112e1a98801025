/*
 * Draws an image centred and as large as fits, keeping its proportions: 200 by 100 in a 100 by 100
 * area becomes 100 by 50, starting 25 down.
 */
#include "platform/ui/ImagePrint.h"

#include <QPainter>

namespace plat {

bool drawImageFitted(QPainter &painter, const QRectF &area, const QImage &image)
{
    if (image.isNull() || !painter.isActive() || area.isEmpty()) return false;
    QSizeF size = image.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    return true;
}

} // namespace plat

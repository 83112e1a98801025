#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace plat {

// Draws `image` into `area` as large as it fits with its proportions kept,
// centred. False when there is nothing to draw or the painter is not active.
bool drawImageFitted(QPainter &painter, const QRectF &area, const QImage &image);

} // namespace plat

#pragma once

#include <QRectF>
#include <QString>
#include <vector>

namespace plat::report {

// The dark bars of `text` as a Code 128 symbol (coded by libzint), laid into
// `box` from its left edge, one module being `box` width over the symbol's
// modules. Empty when the text cannot be coded.
std::vector<QRectF> code128Bars(const QString &text, const QRectF &box);

} // namespace plat::report

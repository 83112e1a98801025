#include "platform/report/Code128.h"

#include <memory>
#include <zint.h>

namespace plat::report {

std::vector<QRectF> code128Bars(const QString &text, const QRectF &box)
{
    std::vector<QRectF> bars;
    const QByteArray data = text.toUtf8();
    if (data.isEmpty()) return bars;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) return bars;
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0)
        return bars;
    const double scale = box.width() / symbol->vector->width;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        bars.emplace_back(box.left() + r->x * scale, box.top(), r->width * scale, box.height());
    return bars;
}

} // namespace plat::report

/*
 * Turns a text into the dark bars of a Code 128 symbol: libzint encodes it and lays it out as
 * vector rectangles, which are then scaled into the caller's box. An empty text or a failed step
 * gives no bars.
 */
#include "platform/report/Code128.h"

#include "platform/os/LoadOnUse.h"

#include <memory>
#include <zint.h>

namespace plat::report {

namespace {

// libzint's routines: loaded when a bar code is first drawn, never at start.
#define PLAT_ZINT_ROUTINES(X) X(ZBarcode_Buffer_Vector) X(ZBarcode_Create) X(ZBarcode_Delete) X(ZBarcode_Encode)

struct ZintApi {
    PLAT_ZINT_ROUTINES(PLAT_ON_USE_POINTER)
    ZintApi()
    {
        const OnUseLibrary library("libzint.so.2.11", "drawing a bar code");
        PLAT_ZINT_ROUTINES(PLAT_ON_USE_BIND)
    }
};

const ZintApi &libzint() { return loadedOnUse<ZintApi>(); }

} // namespace

std::vector<QRectF> code128Bars(const QString &text, const QRectF &box)
{
    std::vector<QRectF> bars;
    const QByteArray data = text.toUtf8();
    if (data.isEmpty()) return bars;
    // The symbol goes back to libzint's own delete routine on every return below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(libzint().ZBarcode_Create(), libzint().ZBarcode_Delete);
    if (!symbol) return bars;
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    // Results below ZINT_ERROR are warnings, and the bars are still drawn.
    if (libzint().ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size())) >= ZINT_ERROR ||
        libzint().ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0)
        return bars;
    // A symbol 200 units wide in a box 50 wide gets a scale of 0.25.
    const double scale = box.width() / symbol->vector->width;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        bars.emplace_back(box.left() + r->x * scale, box.top(), r->width * scale, box.height());
    return bars;
}

} // namespace plat::report

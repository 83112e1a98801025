/*
 * Turns picture bytes of unknown kind into a QImage, with an empty image as the answer to failure.
 * decodePicture() looks at the first bytes: JPEG goes to JpegImage, a placeable metafile to
 * renderMetafile(), and the rest to Qt's image reader. The pixel limit is tested on the declared
 * size where there is one, before decoding; metafiles are scaled down to it instead of being
 * refused.
 */
#include "platform/os/Picture.h"

#include "platform/os/JpegImage.h"
#include "platform/os/LoadOnUse.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cmath>

#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace plat {

namespace {

bool fits(const QSize &size, qint64 maxPixels)
{
    // An unknown size (-1 by -1) is invalid and does not fit. The product is taken in 64 bits,
    // since 65536 by 65536 would overflow an int.
    return size.isValid() && qint64(size.width()) * size.height() <= maxPixels;
}

bool isPlaceableMetafile(const QByteArray &bytes)
{
    // The length is tested first, so the four-byte read stays inside the data. The value is D7 CD
    // C6 9A read as a little-endian number.
    return bytes.size() >= 22 && qFromLittleEndian<quint32>(bytes.constData()) == 0x9AC6CDD7u;
}

// libwmf's routines: loaded when a metafile is first drawn, never at start.
#define PLAT_WMF_ROUTINES(X) \
    X(wmf_api_create) X(wmf_api_destroy) X(wmf_display_size) X(wmf_gd_image_pixels) \
    X(wmf_mem_close) X(wmf_mem_open) X(wmf_play) X(wmf_scan) \
    X(wmf_gd_function)

struct LibWmf {
    PLAT_WMF_ROUTINES(PLAT_ON_USE_POINTER)
    LibWmf()
    {
        const OnUseLibrary library("libwmf-0.2.so.7", "drawing a metafile picture");
        PLAT_WMF_ROUTINES(PLAT_ON_USE_BIND)
    }
};

const LibWmf &libwmf() { return loadedOnUse<LibWmf>(); }

// The library's state for one picture, destroyed however the drawing ends.
struct WmfApi {
    wmfAPI *api = nullptr;
    bool opened = false;
    ~WmfApi()
    {
        // The memory stream is closed while the API object it belongs to still exists. Either step
        // is skipped if drawing never got that far.
        if (opened) libwmf().wmf_mem_close(api);
        if (api) libwmf().wmf_api_destroy(api);
    }
};

} // namespace

QImage renderMetafile(const QByteArray &bytes, double dpi, qint64 maxPixels)
{
    if (!isPlaceableMetafile(bytes)) return {};
    try {
        libwmf();
    } catch (const LibraryMissing &e) {
        // Drawn as a picture that cannot be read, and the reason logged.
        qWarning("%s", qPrintable(e.message()));
        return {};
    }
    WmfApi w;
    wmfAPI_Options options = {};
    options.function = libwmf().wmf_gd_function;
    // Quiet: a picture that cannot be drawn is an empty picture, not a message.
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (libwmf().wmf_api_create(&w.api, flags, &options) != wmf_E_None) return {};
    // libwmf reads the bytes in place and never writes them.
    QByteArray data = bytes;
    if (libwmf().wmf_mem_open(w.api, reinterpret_cast<unsigned char *>(data.data()), long(data.size())) != wmf_E_None) return {};
    w.opened = true;
    wmfD_Rect box;
    if (libwmf().wmf_scan(w.api, 0, &box) != wmf_E_None) return {};
    unsigned int width = 0, height = 0;
    if (libwmf().wmf_display_size(w.api, &width, &height, dpi, dpi) != wmf_E_None || width == 0 || height == 0) return {};
    const double area = double(width) * double(height);
    if (area > double(maxPixels)) {
        // Both sides shrink by the square root of the ratio, which keeps the shape: 4000 by 2000
        // with a limit of 2,000,000 gives a factor of 0.5, so 2000 by 1000. A very thin picture
        // keeps at least one pixel each way.
        const double shrink = std::sqrt(double(maxPixels) / area);
        width = std::max(1u, unsigned(width * shrink));
        height = std::max(1u, unsigned(height * shrink));
    }
    wmf_gd_t *device = WMF_GD_GetData(w.api);
    device->type = wmf_gd_image;
    device->width = width;
    device->height = height;
    device->bbox = box;
    if (libwmf().wmf_play(w.api, 0, &box) != wmf_E_None || !device->gd_image) return {};
    const int *pixels = libwmf().wmf_gd_image_pixels(device->gd_image);
    if (!pixels) return {};
    // The library's true colour: 7 bits of transparency (0 opaque) over red, green, blue.
    QImage image(int(width), int(height), QImage::Format_ARGB32);
    for (int y = 0; y < int(height); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < int(width); ++x) {
            const unsigned p = unsigned(pixels[size_t(y) * width + size_t(x)]);
            // Turns 7-bit transparency into 8-bit opacity: 0 becomes 255, 127 becomes 0, and 64
            // becomes 127.
            const int alpha = 255 - int(((p >> 24) & 0x7f) * 255 / 127);
            line[x] = qRgba(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff), alpha);
        }
    }
    return image;
}

QImage decodePicture(const QByteArray &bytes, qint64 maxPixels)
{
    if (bytes.isEmpty()) return {};
    if (bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8) {
        try {
            // The size is checked first, so an oversized picture never reaches decode().
            if (!fits(JpegImage::sizeOf(bytes), maxPixels)) return {};
            return JpegImage::decode(bytes);
        } catch (const JpegError &) {
            return {};
        }
    }
    if (isPlaceableMetafile(bytes)) return renderMetafile(bytes, 96, maxPixels);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Some formats do not tell their size beforehand; those pass here and are measured after
    // reading.
    if (size.isValid() && !fits(size, maxPixels)) return {};
    QImage image;
    if (!reader.read(&image) || !fits(image.size(), maxPixels)) return {};
    return image;
}

} // namespace plat

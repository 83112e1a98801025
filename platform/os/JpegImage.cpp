/*
 * Converts between JPEG bytes and QImage through libjpeg, and keeps both forms of a picture in
 * step. decode(), sizeOf() and encode() share one pattern: prepare the error manager, put the
 * libjpeg struct on the heap, call setjmp, then create the struct. A fatal error in the library
 * jumps back to that setjmp, where the struct is destroyed and a JpegError thrown. loadFromData()
 * and assign() change the members only after the codec has succeeded.
 */
#include "platform/os/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace plat {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the caller's setjmp. Everything that changes after the
// setjmp lives on the heap behind pointers set before it, so nothing is left
// indeterminate by the jump.
struct ErrorManager {
    // Must stay the first member: libjpeg knows only this part, and errorExit() casts its address
    // back to the whole struct.
    jpeg_error_mgr pub{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

void errorExit(j_common_ptr cinfo)
{
    auto *e = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings (a truncated file, extra bytes) are not errors: the picture shows as far as it goes.
void emitMessage(j_common_ptr, int) {}

void prepareErrors(ErrorManager &e)
{
    // Goes first, as it fills in all the handlers; the default error_exit would end the process.
    jpeg_std_error(&e.pub);
    e.pub.error_exit = errorExit;
    e.pub.emit_message = emitMessage;
}

struct DecodeState {
    jpeg_decompress_struct cinfo{};
    QImage image;
    std::unique_ptr<unsigned char[]> cmykRow;
    // Set once the struct exists, so that the setjmp branch does not destroy one whose creation
    // failed.
    bool created = false;
};

struct EncodeState {
    jpeg_compress_struct cinfo{};
    QImage source;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    bool created = false;
    ~EncodeState() { std::free(buffer); }
};

} // namespace

QImage JpegImage::decode(const QByteArray &data)
{
    if (data.isEmpty()) return {};
    ErrorManager err;
    prepareErrors(err);
    const auto state = std::make_unique<DecodeState>();
    state->cinfo.err = &err.pub;
    // Gives 0 when set and 1 when errorExit() jumps here. A local with a destructor must not be
    // made below and still be alive at a libjpeg call, as the jump would skip its destructor.
    if (setjmp(err.jump)) {
        if (state->created) jpeg_destroy_decompress(&state->cinfo);
        throw JpegError(QStringLiteral("Not a readable JPEG picture: %1").arg(QString::fromLocal8Bit(err.message)));
    }
    jpeg_create_decompress(&state->cinfo);
    state->created = true;
    jpeg_mem_src(&state->cinfo, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&state->cinfo, TRUE);

    const bool grey = state->cinfo.num_components == 1;
    const bool cmyk = state->cinfo.jpeg_color_space == JCS_CMYK || state->cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but neither into RGB, so four-ink pictures are read as CMYK and
    // converted by hand below.
    state->cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&state->cinfo);

    const int width = int(state->cinfo.output_width);
    const int height = int(state->cinfo.output_height);
    // Grayscale8 and RGB888 rows have the byte layout libjpeg writes, so it fills the image
    // directly; CMYK rows go through cmykRow first.
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : cmyk ? QImage::Format_RGB32 : QImage::Format_RGB888;
    state->image = QImage(width, height, format);
    if (state->image.isNull()) {
        jpeg_destroy_decompress(&state->cinfo);
        throw JpegError(QStringLiteral("The JPEG picture is too large (%1 x %2).").arg(width).arg(height));
    }
    if (cmyk) state->cmykRow.reset(new unsigned char[size_t(width) * 4]);
    while (state->cinfo.output_scanline < state->cinfo.output_height) {
        const int y = int(state->cinfo.output_scanline);
        JSAMPROW row = cmyk ? state->cmykRow.get() : state->image.scanLine(y);
        jpeg_read_scanlines(&state->cinfo, &row, 1);
        if (cmyk) {
            // Adobe writes CMYK inverted: each value is already 255 minus the ink.
            auto *out = reinterpret_cast<QRgb *>(state->image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const unsigned char *p = state->cmykRow.get() + size_t(x) * 4;
                // With p[3] at 255, no black ink, the colour stays as stored; a stored 200 with
                // p[3] at 128 gives 200 * 128 / 255 = 100.
                out[x] = qRgb(p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255);
            }
        }
    }
    jpeg_finish_decompress(&state->cinfo);
    jpeg_destroy_decompress(&state->cinfo);
    state->created = false;
    if (format == QImage::Format_RGB888) return state->image.convertToFormat(QImage::Format_RGB32);
    return state->image;
}

QSize JpegImage::sizeOf(const QByteArray &data)
{
    if (data.isEmpty()) return {};
    ErrorManager err;
    prepareErrors(err);
    const auto state = std::make_unique<DecodeState>();
    state->cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        if (state->created) jpeg_destroy_decompress(&state->cinfo);
        throw JpegError(QStringLiteral("Not a readable JPEG picture: %1").arg(QString::fromLocal8Bit(err.message)));
    }
    jpeg_create_decompress(&state->cinfo);
    state->created = true;
    jpeg_mem_src(&state->cinfo, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&state->cinfo, TRUE);
    const QSize size(int(state->cinfo.image_width), int(state->cinfo.image_height));
    jpeg_destroy_decompress(&state->cinfo);
    state->created = false;
    return size;
}

QByteArray JpegImage::encode(const QImage &image, int quality)
{
    if (image.isNull()) return {};
    ErrorManager err;
    prepareErrors(err);
    const auto state = std::make_unique<EncodeState>();
    const bool grey = image.format() == QImage::Format_Grayscale8;
    // Formats other than Grayscale8 become three bytes a pixel, matching input_components and
    // JCS_RGB below; transparency is lost.
    state->source = grey ? image : image.convertToFormat(QImage::Format_RGB888);
    state->cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        if (state->created) jpeg_destroy_compress(&state->cinfo);
        throw JpegError(QStringLiteral("The picture could not be written as JPEG: %1").arg(QString::fromLocal8Bit(err.message)));
    }
    jpeg_create_compress(&state->cinfo);
    state->created = true;
    jpeg_mem_dest(&state->cinfo, &state->buffer, &state->size);
    state->cinfo.image_width = JDIMENSION(state->source.width());
    state->cinfo.image_height = JDIMENSION(state->source.height());
    state->cinfo.input_components = grey ? 1 : 3;
    state->cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Works from the colour space and component count, so those are set before it; it also sets a
    // quality of its own, so jpeg_set_quality() comes after.
    jpeg_set_defaults(&state->cinfo);
    jpeg_set_quality(&state->cinfo, qBound(1, quality, 100), TRUE);
    jpeg_start_compress(&state->cinfo, TRUE);
    while (state->cinfo.next_scanline < state->cinfo.image_height) {
        // libjpeg takes non-const rows but only reads them.
        JSAMPROW row = const_cast<unsigned char *>(state->source.constScanLine(int(state->cinfo.next_scanline)));
        jpeg_write_scanlines(&state->cinfo, &row, 1);
    }
    jpeg_finish_compress(&state->cinfo);
    jpeg_destroy_compress(&state->cinfo);
    state->created = false;
    // Copies the bytes, since state frees its buffer on return.
    return QByteArray(reinterpret_cast<const char *>(state->buffer), qsizetype(state->size));
}

void JpegImage::loadFromData(const QByteArray &data)
{
    // Decoded first: when this throws, the old bytes and the old image both stay.
    QImage decoded = decode(data);
    m_data = data;
    m_image = std::move(decoded);
}

void JpegImage::assign(const QImage &image, int quality)
{
    QByteArray coded = encode(image, quality);
    // Decoded from the coded bytes, so image() shows the losses of the coding just as a later load
    // would. A null image codes to nothing and empties both members.
    m_image = coded.isEmpty() ? QImage() : decode(coded);
    m_data = std::move(coded);
}

void JpegImage::clear()
{
    m_data.clear();
    m_image = QImage();
}

} // namespace plat

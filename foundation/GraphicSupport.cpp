/*
 * Recognises stored pictures by their first bytes, decodes them and turns picture files into bytes
 * for storage. Reading strips an optional 8-byte header, picks a class from the first two bytes
 * and calls the matching decoder, which gives a null image when it fails. Storing goes the other
 * way: StorePicture encodes as JPEG, and PictureFileForStorage returns bytes for its caller to
 * store, throwing when the file is unusable. Every path through decodeJpeg or a Qt reader compares
 * the announced size with kMaxPicturePixels before decoding.
 */
#include "foundation/GraphicSupport.h"

#include "platform/db/Dataset.h"
#include "platform/os/JpegImage.h"
#include "platform/os/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <stdexcept>

namespace {

bool fitsOnScreen(const QSize &size)
{
    // Multiplied as 64-bit: 50,000 by 50,000 is 2,500,000,000, which would overflow an int.
    return size.isValid() && qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

QImage decodeJpeg(const QByteArray &bytes)
{
    try {
        // Only the size is read here, so an oversized picture is refused before memory for its
        // pixels is needed.
        if (!fitsOnScreen(plat::JpegImage::sizeOf(bytes))) return {};
        return plat::JpegImage::decode(bytes);
    } catch (const plat::JpegError &) {
        return {};
    }
}

// Bitmaps and icons through Qt's readers, refused before decoding when too big.
QImage decodeWithQt(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Holds the reader to the format named by the caller instead of letting the content choose
    // another one.
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    // A reader that cannot tell the size beforehand gives an invalid one; such a picture is still
    // tried.
    if (size.isValid() && !fitsOnScreen(size)) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

} // namespace

TGraphicClass GraphicClassOf(const QByteArray &bytes)
{
    if (bytes.size() < 2) return TGraphicClass::None;
    // Read as little-endian, so the bytes appear swapped: a JPEG starts FF D8 and matches 0xD8FF,
    // a bitmap's "BM" matches 0x4D42. Zero is the reserved word that opens an icon file.
    switch (qFromLittleEndian<quint16>(bytes.constData())) {
    case 0: return TGraphicClass::Icon;
    case 0x4D42: return TGraphicClass::Bitmap;
    case 0xCDD7: return TGraphicClass::Metafile;
    case 0xD8FF: return TGraphicClass::Jpeg;
    default: return TGraphicClass::None;
    }
}

QByteArray WithoutGraphicHeader(const QByteArray &bytes)
{
    // The test below reads bytes 0 to 7, so at least eight must be there.
    if (bytes.size() <= 7) return bytes;
    const char *p = bytes.constData();
    // All three fields must agree before anything is cut. In a 108-byte value the length field
    // must say 100; otherwise the bytes are returned whole.
    const bool header = qFromLittleEndian<quint16>(p) == 1 && qFromLittleEndian<quint16>(p + 2) == 0x0100 &&
                        qint64(qFromLittleEndian<quint32>(p + 4)) == qint64(bytes.size()) - 8;
    return header ? bytes.mid(8) : bytes;
}

QImage TEnhBlobField::PictureOf(const QByteArray &stored)
{
    const QByteArray bytes = WithoutGraphicHeader(stored);
    switch (GraphicClassOf(bytes)) {
    case TGraphicClass::Jpeg: return decodeJpeg(bytes);
    case TGraphicClass::Bitmap: return decodeWithQt(bytes, "BMP");
    case TGraphicClass::Icon: return decodeWithQt(bytes, "ICO");
    // Drawn by libwmf; one it cannot read stays empty.
    case TGraphicClass::Metafile: return plat::renderMetafile(bytes);
    case TGraphicClass::None: break;
    }
    return {};
}

void TEnhBlobField::SaveToPicture(QImage &Picture) const { Picture = PictureOf(m_field.asBlob()); }

void TEnhBlobField::SaveToBitmap(QImage &Bitmap) const
{
    const QByteArray bytes = WithoutGraphicHeader(m_field.asBlob());
    if (GraphicClassOf(bytes) == TGraphicClass::Jpeg) {
        const QImage picture = decodeJpeg(bytes);
        // An unreadable JPEG leaves the caller's bitmap as it was.
        if (picture.isNull()) return;
        if (Bitmap.isNull()) {
            Bitmap = picture;
            return;
        }
        // QPainter cannot paint on an 8-bit indexed image, and one-bit formats could not hold the
        // picture's colours.
        if (Bitmap.format() == QImage::Format_Invalid || Bitmap.format() == QImage::Format_Indexed8 ||
            Bitmap.format() == QImage::Format_Mono || Bitmap.format() == QImage::Format_MonoLSB)
            Bitmap = Bitmap.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&Bitmap);
        // Painted at the top left without scaling: the bitmap keeps its size, and whatever reaches
        // beyond it is cut off.
        painter.drawImage(0, 0, picture);
        return;
    }
    // Here the caller's bitmap is always replaced, and becomes null when the bytes are no readable
    // BMP.
    Bitmap = decodeWithQt(bytes, "BMP");
}

void TEnhBlobField::SaveToAnyImage(plat::JpegImage &aGraphic) const
{
    const QByteArray bytes = m_field.asBlob();
    // An empty field leaves aGraphic unchanged.
    if (bytes.isEmpty()) return;
    aGraphic.loadFromData(bytes);
}

void TEnhBlobField::SaveToStrings(QStringList &Strings) const
{
    QString text = QString::fromUtf8(m_field.asBlob());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Strings = text.split(u'\n');
    // Text that ends in a line break would otherwise yield an extra empty line: "a\r\nb\r\n" gives
    // a and b. Only one is removed, and an empty field gives an empty list.
    if (!Strings.isEmpty() && Strings.last().isEmpty()) Strings.removeLast();
}

void StorePicture(plat::Field &field, const QImage &picture)
{
    if (picture.isNull()) {
        ClearPicture(field);
        return;
    }
    field.setValue(plat::JpegImage::encode(picture));
}

// The variant is null but typed as a byte array, which sets the field to null rather than to an
// empty value.
void ClearPicture(plat::Field &field) { field.setValue(QVariant(QMetaType::fromType<QByteArray>())); }

QByteArray PictureFileForStorage(const QString &fileName, qint64 maxBytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(QStringLiteral("The picture file could not be read.").toStdString());
    // Checked before readAll, so a huge file is not loaded into memory.
    if (file.size() > maxBytes)
        throw std::runtime_error(
            QStringLiteral("The picture file is too large (at most %1 MB).").arg(maxBytes / (1024 * 1024)).toStdString());
    const QByteArray bytes = file.readAll();
    const auto notAPicture = [] { return std::runtime_error("The file is not a picture that can be shown."); };
    if (GraphicClassOf(bytes) == TGraphicClass::Jpeg) {
        // Decoded only to prove that it can be shown. The original bytes are returned, which
        // avoids a second lossy compression.
        if (decodeJpeg(bytes).isNull()) throw notAPicture();
        return bytes;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format is named, so any picture type Qt can read is accepted and converted to JPEG below.
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && !fitsOnScreen(size)) throw notAPicture();
    QImage image;
    // The size is tested again on the decoded image, because the reader may not have known it
    // beforehand.
    if (!reader.read(&image) || !fitsOnScreen(image.size())) throw notAPicture();
    return plat::JpegImage::encode(image);
}

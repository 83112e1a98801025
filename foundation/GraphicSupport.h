#pragma once

#include "platform/os/Picture.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace plat {
class Field;
class JpegImage;
} // namespace plat

// Pictures (agency logos, visitor pictures, mug shots) are stored in blob
// columns without any mark of their format: the format is told by the first
// 16-bit word of the bytes (little-endian).
enum class TGraphicClass { None, Icon, Bitmap, Metafile, Jpeg };

// 00 00 icon, "BM" bitmap, D7 CD placeable metafile, FF D8 JPEG, else none.
TGraphicClass GraphicClassOf(const QByteArray &bytes);

// The bytes after the old graphic-field header (word 1, word 0x0100, then a
// 32-bit length equal to the byte count minus 8); the bytes as they are when
// there is no such header.
QByteArray WithoutGraphicHeader(const QByteArray &bytes);

// The most pixels a stored picture may have to be shown: a bigger one shows
// as no picture rather than taking the workstation's memory.
constexpr qint64 kMaxPicturePixels = plat::kMaxPicturePixels;

// A blob field read as a picture. Every reading that meets bytes it cannot
// show (unknown, corrupt, too big) gives an empty picture and no error.
class TEnhBlobField {
public:
    explicit TEnhBlobField(const plat::Field &field) : m_field(field) {}

    // The picture's class is recognised (a bitmap behind the old header
    // included) and the picture loaded; unrecognised bytes clear it.
    void SaveToPicture(QImage &Picture) const;
    // The bitmap loads from the bytes after the old header (or all of them);
    // JPEG content is decoded and drawn at the bitmap's top-left corner, the
    // bitmap keeping its size (a bitmap without size takes the picture's).
    void SaveToBitmap(QImage &Bitmap) const;
    // A JPEG graphic loads itself from the bytes when there is at least one;
    // an empty field changes nothing. Throws plat::JpegError on bad bytes.
    void SaveToAnyImage(plat::JpegImage &aGraphic) const;
    // The bytes as text, one line per string.
    void SaveToStrings(QStringList &Strings) const;

    // The picture the bytes hold, as SaveToPicture shows it.
    static QImage PictureOf(const QByteArray &bytes);

private:
    const plat::Field &m_field;
};

// The graphic field: a blob field whose data type is graphic.
using TEnhGraphicField = TEnhBlobField;

// Storing a picture into a blob field (the dataset editing): as JPEG, the
// stored form of the program's pictures. A null image clears the field.
void StorePicture(plat::Field &field, const QImage &picture);
// Empties a picture field.
void ClearPicture(plat::Field &field);

// A picture file a user chose, made ready to store: it must decode as a
// picture, hold at most `maxBytes` bytes and kMaxPicturePixels pixels; it is
// stored as JPEG (a JPEG file as it is). Throws std::runtime_error with the
// reason otherwise.
QByteArray PictureFileForStorage(const QString &fileName, qint64 maxBytes = 20LL * 1024 * 1024);

#pragma once

#include <QByteArray>
#include <QImage>

namespace plat {

// The most pixels a stored picture may have to be drawn: a bigger one draws
// as no picture rather than taking the workstation's memory.
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

// A stored picture of any kind the program draws: JPEG (libjpeg-turbo), a
// placeable Windows metafile (renderMetafile), and every format Qt reads
// (PNG, BMP, GIF, icons ...), told by its bytes. Bytes that are no picture,
// cannot be read or hold more than `maxPixels` give an empty image, never an error.
QImage decodePicture(const QByteArray &bytes, qint64 maxPixels = kMaxPicturePixels);

// A placeable Windows metafile (it starts with D7 CD C6 9A) drawn by libwmf
// at `dpi`, on a transparent ground, at most `maxPixels` (a bigger picture is
// drawn smaller). Empty when libwmf cannot read it.
QImage renderMetafile(const QByteArray &bytes, double dpi = 96, qint64 maxPixels = kMaxPicturePixels);

} // namespace plat

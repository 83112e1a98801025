#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <stdexcept>

namespace plat {

// Data that libjpeg could not read or write.
class JpegError : public std::runtime_error {
public:
    explicit JpegError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A JPEG picture as the program keeps it: the compressed bytes as stored (a
// picture blob is written back unchanged) and the decoded image, coded by
// libjpeg-turbo. An empty image holds no bytes and no pixels.
class JpegImage {
public:
    JpegImage() = default;

    // Takes a JPEG stream; an empty stream gives an empty image. Throws
    // JpegError when the bytes are not a JPEG the library can read.
    void loadFromData(const QByteArray &data);
    // Replaces the picture by `image` coded at `quality` (1..100).
    void assign(const QImage &image, int quality = 90);
    void clear();

    bool isEmpty() const { return m_data.isEmpty(); }
    const QByteArray &data() const { return m_data; }
    const QImage &image() const { return m_image; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // The codec on its own. decode() gives RGB32 (grey pictures as Grayscale8).
    static QImage decode(const QByteArray &data);
    // The picture's size from its header alone, before any pixel is decoded.
    // Throws JpegError when the header cannot be read.
    static QSize sizeOf(const QByteArray &data);
    static QByteArray encode(const QImage &image, int quality = 90);

private:
    QByteArray m_data;
    QImage m_image;
};

} // namespace plat

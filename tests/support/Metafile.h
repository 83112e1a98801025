#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace testsupport {

// A placeable Windows metafile of one inch square (100 units to the inch)
// holding a rectangle over all of it, filled with a solid brush of
// `colorRef` (0x00BBGGRR), as a Windows program would store a picture.
inline QByteArray placeableMetafile(quint32 colorRef)
{
    QByteArray header;
    QDataStream h(&header, QIODevice::WriteOnly);
    h.setByteOrder(QDataStream::LittleEndian);
    const quint16 words[] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 100, 100, 0, 0};
    quint16 checksum = 0;
    for (quint16 w : words) {
        h << w;
        checksum ^= w;
    }
    h << checksum;

    QByteArray records;
    QDataStream r(&records, QIODevice::WriteOnly);
    r.setByteOrder(QDataStream::LittleEndian);
    r << quint32(5) << quint16(0x020B) << qint16(0) << qint16(0);                                // window origin
    r << quint32(5) << quint16(0x020C) << qint16(100) << qint16(100);                            // window extent
    r << quint32(7) << quint16(0x02FC) << quint16(0) << colorRef << quint16(0);                  // solid brush
    r << quint32(4) << quint16(0x012D) << quint16(0);                                            // select it
    r << quint32(7) << quint16(0x041B) << qint16(100) << qint16(100) << qint16(0) << qint16(0); // rectangle
    r << quint32(3) << quint16(0);                                                               // end

    QByteArray meta;
    QDataStream m(&meta, QIODevice::WriteOnly);
    m.setByteOrder(QDataStream::LittleEndian);
    m << quint16(1) << quint16(9) << quint16(0x0300) << quint32(9 + records.size() / 2) << quint16(1) << quint32(7) << quint16(0);
    return header + meta + records;
}

} // namespace testsupport

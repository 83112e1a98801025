#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace testsupport {

// The text (UTF-8) of one member of a zip file (an exported workbook), read
// with libzip. Throws std::runtime_error naming the file, the member and the
// reason when it cannot.
QString zipText(const QString &zip, const QString &member);

// What a zip archive in memory holds, read with libzip: the entries by name,
// or the libzip error of the first entry that could not be read
// (ZIP_ER_NOPASSWD without a password, ZIP_ER_WRONGPASSWD with a wrong one).
struct ZipContents {
    QMap<QString, QByteArray> entries;
    int error = 0;
    // Each entry's encryption method (ZIP_EM_AES_256 ...).
    QMap<QString, int> encryption;
};
ZipContents readZip(const QByteArray &archive, const QString &password = {});

} // namespace testsupport

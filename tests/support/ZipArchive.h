#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace testsupport {

// What a zip archive holds, read with libzip: the entries by name, or the
// libzip error of the first entry that could not be read (ZIP_ER_NOPASSWD
// without a password, ZIP_ER_WRONGPASSWD with a wrong one).
struct ZipContents {
    QMap<QString, QByteArray> entries;
    int error = 0;
    // Each entry's encryption method (ZIP_EM_AES_256 ...).
    QMap<QString, int> encryption;
};
ZipContents readZip(const QByteArray &archive, const QString &password = {});

// The attachments of a MIME message as the loopback mail server received
// them (base64 parts), by file name.
QMap<QString, QByteArray> mailAttachments(const QByteArray &message);
// The part of a multipart form upload named `name`.
QByteArray formPart(const QByteArray &request, const QByteArray &name);

} // namespace testsupport

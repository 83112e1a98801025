/*
 * Takes test data back out of three containers held in memory: a zip archive, a MIME message and a
 * multipart form request. The zip reader goes through libzip entry by entry and stops at the first
 * failure, which it returns as a code beside whatever was read until then. The other two search
 * the raw bytes for header text and boundary lines and cut out what lies between. The functions
 * share no state and can be called in any order.
 */
#include "tests/support/ZipArchive.h"

#include <QList>
#include <zip.h>

namespace testsupport {

ZipContents readZip(const QByteArray &archive, const QString &password)
{
    ZipContents out;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller: libzip reads them in place, so archive must stay
    // unchanged until zip_discard below.
    zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!source) {
        out.error = zip_error_code_zip(&error);
        return out;
    }
    zip_t *zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip) {
        out.error = zip_error_code_zip(&error);
        // A failed open leaves the source with the caller; after a successful one it belongs to
        // the archive and goes with zip_discard.
        zip_source_free(source);
        return out;
    }
    const QByteArray secret = password.toUtf8();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && !out.error; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        const QString name = QString::fromUtf8(stat.name);
        // Noted before the entry is opened, so an entry that fails for want of a password still
        // shows how it is encrypted.
        out.encryption.insert(name, stat.encryption_method);
        zip_file_t *file = zip_fopen_index_encrypted(zip, zip_uint64_t(i), 0, password.isEmpty() ? nullptr : secret.constData());
        if (!file) {
            out.error = zip_error_code_zip(zip_get_error(zip));
            break;
        }
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        if (read != zip_int64_t(stat.size)) out.error = zip_error_code_zip(zip_file_get_error(file));
        zip_fclose(file);
        if (!out.error) out.entries.insert(name, data);
    }
    zip_discard(zip);
    return out;
}

QMap<QString, QByteArray> mailAttachments(const QByteArray &message)
{
    QMap<QString, QByteArray> out;
    static const QByteArray key("filename=\"");
    qsizetype at = 0;
    while ((at = message.indexOf(key, at)) >= 0) {
        at += key.size();
        const qsizetype nameEnd = message.indexOf('"', at);
        const QString name = QString::fromUtf8(message.mid(at, nameEnd - at));
        const qsizetype body = message.indexOf("\r\n\r\n", nameEnd);
        const qsizetype end = message.indexOf("\r\n--", body + 4);
        // body stands on the first byte of the blank line, hence the 4 bytes skipped. With body at
        // 0 in "\r\n\r\nQUJD\r\n--x", end is 8 and the 4 bytes from 4 on are "QUJD", which decodes
        // to "ABC".
        QByteArray text = message.mid(body + 4, end - body - 4);
        text.replace("\r\n", "");
        out.insert(name, QByteArray::fromBase64(text));
        at = end;
    }
    return out;
}

QByteArray formPart(const QByteArray &request, const QByteArray &name)
{
    const qsizetype b = request.indexOf("boundary=");
    if (b < 0) return {};
    // The 9 is the length of "boundary=". A header ending in boundary=abc gives "\r\n--abc"; with
    // the line break part of the delimiter, the one before the closing boundary stays out of the
    // returned part.
    const QByteArray boundary = "\r\n--" + request.mid(b + 9, request.indexOf("\r\n", b) - b - 9).trimmed();
    const qsizetype part = request.indexOf("name=\"" + name + "\"");
    if (part < 0) return {};
    const qsizetype body = request.indexOf("\r\n\r\n", part) + 4;
    const qsizetype end = request.indexOf(boundary, body);
    return request.mid(body, end - body);
}

} // namespace testsupport

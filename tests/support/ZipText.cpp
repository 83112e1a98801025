/*
 * Reads zip data with libzip in two ways: one member of a file on disk as text, where a failure is
 * thrown, and a whole archive in memory, where a failure comes back as a libzip code. The file
 * reader leaves by several throws once the archive is open, so a destructor closes it. The memory
 * reader has a single way out after opening and closes its archive by hand.
 */
#include "tests/support/ZipText.h"

#include <QFile>
#include <stdexcept>
#include <zip.h>

namespace testsupport {

QString zipText(const QString &zip, const QString &member)
{
    // Only builds the exception; the throw stands at each place of use, so the compiler and the
    // reader both see that control ends there.
    const auto fail = [&](const QString &why) {
        return std::runtime_error(QStringLiteral("cannot read %1 from %2: %3").arg(member, zip, why).toStdString());
    };
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        // There is no archive to ask for a message yet, so the bare code is wrapped in an error
        // object. The text belongs to that object and is copied before zip_error_fini releases it.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw fail(why);
    }
    // Declared right after the open succeeds, so the archive is released on the return and on
    // every throw below. Discarding fits an archive opened only to be read.
    const struct Discard {
        zip_t *archive;
        ~Discard() { zip_discard(archive); }
    } discard{archive};

    const QByteArray name = member.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name.constData(), 0, &stat) != 0) throw fail(QString::fromUtf8(zip_strerror(archive)));
    zip_file_t *file = zip_fopen(archive, name.constData(), 0);
    if (!file) throw fail(QString::fromUtf8(zip_strerror(archive)));
    // Gathered in pieces of at most 16384 bytes, so a member of 20000 bytes takes at least two
    // reads. A result of 0 ends the member, a negative one is an error.
    QByteArray bytes;
    char buffer[16384];
    zip_int64_t n;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, qsizetype(n));
    // Copied before zip_fclose, because the message belongs to the open member.
    const QString why = n < 0 ? QString::fromUtf8(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (n < 0) throw fail(why);
    // The size is compared only if libzip marks it as known; otherwise the end of the data is
    // taken as the end of the member.
    if ((stat.valid & ZIP_STAT_SIZE) && zip_uint64_t(bytes.size()) != stat.size) throw fail(QStringLiteral("the member is cut short"));
    return QString::fromUtf8(bytes);
}

ZipContents readZip(const QByteArray &archive, const QString &password)
{
    ZipContents out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!source) {
        out.error = zip_error_code_zip(&error);
        return out;
    }
    zip_t *zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip) {
        out.error = zip_error_code_zip(&error);
        zip_source_free(source);
        return out;
    }
    const QByteArray secret = password.toUtf8();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // Entries read before a failure stay in the result, so a caller must look at error before
    // taking entries as complete.
    for (zip_int64_t i = 0; i < count && !out.error; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        const QString name = QString::fromUtf8(stat.name);
        out.encryption.insert(name, stat.encryption_method);
        // An empty password is passed as null, which makes libzip fall back on the archive's
        // default password; none is set here, so an encrypted entry reports ZIP_ER_NOPASSWD.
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

} // namespace testsupport

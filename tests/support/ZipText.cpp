#include "tests/support/ZipText.h"

#include <QFile>
#include <stdexcept>
#include <zip.h>

namespace testsupport {

QString zipText(const QString &zip, const QString &member)
{
    const auto fail = [&](const QString &why) {
        return std::runtime_error(QStringLiteral("cannot read %1 from %2: %3").arg(member, zip, why).toStdString());
    };
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw fail(why);
    }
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
    QByteArray bytes;
    char buffer[16384];
    zip_int64_t n;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, qsizetype(n));
    const QString why = n < 0 ? QString::fromUtf8(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (n < 0) throw fail(why);
    if ((stat.valid & ZIP_STAT_SIZE) && zip_uint64_t(bytes.size()) != stat.size) throw fail(QStringLiteral("the member is cut short"));
    return QString::fromUtf8(bytes);
}

} // namespace testsupport

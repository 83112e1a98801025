/*
 * Lists the program and the shared libraries mapped into it, with versions read from file names:
 * dl_iterate_phdr() hands each module to collect(), and loadedModules() drops repeats and builds
 * the entries.
 */
#include "platform/os/LoadedModules.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <link.h>

namespace plat {

namespace {

int collect(struct dl_phdr_info *info, size_t, void *data)
{
    auto *paths = static_cast<QStringList *>(data);
    const QString path = info->dlpi_name ? QString::fromLocal8Bit(info->dlpi_name) : QString();
    // The program itself comes first with an empty name; vdso has no file.
    if (!path.startsWith(u'/')) return 0;
    paths->append(path);
    return 0;
}

} // namespace

QString moduleVersionFromPath(const QString &path)
{
    static const QRegularExpression versioned(QStringLiteral("\\.so\\.([0-9][0-9.]*)$"));
    // The link's target is asked first, as its name often tells more: libx.so.5 leading to
    // libx.so.5.16 gives 5.16, not 5. A plain libx.so gives an empty text.
    for (const QString &candidate : {QFileInfo(path).canonicalFilePath(), path}) {
        const QRegularExpressionMatch m = versioned.match(QFileInfo(candidate).fileName());
        if (m.hasMatch()) return m.captured(1);
    }
    return {};
}

QList<LoadedModule> loadedModules()
{
    QStringList paths;
    // Added here because collect() passes over the program's empty name.
    if (QCoreApplication::instance()) paths << QCoreApplication::applicationFilePath();
    dl_iterate_phdr(collect, &paths);
    QList<LoadedModule> modules;
    QStringList seen;
    for (const QString &path : paths) {
        if (path.isEmpty() || seen.contains(path)) continue;
        seen << path;
        modules.append({QFileInfo(path).fileName(), moduleVersionFromPath(path), path});
    }
    return modules;
}

} // namespace plat

/*
 * Decides whether a library may be loaded from the write permission for others, first on the file
 * and then on the folder that holds it, and answers the reason when it may not.
 */
#include "platform/os/LoadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace plat {

namespace {

bool othersMayWrite(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IWOTH) != 0;
}

} // namespace

QString loadRefusal(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists()) return {};
    // The file a link names is what is loaded, from its own folder.
    const QString target = info.canonicalFilePath();
    if (othersMayWrite(target))
        return QStringLiteral("The library %1 is not loaded: every user of this computer may change it.").arg(target);
    // Write access to the folder is enough to put another file in the library's place, whatever
    // the file's own mode.
    const QString folder = QFileInfo(target).absolutePath();
    if (othersMayWrite(folder))
        return QStringLiteral("The library %1 is not loaded: every user of this computer may change its folder %2.").arg(target, folder);
    return {};
}

} // namespace plat

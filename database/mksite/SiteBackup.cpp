#include "database/mksite/Site.h"
#include "database/mksite/SiteInternal.h"

#include "foundation/QvConfigInfo.h"
#include "platform/db/SqliteSnapshot.h"
#include "platform/os/FindPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// A SQLite site's backup is its folder with its databases in one snapshot,
// in a folder outside the site; a backup is restored as a site of its own.

namespace parlane {

namespace {

const QString kPostgresBackup = QStringLiteral(
    "A PostgreSQL site is backed up with pg_dump -Fc and restored with pg_restore into a new database, which "
    "\"parlane-mksite --repoint <site folder> --postgres <connection string>\" then makes the site's own.");

bool isEmptyOrMissingFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists()) return true;
    return info.isDir() && QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Whether `path`, as the walk of a folder names it, is `folder` or below it.
bool namedBelow(const QString &path, const QString &folder) { return path == folder || path.startsWith(folder + u'/'); }

// Copies the folder `from` to `to`, links as links; `skip` (a folder below
// `from`) is left out.
void copySiteTree(const QString &from, const QString &to, const QString &skip = {})
{
    siteinternal::makeFolder(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!skip.isEmpty() && namedBelow(path, skip)) continue;
        const QFileInfo info = it.fileInfo();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (info.isSymLink()) {
            if (!QFile::link(info.symLinkTarget(), target)) throw SiteError(QStringLiteral("Cannot write %1.").arg(target));
        } else if (info.isDir()) {
            siteinternal::makeFolder(target);
        } else if (!QFile::copy(path, target)) {
            throw SiteError(QStringLiteral("Cannot copy %1 to %2.").arg(path, target));
        }
    }
}

} // namespace

QStringList backupSite(const QString &root, const QString &destination)
{
    if (root.trimmed().isEmpty() || destination.trimmed().isEmpty()) throw SiteError(QStringLiteral("No site folder was given."));
    const QString siteRoot = QDir::cleanPath(QDir::current().absoluteFilePath(root.trimmed()));
    const QString target = QDir::cleanPath(QDir::current().absoluteFilePath(destination.trimmed()));
    const QString ini = siteinternal::settingsFileOf(siteRoot);
    const plat::SiteAddress address =
        plat::SiteAddress::parse(TQuorvaneIni::SiteConnection(siteinternal::storedConnection(ini), ini));
    if (address.engine != plat::Engine::SQLite) throw SiteError(kPostgresBackup);
    // Where they really lead: a folder named through a link to the site, or
    // the site named through one, is inside it all the same.
    if (plat::liesInside(target, siteRoot) || plat::liesInside(target, address.dataSource))
        throw SiteError(QStringLiteral("The backup cannot go inside the site in %1 or its databases' folder %2, and %3 lies there%4: "
                                       "a backup goes to a folder outside the site.")
                            .arg(plat::realPath(siteRoot), plat::realPath(address.dataSource), target,
                                 plat::realPath(target) == target ? QString() : QStringLiteral(" (it leads to %1)").arg(plat::realPath(target))));
    if (!isEmptyOrMissingFolder(target)) throw SiteError(QStringLiteral("%1 holds files already: a backup goes to a new folder.").arg(target));

    try {
        copySiteTree(siteRoot, target, siteinternal::dataFolder(siteRoot));
        const plat::SqliteSnapshot snapshot = plat::snapshotSqliteSite(address, siteinternal::dataFolder(target));
        siteinternal::restrictSiteTree(target);
        return {QStringLiteral("Backup of the site in %1: %2 databases (%3 bytes) in one snapshot, in %4.")
                    .arg(siteRoot)
                    .arg(snapshot.files.size())
                    .arg(snapshot.bytes)
                    .arg(target)};
    } catch (...) {
        // No half backup is left to be taken for a whole one.
        QDir(target).removeRecursively();
        throw;
    }
}

QStringList restoreSite(const QString &source, const QString &destination)
{
    if (source.trimmed().isEmpty() || destination.trimmed().isEmpty()) throw SiteError(QStringLiteral("No site folder was given."));
    const QString from = QDir::cleanPath(QDir::current().absoluteFilePath(source.trimmed()));
    const QString target = QDir::cleanPath(QDir::current().absoluteFilePath(destination.trimmed()));
    siteinternal::settingsFileOf(from);
    if (!QFileInfo::exists(siteinternal::sqliteFile(from, QStringLiteral("JAIL"))))
        throw SiteError(QStringLiteral("%1 holds no backup of a SQLite site (no Data/jail.db). %2").arg(from, kPostgresBackup));
    if (plat::liesInside(target, from) || plat::liesInside(from, target))
        throw SiteError(QStringLiteral("The restored site cannot overlap its backup %1.").arg(from));
    if (!isEmptyOrMissingFolder(target))
        throw SiteError(QStringLiteral("%1 holds files already: a backup is restored into a new folder.").arg(target));
    try {
        copySiteTree(from, target);
        siteinternal::restrictSiteTree(target);
        QStringList told = repointSite(target);
        told.prepend(QStringLiteral("The backup %1 is now the site in %2.").arg(from, target));
        return told;
    } catch (...) {
        QDir(target).removeRecursively();
        throw;
    }
}

} // namespace parlane

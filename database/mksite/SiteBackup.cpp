#include "database/mksite/Site.h"
#include "database/mksite/SiteInternal.h"

#include "foundation/QvConfigInfo.h"
#include "platform/db/SqliteSnapshot.h"
#include "platform/os/Clock.h"
#include "platform/os/FindPath.h"
#include "platform/os/IniFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>
#include <QSaveFile>
#include <QStringList>

#include <exception>

// A SQLite site's backup is its folder with its databases in one snapshot,
// and a mark at its top that the backup writes first as begun and last as
// whole, listing every database file with its length and checksum. Only a
// whole backup whose files are as it wrote them is restored: a live site's
// files copied one by one while desks write, a backup cut short or a folder
// of files copied by hand may hold a check-in torn in two.

namespace parlane {

namespace {

const QString kBackupMark = QStringLiteral("Backup.ini");
const QString kBackupSection = QStringLiteral("Backup");
const QString kBackupFilesSection = QStringLiteral("Files");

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

// Copies the folder `from` to `to`; a backup's mark at the top of `from` and
// `skip` (a folder below `from`, as the walk names it) are left out. A link is
// copied as what it leads to, so that the copy shares no folder (a log folder
// on another disk) with the site it came from; a link that leads back to a
// folder the walk is in would copy without end and is refused. `walking`
// holds where the folders the walk is in really are.
void copySiteTree(const QString &from, const QString &to, const QString &skip = {}, QStringList walking = {})
{
    // A backup's mark lies at its top only.
    const QString mark = walking.isEmpty() ? from + u'/' + kBackupMark : QString();
    walking.append(plat::realPath(from));
    siteinternal::makeFolder(to);
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : entries) {
        const QString path = info.filePath();
        if (path == mark || (!skip.isEmpty() && namedBelow(path, skip))) continue;
        const QString target = to + u'/' + info.fileName();
        if (info.isSymLink() && !info.exists()) continue; // leads nowhere: nothing to copy
        if (info.isDir()) {
            if (info.isSymLink())
                for (const QString &folder : std::as_const(walking))
                    if (plat::liesInside(folder, path))
                        throw SiteError(QStringLiteral("%1 is a link back to %2, which holds it: the site cannot be copied.").arg(path, folder));
            copySiteTree(path, target, skip, walking);
        } else if (!QFile::copy(path, target)) {
            throw SiteError(QStringLiteral("Cannot copy %1 to %2.").arg(path, target));
        }
    }
}

// The SHA-256 of a file in hexadecimal; empty when it cannot be read.
QByteArray backupChecksum(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f)) return {};
    return hash.result().toHex();
}

QString databaseFileName(const QString &database) { return database.toLower() + QStringLiteral(".db"); }

// The mark of the backup in `backup` of the site in `site`: begun while
// `files` (the snapshot's database files) is empty, whole with them.
void writeBackupMark(const QString &backup, const QString &site, const QDateTime &begun, const QStringList &files)
{
    const bool whole = !files.isEmpty();
    QString text = QStringLiteral("; A backup of the Parlane site in %1, taken by \"parlane-mksite --backup\".\n"
                                  "; \"parlane-mksite --restore %2 <new site folder>\" makes it a site of its own;\n"
                                  "; a backup that is not whole, or whose files differ from those listed, is refused.\n"
                                  "[%3]\nSite=%1\nBegun=%4\nWhole=%5\n")
                       .arg(site, backup, kBackupSection, begun.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            whole ? QStringLiteral("1") : QStringLiteral("0"));
    if (whole) {
        text += QStringLiteral("\n[%1]\n").arg(kBackupFilesSection);
        for (const QString &file : files) {
            const QByteArray sum = backupChecksum(file);
            if (sum.isEmpty()) throw SiteError(QStringLiteral("Cannot read %1.").arg(file));
            text += QStringLiteral("%1=%2 %3\n").arg(QFileInfo(file).fileName()).arg(QFileInfo(file).size()).arg(QString::fromLatin1(sum));
        }
    }
    const QString name = backup + u'/' + kBackupMark;
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw SiteError(QStringLiteral("Cannot write %1: %2").arg(name, f.errorString()));
}

// Why the folder `from`, which holds no backup's mark, is not restored:
// what it is, and how a backup is taken.
QString notABackup(const QString &from)
{
    const QString ini = plat::findPathNoCase(from + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"));
    if (ini.isEmpty())
        return QStringLiteral("%1 holds no backup made by \"parlane-mksite --backup\" (no %2): database files copied by hand, "
                              "one by one, may hold a check-in torn in two and are not restored. Take a backup of the site with "
                              "\"parlane-mksite --backup <backup folder> <site folder>\" and restore that.")
            .arg(from, kBackupMark);
    plat::Engine engine = plat::Engine::SQLite;
    try {
        engine = plat::SiteAddress::parse(
                     plat::IniFile::load(ini).readString(QStringLiteral("DataProvider"), QStringLiteral("ConnStr")))
                     .engine;
    } catch (const std::exception &) {
    }
    if (engine == plat::Engine::PostgreSQL)
        return QStringLiteral("%1 is the folder of a PostgreSQL site, not a backup. %2").arg(from, kPostgresBackup);
    return QStringLiteral("%1 is a site, not a backup made by \"parlane-mksite --backup\" (it has no %2): its database files, "
                          "copied one by one while desks write, may hold a check-in torn in two, so a site is never restored "
                          "from them. Take a backup of it with \"parlane-mksite --backup <backup folder> %1\" and restore that "
                          "(a backup made by an earlier build is restored the same way).")
        .arg(from, kBackupMark);
}

// Refuses anything but a whole backup whose database files are as the
// backup wrote them, naming a file that is missing or damaged.
void requireWholeBackup(const QString &from)
{
    const QString markFile = from + u'/' + kBackupMark;
    if (!QFileInfo(markFile).isFile()) throw SiteError(notABackup(from));
    const plat::IniFile mark = plat::IniFile::load(markFile);
    const QString site = mark.readString(kBackupSection, QStringLiteral("Site"));
    if (mark.readString(kBackupSection, QStringLiteral("Whole")) != u"1")
        throw SiteError(QStringLiteral("%1 is a backup of the site in %2 that was never finished (begun %3), not a whole one: it is "
                                       "not restored. Take the backup again with \"parlane-mksite --backup <backup folder> %2\".")
                            .arg(from, site, mark.readString(kBackupSection, QStringLiteral("Begun"))));
    for (const QString &database : plat::siteDatabases()) {
        const QString name = databaseFileName(database);
        const QString file = siteinternal::sqliteFile(from, database);
        const QStringList listed = mark.readString(kBackupFilesSection, name).split(u' ', Qt::SkipEmptyParts);
        bool sized = false;
        const qint64 bytes = listed.value(0).toLongLong(&sized);
        const QString damaged = QStringLiteral("The backup %1 is damaged: its database file %2 ").arg(from, file);
        if (listed.size() != 2 || !sized) throw SiteError(damaged + QStringLiteral("is not listed in %1.").arg(markFile));
        const QFileInfo info(file);
        if (!info.isFile()) throw SiteError(damaged + QStringLiteral("is missing."));
        if (info.size() != bytes)
            throw SiteError(damaged + QStringLiteral("holds %1 bytes, not the %2 the backup wrote.").arg(info.size()).arg(bytes));
        if (QString::fromLatin1(backupChecksum(file)) != listed.at(1))
            throw SiteError(damaged + QStringLiteral("is not as the backup wrote it (its checksum differs)."));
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

    const QDateTime begun = plat::Clock::current().now();
    try {
        siteinternal::makeFolder(target);
        writeBackupMark(target, siteRoot, begun, {});
        copySiteTree(siteRoot, target, siteinternal::dataFolder(siteRoot));
        const plat::SqliteSnapshot snapshot = plat::snapshotSqliteSite(address, siteinternal::dataFolder(target));
        siteinternal::restrictSiteTree(target);
        // Last: the backup is whole from here on.
        writeBackupMark(target, siteRoot, begun, snapshot.files);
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
    if (!QFileInfo(from).isDir()) throw SiteError(QStringLiteral("No backup was found in %1.").arg(from));
    requireWholeBackup(from);
    siteinternal::settingsFileOf(from);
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

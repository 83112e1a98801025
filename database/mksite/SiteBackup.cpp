#include "database/mksite/Site.h"
#include "database/mksite/SiteInternal.h"

#include "foundation/QvConfigInfo.h"
#include "platform/db/SqliteSnapshot.h"
#include "platform/os/Clock.h"
#include "platform/os/FindPath.h"
#include "platform/os/IniFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// A SQLite site's backup is its folder with its databases in one snapshot,
// and a mark at its top that the backup writes first as begun and last as
// whole, listing every database file with its length and checksum. Only a
// whole backup whose files are as it wrote them is restored: a live site's
// files copied one by one while desks write, a backup cut short or a folder
// of files copied by hand may hold a check-in torn in two. A restore takes
// only what the mark vouches for: a backup that holds a link, a FIFO, socket
// or device, or in its database folder anything the mark does not list (a
// journal SQLite would replay into the databases) was changed since it was
// made and is refused, naming what it holds. A failed backup or restore
// takes back what it made and nothing else.

namespace parlane {

namespace {

const QString kBackupMark = QStringLiteral("Backup.ini");
const QString kBackupSection = QStringLiteral("Backup");
const QString kBackupFilesSection = QStringLiteral("Files");
// A mark holds a few lines for each database; one far longer was not
// written by a backup and is not read.
constexpr qint64 kBackupMarkLimit = 64 * 1024;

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
        } else if (!info.isFile()) {
            // Reading a FIFO or a device would wait or run without end.
            throw SiteError(QStringLiteral("%1 is neither a file nor a folder (a FIFO, socket or device): the site cannot be copied.").arg(path));
        } else if (!QFile::copy(path, target)) {
            throw SiteError(QStringLiteral("Cannot copy %1 to %2.").arg(path, target));
        }
    }
}

// The folder a backup or restore writes, and what the tool made of it, so
// that a failure takes back that alone: a folder the user made (empty) is
// emptied again and keeps its permissions; a folder the tool made is removed,
// and so are the folders above it that it made too, while they are empty.
class MadeFolder {
public:
    explicit MadeFolder(const QString &path) : m_path(path) {}

    void make()
    {
        struct stat st {};
        m_existed = ::stat(QFile::encodeName(m_path).constData(), &st) == 0;
        if (m_existed) {
            m_mode = st.st_mode & 07777;
        } else {
            // Deepest first; a name that exists, even as a link leading nowhere, was not made here.
            for (QString folder = m_path; !QFileInfo(folder).exists() && !QFileInfo(folder).isSymLink();) {
                m_made << folder;
                const QString above = QFileInfo(folder).path();
                if (above == folder) break;
                folder = above;
            }
        }
        m_started = true;
        siteinternal::makeFolder(m_path);
    }

    void takeBack() const
    {
        if (!m_started) return;
        if (m_existed) {
            const QFileInfoList entries =
                QDir(m_path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QFileInfo &entry : entries) {
                if (entry.isDir() && !entry.isSymLink()) QDir(entry.filePath()).removeRecursively();
                else QFile::remove(entry.filePath());
            }
            ::chmod(QFile::encodeName(m_path).constData(), m_mode);
            return;
        }
        if (m_made.isEmpty()) return;
        QDir(m_made.first()).removeRecursively();
        for (qsizetype i = 1; i < m_made.size(); ++i) QDir().rmdir(m_made.at(i));
    }

private:
    QString m_path;
    bool m_started = false;
    bool m_existed = false;
    mode_t m_mode = 0;
    QStringList m_made;
};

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

// A file or folder of a backup opened by the restore, closed when it goes.
class OpenedEntry {
public:
    explicit OpenedEntry(int fd) : m_fd(fd) {}
    ~OpenedEntry()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    OpenedEntry(const OpenedEntry &) = delete;
    OpenedEntry &operator=(const OpenedEntry &) = delete;
    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Closes it, false when what was written could not be kept.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

QString systemError() { return qt_error_string(errno); }

// Refuses the link `path` in the backup `backup`: a backup holds what a
// site's links lead to, never a link.
[[noreturn]] void refuseLink(const QString &backup, const QString &path)
{
    throw SiteError(QStringLiteral("The backup %1 holds a link, %2, which leads to %3: a backup made by \"parlane-mksite --backup\" "
                                   "holds no link (it copies what a site's links lead to), so this one was changed since it was "
                                   "made, and it is not restored.")
                        .arg(backup, path, QFileInfo(path).symLinkTarget()));
}

// Refuses the entry `path` of the backup `backup` (`st` its status, a link
// not followed) when it is anything a backup never holds: a link, or a
// FIFO, socket or device, which a restore would wait on or read without end.
void refuseForeignEntry(const QString &backup, const QString &path, const struct stat &st)
{
    if (S_ISLNK(st.st_mode)) refuseLink(backup, path);
    if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) return;
    const QString kind = S_ISFIFO(st.st_mode)  ? QStringLiteral("a FIFO (named pipe)")
                         : S_ISSOCK(st.st_mode) ? QStringLiteral("a socket")
                         : S_ISCHR(st.st_mode)  ? QStringLiteral("a character device")
                         : S_ISBLK(st.st_mode)  ? QStringLiteral("a block device")
                                                : QStringLiteral("of an unknown kind");
    throw SiteError(QStringLiteral("The backup %1 holds %2, which is %3, not a file or folder: a backup made by \"parlane-mksite "
                                   "--backup\" holds none, so this one was changed since it was made, and it is not restored.")
                        .arg(backup, path, kind));
}

// The mark at the top of the backup `from`, read as a backup writes it: a
// plain file of a mark's size. A folder without one is told what it is.
plat::IniFile readBackupMark(const QString &from, const QString &markFile)
{
    const QByteArray name = QFile::encodeName(markFile);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw SiteError(notABackup(from));
        throw SiteError(QStringLiteral("Cannot read %1: %2").arg(markFile, systemError()));
    }
    refuseForeignEntry(from, markFile, st);
    if (!S_ISREG(st.st_mode)) throw SiteError(notABackup(from));
    const auto tooLong = [&](qint64 bytes) {
        return SiteError(QStringLiteral("The backup %1 is damaged: its mark %2 holds %3 bytes, far more than the few lines for each "
                                        "database that a backup writes (at most %4 bytes are read), and it is not restored.")
                             .arg(from, markFile)
                             .arg(bytes)
                             .arg(kBackupMarkLimit));
    };
    if (st.st_size > kBackupMarkLimit) throw tooLong(st.st_size);
    // Not through a link or into a FIFO put there since.
    OpenedEntry file(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen() || ::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode))
        throw SiteError(QStringLiteral("Cannot read %1: it is no longer a plain file.").arg(markFile));
    QByteArray text(kBackupMarkLimit + 1, Qt::Uninitialized);
    qsizetype read = 0;
    while (read < text.size()) {
        const ssize_t n = ::read(file.fd(), text.data() + read, size_t(text.size() - read));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SiteError(QStringLiteral("Cannot read %1: %2").arg(markFile, systemError()));
        if (n == 0) break;
        read += n;
    }
    if (read > kBackupMarkLimit) throw tooLong(read);
    text.truncate(read);
    return plat::IniFile::fromText(QString::fromUtf8(text));
}

// What a backup's mark vouches for: each database file it lists, by name,
// with its length and checksum.
struct BackupMark {
    QString file;
    QHash<QString, QPair<qint64, QString>> databases;
};

// The names in the folder open as `folder` (shown as `shown`), in name order,
// as the file system spells them.
QList<QByteArray> namesIn(int folder, const QString &shown)
{
    const int own = ::dup(folder);
    DIR *dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir) {
        const QString why = systemError();
        if (own >= 0) ::close(own);
        throw SiteError(QStringLiteral("Cannot read the folder %1: %2").arg(shown, why));
    }
    ::rewinddir(dir);
    QList<QByteArray> names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names << name;
    }
    const int failed = errno;
    ::closedir(dir);
    if (failed != 0) throw SiteError(QStringLiteral("Cannot read the folder %1: %2").arg(shown, qt_error_string(failed)));
    std::sort(names.begin(), names.end());
    return names;
}

// Copies the plain file `name` of the folder open as `folder` (shown as
// `shown`) to the new file `target`; a database the mark lists (`listed`) is
// checked against it as its bytes are copied, so that the restored file is
// the one the mark vouches for even if the backup was written into meanwhile.
void copyBackupFile(const QString &backup, int folder, const QByteArray &name, const QString &shown, const QString &target,
                    const QPair<qint64, QString> *listed)
{
    // Never through a link, nor waiting on a FIFO, put there since the walk that checked it.
    OpenedEntry in(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!in.isOpen() && errno == ELOOP) refuseLink(backup, shown);
    struct stat st {};
    if (!in.isOpen() || ::fstat(in.fd(), &st) != 0) throw SiteError(QStringLiteral("Cannot read %1: %2").arg(shown, systemError()));
    refuseForeignEntry(backup, shown, st);
    if (!S_ISREG(st.st_mode)) throw SiteError(QStringLiteral("Cannot read %1: it is no longer a file.").arg(shown));
    OpenedEntry out(::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.isOpen()) throw SiteError(QStringLiteral("Cannot write %1: %2").arg(target, systemError()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 bytes = 0;
    for (;;) {
        const ssize_t n = ::read(in.fd(), buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SiteError(QStringLiteral("Cannot read %1: %2").arg(shown, systemError()));
        if (n == 0) break;
        if (listed) hash.addData(QByteArrayView(buffer.constData(), n));
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out.fd(), buffer.constData() + written, size_t(n - written));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) throw SiteError(QStringLiteral("Cannot write %1: %2").arg(target, systemError()));
            written += w;
        }
        bytes += n;
    }
    // As the backup has it; restrictSiteTree then closes it to others.
    if (::fchmod(out.fd(), st.st_mode & 0777) != 0 || !out.close())
        throw SiteError(QStringLiteral("Cannot write %1: %2").arg(target, systemError()));
    if (listed && (bytes != listed->first || QString::fromLatin1(hash.result().toHex()) != listed->second))
        throw SiteError(QStringLiteral("The backup %1 changed while it was restored: its database file %2 is no longer as the backup "
                                       "wrote it, and it is not restored.")
                            .arg(backup, shown));
}

// Walks the folder `relative` (empty for the top, else ending in '/') of the
// backup `backup`, open as `folder`, never following a link, and refuses
// what a backup never holds: a link, a FIFO, socket or device, and in its
// databases' folder anything its mark does not list. With `to` set, copies
// what it walks to the same place below `to` (the mark left out); `copied`
// gathers the databases copied.
void walkBackupFolder(const QString &backup, int folder, const QString &relative, const BackupMark &mark, const QString &to,
                      QSet<QString> &copied)
{
    const bool databases = backup + u'/' + relative == siteinternal::dataFolder(backup) + u'/';
    for (const QByteArray &name : namesIn(folder, backup + u'/' + relative)) {
        const QString shownName = QFile::decodeName(name);
        const QString shown = backup + u'/' + relative + shownName;
        if (relative.isEmpty() && shownName == kBackupMark) continue;
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            throw SiteError(QStringLiteral("Cannot read %1: %2").arg(shown, systemError()));
        refuseForeignEntry(backup, shown, st);
        if (databases && !mark.databases.contains(shownName))
            throw SiteError(QStringLiteral("The backup %1 was written into since it was made: its database folder holds %2, which its "
                                           "mark %3 does not list. A backup holds there only the databases its mark lists (SQLite "
                                           "would replay a journal beside them into the restored databases), so it is not restored.")
                                .arg(backup, shown, mark.file));
        if (databases && !S_ISREG(st.st_mode))
            throw SiteError(QStringLiteral("The backup %1 is damaged: its database file %2 is not a file.").arg(backup, shown));
        const QString target = to.isEmpty() ? QString() : to + u'/' + relative + shownName;
        if (S_ISDIR(st.st_mode)) {
            OpenedEntry below(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!below.isOpen() && errno == ELOOP) refuseLink(backup, shown);
            if (!below.isOpen()) throw SiteError(QStringLiteral("Cannot read the folder %1: %2").arg(shown, systemError()));
            if (!target.isEmpty() && ::mkdir(QFile::encodeName(target).constData(), 0777) != 0)
                throw SiteError(QStringLiteral("Cannot create the folder %1: %2").arg(target, systemError()));
            walkBackupFolder(backup, below.fd(), relative + shownName + u'/', mark, to, copied);
        } else if (!target.isEmpty()) {
            const auto listed = mark.databases.constFind(shownName);
            copyBackupFile(backup, folder, name, shown, target, databases ? &*listed : nullptr);
            if (databases) copied.insert(shownName);
        }
    }
}

// The walk over the whole backup `backup`; with `to`, its copy there, which
// must hold every database the mark lists.
void walkBackup(const QString &backup, const BackupMark &mark, const QString &to = {})
{
    OpenedEntry top(::open(QFile::encodeName(backup).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.isOpen()) throw SiteError(QStringLiteral("Cannot read the backup %1: %2").arg(backup, systemError()));
    QSet<QString> copied;
    walkBackupFolder(backup, top.fd(), QString(), mark, to, copied);
    if (to.isEmpty()) return;
    for (auto it = mark.databases.cbegin(); it != mark.databases.cend(); ++it)
        if (!copied.contains(it.key()))
            throw SiteError(QStringLiteral("The backup %1 changed while it was restored: its database file %2 is missing, and it is "
                                           "not restored.")
                                .arg(backup, siteinternal::dataFolder(backup) + u'/' + it.key()));
}

// Refuses anything but a whole backup whose database files are as the
// backup wrote them, naming a file that is missing or damaged and anything
// the backup holds that a backup never does. Answers what its mark lists.
BackupMark requireWholeBackup(const QString &from)
{
    const QString markFile = from + u'/' + kBackupMark;
    const plat::IniFile mark = readBackupMark(from, markFile);
    const QString site = mark.readString(kBackupSection, QStringLiteral("Site"));
    if (mark.readString(kBackupSection, QStringLiteral("Whole")) != u"1")
        throw SiteError(QStringLiteral("%1 is a backup of the site in %2 that was never finished (begun %3), not a whole one: it is "
                                       "not restored. Take the backup again with \"parlane-mksite --backup <backup folder> %2\".")
                            .arg(from, site, mark.readString(kBackupSection, QStringLiteral("Begun"))));
    // The mark's names become paths: only the site's own database files.
    QStringList known;
    for (const QString &database : plat::siteDatabases()) known << databaseFileName(database);
    for (const QString &name : mark.keys(kBackupFilesSection))
        if (!known.contains(name))
            throw SiteError(QStringLiteral("The backup %1 is damaged: its mark %2 lists \"%3\", which is not a database file of a site "
                                           "(those are %4), and it is not restored.")
                                .arg(from, markFile, name, known.join(QStringLiteral(", "))));
    BackupMark listed{markFile, {}};
    const auto damaged = [&](const QString &file) { return QStringLiteral("The backup %1 is damaged: its database file %2 ").arg(from, file); };
    for (const QString &database : plat::siteDatabases()) {
        const QString name = databaseFileName(database);
        const QStringList entry = mark.readString(kBackupFilesSection, name).split(u' ', Qt::SkipEmptyParts);
        bool sized = false;
        const qint64 bytes = entry.value(0).toLongLong(&sized);
        if (entry.size() != 2 || !sized)
            throw SiteError(damaged(siteinternal::sqliteFile(from, database)) + QStringLiteral("is not listed in %1.").arg(markFile));
        listed.databases.insert(name, {bytes, entry.at(1)});
    }
    // What the backup holds besides, before its files are read.
    walkBackup(from, listed);
    for (const QString &database : plat::siteDatabases()) {
        const QString file = siteinternal::sqliteFile(from, database);
        const QPair<qint64, QString> &entry = listed.databases[databaseFileName(database)];
        const QFileInfo info(file);
        if (!info.isFile()) throw SiteError(damaged(file) + QStringLiteral("is missing."));
        if (info.size() != entry.first)
            throw SiteError(damaged(file) + QStringLiteral("holds %1 bytes, not the %2 the backup wrote.").arg(info.size()).arg(entry.first));
        if (QString::fromLatin1(backupChecksum(file)) != entry.second)
            throw SiteError(damaged(file) + QStringLiteral("is not as the backup wrote it (its checksum differs)."));
    }
    return listed;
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
    MadeFolder made(target);
    try {
        made.make();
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
        made.takeBack();
        throw;
    }
}

QStringList restoreSite(const QString &source, const QString &destination)
{
    if (source.trimmed().isEmpty() || destination.trimmed().isEmpty()) throw SiteError(QStringLiteral("No site folder was given."));
    const QString from = QDir::cleanPath(QDir::current().absoluteFilePath(source.trimmed()));
    const QString target = QDir::cleanPath(QDir::current().absoluteFilePath(destination.trimmed()));
    if (!QFileInfo(from).isDir()) throw SiteError(QStringLiteral("No backup was found in %1.").arg(from));
    if (plat::liesInside(target, from) || plat::liesInside(from, target))
        throw SiteError(QStringLiteral("The restored site cannot overlap its backup %1.").arg(from));
    if (!isEmptyOrMissingFolder(target))
        throw SiteError(QStringLiteral("%1 holds files already: a backup is restored into a new folder.").arg(target));
    const BackupMark mark = requireWholeBackup(from);
    siteinternal::settingsFileOf(from);
    MadeFolder made(target);
    try {
        made.make();
        walkBackup(from, mark, target);
        siteinternal::restrictSiteTree(target);
        QStringList told = repointSite(target);
        told.prepend(QStringLiteral("The backup %1 is now the site in %2.").arg(from, target));
        return told;
    } catch (...) {
        made.takeBack();
        throw;
    }
}

} // namespace parlane

#include "platform/db/SqliteSnapshot.h"

#include "platform/db/DbError.h"
#include "platform/db/SessionInternal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace plat {

namespace {

QString schemaOf(const QString &database) { return database == u"JAIL" ? QStringLiteral("main") : database; }

QString fileNameOf(const QString &database) { return database.toLower() + QStringLiteral(".db"); }

QString sqliteText(sqlite3 *h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

// Takes a read lock on every file of the site, in the order of the site's
// databases (main first, as a commit locks them): false, with none held, when
// a file is being committed at that moment.
bool lockAllForReading(sqlite3 *h)
{
    if (sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot begin the snapshot's read: %1").arg(sqliteText(h)));
    for (const QString &database : siteDatabases()) {
        const QByteArray read = QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master").arg(schemaOf(database)).toUtf8();
        const int rc = sqlite3_exec(h, read.constData(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) continue;
        const QString text = sqliteText(h);
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return false;
        throw DbError(QStringLiteral("Cannot read database %1 for the snapshot: %2").arg(database, text));
    }
    return true;
}

// Copies one attached database, read under the lock held, into `file`.
qint64 copyDatabase(sqlite3 *source, const QString &database, const QString &file)
{
    QFile::remove(file);
    sqlite3 *target = nullptr;
    const QByteArray name = QFile::encodeName(file);
    const auto closeTarget = [&] {
        if (target) sqlite3_close_v2(target);
        target = nullptr;
    };
    if (sqlite3_open_v2(name.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString text = target ? sqliteText(target) : QStringLiteral("out of memory");
        closeTarget();
        throw DbError(QStringLiteral("Cannot write %1: %2").arg(file, text));
    }
    const QByteArray schema = schemaOf(database).toUtf8();
    sqlite3_backup *copy = sqlite3_backup_init(target, "main", source, schema.constData());
    if (!copy) {
        const QString text = sqliteText(target);
        closeTarget();
        throw DbError(QStringLiteral("Cannot copy database %1: %2").arg(database, text));
    }
    const int step = sqlite3_backup_step(copy, -1);
    const int finished = sqlite3_backup_finish(copy);
    if (step != SQLITE_DONE || finished != SQLITE_OK) {
        const QString text = sqliteText(target);
        closeTarget();
        QFile::remove(file);
        throw DbError(QStringLiteral("Cannot copy database %1 to %2: %3").arg(database, file, text));
    }
    closeTarget();
    return QFileInfo(file).size();
}

} // namespace

SqliteSnapshot snapshotSqliteSite(const SiteAddress &address, const QString &toFolder, int waitMs)
{
    if (address.engine != Engine::SQLite) throw DbError(QStringLiteral("Only a SQLite site is copied file by file."));
    if (!QDir().mkpath(toFolder)) throw DbError(QStringLiteral("Cannot create the folder %1.").arg(toFolder));
    const auto session = Session::openPrivate(address, Session::Mode::OpenExisting);
    sqlite3 *h = detail::sqliteHandleOf(session->database());
    if (!h) throw DbError(QStringLiteral("The SQLite driver gives no handle."));
    // A lock that is not free at once is given up: a desk committing waits
    // for the snapshot's locks, never the other way round.
    sqlite3_busy_timeout(h, 0);

    SqliteSnapshot done;
    QElapsedTimer waited;
    waited.start();
    int pause = 5;
    for (;;) {
        ++done.attempts;
        if (lockAllForReading(h)) break;
        if (waited.elapsed() >= waitMs)
            throw SiteRefusal(QStringLiteral("The site's databases in %1 were being written without a pause for %2 seconds: no "
                                             "snapshot was taken. Try again.")
                                  .arg(address.dataSource)
                                  .arg(waitMs / 1000));
        QThread::msleep(pause);
        pause = qMin(pause * 2, 100);
    }

    // The copies are written under other names and take theirs once all are
    // written: a folder never holds a part of one snapshot beside another's.
    QStringList written;
    try {
        for (const QString &database : siteDatabases()) {
            const QString file = QDir(toFolder).absoluteFilePath(fileNameOf(database) + QStringLiteral(".part"));
            done.bytes += copyDatabase(h, database, file);
            written << file;
        }
    } catch (...) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        for (const QString &file : std::as_const(written)) QFile::remove(file);
        throw;
    }
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    for (const QString &part : std::as_const(written)) {
        const QString file = part.chopped(5);
        if ((QFile::exists(file) && !QFile::remove(file)) || !QFile::rename(part, file))
            throw DbError(QStringLiteral("Cannot write %1.").arg(file));
        done.files << file;
    }
    return done;
}

} // namespace plat

/*
 * Builds each kind of test site once as a cached template and gives every test a private copy.
 * siteTemplate looks in the process's own table first; makeTemplate then takes a file lock and
 * reuses or builds the template whose name carries a hash of what it depends on. The TestSite
 * constructor copies the template's folder and, on PostgreSQL, clones its database, which the
 * destructor drops. One environment variable decides the engine, and work on whole databases goes
 * through admin sessions. The last methods play a lost connection or a stopped server.
 */
#include "tests/support/TestSite.h"

#include "database/Schema.h"
#include "platform/db/DbError.h"
#include "platform/db/SchemaRunner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utime.h>

namespace testsupport {

namespace {

QString pgBase() { return qEnvironmentVariable("PARLANE_TEST_PG"); }

QString pgConnection(const QString &database) { return QStringLiteral("%1;Database=%2").arg(pgBase(), database); }

// A private session on the server's maintenance database, for CREATE/DROP DATABASE.
std::shared_ptr<plat::Session> adminSession()
{
    plat::SiteAddress a = plat::SiteAddress::parse(pgBase());
    // PostgreSQL refuses to drop or rename the database a session is connected to, so this session
    // stays out of the site and template databases.
    a.database = QStringLiteral("postgres");
    // Copying a template on a busy machine may take longer than a desk waits.
    a.commandTimeout = 0;
    return plat::Session::openPrivate(a);
}

// The schema's fingerprint: a template is made again when a script changes.
QString schemaHash()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QDirIterator it(parlane::schemaRoot(), QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) files << it.next();
    // The iterator promises no order, and the same scripts must hash alike on each run.
    files.sort();
    for (const QString &f : files) {
        QFile file(f);
        file.open(QIODevice::ReadOnly);
        // The path counts too, so a script that is renamed or moved also changes the fingerprint.
        h.addData(f.toUtf8());
        // As rendered: a change of what a type token stands for makes a new template.
        h.addData(plat::SchemaRunner::render(QString::fromUtf8(file.readAll()), QFileInfo(f).dir().dirName(), testEngine()).toUtf8());
    }
    return QString::fromLatin1(h.result().toHex());
}

// The test server and the moment it started: its templates die with it.
QString pgServerRun(plat::Session &admin)
{
    QSqlQuery q = admin.exec(QStringLiteral("SELECT CAST(pg_postmaster_start_time() AS TEXT)"));
    return pgBase() + u'|' + (q.next() ? q.value(0).toString() : QString());
}

// How a test's database is copied from its template. PostgreSQL 15 and later
// copy through the write-ahead log by default, which writes the whole site
// twice; a test server keeps no log worth that (fsync is off), and copying the
// files took a copy from 0.54 s to 0.20 s on the demo site.
QString copyStrategy(plat::Session &admin)
{
    static const QString strategy = [&admin] {
        QSqlQuery q = admin.exec(QStringLiteral("SELECT CAST(current_setting('server_version_num') AS INTEGER)"));
        // Version 15.4 reports 150004 and gets the clause; 14.9 reports 140009 and gets nothing.
        // The leading space matters, as the text is joined straight onto the template's name.
        return q.next() && q.value(0).toInt() >= 150000 ? QStringLiteral(" STRATEGY FILE_COPY") : QString();
    }();
    return strategy;
}

bool pgDatabaseExists(plat::Session &admin, const QString &name)
{
    return admin.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).next();
}

// Held while a template is made: other test processes wait for it.
class FileLock {
public:
    // The lock belongs to the open descriptor, so the system releases it even when a test process
    // crashes. The file itself stays, so that later processes lock the same one.
    explicit FileLock(const QString &file) : m_fd(::open(QFile::encodeName(file).constData(), O_CREAT | O_RDWR, 0644))
    {
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0) throw std::runtime_error("cannot lock the test template cache");
    }
    ~FileLock() { ::close(m_fd); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_fd;
};

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    // Hidden files are included, so a template's ready marker is copied along and the caller has
    // to remove it.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + source.relativeFilePath(path);
        if (it.fileInfo().isDir()) QDir().mkpath(target);
        else if (!QFile::copy(path, target)) throw std::runtime_error("cannot copy the test template " + path.toStdString());
    }
}

// This marker is written after the maker has finished; a folder without it counts as unfinished
// and is built again.
const QString kReady = QStringLiteral("/.template-ready");
// Templates of an older program or schema not used for this long are removed.
constexpr qint64 kUnusedSecs = 3600;

void removeUnusedTemplates(const QDir &cache, const QString &name, const QString &keep)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-kUnusedSecs);
    for (const QFileInfo &entry : cache.entryInfoList({name + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.fileName() != keep && entry.lastModified() < before) QDir(entry.filePath()).removeRecursively();
    }
}

// The hash covers the schema, the engine, the server run and dependsOn, so a change in one of them
// leads to a new name instead of altering a template in use.
SiteTemplate makeTemplate(const QString &name, const QString &dataPath, const QString &dependsOn, const SiteMaker &make)
{
    const bool pg = testEngine() == plat::Engine::PostgreSQL;
    std::shared_ptr<plat::Session> admin = pg ? adminSession() : nullptr;
    QCryptographicHash key(QCryptographicHash::Sha1);
    key.addData(schemaHash().toUtf8());
    key.addData(engineName().toUtf8());
    if (pg) key.addData(pgServerRun(*admin).toUtf8());
    key.addData(dependsOn.toUtf8());
    const QString id = QString::fromLatin1(key.result().toHex().left(12));

    const QDir cache(QCoreApplication::applicationDirPath() + QStringLiteral("/template-cache"));
    QDir().mkpath(cache.path());
    SiteTemplate t;
    t.folder = cache.filePath(name + u'-' + id);
    t.dataPath = dataPath;
    // The name goes into SQL unquoted, where PostgreSQL folds capitals, while pgDatabaseExists
    // compares it exactly: use lower-case letters, digits and underscores. With "_new" added it
    // stays within 63 bytes up to 34 characters (12 + 34 + 1 + 12 + 4).
    if (pg) t.pgDatabase = QStringLiteral("parlane_tpl_%1_%2").arg(name, id);

    // Taken before the check below, so a process that waited here finds the finished template and
    // does not build it twice.
    const FileLock lock(cache.filePath(name + QStringLiteral(".lock")));
    // Both halves are checked because the folder can outlast its database.
    if (QFileInfo::exists(t.folder + kReady) && (!pg || pgDatabaseExists(*admin, t.pgDatabase))) {
        // Used now: kept while tests use it.
        ::utime(QFile::encodeName(t.folder).constData(), nullptr);
        return t;
    }
    // Leftovers must go first: the rename at the end fails on a target folder that is not empty.
    QDir(t.folder).removeRecursively();
    const QString building = t.folder + QStringLiteral(".building");
    QDir(building).removeRecursively();
    QDir().mkpath(building);
    if (pg) {
        // Built under a temporary name, so a maker that throws leaves nothing under the final one.
        // The next attempt drops the remains.
        const QString buildingDb = t.pgDatabase + QStringLiteral("_new");
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(buildingDb));
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(t.pgDatabase));
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(buildingDb));
        make(building, pgConnection(buildingDb));
        // The rename is refused while a session is connected to the database, so the maker must
        // have closed its own by now.
        admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(buildingDb, t.pgDatabase));
    } else {
        make(building, QString());
    }
    QFile ready(building + kReady);
    ready.open(QIODevice::WriteOnly);
    ready.close();
    // Folder and marker appear in one step. If the process dies just before this, the renamed
    // database has no folder, and the next run drops it and starts again.
    if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(t.folder).constData()) != 0)
        throw std::runtime_error("cannot put the test template in place: " + t.folder.toStdString());
    removeUnusedTemplates(cache, name, QFileInfo(t.folder).fileName());
    return t;
}

// The current schema without rows.
const SiteTemplate &schemaTemplate()
{
    return siteTemplate(QStringLiteral("schema"), QString(), QString(), [](const QString &folder, const QString &pg) {
        plat::SiteAddress a;
        if (pg.isEmpty()) {
            a.engine = plat::Engine::SQLite;
            a.dataSource = folder;
        } else {
            a = plat::SiteAddress::parse(pg);
        }
        // The session is a temporary that is let go at the end of this statement, before
        // makeTemplate renames the database.
        parlane::upgradeSchema(*plat::Session::openPrivate(a, plat::Session::Mode::CreateIfMissing));
    });
}

} // namespace

plat::Engine testEngine()
{
    return pgBase().isEmpty() ? plat::Engine::SQLite : plat::Engine::PostgreSQL;
}

QString engineName()
{
    return testEngine() == plat::Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

const SiteTemplate &siteTemplate(const QString &name, const QString &dataPath, const QString &dependsOn, const SiteMaker &make)
{
    static QHash<QString, SiteTemplate> made;
    // The line break keeps name and dependsOn apart: "a" with "bc" differs from "ab" with "c".
    // dataPath and make are not in the key, so the first call's values hold for the process.
    const QString key = name + u'\n' + dependsOn;
    const auto it = made.constFind(key);
    if (it != made.cend()) return it.value();
    return made[key] = makeTemplate(name, dataPath, dependsOn, make);
}

QString programStamp()
{
    const QString program = QCoreApplication::applicationFilePath();
    return program + u'@' + QString::number(QFileInfo(program).lastModified().toMSecsSinceEpoch());
}

TestSite::TestSite() : TestSite(schemaTemplate()) {}

TestSite::TestSite(const SiteTemplate &from) : m_tmp(std::make_unique<QTemporaryDir>())
{
    m_root = m_tmp->path() + QStringLiteral("/site");
    copyFolder(from.folder, m_root);
    QFile::remove(m_root + kReady);
    if (from.pgDatabase.isEmpty()) {
        // With a dataPath of "/Data" the databases are in site/Data below the temporary folder.
        m_folder = m_root + from.dataPath;
        return;
    }
    m_pgDatabase = QStringLiteral("parlane_t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    // Two processes copying the template at the same moment may be refused; try again.
    for (int attempt = 0;; ++attempt) {
        try {
            const std::shared_ptr<plat::Session> admin = adminSession();
            admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(m_pgDatabase, from.pgDatabase, copyStrategy(*admin)));
            break;
        } catch (const plat::DbError &) {
            // Fifty failures are followed by a 100 ms pause, about 5 s in all; the 51st is passed
            // on. This goes for each DbError, whatever its cause.
            if (attempt >= 50) throw;
            QThread::msleep(100);
        }
    }
}

TestSite::~TestSite()
{
    if (!m_pgDatabase.isEmpty()) {
        try {
            // FORCE ends sessions a test left open, which would otherwise block the drop. Errors
            // are swallowed because an exception leaving a destructor ends the program.
            adminSession()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
        } catch (...) {
        }
    }
}

plat::SiteAddress TestSite::address(const QString &catalog) const
{
    return plat::SiteAddress::parse(connectionString(catalog));
}

QString TestSite::connectionString(const QString &catalog) const
{
    if (testEngine() == plat::Engine::SQLite)
        return QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=%2").arg(m_folder, catalog);
    return QStringLiteral("%1;Initial Catalog=%2").arg(pgConnection(m_pgDatabase), catalog);
}

std::shared_ptr<plat::Session> TestSite::newWorkstation() const
{
    return plat::Session::openPrivate(address());
}

namespace {

// Ends server sessions of a database and waits until the server has let them go.
void endServerSessions(const QString &condition, const QVariantList &values)
{
    const std::shared_ptr<plat::Session> admin = adminSession();
    admin->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE ") + condition, values);
    // pg_terminate_backend only sends a signal, so the sessions are counted until none is left,
    // for at least 60 s (1200 pauses of 50 ms) before giving up.
    for (int i = 0; i < 1200; ++i) {
        QSqlQuery q = admin->exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE ") + condition, values);
        if (q.next() && q.value(0).toInt() == 0) return;
        QThread::msleep(50);
    }
    throw std::runtime_error("the server sessions did not end");
}

} // namespace

void TestSite::endServerSession(const plat::Session &desk) const
{
    endServerSessions(QStringLiteral("pid = CAST(? AS integer)"), {desk.serverSessionId()});
}

void TestSite::changeWhileAway(const plat::Session &desk, const QStringList &statements) const
{
    if (testEngine() == plat::Engine::PostgreSQL) {
        endServerSession(desk);
        const std::shared_ptr<plat::Session> other = newWorkstation();
        for (const QString &sql : statements) other->exec(sql);
        return;
    }
    const QTemporaryDir copy;
    copyFolder(m_folder, copy.path());
    {
        // The inner block closes the other session before its file is moved into place.
        plat::SiteAddress a = address();
        a.dataSource = copy.path();
        const std::shared_ptr<plat::Session> other = plat::Session::openPrivate(a);
        for (const QString &sql : statements) other->exec(sql);
    }
    // Only jail.db goes back, so changes the statements make in the copy's other databases are
    // lost with it.
    const QByteArray from = QFile::encodeName(copy.path() + QStringLiteral("/jail.db"));
    if (::rename(from.constData(), QFile::encodeName(m_folder + QStringLiteral("/jail.db")).constData()) != 0)
        throw std::runtime_error("cannot replace the jail file");
}

void TestSite::setServerGone(bool gone) const
{
    if (m_pgDatabase.isEmpty()) throw std::logic_error("a server is gone on PostgreSQL only");
    // New connections are barred before the old ones are ended; the other way round, a desk could
    // reconnect in between and the wait might not end.
    adminSession()->exec(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS %2").arg(m_pgDatabase, gone ? QStringLiteral("false")
                                                                                                          : QStringLiteral("true")));
    if (gone) endServerSessions(QStringLiteral("datname = ?"), {m_pgDatabase});
}

} // namespace testsupport

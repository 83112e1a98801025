#include "tests/support/TestSite.h"

#include "database/Schema.h"
#include "platform/db/DbError.h"
#include "platform/db/SchemaRunner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <cstdlib>

namespace testsupport {

namespace {

QString pgBase() { return qEnvironmentVariable("PARLANE_TEST_PG"); }

// A private session on the server's maintenance database, for CREATE/DROP DATABASE.
std::shared_ptr<plat::Session> adminSession()
{
    plat::SiteAddress a = plat::SiteAddress::parse(pgBase());
    a.database = QStringLiteral("postgres");
    return plat::Session::openPrivate(a);
}

// The schema's fingerprint: a template is reused by every test process until
// a script changes.
QString schemaHash()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QDirIterator it(parlane::schemaRoot(), QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) files << it.next();
    files.sort();
    for (const QString &f : files) {
        QFile file(f);
        file.open(QIODevice::ReadOnly);
        h.addData(f.toUtf8());
        // As rendered: a change of what a type token stands for makes a new template.
        h.addData(plat::SchemaRunner::render(QString::fromUtf8(file.readAll()), QFileInfo(f).dir().dirName(), testEngine()).toUtf8());
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

struct Template {
    QString folder;
    QString pgDatabase;
};

Template &templateSite()
{
    static Template t;
    static bool made = false;
    if (made) return t;
    made = true;
    const QString hash = schemaHash();
    if (testEngine() == plat::Engine::SQLite) {
        t.folder = QDir::tempPath() + QStringLiteral("/parlane-test-template-") + hash;
        if (QFileInfo::exists(t.folder + QStringLiteral("/jail.db"))) return t;
        // Built aside and renamed into place, so parallel test processes never see half a template.
        const QString building = t.folder + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
        QDir(building).removeRecursively();
        plat::SiteAddress a;
        a.engine = plat::Engine::SQLite;
        a.dataSource = building;
        {
            auto s = plat::Session::openPrivate(a, plat::Session::Mode::CreateIfMissing);
            parlane::upgradeSchema(*s);
        }
        if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(t.folder).constData()) != 0)
            QDir(building).removeRecursively();
    } else {
        t.pgDatabase = QStringLiteral("parlane_tpl_") + hash;
        auto admin = adminSession();
        admin->exec(QStringLiteral("SELECT pg_advisory_lock(4242)"));
        try {
            QSqlQuery q = admin->exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {t.pgDatabase});
            if (!q.next()) {
                const QString building = t.pgDatabase + QStringLiteral("_new");
                admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
                admin->exec(QStringLiteral("CREATE DATABASE %1").arg(building));
                plat::SiteAddress a = plat::SiteAddress::parse(pgBase());
                a.database = building;
                {
                    auto s = plat::Session::openPrivate(a);
                    parlane::upgradeSchema(*s);
                }
                admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, t.pgDatabase));
            }
        } catch (...) {
            admin->exec(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
            throw;
        }
        admin->exec(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
    }
    return t;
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

TestSite::TestSite()
{
    Template &t = templateSite();
    if (testEngine() == plat::Engine::SQLite) {
        m_tmp = std::make_unique<QTemporaryDir>();
        m_folder = m_tmp->path() + QStringLiteral("/site");
        QDir().mkpath(m_folder);
        const QDir from(t.folder);
        for (const QString &f : from.entryList({QStringLiteral("*.db")}, QDir::Files))
            QFile::copy(from.filePath(f), m_folder + u'/' + f);
    } else {
        m_pgDatabase = QStringLiteral("parlane_t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
        // Two processes copying the template at the same moment may be refused; try again.
        for (int attempt = 0;; ++attempt) {
            try {
                adminSession()->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_pgDatabase, t.pgDatabase));
                break;
            } catch (const plat::DbError &) {
                if (attempt >= 20) throw;
                QThread::msleep(100);
            }
        }
    }
}

TestSite::~TestSite()
{
    if (!m_pgDatabase.isEmpty()) {
        try {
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
    return QStringLiteral("%1;Database=%2;Initial Catalog=%3").arg(pgBase(), m_pgDatabase, catalog);
}

std::shared_ptr<plat::Session> TestSite::newWorkstation() const
{
    return plat::Session::openPrivate(address());
}

} // namespace testsupport

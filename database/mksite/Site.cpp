#include "database/mksite/Site.h"

#include "database/Schema.h"
#include "foundation/QvConfigInfo.h"
#include "platform/db/Connection.h"
#include "platform/os/FindPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace parlane {

namespace {

const QString kSettingsFile = QStringLiteral("Quorvane.Cfg/Quorvane.ini");

QString dataFolder(const QString &root) { return root + QStringLiteral("/Data"); }

QString sqliteFile(const QString &root, const QString &database, const QString &suffix = {})
{
    return dataFolder(root) + u'/' + database.toLower() + QStringLiteral(".db") + suffix;
}

bool sqliteSiteExists(const QString &root)
{
    for (const QString &db : plat::siteDatabases())
        if (QFileInfo::exists(sqliteFile(root, db))) return true;
    return false;
}

bool postgresSiteExists(plat::Session &session)
{
    for (const QString &db : plat::siteDatabases()) {
        QSqlQuery q = session.exec(QStringLiteral("SELECT 1 FROM information_schema.schemata WHERE schema_name = ?"),
                                   {db.toLower()});
        if (q.next()) return true;
    }
    return false;
}

void removeSqliteSite(const QString &root)
{
    for (const QString &db : plat::siteDatabases()) {
        for (const QString &suffix : {QString(), QStringLiteral("-journal")}) {
            const QString file = sqliteFile(root, db, suffix);
            if (QFileInfo::exists(file) && !QFile::remove(file))
                throw SiteError(QStringLiteral("Cannot remove %1.").arg(file));
        }
    }
}

void removePostgresSite(plat::Session &session)
{
    plat::Transaction tx(session);
    // The names come from the program's own list, never from outside.
    for (const QString &db : plat::siteDatabases())
        session.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(db.toLower()));
    tx.commit();
}

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path)) throw SiteError(QStringLiteral("Cannot create the folder %1.").arg(path));
}

// Written with its final permissions from the start: it may hold a password.
void writeSettingsFile(const QString &fileName, const QString &text)
{
    if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
        throw SiteError(QStringLiteral("Cannot replace %1.").arg(fileName));
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode))
        throw SiteError(QStringLiteral("Cannot write %1: %2").arg(fileName, f.errorString()));
    f.setPermissions(mode);
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw SiteError(QStringLiteral("Cannot write %1: %2").arg(fileName, f.errorString()));
}

// The databases hold password hashes: only the site's owner and group read them.
void restrictSqliteSite(const QString &folder)
{
    using P = QFileDevice;
    if (!QFile::setPermissions(folder, P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup))
        throw SiteError(QStringLiteral("Cannot set the permissions of %1.").arg(folder));
    for (const QString &db : plat::siteDatabases()) {
        const QString file = folder + u'/' + db.toLower() + QStringLiteral(".db");
        if (!QFile::setPermissions(file, P::ReadOwner | P::WriteOwner | P::ReadGroup))
            throw SiteError(QStringLiteral("Cannot set the permissions of %1.").arg(file));
    }
}

} // namespace

QString OpenSite::connectionString(const QString &catalog) const
{
    return TQuorvaneIni::ApplyConnectionStringOverlay(baseConnectionString, QStringLiteral("Initial Catalog=") + catalog);
}

SiteResult createSite(const SiteOptions &options, const QList<SiteStep> &steps)
{
    if (options.root.trimmed().isEmpty()) throw SiteError(QStringLiteral("No site folder was given."));
    const QString root = QDir::cleanPath(QDir::current().absoluteFilePath(options.root.trimmed()));
    // The folder goes into a connection string, whose items end at ';'.
    if (root.contains(u';')) throw SiteError(QStringLiteral("The site folder may not contain ';': %1").arg(root));
    const bool postgres = !options.postgres.trimmed().isEmpty();

    QString base;
    if (postgres) {
        base = TQuorvaneIni::ApplyConnectionStringOverlay(options.postgres.trimmed(), QStringLiteral("Initial Catalog="));
        if (plat::SiteAddress::parse(base).engine != plat::Engine::PostgreSQL)
            throw SiteError(QStringLiteral("--postgres needs a PostgreSQL connection string (Provider=PostgreSQL;...)."));
    } else {
        base = QStringLiteral("Provider=SQLite;Data Source=") + dataFolder(root);
    }
    const plat::SiteAddress address = plat::SiteAddress::parse(base);

    // Refuse before anything is touched.
    const QString existingIni = plat::findPathNoCase(root + u'/' + kSettingsFile);
    std::shared_ptr<plat::Session> session;
    bool databasesExist;
    if (postgres) {
        session = plat::Session::acquire(address, plat::Session::Mode::CreateIfMissing);
        databasesExist = postgresSiteExists(*session);
    } else {
        databasesExist = sqliteSiteExists(root);
    }
    if ((databasesExist || !existingIni.isEmpty()) && !options.force) {
        QStringList what;
        if (!existingIni.isEmpty()) what << existingIni;
        if (databasesExist) what << address.describe();
        throw SiteError(QStringLiteral("A site exists already (%1); use --force to rebuild it.").arg(what.join(QStringLiteral(", "))));
    }
    if (!existingIni.isEmpty() && !QFile::remove(existingIni))
        throw SiteError(QStringLiteral("Cannot remove %1.").arg(existingIni));
    if (databasesExist) {
        if (postgres) removePostgresSite(*session);
        else removeSqliteSite(root);
    }

    makeFolder(root + QStringLiteral("/Quorvane.App/Visit"));
    for (const char *folder : {"Help", "Logs", "Lib"}) makeFolder(root + QStringLiteral("/Quorvane.App/") + QLatin1String(folder));
    makeFolder(root + QStringLiteral("/Quorvane.Cfg"));
    if (!postgres) {
        makeFolder(dataFolder(root));
        session = plat::Session::acquire(address, plat::Session::Mode::CreateIfMissing);
        restrictSqliteSite(dataFolder(root));
    }

    parlane::upgradeSchema(*session);
    OpenSite site{root, base, session};
    for (const SiteStep &step : steps) {
        if (options.progress) options.progress(step.name);
        plat::Transaction tx(*session);
        step.run(site);
        tx.commit();
    }

    SiteResult result;
    result.settingsFile = root + u'/' + kSettingsFile;
    result.databases = address.describe();
    writeSettingsFile(result.settingsFile,
                      QStringLiteral("; Workstation settings of the Parlane site in %1\n"
                                     "[DataProvider]\n"
                                     "ConnStr=%2\n"
                                     "\n"
                                     "[Paths]\n"
                                     "HelpPath=%1/Quorvane.App/Help/\n"
                                     "LogPath=%1/Quorvane.App/Logs/\n"
                                     "LibPath=../Quorvane.App/Lib/\n")
                              .arg(root, site.connectionString(QStringLiteral("QVADMIN"))) +
                          (site.settings.isEmpty() ? QString() : u'\n' + site.settings));
    result.notes = site.notes;
    return result;
}

} // namespace parlane

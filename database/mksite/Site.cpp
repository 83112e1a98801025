#include "database/mksite/Site.h"

#include "database/Schema.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvSiteSecret.h"
#include "platform/db/Connection.h"
#include "platform/db/SchemaRunner.h"
#include "platform/os/FindPath.h"
#include "platform/os/System.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

#include <sys/stat.h>

namespace parlane {

namespace {

const QString kSettingsFile = QStringLiteral("Quorvane.Cfg/Quorvane.ini");
const QString kSecretKeyFile = QStringLiteral("Quorvane.Cfg/Site.key");
const QString kErrorReportingFile = QStringLiteral("Quorvane.Cfg/ErrorReporting.ini");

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

// Where a site goes: its root folder and the connection string of its databases.
struct SitePlace {
    QString root;
    QString base;
    plat::SiteAddress address;
    bool postgres = false;
};

SitePlace placeOf(const SiteOptions &options)
{
    if (options.root.trimmed().isEmpty()) throw SiteError(QStringLiteral("No site folder was given."));
    SitePlace place;
    place.root = QDir::cleanPath(QDir::current().absoluteFilePath(options.root.trimmed()));
    place.postgres = !options.postgres.trimmed().isEmpty();
    if (place.postgres) {
        place.base = TQuorvaneIni::ApplyConnectionStringOverlay(options.postgres.trimmed(), QStringLiteral("Initial Catalog="));
        if (plat::SiteAddress::parse(place.base).engine != plat::Engine::PostgreSQL)
            throw SiteError(QStringLiteral("--postgres needs a PostgreSQL connection string (Provider=PostgreSQL;...)."));
    } else {
        // Quoted when needed: a folder holding ";" is one value.
        place.base = QStringLiteral("Provider=SQLite;") + plat::connectionStringItem(QStringLiteral("Data Source"), dataFolder(place.root));
    }
    place.address = plat::SiteAddress::parse(place.base);
    // Filling a large site may run statements for longer than a desk waits.
    place.address.commandTimeout = 0;
    return place;
}

void makeFolders(const QString &root)
{
    makeFolder(root + QStringLiteral("/Quorvane.App/Visit"));
    for (const char *folder : {"Help", "Logs", "Lib"}) makeFolder(root + QStringLiteral("/Quorvane.App/") + QLatin1String(folder));
    makeFolder(root + QStringLiteral("/Quorvane.Cfg"));
    // The report templates of the catalogue, below the program's folder.
    const QString reports = root + QStringLiteral("/Quorvane.App/Visit/Reports/");
    makeFolder(reports);
    for (const QFileInfo &t : QDir(QStringLiteral(":/mksite/reports")).entryInfoList(QDir::Files)) {
        const QString target = reports + t.fileName();
        if ((QFile::exists(target) && !QFile::remove(target)) || !QFile::copy(t.filePath(), target))
            throw SiteError(QStringLiteral("Cannot write %1.").arg(target));
    }
}

// Every folder and file of the site is its owner's and group's only: the
// settings hold a password, the databases password hashes, and the library
// folder code the desk loads (which it refuses when others may write there).
// Nothing gains a right here; others lose theirs and the group its writing.
void restrictSiteTree(const QString &root)
{
    const auto restrict = [](const QString &path, bool folder) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(path);
        if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return;
        const mode_t wanted = folder ? ((st.st_mode & 0750) | 0700) : (st.st_mode & 0750);
        if ((st.st_mode & 07777) != wanted && ::chmod(name.constData(), wanted) != 0)
            throw SiteError(QStringLiteral("Cannot set the permissions of %1.").arg(path));
    };
    restrict(root, true);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) continue;
        restrict(path, info.isDir());
    }
}

// Last, so a site without its settings file was never finished.
SiteResult finishSite(const OpenSite &site, const plat::SiteAddress &address)
{
    SiteResult result;
    result.settingsFile = site.root + u'/' + kSettingsFile;
    result.databases = address.describe();
    // The key that seals the secrets the site stores (camera passwords): random,
    // made per site, readable by its owner only; a step that sealed a secret
    // made it already.
    const QString keyFile = site.root + u'/' + kSecretKeyFile;
    try {
        if (!QFileInfo::exists(keyFile)) TQvSiteSecret::WriteNewKeyFile(keyFile);
    } catch (const EQvSecretError &e) {
        throw SiteError(e.message());
    }
    writeSettingsFile(result.settingsFile,
                      QStringLiteral("; Workstation settings of the Parlane site in %1\n"
                                     "[DataProvider]\n"
                                     "ConnStr=%2\n"
                                     "\n"
                                     "[Paths]\n"
                                     "HelpPath=%1/Quorvane.App/Help/\n"
                                     "LogPath=%1/Quorvane.App/Logs/\n"
                                     "LibPath=../Quorvane.App/Lib/\n"
                                     "\n"
                                     "[Server]\n"
                                     "SecretKeyFile=%3\n")
                              .arg(site.root, site.connectionString(QStringLiteral("QVADMIN")), QFileInfo(keyFile).fileName()) +
                          (site.settings.isEmpty() ? QString() : u'\n' + site.settings));
    // Crash reports travel in archives under a password of the site's own;
    // nothing is sent until the site names where (Method and its keys).
    writeSettingsFile(site.root + u'/' + kErrorReportingFile,
                      QStringLiteral("; How crash reports of the Parlane site in %1 are sent\n"
                                     "[ErrorReporting]\n"
                                     "ArchivePassword=%2\n")
                          .arg(site.root, QUuid::createUuid().toString(QUuid::WithBraces)));
    result.notes = site.notes;
    result.settings = site.settings;
    restrictSiteTree(site.root);
    return result;
}

// The planner's costs of the site's database, as the database's own setting
// (the server's stay as they are): a site's tables and indexes are read from
// memory or a fast disk, where a row read by an index costs little more than
// one read in order; with the server's default the list of one inmate's
// visitors reads the whole person index to join it.
void tunePostgresSite(OpenSite &site)
{
    try {
        site.session->exec(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET random_page_cost = 1.1', "
                                          "current_database()); END $$"));
    } catch (const plat::DbError &e) {
        site.notes << QStringLiteral("The database's planner costs were not set (%1): ask its owner to run "
                                     "ALTER DATABASE ... SET random_page_cost = 1.1.")
                          .arg(e.detailed());
    }
}

} // namespace

QString OpenSite::connectionString(const QString &catalog) const
{
    return TQuorvaneIni::ApplyConnectionStringOverlay(baseConnectionString, QStringLiteral("Initial Catalog=") + catalog);
}

void writeConnectionStrings(OpenSite &site)
{
    site.session->exec(QStringLiteral("DELETE FROM ConnectLib"));
    for (const QString &program : sitePrograms()) {
        site.session->exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (?, ?, 0)"),
                           {program, site.connectionString(program)});
    }
}

SiteResult createSite(const SiteOptions &options, const QList<SiteStep> &steps)
{
    const SitePlace place = placeOf(options);
    const QString &root = place.root;

    // Refuse before anything is touched.
    const QString existingIni = plat::findPathNoCase(root + u'/' + kSettingsFile);
    std::shared_ptr<plat::Session> session;
    bool databasesExist;
    if (place.postgres) {
        session = plat::Session::acquire(place.address, plat::Session::Mode::CreateIfMissing);
        plat::SchemaRunner(*session, schemaRoot()).checkNamesFold();
        databasesExist = postgresSiteExists(*session);
    } else {
        databasesExist = sqliteSiteExists(root);
    }
    if ((databasesExist || !existingIni.isEmpty()) && !options.force) {
        QStringList what;
        if (!existingIni.isEmpty()) what << existingIni;
        if (databasesExist) what << place.address.describe();
        throw SiteError(QStringLiteral("A site exists already (%1); use --force to rebuild it.").arg(what.join(QStringLiteral(", "))));
    }
    if (!existingIni.isEmpty() && !QFile::remove(existingIni))
        throw SiteError(QStringLiteral("Cannot remove %1.").arg(existingIni));
    if (databasesExist) {
        if (place.postgres) removePostgresSite(*session);
        else removeSqliteSite(root);
    }

    makeFolders(root);
    if (!place.postgres) makeFolder(dataFolder(root));
    if (!session) session = plat::Session::acquire(place.address, plat::Session::Mode::CreateIfMissing);
    if (!place.postgres) restrictSqliteSite(dataFolder(root));

    // Two transactions, the schema's and the steps' rows': a commit waits for
    // the disk, once for every file of the site.
    {
        plat::Transaction tx(*session);
        parlane::upgradeSchema(*session);
        tx.commit();
    }
    OpenSite site{root, place.base, session};
    if (place.postgres) tunePostgresSite(site);
    plat::Transaction tx(*session);
    for (const SiteStep &step : steps) {
        if (options.progress) options.progress(step.name);
        step.run(site);
    }
    tx.commit();
    return finishSite(site, place.address);
}

QStringList upgradeSite(const QString &root)
{
    // The site's settings file names its databases, as it does for the program
    // installed in the site's program folder.
    class SiteProgram : public plat::System {
    public:
        QString folder;
        QString programFolder() const override { return folder; }
        QList<plat::Volume> volumes() const override { return {}; }
    } program;
    program.folder = QDir(root).absoluteFilePath(QStringLiteral("Quorvane.App/Visit"));
    if (!QFileInfo::exists(QDir(root).absoluteFilePath(kSettingsFile)))
        throw SiteError(QStringLiteral("No site was found in %1 (no %2).").arg(root, kSettingsFile));
    struct Restore {
        const plat::System *before;
        ~Restore() { plat::System::setCurrent(before); }
    } restore{&plat::System::current()};
    plat::System::setCurrent(&program);
    const QString connection = TQvConfigInfo().ConnectionString();
    if (connection.isEmpty()) throw SiteError(QStringLiteral("The settings of the site in %1 name no database.").arg(root));
    plat::SiteAddress address = plat::SiteAddress::parse(connection);
    // A script may rewrite a large table.
    address.commandTimeout = 0;
    auto session = plat::Session::openPrivate(address, plat::Session::Mode::OpenExisting);
    plat::Transaction tx(*session);
    const QStringList done = parlane::upgradeSchema(*session);
    tx.commit();
    // A site made before, or under a loose umask, is closed to others too.
    restrictSiteTree(QDir(root).absolutePath());
    return done;
}

SiteResult placeCopiedSite(const SiteOptions &options, const SiteResult &made)
{
    const SitePlace place = placeOf(options);
    makeFolders(place.root);
    OpenSite site{place.root, place.base, plat::Session::acquire(place.address)};
    site.notes = made.notes;
    site.settings = made.settings;
    plat::Transaction tx(*site.session);
    writeConnectionStrings(site);
    tx.commit();
    return finishSite(site, place.address);
}

} // namespace parlane

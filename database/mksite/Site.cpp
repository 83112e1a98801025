#include "database/mksite/Site.h"
#include "database/mksite/SiteInternal.h"

#include "database/Schema.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvSiteSecret.h"
#include "foundation/SiteOwner.h"
#include "platform/db/Connection.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqliteSnapshot.h"
#include "platform/os/IniFile.h"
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
// A SQLite site's databases as its settings file names them: relative to the
// settings file's folder, so that a copy of the site finds its own.
const QString kRelativeDataFolder = QStringLiteral("../Data");

} // namespace

namespace siteinternal {

QString dataFolder(const QString &root) { return root + QStringLiteral("/Data"); }

QString sqliteFile(const QString &root, const QString &database, const QString &suffix)
{
    return dataFolder(root) + u'/' + database.toLower() + QStringLiteral(".db") + suffix;
}

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path)) throw SiteError(QStringLiteral("Cannot create the folder %1.").arg(path));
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

// The settings file of the site in `root`; refuses a folder without one.
QString settingsFileOf(const QString &root)
{
    const QString ini = plat::findPathNoCase(QDir(root).absoluteFilePath(kSettingsFile));
    if (ini.isEmpty() || !QFileInfo(ini).isFile())
        throw SiteError(QStringLiteral("No site was found in %1 (no %2).").arg(root, kSettingsFile));
    return ini;
}

QString storedConnection(const QString &iniFile)
{
    const QString connection = plat::IniFile::load(iniFile).readString(QStringLiteral("DataProvider"), QStringLiteral("ConnStr"));
    if (connection.isEmpty()) throw SiteError(QStringLiteral("The settings file %1 names no database.").arg(iniFile));
    return connection;
}

} // namespace siteinternal

namespace {

bool sqliteSiteExists(const QString &root)
{
    for (const QString &db : plat::siteDatabases())
        if (QFileInfo::exists(siteinternal::sqliteFile(root, db))) return true;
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
            const QString file = siteinternal::sqliteFile(root, db, suffix);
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
        place.base = QStringLiteral("Provider=SQLite;") + plat::connectionStringItem(QStringLiteral("Data Source"), siteinternal::dataFolder(place.root));
    }
    place.address = plat::SiteAddress::parse(place.base);
    // Filling a large site may run statements for longer than a desk waits.
    place.address.commandTimeout = 0;
    return place;
}

void makeFolders(const QString &root)
{
    siteinternal::makeFolder(root + QStringLiteral("/Quorvane.App/Visit"));
    for (const char *folder : {"Help", "Logs", "Lib"}) siteinternal::makeFolder(root + QStringLiteral("/Quorvane.App/") + QLatin1String(folder));
    siteinternal::makeFolder(root + QStringLiteral("/Quorvane.Cfg"));
    // The report templates of the catalogue, below the program's folder.
    const QString reports = root + QStringLiteral("/Quorvane.App/Visit/Reports/");
    siteinternal::makeFolder(reports);
    for (const QFileInfo &t : QDir(QStringLiteral(":/mksite/reports")).entryInfoList(QDir::Files)) {
        const QString target = reports + t.fileName();
        if ((QFile::exists(target) && !QFile::remove(target)) || !QFile::copy(t.filePath(), target))
            throw SiteError(QStringLiteral("Cannot write %1.").arg(target));
    }
}

// The base connection the settings file names: a SQLite site's folder relative
// to the settings file.
QString settingsConnection(const OpenSite &site)
{
    const QString base = site.connectionString(QStringLiteral("QVADMIN"));
    if (plat::SiteAddress::parse(base).engine != plat::Engine::SQLite) return base;
    return TQuorvaneIni::ApplyConnectionStringOverlay(base, plat::connectionStringItem(QStringLiteral("Data Source"), kRelativeDataFolder));
}

// Records the site in `root` as the owner of its SQLite databases in
// `folder` when they are recorded as another site's or not at all. The
// caller reached them through the site's settings, which refuse files that
// another site uses. Answers what it told.
QStringList claimSqliteDatabases(const QString &root, const QString &folder)
{
    const QString recorded = recordedSiteOwner(folder);
    if (!recorded.isEmpty() && plat::realPath(recorded) == plat::realPath(root)) return {};
    if (!recordSiteOwner(folder, root)) throw SiteError(QStringLiteral("Cannot write %1.").arg(siteOwnerFile(folder)));
    return {QStringLiteral("%1: the databases in %2 are the site's in %3.")
                .arg(siteOwnerFile(folder), plat::realPath(folder), plat::realPath(root))};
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
                                     "HelpPath=../Quorvane.App/Help/\n"
                                     "LogPath=../Quorvane.App/Logs/\n"
                                     "LibPath=../Quorvane.App/Lib/\n"
                                     "\n"
                                     "[Server]\n"
                                     "SecretKeyFile=%3\n")
                              .arg(site.root, settingsConnection(site), QFileInfo(keyFile).fileName()) +
                          (site.settings.isEmpty() ? QString() : u'\n' + site.settings));
    // Crash reports travel in archives under a password of the site's own;
    // nothing is sent until the site names where (Method and its keys).
    writeSettingsFile(site.root + u'/' + kErrorReportingFile,
                      QStringLiteral("; How crash reports of the Parlane site in %1 are sent\n"
                                     "[ErrorReporting]\n"
                                     "ArchivePassword=%2\n")
                          .arg(site.root, QUuid::createUuid().toString(QUuid::WithBraces)));
    if (address.engine == plat::Engine::SQLite) claimSqliteDatabases(site.root, siteinternal::dataFolder(site.root));
    result.notes = site.notes;
    result.settings = site.settings;
    siteinternal::restrictSiteTree(site.root);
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


// Writes `value` as the settings file's `key` in `section`; every other line
// stays as it is.
void setSettingsValue(const QString &iniFile, const QString &section, const QString &key, const QString &value)
{
    QFile f(iniFile);
    if (!f.open(QIODevice::ReadOnly)) throw SiteError(QStringLiteral("Cannot read %1: %2").arg(iniFile, f.errorString()));
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    f.close();
    const QString line = key + u'=' + value;
    const QString header = u'[' + section + u']';
    bool inSection = false, written = false;
    qsizetype sectionAt = -1;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        const QString text = lines.at(i).trimmed();
        if (text.startsWith(u'[')) {
            inSection = text.compare(header, Qt::CaseInsensitive) == 0;
            if (inSection && sectionAt < 0) sectionAt = i;
            continue;
        }
        if (inSection && text.section(u'=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = line + (lines.at(i).endsWith(u'\r') ? QStringLiteral("\r") : QString());
            written = true;
        }
    }
    if (!written) {
        if (sectionAt >= 0) lines.insert(sectionAt + 1, line);
        else lines << header << line;
    }
    writeSettingsFile(iniFile, lines.join(u'\n'));
}

void setStoredConnection(const QString &iniFile, const QString &connection)
{
    setSettingsValue(iniFile, QStringLiteral("DataProvider"), QStringLiteral("ConnStr"), connection);
}

// The help and log folders the generator names, written relative to the
// settings file's folder so a copy of the site uses its own.
const QList<QPair<QString, QString>> &siteFolders()
{
    static const QList<QPair<QString, QString>> folders = {{QStringLiteral("HelpPath"), QStringLiteral("/Quorvane.App/Help/")},
                                                           {QStringLiteral("LogPath"), QStringLiteral("/Quorvane.App/Logs/")}};
    return folders;
}

bool sameFolderPath(const QString &a, const QString &b) { return plat::realPath(a) == plat::realPath(b); }

// The help and log folders of the settings file written in full as the
// generator's folders of a site: `anySite` those of any site (a copied
// settings file names the one it came from), else only `root`'s own. Each
// becomes the relative form; a folder elsewhere (a shared log folder) stays.
// Answers what changed.
QStringList relativeSitePaths(const QString &iniFile, const QString &root, bool anySite)
{
    QStringList changed;
    const plat::IniFile settings = plat::IniFile::load(iniFile);
    for (const auto &[name, folder] : siteFolders()) {
        const QString value = settings.readString(QStringLiteral("Paths"), name);
        if (!QDir::isAbsolutePath(value) || !value.endsWith(folder, Qt::CaseInsensitive)) continue;
        if (!anySite && !sameFolderPath(value, root + folder)) continue;
        const QString relative = QStringLiteral("..") + folder;
        setSettingsValue(iniFile, QStringLiteral("Paths"), name, relative);
        changed << QStringLiteral("Settings file %1: %2 is %3 (%4).").arg(iniFile, name, relative, root + folder);
    }
    return changed;
}

// A SQLite site's settings connection naming the Data folder beside the
// settings file's folder, relative to it.
QString relativeSettingsConnection(const QString &connection)
{
    return TQuorvaneIni::ApplyConnectionStringOverlay(connection,
                                                      plat::connectionStringItem(QStringLiteral("Data Source"), kRelativeDataFolder));
}

// A ConnectLib row made relative to the site `site`: its place (folder, or
// server, port, login and database) replaced by the site's own, the rest kept.
QString siteRelativeRow(const QString &row, const plat::SiteAddress &site)
{
    static const QStringList place = {QStringLiteral("provider"), QStringLiteral("data source"), QStringLiteral("host"),
                                      QStringLiteral("server"),   QStringLiteral("port"),        QStringLiteral("database"),
                                      QStringLiteral("user id"),  QStringLiteral("uid"),         QStringLiteral("user"),
                                      QStringLiteral("password"), QStringLiteral("pwd"),         QStringLiteral("ssl mode"),
                                      QStringLiteral("sslmode")};
    QStringList items;
    if (site.engine == plat::Engine::SQLite) {
        items << QStringLiteral("Provider=SQLite") << QStringLiteral("Data Source=.");
    } else {
        items << QStringLiteral("Provider=PostgreSQL");
        if (!site.database.isEmpty()) items << plat::connectionStringItem(QStringLiteral("Database"), site.database);
    }
    for (const auto &[name, value] : plat::splitConnectionString(row))
        if (!place.contains(name.trimmed().toLower())) items << plat::connectionStringItem(name, value);
    return items.join(u';');
}

// Rewrites the ConnectLib rows relative to the site of `base` (an absolute
// base connection), inside the caller's transaction. `onlyOwn`: only the rows
// that lead to that site already. Rows that take the base connection
// (UseInitial) stay. Answers the programs whose row changed.
QStringList rewriteProgramRows(plat::Session &session, const QString &base, const QString &root, bool onlyOwn)
{
    const plat::SiteAddress site = plat::SiteAddress::parse(base);
    struct Row {
        QString program, connection;
    };
    QList<Row> rows;
    {
        QSqlQuery q = session.exec(QStringLiteral("SELECT ProgramID, ConnString FROM QVADMIN.ConnectLib WHERE COALESCE(UseInitial, 0) = 0"));
        while (q.next()) rows.append({q.value(0).toString(), q.value(1).toString()});
    }
    QStringList changed;
    for (const Row &row : std::as_const(rows)) {
        if (row.connection.trimmed().isEmpty()) continue;
        if (onlyOwn) {
            try {
                TQvCustomConfigInfo::ProgramConnection(base, row.connection, row.program, root);
            } catch (const plat::SiteRefusal &) {
                continue;
            }
            // A row with a server or login of its own (another than the
            // workstation's) keeps them: the site may rely on them.
            const plat::SiteAddress own = plat::SiteAddress::parse(row.connection);
            if (site.engine == plat::Engine::PostgreSQL &&
                (own.dataSource != site.dataSource || own.port != site.port || own.user != site.user ||
                 own.password != site.password || own.sslMode != site.sslMode))
                continue;
        }
        const QString relative = siteRelativeRow(row.connection, site);
        if (relative == row.connection) continue;
        session.exec(QStringLiteral("UPDATE QVADMIN.ConnectLib SET ConnString = ? WHERE ProgramID = ? AND ConnString = ?"),
                     {relative, row.program, row.connection});
        changed << row.program;
    }
    return changed;
}

// Where `value`, a full path, lies relative to the folder `settingsFolder` of
// the site `root` when it lies inside that site: as written below the root,
// or through a link or ".." that leads there. Empty for a place elsewhere.
QString relativeInsideSite(const QString &value, const QString &root, const QString &settingsFolder)
{
    const QString cleaned = QDir::cleanPath(value), site = QDir::cleanPath(root);
    if (cleaned == site || cleaned.startsWith(site + u'/')) return QDir(settingsFolder).relativeFilePath(cleaned);
    if (plat::liesInside(value, root)) return QDir(plat::realPath(settingsFolder)).relativeFilePath(plat::realPath(value));
    return {};
}

// The help and log files of the ConnectLib rows that name a place inside the
// site `root` in full, written relative to its settings file's folder, inside
// the caller's transaction; a place elsewhere stays as written.
void relativeProgramFolders(plat::Session &session, const QString &root)
{
    const QString settingsFolder = QFileInfo(root + u'/' + kSettingsFile).absolutePath();
    for (const QString &column : {QStringLiteral("HelpFile"), QStringLiteral("LogFile")}) {
        QList<QPair<QString, QString>> rows;
        {
            QSqlQuery q = session.exec(QStringLiteral("SELECT ProgramID, %1 FROM QVADMIN.ConnectLib WHERE %1 IS NOT NULL").arg(column));
            while (q.next()) rows.append({q.value(0).toString(), q.value(1).toString()});
        }
        for (const auto &[program, value] : std::as_const(rows)) {
            if (!QDir::isAbsolutePath(value)) continue;
            QString relative = relativeInsideSite(value, root, settingsFolder);
            if (relative.isEmpty()) continue;
            if (value.endsWith(u'/')) relative += u'/';
            session.exec(QStringLiteral("UPDATE QVADMIN.ConnectLib SET %1 = ? WHERE ProgramID = ? AND %1 = ?").arg(column),
                         {relative, program, value});
        }
    }
}

} // namespace

QString OpenSite::connectionString(const QString &catalog) const
{
    return TQuorvaneIni::ApplyConnectionStringOverlay(baseConnectionString, QStringLiteral("Initial Catalog=") + catalog);
}

QString OpenSite::programConnectionString(const QString &catalog) const
{
    const plat::SiteAddress address = plat::SiteAddress::parse(baseConnectionString);
    QStringList items;
    if (address.engine == plat::Engine::SQLite) {
        items << QStringLiteral("Provider=SQLite") << QStringLiteral("Data Source=.");
    } else {
        items << QStringLiteral("Provider=PostgreSQL");
        if (!address.database.isEmpty()) items << plat::connectionStringItem(QStringLiteral("Database"), address.database);
    }
    items << plat::connectionStringItem(QStringLiteral("Initial Catalog"), catalog);
    return items.join(u';');
}

void writeConnectionStrings(OpenSite &site)
{
    site.session->exec(QStringLiteral("DELETE FROM ConnectLib"));
    for (const QString &program : sitePrograms()) {
        site.session->exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (?, ?, 0)"),
                           {program, site.programConnectionString(program)});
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
    if (!place.postgres) siteinternal::makeFolder(siteinternal::dataFolder(root));
    if (!session) session = plat::Session::acquire(place.address, plat::Session::Mode::CreateIfMissing);
    if (!place.postgres) restrictSqliteSite(siteinternal::dataFolder(root));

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
    const QString siteRoot = QDir(root).absolutePath();
    plat::Transaction tx(*session);
    const QStringList done = parlane::upgradeSchema(*session);
    // Connections written before they were relative to the site: those that
    // lead to the site itself are written so; one that leads elsewhere is
    // left for --repoint, never followed or mended unasked.
    rewriteProgramRows(*session, connection, siteRoot, true);
    relativeProgramFolders(*session, siteRoot);
    tx.commit();
    // Likewise the settings file of a SQLite site that names its own Data folder in full.
    const QString ini = siteinternal::settingsFileOf(siteRoot);
    const QString stored = siteinternal::storedConnection(ini);
    const plat::SiteAddress storedAddress = plat::SiteAddress::parse(stored);
    if (storedAddress.engine == plat::Engine::SQLite && QDir::isAbsolutePath(storedAddress.dataSource)) {
        const QString own = siteinternal::dataFolder(siteRoot);
        if (QFileInfo::exists(own) && sameFolderPath(storedAddress.dataSource, own))
            setStoredConnection(ini, relativeSettingsConnection(stored));
    }
    relativeSitePaths(ini, siteRoot, false);
    // A site made before its database folder recorded its owner records it
    // now, as a new site does.
    if (address.engine == plat::Engine::SQLite) claimSqliteDatabases(siteRoot, address.dataSource);
    // A site made before, or under a loose umask, is closed to others too.
    siteinternal::restrictSiteTree(siteRoot);
    return done;
}

QStringList repointSite(const QString &root, const QString &postgres)
{
    if (root.trimmed().isEmpty()) throw SiteError(QStringLiteral("No site folder was given."));
    const QString siteRoot = QDir::cleanPath(QDir::current().absoluteFilePath(root.trimmed()));
    const QString ini = siteinternal::settingsFileOf(siteRoot);
    const QString stored = siteinternal::storedConnection(ini);
    QString connection = stored;
    if (!postgres.trimmed().isEmpty()) {
        connection = TQuorvaneIni::ApplyConnectionStringOverlay(postgres.trimmed(), QStringLiteral("Initial Catalog=QVADMIN"));
        if (plat::SiteAddress::parse(connection).engine != plat::Engine::PostgreSQL)
            throw SiteError(QStringLiteral("--postgres needs a PostgreSQL connection string (Provider=PostgreSQL;...)."));
    }
    QStringList told;
    if (plat::SiteAddress::parse(connection).engine == plat::Engine::SQLite) {
        const QString own = siteRoot + QStringLiteral("/Data");
        if (!QFileInfo::exists(own + QStringLiteral("/jail.db")))
            throw SiteError(QStringLiteral("No databases were found in %1: a SQLite site keeps them in its Data folder.").arg(own));
        connection = relativeSettingsConnection(connection);
    }
    const QString base = TQuorvaneIni::SiteConnection(connection, ini);
    plat::SiteAddress address = plat::SiteAddress::parse(base);
    address.commandTimeout = 0;
    {
        auto session = plat::Session::openPrivate(address, plat::Session::Mode::OpenExisting);
        plat::Transaction tx(*session);
        const QStringList rows = rewriteProgramRows(*session, base, siteRoot, false);
        tx.commit();
        if (!rows.isEmpty())
            told << QStringLiteral("ConnectLib: the connections of %1 now lead to %2.").arg(rows.join(QStringLiteral(", ")), address.describe());
    }
    if (connection != stored) {
        setStoredConnection(ini, connection);
        told << QStringLiteral("Settings file %1: the site's databases are %2.").arg(ini, address.describe());
    }
    if (address.engine == plat::Engine::SQLite) told += claimSqliteDatabases(siteRoot, address.dataSource);
    told += relativeSitePaths(ini, siteRoot, true);
    return told;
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

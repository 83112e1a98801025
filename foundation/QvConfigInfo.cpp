/*
 * Finds the workstation's settings file, reads its values, and works out from them which
 * databases, help file and log file a given program uses. Loading runs in a fixed order: mobile or
 * not, then which file, then its values. A program's own row in ConnectLib is laid over that base
 * connection, and a connection that leads to another site's databases is refused with
 * plat::SiteRefusal. The connection overlay is kept apart from the base and merged in whenever the
 * connection is read. Relative folders are taken from the settings file's folder, not from the
 * current directory.
 */
#include "foundation/QvConfigInfo.h"

#include "foundation/QvReadTogether.h"
#include "foundation/QvVersion.h"
#include "foundation/SiteOwner.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/os/FindPath.h"
#include "platform/os/System.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

const QString kMobileIni = QStringLiteral("Kestrava.ini");
// The trailing slash is needed, because the file name is joined straight on to this.
const QString kConfigFolder = QStringLiteral("Quorvane.Cfg/");
const QString kSettingsFile = QStringLiteral("Quorvane.ini");

// Gives the path as findPathNoCase found it, or an empty string; a folder that bears the file's
// name counts as not found.
QString existingFile(const QString &path)
{
    const QString found = plat::findPathNoCase(path);
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

// The mount point that holds `path`: on this system the "drive" of a path.
QString mountRootOf(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    QString best = QStringLiteral("/");
    for (const plat::Volume &v : plat::System::current().volumes()) {
        const QString root = QDir::cleanPath(v.rootPath);
        // Only a root longer than the best so far is tried, so the deepest mount wins: with /srv
        // and /srv/app both mounted, /srv/app/x gives /srv/app.
        if (root.isEmpty() || root.size() <= best.size()) continue;
        // The added slash keeps /srv from matching /srvdata.
        if (absolute == root || absolute.startsWith(root + u'/')) best = root;
    }
    return best;
}

// An empty folder stays empty: a slash added to it would turn a relative path into one from the
// root.
QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// An item without "=" has no name; ApplyConnectionStringOverlay skips such an item in an overlay
// and never matches one in the base.
QString itemName(const QString &item)
{
    return item.contains(u'=') ? plat::connectionStringPair(item).first : QString();
}

// Whether the connection string names where its site is (its folder or server).
bool namesPlace(const QString &connection)
{
    for (const auto &[name, value] : plat::splitConnectionString(connection)) {
        const QString k = name.toLower();
        if (k == u"data source" || k == u"host" || k == u"server") return true;
    }
    return false;
}

// Tells a row that picks its own database from one that leaves the choice to the base;
// ProgramConnection compares database names only for the first kind.
bool namesDatabase(const QString &connection)
{
    for (const auto &[name, value] : plat::splitConnectionString(connection))
        if (name.compare(QStringLiteral("Database"), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Two names of one folder: the same place once links and ".." are followed.
bool sameFolder(const QString &a, const QString &b) { return plat::realPath(a) == plat::realPath(b); }

// A folder for people: as named, and where it really leads when that differs.
QString folderAndPlace(const QString &folder)
{
    const QString real = plat::realPath(folder);
    if (real == QDir::cleanPath(folder)) return folder;
    return QStringLiteral("%1 (which leads to %2)").arg(folder, real);
}

// The closing sentence of the refusal messages; a settings file outside a Quorvane.Cfg folder has
// no site root, and the command then shows a placeholder.
QString repointAdvice(const QString &siteRoot)
{
    return QStringLiteral("If this site is a copy of another or a restored backup, run \"parlane-mksite --repoint %1\" to make it "
                          "use its own databases.")
        .arg(siteRoot.isEmpty() ? QStringLiteral("<site folder>") : siteRoot);
}

} // namespace

// --- TQuorvaneIni

TQuorvaneIni::TQuorvaneIni(QObject *owner, Load load) : QObject(owner), m_loading(load == Load::Later)
{
    // With Load::Now a missing file or connection throws out of the constructor, so no object
    // comes to exist.
    if (!m_loading) Loaded();
}

QString TQuorvaneIni::programFolder() const { return plat::System::current().programFolder(); }

void TQuorvaneIni::Loaded()
{
    // From here on the setters act at once. While loading is pending they store their values
    // without reading the settings, so the owner can set several before the first read.
    m_loading = false;
    if (!m_overrideSettings) m_isMobile = MobileIniExists(programFolder());
    // IsMobile must be settled before this, since it decides which file is looked for.
    if (!m_overrideIniFileName) m_quorvaneIni = FindQuorvaneIni(programFolder(), m_isMobile);
    ReadSettings();
}

bool TQuorvaneIni::MobileIniExists(const QString &programFolder)
{
    return !existingFile(withSlash(programFolder) + kMobileIni).isEmpty();
}

QString TQuorvaneIni::FindQuorvaneIni(const QString &programFolder, bool mobile)
{
    // A mobile program looks only in its own folder and does not fall back to Quorvane.ini.
    if (mobile) {
        const QString mobileIni = existingFile(withSlash(programFolder) + kMobileIni);
        if (mobileIni.isEmpty()) throw EIniFileException(QStringLiteral("Kestrava.ini not found"));
        return mobileIni;
    }

    // Installed as .../Quorvane.App/<program>/: the settings live in .../Quorvane.Cfg/.
    QString folder = programFolder.trimmed();
    folder.replace(u'\\', u'/');
    // A program in /srv/site/Quorvane.App/Jail/ gives /srv/site/ here, and so
    // /srv/site/Quorvane.Cfg/Quorvane.ini. Without that folder name in the path, the first place
    // tried is the relative Quorvane.Cfg/.
    const qsizetype at = folder.indexOf(QStringLiteral("QUORVANE.APP"), 0, Qt::CaseInsensitive);
    const QString configFolder = (at >= 0 ? folder.left(at) : QString()) + kConfigFolder;
    if (QString found = existingFile(configFolder + kSettingsFile); !found.isEmpty()) return found;

    // The root of the file system that holds the program.
    if (QString found = existingFile(withSlash(mountRootOf(folder)) + kConfigFolder + kSettingsFile); !found.isEmpty())
        return found;

    // Any local or network file system; removable and optical media never.
    for (const plat::Volume &v : plat::System::current().volumes()) {
        if (v.removable) continue;
        if (QString found = existingFile(withSlash(v.rootPath) + kConfigFolder + kSettingsFile); !found.isEmpty())
            return found;
    }
    throw EIniFileException(QStringLiteral("Quorvane.ini not found."));
}

QString TQuorvaneIni::SiteRootOf(const QString &iniFile)
{
    if (iniFile.isEmpty()) return {};
    const QDir folder = QFileInfo(iniFile).absoluteDir();
    // The folder's name is what marks a site: /srv/site/Quorvane.Cfg/Quorvane.ini belongs to
    // /srv/site, while /etc/Quorvane.ini belongs to none and skips the ownership checks in
    // SiteConnection.
    if (folder.dirName().compare(QStringLiteral("Quorvane.Cfg"), Qt::CaseInsensitive) != 0) return {};
    return QDir::cleanPath(folder.absolutePath() + QStringLiteral("/.."));
}

QString TQuorvaneIni::SiteConnection(const QString &connection, const QString &iniFile)
{
    if (connection.isEmpty() || iniFile.isEmpty()) return connection;
    const plat::SiteAddress address = plat::SiteAddress::parse(connection);
    // Only SQLite names its databases by a folder, so a connection of another engine passes
    // through as written.
    if (address.engine != plat::Engine::SQLite || address.dataSource.isEmpty()) return connection;
    const bool relative = QDir::isRelativePath(address.dataSource);
    // With the settings in /srv/site/Quorvane.Cfg, "../Data" becomes /srv/site/Data, whatever the
    // current directory is.
    const QString folder =
        relative ? QDir::cleanPath(QFileInfo(iniFile).absolutePath() + u'/' + address.dataSource) : address.dataSource;
    const QString root = SiteRootOf(iniFile);
    if (!root.isEmpty()) {
        // A site folder copied whole keeps the settings of the site it was
        // copied from: with databases of its own beside them, those are the
        // ones meant, however the settings name the other place.
        const QString own = root + QStringLiteral("/Data");
        // Both conditions count: a site without a jail.db in its own Data folder may keep its
        // databases elsewhere, and one that has it must name that very folder, by whatever path.
        if (QFileInfo::exists(own + QStringLiteral("/jail.db")) && !sameFolder(folder, own))
            throw plat::SiteRefusal(QStringLiteral("The settings file %1 names the databases in %2, not this site's own in %3. %4")
                                        .arg(iniFile, folderAndPlace(folder), own, repointAdvice(root)));
        // The files themselves may be another site's, reached through a link
        // that a copy of that site kept.
        const QString owner = otherSiteOwning(folder, root);
        if (!owner.isEmpty())
            throw plat::SiteRefusal(
                QStringLiteral("The databases of the site in %1 are those in %2, which are the databases of the site in %3: two "
                               "sites never share database files (a copy of a site that kept the link to its databases would "
                               "write into them). A copy of a site is made with \"parlane-mksite --backup <backup folder> %3\" "
                               "and then \"parlane-mksite --restore <backup folder> <new site folder>\", which copy the "
                               "database files themselves.")
                    .arg(root, plat::realPath(folder), owner));
    }
    if (!relative) return connection;
    // Only the Data Source item is replaced; the connection's other items stay as written.
    return ApplyConnectionStringOverlay(connection, plat::connectionStringItem(QStringLiteral("Data Source"), folder));
}

QString TQuorvaneIni::SitePath(const QString &path, const QString &iniFile)
{
    const QString value = path.trimmed();
    if (value.isEmpty() || iniFile.isEmpty()) return path;
    QString forward = value;
    // Backslashes are turned first, so that "..\Logs\" and "\\server\share" are judged by the same
    // tests as paths with forward slashes.
    forward.replace(u'\\', u'/');
    // Drive and network paths are full paths too.
    if (!QDir::isRelativePath(forward) || forward.startsWith(QStringLiteral("//")) || (forward.size() >= 2 && forward.at(1) == u':'))
        return path;
    const QString resolved = QDir::cleanPath(QFileInfo(iniFile).absolutePath() + u'/' + forward);
    // cleanPath drops a closing slash, which tells a folder from a file, so it is put back:
    // "../Quorvane.App/Logs/" in /srv/site/Quorvane.Cfg gives /srv/site/Quorvane.App/Logs/.
    return forward.endsWith(u'/') ? withSlash(resolved) : resolved;
}

void TQuorvaneIni::ReadSettings()
{
    // The values then belong to the owner, and reading the file would overwrite them.
    if (m_overrideSettings) return;
    m_settings = plat::IniFile::load(m_quorvaneIni);
    m_helpFilePath = SitePath(m_settings.readString(QStringLiteral("Paths"), QStringLiteral("HelpPath")), m_quorvaneIni);
    m_logFilePath = SitePath(m_settings.readString(QStringLiteral("Paths"), QStringLiteral("LogPath")), m_quorvaneIni);
    m_pagingEnabled = m_settings.readBool(QStringLiteral("Paging"), QStringLiteral("Enabled"), false);
    m_serverKey = m_settings.readString(QStringLiteral("Server"), QStringLiteral("ServerKey"));
    m_libPathUnexpanded = m_settings.readString(QStringLiteral("Paths"), QStringLiteral("LibPath"));
    // The connection is resolved before it is stored, so later readers need not know where the
    // settings file is. This step can also throw plat::SiteRefusal.
    m_connectionString =
        SiteConnection(m_settings.readString(QStringLiteral("DataProvider"), QStringLiteral("ConnStr")), m_quorvaneIni);
    if (m_connectionString.isEmpty())
        throw EIniFileException(QStringLiteral("Database connection information not found in ") + m_quorvaneIni +
                                QStringLiteral(" (DataProvider.ConnStr)"));
}

const plat::IniFile &TQuorvaneIni::SettingsFile() const
{
    // Under OverrideSettings ReadSettings never loads the file, so the cached copy may be of
    // another file or of none; it is then loaded here. The reference returned is to that cached
    // copy, whose content changes when another file is loaded.
    if (m_settings.fileName() != m_quorvaneIni) m_settings = plat::IniFile::load(m_quorvaneIni);
    return m_settings;
}

void TQuorvaneIni::requireOverrideSettings(const char *property) const
{
    if (!m_overrideSettings)
        throw EQvConfigError(QStringLiteral("Cannot set %1 when OverrideSettings is False").arg(QLatin1String(property)));
}

// Turning the flag on keeps the file in use until SetQuorvaneIni names another; turning it off
// searches again and reads what is found, which may throw EIniFileException.
void TQuorvaneIni::SetOverrideIniFileName(bool value)
{
    m_overrideIniFileName = value;
    if (m_loading) return;
    if (!m_overrideSettings) m_isMobile = MobileIniExists(programFolder());
    if (!value) {
        m_quorvaneIni = FindQuorvaneIni(programFolder(), m_isMobile);
        ReadSettings();
    }
}

void TQuorvaneIni::SetOverrideSettings(bool value)
{
    const bool was = m_overrideSettings;
    m_overrideSettings = value;
    // Only the change from true to false reads the file again, replacing the owner's values.
    // Turning the flag on keeps the values already read as a starting point.
    if (was && !value && !m_loading) ReadSettings();
}

void TQuorvaneIni::SetPagingEnabled(bool value)
{
    requireOverrideSettings("PagingEnabled");
    m_pagingEnabled = value;
}

void TQuorvaneIni::SetIsMobile(bool value)
{
    requireOverrideSettings("IsMobile");
    m_isMobile = value;
}

void TQuorvaneIni::SetQuorvaneIni(const QString &fileName)
{
    if (!m_overrideIniFileName) throw EQvConfigError(QStringLiteral("Cannot set QuorvaneIni when OverrideIniFileName is False"));
    QString name = fileName;
    name.replace(u'\\', u'/');
    const QString found = existingFile(name);
    // The check comes before the assignment, so a wrong name leaves the present file in use.
    if (found.isEmpty()) throw EQvConfigError(QStringLiteral("File not found: '%1'").arg(fileName));
    m_quorvaneIni = found;
    if (!m_loading) ReadSettings();
}

QString TQuorvaneIni::ConnectionString() const
{
    // Merged at each call, so a new overlay takes effect without another read and the stored base
    // never absorbs it.
    return ApplyConnectionStringOverlay(m_connectionString, m_connectionStringOverlay);
}

void TQuorvaneIni::SetConnectionString(const QString &value)
{
    requireOverrideSettings("ConnectionString");
    // Kept as given: SiteConnection resolves and checks only a connection read from the settings
    // file.
    m_connectionString = value;
}

void TQuorvaneIni::SetHelpFilePath(const QString &value)
{
    requireOverrideSettings("HelpFilePath");
    m_helpFilePath = value;
}

void TQuorvaneIni::SetLogFilePath(const QString &value)
{
    requireOverrideSettings("LogFilePath");
    m_logFilePath = value;
}

void TQuorvaneIni::SetServerKey(const QString &value)
{
    requireOverrideSettings("ServerKey");
    m_serverKey = value;
}

void TQuorvaneIni::SetLibPathUnexpanded(const QString &value)
{
    requireOverrideSettings("LibPathUnexpanded");
    m_libPathUnexpanded = value;
}

QString TQuorvaneIni::LibPath() const
{
    QString value = m_libPathUnexpanded;
    value.replace(u'\\', u'/');
    // Network paths and paths with a drive stay as written.
    if (value.startsWith(QStringLiteral("//")) || (value.size() >= 2 && value.at(1) == u':')) return value;
    if (m_quorvaneIni.isEmpty()) return value;
    const QString iniFolder = QFileInfo(m_quorvaneIni).absolutePath();
    // An empty LibPath means the settings file's own folder and is given back with a closing
    // slash, like any value written as a folder.
    const bool folderForm = value.isEmpty() || value.endsWith(u'/');
    // A leading slash means the root of the mount that holds the settings file: with that file
    // under the mount /mnt/net, "/Lib/" gives /mnt/net/Lib/. Other values start from the settings
    // file's folder.
    QString out = value.startsWith(u'/') ? QDir::cleanPath(mountRootOf(iniFolder) + value)
                                         : QDir::cleanPath(iniFolder + u'/' + value);
    if (folderForm) out = withSlash(out);
    return out;
}

// Base "Data Source=/a;Timeout=5" with overlay "timeout=;Mode=ro" gives "Data Source=/a;Mode=ro".
// Overlay items are taken in turn against the list as changed so far, so of two with the same name
// the later one wins.
QString TQuorvaneIni::ApplyConnectionStringOverlay(const QString &base, const QString &overlay)
{
    // Split outside quotes: a value holding ";" stays one value, so an overlay
    // changes only the items it names. Items it does not name stay as written.
    QStringList items = plat::connectionStringItems(base);
    for (const QString &item : plat::connectionStringItems(overlay)) {
        const QString name = itemName(item);
        if (name.isEmpty()) continue;
        const QString value = plat::connectionStringPair(item).second;
        qsizetype at = -1;
        // Names match without regard to case, and the search stops at the first match, so a second
        // item of that name in the base is left alone.
        for (qsizetype i = 0; i < items.size() && at < 0; ++i)
            if (itemName(items.at(i)).compare(name, Qt::CaseInsensitive) == 0) at = i;
        if (value.isEmpty()) {
            if (at >= 0) items.removeAt(at);
        } else if (at >= 0) {
            // The whole item is replaced in its old position, so the name takes the overlay's
            // spelling.
            items[at] = item;
        } else {
            items.append(item);
        }
    }
    return items.join(u';');
}

// --- TQvCustomConfigInfo

QString TQvCustomConfigInfo::GetConnectString(const QString &programId)
{
    const QString base = ConnectionString();
    if (base.isEmpty() || programId.isEmpty()) return {};
    // The base goes in as the default value, so a row marked UseInitial brings back exactly this
    // string. An empty result means no row, an empty setting or skipped look-ups.
    const QString result = LookupProgramSetting(programId, QStringLiteral("ConnString"), base);
    if (result.isEmpty()) return {};
    // The base already carries the overlay, but a row that names its place in full is returned
    // without it, so the overlay is merged again over the result.
    return ApplyConnectionStringOverlay(ProgramConnection(base, result, programId, SiteRootOf(QuorvaneIni())),
                                        ConnectionStringOverlay());
}

QString TQvCustomConfigInfo::ProgramConnection(const QString &base, const QString &row, const QString &programId,
                                               const QString &siteRoot)
{
    // This is the answer for a program that uses the base connection; there is nothing to complete
    // or compare.
    if (row == base) return row;
    const plat::SiteAddress site = plat::SiteAddress::parse(base);
    const plat::SiteAddress own = plat::SiteAddress::parse(row);
    // Builds the exception and returns it; the callers do the throwing.
    const auto refuse = [&](const QString &leadsTo, const QString &siteIs) {
        return plat::SiteRefusal(QStringLiteral("The connection of %1 in the site's table ConnectLib leads to %2, not to this "
                                                "site's own %3. %4")
                                     .arg(programId, leadsTo, siteIs, repointAdvice(siteRoot)));
    };
    const bool placed = namesPlace(row);
    if (site.engine == plat::Engine::SQLite) {
        const QString siteFolder = QDir::cleanPath(QDir::current().absoluteFilePath(site.dataSource));
        if (own.engine != plat::Engine::SQLite) throw refuse(own.describe(), QStringLiteral("databases in %1").arg(siteFolder));
        if (placed && !QDir::isRelativePath(own.dataSource)) {
            // The folders are compared where they lead, so a row that reaches the site's folder
            // through a link is accepted.
            if (!sameFolder(own.dataSource, siteFolder))
                throw refuse(QStringLiteral("the databases in %1").arg(own.dataSource), QStringLiteral("databases in %1").arg(siteFolder));
            return row;
        }
        // Relative to the site's own folder ("." is that folder).
        const QString folder = QDir::cleanPath(siteFolder + u'/' + own.dataSource);
        if (!sameFolder(folder, siteFolder))
            throw refuse(QStringLiteral("the databases in %1").arg(folder), QStringLiteral("databases in %1").arg(siteFolder));
        // The row's items are laid over the base first, which puts the row's relative Data Source
        // in place of the base's; the second overlay sets the absolute site folder again.
        return ApplyConnectionStringOverlay(ApplyConnectionStringOverlay(base, row),
                                            plat::connectionStringItem(QStringLiteral("Data Source"), siteFolder));
    }
    // From here the site is not on SQLite, and a row of any engine but PostgreSQL is refused.
    if (own.engine != plat::Engine::PostgreSQL)
        throw refuse(own.describe(), QStringLiteral("database %1").arg(site.database));
    // A restored copy of a site under another name reaches the database it
    // was copied from only when asked to.
    if (namesDatabase(row) && own.database != site.database)
        throw refuse(QStringLiteral("the database %1").arg(own.database), QStringLiteral("database %1").arg(site.database));
    // Without a server of its own the row is on the workstation's server, as
    // the workstation reaches it (its host, port and login).
    return placed ? row : ApplyConnectionStringOverlay(base, row);
}

QString TQvCustomConfigInfo::GetHelpPath(const QString &programId)
{
    if (ConnectionString().isEmpty() || programId.isEmpty()) return {};
    // The row's value and the default both pass through SitePath; HelpFilePath may already be
    // absolute, and a full path comes back unchanged.
    return SitePath(LookupProgramSetting(programId, QStringLiteral("HelpFile"), HelpFilePath()), QuorvaneIni());
}

QString TQvCustomConfigInfo::GetLogPath(const QString &programId)
{
    // Without a base connection there is no ConnectLib to ask, so the answer is empty even when
    // the settings file names a log folder.
    if (ConnectionString().isEmpty() || programId.isEmpty()) return {};
    return SitePath(LookupProgramSetting(programId, QStringLiteral("LogFile"), LogFilePath()), QuorvaneIni());
}

// --- TQvConfigInfo

QString TQvConfigInfo::QvVersion() const { return QString::fromLatin1(kQvVersion); }

std::shared_ptr<plat::Session> TQvConfigInfo::LookupSession()
{
    const plat::SiteAddress address = plat::SiteAddress::parse(ConnectionString());
    // Acquired at each look-up because the connection string may have changed since the last one;
    // keeping the pointer in the member holds the shared session between look-ups.
    m_siteSession = plat::Session::acquire(address);
    // A session of its own while the shared one is in a transaction, so a look-up
    // never runs inside a caller's transaction.
    if (m_siteSession->transactionDepth() > 0) return plat::Session::openPrivate(address);
    return m_siteSession;
}

QString TQvConfigInfo::LookupProgramSetting(const QString &programId, const QString &fieldName, const QString &defaultValue)
{
    // The column name goes into the statement, so only these three are taken.
    static const QStringList columns = {QStringLiteral("ConnString"), QStringLiteral("HelpFile"), QStringLiteral("LogFile")};
    QString column;
    // The column takes its spelling from the list, so the caller's text never reaches the SQL
    // statement.
    for (const QString &c : columns)
        if (c.compare(fieldName, Qt::CaseInsensitive) == 0) column = c;
    // Checked before SkipLookups, so a wrong field name is refused even while look-ups are off.
    if (column.isEmpty())
        throw EQvConfigError(QStringLiteral("LookupProgramSetting: \"%1\" is not a program setting (ConnString, HelpFile or LogFile).")
                                 .arg(fieldName));
    if (SkipLookups()) return {};

    // Read together: every program's row in one statement, once in the scope.
    const std::optional<TQvReadTogether::Rows> together =
        TQvReadTogether::rows(QStringLiteral("ConnectLib ") + ConnectionString(), [this] {
            TQvReadTogether::Rows rows;
            const auto session = LookupSession();
            QSqlQuery all = session->exec(QStringLiteral("SELECT ProgramID, ConnString, HelpFile, LogFile, UseInitial FROM ConnectLib"));
            while (all.next()) {
                const QString program = all.value(0).toString();
                // The list's order must match the SELECT: entry i is read from result column i +
                // 1, after ProgramID. A new setting has to be added in both places.
                for (int i = 0; i < columns.size(); ++i)
                    rows.insert(TQvReadTogether::key(program, columns.at(i)), all.value(i + 1).toString());
                // The rows hold strings only, so the flag is kept as "1" or as an empty string,
                // and the test below asks just for emptiness.
                rows.insert(TQvReadTogether::key(program, QStringLiteral("UseInitial")), all.value(4).toInt() != 0 ? QStringLiteral("1") : QString());
            }
            return rows;
        });
    // No value here means the rows were not read together, and the single-row query below answers
    // instead, by the same rules.
    if (together) {
        const auto it = together->constFind(TQvReadTogether::key(programId, column));
        if (it == together->constEnd()) return {};
        // UseInitial outweighs whatever the row's own column holds.
        if (!together->value(TQvReadTogether::key(programId, QStringLiteral("UseInitial"))).isEmpty()) return defaultValue;
        return it.value();
    }
    const auto session = LookupSession();
    // A column name cannot be a bound parameter, so it is put into the text; the program's name is
    // bound.
    QSqlQuery q = session->exec(QStringLiteral("SELECT %1, UseInitial FROM ConnectLib WHERE ProgramID = ?").arg(column),
                                {programId});
    if (!q.next()) return {};
    if (q.value(1).toInt() != 0) return defaultValue;
    // A NULL column gives an empty string, which callers cannot tell from a missing row.
    return q.value(0).toString();
}

void TQvConfigInfo::GetProgramList(QStringList &programs)
{
    // Cleared before the test, so skipped look-ups leave an empty list rather than the caller's
    // old entries.
    programs.clear();
    if (SkipLookups()) return;
    // The pointer is held until the loop ends, since a private session may have no other owner
    // while its rows are read.
    const auto session = LookupSession();
    QSqlQuery q = session->exec(QStringLiteral("SELECT ProgramID FROM ConnectLib ORDER BY ProgramID"));
    while (q.next()) programs << q.value(0).toString();
}

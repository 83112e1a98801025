/*
 * Decides whether a SQLite database folder belongs to another site, by means of a small record
 * kept in that folder. recordSiteOwner writes the site folder's real path and recordedSiteOwner
 * reads it back; otherSiteOwning then follows the recorded site's own settings to see where they
 * lead now. Folders are compared by their real paths, so two routes to one folder through links
 * come out equal.
 */
#include "foundation/SiteOwner.h"

#include "platform/db/Session.h"
#include "platform/os/FindPath.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace {

const QString kOwnerSection = QStringLiteral("Site");
const QString kOwnerKey = QStringLiteral("Folder");

QString ownerSettingsFile(const QString &root) { return plat::findPathNoCase(root + QStringLiteral("/Quorvane.Cfg/Quorvane.ini")); }

// The SQLite folder the settings file `ini` leads to, or empty (another
// engine, unreadable).
QString settingsDataFolderOf(const QString &ini)
{
    const QString connection = plat::IniFile::load(ini).readString(QStringLiteral("DataProvider"), QStringLiteral("ConnStr"));
    if (connection.isEmpty()) return {};
    plat::SiteAddress address;
    try {
        address = plat::SiteAddress::parse(connection);
    } catch (const std::exception &) {
        return {};
    }
    if (address.engine != plat::Engine::SQLite || address.dataSource.isEmpty()) return {};
    QString folder = address.dataSource;
    folder.replace(u'\\', u'/');
    // A relative data source counts from the folder of the settings file: "..\Data" in
    // /srv/a/Quorvane.Cfg/Quorvane.ini becomes /srv/a/Data. The backslashes had to go first, since
    // cleanPath resolves ".." between forward slashes.
    if (QDir::isRelativePath(folder)) folder = QFileInfo(ini).absolutePath() + u'/' + folder;
    return QDir::cleanPath(folder);
}

} // namespace

QString siteOwnerFile(const QString &dataFolder) { return QDir::cleanPath(dataFolder) + QStringLiteral("/Site.owner"); }

QString recordedSiteOwner(const QString &dataFolder)
{
    const QString file = siteOwnerFile(dataFolder);
    if (!QFileInfo::exists(file)) return {};
    return plat::IniFile::load(file).readString(kOwnerSection, kOwnerKey);
}

bool recordSiteOwner(const QString &dataFolder, const QString &root)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves an earlier record whole.
    QSaveFile f(siteOwnerFile(dataFolder));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    f.write(QStringLiteral("; The Parlane site whose databases these are. Another site folder that reaches them\n"
                           "; (a copy of the site that kept a link to this folder) is refused.\n"
                           "[%1]\n%2=%3\n")
                .arg(kOwnerSection, kOwnerKey, plat::realPath(root))
                .toUtf8());
    return f.commit();
}

QString otherSiteOwning(const QString &dataFolder, const QString &root)
{
    const QString owner = recordedSiteOwner(dataFolder);
    if (owner.isEmpty() || plat::realPath(owner) == plat::realPath(root)) return {};
    // A site that has gone (moved, removed) owns nothing any more.
    const QString ini = ownerSettingsFile(owner);
    if (ini.isEmpty()) return {};
    const QString files = plat::realPath(dataFolder);
    const QString named = settingsDataFolderOf(ini);
    if (!named.isEmpty() && plat::realPath(named) == files) return owner;
    // Also reached when the settings name no SQLite folder at all, so a site on the plain Data
    // folder is still recognised.
    if (plat::realPath(owner + QStringLiteral("/Data")) == files) return owner;
    return {};
}

#pragma once

// A backup of a site taken while desks work, and that backup restored as a
// separate site, for the race and kill harnesses: on SQLite with the site
// tool's --backup and --restore, on PostgreSQL with pg_dump -Fc, pg_restore
// into a new database and --repoint, as README says. On SQLite also the
// copies of a site that must be refused while desks write.

#include "database/mksite/Site.h"
#include "foundation/QvConfigInfo.h"
#include "platform/db/Session.h"
#include "platform/os/FindPath.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>
#include <functional>
#include <stdexcept>

namespace backupcheck {

// A site named by a path relative to the current folder, in full: the
// walks below name what they find by its path relative to the site's root,
// which QDir::relativeFilePath answers only between paths in full.
inline QString fullPath(const QString &path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }

inline QString settingsFile(const QString &root) { return root + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"); }

inline QString storedConnection(const QString &root)
{
    return plat::IniFile::load(settingsFile(root)).readString(QStringLiteral("DataProvider"), QStringLiteral("ConnStr"));
}

inline plat::SiteAddress siteAddress(const QString &root)
{
    return plat::SiteAddress::parse(TQuorvaneIni::SiteConnection(storedConnection(root), settingsFile(root)));
}

// The JAIL connection of the site in `root`, as a workstation there finds it.
inline QString jailConnection(const QString &root)
{
    TQvConfigInfo config(nullptr, TQuorvaneIni::Load::Later);
    config.SetOverrideIniFileName(true);
    config.SetQuorvaneIni(settingsFile(root));
    config.Loaded();
    return config.GetConnectString(QStringLiteral("JAIL"));
}

inline void runTool(const QString &program, const QStringList &args, const plat::SiteAddress &server)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!server.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), server.password);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 failed").arg(program).toStdString());
}

inline QStringList serverArgs(const plat::SiteAddress &a)
{
    QStringList args{QStringLiteral("-h"), a.dataSource};
    if (a.port > 0) args << QStringLiteral("-p") << QString::number(a.port);
    if (!a.user.isEmpty()) args << QStringLiteral("-U") << a.user;
    return args;
}

// Takes the backup of the site in `site` into the new folder `destination`.
inline void takeBackup(const QString &site, const QString &destination)
{
    const QString root = fullPath(site);
    const plat::SiteAddress a = siteAddress(root);
    if (a.engine == plat::Engine::SQLite) {
        parlane::backupSite(root, destination);
        return;
    }
    QDir().mkpath(destination);
    runTool(QStringLiteral("pg_dump"), serverArgs(a) << QStringLiteral("-Fc") << QStringLiteral("-f")
                                                     << destination + QStringLiteral("/site.dump") << a.database,
            a);
}

struct Restored {
    QString root;
    QString database; // PostgreSQL: the database restored into
};

// The backup in `backup` of the site in `site` made the separate site `target`.
inline Restored restore(const QString &site, const QString &backup, const QString &target)
{
    const QString root = fullPath(site);
    const plat::SiteAddress a = siteAddress(root);
    if (a.engine == plat::Engine::SQLite) {
        parlane::restoreSite(backup, target);
        return {target, {}};
    }
    Restored r{target, QStringLiteral("parlane_restored_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12))};
    plat::Session::openPrivate(a)->exec(
        QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'").arg(r.database));
    runTool(QStringLiteral("pg_restore"), serverArgs(a) << QStringLiteral("--no-owner") << QStringLiteral("-d") << r.database
                                                        << backup + QStringLiteral("/site.dump"),
            a);
    // The workstation's folder of the site, copied and repointed to the restored database.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QDir().mkpath(target);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString to = target + u'/' + QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) QDir().mkpath(to);
        else if (!QFile::copy(path, to)) throw std::runtime_error("cannot copy the site's folder");
    }
    const QString server = TQuorvaneIni::ApplyConnectionStringOverlay(
        storedConnection(root), QStringLiteral("Initial Catalog=;") + plat::connectionStringItem(QStringLiteral("Database"), r.database));
    parlane::repointSite(target, server);
    return r;
}

// What must be refused of a SQLite site while desks write, as faults: a copy
// of its folder that kept a link to its databases (as `cp -a` keeps the link
// of a site whose Data is one) must not open them, nor call them its own;
// the live site's folder must not be restored as if it were a backup, and
// nothing is written for it. `work` is an empty folder of the caller's.
inline QStringList refusedCopies(const QString &site, const QString &work)
{
    const QString root = fullPath(site);
    const plat::SiteAddress a = siteAddress(root);
    if (a.engine != plat::Engine::SQLite) return {};
    QStringList faults;
    const QString copy = work + QStringLiteral("/linked-copy");
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QDir().mkpath(copy);
    const QString data = root + QStringLiteral("/Data");
    while (it.hasNext()) {
        const QString path = it.next();
        if (path == data || path.startsWith(data + u'/')) continue;
        const QString to = copy + u'/' + QDir(root).relativeFilePath(path);
        if (it.fileInfo().isSymLink()) QFile::link(it.fileInfo().symLinkTarget(), to);
        else if (it.fileInfo().isDir()) QDir().mkpath(to);
        else if (!QFile::copy(path, to)) throw std::runtime_error("cannot copy the site's folder");
    }
    if (!QFile::link(plat::realPath(a.dataSource), copy + QStringLiteral("/Data")))
        throw std::runtime_error("cannot link the copy's Data folder");
    // A copy without the site's settings would be refused for that alone.
    if (!QFileInfo::exists(settingsFile(copy))) throw std::runtime_error("the copy of the site's folder holds no settings file");
    const auto refused = [&](const QString &what, const std::function<void()> &attempt) {
        try {
            attempt();
            faults << what;
        } catch (const std::exception &) {
        }
    };
    refused(QStringLiteral("a copy that kept the link to the site's databases opened them"), [&] { jailConnection(copy); });
    refused(QStringLiteral("--repoint called the site's databases a linked copy's own"), [&] { parlane::repointSite(copy); });
    const QString restored = work + QStringLiteral("/restored-live");
    refused(QStringLiteral("--restore took the live site for a backup"), [&] { parlane::restoreSite(root, restored); });
    if (QFileInfo::exists(restored)) faults << QStringLiteral("a refused restore of the live site left %1").arg(restored);
    QDir(copy).removeRecursively();
    return faults;
}

// Removes a restored site (and its database).
inline void drop(const QString &root, const Restored &r)
{
    if (!r.database.isEmpty())
        plat::Session::openPrivate(siteAddress(root))->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(r.database));
    QDir(r.root).removeRecursively();
}

} // namespace backupcheck

#pragma once

#include "platform/db/Session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace parlane {

// A site that cannot be made as asked (it exists, or the arguments are wrong).
class SiteError : public std::runtime_error {
public:
    explicit SiteError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The site while it is being filled: its root folder and its databases.
struct OpenSite {
    QString root;
    // Where the databases are, without Initial Catalog.
    QString baseConnectionString;
    // The site's shared session: logical connections made for this site join it.
    std::shared_ptr<plat::Session> session;
    // Lines for the person making the site, shown once it is made (e.g. the
    // demo logins' passwords, which the site keeps only as hashes).
    QStringList notes;
    // Settings-file sections a step adds ("[Section]\nKey=value\n").
    QString settings;

    // The connection string of one program database ("JAIL", "CFG", ...).
    QString connectionString(const QString &catalog) const;
    // ConnectLib's row of one program database: relative to the site, so that
    // a copy of the site finds its own databases (SQLite: "Data Source=.";
    // PostgreSQL: the database alone, on the workstation's server).
    QString programConnectionString(const QString &catalog) const;
};

// One named step of filling the site; all steps run in one transaction.
struct SiteStep {
    QString name;
    std::function<void(OpenSite &)> run;
};

// The steps a new site is filled with, in order. Modules add theirs to this
// list (SiteSteps.cpp); the core below never changes for them.
QList<SiteStep> siteSteps();

// The program names that get a connection string in ConnectLib.
const QStringList &sitePrograms();

// The first step: ConnectLib's connection string for every program, in place of
// any the databases held (a copied site names its own location).
void writeConnectionStrings(OpenSite &site);

struct SiteOptions {
    // The site's root: Quorvane.App/Visit, Quorvane.Cfg and (SQLite) Data go below it.
    QString root;
    // A PostgreSQL connection string without Initial Catalog; empty makes SQLite files in <root>/Data.
    QString postgres;
    // Rebuild a site that exists: its settings file and databases are made anew.
    bool force = false;
    // Told the name of each step as it starts.
    std::function<void(const QString &)> progress;
};

struct SiteResult {
    QString settingsFile;
    // The steps' notes, in order.
    QStringList notes;
    // Where the databases are, for people (never a password).
    QString databases;
    // The steps' settings-file sections: a copy of the site is given the same.
    QString settings;
};

// Makes the site: folders, databases at the newest schema, the steps' rows and
// last the settings file (0640), so a site without one was never finished.
// Refuses an existing site unless `force`. Throws SiteError or plat::DbError.
SiteResult createSite(const SiteOptions &options, const QList<SiteStep> &steps = siteSteps());

// Makes `options.root` the workstation of databases copied from a site that
// createSite made (`made` is its answer): the copy's <root>/Data files, or the
// PostgreSQL database `options.postgres`. Writes the rows and the settings file
// that name where the site is; the other rows stay as copied. For tests that
// copy one demo site rather than making it again.
SiteResult placeCopiedSite(const SiteOptions &options, const SiteResult &made);

// Brings the databases of the site in `root` (found through its settings file)
// up to this program's schema, in one transaction; its rows stay. Answers the
// scripts run, none when the site was up to date. A site made before its
// connections were written relative to it gets them so (those that lead to
// the site itself; one that leads elsewhere stays and is refused at start),
// and a SQLite site's database folder records the site as its owner
// (foundation/SiteOwner.h). A site whose files another site owns is refused.
QStringList upgradeSite(const QString &root);

// Makes the site in `root` use its own databases: a SQLite site's settings
// file names the Data folder below `root` (relative to it), a PostgreSQL
// site's the database of `postgres` when given (a connection string without
// Initial Catalog; otherwise the one it names), and every ConnectLib row
// names that site alone; a SQLite site's database folder records it as
// their owner. For a site copied or restored from another, which still leads
// to the other's databases; never for a copy whose Data folder leads to the
// files another site owns (a link kept), which is refused. Answers what it
// changed.
QStringList repointSite(const QString &root, const QString &postgres = {});

// Writes one consistent snapshot of the SQLite site in `root` while desks
// work: the site's folder (its settings, key, program folder) copied to the
// new folder `destination`, and all its databases in destination/Data read
// in one read of every file (plat::snapshotSqliteSite). Refuses a
// PostgreSQL site (pg_dump takes its snapshot), a destination that holds
// anything and one that really lies inside the site or its databases' folder
// (links followed), and a site that holds a FIFO, socket or device. Marks
// the backup begun first and whole last (Backup.ini, with each database
// file's length and checksum). A failure removes what it made: the folders
// it made, or the contents of the empty folder it was given. Answers lines
// for the person taking it.
QStringList backupSite(const QString &root, const QString &destination);

// Makes the whole backup in `source`, made by backupSite, the separate site
// `destination` (a new or empty folder): the files copied (not the mark),
// closed to other users, and repointed to its own databases (repointSite).
// Refuses anything else, saying what it is (a site, a backup cut short,
// files copied by hand) and naming a database file that no longer matches
// the mark; refuses before copying anything a backup that holds what a
// backup never does, naming it: a link, a FIFO, socket or device, in Data a
// file the mark does not list (a journal), a mark that names other files
// or is far too long. Copies into Data only the databases the mark lists,
// checked against it as they are copied. A failure removes what it made,
// as a backup's does. Answers what it did.
QStringList restoreSite(const QString &source, const QString &destination);

} // namespace parlane

#pragma once

#include <QString>

// A SQLite site's database folder records which site folder they belong to
// (the real place of that folder), so that a site tells its own databases
// from another site's that it reaches through a link or a path: a copy of a
// site that kept the link to the live site's Data folder reaches the very
// files the live site writes. A site whose database folder holds no record
// (made by an earlier build, before its upgrade) is taken as it is.

// The record's file in the database folder `dataFolder`.
QString siteOwnerFile(const QString &dataFolder);

// The real place of the site folder recorded in `dataFolder`; empty without
// a record.
QString recordedSiteOwner(const QString &dataFolder);

// Records the site folder `root` as the owner of the databases in
// `dataFolder`; false when the record cannot be written.
bool recordSiteOwner(const QString &dataFolder, const QString &root);

// The folder of another site whose databases those in `dataFolder` are, as
// seen by the site in `root`: the site recorded there, when it is not `root`
// and its own settings (or its Data folder) still lead to these same files.
// Empty when they are root's own, unrecorded, or their recorded site has
// gone or now uses other files (the site moved, or copied with its files).
QString otherSiteOwning(const QString &dataFolder, const QString &root);

#pragma once

// What the units of the site tool share (Site.cpp, SiteBackup.cpp).

#include <QString>

namespace parlane::siteinternal {

// A SQLite site's databases folder below its root, and one database's file there.
QString dataFolder(const QString &root);
QString sqliteFile(const QString &root, const QString &database, const QString &suffix = {});

// Makes the folder and those above it; throws SiteError.
void makeFolder(const QString &path);

// Every folder and file below `root` its owner's and group's only (links stay).
void restrictSiteTree(const QString &root);

// The settings file of the site in `root`; refuses a folder without one.
QString settingsFileOf(const QString &root);

// The base connection the settings file names; refuses one that names none.
QString storedConnection(const QString &iniFile);

} // namespace parlane::siteinternal

#pragma once

#include "platform/os/IniFile.h"
#include "platform/db/Session.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The settings file could not be found or lacks what it must hold.
class EIniFileException : public std::runtime_error {
public:
    explicit EIniFileException(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A configuration property was written when the override flags forbid it, or
// named something that does not exist.
class EQvConfigError : public std::runtime_error {
public:
    explicit EQvConfigError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The workstation's settings file: found from the program's folder (or named by
// the owner), read once, its values readable and, with OverrideSettings, set by
// the owner instead.
class TQuorvaneIni : public QObject {
    Q_OBJECT
public:
    // LoadNow searches and reads at once; LoadLater lets the owner set the
    // override flags and values first and then call Loaded().
    enum class Load { Now, Later };

    explicit TQuorvaneIni(QObject *owner = nullptr, Load load = Load::Now);

    // Decides IsMobile, finds the settings file (unless OverrideIniFileName) and
    // reads it (unless OverrideSettings).
    void Loaded();

    bool OverrideIniFileName() const { return m_overrideIniFileName; }
    void SetOverrideIniFileName(bool value);
    bool OverrideSettings() const { return m_overrideSettings; }
    void SetOverrideSettings(bool value);

    bool PagingEnabled() const { return m_pagingEnabled; }
    void SetPagingEnabled(bool value);
    bool IsMobile() const { return m_isMobile; }
    void SetIsMobile(bool value);
    // Full name of the settings file in use.
    QString QuorvaneIni() const { return m_quorvaneIni; }
    void SetQuorvaneIni(const QString &fileName);
    // The base connection string with the overlay applied.
    QString ConnectionString() const;
    void SetConnectionString(const QString &value);
    QString ConnectionStringOverlay() const { return m_connectionStringOverlay; }
    void SetConnectionStringOverlay(const QString &value) { m_connectionStringOverlay = value; }
    // [Paths] HelpPath and LogPath, a relative one resolved by SitePath.
    QString HelpFilePath() const { return m_helpFilePath; }
    void SetHelpFilePath(const QString &value);
    QString LogFilePath() const { return m_logFilePath; }
    void SetLogFilePath(const QString &value);
    QString ServerKey() const { return m_serverKey; }
    void SetServerKey(const QString &value);
    // [Paths] LibPath resolved against the settings file's folder.
    QString LibPath() const;
    QString LibPathUnexpanded() const { return m_libPathUnexpanded; }
    void SetLibPathUnexpanded(const QString &value);

    // Keys other modules read from the settings file in use, with their defaults.
    bool AllowAllAgencyAccess() const { return SettingsFile().readBool(QStringLiteral("UserAccess"), QStringLiteral("AllowAllAgencyAccess"), true); }
    bool UseWindowsAuthentication() const { return SettingsFile().readBool(QStringLiteral("UserAccess"), QStringLiteral("UseWindowsAuthentication"), false); }
    bool PermissionCaching() const { return SettingsFile().readBool(QStringLiteral("UserAccess"), QStringLiteral("PermissionCaching"), true); }
    // [USER_DATA] Agency: the workstation's agency in mobile mode.
    QString UserDataAgency() const { return SettingsFile().readString(QStringLiteral("USER_DATA"), QStringLiteral("Agency")); }
    // The whole settings file in use (empty when none is named or it cannot be read).
    const plat::IniFile &SettingsFile() const;

    // Merges `overlay` ("Name=value;...") into `base`: an item with a value sets
    // that name (in place, or at the end), an item with an empty value removes it.
    static QString ApplyConnectionStringOverlay(const QString &base, const QString &overlay);
    // Whether the mobile settings file stands in `programFolder`.
    static bool MobileIniExists(const QString &programFolder);
    // The settings file for a program in `programFolder`; throws EIniFileException.
    static QString FindQuorvaneIni(const QString &programFolder, bool mobile);
    // The folder of the site whose settings file `iniFile` is (the parent of
    // its Quorvane.Cfg folder); empty for a settings file kept elsewhere.
    static QString SiteRootOf(const QString &iniFile);
    // The base connection of the settings file `iniFile` as the program uses
    // it: a SQLite folder written relative to the settings file's folder
    // ("../Data") made absolute. Folders are compared where they really lead
    // (links and ".." followed). A settings file of a site folder that holds
    // databases of its own but names another folder, written in full or
    // relative (a site copied before the folder was written relative), is
    // refused (plat::SiteRefusal) with how to repoint it; so is a site whose
    // database files are another site's (SiteOwner.h: a copy that kept the
    // link to the live site's Data folder), with how to copy a site.
    static QString SiteConnection(const QString &connection, const QString &iniFile);
    // A help or log folder (or file) of the settings file `iniFile` as the
    // program uses it: written relative ("../Quorvane.App/Logs/"), it is taken
    // from the settings file's folder, as the databases' folder is; a full
    // path (also a drive or network path) stays as written.
    static QString SitePath(const QString &path, const QString &iniFile);

protected:
    // Reads the values from QuorvaneIni (skipped while OverrideSettings is set).
    void ReadSettings();

private:
    void requireOverrideSettings(const char *property) const;
    QString programFolder() const;

    bool m_loading = false;
    bool m_overrideIniFileName = false;
    bool m_overrideSettings = false;
    bool m_pagingEnabled = false;
    bool m_isMobile = false;
    QString m_quorvaneIni;
    QString m_connectionString;
    QString m_connectionStringOverlay;
    QString m_helpFilePath;
    QString m_logFilePath;
    QString m_serverKey;
    QString m_libPathUnexpanded;
    mutable plat::IniFile m_settings;
};

// Per-program settings over the settings file: connection string, help and log
// files by program name, from a lookup the subclass provides.
class TQvCustomConfigInfo : public TQuorvaneIni {
    Q_OBJECT
public:
    using TQuorvaneIni::TQuorvaneIni;

    // Lookups answer nothing while set.
    bool SkipLookups() const { return m_skipLookups; }
    void SetSkipLookups(bool value) { m_skipLookups = value; }

    // The value of `fieldName` of the program's row; `defaultValue` when the row
    // says to use the base connection; empty without a row.
    virtual QString LookupProgramSetting(const QString &programId, const QString &fieldName, const QString &defaultValue) = 0;
    virtual QString GetConnectString(const QString &programId);
    // The connection of a program's ConnectLib row `row` in the site of the
    // base connection `base`. A row written relative to the site (SQLite: a
    // relative Data Source, "." for the site's own folder; PostgreSQL: no
    // server, only the database) is completed from the base; a row of
    // another folder or database is refused (plat::SiteRefusal) with how to
    // repoint the site in `siteRoot`. A row that names the site's own place
    // in full (older sites) stays as written.
    static QString ProgramConnection(const QString &base, const QString &row, const QString &programId, const QString &siteRoot);
    virtual QString GetHelpPath(const QString &programId);
    virtual QString GetLogPath(const QString &programId);
    virtual void GetProgramList(QStringList &programs) = 0;

private:
    bool m_skipLookups = false;
};

// The settings looked up in the table ConnectLib of the base database.
class TQvConfigInfo : public TQvCustomConfigInfo {
    Q_OBJECT
public:
    explicit TQvConfigInfo(QObject *owner = nullptr, Load load = Load::Now) : TQvCustomConfigInfo(owner, load) {}

    QString QvVersion() const;

    // `fieldName` is one of ConnString, HelpFile and LogFile; anything else is
    // refused with EQvConfigError. Database failures raise plat::DbError.
    QString LookupProgramSetting(const QString &programId, const QString &fieldName, const QString &defaultValue) override;
    void GetProgramList(QStringList &programs) override;

private:
    // The session the look-ups read ConnectLib through.
    std::shared_ptr<plat::Session> LookupSession();
    // The site's shared session, kept while this object lives: the program's
    // look-ups and its connections open the site once.
    std::shared_ptr<plat::Session> m_siteSession;
};

/*
 * Checks how the program finds its settings file, reads it, and turns the connection string inside
 * into the address of a site's databases. The fixture gives each of its tests a temporary folder
 * and puts a fake system object in place of the real one, so the search sees just the folders and
 * volumes the test has laid out. Such a test places the program and writes its files first,
 * because constructing the config object normally runs the search at once. The tests without the
 * fixture call the underlying pieces directly: connection string splitting, path lookup in any
 * case, ini parsing, link resolution, and the rules on whose databases a connection may lead to.
 * Many failures are compared by message text, so the wording is part of the tested behaviour.
 */
#include "foundation/QvConfigInfo.h"
#include "foundation/SiteOwner.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/os/FindPath.h"
#include "platform/os/System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The program's folder and the mounted volumes as a test lays them out.
class FakeSystem : public plat::System {
public:
    // Read at the time of the call, so a test can move the program between two config objects
    // without installing the fake again.
    QString folder;
    QList<plat::Volume> mounted;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return mounted; }
};

// Installs m_system by address as the current system for the length of one test. The helpers below
// take paths relative to the temporary folder and create whatever folders they name.
class ConfigSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp before the fake is installed, and gtest then skips the
        // test body.
        ASSERT_TRUE(m_tmp.isValid());
        plat::System::setCurrent(&m_system);
    }
    // The fixture object is destroyed after TearDown, so the pointer must be given up here or it
    // would point at a dead m_system.
    void TearDown() override { plat::System::setCurrent(nullptr); }

    // Plain joining: nothing is cleaned or checked, and a trailing slash stays. Expected values
    // such as "Apps/Lib/" depend on that.
    QString path(const QString &relative) const { return m_tmp.path() + u'/' + relative; }

    // Writes a file below the temporary folder, making its folders.
    QString write(const QString &relative, const QString &text)
    {
        const QString p = path(relative);
        // QFile creates no folders, so opening would fail without this.
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        // Truncate lets a test replace a file written earlier at the same path. The file is
        // closed, and so flushed, when f goes out of scope, before the caller constructs a config
        // that reads it.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return p;
    }
    // Construction fails without a ConnStr, so tests that care just about which file is found take
    // the default, whose folder need not exist.
    QString writeSettings(const QString &relative, const QString &connStr = QStringLiteral("Provider=SQLite;Data Source=/nowhere"))
    {
        return write(relative, QStringLiteral("[DataProvider]\nConnStr=%1\n").arg(connStr));
    }
    // Creates the folder and reports it as the program's place. No settings are written, so a test
    // decides itself what the search can find.
    void installAt(const QString &relative)
    {
        m_system.folder = path(relative);
        QDir().mkpath(m_system.folder);
    }
    // Nothing is really mounted: an ordinary folder is reported as the root of a volume. With the
    // defaults it passes for a fixed local disk.
    void mount(const QString &relative, bool removable = false, const QString &type = QStringLiteral("ext4"))
    {
        QDir().mkpath(path(relative));
        // The volume takes the type before the removable flag, the reverse of this method's
        // parameters.
        m_system.mounted.append({path(relative), type, removable});
    }

    // Runs f and returns the message of the E it throws. When nothing is thrown the marker text
    // comes back, so a comparison fails with a readable reason; an exception of another type
    // passes through and fails the test.
    template <class E>
    static QString messageOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const E &e) {
            return e.message();
        }
        return QStringLiteral("<no exception>");
    }

    QTemporaryDir m_tmp;
    FakeSystem m_system;
};

// The program may lie at any depth below the Quorvane.App folder: in the last case it is two
// levels down, in Visit/bin, and the settings are still found in Quorvane.Cfg beside Quorvane.App.
TEST_F(ConfigSearch, InstallationWordAndFileNamesInAnyCase)
{
    struct Case {
        const char *program;
        const char *settings;
    } cases[] = {
        {"Apps/Quorvane.App/Visit", "Apps/Quorvane.Cfg/Quorvane.ini"},
        {"Apps/quorvane.app/Visit", "Apps/Quorvane.Cfg/Quorvane.ini"},
        {"Apps/QUORVANE.APP/Visit", "Apps/QUORVANE.CFG/QUORVANE.INI"},
        {"Apps/qUoRvAnE.aPp/Visit/bin", "Apps/quorvane.cfg/quorvane.ini"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        // On a file system that tells case apart, the folders of the previous round would
        // otherwise remain beside the new ones under another spelling and could be the ones found.
        QDir(path(QStringLiteral("Apps"))).removeRecursively();
        installAt(QLatin1String(c.program));
        const QString expected = writeSettings(QLatin1String(c.settings), QStringLiteral("Provider=SQLite;Data Source=/x"));
        TQvConfigInfo config;
        // The expected path is spelled as the file was created, so this also checks that the
        // search returns the name on disk and not the name it looked for.
        EXPECT_EQ(config.QuorvaneIni(), expected);
        EXPECT_FALSE(config.IsMobile());
        EXPECT_EQ(config.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/x"));
    }
}

// Both files exist, so this is about precedence: a Kestrava.ini in the program's own folder, in
// any case, switches to mobile mode and the installation's settings are passed over.
TEST_F(ConfigSearch, MobileSettingsBesideTheProgramWin)
{
    installAt(QStringLiteral("Apps/Quorvane.App/Visit"));
    writeSettings(QStringLiteral("Apps/Quorvane.Cfg/Quorvane.ini"), QStringLiteral("Provider=SQLite;Data Source=/site"));
    const QString mobile = writeSettings(QStringLiteral("Apps/Quorvane.App/Visit/KESTRAVA.INI"),
                                         QStringLiteral("Provider=SQLite;Data Source=/mobile"));
    TQvConfigInfo config;
    EXPECT_TRUE(config.IsMobile());
    EXPECT_EQ(config.QuorvaneIni(), mobile);
    EXPECT_EQ(config.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/mobile"));
}

// Mobile mode does not fall back on the installation's settings: Quorvane.ini is there and the
// constructor has found it, yet the new search fails because the mobile file is missing.
TEST_F(ConfigSearch, MobileModeWithoutItsFileFails)
{
    installAt(QStringLiteral("Apps/Quorvane.App/Visit"));
    writeSettings(QStringLiteral("Apps/Quorvane.Cfg/Quorvane.ini"));
    TQvConfigInfo config;
    // Has to come first, since SetIsMobile is refused while this flag is off.
    config.SetOverrideSettings(true);
    config.SetIsMobile(true);
    // Taking this flag from true back to false is what starts the search again, this time in
    // mobile mode.
    config.SetOverrideIniFileName(true);
    EXPECT_EQ(messageOf<EIniFileException>([&] { config.SetOverrideIniFileName(false); }),
              QStringLiteral("Kestrava.ini not found"));
}

// Walks the search order backwards. Each new file has a higher rank than those before it, which
// stay in place, so each check shows that the new one wins over all the earlier ones.
TEST_F(ConfigSearch, MountRootThenLocalAndNetworkVolumesButNeverRemovableOnes)
{
    mount(QStringLiteral("disk"));
    mount(QStringLiteral("usb"), true, QStringLiteral("vfat"));
    mount(QStringLiteral("cdrom"), true, QStringLiteral("iso9660"));
    mount(QStringLiteral("share"), false, QStringLiteral("nfs4"));
    // No part of this path is called Quorvane.App, so there is no folder beside an installation to
    // look in. The program does lie on the volume "disk", whose root is therefore the first place
    // that counts.
    installAt(QStringLiteral("disk/opt/visit"));
    writeSettings(QStringLiteral("usb/Quorvane.Cfg/Quorvane.ini"));
    writeSettings(QStringLiteral("cdrom/QUORVANE.CFG/QUORVANE.INI"));

    // Only removable media hold one: not found.
    EXPECT_EQ(messageOf<EIniFileException>([] { TQvConfigInfo config; }), QStringLiteral("Quorvane.ini not found."));

    // A network volume is searched.
    const QString onShare = writeSettings(QStringLiteral("share/quorvane.cfg/Quorvane.INI"));
    // A new object each time, because the search runs during construction and an existing config
    // would keep the file it has.
    EXPECT_EQ(TQvConfigInfo().QuorvaneIni(), onShare);

    // The root of the program's own file system comes first.
    const QString onDisk = writeSettings(QStringLiteral("disk/Quorvane.Cfg/Quorvane.ini"));
    EXPECT_EQ(TQvConfigInfo().QuorvaneIni(), onDisk);

    // And the folder beside the installation before that.
    installAt(QStringLiteral("disk/Apps/Quorvane.App/Visit"));
    const QString beside = writeSettings(QStringLiteral("disk/Apps/Quorvane.Cfg/Quorvane.ini"));
    EXPECT_EQ(TQvConfigInfo().QuorvaneIni(), beside);
}

// Section and key names are written here in a spelling other than the usual one, such as [paging]
// in capitals and CONNSTR, and must still be matched.
TEST_F(ConfigSearch, SettingsAreReadWithoutRegardToCase)
{
    installAt(QStringLiteral("Apps/Quorvane.App/Visit"));
    // Enabled=-3 shows that a nonzero integer counts as true, not just 1. ConnStr holds further
    // "=" and ";" characters: the line is split at its first "=" and the rest is the value.
    write(QStringLiteral("Apps/Quorvane.Cfg/Quorvane.ini"),
          QStringLiteral("; workstation\n"
                         "[paths]\nhelppath = /help/files/\nLOGPATH=/var/log/q\nLibPath=..\\Lib\\\n"
                         "[PAGING]\nenabled=-3\n"
                         "[Server]\nServerKey=ABCDEFGHIJKLMNOPQRSTUV\n"
                         "[dataprovider]\nCONNSTR=Provider=SQLite;Data Source=/site;Initial Catalog=QVADMIN\n"
                         "[UserAccess]\nAllowAllAgencyAccess=0\nUseWindowsAuthentication=1\nPermissionCaching=yes\n"
                         "[user_data]\nagency=KVSO\n"));
    TQvConfigInfo config;
    EXPECT_EQ(config.HelpFilePath(), QStringLiteral("/help/files/"));
    EXPECT_EQ(config.LogFilePath(), QStringLiteral("/var/log/q"));
    EXPECT_TRUE(config.PagingEnabled());
    EXPECT_EQ(config.ServerKey(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV"));
    EXPECT_EQ(config.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/site;Initial Catalog=QVADMIN"));
    EXPECT_EQ(config.LibPathUnexpanded(), QStringLiteral("..\\Lib\\"));
    // The file lies in Apps/Quorvane.Cfg, so "..\Lib\" becomes Apps/Lib/: backslashes turn into
    // slashes, ".." is resolved, and the closing separator stays. The folder itself does not exist
    // and need not.
    EXPECT_EQ(config.LibPath(), path(QStringLiteral("Apps/Lib/")));
    EXPECT_FALSE(config.AllowAllAgencyAccess());
    EXPECT_TRUE(config.UseWindowsAuthentication());
    EXPECT_TRUE(config.PermissionCaching()) << "a value that is no integer counts as the default";
    EXPECT_EQ(config.UserDataAgency(), QStringLiteral("KVSO"));
    // No entry in the text above supplies this value.
    EXPECT_EQ(config.QvVersion(), QStringLiteral("2.1"));
}

// ConnStr is the one entry tested here as required; the others have a default when they are
// absent.
TEST_F(ConfigSearch, DefaultsAndTheRequiredConnectionString)
{
    installAt(QStringLiteral("Apps/Quorvane.App/Visit"));
    const QString ini = write(QStringLiteral("Apps/Quorvane.Cfg/Quorvane.ini"), QStringLiteral("[Paging]\nEnabled=on\n"));
    // The message names the file and the missing entry as section.key, so that whoever reads it
    // knows what to add and where.
    EXPECT_EQ(messageOf<EIniFileException>([] { TQvConfigInfo config; }),
              QStringLiteral("Database connection information not found in ") + ini + QStringLiteral(" (DataProvider.ConnStr)"));

    // Overwrites the same file, so the [Paging] section is gone and the checks below see absent
    // entries: paging and Windows authentication off, agency access and permission caching on.
    writeSettings(QStringLiteral("Apps/Quorvane.Cfg/Quorvane.ini"));
    TQvConfigInfo config;
    EXPECT_FALSE(config.PagingEnabled());
    EXPECT_TRUE(config.AllowAllAgencyAccess());
    EXPECT_FALSE(config.UseWindowsAuthentication());
    EXPECT_TRUE(config.PermissionCaching());
    // QString() compares equal to an empty string as well as to a null one, so either would pass.
    EXPECT_EQ(config.ServerKey(), QString());
}

// Covers each form of path a Windows-style entry can take, with the settings file in
// vol/Apps/Quorvane.Cfg.
TEST_F(ConfigSearch, LibPathIsResolvedAgainstTheSettingsFile)
{
    // The volume is needed for the case "\Shared\Lib\": a path that starts at the root without a
    // drive is taken from the root of the volume holding the settings file, giving
    // vol/Shared/Lib/.
    mount(QStringLiteral("vol"));
    installAt(QStringLiteral("vol/Apps/Quorvane.App/Visit"));
    writeSettings(QStringLiteral("vol/Apps/Quorvane.Cfg/Quorvane.ini"));
    TQvConfigInfo config;
    config.SetOverrideSettings(true);
    // "Lib" has no closing separator and gets none, while an empty value stands for the settings
    // file's own folder, with a closing slash. Network and drive paths are not joined to anything;
    // just their backslashes turn into slashes.
    struct Case {
        const char *value;
        QString expected;
    } cases[] = {
        {"..\\Lib\\", path(QStringLiteral("vol/Apps/Lib/"))},
        {"Lib", path(QStringLiteral("vol/Apps/Quorvane.Cfg/Lib"))},
        {"\\Shared\\Lib\\", path(QStringLiteral("vol/Shared/Lib/"))},
        {"\\\\server\\share\\lib\\", QStringLiteral("//server/share/lib/")},
        {"C:\\Lib", QStringLiteral("C:/Lib")},
        {"", path(QStringLiteral("vol/Apps/Quorvane.Cfg/"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        config.SetLibPathUnexpanded(QLatin1String(c.value));
        EXPECT_EQ(config.LibPath(), c.expected);
    }
}

// Help and log folders written relative are taken from the settings file's
// folder (a site copied whole uses its own); full, drive and network paths
// (a shared log folder) stay as written.
TEST_F(ConfigSearch, HelpAndLogFoldersWrittenRelativeAreTheSettingsFilesSite)
{
    installAt(QStringLiteral("site/Quorvane.App/Visit"));
    // Differs from LibPath in two ways: network and drive paths keep their backslashes, and an
    // empty value stays empty instead of becoming the settings folder. "Logs" becomes
    // site/Quorvane.Cfg/Logs, since the starting point is the folder of the file and not that of
    // the program.
    struct Case {
        const char *value;
        QString expected;
    } cases[] = {
        {"../Quorvane.App/Logs/", path(QStringLiteral("site/Quorvane.App/Logs/"))},
        {"..\\Quorvane.App\\Help\\", path(QStringLiteral("site/Quorvane.App/Help/"))},
        {"Logs", path(QStringLiteral("site/Quorvane.Cfg/Logs"))},
        {"/srv/shared/logs/", QStringLiteral("/srv/shared/logs/")},
        {"\\\\server\\logs\\", QStringLiteral("\\\\server\\logs\\")},
        {"C:\\Logs", QStringLiteral("C:\\Logs")},
        {"", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // One arg call fills both %1 places, so the help and log entries get the same value and
        // must give the same result. The file is rewritten and a new config constructed in each
        // round, since the values come from the file.
        write(QStringLiteral("site/Quorvane.Cfg/Quorvane.ini"),
              QStringLiteral("[DataProvider]\nConnStr=Provider=SQLite;Data Source=/nowhere\n[Paths]\nHelpPath=%1\nLogPath=%1\n")
                  .arg(QLatin1String(c.value)));
        TQvConfigInfo config;
        EXPECT_EQ(config.LogFilePath(), c.expected);
        EXPECT_EQ(config.HelpFilePath(), c.expected);
    }
}

// The rules: an overlay item whose key matches in any case replaces the base item where it stands,
// taking the overlay's spelling of the key; an empty value removes the item; a key not yet present
// is added at the end, unless its value is empty.
TEST_F(ConfigSearch, OverlayMergesItemByItem)
{
    // In the first case "Integrated Security=" drops that item and the new Application Name goes
    // last. "A=1;;B=2" keeps its empty item in the middle, while a closing ";" is dropped.
    // "Password=x=y" is split at the first "=", so the value is x=y.
    struct Case {
        const char *base;
        const char *overlay;
        const char *expected;
    } cases[] = {
        {"Provider=SQLOLEDB;Integrated Security=SSPI;Initial Catalog=JAIL", "Integrated Security=;Application Name=Visit",
         "Provider=SQLOLEDB;Initial Catalog=JAIL;Application Name=Visit"},
        {"Provider=SQLite;Initial Catalog=JAIL;Data Source=/a", "initial catalog=CFG", "Provider=SQLite;initial catalog=CFG;Data Source=/a"},
        {"Provider=SQLite;Data Source=/a;", "", "Provider=SQLite;Data Source=/a"},
        {"A=1;;B=2", "B=3", "A=1;;B=3"},
        {"A=1", "Missing=", "A=1"},
        {"A=1", "Password=x=y;", "A=1;Password=x=y"},
        {"", "A=1", "A=1"},
        // A quoted value is one value: its ";" splits nothing, and an item the
        // overlay does not name stays as it was written.
        {"Provider=PostgreSQL;Password=\"a;b\";Database=jail", "Application Name=desk",
         "Provider=PostgreSQL;Password=\"a;b\";Database=jail;Application Name=desk"},
        {"Provider=PostgreSQL;Database=jail", "Password=\"x;Provider=SQLite;Data Source=/elsewhere\"",
         "Provider=PostgreSQL;Database=jail;Password=\"x;Provider=SQLite;Data Source=/elsewhere\""},
        {"Provider=PostgreSQL;Password='it''s;here'", "Password=", "Provider=PostgreSQL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        // A static function working on text alone, so no settings file or installation is laid out
        // here.
        EXPECT_EQ(TQuorvaneIni::ApplyConnectionStringOverlay(QLatin1String(c.base), QLatin1String(c.overlay)),
                  QLatin1String(c.expected));
    }
}

// Values in quotes hold ";", quotes and blanks; a password is never trimmed;
// whatever a value holds, it names no other key.
TEST(ConnectionString, QuotedValuesStayOneValue)
{
    // Blanks around keys and unquoted values are dropped, except for a password, which keeps " two
    // words " whole. Inside quotes a doubled quote stands for one, so "a;b""c" is read as a;b"c.
    // Empty items between or after ";" are skipped, but PWD="" remains as an item with an empty
    // value.
    struct Case {
        const char *text;
        QList<QPair<QString, QString>> items;
    } cases[] = {
        {"Provider=PostgreSQL; Database = jail ;Password= two words ",
         {{"Provider", "PostgreSQL"}, {"Database", "jail"}, {"Password", " two words "}}},
        {"Password=\"a;b\"\"c\";SSL Mode=\"disable;Database=other\"", {{"Password", "a;b\"c"}, {"SSL Mode", "disable;Database=other"}}},
        {"Application Name='it''s';;Port=5432;", {{"Application Name", "it's"}, {"Port", "5432"}}},
        {"Data Source=  \" /a b/ \"  ;PWD=\"\"", {{"Data Source", " /a b/ "}, {"PWD", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plat::splitConnectionString(QString::fromUtf8(c.text)), c.items);
    }
    // An open quote would swallow the Database item, and text after a closing quote belongs to no
    // value, so both raise an error instead of being read in part.
    for (const char *bad : {"Password=\"never closed;Database=jail", "Password=\"x\"y;Database=jail"})
        EXPECT_THROW(plat::splitConnectionString(QString::fromUtf8(bad)), plat::DbError) << bad;

    // What the program writes, it reads back as it was.
    for (const QString &value : {QString(), QStringLiteral("plain"), QStringLiteral("a;b"), QStringLiteral(" lead"),
                                 QStringLiteral("trail "), QStringLiteral("\"q\"uoted"), QStringLiteral("'single"),
                                 QStringLiteral("x=y;Provider=SQLite")}) {
        // The value is placed between two other items, so a badly quoted one would show up in
        // them. Unquoted, x=y;Provider=SQLite would end the password at x=y and bring in a second
        // Provider; the engine and database checks below would notice.
        const QString text = QStringLiteral("Provider=PostgreSQL;") + plat::connectionStringItem(QStringLiteral("Password"), value) +
                             QStringLiteral(";Database=jail");
        const plat::SiteAddress a = plat::SiteAddress::parse(text);
        EXPECT_EQ(a.password, value) << qPrintable(text);
        EXPECT_EQ(a.engine, plat::Engine::PostgreSQL);
        EXPECT_EQ(a.database, QStringLiteral("jail"));
    }
    // The same rule seen through the parsed address: the Database inside the quoted SSL Mode must
    // not displace the real one.
    const plat::SiteAddress a = plat::SiteAddress::parse(QStringLiteral("Provider=PostgreSQL;Database=jail;SSL Mode=\"disable;Database=other\""));
    EXPECT_EQ(a.database, QStringLiteral("jail"));
    EXPECT_EQ(a.sslMode, QStringLiteral("disable;Database=other"));
}

// Follows one object through both override flags. OverrideSettings guards the single values and
// OverrideIniFileName guards the choice of file; each hands control to the owner when set and
// takes it back when cleared.
TEST_F(ConfigSearch, SettersAreRefusedWithoutTheOverrideFlags)
{
    installAt(QStringLiteral("Apps/Quorvane.App/Visit"));
    const QString ini = writeSettings(QStringLiteral("Apps/Quorvane.Cfg/Quorvane.ini"), QStringLiteral("Provider=SQLite;Data Source=/file"));
    TQvConfigInfo config;
    // Pairs each setter with the property name its message must contain. The lambdas hold config
    // by reference, so the table must not outlive it.
    const std::pair<const char *, std::function<void()>> setters[] = {
        {"ConnectionString", [&] { config.SetConnectionString(QStringLiteral("x")); }},
        {"HelpFilePath", [&] { config.SetHelpFilePath(QStringLiteral("x")); }},
        {"IsMobile", [&] { config.SetIsMobile(true); }},
        {"LogFilePath", [&] { config.SetLogFilePath(QStringLiteral("x")); }},
        {"PagingEnabled", [&] { config.SetPagingEnabled(true); }},
        {"ServerKey", [&] { config.SetServerKey(QStringLiteral("x")); }},
        {"LibPathUnexpanded", [&] { config.SetLibPathUnexpanded(QStringLiteral("x")); }},
    };
    for (const auto &[name, set] : setters) {
        EXPECT_EQ(messageOf<EQvConfigError>(set),
                  QStringLiteral("Cannot set %1 when OverrideSettings is False").arg(QLatin1String(name)));
    }
    EXPECT_EQ(messageOf<EQvConfigError>([&] { config.SetQuorvaneIni(ini); }),
              QStringLiteral("Cannot set QuorvaneIni when OverrideIniFileName is False"));
    // The overlay is not bound to a flag. It is merged over the file's string, which is still the
    // one ending in /file: the refused SetConnectionString above has changed nothing.
    config.SetConnectionStringOverlay(QStringLiteral("Application Name=Visit"));
    EXPECT_EQ(config.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/file;Application Name=Visit"));

    // With the flags set the values are the owner's until the flag goes back.
    config.SetOverrideSettings(true);
    config.SetServerKey(QStringLiteral("OWNER"));
    config.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=/owner"));
    EXPECT_EQ(config.ServerKey(), QStringLiteral("OWNER"));
    // Clearing the flag drops the owner's values and returns to those of the file. The file has no
    // server key, so it is empty again; the overlay is kept and applied once more.
    config.SetOverrideSettings(false);
    EXPECT_EQ(config.ServerKey(), QString());
    EXPECT_EQ(config.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/file;Application Name=Visit"));

    config.SetOverrideIniFileName(true);
    const QString missing = path(QStringLiteral("elsewhere/Quorvane.ini"));
    // The file must exist at the moment it is named; otherwise the call fails and quotes the path
    // as it was given.
    EXPECT_EQ(messageOf<EQvConfigError>([&] { config.SetQuorvaneIni(missing); }),
              QStringLiteral("File not found: '%1'").arg(missing));
    const QString other = writeSettings(QStringLiteral("Other/Settings.ini"), QStringLiteral("Provider=SQLite;Data Source=/other"));
    // Named in another spelling than on disk. The file is found all the same, QuorvaneIni reports
    // the disk's spelling, and the settings are read anew from it, as the /other connection shows.
    config.SetQuorvaneIni(path(QStringLiteral("other/SETTINGS.INI")));
    EXPECT_EQ(config.QuorvaneIni(), other);
    EXPECT_EQ(config.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/other;Application Name=Visit"));

    // Back to the search.
    config.SetOverrideIniFileName(false);
    // Clearing the flag gives up the chosen file and searches again, which leads back to the
    // installation's own.
    EXPECT_EQ(config.QuorvaneIni(), ini);
}

TEST_F(ConfigSearch, OwnerSetsTheFlagsBeforeTheSearch)
{
    // Nothing to find: with both flags set before Loaded() nothing is searched.
    installAt(QStringLiteral("nowhere"));
    // Load::Later keeps the constructor from searching, which gives the owner time to set the
    // flags. There are no settings and no volumes here, so a search would raise "Quorvane.ini not
    // found."
    TQvConfigInfo config(nullptr, TQuorvaneIni::Load::Later);
    config.SetOverrideIniFileName(true);
    config.SetOverrideSettings(true);
    config.Loaded();
    config.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=/owner"));
    // No file was searched for or named, and Loaded() accepts that because both the file name and
    // the values are the owner's.
    EXPECT_EQ(config.QuorvaneIni(), QString());
    EXPECT_EQ(config.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=/owner"));
}

TEST_F(ConfigSearch, LookupsTakeOnlyKnownFieldsAndRaiseDatabaseErrors)
{
    installAt(QStringLiteral("Apps/Quorvane.App/Visit"));
    // The folder is never created, so reaching for the database fails with a DbError. The password
    // is there to be looked for in that error's message.
    writeSettings(QStringLiteral("Apps/Quorvane.Cfg/Quorvane.ini"),
                  QStringLiteral("Provider=SQLite;Data Source=%1;Password=secret").arg(path(QStringLiteral("no-site"))));
    TQvConfigInfo config;
    // The field must be one of a known set. That EQvConfigError is raised, and not the DbError of
    // the missing site, shows that the name is refused before the database is touched. A plain
    // identifier outside the set, such as UseInitial below, fares no better.
    EXPECT_THROW(config.LookupProgramSetting(QStringLiteral("JAIL"), QStringLiteral("ConnString FROM ConnectLib --"), {}),
                 EQvConfigError);
    EXPECT_THROW(config.LookupProgramSetting(QStringLiteral("JAIL"), QStringLiteral("UseInitial"), {}), EQvConfigError);
    try {
        config.GetConnectString(QStringLiteral("JAIL"));
        ADD_FAILURE() << "a missing site must raise";
    } catch (const plat::DbError &e) {
        // An error about the connection may be shown to a user or logged, so it must not carry the
        // password.
        EXPECT_FALSE(e.message().contains(QStringLiteral("secret")));
    }
    // Empty program names and an empty base string never reach the database.
    EXPECT_EQ(config.GetConnectString(QString()), QString());
    EXPECT_EQ(config.GetHelpPath(QString()), QString());
    config.SetOverrideSettings(true);
    config.SetConnectionString(QString());
    EXPECT_EQ(config.GetConnectString(QStringLiteral("JAIL")), QString());
    EXPECT_EQ(config.GetLogPath(QStringLiteral("JAIL")), QString());
}

TEST(FindPath, ComponentsMatchInAnyCaseExactSpellingFirst)
{
    QTemporaryDir tmp;
    // Two folders that differ in case alone: the test needs a file system that keeps them apart.
    QDir().mkpath(tmp.path() + QStringLiteral("/Alpha/beta"));
    QDir().mkpath(tmp.path() + QStringLiteral("/Alpha/BETA"));
    QFile f(tmp.path() + QStringLiteral("/Alpha/beta/File.TXT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // BETA sorts first but holds no such file: the other spelling is tried.
    EXPECT_EQ(plat::findPathNoCase(tmp.path() + QStringLiteral("/ALPHA/Beta/file.txt")),
              tmp.path() + QStringLiteral("/Alpha/beta/File.TXT"));
    // Both folders match in any case, and the one spelled exactly as asked is taken.
    EXPECT_EQ(plat::findPathNoCase(tmp.path() + QStringLiteral("/alpha/BETA")), tmp.path() + QStringLiteral("/Alpha/BETA"));
    EXPECT_EQ(plat::findPathNoCase(tmp.path() + QStringLiteral("/alpha/gamma")), QString());
    EXPECT_TRUE(plat::fileExistsNoCase(tmp.path() + QStringLiteral("/alpha/beta/FILE.txt")));
    // The folder exists, but just a file counts for this function; findPathNoCase, in contrast,
    // also returns folders.
    EXPECT_FALSE(plat::fileExistsNoCase(tmp.path() + QStringLiteral("/alpha/beta")));
}

TEST(IniFile, RawValuesFirstKeyWinsSectionsMerge)
{
    // The text opens with a byte order mark, mixes two kinds of line end, and has an entry before
    // the first section. The hexadecimal escape ends because "i" is no hex digit; a following
    // letter from a to f would be read as part of it.
    const plat::IniFile ini = plat::IniFile::fromText(QStringLiteral("\xFEFFignored=1\n"
                                                                     "[A]\r\nKey = a=b;c=\"d\" \r\n# note\nkey=second\n"
                                                                     "[b]\nN=12\nX=1.5\n[a]\nOther=o\n"));
    // The value is kept raw apart from the blanks at its ends: split at the first "=", with its
    // quotes and ";" intact. The later "key=second" is the same key in another case and loses to
    // the first.
    EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("KEY")), QStringLiteral("a=b;c=\"d\""));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("other")), QStringLiteral("o"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("B"), QStringLiteral("n"), 0), 12);
    // 1.5 is no integer, so the default of 7 comes back instead of a rounded 1 or 2.
    EXPECT_EQ(ini.readInteger(QStringLiteral("B"), QStringLiteral("x"), 7), 7);
    EXPECT_FALSE(ini.hasKey(QStringLiteral("A"), QStringLiteral("ignored")));
    // [A] and [a] are one section, listed once, under its first spelling and at its first place.
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
}

// A program's ConnectLib row in the site of the base connection: one written
// relative to the site is completed from the base, one naming the site in
// full stays as written, one leading elsewhere is refused with the advice.
TEST(ProgramConnection, RowsLeadOnlyToTheSiteOfTheBase)
{
    // The two bases that rows are measured against: a SQLite site is identified by its folder, a
    // PostgreSQL site by its server and database.
    const QString sqlite = QStringLiteral("Provider=SQLite;Data Source=/srv/site/Data;Initial Catalog=QVADMIN");
    const QString pg = QStringLiteral("Provider=PostgreSQL;Data Source=db1;Port=5433;Database=jail1;User ID=desk;Password=pw;Initial Catalog=QVADMIN");
    // "." stands for the base's own folder and is replaced by it, while "../../live/Data" counted
    // from /srv/site/Data gives /srv/live/Data and is refused. /srv/site/./Data is the same folder
    // as the base's, and the row comes back exactly as written. A PostgreSQL row with just the
    // database gets server, port, user and password from the base but keeps its own Initial
    // Catalog; one that names its server keeps its own user and gains nothing.
    const struct {
        const char *what;
        QString base, row, expected; // expected empty: refused
    } cases[] = {
        {"SQLite, the site's own folder", sqlite, QStringLiteral("Provider=SQLite;Data Source=.;Initial Catalog=JAIL"),
         QStringLiteral("Provider=SQLite;Data Source=/srv/site/Data;Initial Catalog=JAIL")},
        {"SQLite, a folder in full that is the site's", sqlite, QStringLiteral("Provider=SQLite;Data Source=/srv/site/./Data;Initial Catalog=CFG"),
         QStringLiteral("Provider=SQLite;Data Source=/srv/site/./Data;Initial Catalog=CFG")},
        {"SQLite, another site's folder", sqlite, QStringLiteral("Provider=SQLite;Data Source=/srv/live/Data;Initial Catalog=JAIL"), {}},
        {"SQLite, a relative folder outside the site", sqlite, QStringLiteral("Provider=SQLite;Data Source=../../live/Data;Initial Catalog=JAIL"), {}},
        {"PostgreSQL, the database alone", pg, QStringLiteral("Provider=PostgreSQL;Database=jail1;Initial Catalog=MNI"),
         QStringLiteral("Provider=PostgreSQL;Data Source=db1;Port=5433;Database=jail1;User ID=desk;Password=pw;Initial Catalog=MNI")},
        {"PostgreSQL, the site in full", pg, QStringLiteral("Provider=PostgreSQL;Data Source=db1;Database=jail1;User ID=x;Initial Catalog=MNI"),
         QStringLiteral("Provider=PostgreSQL;Data Source=db1;Database=jail1;User ID=x;Initial Catalog=MNI")},
        {"PostgreSQL, the database it was copied from", pg, QStringLiteral("Provider=PostgreSQL;Database=jail0;Initial Catalog=MNI"), {}},
        {"PostgreSQL, another engine's row", pg, QStringLiteral("Provider=SQLite;Data Source=.;Initial Catalog=MNI"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // JAIL is the program name for the refusal message and /srv/site the folder for its
            // advice. Rows for MNI and CFG are passed under the same name, and their Initial
            // Catalog comes through unchanged.
            const QString got = TQvCustomConfigInfo::ProgramConnection(c.base, c.row, QStringLiteral("JAIL"), QStringLiteral("/srv/site"));
            // A row that should be refused has an empty expected value, so letting it through
            // fails here; the opposite mistake fails at the first check in the handler.
            EXPECT_EQ(got, c.expected);
        } catch (const plat::SiteRefusal &e) {
            EXPECT_TRUE(c.expected.isEmpty()) << qPrintable(e.message());
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The connection of JAIL in the site's table ConnectLib leads to ")))
                << qPrintable(e.message());
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("run \"parlane-mksite --repoint /srv/site\" to make it use its own databases.")))
                << qPrintable(e.message());
            EXPECT_FALSE(e.message().contains(QStringLiteral("pw"))) << "never a password";
        }
    }
}

// A settings file's SQLite folder written relative is taken from the settings
// file's folder; one of a site folder copied whole that names another site's
// databases beside its own is refused.
TEST(SiteConnection, RelativeFolderAndACopiedSitesSettings)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + QStringLiteral("/copy");
    const QString ini = root + QStringLiteral("/Quorvane.Cfg/Quorvane.ini");
    // Counted from copy/Quorvane.Cfg, "../Data" is copy/Data. Neither the folder nor the settings
    // file exists yet: the result is worked out from the path of the file.
    EXPECT_EQ(TQuorvaneIni::SiteConnection(QStringLiteral("Provider=SQLite;Data Source=../Data;Initial Catalog=QVADMIN"), ini),
              QStringLiteral("Provider=SQLite;Data Source=%1/Data;Initial Catalog=QVADMIN").arg(root));
    const QString other = QStringLiteral("Provider=SQLite;Data Source=%1/live/Data;Initial Catalog=QVADMIN").arg(tmp.path());
    EXPECT_EQ(TQuorvaneIni::SiteConnection(other, ini), other) << "no databases of its own: the settings name where they are";
    QDir().mkpath(root + QStringLiteral("/Data"));
    // An empty jail.db is enough for the folder to count as having databases of its own. From here
    // on the very string accepted above must be refused.
    QFile jail(root + QStringLiteral("/Data/jail.db"));
    ASSERT_TRUE(jail.open(QIODevice::WriteOnly));
    jail.close();
    try {
        TQuorvaneIni::SiteConnection(other, ini);
        ADD_FAILURE() << "a copy leading to the site it was copied from";
    } catch (const plat::SiteRefusal &e) {
        // The message has to name both ends: the folder the settings lead to, and the root of the
        // copy, for the command that repairs it.
        EXPECT_TRUE(e.message().contains(tmp.path() + QStringLiteral("/live/Data"))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("--repoint ") + root)) << qPrintable(e.message());
    }
    // A settings file that does not lie in a Quorvane.Cfg folder belongs to no site, which an
    // empty root expresses.
    EXPECT_EQ(TQuorvaneIni::SiteRootOf(tmp.path() + QStringLiteral("/elsewhere/Quorvane.ini")), QString());
}

} // namespace

// A path is judged where it really leads: links followed, ".." taken as the
// file system takes it (after a link, the link's target's parent), and a part
// that does not exist yet kept as written below the real place of the rest.
TEST(FindPath, RealPathFollowsLinksAndDotDot)
{
    QTemporaryDir tmp;
    // The temporary folder may itself be reached through a link. Without its canonical path, the
    // resolved results would not match the expected ones built from it.
    const QString t = QFileInfo(tmp.path()).canonicalFilePath();
    // siteX is there because its name begins with "site": a comparison of bare text would take it
    // for something inside /site.
    for (const char *folder : {"/site/Data", "/disk2/data", "/siteX"}) ASSERT_TRUE(QDir().mkpath(t + QLatin1String(folder)));
    ASSERT_TRUE(QFile::link(t + QStringLiteral("/site"), t + QStringLiteral("/L")));
    // A relative link target is counted from the folder the link lies in, so from /site this leads
    // to /disk2/data.
    ASSERT_TRUE(QFile::link(QStringLiteral("../disk2/data"), t + QStringLiteral("/site/DataLink")));

    // "/site/DataLink/.." gives /disk2, the parent of the link's target; cancelling ".." against
    // the name before it would wrongly give /site. In "/missing/../site" the missing part cannot
    // be a link, so there the two do cancel. "/L/backups/b1" keeps two parts that do not exist
    // below the real /site.
    const struct {
        const char *path, *real;
    } paths[] = {
        {"/L", "/site"},
        {"/L/bk", "/site/bk"},
        {"/L/backups/b1", "/site/backups/b1"},
        {"/site/DataLink/x", "/disk2/data/x"},
        {"/site/DataLink/..", "/disk2"},
        {"/site/../L/Data", "/site/Data"},
        {"/missing/../site", "/site"},
    };
    for (const auto &c : paths)
        EXPECT_EQ(plat::realPath(t + QLatin1String(c.path)), t + QLatin1String(c.real)) << c.path;

    // Both sides are resolved before they are compared, so the folder may be given through a link
    // too, as with /L and /site/DataLink. A folder counts as inside itself. "/L/../siteX/bk"
    // starts in a link to /site but really ends in /siteX, outside it.
    const struct {
        const char *path, *folder;
        bool inside;
    } places[] = {
        {"/L/bk", "/site", true},
        {"/site/bk2", "/L", true},
        {"/disk2/data/bk", "/site/DataLink", true},
        {"/site", "/site", true},
        {"/site/DataLink/..", "/site", false},
        {"/siteX", "/site", false},
        {"/L/../siteX/bk", "/site", false},
    };
    for (const auto &c : places)
        EXPECT_EQ(plat::liesInside(t + QLatin1String(c.path), t + QLatin1String(c.folder)), c.inside) << c.path << " in " << c.folder;
}

// A site's settings lead to its databases wherever they really are, and
// never to another site's: a folder named relative is held to the site's own
// Data as one named in full is, and files that another site owns (reached
// through a link a copy kept, or named by the settings) are refused with
// where they are and how a site is copied. Files copied with their record,
// and files whose recorded site has gone (moved), are the site's own.
TEST(SiteConnection, FoldersAreJudgedWhereTheyReallyLead)
{
    QTemporaryDir tmp;
    // The refusals name real places, so the expected texts must start from a path without links.
    const QString t = QFileInfo(tmp.path()).canonicalFilePath();
    // The ASSERT macros need a function that returns nothing, and a failure leaves just this
    // lambda, not the whole test.
    const auto writeFile = [](const QString &file, const QByteArray &text) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // Makes a folder that counts as holding databases and, unless owner is empty, records which
    // site they belong to. The file is written first, because that also creates the folder.
    const auto databasesIn = [&](const QString &folder, const QString &owner) {
        writeFile(folder + QStringLiteral("/jail.db"), {});
        if (!owner.isEmpty()) {
            ASSERT_TRUE(recordSiteOwner(folder, owner));
        }
    };
    // The live site keeps its databases on another disk, through a link.
    writeFile(t + QStringLiteral("/live/Quorvane.Cfg/Quorvane.ini"), "[DataProvider]\nConnStr=Provider=SQLite;Data Source=../Data\n");
    // The record names /live although the files lie in /disk2/data, which is how a refusal can say
    // whose they are. /live exists, while /gone below is never created; that difference separates
    // the LinkToLive cases from the LinkToMoved ones.
    databasesIn(t + QStringLiteral("/disk2/data"), t + QStringLiteral("/live"));
    ASSERT_TRUE(QFile::link(t + QStringLiteral("/disk2/data"), t + QStringLiteral("/live/Data")));
    // A site that moved away left its files' record behind; a loose folder has none.
    databasesIn(t + QStringLiteral("/moved-data"), t + QStringLiteral("/gone"));
    databasesIn(t + QStringLiteral("/loose"), {});

    // What stands at Data under the site's root: nothing, a real folder recorded as this site's, a
    // real folder still carrying the live site's record, or a link to files elsewhere.
    enum class Data { None, Own, CopiedWithRecord, LinkToLive, LinkToMoved };
    // Two different refusals: a site with databases of its own may not be led past them, while one
    // without is refused because of the record beside the files. From case3/Quorvane.Cfg,
    // "../../live/Data" is the live site's link and so ends in disk2/data. Copied files are
    // accepted despite the foreign record, because they really lie in the site's own folder.
    const struct {
        const char *what;
        Data data;
        const char *source; // %1: the temporary folder, %2: the site's root
        const char *refusal; // empty: accepted
    } cases[] = {
        {"its own Data", Data::Own, "../Data", ""},
        {"its own Data named in full through ..", Data::Own, "%2/Quorvane.Cfg/../Data", ""},
        {"another site's folder relative, beside its own", Data::Own, "../../live/Data", "not this site's own"},
        {"another site's folder in full, beside its own", Data::Own, "%1/live/Data", "not this site's own"},
        {"files copied with the live site's record", Data::CopiedWithRecord, "../Data", ""},
        {"a copy that kept the link to the live site's files", Data::LinkToLive, "../Data", "which are the databases of the site in"},
        {"no Data of its own, relative into the live site", Data::None, "../../live/Data", "which are the databases of the site in"},
        {"no Data of its own, the live site's in full", Data::None, "%1/live/Data", "which are the databases of the site in"},
        {"no Data of its own, a folder no site owns", Data::None, "%1/loose", ""},
        {"files whose site has moved away", Data::LinkToMoved, "../Data", ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A root of its own for each case, case1 to case10, so that no Data folder or link is left
        // over from the one before.
        const QString root = t + QStringLiteral("/case%1").arg(++n);
        const QString ini = root + QStringLiteral("/Quorvane.Cfg/Quorvane.ini");
        // Also creates the root, which must exist before a link can be made in it. The ini file is
        // never written, since the connection is passed in as text.
        QDir().mkpath(root + QStringLiteral("/Quorvane.Cfg"));
        if (c.data == Data::Own) databasesIn(root + QStringLiteral("/Data"), root);
        if (c.data == Data::CopiedWithRecord) databasesIn(root + QStringLiteral("/Data"), t + QStringLiteral("/live"));
        const QString linkedTo = c.data == Data::LinkToLive    ? t + QStringLiteral("/disk2/data")
                                 : c.data == Data::LinkToMoved ? t + QStringLiteral("/moved-data")
                                                               : QString();
        if (!linkedTo.isEmpty()) {
            ASSERT_TRUE(QFile::link(linkedTo, root + QStringLiteral("/Data")));
        }
        // Filled in with replace and not arg, because some sources have no marker, or just one of
        // the two, and arg complains when it finds nothing to fill.
        const QString source = QString::fromLatin1(c.source).replace(QStringLiteral("%1"), t).replace(QStringLiteral("%2"), root);
        const QString connection = QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=QVADMIN").arg(source);
        // Worked out from the text alone: "../Data" becomes the root's Data even where that is a
        // link. An accepted connection is thus expected to keep the path the settings name and not
        // the place the link leads to.
        const QString expected = QDir::cleanPath(QDir::isRelativePath(source) ? root + QStringLiteral("/Quorvane.Cfg/") + source : source);
        try {
            const QString got = TQuorvaneIni::SiteConnection(connection, ini);
            // Reaching this line means the connection was accepted, so a case that expects a
            // refusal fails here.
            EXPECT_STREQ(c.refusal, "");
            // Cleaned before comparing, since a folder named in full may come back with its ".."
            // still in it.
            EXPECT_EQ(QDir::cleanPath(plat::SiteAddress::parse(got).dataSource), expected);
        } catch (const plat::SiteRefusal &e) {
            // Each string contains the empty one, so without the test of *c.refusal an unexpected
            // refusal of an acceptable case would pass.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.refusal)) && *c.refusal) << qPrintable(e.message());
            // With databases of its own, the site is told where its settings lead, as written, and
            // how to point them back to its own root. In the other cases the message gives the
            // real place behind the link and the site that owns it.
            if (c.data == Data::Own) {
                EXPECT_TRUE(e.message().contains(expected)) << qPrintable(e.message());
                EXPECT_TRUE(e.message().contains(QStringLiteral("--repoint ") + root)) << qPrintable(e.message());
            } else {
                // Where the files really are, whose they are, and how a site is copied.
                EXPECT_TRUE(e.message().contains(t + QStringLiteral("/disk2/data, which are the databases of the site in ") + t +
                                                 QStringLiteral("/live:")))
                    << qPrintable(e.message());
                // The advice starts from the owner: back up the live site, then restore that
                // backup to obtain a copy with its own files.
                EXPECT_TRUE(e.message().contains(QStringLiteral("parlane-mksite --backup <backup folder> ") + t + QStringLiteral("/live")))
                    << qPrintable(e.message());
                EXPECT_TRUE(e.message().contains(QStringLiteral("parlane-mksite --restore"))) << qPrintable(e.message());
            }
        }
    }
}

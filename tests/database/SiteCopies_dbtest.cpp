#include "bench/BackupCheck.h"
#include "database/mksite/Site.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/SiteOwner.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/FindPath.h"
#include "platform/os/System.h"
#include "tests/support/TestSite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

// A copy of a site is a site of its own: its settings and its ConnectLib rows
// lead to its own databases, never back to the site it was copied from. A
// copy that still names another site's databases (made before the rows were
// relative, or a PostgreSQL database restored under another name) is refused
// with where it leads and how to repoint it; --repoint makes it its own.
namespace {

class Workstation : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir()) QDir().mkpath(target);
        else ASSERT_TRUE(QFile::copy(path, target)) << qPrintable(path);
    }
}

// A copy that follows links (cp -rL): the files a link leads to are copied.
void copyFollowingLinks(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir()) QDir().mkpath(target);
        else ASSERT_TRUE(QFile::copy(path, target)) << qPrintable(path);
    }
}

// A copy as `cp -a` makes it: links stay links, leading where they led.
void copyKeepingLinks(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isSymLink()) ASSERT_TRUE(QFile::link(it.fileInfo().symLinkTarget(), target)) << qPrintable(path);
        else if (it.fileInfo().isDir()) QDir().mkpath(target);
        else ASSERT_TRUE(QFile::copy(path, target)) << qPrintable(path);
    }
}

// Every entry below `folder` (links not followed) with its bytes, its link's
// target or a folder's mark, to tell that nothing was added or changed.
QMap<QString, QByteArray> bytesBelow(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isSymLink()) {
            out.insert(name, "-> " + it.fileInfo().symLinkTarget().toUtf8());
        } else if (it.fileInfo().isDir()) {
            out.insert(name, "<folder>");
        } else if (!it.fileInfo().isFile()) {
            out.insert(name, "<neither file nor folder>"); // a FIFO is never opened: that would wait
        } else {
            QFile f(path);
            out.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
        }
    }
    return out;
}

class SiteCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        plat::System::setCurrent(&m_system);
        // The site's connections alone (the rows this is about), made once and
        // copied for each test.
        const testsupport::SiteTemplate &made =
            testsupport::siteTemplate(QStringLiteral("connections"), QStringLiteral("/Data"), testsupport::programStamp(),
                                      [](const QString &folder, const QString &pg) {
                                          parlane::SiteOptions options;
                                          options.root = folder;
                                          options.postgres = pg;
                                          parlane::createSite(options, {parlane::siteSteps().first()});
                                      });
        m_site = std::make_unique<testsupport::TestSite>(made);
        m_root = m_site->root();
        m_copy = m_tmp.path() + QStringLiteral("/copy");
        parlane::SiteOptions options;
        options.root = m_root;
        if (postgres()) options.postgres = m_site->connectionString(QString());
        parlane::placeCopiedSite(options, {});
    }
    void TearDown() override
    {
        m_config.reset();
        plat::System::setCurrent(nullptr);
        if (!m_copyDatabase.isEmpty()) admin()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_copyDatabase));
    }

    static bool postgres() { return testsupport::testEngine() == plat::Engine::PostgreSQL; }
    std::shared_ptr<plat::Session> admin() const
    {
        plat::SiteAddress address = plat::SiteAddress::parse(qEnvironmentVariable("PARLANE_TEST_PG"));
        address.database = QStringLiteral("postgres");
        return plat::Session::openPrivate(address);
    }

    // The site's folder copied; on PostgreSQL its database too, under another
    // name, which the copy's settings file names (as after pg_restore into a
    // new database and the settings edited).
    void copySite()
    {
        copyFolder(m_root, m_copy);
        if (!postgres()) return;
        const plat::SiteAddress source = m_site->address();
        m_copyDatabase = QStringLiteral("parlane_c_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
        admin()->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_copyDatabase, source.database));
        setStoredConnection(m_copy, storedConnection(m_copy).replace(QStringLiteral("Database=") + source.database,
                                                                     QStringLiteral("Database=") + m_copyDatabase));
    }
    QString iniOf(const QString &root) const { return root + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"); }
    QString storedConnection(const QString &root) const
    {
        QFile f(iniOf(root));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(?m)^ConnStr=(.*)$")).match(QString::fromUtf8(f.readAll()));
        return m.captured(1);
    }
    void setStoredConnection(const QString &root, const QString &connection)
    {
        QFile f(iniOf(root));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        text.replace(QRegularExpression(QStringLiteral("(?m)^ConnStr=.*$")), QStringLiteral("ConnStr=") + connection);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    QString settingsText(const QString &root) const
    {
        QFile f(iniOf(root));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    void setPaths(const QString &root, const QString &help, const QString &log)
    {
        QString text = settingsText(root);
        text.replace(QRegularExpression(QStringLiteral("(?m)^HelpPath=.*$")), QStringLiteral("HelpPath=") + help);
        text.replace(QRegularExpression(QStringLiteral("(?m)^LogPath=.*$")), QStringLiteral("LogPath=") + log);
        QFile f(iniOf(root));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // The site as an older generator left it: every row and the settings file
    // naming the site's databases and its help and log folders in full.
    void writeOldStyle(const QString &root)
    {
        const QString base = TQuorvaneIni::ApplyConnectionStringOverlay(configOf(root).ConnectionString(), QStringLiteral("Initial Catalog="));
        plat::Connection admin;
        admin.setConnectionString(configOf(root).ConnectionString());
        for (const QString &program : parlane::sitePrograms())
            admin.exec(QStringLiteral("UPDATE ConnectLib SET ConnString = :C WHERE ProgramID = :P"),
                       {{QStringLiteral("C"), TQuorvaneIni::ApplyConnectionStringOverlay(base, QStringLiteral("Initial Catalog=") + program)},
                        {QStringLiteral("P"), program}});
        admin.setConnectionString(QString());
        m_config.reset();
        setStoredConnection(root, TQuorvaneIni::ApplyConnectionStringOverlay(base, QStringLiteral("Initial Catalog=QVADMIN")));
        setPaths(root, root + QStringLiteral("/Quorvane.App/Help/"), root + QStringLiteral("/Quorvane.App/Logs/"));
    }

    // The configuration of a workstation installed in the site `root`.
    TQvConfigInfo &configOf(const QString &root)
    {
        m_config.reset();
        m_system.folder = root + QStringLiteral("/Quorvane.App/Visit");
        m_config = std::make_unique<TQvConfigInfo>();
        return *m_config;
    }
    // Where the program's connection of `root` leads (folder or database).
    QString placeOf(const QString &root, const QString &program)
    {
        const plat::SiteAddress a = plat::SiteAddress::parse(configOf(root).GetConnectString(program));
        return postgres() ? a.database : QDir::cleanPath(a.dataSource);
    }
    QString ownPlace(const QString &root) const
    {
        if (!postgres()) return root + QStringLiteral("/Data");
        return root == m_copy ? m_copyDatabase : m_site->address().database;
    }
    // A visitor-list row written through the site's own JAIL connection.
    void writeThrough(const QString &root, const QString &key)
    {
        plat::Connection jail;
        jail.setConnectionString(configOf(root).GetConnectString(QStringLiteral("JAIL")));
        jail.exec(QStringLiteral("INSERT INTO HMVISIT (UNIQUEKEY, INM_BOOKNO, VVORNID, ACTIVE) VALUES (:K, 'B1', :K, 0)"),
                  {{QStringLiteral("K"), key}});
    }
    int rowsOf(const QString &root, const QString &key)
    {
        plat::Connection jail;
        jail.setConnectionString(configOf(root).GetConnectString(QStringLiteral("JAIL")));
        return jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}).toInt();
    }
    // The refusal of opening `program` in `root`, empty when it opens.
    QString refusal(const QString &root, const QString &program = QStringLiteral("JAIL"))
    {
        try {
            configOf(root).GetConnectString(program);
            return {};
        } catch (const plat::SiteRefusal &e) {
            return e.message();
        }
    }

    QTemporaryDir m_tmp;
    QString m_root, m_copy, m_copyDatabase;
    std::unique_ptr<testsupport::TestSite> m_site;
    Workstation m_system;
    std::unique_ptr<TQvConfigInfo> m_config;
};

// A copy made now reaches only itself: on SQLite at once (its folder is
// written relative to it); on PostgreSQL, whose rows name the database, the
// restored copy is refused until it is repointed.
TEST_F(SiteCopy, ACopyWritesItsOwnDatabasesAndTheSiteItCameFromStaysAsItWas)
{
    copySite();
    if (postgres()) {
        const QString refused = refusal(m_copy);
        EXPECT_TRUE(refused.contains(QStringLiteral("the database ") + m_site->address().database)) << qPrintable(refused);
        EXPECT_TRUE(refused.contains(QStringLiteral("parlane-mksite --repoint ") + m_copy)) << qPrintable(refused);
        m_config.reset();
        EXPECT_FALSE(parlane::repointSite(m_copy).isEmpty());
    }
    for (const QString &program : parlane::sitePrograms()) {
        EXPECT_EQ(placeOf(m_copy, program), ownPlace(m_copy)) << qPrintable(program);
        EXPECT_EQ(placeOf(m_root, program), ownPlace(m_root)) << qPrintable(program);
    }
    writeThrough(m_copy, QStringLiteral("COPYROW"));
    EXPECT_EQ(rowsOf(m_copy, QStringLiteral("COPYROW")), 1);
    EXPECT_EQ(rowsOf(m_root, QStringLiteral("COPYROW")), 0) << "the site it was copied from is unchanged";
}

// A site of an older generator names its databases in full: it keeps
// working where it is, a copy of it is refused with where it leads and the
// command that mends it, and once repointed the copy writes its own.
TEST_F(SiteCopy, AnOlderSiteCopiedIsRefusedUntilRepointed)
{
    writeOldStyle(m_root);
    copySite();
    const QString own = ownPlace(m_copy);

    const QString refused = refusal(m_copy);
    EXPECT_TRUE(refused.contains(postgres() ? QStringLiteral("the database ") + m_site->address().database : m_root + QStringLiteral("/Data")))
        << qPrintable(refused);
    EXPECT_TRUE(refused.contains(QStringLiteral("this site's own"))) << qPrintable(refused);
    EXPECT_TRUE(refused.contains(QStringLiteral("\"parlane-mksite --repoint ") + m_copy + u'"')) << qPrintable(refused);
    EXPECT_EQ(refusal(m_root), QString()) << "the older site itself opens as before";
    m_config.reset();

    const QStringList told = parlane::repointSite(m_copy);
    EXPECT_TRUE(told.join(u'\n').contains(QStringLiteral("ConnectLib"))) << qPrintable(told.join(u'\n'));
    {
        QFile ini(iniOf(m_copy));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("\nLogPath=../Quorvane.App/Logs/\n")))
            << "the copy's log folder is its own";
    }
    EXPECT_EQ(parlane::repointSite(m_copy), QStringList()) << "a second time changes nothing";
    EXPECT_EQ(configOf(m_copy).LogFilePath(), m_copy + QStringLiteral("/Quorvane.App/Logs/"));
    EXPECT_EQ(configOf(m_root).LogFilePath(), m_root + QStringLiteral("/Quorvane.App/Logs/")) << "the older site keeps its own";
    EXPECT_EQ(placeOf(m_copy, QStringLiteral("CFG")), own);
    writeThrough(m_copy, QStringLiteral("COPYROW"));
    EXPECT_EQ(rowsOf(m_root, QStringLiteral("COPYROW")), 0);
    EXPECT_EQ(rowsOf(m_copy, QStringLiteral("COPYROW")), 1);
}

// A site folder copied by hand logs into its own folder at once: its help and
// log folders are written relative to its settings file, as its databases are,
// and the site it came from is left as it was.
TEST_F(SiteCopy, ACopyByHandLogsIntoItsOwnFolder)
{
    EXPECT_TRUE(settingsText(m_root).contains(QStringLiteral("\nLogPath=../Quorvane.App/Logs/\n"))) << qPrintable(settingsText(m_root));
    EXPECT_TRUE(settingsText(m_root).contains(QStringLiteral("\nHelpPath=../Quorvane.App/Help/\n")));
    copySite();
    if (postgres()) {
        m_config.reset();
        parlane::repointSite(m_copy);
    }
    const QString before = settingsText(m_root);
    TQvConfigInfo &copy = configOf(m_copy);
    EXPECT_EQ(copy.LogFilePath(), m_copy + QStringLiteral("/Quorvane.App/Logs/"));
    EXPECT_EQ(copy.HelpFilePath(), m_copy + QStringLiteral("/Quorvane.App/Help/"));
    EXPECT_EQ(placeOf(m_copy, QStringLiteral("JAIL")), ownPlace(m_copy));
    TQvConfigInfo &site = configOf(m_root);
    EXPECT_EQ(site.LogFilePath(), m_root + QStringLiteral("/Quorvane.App/Logs/"));
    EXPECT_EQ(settingsText(m_root), before) << "the site it was copied from is unchanged";
}

// The upgrade writes an older site's own help and log folders (settings file
// and ConnectLib) relative; a shared folder elsewhere stays as written.
TEST_F(SiteCopy, TheUpgradeWritesTheSitesOwnFoldersRelativeAndLeavesASharedOne)
{
    writeOldStyle(m_root);
    const QString shared = m_tmp.path() + QStringLiteral("/shared/logs/");
    {
        plat::Connection admin;
        admin.setConnectionString(configOf(m_root).ConnectionString());
        admin.exec(QStringLiteral("UPDATE ConnectLib SET LogFile = :L, HelpFile = :H WHERE ProgramID = 'JAIL'"),
                   {{QStringLiteral("L"), m_root + QStringLiteral("/Quorvane.App/Logs/jail/")},
                    {QStringLiteral("H"), m_root + QStringLiteral("/Quorvane.App/Help/jail.chm")}});
        admin.exec(QStringLiteral("UPDATE ConnectLib SET LogFile = :L WHERE ProgramID = 'CFG'"), {{QStringLiteral("L"), shared}});
    }
    m_config.reset();
    setPaths(m_root, m_root + QStringLiteral("/Quorvane.App/Help/"), shared);
    parlane::upgradeSite(m_root);

    EXPECT_TRUE(settingsText(m_root).contains(QStringLiteral("\nHelpPath=../Quorvane.App/Help/\n"))) << qPrintable(settingsText(m_root));
    EXPECT_TRUE(settingsText(m_root).contains(QStringLiteral("\nLogPath=") + shared + u'\n')) << qPrintable(settingsText(m_root));
    {
        plat::Connection admin;
        admin.setConnectionString(configOf(m_root).ConnectionString());
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT LogFile FROM ConnectLib WHERE ProgramID = 'JAIL'")).toString(),
                  QStringLiteral("../Quorvane.App/Logs/jail/"));
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT HelpFile FROM ConnectLib WHERE ProgramID = 'JAIL'")).toString(),
                  QStringLiteral("../Quorvane.App/Help/jail.chm"));
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT LogFile FROM ConnectLib WHERE ProgramID = 'CFG'")).toString(), shared);
    }
    m_config.reset();

    // Copied by hand now, the copy's own folders; the shared one is shared.
    copySite();
    if (postgres()) parlane::repointSite(m_copy);
    TQvConfigInfo &copy = configOf(m_copy);
    EXPECT_EQ(copy.GetLogPath(QStringLiteral("JAIL")), m_copy + QStringLiteral("/Quorvane.App/Logs/jail/"));
    EXPECT_EQ(copy.GetHelpPath(QStringLiteral("JAIL")), m_copy + QStringLiteral("/Quorvane.App/Help/jail.chm"));
    EXPECT_EQ(copy.GetLogPath(QStringLiteral("CFG")), shared);
    EXPECT_EQ(copy.LogFilePath(), shared);
    EXPECT_EQ(copy.HelpFilePath(), m_copy + QStringLiteral("/Quorvane.App/Help/"));
}

// One row that leads elsewhere is refused by itself, naming its program; the
// upgrade writes an older site's own rows relative and leaves such a row for
// --repoint.
TEST_F(SiteCopy, ARowLeadingElsewhereIsRefusedAndTheUpgradeLeavesIt)
{
    writeOldStyle(m_root);
    const QString elsewhere = postgres() ? QStringLiteral("Provider=PostgreSQL;Database=parlane_elsewhere;Initial Catalog=MNI")
                                         : QStringLiteral("Provider=SQLite;Data Source=%1/other;Initial Catalog=MNI").arg(m_tmp.path());
    // A row with a setting of its own keeps it; on PostgreSQL one with a login
    // of its own is left as it is.
    QString cfg;
    {
        plat::Connection admin;
        admin.setConnectionString(configOf(m_root).ConnectionString());
        admin.exec(QStringLiteral("UPDATE ConnectLib SET ConnString = :C WHERE ProgramID = 'MNI'"), {{QStringLiteral("C"), elsewhere}});
        cfg = admin.scalar(QStringLiteral("SELECT ConnString FROM ConnectLib WHERE ProgramID = 'CFG'")).toString() +
              (postgres() ? QStringLiteral(";User ID=clerk") : QStringLiteral(";Application Name=Cfg desk"));
        admin.exec(QStringLiteral("UPDATE ConnectLib SET ConnString = :C WHERE ProgramID = 'CFG'"), {{QStringLiteral("C"), cfg}});
    }
    m_config.reset();
    parlane::upgradeSite(m_root);

    const QString refused = refusal(m_root, QStringLiteral("MNI"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("The connection of MNI in the site's table ConnectLib leads to "))) << qPrintable(refused);
    EXPECT_EQ(refusal(m_root, QStringLiteral("JAIL")), QString());
    plat::Connection admin;
    admin.setConnectionString(configOf(m_root).ConnectionString());
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT ConnString FROM ConnectLib WHERE ProgramID = 'JAIL'")).toString(),
              postgres() ? QStringLiteral("Provider=PostgreSQL;Database=%1;Initial Catalog=JAIL").arg(m_site->address().database)
                         : QStringLiteral("Provider=SQLite;Data Source=.;Initial Catalog=JAIL"));
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT ConnString FROM ConnectLib WHERE ProgramID = 'MNI'")).toString(), elsewhere);
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT ConnString FROM ConnectLib WHERE ProgramID = 'CFG'")).toString(),
              postgres() ? cfg : QStringLiteral("Provider=SQLite;Data Source=.;Initial Catalog=CFG;Application Name=Cfg desk"));
    if (!postgres()) {
        EXPECT_TRUE(storedConnection(m_root).contains(QStringLiteral("Data Source=../Data"))) << qPrintable(storedConnection(m_root));
    }
}

// A live site may keep its databases on another disk, its Data folder a link
// to them. A copy of it that kept the link (cp -a) reaches the very files the
// live site writes: it is refused, saying where its databases really are and
// how a site is copied, --repoint does not call them its own, and the live
// site's files stay byte for byte as they were. A copy that followed the
// link (its own files) writes only those.
TEST_F(SiteCopy, ACopyThatKeptTheLinkToTheLiveSitesDatabasesIsRefused)
{
    if (postgres()) GTEST_SKIP() << "a PostgreSQL site's databases are on its server, not in a folder of the site";
    const QString disk = m_tmp.path() + QStringLiteral("/disk2/parlane-data");
    QDir().mkpath(m_tmp.path() + QStringLiteral("/disk2"));
    ASSERT_TRUE(QDir().rename(m_root + QStringLiteral("/Data"), disk));
    ASSERT_TRUE(QFile::link(disk, m_root + QStringLiteral("/Data")));
    writeThrough(m_root, QStringLiteral("LIVEROW"));
    EXPECT_EQ(rowsOf(m_root, QStringLiteral("LIVEROW")), 1) << "the live site opens and writes through its link";
    m_config.reset();

    copyKeepingLinks(m_root, m_copy);
    const QString followed = m_tmp.path() + QStringLiteral("/followed");
    copyFollowingLinks(m_root, followed);
    const QMap<QString, QByteArray> live = bytesBelow(disk);

    const QString refused = refusal(m_copy);
    EXPECT_TRUE(refused.contains(QStringLiteral("are those in %1, which are the databases of the site in %2:")
                                     .arg(plat::realPath(disk), plat::realPath(m_root))))
        << qPrintable(refused);
    EXPECT_TRUE(refused.contains(QStringLiteral("parlane-mksite --backup"))) << qPrintable(refused);
    EXPECT_TRUE(refused.contains(QStringLiteral("parlane-mksite --restore"))) << qPrintable(refused);
    m_config.reset();
    for (const auto &[what, work] : std::initializer_list<std::pair<const char *, std::function<void()>>>{
             {"--repoint", [&] { parlane::repointSite(m_copy); }},
             {"--upgrade", [&] { parlane::upgradeSite(m_copy); }},
             {"--backup", [&] { parlane::backupSite(m_copy, m_tmp.path() + QStringLiteral("/copy-backup")); }}}) {
        SCOPED_TRACE(what);
        EXPECT_THROW(work(), plat::SiteRefusal);
    }
    EXPECT_EQ(bytesBelow(disk), live) << "the live site's files are as they were";

    writeThrough(followed, QStringLiteral("OWNROW"));
    EXPECT_EQ(rowsOf(followed, QStringLiteral("OWNROW")), 1);
    EXPECT_EQ(rowsOf(m_root, QStringLiteral("OWNROW")), 0) << "a copy with files of its own writes only those";
    EXPECT_EQ(rowsOf(m_root, QStringLiteral("LIVEROW")), 1);
}

// A site made by an earlier build records nothing in its database folder; its
// upgrade records the site as their owner, as a new site does, and from then
// on a copy that kept the link to them is refused.
TEST_F(SiteCopy, TheUpgradeRecordsAnEarlierSitesDatabasesAsItsOwn)
{
    if (postgres()) GTEST_SKIP() << "a PostgreSQL site's databases are on its server, not in a folder of the site";
    const QString data = m_root + QStringLiteral("/Data");
    EXPECT_EQ(recordedSiteOwner(data), plat::realPath(m_root)) << "a new site records it";
    ASSERT_TRUE(QFile::remove(siteOwnerFile(data)));
    parlane::upgradeSite(m_root);
    EXPECT_EQ(recordedSiteOwner(data), plat::realPath(m_root));

    const QString disk = m_tmp.path() + QStringLiteral("/parlane-data");
    ASSERT_TRUE(QDir().rename(data, disk));
    ASSERT_TRUE(QFile::link(disk, data));
    copyKeepingLinks(m_root, m_copy);
    EXPECT_NE(refusal(m_copy), QString());
    EXPECT_EQ(refusal(m_root), QString());
}

// A ConnectLib row that names the site's log folder through a link to the
// site is inside the site all the same: the upgrade writes it relative, so a
// copy of the site logs into its own folder.
TEST_F(SiteCopy, TheUpgradeWritesAFolderNamedThroughALinkToTheSiteRelative)
{
    writeOldStyle(m_root);
    const QString link = m_tmp.path() + QStringLiteral("/site-link");
    ASSERT_TRUE(QFile::link(m_root, link));
    {
        plat::Connection admin;
        admin.setConnectionString(configOf(m_root).ConnectionString());
        admin.exec(QStringLiteral("UPDATE ConnectLib SET LogFile = :L WHERE ProgramID = 'JAIL'"),
                   {{QStringLiteral("L"), link + QStringLiteral("/Quorvane.App/Logs/jail/")}});
    }
    m_config.reset();
    parlane::upgradeSite(m_root);
    plat::Connection admin;
    admin.setConnectionString(configOf(m_root).ConnectionString());
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT LogFile FROM ConnectLib WHERE ProgramID = 'JAIL'")).toString(),
              QStringLiteral("../Quorvane.App/Logs/jail/"));
}

// A backup goes to a folder outside the site, however either is named: a
// folder reached through a link to the site, or the site named through one,
// is inside it all the same, and the refused backup leaves nothing in the
// site. A folder outside reached through a link takes the backup.
TEST_F(SiteCopy, ABackupNeverGoesInsideTheSite)
{
    const QString link = m_tmp.path() + QStringLiteral("/site-link");
    ASSERT_TRUE(QFile::link(m_root, link));
    QDir().mkpath(m_tmp.path() + QStringLiteral("/elsewhere"));
    ASSERT_TRUE(QFile::link(m_tmp.path() + QStringLiteral("/elsewhere"), m_tmp.path() + QStringLiteral("/elsewhere-link")));
    const struct {
        const char *what;
        QString destination, site;
        bool taken;
    } cases[] = {
        {"a folder of the site named through a link to it", link + QStringLiteral("/bk"), m_root, false},
        {"a folder deep in the site through a link to it", link + QStringLiteral("/backups/b1"), m_root, false},
        {"a folder of the site, the site named through a link", m_root + QStringLiteral("/bk2"), link, false},
        {"the site's databases' folder", m_root + QStringLiteral("/Data/bk"), m_root, false},
        {"a folder outside reached through a link", m_tmp.path() + QStringLiteral("/elsewhere-link/bk"), m_root, true},
    };
    const QMap<QString, QByteArray> before = bytesBelow(m_root);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parlane::backupSite(c.site, c.destination);
            EXPECT_TRUE(c.taken && !postgres());
            EXPECT_TRUE(QFileInfo::exists(c.destination + QStringLiteral("/Data/jail.db")));
        } catch (const parlane::SiteError &e) {
            EXPECT_TRUE(!c.taken || postgres()) << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(postgres() ? QStringLiteral("pg_dump") : QStringLiteral("cannot go inside the site")))
                << qPrintable(e.message());
        }
        EXPECT_EQ(bytesBelow(m_root), before) << "the site is as it was";
    }
}

// --restore takes only a whole backup made by --backup, whose files are as
// it wrote them: the live site's folder, a backup cut short, database files
// copied by hand and a backup with a damaged file are refused, saying what
// they are (the damaged file by name), with nothing written and the folder
// left as it was. A whole backup is restored as a site of its own.
TEST_F(SiteCopy, OnlyAWholeBackupIsRestored)
{
    const QString target = m_tmp.path() + QStringLiteral("/restored");
    const QString backup = m_tmp.path() + QStringLiteral("/backup");
    if (!postgres()) parlane::backupSite(m_root, backup);
    const auto variant = [&](const QString &name, const std::function<void(const QString &)> &spoil) {
        const QString folder = m_tmp.path() + u'/' + name;
        copyFolder(backup, folder);
        spoil(folder);
        return folder;
    };
    const auto rewrite = [](const QString &file, const std::function<QByteArray(QByteArray)> &change) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = change(f.readAll());
        f.close();
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    struct Case {
        QString what, folder, told;
    };
    QList<Case> cases = {{QStringLiteral("the live site's folder"), m_root,
                          postgres() ? QStringLiteral("is the folder of a PostgreSQL site, not a backup. A PostgreSQL site is backed up "
                                                      "with pg_dump")
                                     : m_root + QStringLiteral(" is a site, not a backup made by \"parlane-mksite --backup\"")}};
    if (!postgres()) {
        cases << Case{QStringLiteral("a backup cut short"), variant(QStringLiteral("cut-short"), [&](const QString &f) {
                          rewrite(f + QStringLiteral("/Backup.ini"), [](QByteArray b) { return b.replace("Whole=1", "Whole=0"); });
                      }),
                      QStringLiteral("that was never finished")}
              << Case{QStringLiteral("database files copied by hand"), variant(QStringLiteral("loose"), [](const QString &f) {
                          QFile::remove(f + QStringLiteral("/Backup.ini"));
                          QDir(f + QStringLiteral("/Quorvane.Cfg")).removeRecursively();
                      }),
                      QStringLiteral("holds no backup made by \"parlane-mksite --backup\"")}
              << Case{QStringLiteral("a backup with a truncated file"), variant(QStringLiteral("truncated"), [&](const QString &f) {
                          rewrite(f + QStringLiteral("/Data/cfg.db"), [](QByteArray b) { return b.left(b.size() / 2); });
                      }),
                      QStringLiteral("is damaged: its database file %1/truncated/Data/cfg.db holds ").arg(m_tmp.path())};
    }
    for (const Case &c : std::as_const(cases)) {
        SCOPED_TRACE(qPrintable(c.what));
        const QMap<QString, QByteArray> before = bytesBelow(c.folder);
        try {
            parlane::restoreSite(c.folder, target);
            ADD_FAILURE() << "restored";
        } catch (const parlane::SiteError &e) {
            EXPECT_TRUE(e.message().contains(c.told)) << qPrintable(e.message());
            if (c.folder == m_root && !postgres()) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("parlane-mksite --backup <backup folder> ") + m_root)) << qPrintable(e.message());
            }
        }
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(bytesBelow(c.folder), before) << "left as it was";
    }
    if (postgres()) return;

    writeThrough(m_root, QStringLiteral("AFTERBACKUP"));
    const QStringList told = parlane::restoreSite(backup, target);
    EXPECT_TRUE(told.value(0).contains(target)) << qPrintable(told.join(u'\n'));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/Backup.ini"))) << "a restored site is a site, not a backup";
    EXPECT_EQ(recordedSiteOwner(target + QStringLiteral("/Data")), plat::realPath(target));
    EXPECT_EQ(placeOf(target, QStringLiteral("JAIL")), target + QStringLiteral("/Data"));
    EXPECT_EQ(rowsOf(target, QStringLiteral("AFTERBACKUP")), 0);
    writeThrough(target, QStringLiteral("RESTORED"));
    EXPECT_EQ(rowsOf(m_root, QStringLiteral("RESTORED")), 0);
}

} // namespace

namespace {

// A backup copies what the site's links lead to, so the site restored from it
// shares no folder with the live one: its log folder kept on another disk
// through a link is copied, and what the restored site writes there stays
// there. A link that leads back to a folder holding it is refused, and the
// refused backup leaves nothing.
TEST_F(SiteCopy, ABackupCopiesWhatTheSitesLinksLeadTo)
{
    if (postgres()) GTEST_SKIP() << "a PostgreSQL site is backed up with pg_dump";
    const QString logs = m_root + QStringLiteral("/Quorvane.App/Logs");
    const QString disk = m_tmp.path() + QStringLiteral("/logdisk");
    ASSERT_TRUE(QDir(logs).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(disk));
    {
        QFile old(disk + QStringLiteral("/desk.log"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("before the backup\n");
    }
    ASSERT_TRUE(QFile::link(disk, logs));
    const QMap<QString, QByteArray> diskBefore = bytesBelow(disk);

    const QString backup = m_tmp.path() + QStringLiteral("/backup");
    const QString restored = m_tmp.path() + QStringLiteral("/restored");
    parlane::backupSite(m_root, backup);
    parlane::restoreSite(backup, restored);
    for (const QString &copy : {backup, restored}) {
        const QFileInfo copied(copy + QStringLiteral("/Quorvane.App/Logs"));
        EXPECT_TRUE(copied.isDir() && !copied.isSymLink()) << qPrintable(copy);
        QFile log(copy + QStringLiteral("/Quorvane.App/Logs/desk.log"));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << qPrintable(copy);
        EXPECT_EQ(log.readAll(), QByteArray("before the backup\n"));
    }
    {
        QFile written(restored + QStringLiteral("/Quorvane.App/Logs/restored.log"));
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("written at the restored site\n");
    }
    EXPECT_EQ(bytesBelow(disk), diskBefore) << "the live site's log disk is as it was";

    ASSERT_TRUE(QFile::link(m_root + QStringLiteral("/Quorvane.App"), m_root + QStringLiteral("/Quorvane.App/Lib/loop")));
    const QString refused = m_tmp.path() + QStringLiteral("/refused");
    try {
        parlane::backupSite(m_root, refused);
        ADD_FAILURE() << "a link back into the site was copied";
    } catch (const parlane::SiteError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("is a link back to"))) << qPrintable(e.message());
    }
    EXPECT_FALSE(QFileInfo::exists(refused));
}

} // namespace

namespace {

void writeBytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(file);
    f.write(bytes);
}

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(file);
    return f.readAll();
}

// A socket file bound at `path`, left behind by a process that is gone.
void makeSocketFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path) << qPrintable(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0) << qPrintable(path);
    ::close(fd);
}

// A backup written into since --backup made it is refused before anything
// is copied, naming what it holds that a backup never does: a file beside
// the databases (a journal SQLite would replay into them), a link, a FIFO, a
// socket, a database that differs from the mark, or a mark that names paths
// other than the site's databases or is far longer than a mark. Nothing is
// written anywhere and the empty folder made for the site stays as it was;
// the real backup is then restored into it.
TEST_F(SiteCopy, ABackupWrittenIntoIsRefusedNamingWhatItHolds)
{
    if (postgres()) GTEST_SKIP() << "a PostgreSQL site is backed up with pg_dump";
    const QString backup = m_tmp.path() + QStringLiteral("/backup");
    parlane::backupSite(m_root, backup);
    const QString outside = m_tmp.path() + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/etc")));
    writeBytes(outside + QStringLiteral("/etc/shadow"), "root:secret\n");
    const QString target = m_tmp.path() + QStringLiteral("/restored");
    ASSERT_TRUE(QDir().mkdir(target));

    const auto appendToMark = [](const QByteArray &lines) {
        return [lines](const QString &folder) {
            writeBytes(folder + QStringLiteral("/Backup.ini"), bytesOf(folder + QStringLiteral("/Backup.ini")) + lines);
        };
    };
    QByteArray padding;
    for (int i = 0; padding.size() <= 64 * 1024; ++i) padding += "p" + QByteArray::number(i) + "=0\n";
    const struct {
        const char *what;
        QString named; // below the backup
        QString told;
        std::function<void(const QString &)> spoil;
    } cases[] = {
        {"a file beside the databases", QStringLiteral("Data/notes.txt"), QStringLiteral("which its mark"),
         [](const QString &f) { writeBytes(f + QStringLiteral("/Data/notes.txt"), "notes\n"); }},
        {"a journal beside a database", QStringLiteral("Data/jail.db-journal"), QStringLiteral("would replay a journal beside them"),
         [](const QString &f) { writeBytes(f + QStringLiteral("/Data/jail.db-journal"), bytesOf(f + QStringLiteral("/Data/jail.db")).left(4096)); }},
        {"a folder beside the databases", QStringLiteral("Data/old"), QStringLiteral("which its mark"),
         [](const QString &f) { QDir().mkpath(f + QStringLiteral("/Data/old")); }},
        {"a FIFO", QStringLiteral("Quorvane.App/Logs/desk.pipe"), QStringLiteral("which is a FIFO (named pipe), not a file or folder"),
         [](const QString &f) { EXPECT_EQ(::mkfifo(QFile::encodeName(f + QStringLiteral("/Quorvane.App/Logs/desk.pipe")).constData(), 0600), 0); }},
        {"a socket", QStringLiteral("desk.socket"), QStringLiteral("which is a socket, not a file or folder"),
         [](const QString &f) { makeSocketFile(f + QStringLiteral("/desk.socket")); }},
        {"a link to a folder outside", QStringLiteral("Quorvane.App/Help/etc"), QStringLiteral("holds a link"),
         [&](const QString &f) { EXPECT_TRUE(QFile::link(outside + QStringLiteral("/etc"), f + QStringLiteral("/Quorvane.App/Help/etc"))); }},
        {"a link to a file outside", QStringLiteral("Quorvane.Cfg/shadow"), QStringLiteral("holds a link"),
         [&](const QString &f) { EXPECT_TRUE(QFile::link(outside + QStringLiteral("/etc/shadow"), f + QStringLiteral("/Quorvane.Cfg/shadow"))); }},
        {"a database that is a link to the same bytes", QStringLiteral("Data/cfg.db"), QStringLiteral("holds a link"),
         [&](const QString &f) {
             EXPECT_TRUE(QFile::rename(f + QStringLiteral("/Data/cfg.db"), outside + QStringLiteral("/cfg.db")));
             EXPECT_TRUE(QFile::link(outside + QStringLiteral("/cfg.db"), f + QStringLiteral("/Data/cfg.db")));
         }},
        {"a database changed but as long", QStringLiteral("Data/cfg.db"), QStringLiteral("is not as the backup wrote it (its checksum differs)"),
         [](const QString &f) {
             QByteArray bytes = bytesOf(f + QStringLiteral("/Data/cfg.db"));
             bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 1);
             writeBytes(f + QStringLiteral("/Data/cfg.db"), bytes);
         }},
        {"a mark naming a file above the backup", QStringLiteral("Backup.ini"), QStringLiteral("lists \"../jail.db\", which is not a database file"),
         appendToMark("../jail.db=6 abc\n")},
        {"a mark naming a file in full", QStringLiteral("Backup.ini"), QStringLiteral("lists \"/etc/shadow\", which is not a database file"),
         appendToMark("/etc/shadow=6 abc\n")},
        {"a mark far too long", QStringLiteral("Backup.ini"), QStringLiteral("far more than the few lines for each database"),
         appendToMark(padding)},
        {"a mark that is a link", QStringLiteral("Backup.ini"), QStringLiteral("holds a link"),
         [&](const QString &f) {
             EXPECT_TRUE(QFile::rename(f + QStringLiteral("/Backup.ini"), outside + QStringLiteral("/Backup.ini")));
             EXPECT_TRUE(QFile::link(outside + QStringLiteral("/Backup.ini"), f + QStringLiteral("/Backup.ini")));
         }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = m_tmp.path() + QStringLiteral("/spoiled%1").arg(++n);
        copyFolder(backup, folder);
        c.spoil(folder);
        const QMap<QString, QByteArray> before = bytesBelow(m_tmp.path());
        try {
            parlane::restoreSite(folder, target);
            ADD_FAILURE() << "restored";
        } catch (const parlane::SiteError &e) {
            EXPECT_TRUE(e.message().contains(folder + u'/' + c.named)) << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(c.told)) << qPrintable(e.message());
        }
        EXPECT_EQ(bytesBelow(m_tmp.path()), before) << "nothing was written, the empty folder made for the site stays";
        EXPECT_TRUE(QFileInfo(target).isDir());
        QFile::remove(outside + QStringLiteral("/cfg.db"));
        QFile::remove(outside + QStringLiteral("/Backup.ini"));
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }

    const QStringList told = parlane::restoreSite(backup, target);
    EXPECT_TRUE(told.value(0).contains(target)) << qPrintable(told.join(u'\n'));
    EXPECT_EQ(placeOf(target, QStringLiteral("JAIL")), target + QStringLiteral("/Data"));
    EXPECT_EQ(bytesOf(target + QStringLiteral("/Data/cfg.db")), bytesOf(backup + QStringLiteral("/Data/cfg.db")));
    writeThrough(target, QStringLiteral("RESTORED"));
    EXPECT_EQ(rowsOf(target, QStringLiteral("RESTORED")), 1);
}

// A failed backup or restore takes back what it made and nothing else: the
// empty folder made for it stays, empty and with its permissions; a folder
// the tool made is removed, and so are the folders above it that it made.
// The failures come once the work has begun: a FIFO in the site, which the
// backup refuses to copy (reading it would wait for ever), and a backup whose
// settings name no database, which the restore finds once its files are copied.
TEST_F(SiteCopy, AFailedBackupOrRestoreRemovesOnlyWhatItMade)
{
    if (postgres()) GTEST_SKIP() << "a PostgreSQL site is backed up with pg_dump";
    const QString backup = m_tmp.path() + QStringLiteral("/backup");
    parlane::backupSite(m_root, backup);
    const QString unnamed = m_tmp.path() + QStringLiteral("/unnamed");
    copyFolder(backup, unnamed);
    setStoredConnection(unnamed, QString());
    const QString pipe = m_root + QStringLiteral("/Quorvane.App/Logs/desk.pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const struct {
        const char *what;
        QString told;
        std::function<void(const QString &)> run;
    } tools[] = {
        {"--backup", pipe + QStringLiteral(" is neither a file nor a folder"), [&](const QString &to) { parlane::backupSite(m_root, to); }},
        {"--restore", QStringLiteral("names no database"), [&](const QString &to) { parlane::restoreSite(unnamed, to); }},
    };
    for (const auto &tool : tools) {
        SCOPED_TRACE(tool.what);
        const auto failed = [&](const QString &to) {
            try {
                tool.run(to);
                ADD_FAILURE() << "it did not fail";
            } catch (const parlane::SiteError &e) {
                EXPECT_TRUE(e.message().contains(tool.told)) << qPrintable(e.message());
            }
        };
        const QString empty = m_tmp.path() + QStringLiteral("/empty") + QLatin1String(tool.what);
        ASSERT_TRUE(QDir().mkdir(empty));
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        ASSERT_TRUE(QFile::setPermissions(empty, permissions));
        failed(empty);
        EXPECT_TRUE(QFileInfo(empty).isDir());
        EXPECT_TRUE(QDir(empty).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        EXPECT_EQ(QFile::permissions(empty) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser), permissions);

        const QString made = m_tmp.path() + QStringLiteral("/new") + QLatin1String(tool.what);
        failed(made + QStringLiteral("/2024/site"));
        EXPECT_FALSE(QFileInfo::exists(made));
        EXPECT_TRUE(QFileInfo(m_tmp.path()).isDir());
    }
}

// The harnesses' backup and restore (bench) take a site named by a path
// relative to the current folder as they take one named in full.
TEST_F(SiteCopy, TheHarnessesBackupAndRestoreTakeARelativeOrAFullSitePath)
{
    const QString relative = QDir::current().relativeFilePath(m_root);
    ASSERT_TRUE(QDir::isRelativePath(relative)) << qPrintable(relative);
    int n = 0;
    for (const QString &root : {m_root, relative}) {
        SCOPED_TRACE(qPrintable(root));
        const QString backup = m_tmp.path() + QStringLiteral("/harness-backup%1").arg(++n);
        const QString target = m_tmp.path() + QStringLiteral("/harness-restored%1").arg(n);
        backupcheck::takeBackup(root, backup);
        const backupcheck::Restored restored = backupcheck::restore(root, backup, target);
        const plat::SiteAddress jail = plat::SiteAddress::parse(backupcheck::jailConnection(restored.root));
        if (postgres()) EXPECT_EQ(jail.database, restored.database);
        else EXPECT_EQ(QDir::cleanPath(jail.dataSource), target + QStringLiteral("/Data"));
        EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Quorvane.Cfg/Quorvane.ini")));
        const QString work = m_tmp.path() + QStringLiteral("/harness-work%1").arg(n);
        ASSERT_TRUE(QDir().mkpath(work));
        EXPECT_EQ(backupcheck::refusedCopies(root, work), QStringList());
        backupcheck::drop(root, restored);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

} // namespace

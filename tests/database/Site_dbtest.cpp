#include "database/mksite/Site.h"
#include "foundation/QvSiteSecret.h"
#include "foundation/dmAccess.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Metadata.h"
#include "platform/os/LoadableFile.h"
#include "platform/os/System.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/TestSite.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

class FakeSystem : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// A site made by the generator: SQLite files below the root, or the schemas of
// a fresh PostgreSQL test database.
class MadeSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_root = m_tmp.path() + QStringLiteral("/demo");
        m_options.root = m_root;
        if (testsupport::testEngine() == plat::Engine::PostgreSQL) {
            m_pg = std::make_unique<testsupport::TestSite>();
            m_options.postgres = TQuorvaneIni::ApplyConnectionStringOverlay(m_pg->connectionString(QStringLiteral("QVADMIN")),
                                                                            QStringLiteral("Initial Catalog="));
        }
        plat::System::setCurrent(&m_system);
    }
    void TearDown() override { plat::System::setCurrent(nullptr); }

    // The test database carries the schema already: the generator takes it over.
    void create(const QList<parlane::SiteStep> &steps = parlane::siteSteps())
    {
        m_options.force = m_pg != nullptr;
        parlane::createSite(m_options, steps);
        m_options.force = false;
    }

    QTemporaryDir m_tmp;
    QString m_root;
    parlane::SiteOptions m_options;
    std::unique_ptr<testsupport::TestSite> m_pg;
    FakeSystem m_system;
};

TEST_F(MadeSite, ProgramFindsItsSettingsAndEveryProgramConnects)
{
    QStringList told;
    m_options.progress = [&](const QString &step) { told << step; };
    create();
    QStringList steps;
    for (const parlane::SiteStep &step : parlane::siteSteps()) steps << step.name;
    EXPECT_EQ(told, steps);
    EXPECT_EQ(told.value(0), QStringLiteral("Connection strings by program"));

    const QString ini = m_root + QStringLiteral("/Quorvane.Cfg/Quorvane.ini");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The site's secret key: a file of its own that only the owner reads, named by the settings.
    const QString key = m_root + QStringLiteral("/Quorvane.Cfg/Site.key");
    ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    m_system.folder = m_root + QStringLiteral("/Quorvane.App/Visit");
    ASSERT_TRUE(QFileInfo(m_system.folder).isDir());
    TQvConfigInfo config;
    EXPECT_EQ(config.QuorvaneIni(), ini);
    EXPECT_EQ(config.LibPath(), m_root + QStringLiteral("/Quorvane.App/Lib/"));
    const TQvSiteSecret secret = TQvSiteSecret::FromSettings(config);
    EXPECT_EQ(secret.Open(secret.Seal(QStringLiteral("cam-pass"))), QStringLiteral("cam-pass"));

    QStringList programs;
    config.GetProgramList(programs);
    QStringList expected = parlane::sitePrograms();
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(programs, expected);

    for (const QString &program : programs) {
        SCOPED_TRACE(qPrintable(program));
        TQvSQLDatabase db;
        db.SetQvConfigInfo(&config);
        db.SetProgramName(program);
        EXPECT_EQ(db.databaseName(), program.toUpper());
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ConnectLib")).toInt(), programs.size());
    }
}

TEST_F(MadeSite, ExistingSiteIsRefusedUnlessForcedAndRebuiltClean)
{
    create();
    try {
        parlane::createSite(m_options);
        ADD_FAILURE() << "an existing site must be refused";
    } catch (const parlane::SiteError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("--force"))) << qPrintable(e.message());
    }

    m_options.force = true;
    parlane::createSite(m_options);
    m_system.folder = m_root + QStringLiteral("/Quorvane.App/Visit");
    TQvConfigInfo config;
    QStringList programs;
    config.GetProgramList(programs);
    EXPECT_EQ(programs.size(), parlane::sitePrograms().size());
    // The report templates (the catalogue's, the demo forms' and the bond forms), written again over the old ones.
    EXPECT_EQ(QDir(m_system.folder + QStringLiteral("/Reports")).entryList(QDir::Files),
              QStringList({"Housing Interview.rpt", "ScheduledVisitors.rpt", "StateBondForm.rpt", "SuperiorBondForm.rpt", "VisitLog.rpt",
                           "Worker Interview.rpt"}));
}

// A site made by an older program is brought up to this program's schema in
// place: the missing scripts run, the rows stay, and a site up to date is left alone.
TEST_F(MadeSite, AnOlderSiteIsUpgradedInPlace)
{
    create({});
    EXPECT_TRUE(parlane::upgradeSite(m_root).isEmpty());
    m_system.folder = m_root + QStringLiteral("/Quorvane.App/Visit");
    plat::Connection empMast;
    empMast.setConnectionString(TQvConfigInfo().ConnectionString());
    empMast.exec(QStringLiteral("INSERT INTO Users (UserName, PerNo, Enabled, UniqueKey) VALUES ('KEPT', '9001', 1, 'KEPT-1')"));
    // The site as it was before saved searches.
    empMast.exec(QStringLiteral("DROP TABLE SavedSearches"));
    empMast.exec(QStringLiteral("DELETE FROM QVADMIN.SchemaVersion WHERE DatabaseName = 'EMPMAST' AND Version = 2"));

    EXPECT_EQ(parlane::upgradeSite(m_root), QStringList{QStringLiteral("empmast/002_saved_searches.sql")});
    EXPECT_EQ(empMast.scalar(QStringLiteral("SELECT COUNT(*) FROM SavedSearches")).toInt(), 0);
    EXPECT_EQ(empMast.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName = 'KEPT'")).toInt(), 1);
    EXPECT_EQ(&plat::System::current(), &m_system) << "the workstation is put back";
    EXPECT_THROW(parlane::upgradeSite(m_tmp.path() + QStringLiteral("/none")), parlane::SiteError);
}

// Every folder and file a site is made or upgraded with is its owner's and
// group's only, whatever the umask: a site of an older build (0755/0644) and
// one made under umask 000 alike. Nothing gains a right it did not have.
TEST_F(MadeSite, TheSiteIsClosedToOtherUsersWhenMadeAndWhenUpgraded)
{
    const auto looseEntries = [&] {
        QStringList loose;
        QDirIterator it(m_root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList paths{m_root};
        while (it.hasNext()) paths << it.next();
        for (const QString &path : paths) {
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 0027) != 0)
                loose << QStringLiteral("%1 %2").arg(path).arg(st.st_mode & 0777, 0, 8);
        }
        return loose;
    };
    const mode_t before = ::umask(0);
    create({});
    ::umask(before);
    EXPECT_EQ(looseEntries(), QStringList());

    // A site of an older build, its library folder holding a loaded library.
    const QString lib = m_root + QStringLiteral("/Quorvane.App/Lib/libPicker.so");
    {
        QFile f(lib);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDirIterator it(m_root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ::chmod(QFile::encodeName(path).constData(), it.fileInfo().isDir() ? 0755 : 0644);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(lib).constData(), 0777), 0);
    ::chmod(QFile::encodeName(m_root).constData(), 0777);
    parlane::upgradeSite(m_root);
    EXPECT_EQ(looseEntries(), QStringList());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(lib).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u) << "the owner keeps its rights, the group reads, others lose theirs";
    EXPECT_TRUE(plat::loadRefusal(lib).isEmpty());
    ::chmod(QFile::encodeName(QFileInfo(lib).path()).constData(), 0777);
    EXPECT_TRUE(plat::loadRefusal(lib).contains(QStringLiteral("may change its folder"))) << qPrintable(plat::loadRefusal(lib));
}

// A site made before its name columns held their lengths on PostgreSQL keeps
// every value it holds: the upgrade names each one too long (database, table,
// column, key, length) and changes nothing until it is shortened; then the
// column holds its length against any statement.
TEST_F(MadeSite, AnOverLongNameStopsTheUpgradeUntilShortened)
{
    create({});
    m_system.folder = m_root + QStringLiteral("/Quorvane.App/Visit");
    plat::Connection jail;
    jail.setConnectionString(TQvConfigInfo().ConnectionString());
    const bool sqlite = jail.engine() == plat::Engine::SQLite;
    // The column as it was: without its check on PostgreSQL; on SQLite the
    // value is written past the check, as by a program that had none.
    if (sqlite) {
        jail.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    } else {
        const QString check = jail.scalar(QStringLiteral("SELECT conname FROM pg_constraint WHERE conrelid = 'jail.hmcase'::regclass "
                                                         "AND contype = 'c' AND pg_get_constraintdef(oid) LIKE '%courtcasenum%'"))
                                  .toString();
        ASSERT_FALSE(check.isEmpty());
        jail.exec(QStringLiteral("ALTER TABLE jail.hmcase DROP CONSTRAINT %1").arg(check));
    }
    jail.exec(QStringLiteral("DELETE FROM QVADMIN.SchemaVersion WHERE DatabaseName = 'QVADMIN' AND Version = 7"));
    const QString courtCase(100000, u'7');
    jail.exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY, COURTCASENUM) "
                             "VALUES ('B1', 'P1', 'CASE0001', 1, 'CASEKEY1', :C)"),
              {{QStringLiteral("C"), courtCase}});
    if (sqlite) jail.exec(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    const auto versionSeven = [&] {
        return jail.scalar(QStringLiteral("SELECT COUNT(*) FROM QVADMIN.SchemaVersion WHERE DatabaseName = 'QVADMIN' AND Version = 7")).toInt();
    };

    try {
        parlane::upgradeSite(m_root);
        ADD_FAILURE() << "upgraded";
    } catch (const plat::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("JAIL.HMCASE.COURTCASENUM, key CASEKEY1: 100000 characters, at most 20")))
            << e.message().toStdString();
    }
    EXPECT_EQ(versionSeven(), 0) << "the site stays as it was";
    EXPECT_EQ(jail.scalar(QStringLiteral("SELECT LENGTH(COURTCASENUM) FROM HMCASE WHERE UNIQUEKEY = 'CASEKEY1'")).toInt(), 100000)
        << "nothing is cut";

    jail.exec(QStringLiteral("UPDATE HMCASE SET COURTCASENUM = :C WHERE UNIQUEKEY = 'CASEKEY1'"), {{QStringLiteral("C"), courtCase.left(20)}});
    EXPECT_EQ(parlane::upgradeSite(m_root), QStringList{QStringLiteral("qvadmin/007_name_length_checks.sql")});
    EXPECT_EQ(versionSeven(), 1);
    EXPECT_THROW(jail.exec(QStringLiteral("UPDATE HMCASE SET COURTCASENUM = :C WHERE UNIQUEKEY = 'CASEKEY1'"),
                           {{QStringLiteral("C"), courtCase.left(21)}}),
                 plat::DbError);
    EXPECT_EQ(plat::columnLength(jail.session(), QStringLiteral("JAIL.HMCASE"), QStringLiteral("COURTCASENUM")), 20);
}

// A site whose lists hold a person twice (two desks added him at once before
// the index held him once) keeps one row on upgrade: the visiting one, else
// the first added, with the scheduled visits of the others and one waiting
// row; every other list stays as it was.
TEST_F(MadeSite, AListHoldingAPersonTwiceKeepsOneRowOnUpgrade)
{
    create({});
    m_system.folder = m_root + QStringLiteral("/Quorvane.App/Visit");
    plat::Connection jail;
    jail.setConnectionString(TQvConfigInfo().ConnectionString());
    jail.exec(QStringLiteral("DROP INDEX HMVISIT_Once"));
    jail.exec(QStringLiteral("DELETE FROM QVADMIN.SchemaVersion WHERE DatabaseName = 'JAIL' AND Version = 47"));
    for (const char *row : {"K1|B1|P1|0", "K2|b1|P1|1", "K3|B1|P1|0", "K4|B1|P2|0", "K5|B2|P1|0"}) {
        const QStringList f = QString::fromLatin1(row).split(u'|');
        jail.exec(QStringLiteral("INSERT INTO HMVISIT (UNIQUEKEY, INM_BOOKNO, VVORNID, ACTIVE) VALUES (:K, :B, :P, :A)"),
                  {{QStringLiteral("K"), f[0]}, {QStringLiteral("B"), f[1]}, {QStringLiteral("P"), f[2]}, {QStringLiteral("A"), f[3].toInt()}});
    }
    for (const char *row : {"W1|K1", "W3|K3", "W4|K4"})
        jail.exec(QStringLiteral("INSERT INTO HMVisitWaiting (UniqueKey, HMVisitFKey) VALUES (:U, :K)"),
                  {{QStringLiteral("U"), QString::fromLatin1(row).section(u'|', 0, 0)},
                   {QStringLiteral("K"), QString::fromLatin1(row).section(u'|', 1, 1)}});
    jail.exec(QStringLiteral("INSERT INTO HMVisitScheduled (UniqueKey, HMVisitFKey, ScheduledDateTime) VALUES ('S3', 'K3', :T)"),
              {{QStringLiteral("T"), QDateTime(QDate(2025, 1, 2), QTime(10, 0))}});

    EXPECT_EQ(parlane::upgradeSite(m_root), QStringList{QStringLiteral("jail/047_visitor_once.sql")});
    const auto column = [&](const QString &sql) {
        QStringList out;
        QSqlQuery q = jail.exec(sql);
        while (q.next()) out << q.value(0).toString();
        return out;
    };
    EXPECT_EQ(column(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT ORDER BY UNIQUEKEY")),
              (QStringList{QStringLiteral("K2"), QStringLiteral("K4"), QStringLiteral("K5")}));
    EXPECT_EQ(column(QStringLiteral("SELECT UniqueKey || '>' || HMVisitFKey FROM HMVisitWaiting ORDER BY UniqueKey")),
              (QStringList{QStringLiteral("W1>K2"), QStringLiteral("W4>K4")}));
    EXPECT_EQ(column(QStringLiteral("SELECT HMVisitFKey FROM HMVisitScheduled")), QStringList{QStringLiteral("K2")});
    EXPECT_THROW(jail.exec(QStringLiteral("INSERT INTO HMVISIT (UNIQUEKEY, INM_BOOKNO, VVORNID) VALUES ('K6', 'B2', 'p1')")),
                 plat::DbError)
        << "a person is on a list once, in any case";
}

TEST_F(MadeSite, StepsJoinTheSiteTransactionAndAFailedStepLeavesNoSettings)
{
    int seen = -1;
    QList<parlane::SiteStep> steps = parlane::siteSteps();
    steps.append({QStringLiteral("Probe"), [&](parlane::OpenSite &site) {
                      // A module's own logical connection shares the site's session.
                      plat::Connection cfg;
                      cfg.setConnectionString(site.connectionString(QStringLiteral("CFG")));
                      EXPECT_EQ(cfg.session().transactionDepth(), 1);
                      seen = cfg.scalar(QStringLiteral("SELECT COUNT(*) FROM ConnectLib")).toInt();
                  }});
    steps.append({QStringLiteral("Broken"), [](parlane::OpenSite &) { throw std::runtime_error("demo rows failed"); }});
    EXPECT_THROW(create(steps), std::runtime_error);
    EXPECT_EQ(seen, parlane::sitePrograms().size());
    EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Quorvane.Cfg/Quorvane.ini")));
}

TEST_F(MadeSite, DemoLoginsUseThePasswordsToldOnceAndTheSupervisorNeedsNone)
{
    // The person making the site and then running the desk.
    class Officer : public FakeSystem {
    public:
        QString userName() const override { return QStringLiteral("officer7"); }
    } officer;
    plat::System::setCurrent(&officer);
    m_options.force = m_pg != nullptr;
    const parlane::SiteResult made = parlane::createSite(m_options);

    // The three logins follow their heading; other steps may add notes of their own.
    const qsizetype heading = made.notes.indexOf(QStringLiteral("Demo logins (the passwords are shown only now; the site keeps their hashes):"));
    ASSERT_GE(heading, 0) << qPrintable(made.notes.join(u'\n'));
    ASSERT_GE(made.notes.size(), heading + 4) << qPrintable(made.notes.join(u'\n'));
    EXPECT_TRUE(made.notes.value(heading + 1).contains(QStringLiteral("'officer7'"))) << qPrintable(made.notes.join(u'\n'));
    QList<QPair<QString, QString>> logins;
    for (const QString &line : made.notes.mid(heading + 1, 3)) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        logins.append({words.value(0), words.value(1)});
    }

    officer.folder = m_root + QStringLiteral("/Quorvane.App/Visit");
    plat::ScriptedPrompt prompt; // no dialog and no message is expected
    plat::PromptScope promptScope(prompt);
    TdtmAccess access;
    EXPECT_TRUE(access.UseWindowsAuthentication());
    EXPECT_EQ(access.Login(QStringLiteral("Parlane"), true), QStringLiteral("JPRICE"));
    EXPECT_TRUE(prompt.calls().isEmpty());
    EXPECT_EQ(access.GetAccessLevel(QStringLiteral("JPRICE"), QStringLiteral("JAIL"), QStringLiteral("PARLANE"), QStringLiteral("RUN")),
              QStringLiteral("FA"));
    EXPECT_TRUE(access.CanViewJuvenileInfo());
    EXPECT_EQ(access.GetAccessLevel(QStringLiteral("RCHEN"), QStringLiteral("JAIL"), QStringLiteral("PARLANE"), QStringLiteral("RUN")),
              QStringLiteral("LA"));
    // The supervisor holds every booking right, the incident approval and the
    // scheduled visits among them; the officer those of his daily work (the
    // jurisdiction a new booking requires, scheduling visits) and none that
    // deletes, approves or changes what is settled.
    const struct {
        const char *module, *section, *officer;
    } rights[] = {{"HOLDMARK", "RUN", "FA"},          {"HOLDMARK", "BOOKINMATE", "FA"},     {"HOLDMARK", "RELEASE", "FA"},
                  {"HOLDMARK", "AUTH_RELEASE", "FA"}, {"HOLDMARK", "ASSIGN_CELL", "FA"},    {"HOLDMARK", "ADD_KEEP_FROM", "FA"},
                  {"HOLDMARK", "ADD_EDIT_CASES", "FA"}, {"HOLDMARK", "ADD_EDIT_CHARGE", "FA"}, {"HOLDMARK", "ADD_PROPERTY", "FA"},
                  {"HOLDMARK", "RELEASEPROPERTY", "FA"}, {"HOLDMARK", "ADD_SCREENING", "FA"}, {"HOLDMARK", "SUICIDE_TEST", "FA"},
                  {"JAILCLASSI", "RUN", "FA"},        {"JAILCLASSI", "AddEditCustRecs", "FA"}, {"JAILINSID", "RUN", "FA"},
                  {"JAILTRANS", "EDIT", "FA"},        {"HOLDMARK", "REPORTS", "FA"},        {"HOLDMARK", "CHANGE_JURIS", "FA"},
                  {"HOLDMARK", "EditJurRecords", "FA"}, {"HOLDMARK", "SCHED_VISIT", "FA"},  {"HOLDMARK", "SCHED_VISIT_DEL", "XX"},
                  {"HOLDMARK", "DELETE_CASES", "XX"}, {"HOLDMARK", "VIEW_SEALED", "XX"},
                  {"JAILINSID", "APPROVEREPORT", "XX"}, {"JAILCLASSI", "ApproveOverride", "XX"}};
    for (const auto &r : rights) {
        EXPECT_EQ(access.GetAccessLevel(QStringLiteral("JPRICE"), QStringLiteral("JAIL"), QLatin1String(r.module), QLatin1String(r.section)),
                  QStringLiteral("FA"))
            << r.module << " " << r.section;
        EXPECT_EQ(access.GetAccessLevel(QStringLiteral("CMORGAN"), QStringLiteral("JAIL"), QLatin1String(r.module), QLatin1String(r.section)),
                  QLatin1String(r.officer))
            << r.module << " " << r.section;
    }

    ASSERT_EQ(logins.size(), 3);
    for (const auto &[login, password] : logins) {
        SCOPED_TRACE(qPrintable(login));
        EXPECT_TRUE(access.CheckUserPassWord(login, password));
        const QString stored = access.dbEmpMast
                                   ->scalar(QStringLiteral("SELECT EncryptedPassword FROM Users WHERE UserName = :U"),
                                            {{QStringLiteral("U"), login}})
                                   .toString();
        EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
        EXPECT_FALSE(stored.contains(password));
    }
    EXPECT_NE(logins.value(0).second, logins.value(1).second);
}

// Names compare through citext, which folds by the database's character type:
// a site is refused on a database whose type folds ASCII letters only, before
// anything of the site is written.
TEST(SiteOnServer, ADatabaseThatFoldsOnlyAsciiIsRefused)
{
    if (testsupport::testEngine() != plat::Engine::PostgreSQL) GTEST_SKIP() << "a PostgreSQL server";
    const QString base = qEnvironmentVariable("PARLANE_TEST_PG");
    plat::SiteAddress adminAddress = plat::SiteAddress::parse(base);
    adminAddress.database = QStringLiteral("postgres");
    const auto admin = plat::Session::openPrivate(adminAddress);
    const QString database = QStringLiteral("parlane_t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C'").arg(database));
    const struct Drop {
        std::shared_ptr<plat::Session> admin;
        QString database;
        ~Drop() { admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database)); }
    } drop{admin, database};

    QTemporaryDir tmp;
    parlane::SiteOptions options;
    options.root = tmp.path() + QStringLiteral("/demo");
    options.postgres = QStringLiteral("%1;Database=%2").arg(base, database);
    try {
        parlane::createSite(options);
        ADD_FAILURE() << "a site whose names would not fold must be refused";
    } catch (const plat::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("LC_CTYPE C,"))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("UTF-8 character type"))) << qPrintable(e.message());
    }
    EXPECT_FALSE(QFileInfo::exists(options.root));
    const auto session = plat::Session::openPrivate(plat::SiteAddress::parse(options.postgres));
    QSqlQuery schemas = session->exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata "
                                                     "WHERE schema_name IN ('jail', 'qvadmin')"));
    ASSERT_TRUE(schemas.next());
    EXPECT_EQ(schemas.value(0).toInt(), 0);
}

} // namespace

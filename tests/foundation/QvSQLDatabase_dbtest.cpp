/*
 * Tests how a database connection finds its connection string from a program name. The fixture
 * writes a settings file that leads to a base database, whose ConnectLib table holds one row per
 * program. TQvConfigInfo looks the rows up and adds an overlay, and TQvSQLDatabase applies the
 * result when its name or configuration changes and again when it connects. The last test carries
 * such a connection through a query with a macro and a parameter into a grid.
 */
#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"
#include "tests/support/TestSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::TestSite;

namespace {

// A site whose ConnectLib names a few programs, and a configuration whose
// settings file points at the site's base database.
class ProgramConnections : public ::testing::Test {
protected:
    // The settings file has to be complete and the ConnectLib rows in place before the
    // configuration is loaded and asked for programs.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // The folder sits one level below the temporary root, so that a row's "../Quorvane.App"
        // leads to a sibling folder under the same root.
        QDir().mkpath(m_tmp.path() + QStringLiteral("/Quorvane.Cfg"));
        m_ini = m_tmp.path() + QStringLiteral("/Quorvane.Cfg/Quorvane.ini");
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[DataProvider]\nConnStr=%1\n[Paths]\nHelpPath=/help/default/\n")
                    .arg(m_site.connectionString(QStringLiteral("QVADMIN")))
                    .toUtf8());
        // Closing flushes the text, so the configuration reads a complete file.
        f.close();

        auto ws = m_site.newWorkstation();
        const QString insert =
            QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial, HelpFile, LogFile) VALUES (?, ?, ?, ?, ?)");
        // The rows cover the cases apart: JAIL has its own string and an absolute help file, CFG
        // has relative paths, EMPMAST asks for the base string, and BLANK has nothing but its
        // name.
        ws->exec(insert, {QStringLiteral("JAIL"), m_site.connectionString(QStringLiteral("JAIL")), 0,
                          QStringLiteral("/help/jail.chm"), QVariant()});
        ws->exec(insert, {QStringLiteral("CFG"), m_site.connectionString(QStringLiteral("CFG")), 0,
                          QStringLiteral("../Quorvane.App/Help/cfg.chm"), QStringLiteral("../Quorvane.App/Logs/")});
        // UseInitial is 1 and the row's own string leads nowhere, so a lookup that wrongly took it
        // would show in the comparison.
        ws->exec(insert, {QStringLiteral("EMPMAST"), QStringLiteral("Provider=SQLite;Data Source=/not/used"), 1,
                          QStringLiteral("/help/empmast.chm"), QVariant()});
        ws->exec(insert, {QStringLiteral("BLANK"), QVariant(), 0, QVariant(), QVariant()});

        m_config = std::make_unique<TQvConfigInfo>(nullptr, TQuorvaneIni::Load::Later);
        m_config->SetOverrideIniFileName(true);
        m_config->SetQuorvaneIni(m_ini);
        m_config->Loaded();
    }

    QString base() const { return m_site.connectionString(QStringLiteral("QVADMIN")); }

    // Members are destroyed in reverse order: the configuration goes first, then the temporary
    // folder, and the site with its databases last.
    TestSite m_site;
    QTemporaryDir m_tmp;
    QString m_ini;
    std::unique_ptr<TQvConfigInfo> m_config;
};

TEST_F(ProgramConnections, LookupsByProgramName)
{
    TQvConfigInfo &config = *m_config;
    EXPECT_EQ(config.ConnectionString(), base());
    EXPECT_EQ(config.GetConnectString(QStringLiteral("NOPE")), QString()) << "no row";
    EXPECT_EQ(config.GetConnectString(QStringLiteral("BLANK")), QString()) << "a row without a string";
    // The row is stored as "JAIL", so the lookup ignores letter case.
    EXPECT_EQ(config.GetConnectString(QStringLiteral("jail")), m_site.connectionString(QStringLiteral("JAIL")));

    config.SetConnectionStringOverlay(QStringLiteral("Application Name=Visit"));
    EXPECT_EQ(config.GetConnectString(QStringLiteral("EMPMAST")), base() + QStringLiteral(";Application Name=Visit"))
        << "UseInitial gives the base string with the overlay";
    EXPECT_EQ(config.GetConnectString(QStringLiteral("JAIL")),
              m_site.connectionString(QStringLiteral("JAIL")) + QStringLiteral(";Application Name=Visit"));

    EXPECT_EQ(config.GetHelpPath(QStringLiteral("JAIL")), QStringLiteral("/help/jail.chm"));
    // EMPMAST has a help file in its row, yet UseInitial makes the settings file's HelpPath win.
    // An unknown program gets an empty path and not that default.
    EXPECT_EQ(config.GetHelpPath(QStringLiteral("EMPMAST")), QStringLiteral("/help/default/"));
    EXPECT_EQ(config.GetHelpPath(QStringLiteral("NOPE")), QString());
    EXPECT_EQ(config.GetLogPath(QStringLiteral("JAIL")), QString());
    // Written relative, a row's files are the settings file's site's own.
    EXPECT_EQ(config.GetHelpPath(QStringLiteral("CFG")), m_tmp.path() + QStringLiteral("/Quorvane.App/Help/cfg.chm"));
    // The path is resolved from the folder of the settings file:
    // Quorvane.Cfg/../Quorvane.App/Logs/ becomes Quorvane.App/Logs/ under the root, with the
    // closing slash kept.
    EXPECT_EQ(config.GetLogPath(QStringLiteral("CFG")), m_tmp.path() + QStringLiteral("/Quorvane.App/Logs/"));

    // The old entry shows that the list is replaced and not added to. The names come back sorted,
    // although JAIL was inserted first.
    QStringList programs{QStringLiteral("stale")};
    config.GetProgramList(programs);
    EXPECT_EQ(programs, (QStringList{QStringLiteral("BLANK"), QStringLiteral("CFG"), QStringLiteral("EMPMAST"), QStringLiteral("JAIL")}));

    config.SetSkipLookups(true);
    // JAIL has a usable row, so the empty answer comes from the switch alone.
    EXPECT_EQ(config.GetConnectString(QStringLiteral("JAIL")), QString());
}

TEST_F(ProgramConnections, ConnectionStringFollowsNameConfigurationAndOverlay)
{
    const QString jail = m_site.connectionString(QStringLiteral("JAIL"));
    TQvSQLDatabase db;
    EXPECT_EQ(db.QvVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(db.Options().DefaultLockTimeout, -1);
    EXPECT_FALSE(db.Options().KeepDesignConnected);
    EXPECT_EQ(db.connectionString(), QString());

    // Name and configuration are both needed. Whichever is set last triggers the lookup, and
    // taking either one away empties the string, as the steps below try in turn.
    db.SetQvConfigInfo(m_config.get());
    EXPECT_EQ(db.connectionString(), QString()) << "no program name yet";
    db.SetProgramName(QStringLiteral("JAIL"));
    EXPECT_EQ(db.connectionString(), jail);
    EXPECT_EQ(db.GetHelpPath(), QStringLiteral("/help/jail.chm"));

    db.SetProgramName(QString());
    EXPECT_EQ(db.connectionString(), QString());
    db.SetProgramName(QStringLiteral("JAIL"));
    EXPECT_EQ(db.connectionString(), jail);
    db.SetQvConfigInfo(nullptr);
    EXPECT_EQ(db.connectionString(), QString());
    EXPECT_EQ(db.GetHelpPath(), QString());
    db.SetQvConfigInfo(m_config.get());
    EXPECT_EQ(db.connectionString(), jail);

    // An overlay set after the name counts at the next connect.
    m_config->SetConnectionStringOverlay(QStringLiteral("Initial Catalog=CFG;Application Name=Desk"));
    // Setting the overlay does not touch a connection that already has its string; the next open
    // builds it anew.
    EXPECT_EQ(db.connectionString(), jail);
    db.open();
    // A key that the overlay shares with the row's string is overridden: Initial Catalog=CFG
    // replaces JAIL, and Application Name, which is new, ends up at the end.
    EXPECT_EQ(db.databaseName(), QStringLiteral("CFG"));
    EXPECT_TRUE(db.connectionString().endsWith(QStringLiteral(";Application Name=Desk")));
    db.close();
    m_config->SetConnectionStringOverlay(QString());
    // The connection is closed here, so the query has to connect first, and that connect picks up
    // the cleared overlay. The 4 are the rows inserted in SetUp.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ConnectLib")).toInt(), 4) << "reconnects on demand";
    EXPECT_EQ(db.databaseName(), QStringLiteral("JAIL"));

    // The configuration going away leaves the connection without one.
    m_config.reset();
    // The connection outlives the configuration it pointed to, so it has to read null here and not
    // keep a dangling pointer.
    EXPECT_EQ(db.QvConfigInfo(), nullptr);
}

TEST_F(ProgramConnections, UnknownProgramsAndBrokenLookupsFailAsErrors)
{
    TQvSQLDatabase unknown;
    unknown.SetQvConfigInfo(m_config.get());
    unknown.SetProgramName(QStringLiteral("NOPE"));
    // Setting an unknown name is no error in itself; the failure comes only when the connection is
    // opened with an empty string.
    EXPECT_EQ(unknown.connectionString(), QString());
    EXPECT_THROW(unknown.open(), plat::DbError);

    // The base database cannot be reached: the lookup's error reaches the caller of the connect.
    TQvConfigInfo broken(nullptr, TQuorvaneIni::Load::Later);
    broken.SetOverrideIniFileName(true);
    broken.SetOverrideSettings(true);
    broken.Loaded();
    // The string is given directly, and its Data Source names a folder that was never created.
    broken.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=%1/missing;Initial Catalog=QVADMIN").arg(m_tmp.path()));
    TQvSQLDatabase db;
    db.SetQvConfigInfo(m_config.get());
    db.SetProgramName(QStringLiteral("JAIL"));
    // The name is already set, so attaching the configuration looks the program up at once and the
    // error comes out of the setter.
    EXPECT_THROW(db.SetQvConfigInfo(&broken), plat::DbError);
    EXPECT_EQ(db.connectionString(), m_site.connectionString(QStringLiteral("JAIL"))) << "a failed apply leaves the string";
    // The string kept from before would still work. That open fails shows that the broken
    // configuration stayed attached and is asked again at connect.
    EXPECT_THROW(db.open(), plat::DbError);
    EXPECT_FALSE(db.isOpen());
}

TEST_F(ProgramConnections, JailConnectionReadsAConfigurationTableInAGrid)
{
    TQvSQLDatabase jail;
    jail.SetQvConfigInfo(m_config.get());
    jail.SetProgramName(QStringLiteral("JAIL"));
    // The table is created under the CFG prefix through the JAIL connection, so the test also
    // covers reaching another database's tables.
    if (jail.engine() == plat::Engine::SQLite)
        jail.exec(QStringLiteral("CREATE TABLE CFG.XDBPROBE (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))"));
    else
        jail.exec(QStringLiteral("CREATE TABLE cfg.XDBPROBE (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))"));
    const char *names[] = {"one", "two", "skip", "four"};
    for (int i = 0; i < 4; ++i)
        jail.exec(QStringLiteral("INSERT INTO CFG.XDBPROBE (ID, NAME) VALUES (:ID, :NAME)"),
                  {{QStringLiteral("ID"), i + 1}, {QStringLiteral("NAME"), QString::fromLatin1(names[i])}});

    // The connection's own query factory.
    std::unique_ptr<TQvMSQuery> query(jail.CreateDataSet());
    ASSERT_EQ(query->connection(), &jail);
    TQvMSQuery &ds = *query;
    ds.setSql(QStringLiteral("SELECT ID, NAME FROM CFG.XDBPROBE WHERE ID >= :MINID &MORE ORDER BY ID"));
    // A macro is pasted into the SQL as text and can add a whole condition, while MINID is bound
    // as a value. Of IDs 1 to 4, the bound drops 1 and the macro drops 3, which leaves 2 and 4.
    ds.setMacro(QStringLiteral("MORE"), QStringLiteral("AND NAME <> 'skip'"));
    ds.params().set(QStringLiteral("MINID"), 2);
    ds.open();
    ASSERT_EQ(ds.recordCount(), 2);

    plat::DatasetModel model(&ds);
    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    // Lets the shown view work off its pending events before its header is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.verticalHeader()->count(), 2);
    // PostgreSQL answers unquoted names in lower case.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString().toUpper(), QStringLiteral("NAME"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("two"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("four"));
    // Model rows count the result and not the table: row 1 is the record with ID 4.
    EXPECT_EQ(model.data(model.index(1, 0)).toInt(), 4);
}

} // namespace

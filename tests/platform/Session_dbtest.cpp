#include "platform/db/ChangeWatch.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SchemaRunner.h"
#include "tests/support/TestSite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace plat;
using testsupport::TestSite;

namespace {

// A test site with one table of the test's own in the jail database.
class SessionTable : public ::testing::Test {
protected:
    void create(const char *script)
    {
        db.setConnectionString(site.connectionString());
        db.session().execScript(SchemaRunner::render(QString::fromUtf8(script), QStringLiteral("JAIL"), db.engine()));
    }
    TestSite site;
    Connection db;
};

// Text values reach the database only without control characters other than
// tab and line breaks, whichever road they take; the refusal names the field
// and shows no statement and no other value.
TEST_F(SessionTable, ControlCharactersAreRefusedOnEveryRoad)
{
    create("CREATE TABLE {S}TNOTE (UNIQUEKEY {KEY} NOT NULL PRIMARY KEY, NAME {NAME(30)}, BODY {TEXT});");
    struct Case {
        QString body;
        bool stored;
    } cases[] = {
        {QStringLiteral("tab\tand\r\nbreaks\n"), true},
        {QStringLiteral("before") + QChar(0) + QStringLiteral("after"), false},
        {QStringLiteral("bell") + QChar(7), false},
        {QStringLiteral("delete") + QChar(0x7f), false},
        {QStringLiteral("c1") + QChar(0x85), false},
        // A character pair is a character; half of one is refused on both engines.
        {QStringLiteral("pair ") + QString::fromUcs4(U"\U0001F600"), true},
        {QStringLiteral("high ") + QChar(0xD83D), false},
        {QChar(0xDE00) + QStringLiteral(" low"), false},
    };
    int key = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toUtf8().toHex().toStdString());
        Dataset ds;
        ds.setConnection(&db);
        ds.setSql(QStringLiteral("SELECT * FROM TNOTE"));
        ds.open();
        ds.append();
        ds.fieldByName(QStringLiteral("UNIQUEKEY")).setValue(QStringLiteral("K%1").arg(++key));
        ds.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("SECRET-NEIGHBOUR"));
        try {
            ds.fieldByName(QStringLiteral("BODY")).setValue(c.body);
            ds.post();
            EXPECT_TRUE(c.stored);
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT BODY FROM TNOTE WHERE UNIQUEKEY = :K"),
                                {{QStringLiteral("K"), QStringLiteral("K%1").arg(key)}})
                          .toString(),
                      c.body);
        } catch (const FieldValueError &e) {
            EXPECT_FALSE(c.stored);
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The value of BODY holds "), Qt::CaseInsensitive)) << qPrintable(e.message());
            ds.cancel();
        }
        // A statement of the program's own is refused alike, without its text or values.
        try {
            db.exec(QStringLiteral("INSERT INTO TNOTE (UNIQUEKEY, NAME, BODY) VALUES (:K, :N, :B)"),
                    {{QStringLiteral("K"), QStringLiteral("S%1").arg(key)},
                     {QStringLiteral("N"), QStringLiteral("SECRET-NEIGHBOUR")},
                     {QStringLiteral("B"), c.body}});
            EXPECT_TRUE(c.stored);
        } catch (const DbError &e) {
            EXPECT_FALSE(c.stored);
            EXPECT_FALSE(e.message().contains(QStringLiteral("SECRET"))) << qPrintable(e.message());
            EXPECT_FALSE(e.message().contains(QStringLiteral("INSERT"))) << qPrintable(e.message());
        }
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TNOTE")).toInt(), 4);

    // Bytes are no text: a text field refuses them, whatever they hold.
    Dataset ds;
    ds.setConnection(&db);
    ds.setSql(QStringLiteral("SELECT * FROM TNOTE"));
    ds.open();
    ds.append();
    EXPECT_THROW(ds.fieldByName(QStringLiteral("BODY")).setValue(QByteArray("text")), FieldValueError);
    ds.cancel();
}

// A statement the engine refuses is told in the system's own words by its
// kind; the engine's message (naming tables and constraints) is kept apart for
// the error log, and neither carries the statement (with the values a driver
// writes into it) that PostgreSQL quotes after its message.
TEST_F(SessionTable, RefusedStatementsAreToldInTheSystemsOwnWords)
{
    create("CREATE TABLE {S}TKEYED (UNIQUEKEY {KEY} NOT NULL PRIMARY KEY, NO INTEGER NOT NULL);\n"
           "CREATE UNIQUE INDEX {S}TKEYED_NO ON TKEYED (NO);");
    db.exec(QStringLiteral("INSERT INTO TKEYED (UNIQUEKEY, NO) VALUES ('K1', 1)"));
    static std::vector<QString> logged;
    logged.clear();
    setEngineErrorLog([](const QString &text, const QString &) { logged.push_back(text); });
    struct Case {
        const char *what, *sql;
        QVariant value;
        const char *ownWords, *engineWords;
        bool unique;
    } cases[] = {
        {"a missing table", "SELECT :V FROM NoSuchTable", QStringLiteral("SECRET-VALUE"), "The database could not carry out the command.",
         "nosuchtable", false},
        {"a number taken", "INSERT INTO TKEYED (UNIQUEKEY, NO) VALUES ('K2', :V)", 1,
         "The record could not be saved: a record with the same number or key is already stored", "", true},
        {"a key taken", "INSERT INTO TKEYED (UNIQUEKEY, NO) VALUES (:V, 2)", QStringLiteral("K1"),
         "The record could not be saved: a record with the same number or key is already stored", "", true},
        {"a required value", "INSERT INTO TKEYED (UNIQUEKEY, NO) VALUES ('K3', :V)", QVariant(QMetaType(QMetaType::Int)),
         "The record could not be saved: the database refused one of its values", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            db.exec(QLatin1String(c.sql), {{QStringLiteral("V"), c.value}});
            ADD_FAILURE() << "not refused";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.ownWords)))
                << qPrintable(e.message()) << " / " << qPrintable(e.engineText()) << " [" << qPrintable(e.nativeCode()) << "]";
            for (const QString &engine : {QStringLiteral("TKEYED"), QStringLiteral("constraint"), QStringLiteral("NoSuchTable")})
                EXPECT_FALSE(e.message().contains(engine, Qt::CaseInsensitive)) << qPrintable(e.message());
            EXPECT_TRUE(e.engineText().contains(QLatin1String(c.engineWords), Qt::CaseInsensitive)) << qPrintable(e.engineText());
            EXPECT_FALSE(e.engineText().isEmpty());
            EXPECT_EQ(e.isUniqueViolation(), c.unique) << qPrintable(e.engineText()) << " " << qPrintable(e.nativeCode());
            for (const QString &text : {e.message(), e.engineText()}) {
                EXPECT_FALSE(text.contains(QStringLiteral("SECRET"))) << qPrintable(text);
                EXPECT_FALSE(text.contains(QStringLiteral("LINE 1"))) << qPrintable(text);
            }
            ASSERT_FALSE(logged.empty());
            EXPECT_EQ(logged.back(), e.engineText()) << "the engine's words go to the error log";
        }
    }
    setEngineErrorLog(nullptr);
}

// A full disk is told as such, however the engine reports it: SQLite's result
// code (with or without its extended part), PostgreSQL's disk_full, which
// also carries its failure to extend a table's file. On SQLite a database that
// may not grow refuses a write the way a full disk does.
TEST_F(SessionTable, AFullDiskIsToldAsSuch)
{
    const QString full = QStringLiteral("The database's disk is full");
    struct Case {
        const char *code, *engineText;
        bool full;
    } cases[] = {
        {"13", "database or disk is full", true},
        {"53100", "could not extend file \"base/16384/16385\": No space left on device", true},
        {"53100", "could not write to file \"base/pgsql_tmp/pgsql_tmp1.0\": No space left on device", true},
        {"53200", "out of memory", false},
        {"10", "disk I/O error", false},
        {"1", "no such table: NoSuchTable", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString message = engineRefusal(QLatin1String(c.engineText), QLatin1String(c.code)).message();
        EXPECT_EQ(message.startsWith(full), c.full) << qPrintable(message);
        EXPECT_FALSE(message.contains(QStringLiteral("base/"))) << "the engine's words stay in the error log";
    }

    create("CREATE TABLE {S}TFILLED (NO INTEGER NOT NULL, TXT VARCHAR(4000));");
    if (db.engine() != Engine::SQLite) return;
    const int pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
    try {
        Transaction tx(db);
        for (int i = 0; i < 100; ++i)
            db.exec(QStringLiteral("INSERT INTO TFILLED (NO, TXT) VALUES (:N, :T)"),
                    {{QStringLiteral("N"), i}, {QStringLiteral("T"), QString(4000, u'x')}});
        tx.commit();
        ADD_FAILURE() << "the database grew past its limit";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(full)) << qPrintable(e.message()) << " [" << qPrintable(e.nativeCode()) << "]";
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TFILLED")).toInt(), 0) << "nothing half-written";
}

// Names in any script compare without regard to case on both engines: by
// equality, by LIKE (with an escape) and in a unique index.
TEST_F(SessionTable, NamesCompareWithoutRegardToCaseInEveryScript)
{
    create("CREATE TABLE {S}TNAME (UNIQUEKEY {KEY} NOT NULL PRIMARY KEY, NAME {NAME(30)});\n"
           "CREATE UNIQUE INDEX {S}TNAME_NAME ON TNAME (NAME);");
    const QStringList names{QStringLiteral("Иванов"), QStringLiteral("Ölmez"), QStringLiteral("Smith"), QStringLiteral("Łukasz_50%"),
                            QStringLiteral("ωμέγα")};
    for (const QString &n : names)
        db.exec(QStringLiteral("INSERT INTO TNAME (UNIQUEKEY, NAME) VALUES (:K, :N)"),
                {{QStringLiteral("K"), QStringLiteral("K%1").arg(names.indexOf(n))}, {QStringLiteral("N"), n}});
    auto found = [&](const QString &where, const QString &value) {
        QStringList out;
        QSqlQuery q = db.exec(QStringLiteral("SELECT NAME FROM TNAME WHERE ") + where + QStringLiteral(" ORDER BY NAME"),
                              {{QStringLiteral("V"), value}});
        while (q.next()) out << q.value(0).toString();
        return out;
    };
    struct Case {
        QString where, value;
        QStringList names;
    } cases[] = {
        {QStringLiteral("NAME = :V"), QStringLiteral("иванов"), {QStringLiteral("Иванов")}},
        {QStringLiteral("NAME = :V"), QStringLiteral("ÖLMEZ"), {QStringLiteral("Ölmez")}},
        {QStringLiteral("NAME = :V"), QStringLiteral("SMITH"), {QStringLiteral("Smith")}},
        {QStringLiteral("NAME = :V"), QStringLiteral("ΩΜΈΓΑ"), {QStringLiteral("ωμέγα")}},
        {QStringLiteral("NAME LIKE :V"), QStringLiteral("ив%"), {QStringLiteral("Иванов")}},
        {QStringLiteral("NAME LIKE :V"), QStringLiteral("_LMEZ"), {QStringLiteral("Ölmez")}},
        {QStringLiteral("NAME LIKE :V ESCAPE '\\'"), QStringLiteral("łukasz\\_50\\%"), {QStringLiteral("Łukasz_50%")}},
        {QStringLiteral("NAME LIKE :V ESCAPE '\\'"), QStringLiteral("łukasz\\_5\\%"), {}},
    };
    for (const Case &c : cases) EXPECT_EQ(found(c.where, c.value), c.names) << qPrintable(c.where + u' ' + c.value);
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO TNAME (UNIQUEKEY, NAME) VALUES ('K9', 'ИВАНОВ')")), DbError)
        << "the unique index holds a name once, in any case";
}

// A listener on the loopback that accepts connections and never answers.
class SilentServer {
public:
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            ADD_FAILURE() << "no loopback listener";
        m_port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(m_fd); }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A server that takes the connection and never answers ends the attempt after
// the connect timeout, with a message naming the server.
TEST(PostgresConnect, AServerThatNeverAnswersEndsAfterTheTimeout)
{
    SilentServer server;
    const QString text =
        QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=%1;Database=jail;User ID=desk;Connect Timeout=2").arg(server.port());
    QElapsedTimer clock;
    clock.start();
    try {
        Session::openPrivate(SiteAddress::parse(text));
        FAIL() << "the silent server was taken for a database";
    } catch (const DbError &e) {
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot connect to the PostgreSQL database jail on 127.0.0.1:%1 as desk: ")
                                               .arg(server.port())))
            << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("timeout"))) << qPrintable(e.message());
    }
    EXPECT_EQ(SiteAddress::parse(QStringLiteral("Provider=PostgreSQL")).connectTimeout, SiteAddress::kDefaultConnectTimeout);
}

// Values of the connection string are values only: one holding "key=value"
// words never redirects the session to another database or server.
TEST(PostgresConnect, ValuesCannotAddConnectionKeywords)
{
    TestSite site;
    if (testsupport::testEngine() != Engine::PostgreSQL) GTEST_SKIP() << "a PostgreSQL connection";
    const QString base = site.connectionString();
    const QString database = SiteAddress::parse(base).database;
    {
        auto s = Session::openPrivate(SiteAddress::parse(base + QStringLiteral(";Application Name=desk dbname=postgres")));
        QSqlQuery q = s->exec(QStringLiteral("SELECT current_database(), current_setting('application_name')"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), database);
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("desk dbname=postgres"));
    }
    try {
        auto s = Session::openPrivate(SiteAddress::parse(base + QStringLiteral(";SSL Mode=disable dbname=postgres port=1")));
        QSqlQuery q = s->exec(QStringLiteral("SELECT current_database()"));
        ASSERT_TRUE(q.next());
        ADD_FAILURE() << "connected to " << qPrintable(q.value(0).toString());
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("sslmode"))) << qPrintable(e.message());
    }
}

// A way to the test server over the loopback that can stop passing anything
// on while keeping its connections open: a server that stops answering, as a
// machine gone from the network or a stopped server process looks.
class FreezingProxy {
public:
    explicit FreezingProxy(const SiteAddress &server)
        : m_socketPath(QFile::encodeName(QStringLiteral("%1/.s.PGSQL.%2").arg(server.dataSource).arg(server.port)))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            ADD_FAILURE() << "no loopback listener";
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { relay(); });
    }
    ~FreezingProxy()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }
    void freeze(bool on) { m_frozen = on; }

private:
    void relay()
    {
        std::vector<std::pair<int, int>> pairs; // client, server
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            if (!m_frozen)
                for (const auto &[c, sv] : pairs) fds.insert(fds.end(), {{c, POLLIN, 0}, {sv, POLLIN, 0}});
            if (::poll(fds.data(), nfds_t(fds.size()), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un u{};
                u.sun_family = AF_UNIX;
                std::strncpy(u.sun_path, m_socketPath.constData(), sizeof u.sun_path - 1);
                if (client >= 0 && ::connect(server, reinterpret_cast<sockaddr *>(&u), sizeof u) == 0) pairs.emplace_back(client, server);
            }
            std::vector<std::pair<int, int>> ended;
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const auto pair = pairs[(i - 1) / 2];
                const int from = fds[i].fd, to = from == pair.first ? pair.second : pair.first;
                char buffer[16384];
                const ssize_t n = ::read(from, buffer, sizeof buffer);
                if (n > 0 && ::write(to, buffer, size_t(n)) == n) continue;
                if (std::find(ended.begin(), ended.end(), pair) == ended.end()) ended.push_back(pair);
            }
            for (const auto &pair : ended) {
                ::close(pair.first);
                ::close(pair.second);
                pairs.erase(std::find(pairs.begin(), pairs.end(), pair));
            }
        }
        for (const auto &[c, sv] : pairs) {
            ::close(c);
            ::close(sv);
        }
    }
    QByteArray m_socketPath;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_frozen{false}, m_stop{false};
    std::thread m_thread;
};

// A server that stops answering in the middle of a session ends the statement
// after the command timeout and a grace, with a message that says so; the
// next command opens the connection again. A statement the server runs too
// long is ended by the server itself after the command timeout.
TEST(PostgresConnect, AServerThatStopsAnsweringEndsTheStatement)
{
    TestSite site;
    if (testsupport::testEngine() != Engine::PostgreSQL) GTEST_SKIP() << "a PostgreSQL server";
    const SiteAddress server = site.address();
    FreezingProxy proxy(server);
    const QString text = QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=%1;Database=%2;User ID=%3;Command Timeout=1")
                             .arg(proxy.port())
                             .arg(server.database, server.user);
    auto s = Session::openPrivate(SiteAddress::parse(text));
    EXPECT_EQ(s->fetchAll(QStringLiteral("SELECT 1")).rows.size(), 1);
    try {
        s->exec(QStringLiteral("SELECT pg_sleep(5)"));
        ADD_FAILURE() << "a statement ran past the command timeout";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The database server did not finish the command within 1 seconds and cancelled it."));
    }

    proxy.freeze(true);
    QElapsedTimer clock;
    clock.start();
    try {
        s->exec(QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "a statement was answered by a server that answers nothing";
    } catch (const ServerUnreachable &e) {
        EXPECT_LT(clock.elapsed(), 40000);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The database server did not answer for "))) << qPrintable(e.message());
        EXPECT_TRUE(
            e.message().endsWith(QStringLiteral("The command may not have been carried out; try again when the server answers again.")))
            << qPrintable(e.message());
    }
    proxy.freeze(false);
    EXPECT_EQ(s->fetchAll(QStringLiteral("SELECT 1")).rows.size(), 1) << "the next command connects again";
}

// An officer's own statement is held to the Command Timeout and one that may
// run long (a report's, LongStatements) to the Long Command Timeout, whether
// the server runs it too long or stops answering: the desk's statement ends
// within its short bound with the clear message, the report's is given its
// long one. A rollback, which undoes the server's timeout set since the
// savepoint, leaves each kind its own bound. The statements that must finish
// take well under their bound (1.5 of 4 seconds), so a loaded server still
// finishes them in time; the ones to be cancelled outlast it whatever the load.
TEST(PostgresConnect, EachKindOfStatementWaitsItsOwnTime)
{
    TestSite site;
    if (testsupport::testEngine() != Engine::PostgreSQL) GTEST_SKIP() << "a PostgreSQL server";
    const SiteAddress server = site.address();
    FreezingProxy proxy(server);
    const SiteAddress address = SiteAddress::parse(
        QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=%1;Database=%2;User ID=%3;Command Timeout=1;Long Command Timeout=4")
            .arg(proxy.port())
            .arg(server.database, server.user));
    ASSERT_EQ(address.longCommandTimeout, 4);
    auto s = Session::openPrivate(address);
    auto outcome = [&](const char *sql) {
        try {
            s->exec(QLatin1String(sql));
            return QStringLiteral("finished");
        } catch (const DbError &e) {
            return e.message();
        }
    };
    const QString cancelledAt1 = QStringLiteral("The database server did not finish the command within 1 seconds and cancelled it.");
    EXPECT_EQ(outcome("SELECT pg_sleep(1.5)"), cancelledAt1);
    {
        const LongStatements report;
        EXPECT_EQ(outcome("SELECT pg_sleep(1.5)"), QStringLiteral("finished"));
        EXPECT_EQ(outcome("SELECT pg_sleep(5)"),
                  QStringLiteral("The database server did not finish the command within 4 seconds and cancelled it."));
    }
    EXPECT_EQ(outcome("SELECT pg_sleep(1.5)"), cancelledAt1) << "the desk's bound again after the report";

    // The report's bound set after a savepoint and undone with it.
    s->begin();
    s->begin();
    {
        const LongStatements report;
        EXPECT_EQ(outcome("SELECT 1"), QStringLiteral("finished"));
        s->rollback();
        EXPECT_EQ(outcome("SELECT pg_sleep(1.5)"), QStringLiteral("finished")) << "the report's bound after a rollback to its savepoint";
    }
    s->rollback();

    // A transaction begun by a report, in which the desk's bound was set: its
    // rollback puts the report's back on the server.
    {
        const LongStatements report;
        s->begin();
    }
    EXPECT_EQ(outcome("SELECT 1"), QStringLiteral("finished"));
    s->rollback();
    EXPECT_EQ(outcome("SELECT pg_sleep(1.5)"), cancelledAt1) << "the desk's bound after a rollback";

    // A server silent for two seconds: the report's statement is answered once it speaks again ...
    {
        const LongStatements report;
        proxy.freeze(true);
        std::thread speak([&proxy] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            proxy.freeze(false);
        });
        EXPECT_EQ(outcome("SELECT 1"), QStringLiteral("finished"));
        speak.join();
    }
    // ... the desk's is ended after its bound and a grace of three seconds.
    proxy.freeze(true);
    EXPECT_TRUE(outcome("SELECT 1").startsWith(QStringLiteral("The database server did not answer for 4 seconds and the connection to it was ended.")));
    proxy.freeze(false);
    EXPECT_EQ(s->fetchAll(QStringLiteral("SELECT 1")).rows.size(), 1) << "the next command connects again";
}

// The two kinds' bounds as a connection string gives them, in whole seconds
// (0: none), the defaults where it names none; anything else is refused.
TEST(SiteAddressTimeouts, ReadFromTheConnectionString)
{
    struct Case {
        const char *text;
        int command, longer;
    };
    for (const Case &c : {Case{"Provider=PostgreSQL", SiteAddress::kDefaultCommandTimeout, SiteAddress::kDefaultLongCommandTimeout},
                          Case{"Provider=PostgreSQL;Command Timeout=5;Long Command Timeout=900", 5, 900},
                          Case{"Provider=PostgreSQL;long command timeout=0", SiteAddress::kDefaultCommandTimeout, 0}}) {
        const SiteAddress a = SiteAddress::parse(QLatin1String(c.text));
        EXPECT_EQ(a.commandTimeout, c.command) << c.text;
        EXPECT_EQ(a.longCommandTimeout, c.longer) << c.text;
    }
    EXPECT_THROW(SiteAddress::parse(QStringLiteral("Provider=PostgreSQL;Long Command Timeout=ten")), DbError);
    EXPECT_THROW(SiteAddress::parse(QStringLiteral("Provider=PostgreSQL;Long Command Timeout=-1")), DbError);
}

// A PostgreSQL server of the test's own, which it may restart.
class PrivateServer {
public:
    PrivateServer()
    {
        const QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (bins.isEmpty()) return;
        m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(bins.last());
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0777);
        m_port = 20000 + int(QCoreApplication::applicationPid() % 20000);
        m_ok = run({m_bin + QStringLiteral("initdb"), QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("postgres"),
                    QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")}) &&
               run({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data(), QStringLiteral("-l"), m_dir.path() + QStringLiteral("/log"),
                    QStringLiteral("-w"), QStringLiteral("-o"),
                    QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off").arg(m_dir.path()).arg(m_port),
                    QStringLiteral("start")});
    }
    ~PrivateServer()
    {
        if (m_ok) run({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    }
    bool ok() const { return m_ok; }
    QString connectionString() const
    {
        return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;Database=postgres;User ID=postgres").arg(m_dir.path()).arg(m_port);
    }
    bool restart()
    {
        return run({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("fast"),
                    QStringLiteral("-w"), QStringLiteral("restart")});
    }
    // Stops the server at once, as a crash or a pulled cable leaves it, and starts it again.
    bool stop()
    {
        return run({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("immediate"),
                    QStringLiteral("-w"), QStringLiteral("stop")});
    }
    bool start()
    {
        return run({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data(), QStringLiteral("-l"),
                    m_dir.path() + QStringLiteral("/log"), QStringLiteral("-w"), QStringLiteral("-o"),
                    QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off").arg(m_dir.path()).arg(m_port),
                    QStringLiteral("start")});
    }

private:
    QString data() const { return m_dir.path() + QStringLiteral("/data"); }
    // The server's tools run as the postgres user.
    bool run(QStringList command)
    {
        if (::geteuid() == 0) command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command;
        QProcess p;
        p.start(command.takeFirst(), command);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    bool m_ok = false;
};

// After a server restart the next command opens the session again and works,
// and the program is told so; a transaction that was open fails, is rolled
// back and is not run again.
TEST(PostgresRestart, TheNextCommandReopensTheSessionAndSaysSo)
{
    if (testsupport::testEngine() != Engine::PostgreSQL) GTEST_SKIP() << "a PostgreSQL server";
    PrivateServer server;
    ASSERT_TRUE(server.ok()) << "the private server did not start";
    auto s = Session::openPrivate(SiteAddress::parse(server.connectionString()));
    QStringList restored;
    const QMetaObject::Connection told = QObject::connect(&SessionEvents::instance(), &SessionEvents::connectionRestored,
                                                          [&](const QString &site) { restored << site; });
    s->exec(QStringLiteral("CREATE TABLE kept (x integer)"));
    const qint64 firstBackend = s->serverSessionId();

    ASSERT_TRUE(server.restart());
    QSqlQuery q = s->exec(QStringLiteral("SELECT COUNT(*) FROM kept"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(restored, QStringList{s->address().describe()});
    EXPECT_NE(s->serverSessionId(), firstBackend);
    EXPECT_EQ(s->fetchAll(QStringLiteral("SELECT 1")).rows.size(), 1) << "the read path runs on the new connection";

    restored.clear();
    try {
        Transaction tx(*s);
        s->exec(QStringLiteral("INSERT INTO kept (x) VALUES (1)"));
        ASSERT_TRUE(server.restart());
        s->exec(QStringLiteral("INSERT INTO kept (x) VALUES (2)"));
        tx.commit();
        FAIL() << "a transaction outlived its connection";
    } catch (const ServerUnreachable &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The connection to the database server was lost while the command ran. Nothing of it "
                                              "was saved; try again when the server is back."));
    }
    EXPECT_EQ(s->transactionDepth(), 0);
    EXPECT_EQ(s->fetchAll(QStringLiteral("SELECT COUNT(*) FROM kept")).rows.value(0).value(0).toInt(), 0);
    EXPECT_EQ(restored, QStringList{s->address().describe()});
    QObject::disconnect(told);
}

// A server that is gone: every command fails with ServerUnreachable, which
// says plainly what became of it (the officer is never shown where the server
// is or what the driver said: that goes to the error log), and a transaction
// cannot begin. Once the server is back the next command opens the session
// again.
TEST(PostgresRestart, ACommandWhileTheServerIsGoneIsToldPlainly)
{
    if (testsupport::testEngine() != Engine::PostgreSQL) GTEST_SKIP() << "a PostgreSQL server";
    PrivateServer server;
    ASSERT_TRUE(server.ok()) << "the private server did not start";
    auto s = Session::openPrivate(SiteAddress::parse(server.connectionString()));
    s->exec(QStringLiteral("CREATE TABLE kept (x integer)"));
    static QStringList logged;
    logged.clear();
    setEngineErrorLog([](const QString &text, const QString &) { logged << text; });
    struct Unlog {
        ~Unlog() { setEngineErrorLog(nullptr); }
    } unlog;

    ASSERT_TRUE(server.stop());
    const QString notReached = QStringLiteral("The database server cannot be reached, so the command was not carried out. Nothing "
                                              "was saved; try again when the server is back.");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            s->exec(QStringLiteral("INSERT INTO kept (x) VALUES (1)"));
            ADD_FAILURE() << "a command ran without a server";
        } catch (const ServerUnreachable &e) {
            EXPECT_EQ(e.message(), notReached);
            EXPECT_TRUE(e.engineText().contains(QStringLiteral("Cannot connect to the PostgreSQL database"))) << qPrintable(e.engineText());
        }
        try {
            Transaction tx(*s);
            ADD_FAILURE() << "a transaction began without a server";
        } catch (const ServerUnreachable &e) {
            EXPECT_EQ(e.message(), notReached);
        }
        EXPECT_EQ(s->transactionDepth(), 0);
    }
    EXPECT_FALSE(logged.isEmpty()) << "the driver's words go to the error log";

    ASSERT_TRUE(server.start());
    s->exec(QStringLiteral("INSERT INTO kept (x) VALUES (2)"));
    EXPECT_EQ(s->fetchAll(QStringLiteral("SELECT x FROM kept")).rows, (QList<QList<QVariant>>{{2}}));
}

// A database file replaced under a running program (a restore from a backup,
// say) is opened again by the next command, which reads the new file, and the
// program is told; a transaction is never moved to the new file. A file that
// was removed is reported, never made anew and empty.
TEST(SqliteReplaced, TheNextCommandOpensTheNewFile)
{
    if (testsupport::testEngine() != Engine::SQLite) GTEST_SKIP() << "SQLite files";
    TestSite site, backup;
    auto s = site.newWorkstation();
    const auto restored = backup.newWorkstation();
    for (auto [session, value] : {std::pair{s.get(), 1}, std::pair{restored.get(), 2}}) {
        session->exec(QStringLiteral("CREATE TABLE kept (x integer)"));
        session->exec(QStringLiteral("INSERT INTO kept (x) VALUES (?)"), {value});
    }
    QStringList reopened;
    const QMetaObject::Connection told = QObject::connect(&SessionEvents::instance(), &SessionEvents::databaseReopened,
                                                          [&](const QString &site) { reopened << site; });
    const auto valueNow = [&] { return s->fetchAll(QStringLiteral("SELECT x FROM kept")).rows.value(0).value(0).toInt(); };
    const QString jail = site.folder() + QStringLiteral("/jail.db");
    const auto replace = [&] {
        return ::rename(QFile::encodeName(backup.folder() + QStringLiteral("/jail.db")).constData(),
                        QFile::encodeName(jail).constData()) == 0;
    };

    Transaction tx(*s);
    ASSERT_EQ(valueNow(), 1);
    ASSERT_TRUE(replace());
    EXPECT_EQ(valueNow(), 1) << "the transaction stays on the file it began on";
    tx.rollback();
    EXPECT_EQ(valueNow(), 2);
    EXPECT_EQ(reopened, QStringList{s->address().describe()});
    EXPECT_EQ(s->fetchAll(QStringLiteral("SELECT 'ä' = 'Ä' COLLATE UNICODE_NOCASE")).rows.value(0).value(0).toInt(), 1)
        << "the reopened file has the session's collation";
    s->exec(QStringLiteral("INSERT INTO kept (x) VALUES (3)"));
    EXPECT_EQ(s->fetchAll(QStringLiteral("SELECT COUNT(*) FROM kept")).rows.value(0).value(0).toInt(), 2);

    reopened.clear();
    ASSERT_TRUE(QFile::remove(jail));
    EXPECT_THROW(valueNow(), DbError);
    EXPECT_FALSE(QFileInfo::exists(jail)) << "a removed file was made anew";
    EXPECT_TRUE(reopened.isEmpty());
    QObject::disconnect(told);
}

// A desk killed in the middle of a commit over several files can leave the
// main file's super-journal with no journal naming it. The next start removes
// it, unless another desk holds the site: then it waits for a later start.
TEST(SqliteSuperJournal, AnOrphanIsRemovedAtTheNextStart)
{
    if (testsupport::testEngine() != Engine::SQLite) GTEST_SKIP() << "SQLite files";
    TestSite site;
    const QString folder = site.folder();
    const QString orphan = folder + QStringLiteral("/jail.db-mj1A2B3C9D4");
    const auto leaveOrphan = [&] {
        QFile f(orphan);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // What SQLite writes there: the names of the journals of the commit.
        f.write(QFile::encodeName(folder + QStringLiteral("/jail.db-journal")) + '\0' +
                QFile::encodeName(folder + QStringLiteral("/cfg.db-journal")) + '\0');
    };
    QFile other(folder + QStringLiteral("/jail.db-notes"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    {
        auto busy = site.newWorkstation();
        Transaction held(*busy);
        busy->exec(QStringLiteral("CREATE TABLE held (x integer)"));
        leaveOrphan();
        auto second = site.newWorkstation();
        EXPECT_TRUE(QFileInfo::exists(orphan)) << "another desk holds the site";
        held.rollback();
    }
    auto s = site.newWorkstation();
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_TRUE(QFileInfo::exists(other.fileName())) << "only super-journals are removed";
    EXPECT_EQ(s->fetchAll(QStringLiteral("SELECT 1")).rows.value(0).value(0).toInt(), 1);
}

// A statement run again runs as prepared before, and follows its table: a
// column added through this session or through another workstation shows at
// the next run. (Qt's SQLite driver sizes a row by the columns the statement
// had when it prepared it: a read through exec follows another workstation's
// change on PostgreSQL only; the datasets' road follows it on both.)
TEST_F(SessionTable, KeptStatementsFollowTheTable)
{
    create("CREATE TABLE {S}TKEPT (ID INTEGER NOT NULL PRIMARY KEY, NAME {NAME(10)});");
    Session &s = db.session();
    s.exec(QStringLiteral("INSERT INTO TKEPT (ID, NAME) VALUES (?, ?)"), {1, QStringLiteral("Ann")});
    const auto columns = [&] {
        QSqlQuery q = s.exec(QStringLiteral("SELECT * FROM TKEPT WHERE ID = ?"), {1});
        return q.next() ? q.record().count() : -1;
    };
    EXPECT_EQ(columns(), 2);
    EXPECT_EQ(columns(), 2);
    s.exec(QStringLiteral("ALTER TABLE TKEPT ADD COLUMN EXTRA INTEGER"));
    EXPECT_EQ(columns(), 3) << "changed through this session";
    const auto read = [&] { return s.fetchAll(QStringLiteral("SELECT * FROM TKEPT WHERE ID = ?"), {1}); };
    EXPECT_EQ(read().names.size(), 3);
    auto other = site.newWorkstation();
    other->exec(QStringLiteral("ALTER TABLE TKEPT ADD COLUMN MORE INTEGER"));
    const Session::Rows after = read();
    EXPECT_EQ(after.names.size(), 4) << "changed through another";
    ASSERT_EQ(after.rows.size(), 1);
    EXPECT_EQ(after.rows.first().size(), 4);
    if (s.engine() == Engine::PostgreSQL) {
        EXPECT_EQ(columns(), 4) << "changed through another";
    }
}

// Statements run together run in order, each seeing the ones before; the
// first failure throws and stops the rest, and outside a transaction none of
// them stays. A statement prepared before, one that appears twice and one a
// change of the table made stale are each run as they stand.
TEST_F(SessionTable, StatementsRunTogetherInOrderAllOrNothing)
{
    create("CREATE TABLE {S}TBATCH (ID INTEGER NOT NULL PRIMARY KEY, NAME {NAME(10)});");
    Session &s = db.session();
    const QString insert = QStringLiteral("INSERT INTO TBATCH (ID, NAME) VALUES (?, ?)");
    const QString nameOf = QStringLiteral("SELECT NAME FROM TBATCH WHERE ID = ?");
    const auto count = [&] { return s.fetchAll(QStringLiteral("SELECT COUNT(*) FROM TBATCH")).rows.value(0).value(0).toInt(); };
    s.exec(nameOf, {1});

    QList<QSqlQuery> answers = s.execAll({{insert, {1, QStringLiteral("Ann")}},
                                          {nameOf, {1}},
                                          {QStringLiteral("UPDATE TBATCH SET NAME = ? WHERE ID = ?"), {QStringLiteral("Bea"), 1}},
                                          {nameOf, {1}}});
    ASSERT_EQ(answers.size(), 4);
    ASSERT_TRUE(answers[1].next());
    EXPECT_EQ(answers[1].value(0).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(answers[2].numRowsAffected(), 1);
    ASSERT_TRUE(answers[3].next());
    EXPECT_EQ(answers[3].value(0).toString(), QStringLiteral("Bea"));

    // A duplicate key in the middle: the row before it goes too, the one after never runs.
    EXPECT_THROW(s.execAll({{insert, {2, QStringLiteral("Cy")}}, {insert, {1, QStringLiteral("Dup")}}, {insert, {3, QStringLiteral("Di")}}}),
                 DbError);
    EXPECT_EQ(count(), 1);
    // Inside a transaction the failure ends it as any statement's would.
    s.begin();
    s.execAll({{insert, {4, QStringLiteral("Ed")}}});
    EXPECT_THROW(s.execAll({{insert, {1, QStringLiteral("Dup")}}}), DbError);
    s.rollback();
    EXPECT_EQ(count(), 1);
    EXPECT_THROW(s.execAll({{QStringLiteral("DROP TABLE TBATCH"), {}}}), DbError) << "only reads and writes of rows";
    EXPECT_EQ(count(), 1);

    // Another workstation changes the table under the statement kept here.
    const QString all = QStringLiteral("SELECT * FROM TBATCH WHERE ID = ?");
    EXPECT_EQ(s.execAll({{all, {1}}}).first().record().count(), 2);
    site.newWorkstation()->exec(QStringLiteral("ALTER TABLE TBATCH ADD COLUMN EXTRA INTEGER"));
    if (s.engine() == Engine::PostgreSQL) {
        answers = s.execAll({{insert, {5, QStringLiteral("Flo")}}, {all, {5}}});
        ASSERT_TRUE(answers[1].next());
        EXPECT_EQ(answers[1].record().count(), 3);
        EXPECT_EQ(count(), 2);
    }
}

// What one workstation writes shows in the change stamps of another, on
// PostgreSQL for the tables written alone, on SQLite for every table; so do a
// session's own writes; nothing written, nothing changed.
TEST_F(SessionTable, ChangesShowWhatWasWritten)
{
    create("CREATE TABLE {S}TCHANGED (ID INTEGER NOT NULL PRIMARY KEY);\n"
           "CREATE TABLE {S}TQUIET (ID INTEGER NOT NULL PRIMARY KEY);\n"
           "-- @postgres\n"
           "CREATE TRIGGER TCHANGED_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON TCHANGED FOR EACH ROW\n"
           "  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();\n"
           "CREATE TRIGGER TQUIET_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON TQUIET FOR EACH ROW\n"
           "  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();\n");
    Session &mine = db.session();
    auto other = site.newWorkstation();
    const QStringList changed{QStringLiteral("TChanged")}, quiet{QStringLiteral("TQUIET")};
    ChangeWatch watch(changed);
    EXPECT_TRUE(watch.changed(mine.changes())) << "never read";
    const ChangeStamps before = mine.changes();
    watch.read(before);
    EXPECT_FALSE(watch.changed(mine.changes()));
    EXPECT_EQ(mine.changes().of(changed), before.of(changed)) << "nothing written";

    other->exec(QStringLiteral("INSERT INTO TCHANGED (ID) VALUES (1)"));
    const ChangeStamps after = mine.changes();
    EXPECT_NE(after.of(changed), before.of(changed));
    EXPECT_TRUE(watch.changed(after));
    if (mine.engine() == Engine::PostgreSQL) {
        EXPECT_EQ(after.of(quiet), before.of(quiet)) << "a table nobody wrote";
    }

    mine.exec(QStringLiteral("INSERT INTO TQUIET (ID) VALUES (1)"));
    EXPECT_NE(mine.changes().of(quiet), after.of(quiet)) << "the session's own write";
    watch.read(mine.changes());
    EXPECT_FALSE(watch.changed(mine.changes()));
}

// PostgreSQL: a write whose transaction was still open at a look is told at
// the first look after its commit, and every write is told once, also while
// an older transaction of a third workstation keeps the log's rows coming back.
TEST_F(SessionTable, ChangesOfTransactionsOpenAtALookAreToldOnceAfterTheirCommit)
{
    create("CREATE TABLE {S}TCHANGED (ID INTEGER NOT NULL PRIMARY KEY);\n"
           "-- @postgres\n"
           "CREATE TRIGGER TCHANGED_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON TCHANGED FOR EACH ROW\n"
           "  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();\n");
    Session &mine = db.session();
    if (mine.engine() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite counts every table at once";
    auto writer = site.newWorkstation();
    auto holder = site.newWorkstation();
    const QStringList changed{QStringLiteral("TCHANGED")};
    mine.changes();
    const quint64 start = mine.changes().of(changed);

    writer->begin();
    writer->exec(QStringLiteral("INSERT INTO TCHANGED (ID) VALUES (1)"));
    EXPECT_EQ(mine.changes().of(changed), start) << "not committed yet";
    writer->commit();
    const quint64 committed = mine.changes().of(changed);
    EXPECT_GT(committed, start) << "committed after a look that saw its transaction open";
    EXPECT_EQ(mine.changes().of(changed), committed) << "told once";

    // An open transaction older than the writes keeps them in what each look reads.
    holder->begin();
    holder->exec(QStringLiteral("SELECT pg_current_xact_id()"));
    writer->exec(QStringLiteral("INSERT INTO TCHANGED (ID) VALUES (2)"));
    const quint64 second = mine.changes().of(changed);
    EXPECT_GT(second, committed);
    EXPECT_EQ(mine.changes().of(changed), second) << "told once, though read again";
    writer->exec(QStringLiteral("INSERT INTO TCHANGED (ID) VALUES (3)"));
    const quint64 third = mine.changes().of(changed);
    EXPECT_GT(third, second);
    holder->rollback();
    EXPECT_EQ(mine.changes().of(changed), third);
    EXPECT_EQ(mine.changes().of(changed), third);
}

} // namespace

// Blob bytes come back exactly as stored through the raw read: zero bytes and
// high bytes included, an empty blob as empty, no row as null.
// A value that repeats down a column is shared with the row before: every
// row still reads exactly its own values, nulls between equal values, a value
// that begins like the one before, and a row written over leaves the row it
// shared a value with as it was.
TEST_F(SessionTable, ValuesThatRepeatDownAColumnReadAsTheyAre)
{
    create("CREATE TABLE {S}TREPEAT (ID INTEGER NOT NULL PRIMARY KEY, NAME {NAME(10)}, SEEN {DATETIME}, N INTEGER);");
    const QDateTime t1(QDate(2024, 5, 13), QTime(9, 0)), t2(QDate(2024, 5, 13), QTime(9, 0, 1));
    const QVariant noName(QMetaType::fromType<QString>()), noTime(QMetaType::fromType<QDateTime>()), noNumber(QMetaType::fromType<int>());
    const QList<QVariantList> rows{{1, QStringLiteral("Ann"), t1, 5},   {2, QStringLiteral("Ann"), t1, 5},
                                   {3, noName, noTime, noNumber},       {4, QStringLiteral("Ann"), t1, 5},
                                   {5, QStringLiteral("Anne"), t2, 50}, {6, QStringLiteral("Anne"), t2, 50}};
    for (const QVariantList &row : rows)
        db.session().exec(QStringLiteral("INSERT INTO TREPEAT (ID, NAME, SEEN, N) VALUES (?, ?, ?, ?)"), row);
    Dataset ds;
    ds.setConnection(&db);
    ds.setSql(QStringLiteral("SELECT ID, NAME, SEEN, N FROM TREPEAT ORDER BY ID"));
    ds.setUpdateTable(QStringLiteral("TREPEAT"));
    ds.setKeyFields(QStringLiteral("ID"));
    ds.open();
    const auto read = [&] {
        QList<QVariantList> out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QVariantList row{ds.fieldByName(QStringLiteral("ID")).asInteger()};
            for (const char *name : {"NAME", "SEEN", "N"}) {
                const Field &f = ds.fieldByName(QLatin1String(name));
                row << (f.isNull() ? QVariant() : qstrcmp(name, "SEEN") == 0 ? QVariant(f.asDateTime()) : QVariant(f.asString()));
            }
            out << row;
        }
        return out;
    };
    QList<QVariantList> expected;
    for (const QVariantList &row : rows) {
        expected << QVariantList{row.at(0).toLongLong()};
        expected.last() << (row.at(1).isNull() ? QVariant() : row.at(1)) << (row.at(2).isNull() ? QVariant() : row.at(2))
                        << (row.at(3).isNull() ? QVariant() : QVariant(row.at(3).toString()));
    }
    EXPECT_EQ(read(), expected);
    ASSERT_TRUE(ds.locate(QStringLiteral("ID"), 2));
    ds.edit();
    ds.fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("Bea"));
    ds.post();
    expected[1][1] = QStringLiteral("Bea");
    EXPECT_EQ(read(), expected);
}

TEST_F(SessionTable, BytesComeBackRaw)
{
    create("CREATE TABLE {S}TBLOB (ID INTEGER NOT NULL PRIMARY KEY, BYTES {BLOB});");
    const QList<QByteArray> stored{QByteArray("\x00\x01\xff\x7f\x00", 5), QByteArray(""), QByteArray(70000, '\x5c')};
    for (int i = 0; i < stored.size(); ++i)
        db.session().fetchAll(QStringLiteral("INSERT INTO TBLOB (ID, BYTES) VALUES (?, ?)"), {i, stored.at(i)});
    for (int i = 0; i < stored.size(); ++i) {
        const QByteArray got = db.session().fetchBytes(QStringLiteral("SELECT BYTES FROM TBLOB WHERE ID = ?"), {i});
        EXPECT_FALSE(got.isNull()) << i;
        EXPECT_EQ(got, stored.at(i)) << i;
    }
    EXPECT_TRUE(db.session().fetchBytes(QStringLiteral("SELECT BYTES FROM TBLOB WHERE ID = ?"), {99}).isNull());
}

#pragma once

#include "platform/db/DbError.h"
#include "platform/db/LongStatements.h"
#include "platform/db/Value.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <atomic>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace plat {

// The parts of a connection string ("Name=value;Name=value") that say where a
// site is. Keys are matched without regard to case.
//   Provider         SQLite | PostgreSQL
//   Data Source      SQLite: the site folder; PostgreSQL: host name or socket folder
//   Port, Database   PostgreSQL server port and database
//   User ID, Password, SSL Mode   PostgreSQL credentials and TLS mode
//   Initial Catalog  the program database the logical connection works in (JAIL, CFG, ...)
//   Application Name shown to the server
//   Connect Timeout  PostgreSQL: seconds to wait for the server to answer a connect
//   Command Timeout  PostgreSQL: seconds an officer's own statement may run (0:
//                    no limit); a server that sends nothing for longer is taken as gone
//   Long Command Timeout  the same for statements that may run long (reports,
//                    schema upgrades: LongStatements); never less than Command Timeout
struct SiteAddress {
    static constexpr int kDefaultConnectTimeout = 10;
    static constexpr int kDefaultCommandTimeout = 15;
    static constexpr int kDefaultLongCommandTimeout = 600;

    Engine engine = Engine::SQLite;
    QString dataSource;
    int port = 0;
    QString database;
    QString user;
    QString password;
    QString sslMode;
    QString catalog;
    QString applicationName;
    int connectTimeout = kDefaultConnectTimeout;
    int commandTimeout = kDefaultCommandTimeout;
    int longCommandTimeout = kDefaultLongCommandTimeout;

    static SiteAddress parse(const QString &connectionString);
    // Identifies one physical site: logical connections with the same key share a session.
    QString siteKey() const;
    // For messages and logs: never the password.
    QString describe() const;
};

// Connection strings are "Name=value" items joined by ";". A value that holds
// ";", begins with a quote or has blanks at either end is written in double
// (or single) quotes, the quote character doubled inside. An unquoted value is
// taken without blanks around it, except a password, which is never trimmed.

// The items as written, split at each ";" outside quotes; empty items between
// two ";" are kept, a trailing ";" adds none. Throws DbError for a quote that
// is never closed.
QStringList connectionStringItems(const QString &text);
// One item's name and value, the value's quotes taken off.
QPair<QString, QString> connectionStringPair(const QString &item);
// "Name=value", the value quoted when it needs to be.
QString connectionStringItem(const QString &name, const QString &value);
// The non-empty items as (name, value) pairs in order; names keep their spelling.
QList<QPair<QString, QString>> splitConnectionString(const QString &text);

// The databases of a site, one per program name, plus the admin database.
// On SQLite each is a file of the site folder, JAIL opened as main and the
// others attached under these names; on PostgreSQL each is a schema.
const QStringList &siteDatabases();
QString canonicalDatabaseName(const QString &name); // "Cfg" -> "CFG"; empty when unknown

class Session;

// The changes a session knew of at one moment (Session::changes): equal
// stamps for a set of tables at two moments mean none of them was written in
// between.
struct ChangeStamps {
    const Session *session = nullptr;
    quint64 everything = 0;        // the last change of every table at once
    QHash<QString, quint64> tables; // the last change of each table (upper case)
    quint64 of(const QStringList &names) const
    {
        quint64 stamp = everything;
        for (const QString &name : names) stamp = qMax(stamp, tables.value(name.toUpper()));
        return stamp;
    }
};

// SQLite: the collation of name columns ({NAME(n)} of the schema), registered on
// every session: case folded in every script, where NOCASE folds ASCII only.
// LIKE folds alike.
inline constexpr const char *kNameCollation = "UNICODE_NOCASE";

// Tells the program of events of the sessions that no single command reports.
class SessionEvents : public QObject {
    Q_OBJECT
public:
    static SessionEvents &instance();
signals:
    // A session found its server connection lost and opened it again: what
    // the program showed from the site may be stale. Emitted in the middle of
    // a command; connect queued to act once the command is over.
    void connectionRestored(const QString &site);
    // A session found a database file of its site replaced (or moved) and
    // opened it again by its name; emitted like connectionRestored.
    void databaseReopened(const QString &site);
};

// An argument of a native scalar function as SQLite holds it, unconverted:
// text and blobs point into SQLite's memory for the length of the call.
struct NativeValue {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr; // UTF-8 text or the blob's bytes
    int bytes = 0;
};

// What a native scalar function answers: null, a whole number or a real.
struct NativeResult {
    NativeValue::Kind kind = NativeValue::Kind::Null;
    qint64 integer = 0;
    double real = 0;
    static NativeResult null() { return {}; }
    static NativeResult number(qint64 v) { return {NativeValue::Kind::Integer, v, 0}; }
};

// A function called once per row of large statements: a plain function on
// SQLite's own values, without a conversion to QVariant or a std::function.
using NativeFunction = NativeResult (*)(const NativeValue *args, int count);

// A scalar function the server offers to SQL; registered on every SQLite
// session. On PostgreSQL the same function is created by the schema scripts.
struct ScalarFunction {
    QString name;
    int argCount = -1;
    std::function<QVariant(const QVariantList &)> body;
    // Used instead of `body` when set: a function that reads the database it
    // is called from gets the session running the statement (reads only).
    std::function<QVariant(Session &, const QVariantList &)> sessionBody;
    // Used instead of both when set (at most 8 arguments).
    NativeFunction native = nullptr;
    // The same arguments always give the same answer: a call whose arguments
    // do not change from row to row runs once per statement.
    bool deterministic = false;
};
void registerScalarFunction(const ScalarFunction &fn);

// The running value of a native aggregate over one group: each row's
// arguments in turn, then the group's answer.
class NativeAggregate {
public:
    virtual ~NativeAggregate() = default;
    virtual void step(const NativeValue *args, int count) = 0;
    virtual NativeResult result() = 0;
};

// An aggregate function the server offers to SQL (GROUP BY), registered on
// every SQLite session: `make` gives a fresh running value for each group.
struct AggregateFunction {
    QString name;
    int argCount = -1; // at most 8
    std::function<std::unique_ptr<NativeAggregate>()> make;
};
void registerAggregateFunction(const AggregateFunction &fn);

// One physical database session of a site, shared by every logical connection
// that leads there. Transactions nest: the outermost is a real transaction,
// the inner ones savepoints.
class Session {
public:
    enum class Mode { OpenExisting, CreateIfMissing };

    // The shared session of the address's site for this thread, opened when needed.
    static std::shared_ptr<Session> acquire(const SiteAddress &address, Mode mode = Mode::OpenExisting);
    // A session of its own, not shared (a second workstation in tests, a private lookup).
    static std::shared_ptr<Session> openPrivate(const SiteAddress &address, Mode mode = Mode::OpenExisting);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    Engine engine() const { return m_engine; }
    const SiteAddress &address() const { return m_address; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    // The server's own session id (PostgreSQL backend pid; SQLite: the process id).
    qint64 serverSessionId() const { return m_serverSessionId; }

    // Runs one statement with positional values; throws DbError.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // Runs reads and writes of rows (SELECT, INSERT, UPDATE, DELETE, WITH) one
    // after another, sent to the server together: one round trip on
    // PostgreSQL, whose pipeline runs them in order, each seeing the ones
    // before it. The first failure throws, and the statements after it do not
    // run; outside a transaction they are all or nothing.
    struct Statement {
        QString sql; // positional values
        QVariantList values;
    };
    QList<QSqlQuery> execAll(const QList<Statement> &statements);
    // Reads every row of a query straight from the engine's own interface: the
    // read path of datasets. Values come typed (date-times, money, integers).
    struct Rows {
        QStringList names;
        QList<DataType> types; // Unknown where the engine says nothing (SQLite expressions)
        QList<QList<QVariant>> rows;
    };
    Rows fetchAll(const QString &sql, const QVariantList &values = {});
    // The same read with every value in one block, row after row: a long
    // list costs no allocation per row. `reuse` is a block of an earlier read
    // whose room is filled again (a list read every minute): a place that
    // already holds the value read keeps it, so that the values a read finds
    // unchanged are neither made again nor let go.
    struct Table {
        QStringList names;
        QList<DataType> types;
        QList<QVariant> values; // rowCount rows of `width` values each
        qsizetype rowCount = 0;
        int width = 0;          // values a row: the columns, or the caller's layout's
    };
    // Where a read puts each column: `slot[i]` of a row of `width` values.
    // The caller's layout (a dataset's fields) is chosen once the columns are
    // known, so that the values go straight to their place; the other places
    // of a row are left empty. A column may ask for its texts without trailing
    // blanks (`trim[i]`) and for its values made a type other than the
    // engine's (`to[i]`, Unknown for none); a text trimmed is not converted.
    struct Layout {
        int width = 0;
        QList<int> slot;
        QList<DataType> to;
        QList<bool> trim;
    };
    using Arrange = std::function<Layout(const QStringList &names, const QList<DataType> &types)>;
    Table fetchTable(const QString &sql, const QVariantList &values = {}, QList<QVariant> reuse = {},
                     const Arrange &arrange = {});
    // The first column of the first row as raw bytes (a blob column), read
    // without a text round trip on PostgreSQL; a null QByteArray with no row.
    QByteArray fetchBytes(const QString &sql, const QVariantList &values = {});

    // Runs several statements separated by ';' at the end of a line.
    void execScript(const QString &script);

    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // What the site's tables went through up to now, as stamps that grow with
    // every change (ChangeStamps). PostgreSQL: the tables' triggers log each
    // write transaction's tables (qvadmin.ChangeLog), which the session reads
    // from the oldest transaction open at its last look on; the first look,
    // and one after half a day, count as a change of everything. SQLite: the
    // data versions of the site's files and this session's own changes, for
    // every table at once. A connection opened again counts as a change of
    // everything.
    ChangeStamps changes();
    // How long the change log keeps a row, and how often a session cuts it.
    static constexpr qint64 kChangeLogKeptMs = 24LL * 3600 * 1000;
    static constexpr qint64 kChangeLogCutEveryMs = 3600LL * 1000;

    // Facts read from the schema (a table's columns and the like) that a
    // PostgreSQL session keeps, so that they cost a round trip once: forgotten
    // when a change of the schema runs through the session and when it
    // connects again. An invalid value when none is kept.
    QVariant schemaFact(const QString &key) const { return m_schemaFacts.value(key); }
    void keepSchemaFact(const QString &key, const QVariant &value)
    {
        if (m_engine == Engine::PostgreSQL) m_schemaFacts.insert(key, value);
    }

    // Runs after a session opened its connection again (PostgreSQL: one the
    // server ended; SQLite: a replaced database file) and before the program
    // is told: what lived in the old connection, the record locks, is taken
    // again there. A hook must not throw.
    using ReopenHook = std::function<void(Session &)>;
    static void addReopenHook(ReopenHook hook);
    // What every statement does first, without a round trip: on PostgreSQL
    // finds a connection the server has ended and opens it again (once per
    // statement; a transaction it held is lost); on SQLite opens again a
    // database file replaced under the session. A caller that must know
    // whether the session was opened again (its hooks run) before it decides
    // how to write calls it first.
    void ensureConnected();

    // A statement error as a person can read it.
    static QString errorText(const QSqlError &error);
    // Refuses text values holding control characters other than tab and line
    // breaks (a NUL ends a PostgreSQL string): DbError naming `what`.
    static void checkText(const QVariant &value, const QString &what = QStringLiteral("A text value"));

    // A scalar function as registered on one SQLite session (internal).
    struct BoundFunction;

private:
    Session(const SiteAddress &address, Mode mode);
    Table fetchSqlite(const QString &sql, const QVariantList &values, QList<QVariant> reuse = {}, const Arrange &arrange = {});
    QSqlQuery execSqlite(const QString &sql, const QVariantList &values);
    // SQLite: the statement that takes the jail file's write lock alone (a
    // delete of no row from one of its tables); empty when it has none yet.
    QString sqliteWriteGate();
    QString m_writeGate;
    Table fetchPostgres(const QString &sql, const QVariantList &values, QByteArray *binaryFirstValue = nullptr,
                        QList<QVariant> reuse = {}, const Arrange &arrange = {});
    void openSqlite(Mode mode);
    void connectSqlite(Mode mode);
    bool sqliteFileMoved();
    void openPostgres();
    void connectPostgres();
    // PostgreSQL: after a failed statement, whether the connection went with it.
    bool connectionLost();
    // Throws the failure of a statement: ServerUnreachable when the
    // connection went with it, else the engine's refusal in the system's words.
    [[noreturn]] void throwStatementError(const QString &text, const QString &code);
    void runReopenHooks();
    // PostgreSQL: set when the connection was ended because the server did
    // not answer a statement for the command timeout and a grace.
    std::shared_ptr<std::atomic<bool>> m_noAnswer = std::make_shared<std::atomic<bool>>(false);
    // PostgreSQL: the seconds the statement about to run may take (Command or
    // Long Command Timeout), those of the last one run (for its messages),
    // and the statement timeout the server holds (milliseconds; -1 unknown:
    // a new connection, or a rollback that undid a change of it).
    int statementTimeout() const;
    void holdServerTo(int seconds);
    int m_timeout = 0;
    qint64 m_serverTimeoutMs = -1;
    // PostgreSQL: what the server said while the session was idle.
    struct ServerWords;
    std::shared_ptr<ServerWords> m_serverWords;
    bool m_lost = false;
    bool m_connecting = false;

    SiteAddress m_address;
    Engine m_engine;
    QString m_name;
    qint64 m_serverSessionId = 0;
    int m_depth = 0;
    // The scalar functions registered on this session's SQLite handle.
    std::vector<std::unique_ptr<BoundFunction>> m_functions;
    // The aggregates registered on the SQLite connection, kept while it may call them.
    std::vector<std::shared_ptr<AggregateFunction>> m_aggregates;
    // SQLite: prepared statements of fetchAll kept for the next run of the same
    // text (reset, holding no lock); finalized before the handle closes.
    QHash<QByteArray, void *> m_idleStatements;
    void *takeStatement(const QByteArray &sql);
    void keepStatement(const QByteArray &sql, void *statement);
    void finalizeStatements();

    // PostgreSQL: statements prepared on the server once and kept under a name
    // of their own, by their text, for every later run of the same text; a
    // change of the schema made through this session drops them all, and they
    // go with the connection.
    struct KeptStatement {
        QByteArray name;
        quint64 lastUse = 0;
    };
    QHash<QByteArray, KeptStatement> m_kept;
    QHash<QString, QVariant> m_schemaFacts;

    // What changeStamp knows: the stamp of each table's last change (upper
    // case), of the last change of everything, and the last stamp given.
    QHash<QString, quint64> m_tableChanges;
    quint64 m_everythingChanged = 0;
    quint64 m_changeCount = 0;
    // PostgreSQL: the oldest transaction open at the last look (none before
    // the first), the log's rows read since it, and the clocks of the last
    // look and of the last cut of the log.
    QString m_changeHorizon;
    QSet<QString> m_changesRead;
    QElapsedTimer m_sinceLastLook, m_sinceLogCut;
    QByteArray m_sqliteVersions;
    quint64 m_keptUses = 0;
    quint64 m_keptNames = 0;
    bool m_dropKept = false;
    // Runs one statement with positional values (PGresult*, never null);
    // throws DbError when it fails.
    void *pgRun(const QString &positionalSql, const QVariantList &values, int resultFormat);
    void *pgRunKept(const QByteArray &text, int count, const char *const *values, const int *lengths, const int *formats,
                    int resultFormat);
    // Runs the statements in one pipeline (PGresult* each, never null); throws DbError.
    QList<void *> pgRunAll(const QList<Statement> &statements);
    void forgetKeptStatements()
    {
        m_kept.clear();
        m_dropKept = false;
        m_schemaFacts.clear();
    }
};

} // namespace plat

#pragma once

#include "platform/db/DbError.h"
#include "platform/db/Value.h"

#include <QHash>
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
//   Command Timeout  PostgreSQL: seconds a statement may run (0: no limit); a
//                    server that sends nothing for longer is taken as gone
struct SiteAddress {
    static constexpr int kDefaultConnectTimeout = 10;
    static constexpr int kDefaultCommandTimeout = 120;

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

// A scalar function the server offers to SQL; registered on every SQLite
// session. On PostgreSQL the same function is created by the schema scripts.
struct ScalarFunction {
    QString name;
    int argCount = -1;
    std::function<QVariant(const QVariantList &)> body;
    // Used instead of `body` when set: a function that reads the database it
    // is called from gets the session running the statement (reads only).
    std::function<QVariant(Session &, const QVariantList &)> sessionBody;
};
void registerScalarFunction(const ScalarFunction &fn);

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
    // Reads every row of a query straight from the engine's own interface: the
    // read path of datasets. Values come typed (date-times, money, integers).
    struct Rows {
        QStringList names;
        QList<DataType> types; // Unknown where the engine says nothing (SQLite expressions)
        QList<QList<QVariant>> rows;
    };
    Rows fetchAll(const QString &sql, const QVariantList &values = {});
    // The first column of the first row as raw bytes (a blob column), read
    // without a text round trip on PostgreSQL; a null QByteArray with no row.
    QByteArray fetchBytes(const QString &sql, const QVariantList &values = {});

    // Runs several statements separated by ';' at the end of a line.
    void execScript(const QString &script);

    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Runs after a session opened its connection again (PostgreSQL: one the
    // server ended; SQLite: a replaced database file) and before the program
    // is told: what lived in the old connection, the record locks, is taken
    // again there. A hook must not throw.
    using ReopenHook = std::function<void(Session &)>;
    static void addReopenHook(ReopenHook hook);

    // A statement error as a person can read it.
    static QString errorText(const QSqlError &error);
    // Refuses text values holding control characters other than tab and line
    // breaks (a NUL ends a PostgreSQL string): DbError naming `what`.
    static void checkText(const QVariant &value, const QString &what = QStringLiteral("A text value"));

    // A scalar function as registered on one SQLite session (internal).
    struct BoundFunction;

private:
    Session(const SiteAddress &address, Mode mode);
    Rows fetchSqlite(const QString &sql, const QVariantList &values);
    Rows fetchPostgres(const QString &sql, const QVariantList &values, QByteArray *binaryFirstValue = nullptr);
    void openSqlite(Mode mode);
    void connectSqlite(Mode mode);
    bool sqliteFileMoved();
    void openPostgres();
    void connectPostgres();
    // Before a statement: on PostgreSQL finds a connection the server has
    // ended and opens it again (once per statement; a transaction it held is
    // lost); on SQLite opens again a database file replaced under the session.
    void ensureConnected();
    // PostgreSQL: after a failed statement, whether the connection went with it.
    bool connectionLost();
    DbError statementError(const QString &text, const QString &code);
    void runReopenHooks();
    // PostgreSQL: set when the connection was ended because the server did
    // not answer a statement for the command timeout and a grace.
    std::shared_ptr<std::atomic<bool>> m_noAnswer = std::make_shared<std::atomic<bool>>(false);
    bool m_lost = false;
    bool m_connecting = false;

    SiteAddress m_address;
    Engine m_engine;
    QString m_name;
    qint64 m_serverSessionId = 0;
    int m_depth = 0;
    // The scalar functions registered on this session's SQLite handle.
    std::vector<std::unique_ptr<BoundFunction>> m_functions;
    // SQLite: prepared statements of fetchAll kept for the next run of the same
    // text (reset, holding no lock); finalized before the handle closes.
    QHash<QByteArray, void *> m_idleStatements;
    void *takeStatement(const QByteArray &sql);
    void keepStatement(const QByteArray &sql, void *statement);
    void finalizeStatements();
};

} // namespace plat

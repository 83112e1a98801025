#pragma once

// What the units of the session share among themselves (Session.cpp and the
// units it is split into: statements, transactions, each engine, the
// PostgreSQL watchdog, the SQLite functions and name matching). Internal to
// platform/db: no other folder includes it.

#include "platform/db/Session.h"
#include "platform/db/TransactionEnd.h"
#include "platform/os/LoadOnUse.h"

#include <QMutex>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>

namespace plat {

// libpq's routines the sessions call. The server's driver (Qt's plug-in)
// loads libpq when a site on a server opens; a site on SQLite never needs it,
// so the program does not load it at start.
#define PLAT_PQ_ROUTINES(X) \
    X(PQclear) X(PQcmdStatus) X(PQcmdTuples) X(PQconsumeInput) X(PQerrorMessage) \
    X(PQenterPipelineMode) X(PQexec) X(PQexecParams) X(PQexecPrepared) X(PQexitPipelineMode) X(PQfname) \
    X(PQfreemem) X(PQftype) X(PQgetisnull) X(PQgetlength) X(PQgetResult) X(PQgetvalue) X(PQisBusy) \
    X(PQnfields) X(PQntuples) X(PQpipelineSync) X(PQprepare) X(PQresultErrorField) \
    X(PQresultErrorMessage) X(PQresultStatus) X(PQsendPrepare) X(PQsendQueryPrepared) X(PQsetNoticeReceiver) \
    X(PQsocket) X(PQstatus) X(PQunescapeBytea)

struct PqApi {
    PLAT_PQ_ROUTINES(PLAT_ON_USE_POINTER)
    PqApi();
};

// libpq, loaded on the first call (SessionPostgres.cpp); throws LibraryMissing without it.
const PqApi &pq();

// A scalar function as registered on one SQLite session.
struct Session::BoundFunction {
    std::shared_ptr<ScalarFunction> fn;
    Session *session = nullptr;
};

// A server that ends a connection says so first ("terminating connection due
// to administrator command"), a moment before it closes the socket. Said while
// the session is idle, libpq hands the words on as a notice; they are marked
// here so that the next command is not sent to a connection about to close.
struct Session::ServerWords {
    std::atomic<bool> ending{false};
    PQnoticeReceiver next = nullptr;
    static void receive(void *arg, const PGresult *result)
    {
        auto *words = static_cast<ServerWords *>(arg);
        const char *severity = pq().PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
        if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0)) words->ending = true;
        // libpq's own receiver passes the notice on to the notice processor.
        if (words->next) words->next(nullptr, result);
    }
};

namespace detail {

// The session opening its connection: its own statements skip the check of the connection.
struct Connecting {
    explicit Connecting(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Connecting() { m_flag = false; }
    Connecting(const Connecting &) = delete;
    Connecting &operator=(const Connecting &) = delete;
    bool &m_flag;
};

// Guards the registries of shared sessions, reopen hooks and SQL functions (Session.cpp).
QMutex &registryMutex();

// The engine's own handle of a Qt connection; null when the driver gives none
// (SessionSqlite.cpp, SessionPostgres.cpp).
sqlite3 *sqliteHandleOf(const QSqlDatabase &db);
PGconn *pgConnectionOf(const QSqlDatabase &db);

// PgWatchdog.cpp: the grace past the command timeout, and the watch of one
// statement (the connection is ended when the server stays silent past both).
int graceSeconds(int timeout);
class WatchedStatement {
public:
    WatchedStatement(PGconn *conn, int timeout, const std::shared_ptr<std::atomic<bool>> &fired);
    ~WatchedStatement();
    WatchedStatement(const WatchedStatement &) = delete;
    WatchedStatement &operator=(const WatchedStatement &) = delete;

private:
    quint64 m_id = 0;
};

// SessionStatements.cpp: a statement's first word, and whether it changes the schema.
QByteArray firstWord(const QByteArray &text);
bool changesSchema(const QByteArray &word);

// SessionTransactions.cpp: the end work given to a session's open transaction,
// taken (and forgotten) or only read.
QList<TransactionEndWork> endWorkOf(const Session *session, bool take);

// SqliteFunctions.cpp: the registered functions and SQLite's calls into them.
QList<std::shared_ptr<ScalarFunction>> &scalarFunctions();
QList<std::shared_ptr<AggregateFunction>> &aggregateFunctions();
QVariant fromSqliteValue(sqlite3_value *v);
void callScalar(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void callNative(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void stepAggregate(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void finishAggregate(sqlite3_context *ctx);

// SqliteNames.cpp: names compared, matched by LIKE and coded by SOUNDEX as on PostgreSQL.
int compareNames(void *, int n1, const void *a, int n2, const void *b);
void callLike(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void callSoundex(sqlite3_context *ctx, int, sqlite3_value **argv);

} // namespace detail

} // namespace plat

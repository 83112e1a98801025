#include "platform/db/Session.h"
#include "platform/db/SessionInternal.h"

#include "platform/db/DbError.h"

#include <QHash>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <poll.h>

namespace plat {

using namespace detail;

SessionEvents &SessionEvents::instance()
{
    static SessionEvents events;
    return events;
}

namespace {

// What an officer is told when the server cannot be reached: what became of
// the command, and that it may be tried again once the server is back.
const QString kNotReached = QStringLiteral(
    "The database server cannot be reached, so the command was not carried out. Nothing was saved; try again when the "
    "server is back.");
const QString kTransactionLost = QStringLiteral(
    "The connection to the database server was lost while the command ran. Nothing of it was saved; try again when the "
    "server is back.");
const QString kCommandLost = QStringLiteral(
    "The connection to the database server was lost while the command ran, so it may not have been carried out. Try again "
    "when the server is back.");

QList<Session::ReopenHook> &reopenHooks()
{
    static QList<Session::ReopenHook> hooks;
    return hooks;
}

QHash<QString, std::weak_ptr<Session>> &sharedSessions()
{
    static QHash<QString, std::weak_ptr<Session>> sessions;
    return sessions;
}

} // namespace

namespace detail {

QMutex &registryMutex()
{
    static QMutex m;
    return m;
}

} // namespace detail

std::shared_ptr<Session> Session::acquire(const SiteAddress &address, Mode mode)
{
    const QString key = address.siteKey() + QStringLiteral("|thread:%1").arg(quintptr(QThread::currentThread()));
    {
        QMutexLocker lock(&registryMutex());
        if (auto s = sharedSessions().value(key).lock()) return s;
    }
    std::shared_ptr<Session> s(new Session(address, mode));
    QMutexLocker lock(&registryMutex());
    sharedSessions().insert(key, s);
    return s;
}

std::shared_ptr<Session> Session::openPrivate(const SiteAddress &address, Mode mode)
{
    return std::shared_ptr<Session>(new Session(address, mode));
}

Session::Session(const SiteAddress &address, Mode mode)
    : m_address(address), m_engine(address.engine),
      m_name(QStringLiteral("plat-session-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    try {
        if (m_engine == Engine::SQLite) openSqlite(mode);
        else openPostgres();
    } catch (...) {
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

Session::~Session()
{
    // An open transaction ends unsaved with the connection: its work is not done.
    endWorkOf(this, true);
    finalizeStatements();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_depth > 0) QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

void Session::ensureConnected()
{
    if (m_connecting) return;
    if (m_engine == Engine::SQLite) {
        // A database file replaced or removed under the session (a restore
        // from a backup, say) is opened again by its name; never in the middle
        // of a transaction, which fails at its own statements instead.
        if (m_depth > 0 || !sqliteFileMoved()) return;
        finalizeStatements();
        database().close();
        try {
            connectSqlite(Mode::OpenExisting);
        } catch (const DbError &e) {
            database().close();
            throw DbError(QStringLiteral("A database file of the %1 was replaced and could not be opened again. %2")
                              .arg(m_address.describe(), e.message()));
        }
        runReopenHooks();
        emit SessionEvents::instance().databaseReopened(m_address.describe());
        return;
    }
    if (!m_lost) {
        // Reads what the server sent while the session was idle: a server
        // that ended the connection has said so, or closed it.
        PGconn *conn = pgConnectionOf(database());
        bool alive = conn && pq().PQstatus(conn) == CONNECTION_OK;
        for (int read = 0; alive && read < 4; ++read) {
            pollfd socket{pq().PQsocket(conn), POLLIN, 0};
            // Nothing pending is the usual case. After a message of the idle
            // server (the last word of one that ends the connection) its
            // closing follows a moment later.
            if (::poll(&socket, 1, read == 0 ? 0 : 50) <= 0) break;
            alive = pq().PQconsumeInput(conn) == 1 && pq().PQstatus(conn) == CONNECTION_OK;
            // Reads the messages (notifications stay queued for their reader).
            if (alive) pq().PQisBusy(conn);
            if (m_serverWords && m_serverWords->ending) alive = false;
        }
        if (alive) return;
        m_lost = true;
    }
    // The transaction went with the connection: it fails, and nothing of it is
    // done again behind the caller's back. Its rollback reopens nothing.
    if (m_depth > 0) throw ServerUnreachable(kTransactionLost);
    finalizeStatements();
    database().close();
    try {
        connectPostgres();
    } catch (const DbError &e) {
        database().close();
        // The officer is told what became of the command; where the server
        // is and what the driver said go to the error log.
        logEngineText(e.detailed(), e.nativeCode());
        throw ServerUnreachable(kNotReached, e.nativeCode(), e.detailed());
    }
    m_lost = false;
    runReopenHooks();
    emit SessionEvents::instance().connectionRestored(m_address.describe());
}

void Session::addReopenHook(ReopenHook hook)
{
    QMutexLocker lock(&registryMutex());
    reopenHooks().append(std::move(hook));
}

void Session::runReopenHooks()
{
    QList<ReopenHook> hooks;
    {
        QMutexLocker lock(&registryMutex());
        hooks = reopenHooks();
    }
    for (const ReopenHook &hook : std::as_const(hooks)) hook(*this);
}

bool Session::connectionLost()
{
    if (m_engine != Engine::PostgreSQL || m_connecting) return false;
    PGconn *conn = pgConnectionOf(database());
    m_lost = !conn || pq().PQstatus(conn) != CONNECTION_OK;
    return m_lost;
}

void Session::throwStatementError(const QString &text, const QString &code)
{
    if (connectionLost()) {
        logEngineText(text, code);
        if (m_noAnswer->exchange(false))
            throw ServerUnreachable(
                QStringLiteral("The database server did not answer for %1 seconds and the connection to it was ended. %2")
                    .arg(m_timeout + graceSeconds(m_timeout))
                    .arg(m_depth > 0 ? QStringLiteral("Nothing of the command was saved; try again when the "
                                                      "server answers again.")
                                     : QStringLiteral("The command may not have been carried out; try again "
                                                      "when the server answers again.")),
                code, text);
        throw ServerUnreachable(m_depth > 0 ? kTransactionLost : kCommandLost, code, text);
    }
    // The server's statement timeout (query_canceled).
    if (code == u"57014" && m_engine == Engine::PostgreSQL)
        throw DbError(QStringLiteral("The database server did not finish the command within %1 seconds and cancelled it.")
                           .arg(m_timeout),
                       code);
    // The server's first line is the message; what follows quotes the
    // statement, with the values of a driver that inlines them.
    QString message = text.trimmed();
    const qsizetype context = message.indexOf(QRegularExpression(QStringLiteral("\\n\\s*(LINE \\d+:|QUERY:|CONTEXT:|DETAIL:)")));
    if (context >= 0) message = message.left(context).trimmed();
    if (message.isEmpty())
        message = code.isEmpty() ? QStringLiteral("The database reported an error without saying why.")
                                 : QStringLiteral("The database reported error %1 without saying why.").arg(code);
    // The officer reads the system's own words; the engine's go to the error log.
    throw engineRefusal(message, code);
}

void Session::checkText(const QVariant &value, const QString &what)
{
    if (value.metaType().id() != QMetaType::QString) return;
    const QString text = value.toString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r')
            throw FieldValueError(QStringLiteral("%1 holds a control character (code %2), which cannot be stored. "
                                                 "Remove it and try again.")
                                      .arg(what)
                                      .arg(c.unicode()));
        // Half of a character pair is no character: each engine would store
        // something else in its place.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            throw FieldValueError(QStringLiteral("%1 holds half of a character (code %2), which cannot be stored. "
                                                 "Remove it and try again.")
                                      .arg(what)
                                      .arg(c.unicode()));
    }
}

QString Session::errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    return text;
}

ChangeStamps Session::changes()
{
    ensureConnected();
    if (m_engine == Engine::SQLite) {
        // Another process's commit moves the data version of the file it
        // wrote; this session's own changes are counted by SQLite.
        QByteArray versions = QByteArray::number(sqlite3_total_changes64(sqliteHandleOf(database())));
        for (const QString &name : siteDatabases()) {
            const Table r = fetchSqlite(QStringLiteral("PRAGMA %1.data_version").arg(name == u"JAIL" ? QStringLiteral("main") : name), {});
            versions += ',' + (r.values.empty() ? QByteArray() : r.values.front().toByteArray());
        }
        if (versions != m_sqliteVersions) {
            m_sqliteVersions = versions;
            m_everythingChanged = ++m_changeCount;
        }
        return {this, m_everythingChanged, {}};
    }
    // The write transactions' log (qvadmin.ChangeLog): its rows from the
    // oldest transaction that was open at the last look on. Every transaction
    // older than that had ended then, so each committed write is read here;
    // the rows read already are known by their transaction and table.
    const bool first = m_changeHorizon.isEmpty() || m_sinceLastLook.hasExpired(kChangeLogKeptMs / 2);
    if (first) m_everythingChanged = ++m_changeCount;
    QSqlQuery q = exec(QStringLiteral("SELECT pg_snapshot_xmin(pg_current_snapshot())::text, L.TxId::text, L.TableName "
                                      "FROM (SELECT 1) AS S LEFT JOIN qvadmin.ChangeLog L "
                                      "ON L.TxId >= COALESCE(CAST(? AS xid8), pg_snapshot_xmin(pg_current_snapshot()))"),
                       {first ? QVariant() : QVariant(m_changeHorizon)});
    QString horizon;
    QSet<QString> read;
    while (q.next()) {
        horizon = q.value(0).toString();
        if (q.value(1).isNull()) continue;
        const QString table = q.value(2).toString().trimmed().toUpper();
        const QString key = q.value(1).toString() + u' ' + table;
        read.insert(key);
        if (!first && !m_changesRead.contains(key)) m_tableChanges.insert(table, ++m_changeCount);
    }
    q.finish();
    m_changeHorizon = horizon;
    m_changesRead = read;
    m_sinceLastLook.start();
    // Rows a day old go, outside any transaction of the caller's.
    if (m_depth == 0 && (!m_sinceLogCut.isValid() || m_sinceLogCut.hasExpired(kChangeLogCutEveryMs))) {
        exec(QStringLiteral("DELETE FROM qvadmin.ChangeLog WHERE LoggedAt < CURRENT_TIMESTAMP - CAST(? AS interval)"),
             {QStringLiteral("%1 seconds").arg(kChangeLogKeptMs / 1000)});
        m_sinceLogCut.start();
    }
    return {this, m_everythingChanged, m_tableChanges};
}

} // namespace plat

/*
 * Ties a connection string to a session that is opened at first use and given back on close.
 * Statements written with :NAME parameters are turned into positional ones by a single helper,
 * which execNamed and execAll share, so a missing parameter is reported the same way on both
 * paths. The session pointer doubles as the open flag: session() connects when it is null, while
 * close, rollback and the destructor then do nothing with it.
 */
#include "platform/db/Connection.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

namespace plat {

Connection::Connection(QObject *parent) : QObject(parent) {}

Connection::~Connection()
{
    if (m_session) emit aboutToClose();
}

void Connection::setConnectionString(const QString &text)
{
    m_connectionString = text;
}

void Connection::doConnect()
{
    if (m_connectionString.trimmed().isEmpty())
        throw DbError(QStringLiteral("The connection has no connection string."));
    const SiteAddress address = SiteAddress::parse(m_connectionString);
    m_session = m_private ? Session::openPrivate(address) : Session::acquire(address);
}

void Connection::open()
{
    if (m_session) return;
    doConnect();
    emit opened();
}

void Connection::close()
{
    if (!m_session) return;
    // Emitted while the session is still held, so that listeners can finish their work on it
    // before it is let go.
    emit aboutToClose();
    m_session.reset();
}

Session &Connection::session()
{
    if (!m_session) open();
    return *m_session;
}

Engine Connection::engine()
{
    return session().engine();
}

QString Connection::databaseName() const
{
    // Taken from the string, not the session, so it works on a closed connection.
    return SiteAddress::parse(m_connectionString).catalog.toUpper();
}

QSqlQuery Connection::exec(const QString &sql, const ParamList &params)
{
    return execNamed(session(), sql, params);
}

QVariant Connection::scalar(const QString &sql, const ParamList &params)
{
    QSqlQuery q = exec(sql, params);
    if (!q.next()) return {};
    return q.value(0);
}

void Connection::rollback()
{
    if (m_session) m_session->rollback();
}

namespace {

// `sql` with `?` for its `:NAME` parameters, and their values in order.
Session::Statement positional(const QString &sql, const ParamList &params)
{
    QStringList names;
    Session::Statement out{SqlText::toPositional(sql, &names), {}};
    out.values.reserve(names.size());
    for (const QString &n : names) {
        const Param *p = params.find(n);
        // Thrown while the statement is being built, so nothing has been sent yet.
        if (!p) throw DbError(QStringLiteral("Parameter '%1' not found").arg(n));
        out.values.append(p->value);
    }
    return out;
}

} // namespace

QList<QSqlQuery> Connection::execAll(const QList<Statement> &statements)
{
    QList<Session::Statement> all;
    all.reserve(statements.size());
    // Every statement is converted before the first one runs: a parameter missing from the last
    // stops the whole batch.
    for (const Statement &statement : statements) all.append(positional(statement.sql, statement.params));
    return session().execAll(all);
}

QSqlQuery execNamed(Session &session, const QString &sql, const ParamList &params)
{
    const Session::Statement statement = positional(sql, params);
    return session.exec(statement.sql, statement.values);
}

void holdRows(Session &session, const QString &table, const QString &column, const QVariant &value)
{
    // A row lock ends with its transaction, so outside one it would guard nothing.
    if (session.transactionDepth() == 0) throw DbError(QStringLiteral("Rows of %1 are held only inside a transaction.").arg(table));
    if (session.engine() != Engine::PostgreSQL) return;
    session.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? FOR UPDATE").arg(table, column), {value});
}

} // namespace plat

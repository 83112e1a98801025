#include "platform/db/SessionInternal.h"

#include "platform/db/DbError.h"

#include <QHash>
#include <QMutexLocker>

namespace plat {

using namespace detail;

namespace {

// Work for the end of each session's open transaction (atTransactionEnd).
QMutex &endWorkMutex()
{
    static QMutex m;
    return m;
}

QHash<const Session *, QList<TransactionEndWork>> &endWork()
{
    static QHash<const Session *, QList<TransactionEndWork>> work;
    return work;
}

} // namespace

namespace detail {

QList<TransactionEndWork> endWorkOf(const Session *session, bool take)
{
    QMutexLocker lock(&endWorkMutex());
    if (!take) return endWork().value(session);
    return endWork().take(session);
}

} // namespace detail

namespace {

// Runs and forgets the work of a transaction that ended; a throw is ignored.
void finishEndWork(const Session *session, TransactionEnd end)
{
    for (const TransactionEndWork &work : endWorkOf(session, true)) {
        try {
            work(end);
        } catch (...) {
        }
    }
}

} // namespace

void Session::begin()
{
    if (m_depth > 0) {
        exec(QStringLiteral("SAVEPOINT plat_sp%1").arg(m_depth));
    } else if (m_engine == Engine::PostgreSQL) {
        exec(QStringLiteral("BEGIN"));
    } else {
        // One writer at a time on a site, as BEGIN IMMEDIATE gives, but with
        // the write lock of the jail file alone (a delete that matches no
        // row): a transaction that writes only that file commits it alone,
        // without the commit over every attached file that BEGIN IMMEDIATE
        // makes. Every writer takes that lock first, so none waits on another
        // in a circle; the other files are locked as they are written.
        const QString gate = sqliteWriteGate();
        exec(gate.isEmpty() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        if (!gate.isEmpty()) {
            try {
                execSqlite(gate, {});
            } catch (...) {
                try {
                    execSqlite(QStringLiteral("ROLLBACK"), {});
                } catch (...) {
                }
                throw;
            }
        }
    }
    ++m_depth;
}

QString Session::sqliteWriteGate()
{
    if (m_writeGate.isNull()) {
        QSqlQuery q = execSqlite(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                                "ORDER BY name LIMIT 1"),
                                 {});
        m_writeGate = q.next() ? QStringLiteral("DELETE FROM main.\"%1\" WHERE 0").arg(q.value(0).toString()) : QStringLiteral("");
    }
    return m_writeGate;
}

bool atTransactionEnd(Session &session, TransactionEndWork work)
{
    if (session.transactionDepth() <= 0) return false;
    QMutexLocker lock(&endWorkMutex());
    endWork()[&session].append(std::move(work));
    return true;
}

void Session::commit()
{
    if (m_depth <= 0) throw DbError(QStringLiteral("Commit without a transaction."));
    if (m_depth == 1) {
        try {
            for (const TransactionEndWork &work : endWorkOf(this, false)) work(TransactionEnd::Committing);
            if (m_engine == Engine::PostgreSQL) {
                // A failed statement aborts a PostgreSQL transaction; COMMIT then
                // quietly rolls back, and says so only in its command tag.
                ensureConnected();
                auto *res = static_cast<PGresult *>(pgRun(QStringLiteral("COMMIT"), {}, 0));
                const bool rolledBack = qstrcmp(pq().PQcmdStatus(res), "ROLLBACK") == 0;
                pq().PQclear(res);
                if (rolledBack) {
                    m_depth = 0;
                    throw DbError(QStringLiteral("A statement of the transaction failed, so the transaction was rolled back: "
                                                 "nothing of it was saved."),
                                  QStringLiteral("25P02"));
                }
            } else {
                exec(QStringLiteral("COMMIT"));
            }
        } catch (...) {
            // A transaction that cannot commit is over: nothing of it stays
            // (a statement timeout set in it neither).
            m_serverTimeoutMs = -1;
            rollback();
            finishEndWork(this, TransactionEnd::RolledBack);
            throw;
        }
        m_depth = 0;
        finishEndWork(this, TransactionEnd::Committed);
        return;
    } else {
        exec(QStringLiteral("RELEASE SAVEPOINT plat_sp%1").arg(m_depth - 1));
    }
    --m_depth;
}

void Session::rollback()
{
    if (m_depth <= 0) return;
    --m_depth;
    if (m_depth == 0) {
        // The server ended the transaction with the connection when it was lost.
        if (!m_lost) {
            try {
                exec(QStringLiteral("ROLLBACK"));
            } catch (const DbError &) {
                // SQLite may have rolled back on its own already (a full disk, an interrupt).
            }
        }
        // A statement timeout set in the transaction was undone with it.
        m_serverTimeoutMs = -1;
        finishEndWork(this, TransactionEnd::RolledBack);
        return;
    }
    // The server ended the transaction with the connection.
    if (m_lost) return;
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT plat_sp%1").arg(m_depth));
    // ... and one set since the savepoint.
    m_serverTimeoutMs = -1;
    exec(QStringLiteral("RELEASE SAVEPOINT plat_sp%1").arg(m_depth));
}


} // namespace plat

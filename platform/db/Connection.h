#pragma once

#include "platform/db/Params.h"
#include "platform/db/Session.h"

#include <QObject>
#include <QSqlQuery>
#include <memory>

namespace plat {

// A logical connection: a connection string naming a site and a program
// database. Logical connections to one site share one physical session, so a
// transaction begun through one is seen by all of them.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text);

    // A connection with a session of its own instead of the site's shared one.
    void setPrivateSession(bool on) { m_private = on; }

    void open();
    void close();
    bool isOpen() const { return m_session != nullptr; }

    // The session, connecting first when closed.
    Session &session();
    Engine engine();
    // The program database named by the connection string ("JAIL", "CFG", ...).
    QString databaseName() const;

    // Runs one statement; `:NAME` parameters come from `params`, bound by name.
    QSqlQuery exec(const QString &sql, const ParamList &params = {});
    // The first column of the first row, or an invalid value with no row.
    QVariant scalar(const QString &sql, const ParamList &params = {});
    // Runs reads and writes of rows together, in order (Session::execAll).
    struct Statement {
        QString sql;
        ParamList params;
    };
    QList<QSqlQuery> execAll(const QList<Statement> &statements);

    void startTransaction() { session().begin(); }
    void commit() { session().commit(); }
    void rollback();
    bool inTransaction() const { return m_session && m_session->transactionDepth() > 0; }

signals:
    void aboutToClose();
    void opened();

protected:
    // Connecting: subclasses fetch the connection string again here.
    virtual void doConnect();

private:
    QString m_connectionString;
    std::shared_ptr<Session> m_session;
    bool m_private = false;
};

// Binds `:NAME` parameters of `sql` from `params` and runs it on `session`.
QSqlQuery execNamed(Session &session, const QString &sql, const ParamList &params);

// Holds the rows of `table` whose `column` equals `value` until the open
// transaction ends, so that a check made after it sees what another
// workstation that held them first has committed: the guard of a capacity,
// a duplicate or a ban checked again inside its write's transaction. On
// PostgreSQL the rows are locked (SELECT ... FOR UPDATE); a SQLite transaction
// begins IMMEDIATE and holds the whole site already. `table` and `column` are
// the program's own names, never outside input.
void holdRows(Session &session, const QString &table, const QString &column, const QVariant &value);

// Rolls back unless committed: writes that span rows are all or nothing.
class Transaction {
public:
    explicit Transaction(Connection &connection) : m_session(&connection.session()) { m_session->begin(); }
    explicit Transaction(Session &session) : m_session(&session) { m_session->begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_session->rollback();
            } catch (...) {
            }
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit()
    {
        m_session->commit();
        m_done = true;
    }
    void rollback()
    {
        m_done = true;
        m_session->rollback();
    }

private:
    Session *m_session;
    bool m_done = false;
};

} // namespace plat

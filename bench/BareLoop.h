#pragma once

// The bare engine loops the benchmarks set beside the dataset layer: the same
// statement with the same values, prepared once and kept, read on the
// engine's own C interface with every value copied out, so that the layer's
// overhead shows as a ratio.

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"
#include "platform/db/Value.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

// The JAIL connection of the desk on the large site (VisitBench).
plat::Connection &benchJail();

namespace benchloop {

// The statement as the dataset sends it, and its parameter values in order.
struct Statement {
    QString sql;
    QVariantList values;
};

inline Statement statementOf(plat::Dataset &ds)
{
    QStringList names;
    Statement st;
    QString sql = ds.finalSql();
    // The limit as the dataset puts it on.
    if (ds.rowLimit() > 0) sql += QStringLiteral(" LIMIT %1").arg(ds.rowLimit());
    st.sql = plat::SqlText::toPositional(sql, &names);
    for (const QString &n : names) {
        const plat::Param *p = ds.params().find(n);
        st.values << (p ? p->value : QVariant());
    }
    return st;
}

// Every value of every row copied out into one buffer, as a lean client would
// keep them; the buffer is kept from run to run, as such a client would.
struct Copied {
    std::string bytes;
    std::vector<size_t> ends; // where each value ends; a null is an empty value
    size_t rows = 0;
    static Copied &reused()
    {
        static Copied c;
        c.bytes.clear();
        c.ends.clear();
        c.rows = 0;
        return c;
    }
    void add(const void *data, size_t size)
    {
        bytes.append(static_cast<const char *>(data), size);
        ends.push_back(bytes.size());
    }
};

// The statements prepared once and kept, as a lean client keeps them (and as
// the dataset layer does).
inline sqlite3_stmt *keptSqlite(sqlite3 *db, const QByteArray &text)
{
    static std::map<std::pair<sqlite3 *, std::string>, sqlite3_stmt *> kept;
    sqlite3_stmt *&stmt = kept[{db, text.toStdString()}];
    if (!stmt && sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        stmt = nullptr;
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stmt;
}

inline std::string keptPostgres(PGconn *conn, const QByteArray &text, int count)
{
    static std::map<std::pair<PGconn *, std::string>, std::string> kept;
    std::string &name = kept[{conn, text.toStdString()}];
    if (name.empty()) {
        const std::string made = "bare_" + std::to_string(kept.size());
        PGresult *res = PQprepare(conn, made.c_str(), text.constData(), count, nullptr);
        const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        const std::string message = ok ? std::string() : PQresultErrorMessage(res);
        PQclear(res);
        if (!ok) throw std::runtime_error(message);
        name = made;
    }
    return name;
}

inline size_t bareLoopSqlite(plat::Session &session, const Statement &st)
{
    sqlite3 *db = *static_cast<sqlite3 *const *>(session.database().driver()->handle().constData());
    sqlite3_stmt *stmt = keptSqlite(db, st.sql.toUtf8());
    for (int i = 0; i < st.values.size(); ++i) {
        const QVariant v = plat::Values::toDb(st.values.at(i), plat::Engine::SQLite);
        if (v.isNull()) {
            sqlite3_bind_null(stmt, i + 1);
        } else {
            const QByteArray b = v.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(stmt);
    Copied &out = Copied::reused();
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 i = sqlite3_column_int64(stmt, c);
                out.add(&i, sizeof i);
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(stmt, c);
                out.add(&d, sizeof d);
                break;
            }
            case SQLITE_NULL: out.add(nullptr, 0); break;
            default: out.add(sqlite3_column_blob(stmt, c), size_t(sqlite3_column_bytes(stmt, c)));
            }
        }
        ++out.rows;
    }
    sqlite3_reset(stmt);
    return out.rows;
}

inline size_t bareLoopPostgres(plat::Session &session, const Statement &st)
{
    PGconn *conn = *static_cast<PGconn *const *>(session.database().driver()->handle().constData());
    const QByteArray text = plat::SqlText::toNumbered(st.sql).toUtf8();
    std::vector<QByteArray> data;
    std::vector<const char *> values;
    for (const QVariant &value : st.values) {
        const QVariant v = plat::Values::toDb(value, plat::Engine::PostgreSQL);
        data.push_back(v.isNull() ? QByteArray() : v.toString().toUtf8());
        values.push_back(v.isNull() ? nullptr : data.back().constData());
    }
    const std::string name = keptPostgres(conn, text, int(values.size()));
    PGresult *res = PQexecPrepared(conn, name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
    // A write reads no rows.
    if (PQresultStatus(res) != PGRES_TUPLES_OK && PQresultStatus(res) != PGRES_COMMAND_OK) {
        const std::string message = PQresultErrorMessage(res);
        PQclear(res);
        throw std::runtime_error(message);
    }
    const int columns = PQnfields(res), count = PQntuples(res);
    Copied &out = Copied::reused();
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < columns; ++c) out.add(PQgetvalue(res, r, c), size_t(PQgetlength(res, r, c)));
        ++out.rows;
    }
    PQclear(res);
    return out.rows;
}

inline size_t bareLoop(plat::Dataset &ds)
{
    plat::Session &session = ds.connection()->session();
    const Statement st = statementOf(ds);
    return session.engine() == plat::Engine::SQLite ? bareLoopSqlite(session, st) : bareLoopPostgres(session, st);
}

} // namespace benchloop

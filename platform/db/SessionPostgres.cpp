#include "platform/db/SessionInternal.h"
#include "platform/db/SessionReadPlaces.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {

using namespace detail;

namespace {

// A value for a libpq keyword, quoted: no value can add keywords of its own.
QString pgQuoted(const QString &value)
{
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\"));
    v.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

// How many LongStatements live on this thread.
thread_local int t_longStatements = 0;

// Statements worth keeping prepared: the reads and writes of rows.
bool keptKind(const QByteArray &word)
{
    return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "WITH" || word == "VALUES";
}

// Statements kept per session; the least used one makes room for another.
constexpr int kKeptStatements = 200;

// The same value in the same form: a copy of the one variant (the same
// shared data, or the same value held inside).
bool sameCopy(const QVariant &a, const QVariant &b)
{
    return std::memcmp(&a.data_ptr(), &b.data_ptr(), sizeof(QVariant::Private)) == 0;
}

// Values as libpq takes them: text (bytes in binary), a null pointer for null.
struct PgValues {
    QList<QByteArray> data;
    QList<const char *> ptrs;
    QList<int> lengths, formats;

    explicit PgValues(const QVariantList &values)
    {
        data.reserve(values.size());
        for (const QVariant &value : values) {
            const QVariant v = Values::toDb(value, Engine::PostgreSQL);
            if (v.isNull() || !v.isValid()) {
                data.append(QByteArray());
                formats.append(0);
            } else if (v.metaType().id() == QMetaType::QByteArray) {
                data.append(v.toByteArray());
                formats.append(1);
            } else if (v.metaType().id() == QMetaType::Bool) {
                data.append(v.toBool() ? "1" : "0");
                formats.append(0);
            } else {
                data.append(v.toString().toUtf8());
                formats.append(0);
            }
            lengths.append(int(data.last().size()));
        }
        for (int i = 0; i < data.size(); ++i) {
            const QVariant &v = values.at(i);
            ptrs.append(v.isNull() || !v.isValid() ? nullptr : data.at(i).constData());
        }
    }
    int count() const { return int(data.size()); }
};

DataType typeOfPgOid(Oid oid)
{
    switch (oid) {
    case 16: return DataType::Boolean;
    case 20:
    case 21:
    case 23:
    case 26: return DataType::Integer;
    case 700:
    case 701: return DataType::Float;
    case 1700: return DataType::Money; // the schema keeps NUMERIC for money only
    case 1082:
    case 1083:
    case 1114:
    case 1184: return DataType::DateTime;
    case 17: return DataType::Blob;
    default: return DataType::String;
    }
}

QVariant pgValue(const char *text, int length, Oid oid, DataType type)
{
    switch (type) {
    case DataType::Integer: return QVariant::fromValue<qlonglong>(QByteArray::fromRawData(text, length).toLongLong());
    case DataType::Float: return QByteArray::fromRawData(text, length).toDouble();
    case DataType::Boolean: return length > 0 && text[0] == 't';
    case DataType::Money: return QVariant::fromValue(Money::parse(QString::fromLatin1(text, length)));
    case DataType::DateTime: {
        const QString s = QString::fromLatin1(text, length);
        if (oid == 1083) return QDateTime(Values::timeOnlyDay(), QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss")));
        // Kept as text; the dataset converts a value when it is read.
        return s;
    }
    case DataType::Blob: {
        size_t n = 0;
        unsigned char *raw = pq().PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
        QByteArray b(reinterpret_cast<const char *>(raw), qsizetype(n));
        pq().PQfreemem(raw);
        return b;
    }
    default: return QString::fromUtf8(text, length);
    }
}

} // namespace

PqApi::PqApi()
{
    const OnUseLibrary library("libpq.so.5", "a site on a PostgreSQL server");
    PLAT_PQ_ROUTINES(PLAT_ON_USE_BIND)
}

const PqApi &pq() { return loadedOnUse<PqApi>(); }

namespace detail {

PGconn *pgConnectionOf(const QSqlDatabase &db)
{
    if (!db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0) return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace detail

LongStatements::LongStatements() { ++t_longStatements; }
LongStatements::~LongStatements() { --t_longStatements; }
bool LongStatements::active() { return t_longStatements > 0; }

int Session::statementTimeout() const
{
    const int command = m_address.commandTimeout;
    if (!LongStatements::active()) return command;
    // No limit stays none; a long statement is never held shorter.
    if (command == 0 || m_address.longCommandTimeout == 0) return 0;
    return std::max(command, m_address.longCommandTimeout);
}

void Session::holdServerTo(int seconds)
{
    // The server ends a statement that runs longer than its timeout: set
    // when the kind of statement changes, so most statements cost nothing.
    const qint64 ms = qint64(seconds) * 1000;
    if (ms == m_serverTimeoutMs) return;
    PGconn *conn = pgConnectionOf(database());
    const WatchedStatement watched(conn, seconds, m_noAnswer);
    PGresult *res = pq().PQexec(conn, QByteArray("SET statement_timeout TO " + QByteArray::number(ms)).constData());
    // Refused in a transaction a failed statement ended, or with the
    // connection: the statement itself then fails and says why.
    m_serverTimeoutMs = res && pq().PQresultStatus(res) == PGRES_COMMAND_OK ? ms : -1;
    pq().PQclear(res);
}

void Session::openPostgres()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(m_address.dataSource);
    if (m_address.port > 0) db.setPort(m_address.port);
    db.setDatabaseName(m_address.database);
    db.setUserName(m_address.user);
    db.setPassword(m_address.password);
    // The driver passes these options as they are: every value is quoted.
    QStringList options;
    options << QStringLiteral("connect_timeout=") + pgQuoted(QString::number(m_address.connectTimeout));
    // A server gone from the network is noticed within about a minute, also
    // while the session is idle or a statement waits for its answer.
    options << QStringLiteral("keepalives=") + pgQuoted(QStringLiteral("1"))
            << QStringLiteral("keepalives_idle=") + pgQuoted(QStringLiteral("30"))
            << QStringLiteral("keepalives_interval=") + pgQuoted(QStringLiteral("10"))
            << QStringLiteral("keepalives_count=") + pgQuoted(QStringLiteral("3"))
            << QStringLiteral("tcp_user_timeout=") + pgQuoted(QStringLiteral("60000"));
    if (!m_address.sslMode.isEmpty()) options << QStringLiteral("sslmode=") + pgQuoted(m_address.sslMode);
    const QString app = m_address.applicationName.isEmpty() ? QCoreApplication::applicationName() : m_address.applicationName;
    if (!app.isEmpty()) options << QStringLiteral("application_name=") + pgQuoted(app);
    db.setConnectOptions(options.join(u';'));
    connectPostgres();
}

void Session::connectPostgres()
{
    QSqlDatabase db = database();
    const Connecting connecting(m_connecting);
    // A new connection holds none of the statements kept on the old one,
    // and the server's own statement timeout.
    forgetKeptStatements();
    m_serverTimeoutMs = -1;
    if (!db.open())
        throw SiteRefusal(QStringLiteral("Cannot connect to the %1: %2").arg(m_address.describe(), errorText(db.lastError())));
    if (PGconn *conn = pgConnectionOf(db)) {
        // The connection's own: the session may outlive it when it is opened again.
        m_serverWords = std::make_shared<ServerWords>();
        m_serverWords->next = pq().PQsetNoticeReceiver(conn, &ServerWords::receive, m_serverWords.get());
    }
    QStringList schemas;
    for (const QString &n : siteDatabases()) schemas << n.toLower();
    schemas << QStringLiteral("public");
    exec(QStringLiteral("SET client_min_messages TO warning"));
    exec(QStringLiteral("SET datestyle TO ISO, MDY"));
    exec(QStringLiteral("SET search_path TO ") + schemas.join(QStringLiteral(", ")));
    QSqlQuery q = exec(QStringLiteral("SELECT pg_backend_pid()"));
    if (q.next()) m_serverSessionId = q.value(0).toLongLong();
    // Changes made while the connection was gone count as made: the next look starts afresh.
    m_changeHorizon.clear();
    m_changesRead.clear();
    m_everythingChanged = ++m_changeCount;
}

void *Session::pgRun(const QString &positionalSql, const QVariantList &values, int resultFormat)
{
    PGconn *conn = pgConnectionOf(database());
    if (!conn) throw DbError(QStringLiteral("The PostgreSQL driver gives no handle."));

    const PgValues encoded(values);
    const QByteArray text = SqlText::toNumbered(positionalSql).toUtf8();
    const QByteArray word = firstWord(text);
    // Several statements in one text run as one string, never prepared.
    QByteArray body = text.trimmed();
    while (body.endsWith(';')) body = body.chopped(1).trimmed();
    const bool several = values.isEmpty() && body.contains(';');
    m_timeout = statementTimeout();
    holdServerTo(m_timeout);
    const WatchedStatement watched(conn, m_timeout, m_noAnswer);
    PGresult *res = nullptr;
    if (keptKind(word) && !several) {
        res = static_cast<PGresult *>(
            pgRunKept(text, encoded.count(), encoded.ptrs.constData(), encoded.lengths.constData(), encoded.formats.constData(),
                      resultFormat));
    } else {
        if (values.isEmpty() && resultFormat == 0) res = pq().PQexec(conn, text.constData());
        else res = pq().PQexecParams(conn, text.constData(), encoded.count(), nullptr, encoded.ptrs.constData(),
                                     encoded.lengths.constData(), encoded.formats.constData(), resultFormat);
        // The kept statements and facts go after a change of the schema (even a failed one).
        if (changesSchema(word)) {
            m_schemaFacts.clear();
            if (word == "DISCARD" || word == "DEALLOCATE") {
                forgetKeptStatements();
                // DISCARD ALL sets the statement timeout back too.
                if (word == "DISCARD") m_serverTimeoutMs = -1;
            } else if (!m_kept.isEmpty()) {
                m_dropKept = true;
            }
        }
    }
    const ExecStatusType status = res ? pq().PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const char *state = res ? pq().PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const QString code = state ? QString::fromLatin1(state) : QString();
        // The server's message as the driver words it: its whole report and the state.
        QString message = QString::fromUtf8(res ? pq().PQresultErrorMessage(res) : pq().PQerrorMessage(conn));
        if (message.isEmpty()) message = QString::fromUtf8(pq().PQerrorMessage(conn));
        if (!code.isEmpty()) message += QStringLiteral("(%1)").arg(code);
        pq().PQclear(res);
        throwStatementError(message, code);
    }
    return res;
}

void *Session::pgRunKept(const QByteArray &text, int count, const char *const *values, const int *lengths, const int *formats,
                         int resultFormat)
{
    PGconn *conn = pgConnectionOf(database());
    if (m_dropKept) {
        pq().PQclear(pq().PQexec(conn, "DEALLOCATE ALL"));
        forgetKeptStatements();
    }
    for (int attempt = 0;; ++attempt) {
        auto it = m_kept.find(text);
        if (it == m_kept.end()) {
            if (m_kept.size() >= kKeptStatements) {
                auto least = m_kept.begin();
                for (auto k = m_kept.begin(); k != m_kept.end(); ++k)
                    if (k->lastUse < least->lastUse) least = k;
                pq().PQclear(pq().PQexec(conn, QByteArray("DEALLOCATE " + least->name).constData()));
                m_kept.erase(least);
            }
            const QByteArray name = "plat_" + QByteArray::number(++m_keptNames);
            PGresult *prepared = pq().PQprepare(conn, name.constData(), text.constData(), count, nullptr);
            if (!prepared || pq().PQresultStatus(prepared) != PGRES_COMMAND_OK) return prepared;
            pq().PQclear(prepared);
            it = m_kept.insert(text, KeptStatement{name, 0});
        }
        it->lastUse = ++m_keptUses;
        PGresult *res = pq().PQexecPrepared(conn, it->name.constData(), count, values, lengths, formats, resultFormat);
        const ExecStatusType status = res ? pq().PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return res;
        // A table changed under a kept statement by another session ("cached
        // plan must not change result type"), or the statement is gone: it is
        // prepared again, and run again where no transaction went with the failure.
        const char *state = res ? pq().PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const bool stale = state && (qstrcmp(state, "0A000") == 0 || qstrcmp(state, "26000") == 0);
        if (!stale) return res;
        if (qstrcmp(state, "0A000") == 0) pq().PQclear(pq().PQexec(conn, QByteArray("DEALLOCATE " + it->name).constData()));
        m_kept.erase(it);
        if (attempt > 0 || m_depth > 0) return res;
        pq().PQclear(res);
    }
}

QList<void *> Session::pgRunAll(const QList<Statement> &statements)
{
    PGconn *conn = pgConnectionOf(database());
    if (!conn) throw DbError(QStringLiteral("The PostgreSQL driver gives no handle."));
    struct Item {
        QByteArray text;
        PgValues values;
    };
    std::vector<Item> items;
    items.reserve(size_t(statements.size()));
    for (const Statement &statement : statements) {
        items.push_back({SqlText::toNumbered(statement.sql).toUtf8(), PgValues(statement.values)});
    }
    if (items.size() > size_t(kKeptStatements) / 2) throw DbError(QStringLiteral("Too many statements to run together."));
    m_timeout = statementTimeout();
    holdServerTo(m_timeout);

    for (int attempt = 0;; ++attempt) {
        if (m_dropKept) {
            pq().PQclear(pq().PQexec(conn, "DEALLOCATE ALL"));
            forgetKeptStatements();
        }
        // Each text's name: a kept one, or a new one prepared in the pipeline
        // (once for a text the batch holds twice). Room is made first, never
        // by dropping a statement of this batch (used last of all).
        struct Command {
            size_t item;
            bool prepare;
            QByteArray name;
        };
        QList<Command> commands;
        QHash<QByteArray, QByteArray> fresh;
        for (const Item &item : items) {
            auto it = m_kept.find(item.text);
            if (it != m_kept.end()) it->lastUse = ++m_keptUses;
        }
        for (size_t i = 0; i < items.size(); ++i) {
            const auto it = m_kept.constFind(items[i].text);
            if (it != m_kept.constEnd()) {
                commands.append({i, false, it->name});
            } else if (const auto f = fresh.constFind(items[i].text); f != fresh.constEnd()) {
                commands.append({i, false, f.value()});
            } else {
                const QByteArray name = "plat_" + QByteArray::number(++m_keptNames);
                fresh.insert(items[i].text, name);
                commands.append({i, true, name});
            }
        }
        while (!fresh.isEmpty() && m_kept.size() + fresh.size() > kKeptStatements) {
            auto least = m_kept.begin();
            for (auto k = m_kept.begin(); k != m_kept.end(); ++k)
                if (k->lastUse < least->lastUse) least = k;
            pq().PQclear(pq().PQexec(conn, QByteArray("DEALLOCATE " + least->name).constData()));
            m_kept.erase(least);
        }

        QList<void *> results(qsizetype(items.size()), nullptr);
        PGresult *failure = nullptr;
        QByteArray failedText;
        bool synced = false;
        {
            const WatchedStatement watched(conn, m_timeout, m_noAnswer);
            bool sent = pq().PQenterPipelineMode(conn) == 1;
            for (const Command &c : std::as_const(commands)) {
                const Item &item = items[c.item];
                if (sent && c.prepare)
                    sent = pq().PQsendPrepare(conn, c.name.constData(), item.text.constData(), item.values.count(), nullptr) == 1;
                if (sent)
                    sent = pq().PQsendQueryPrepared(conn, c.name.constData(), item.values.count(), item.values.ptrs.constData(),
                                                    item.values.lengths.constData(), item.values.formats.constData(), 0) == 1;
            }
            if (sent) sent = pq().PQpipelineSync(conn) == 1;
            // The answers in the order sent: each command's result, then a
            // null; an error's, then "aborted" for the rest, up to the sync.
            qsizetype next = 0;
            bool preparing = !commands.isEmpty() && commands.first().prepare;
            int nulls = 0;
            while (sent) {
                PGresult *r = pq().PQgetResult(conn);
                if (!r) {
                    if (pq().PQstatus(conn) != CONNECTION_OK || ++nulls > 2) break;
                    continue;
                }
                nulls = 0;
                const ExecStatusType status = pq().PQresultStatus(r);
                if (status == PGRES_PIPELINE_SYNC) {
                    pq().PQclear(r);
                    synced = true;
                    break;
                }
                if (next >= commands.size()) {
                    pq().PQclear(r);
                    continue;
                }
                const Command &c = commands.at(next);
                const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
                bool kept = false;
                if (preparing) {
                    if (ok) m_kept.insert(items[c.item].text, KeptStatement{c.name, ++m_keptUses});
                    preparing = false;
                } else {
                    if (ok) results[qsizetype(c.item)] = r;
                    kept = ok;
                    ++next;
                    preparing = next < commands.size() && commands.at(next).prepare;
                }
                if (status == PGRES_FATAL_ERROR && !failure) {
                    failure = r;
                    failedText = items[c.item].text;
                } else if (!kept) {
                    pq().PQclear(r);
                }
            }
            // Answers still pending (none but after a confusion of the
            // connection) are read and dropped: the session speaks as before.
            for (int drained = 0; pq().PQexitPipelineMode(conn) != 1 && drained < 1000; ++drained) {
                if (PGresult *r = pq().PQgetResult(conn)) pq().PQclear(r);
                else if (pq().PQstatus(conn) != CONNECTION_OK) break;
            }
        }
        auto clearAll = [&] {
            for (void *r : std::as_const(results)) pq().PQclear(static_cast<PGresult *>(r));
        };
        if (synced && !failure) return results;
        clearAll();
        const char *state = failure ? pq().PQresultErrorField(failure, PG_DIAG_SQLSTATE) : nullptr;
        const QString code = state ? QString::fromLatin1(state) : QString();
        // A statement kept from before that another session's change of a
        // table made stale, or that is gone: prepared again, and the whole
        // batch run again where no transaction went with the failure.
        if (synced && (code == u"0A000" || code == u"26000")) {
            if (const auto it = m_kept.find(failedText); it != m_kept.end()) {
                if (code == u"0A000") pq().PQclear(pq().PQexec(conn, QByteArray("DEALLOCATE " + it->name).constData()));
                m_kept.erase(it);
            }
            if (attempt == 0 && m_depth == 0) {
                pq().PQclear(failure);
                continue;
            }
        }
        QString message = QString::fromUtf8(failure ? pq().PQresultErrorMessage(failure) : pq().PQerrorMessage(conn));
        if (message.isEmpty()) message = QString::fromUtf8(pq().PQerrorMessage(conn));
        if (!code.isEmpty()) message += QStringLiteral("(%1)").arg(code);
        pq().PQclear(failure);
        throwStatementError(message, code);
    }
}

Session::Table Session::fetchPostgres(const QString &sql, const QVariantList &values, QByteArray *binaryFirstValue,
                                      QList<QVariant> reuse, const Arrange &arrange)
{
    auto *res = static_cast<PGresult *>(pgRun(sql, values, binaryFirstValue ? 1 : 0));
    struct Clear {
        PGresult *r;
        ~Clear() { pq().PQclear(r); }
    } clear{res};
    Table out;
    if (binaryFirstValue) {
        // Binary results: only the raw bytes of the first value are wanted.
        if (pq().PQntuples(res) > 0 && pq().PQnfields(res) > 0)
            *binaryFirstValue = pq().PQgetisnull(res, 0, 0) ? QByteArray("") : QByteArray(pq().PQgetvalue(res, 0, 0), pq().PQgetlength(res, 0, 0));
        return out;
    }
    const int columns = pq().PQnfields(res);
    QList<Oid> oids;
    for (int i = 0; i < columns; ++i) {
        out.names << QString::fromUtf8(pq().PQfname(res, i));
        oids << pq().PQftype(res, i);
        out.types << typeOfPgOid(oids.last());
    }
    const int count = pq().PQntuples(res);
    const Layout layout = layoutOf(arrange, out.names, out.types);
    const int width = layout.width;
    out.rowCount = count;
    out.width = width;
    out.values = std::move(reuse);
    out.values.resize(qsizetype(count) * width);
    const QList<int> unfilled = unfilledSlots(layout);
    // What each column's values become, worked out once for the read. A
    // value that repeats down a column (a facility, a cell's hours) is shared
    // with the row before, not made again.
    struct Column {
        int slot = 0;
        Oid oid = 0;
        DataType type = DataType::Unknown; // the engine's
        bool plainText = false;            // a text made here as the layout wants it, trimmed or not
        bool trim = false;
        bool flag = false;                 // an integer read as a flag
        bool finish = false;               // the layout wants it trimmed or of another type
        bool keptText = false;             // a date-time kept as the server's text
        bool integer = false;              // an integer kept as one
        QVariant null;
        const char *previous = nullptr;    // the row before's value; none for a null
        int previousLength = 0;
    };
    std::vector<Column> plan(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        Column &c = plan[size_t(i)];
        const DataType to = layout.to.at(i);
        c.slot = layout.slot.at(i);
        c.oid = oids.at(i);
        c.type = out.types.at(i);
        c.trim = layout.trim.at(i);
        c.plainText = c.type == DataType::String && (to == DataType::Unknown || to == DataType::String);
        c.flag = c.type == DataType::Integer && to == DataType::Boolean;
        c.finish = !c.plainText && !c.flag && (c.trim || to != DataType::Unknown);
        c.keptText = c.type == DataType::DateTime && c.oid != 1083 && !c.finish;
        c.integer = c.type == DataType::Integer && !c.flag && !c.finish;
        c.null = nullOf(layout, i, c.type);
    }
    QVariant *row = out.values.data();
    for (int r = 0; r < count; ++r, row += width) {
        emptyPlaces(row, unfilled);
        for (int i = 0; i < columns; ++i) {
            Column &c = plan[size_t(i)];
            QVariant &place = row[c.slot];
            const char *text = pq().PQgetvalue(res, r, i);
            int length = pq().PQgetlength(res, r, i);
            // Only an empty value may be a null.
            if (length == 0 && pq().PQgetisnull(res, r, i)) {
                if (!holdsNull(place, c.null)) place = c.null;
                c.previous = nullptr;
                continue;
            }
            // A value that repeats the row before's is shared with it,
            // unless the place already holds it.
            const QVariant *above = nullptr;
            if (c.previous && c.previousLength == length && std::memcmp(c.previous, text, size_t(length)) == 0) {
                above = &place - width;
                if (sameCopy(place, *above)) continue;
            }
            // Trailing blanks go before a text is made (a blank is one byte in UTF-8).
            int textLength = length;
            if (c.trim)
                while (textLength > 0 && text[textLength - 1] == ' ') --textLength;
            if (c.plainText || c.keptText) {
                if (holdsText(place, text, textLength)) {
                    c.previous = text;
                    c.previousLength = length;
                    continue;
                }
            } else if (c.integer) {
                const qlonglong value = QByteArrayView(text, length).toLongLong();
                c.previous = text;
                c.previousLength = length;
                if (!holdsInteger(place, value)) place = QVariant::fromValue<qlonglong>(value);
                continue;
            }
            if (above) {
                place = *above;
                continue;
            }
            c.previous = text;
            c.previousLength = length;
            if (c.plainText) {
                place = QString::fromUtf8(text, textLength);
            } else if (c.flag) {
                const bool value = QByteArrayView(text, length).toLongLong() != 0;
                if (!holdsFlag(place, value)) place = QVariant(value);
            } else {
                place = pgValue(text, length, c.oid, c.type);
                if (c.finish) finishValue(place, layout, i);
            }
        }
    }
    return out;
}

} // namespace plat

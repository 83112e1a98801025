#include "platform/db/Session.h"
#include "platform/db/StatementObserver.h"
#include "platform/db/TransactionEnd.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QUuid>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

namespace {

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

bool isPasswordKey(const QString &name)
{
    const QString k = name.trimmed().toLower();
    return k == u"password" || k == u"pwd";
}

const QString kUnclosedQuote = QStringLiteral("A value of the connection string opens a quote and never closes it.");

// From `at` (just after an opening quote `quote`) to the closing one: the
// value with each doubled quote made one, and the position after the close.
QString readQuoted(const QString &text, qsizetype at, QChar quote, qsizetype *end)
{
    QString value;
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text.at(i) != quote) {
            value += text.at(i);
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == quote) {
            value += quote;
            ++i;
            continue;
        }
        *end = i + 1;
        return value;
    }
    throw DbError(kUnclosedQuote);
}

} // namespace

QStringList connectionStringItems(const QString &text)
{
    QStringList items;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype i = start;
        while (i < text.size() && text.at(i) != u';' && text.at(i) != u'=') ++i;
        if (i < text.size() && text.at(i) == u'=') {
            qsizetype v = i + 1;
            while (v < text.size() && text.at(v).isSpace()) ++v;
            if (v < text.size() && isQuote(text.at(v))) {
                qsizetype end = 0;
                readQuoted(text, v + 1, text.at(v), &end);
                i = end;
            }
            while (i < text.size() && text.at(i) != u';') ++i;
        }
        items << text.mid(start, i - start);
        start = i + 1;
    }
    return items;
}

QPair<QString, QString> connectionStringPair(const QString &item)
{
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0) return {item.trimmed(), QString()};
    const QString name = item.left(eq).trimmed();
    qsizetype v = eq + 1;
    while (v < item.size() && item.at(v).isSpace()) ++v;
    if (v < item.size() && isQuote(item.at(v))) {
        qsizetype end = 0;
        const QString value = readQuoted(item, v + 1, item.at(v), &end);
        if (!item.mid(end).trimmed().isEmpty())
            throw DbError(QStringLiteral("A quoted value of the connection string (%1) is followed by more text before the next \";\".")
                              .arg(name));
        return {name, value};
    }
    const QString value = item.mid(eq + 1);
    return {name, isPasswordKey(name) ? value : value.trimmed()};
}

QString connectionStringItem(const QString &name, const QString &value)
{
    const bool plain = !value.contains(u';') && (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace() &&
                                                                     !isQuote(value.front())));
    if (plain) return name + u'=' + value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return name + QStringLiteral("=\"") + quoted + u'"';
}

QList<QPair<QString, QString>> splitConnectionString(const QString &text)
{
    QList<QPair<QString, QString>> out;
    for (const QString &item : connectionStringItems(text)) {
        if (item.trimmed().isEmpty()) continue;
        out.append(connectionStringPair(item));
    }
    return out;
}

SiteAddress SiteAddress::parse(const QString &connectionString)
{
    SiteAddress a;
    for (const auto &[name, value] : splitConnectionString(connectionString)) {
        const QString k = name.toLower();
        if (k == u"provider") {
            const QString v = value.toLower();
            if (v == u"postgresql" || v == u"postgres" || v == u"qpsql") a.engine = Engine::PostgreSQL;
            else if (v == u"sqlite" || v == u"qsqlite") a.engine = Engine::SQLite;
            else throw DbError(QStringLiteral("Unknown database provider \"%1\" in the connection string.").arg(value));
        } else if (k == u"data source" || k == u"host" || k == u"server") {
            a.dataSource = value;
        } else if (k == u"port") {
            a.port = value.toInt();
        } else if (k == u"database") {
            a.database = value;
        } else if (k == u"user id" || k == u"uid" || k == u"user") {
            a.user = value;
        } else if (k == u"password" || k == u"pwd") {
            a.password = value;
        } else if (k == u"ssl mode" || k == u"sslmode") {
            a.sslMode = value;
        } else if (k == u"initial catalog") {
            a.catalog = value;
        } else if (k == u"application name") {
            a.applicationName = value;
        } else if (k == u"connect timeout") {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 1) throw DbError(QStringLiteral("The connect timeout \"%1\" is not a number of seconds.").arg(value));
            a.connectTimeout = seconds;
        } else if (k == u"command timeout") {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 0) throw DbError(QStringLiteral("The command timeout \"%1\" is not a number of seconds.").arg(value));
            a.commandTimeout = seconds;
        } else if (k == u"long command timeout") {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 0)
                throw DbError(QStringLiteral("The long command timeout \"%1\" is not a number of seconds.").arg(value));
            a.longCommandTimeout = seconds;
        }
    }
    return a;
}

QString SiteAddress::siteKey() const
{
    if (engine == Engine::SQLite) {
        const QString folder = QFileInfo(dataSource).absoluteFilePath();
        return QStringLiteral("sqlite|") + QDir::cleanPath(folder);
    }
    return QStringLiteral("pg|%1|%2|%3|%4").arg(dataSource).arg(port).arg(database, user);
}

QString SiteAddress::describe() const
{
    if (engine == Engine::SQLite) return QStringLiteral("SQLite site %1").arg(dataSource);
    return QStringLiteral("PostgreSQL database %1 on %2:%3 as %4").arg(database, dataSource).arg(port).arg(user);
}

const QStringList &siteDatabases()
{
    static const QStringList names = {QStringLiteral("JAIL"),     QStringLiteral("CFG"),     QStringLiteral("MNI"),
                                      QStringLiteral("EMPMAST"),  QStringLiteral("USERACCESS"), QStringLiteral("ARREST"),
                                      QStringLiteral("OFFENSE"),  QStringLiteral("CAD"),     QStringLiteral("KVA_WEB"),
                                      QStringLiteral("QVADMIN")};
    return names;
}

QString canonicalDatabaseName(const QString &name)
{
    const QString up = name.trimmed().toUpper();
    return siteDatabases().contains(up) ? up : QString();
}

SessionEvents &SessionEvents::instance()
{
    static SessionEvents events;
    return events;
}

namespace {

// What an officer is told when the server connection went with a command.
const QString kTransactionLost = QStringLiteral(
    "The connection to the database server was lost. The changes in progress were rolled back and not saved; "
    "the connection is opened again at the next command.");
const QString kCommandLost = QStringLiteral(
    "The connection to the database server was lost while a command ran; it may not have been completed. "
    "The connection is opened again at the next command.");

// A value for a libpq keyword, quoted: no value can add keywords of its own.
QString pgQuoted(const QString &value)
{
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\"));
    v.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

PGconn *pgConnectionOf(const QSqlDatabase &db)
{
    if (!db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0) return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// The session opening its connection: its own statements skip the check of the connection.
struct Connecting {
    explicit Connecting(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Connecting() { m_flag = false; }
    Connecting(const Connecting &) = delete;
    Connecting &operator=(const Connecting &) = delete;
    bool &m_flag;
};

} // namespace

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
        const char *severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
        if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0)) words->ending = true;
        // libpq's own receiver passes the notice on to the notice processor.
        if (words->next) words->next(nullptr, result);
    }
};

namespace {

// Seconds past the command timeout before a silent server is taken as gone:
// the server's own statement timeout answers first when the server runs.
int graceSeconds(int timeout) { return std::clamp(timeout / 4, 3, 30); }

// How many LongStatements live on this thread.
thread_local int t_longStatements = 0;

// A thread that ends PostgreSQL connections whose server has not answered a
// statement in time. A server that stops answering (a machine gone from the
// network, a stopped process) would leave the blocking call waiting without
// limit: TCP keepalives find a vanished peer only, and the statement timeout
// is the server's own. Shutting the socket down makes the call return, and
// the session reports the server as not answering.
class AnswerWatch {
public:
    static AnswerWatch &instance()
    {
        // Never destroyed: its thread may still wait when the program ends.
        static auto *watch = new AnswerWatch;
        return *watch;
    }
    quint64 arm(int socket, int seconds, std::shared_ptr<std::atomic<bool>> fired)
    {
        // The thread looks once a second: a statement costs no wake-up.
        std::lock_guard<std::mutex> lock(m_mutex);
        const quint64 id = ++m_next;
        m_items.emplace(id, Item{socket, std::chrono::steady_clock::now() + std::chrono::seconds(seconds), std::move(fired)});
        return id;
    }
    void disarm(quint64 id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.erase(id);
    }

private:
    struct Item {
        int socket;
        std::chrono::steady_clock::time_point deadline;
        std::shared_ptr<std::atomic<bool>> fired;
    };
    AnswerWatch()
    {
        std::thread([this] { run(); }).detach();
    }
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait_for(lock, std::chrono::seconds(1));
            const auto now = std::chrono::steady_clock::now();
            for (auto it = m_items.begin(); it != m_items.end();) {
                if (it->second.deadline <= now) {
                    *it->second.fired = true;
                    ::shutdown(it->second.socket, SHUT_RDWR);
                    it = m_items.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<quint64, Item> m_items;
    quint64 m_next = 0;
};

// Watches one statement of a PostgreSQL session while it runs.
class WatchedStatement {
public:
    WatchedStatement(PGconn *conn, int timeout, const std::shared_ptr<std::atomic<bool>> &fired)
    {
        if (!conn || timeout <= 0 || PQsocket(conn) < 0) return;
        m_id = AnswerWatch::instance().arm(PQsocket(conn), timeout + graceSeconds(timeout), fired);
    }
    ~WatchedStatement()
    {
        if (m_id) AnswerWatch::instance().disarm(m_id);
    }
    WatchedStatement(const WatchedStatement &) = delete;
    WatchedStatement &operator=(const WatchedStatement &) = delete;

private:
    quint64 m_id = 0;
};

sqlite3 *sqliteHandleOf(const QSqlDatabase &db)
{
    if (!db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QMutex &registryMutex()
{
    static QMutex m;
    return m;
}

// Held by pointer: open SQLite sessions keep the address of each function.
QList<std::shared_ptr<ScalarFunction>> &scalarFunctions()
{
    static QList<std::shared_ptr<ScalarFunction>> fns;
    return fns;
}

QList<std::shared_ptr<AggregateFunction>> &aggregateFunctions()
{
    static QList<std::shared_ptr<AggregateFunction>> fns;
    return fns;
}

QList<Session::ReopenHook> &reopenHooks()
{
    static QList<Session::ReopenHook> hooks;
    return hooks;
}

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

QList<TransactionEndWork> endWorkOf(const Session *session, bool take)
{
    QMutexLocker lock(&endWorkMutex());
    if (!take) return endWork().value(session);
    return endWork().take(session);
}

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

QHash<QString, std::weak_ptr<Session>> &sharedSessions()
{
    static QHash<QString, std::weak_ptr<Session>> sessions;
    return sessions;
}

QVariant fromSqliteValue(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant::fromValue<qlonglong>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default: return QVariant();
    }
}

// Names compare without regard to case in every script, as citext does on
// PostgreSQL (SQLite's NOCASE folds ASCII only). ASCII runs fold here; from the
// first other character on, Qt's case folding decides.
int compareNames(void *, int n1, const void *a, int n2, const void *b)
{
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    const int n = std::min(n1, n2);
    int i = 0;
    for (; i < n; ++i) {
        unsigned char cx = x[i], cy = y[i];
        if ((cx | cy) & 0x80) break;
        if (cx >= 'A' && cx <= 'Z') cx += 'a' - 'A';
        if (cy >= 'A' && cy <= 'Z') cy += 'a' - 'A';
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    if (i == n) return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    const QString rx = QString::fromUtf8(reinterpret_cast<const char *>(x + i), n1 - i);
    const QString ry = QString::fromUtf8(reinterpret_cast<const char *>(y + i), n2 - i);
    const int c = rx.compare(ry, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// LIKE with the same folding: '%' any run, '_' one character, an optional escape.
bool likeNames(const QString &pattern, const QString &text, QChar escape)
{
    const QString p = pattern.toCaseFolded(), t = text.toCaseFolded();
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == u'%' && p[pi] != escape) {
            starP = ++pi;
            starT = ti;
            continue;
        }
        if (pi < p.size()) {
            const bool escaped = !escape.isNull() && p[pi] == escape && pi + 1 < p.size();
            const QChar want = escaped ? p[pi + 1] : p[pi];
            if ((!escaped && want == u'_') || want == t[ti]) {
                pi += escaped ? 2 : 1;
                ++ti;
                continue;
            }
        }
        if (starP < 0) return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == u'%') ++pi;
    return pi == p.size();
}

void callLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QChar escape;
    if (argc == 3) {
        const QString e = fromSqliteValue(argv[2]).toString();
        if (e.size() != 1) return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, likeNames(fromSqliteValue(argv[0]).toString(), fromSqliteValue(argv[1]).toString(), escape));
}

// SOUNDEX as PostgreSQL's fuzzystrmatch computes it, so that both engines give
// the same codes: leading non-letters skipped, the first letter kept, then the
// digits of letters whose code differs from the character before (any
// character, letter or not), codes 0 dropped, padded with zeros to four. Only
// ASCII letters count; a text without one gives an empty code, null gives null.
char soundexCode(unsigned char c)
{
    static const char table[] = "01230120022455012623010202";
    const unsigned char u = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    return (u >= 'A' && u <= 'Z') ? table[u - 'A'] : char(u);
}

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void callSoundex(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto *in = sqlite3_value_text(argv[0]);
    if (!in) return sqlite3_result_null(ctx);
    while (*in && !isAsciiLetter(*in)) ++in;
    if (!*in) return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    char out[5] = {0, 0, 0, 0, 0};
    out[0] = char(*in >= 'a' ? *in - 'a' + 'A' : *in);
    int count = 1;
    for (++in; *in && count < 4; ++in) {
        if (!isAsciiLetter(*in) || soundexCode(*in) == soundexCode(in[-1])) continue;
        const char code = soundexCode(*in);
        if (code != '0') out[count++] = code;
    }
    while (count < 4) out[count++] = '0';
    sqlite3_result_text(ctx, out, 4, SQLITE_TRANSIENT);
}

} // namespace

struct Session::BoundFunction {
    std::shared_ptr<ScalarFunction> fn;
    Session *session = nullptr;
};

namespace {

void callScalar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *bound = static_cast<const Session::BoundFunction *>(sqlite3_user_data(ctx));
    const ScalarFunction *fn = bound->fn.get();
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i) args.append(fromSqliteValue(argv[i]));
    try {
        const QVariant r = Values::toDb(fn->sessionBody ? fn->sessionBody(*bound->session, args) : fn->body(args), Engine::SQLite);
        if (r.isNull() || !r.isValid()) {
            sqlite3_result_null(ctx);
            return;
        }
        switch (r.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: sqlite3_result_int64(ctx, r.toLongLong()); break;
        case QMetaType::Double: sqlite3_result_double(ctx, r.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = r.toByteArray();
            sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray s = r.toString().toUtf8();
            sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
        }
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

constexpr int kNativeArgs = 8;

// SQLite's values as native arguments (at most kNativeArgs); gives their count.
int readNativeArgs(int argc, sqlite3_value **argv, NativeValue *args)
{
    const int count = qMin(argc, kNativeArgs);
    for (int i = 0; i < count; ++i) {
        NativeValue &a = args[i];
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_INTEGER:
            a.kind = NativeValue::Kind::Integer;
            a.integer = sqlite3_value_int64(argv[i]);
            break;
        case SQLITE_FLOAT:
            a.kind = NativeValue::Kind::Real;
            a.real = sqlite3_value_double(argv[i]);
            break;
        case SQLITE_TEXT:
            a.kind = NativeValue::Kind::Text;
            a.data = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
            a.bytes = sqlite3_value_bytes(argv[i]);
            break;
        case SQLITE_BLOB:
            a.kind = NativeValue::Kind::Blob;
            a.data = static_cast<const char *>(sqlite3_value_blob(argv[i]));
            a.bytes = sqlite3_value_bytes(argv[i]);
            break;
        default: break;
        }
    }
    return count;
}

void setNativeResult(sqlite3_context *ctx, const NativeResult &r)
{
    switch (r.kind) {
    case NativeValue::Kind::Integer: sqlite3_result_int64(ctx, r.integer); break;
    case NativeValue::Kind::Real: sqlite3_result_double(ctx, r.real); break;
    default: sqlite3_result_null(ctx);
    }
}

void callNative(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *bound = static_cast<const Session::BoundFunction *>(sqlite3_user_data(ctx));
    NativeValue args[kNativeArgs];
    const int count = readNativeArgs(argc, argv, args);
    setNativeResult(ctx, bound->fn->native(args, count));
}

// A group's running value lives in SQLite's aggregate context, made by its first row.
NativeAggregate **runningValueOf(sqlite3_context *ctx, bool make)
{
    return static_cast<NativeAggregate **>(sqlite3_aggregate_context(ctx, make ? int(sizeof(NativeAggregate *)) : 0));
}

void stepAggregate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    NativeAggregate **running = runningValueOf(ctx, true);
    if (!running) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    try {
        if (!*running) *running = static_cast<const AggregateFunction *>(sqlite3_user_data(ctx))->make().release();
        NativeValue args[kNativeArgs];
        const int count = readNativeArgs(argc, argv, args);
        (*running)->step(args, count);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// The group's answer; a group without rows (an aggregate over nothing) answers
// what a fresh running value does.
void finishAggregate(sqlite3_context *ctx)
{
    NativeAggregate **running = runningValueOf(ctx, false);
    std::unique_ptr<NativeAggregate> value(running ? *running : nullptr);
    try {
        if (!value) value = static_cast<const AggregateFunction *>(sqlite3_user_data(ctx))->make();
        setNativeResult(ctx, value->result());
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace

namespace {

// A function registered under its name and argument count, replacing one
// registered before: sessions that hold it see the new body.
template <typename Function>
void registerIn(QList<std::shared_ptr<Function>> &fns, const Function &fn)
{
    QMutexLocker lock(&registryMutex());
    for (auto &f : fns) {
        if (f->name.compare(fn.name, Qt::CaseInsensitive) == 0 && f->argCount == fn.argCount) {
            *f = fn;
            return;
        }
    }
    fns.append(std::make_shared<Function>(fn));
}

} // namespace

void registerAggregateFunction(const AggregateFunction &fn) { registerIn(aggregateFunctions(), fn); }

void registerScalarFunction(const ScalarFunction &fn) { registerIn(scalarFunctions(), fn); }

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

namespace {

// How long a statement waits for another desk's lock on the site's files.
constexpr int kSqliteBusyMs = 15000;

// A desk killed during a commit that spans several of the site's files can
// leave the main file's super-journal ("jail.db-mj...") behind with no
// journal naming it, and SQLite keeps such a file for ever. With every file
// of the site locked exclusively no commit can be under way and the hot
// journals have been rolled back: a super-journal that no journal of the
// folder names then is removed. A site another desk is using is left alone.
void removeOrphanedSuperJournals(sqlite3 *h, const QString &mainFile)
{
    const QFileInfo main(mainFile);
    const QDir folder = main.dir();
    const QStringList supers = folder.entryList({main.fileName() + QStringLiteral("-mj*")}, QDir::Files | QDir::Hidden);
    if (supers.isEmpty()) return;
    sqlite3_busy_timeout(h, 0);
    if (sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        QList<QByteArray> journals;
        for (const QString &name : folder.entryList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden)) {
            QFile journal(folder.filePath(name));
            if (journal.open(QIODevice::ReadOnly)) journals << journal.readAll();
        }
        for (const QString &name : supers) {
            const QByteArray named = QFile::encodeName(name);
            const bool inUse = std::any_of(journals.begin(), journals.end(), [&](const QByteArray &j) { return j.contains(named); });
            if (!inUse) QFile::remove(folder.filePath(name));
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(h, kSqliteBusyMs);
}

// SQLite's page cache per file: its default size at least, 128 MiB at most.
constexpr qint64 kMinCacheKiB = 2048;
constexpr qint64 kMaxCacheKiB = 131072;
} // namespace

void Session::openSqlite(Mode mode)
{
    const QDir folder(m_address.dataSource);
    if (m_address.dataSource.isEmpty() || !folder.exists()) {
        if (mode == Mode::CreateIfMissing && !m_address.dataSource.isEmpty()) {
            if (!QDir().mkpath(m_address.dataSource))
                throw SiteRefusal(QStringLiteral("Cannot create the database folder %1.").arg(m_address.dataSource));
        } else {
            throw SiteRefusal(QStringLiteral("The database folder %1 was not found.").arg(m_address.dataSource));
        }
    }
    auto fileOf = [&](const QString &db) { return folder.absoluteFilePath(db.toLower() + QStringLiteral(".db")); };
    const QString main = fileOf(QStringLiteral("JAIL"));
    if (mode == Mode::OpenExisting && !QFileInfo::exists(main))
        throw SiteRefusal(QStringLiteral("No database was found in %1.").arg(folder.absolutePath()));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(main);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyMs));
    connectSqlite(mode);
}

void Session::connectSqlite(Mode mode)
{
    QSqlDatabase db = database();
    const Connecting connecting(m_connecting);
    const QString main = db.databaseName();
    const QDir folder = QFileInfo(main).dir();
    auto fileOf = [&](const QString &name) { return folder.absoluteFilePath(name.toLower() + QStringLiteral(".db")); };
    // Opening a missing file would make an empty database in its place.
    if (mode == Mode::OpenExisting && !QFileInfo::exists(main))
        throw SiteRefusal(QStringLiteral("The database file %1 is missing.").arg(main));
    if (!db.open()) throw SiteRefusal(QStringLiteral("Cannot open %1: %2").arg(main, errorText(db.lastError())));
    sqlite3 *h = sqliteHandleOf(db);
    if (!h) throw DbError(QStringLiteral("The SQLite driver gives no handle."));
    // Before any statement reads a table whose names use it.
    sqlite3_create_collation_v2(h, kNameCollation, SQLITE_UTF8, nullptr, compareNames, nullptr);
    for (int args : {2, 3})
        sqlite3_create_function_v2(h, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, callLike, nullptr, nullptr, nullptr);
    // In place of SQLite's own, whose codes differ from the server's on texts without letters.
    sqlite3_create_function_v2(h, "soundex", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, callSoundex, nullptr, nullptr, nullptr);

    // A rollback journal keeps a transaction over several attached files atomic.
    exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    for (const QString &name : siteDatabases()) {
        if (name == u"JAIL") continue;
        const QString file = fileOf(name);
        if (mode == Mode::OpenExisting && !QFileInfo::exists(file))
            throw SiteRefusal(QStringLiteral("The database file %1 is missing.").arg(file));
        exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name), {file});
    }
    // Each file's page cache holds the whole file, up to a limit: the pages a
    // list reads stay between its re-reads instead of coming from the disk's
    // cache page by page (they stay while no other process writes the file).
    for (const QString &name : siteDatabases()) {
        const qint64 bytes = QFileInfo(fileOf(name)).size();
        const qint64 kib = qBound<qint64>(kMinCacheKiB, bytes / 1024 + bytes / 10240, kMaxCacheKiB);
        exec(QStringLiteral("PRAGMA %1.cache_size = -%2").arg(name == u"JAIL" ? QStringLiteral("main") : name).arg(kib));
    }

    {
        QMutexLocker lock(&registryMutex());
        m_functions.clear();
        for (const auto &fn : scalarFunctions()) {
            m_functions.push_back(std::make_unique<BoundFunction>(BoundFunction{fn, this}));
            const int flags = SQLITE_UTF8 | (fn->deterministic ? SQLITE_DETERMINISTIC : 0);
            sqlite3_create_function_v2(h, fn->name.toUtf8().constData(), fn->argCount, flags, m_functions.back().get(),
                                       fn->native ? callNative : callScalar, nullptr, nullptr, nullptr);
        }
        m_aggregates.clear();
        for (const auto &fn : aggregateFunctions()) {
            m_aggregates.push_back(fn);
            sqlite3_create_function_v2(h, fn->name.toUtf8().constData(), fn->argCount, SQLITE_UTF8, fn.get(), nullptr,
                                       stepAggregate, finishAggregate, nullptr);
        }
    }
    removeOrphanedSuperJournals(h, main);
    m_serverSessionId = ::getpid();
    m_writeGate = QString();
    m_sqliteVersions.clear();
    m_everythingChanged = ++m_changeCount;
}

bool Session::sqliteFileMoved()
{
    sqlite3 *h = sqliteHandleOf(database());
    if (!h) return false;
    QStringList names{QStringLiteral("main")};
    for (const QString &name : siteDatabases())
        if (name != u"JAIL") names << name;
    for (const QString &name : std::as_const(names)) {
        int moved = 0;
        if (sqlite3_file_control(h, name.toUtf8().constData(), SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) return true;
    }
    return false;
}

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
    PGresult *res = PQexec(conn, QByteArray("SET statement_timeout TO " + QByteArray::number(ms)).constData());
    // Refused in a transaction a failed statement ended, or with the
    // connection: the statement itself then fails and says why.
    m_serverTimeoutMs = res && PQresultStatus(res) == PGRES_COMMAND_OK ? ms : -1;
    PQclear(res);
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
        m_serverWords->next = PQsetNoticeReceiver(conn, &ServerWords::receive, m_serverWords.get());
    }
    QStringList schemas;
    for (const QString &n : siteDatabases()) schemas << n.toLower();
    schemas << QStringLiteral("public");
    exec(QStringLiteral("SET client_min_messages TO warning"));
    exec(QStringLiteral("SET datestyle TO ISO, MDY"));
    exec(QStringLiteral("SET search_path TO ") + schemas.join(QStringLiteral(", ")));
    QSqlQuery q = exec(QStringLiteral("SELECT pg_backend_pid()"));
    if (q.next()) m_serverSessionId = q.value(0).toLongLong();
    // Changes made while the connection was gone were not told: all count as made.
    if (m_listening) exec(QStringLiteral("LISTEN %1").arg(QLatin1String(kChangeChannel)));
    m_everythingChanged = ++m_changeCount;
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
        bool alive = conn && PQstatus(conn) == CONNECTION_OK;
        for (int read = 0; alive && read < 4; ++read) {
            pollfd socket{PQsocket(conn), POLLIN, 0};
            // Nothing pending is the usual case. After a message of the idle
            // server (the last word of one that ends the connection) its
            // closing follows a moment later.
            if (::poll(&socket, 1, read == 0 ? 0 : 50) <= 0) break;
            alive = PQconsumeInput(conn) == 1 && PQstatus(conn) == CONNECTION_OK;
            // Reads the messages (notifications stay queued for their reader).
            if (alive) PQisBusy(conn);
            if (m_serverWords && m_serverWords->ending) alive = false;
        }
        if (alive) return;
        m_lost = true;
    }
    // The transaction went with the connection: it fails, and nothing of it is
    // done again behind the caller's back. Its rollback reopens nothing.
    if (m_depth > 0) throw DbError(kTransactionLost);
    finalizeStatements();
    database().close();
    try {
        connectPostgres();
    } catch (const DbError &e) {
        database().close();
        throw DbError(QStringLiteral("The connection to the database server was lost and could not be opened again. %1")
                          .arg(e.message()));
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
    m_lost = !conn || PQstatus(conn) != CONNECTION_OK;
    return m_lost;
}

DbError Session::statementError(const QString &text, const QString &code)
{
    if (connectionLost()) {
        if (m_noAnswer->exchange(false))
            return DbError(QStringLiteral("The database server did not answer for %1 seconds and the connection to it was ended. %2")
                               .arg(m_timeout + graceSeconds(m_timeout))
                               .arg(m_depth > 0 ? QStringLiteral("The changes in progress were rolled back and not saved; the "
                                                                 "connection is opened again at the next command.")
                                                : QStringLiteral("The command may not have been completed; the connection is "
                                                                 "opened again at the next command.")),
                           code);
        return DbError(m_depth > 0 ? kTransactionLost : kCommandLost, code);
    }
    // The server's statement timeout (query_canceled).
    if (code == u"57014" && m_engine == Engine::PostgreSQL)
        return DbError(QStringLiteral("The database server did not finish the command within %1 seconds and cancelled it.")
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
    return engineRefusal(message, code);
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

namespace {

// The first word of a statement, upper case, after blanks and comments.
QByteArray firstWord(const QByteArray &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char c = text.at(i);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(') {
            ++i;
        } else if (c == '-' && i + 1 < n && text.at(i + 1) == '-') {
            while (i < n && text.at(i) != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text.at(i + 1) == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && ((text.at(j) >= 'A' && text.at(j) <= 'Z') || (text.at(j) >= 'a' && text.at(j) <= 'z'))) ++j;
    return text.mid(i, j - i).toUpper();
}

// Statements worth keeping prepared: the reads and writes of rows.
bool keptKind(const QByteArray &word)
{
    return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "WITH" || word == "VALUES";
}

// Statements after which a kept statement may read another table or other
// columns than when it was prepared.
bool changesSchema(const QByteArray &word)
{
    return word == "CREATE" || word == "ALTER" || word == "DROP" || word == "TRUNCATE" || word == "DISCARD" ||
           word == "DEALLOCATE" || word == "COMMENT" || word == "REINDEX";
}

// The Qt type of a column, as Qt's PostgreSQL driver gives it.
QMetaType qtTypeOfPgOid(Oid oid)
{
    switch (oid) {
    case 16: return QMetaType::fromType<bool>();
    case 20: return QMetaType::fromType<qlonglong>();
    case 21:
    case 23:
    case 24:
    case 26:
    case 28:
    case 29: return QMetaType::fromType<int>();
    case 700:
    case 701:
    case 1700: return QMetaType::fromType<double>();
    case 1082: return QMetaType::fromType<QDate>();
    case 1083:
    case 1266: return QMetaType::fromType<QTime>();
    case 1114:
    case 1184: return QMetaType::fromType<QDateTime>();
    case 17: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

// A value of a text result as Qt's PostgreSQL driver makes it (exact decimals as text).
QVariant qtValueOf(const char *text, int length, Oid oid, QMetaType type)
{
    const QByteArray raw = QByteArray::fromRawData(text, length);
    switch (type.id()) {
    case QMetaType::Bool: return length > 0 && text[0] == 't';
    case QMetaType::LongLong:
        if (length > 0 && text[0] == '-') return raw.toLongLong();
        return raw.toULongLong();
    case QMetaType::Int: return raw.toInt();
    case QMetaType::Double:
        if (oid == 1700) return QString::fromLatin1(text, length);
        return raw.toDouble();
    case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case QMetaType::QDateTime: {
        QString t = QString::fromLatin1(text, length);
        if (t.size() < 10) return QDateTime();
        // The zone of a timestamptz is dropped: the clock reading is what counts.
        if (t.size() > 3 && (t.at(t.size() - 3) == u'+' || t.at(t.size() - 3) == u'-')) t.chop(3);
        const QDateTime stored = Values::parseDateTime(t);
        return stored.isValid() ? stored : QDateTime::fromString(t, Qt::ISODate);
    }
    case QMetaType::QByteArray: {
        size_t n = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
        QByteArray b(reinterpret_cast<const char *>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return b;
    }
    default: return QString::fromUtf8(text, length);
    }
}

// A result read whole, handed out as a QSqlQuery whose values have the types
// Qt's driver for the engine gives.
class KeptRows : public QSqlResult {
public:
    KeptRows(const QSqlDriver *driver, QSqlRecord record, QList<QList<QVariant>> rows, int affected, bool select)
        : QSqlResult(driver), m_rows(std::move(rows)), m_record(std::move(record)), m_affected(affected)
    {
        setNumericalPrecisionPolicy(QSql::HighPrecision);
        setSelect(select);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

    // A PostgreSQL result, freed here.
    static QSqlQuery of(const QSqlDriver *driver, PGresult *res)
    {
        struct Clear {
            PGresult *r;
            ~Clear() { PQclear(r); }
        } clear{res};
        QSqlRecord record;
        QList<QList<QVariant>> rows;
        const bool select = PQresultStatus(res) == PGRES_TUPLES_OK;
        if (select) {
            const int columns = PQnfields(res);
            QList<QMetaType> types;
            QList<Oid> oids;
            for (int c = 0; c < columns; ++c) {
                oids << PQftype(res, c);
                types << qtTypeOfPgOid(oids.last());
                record.append(QSqlField(QString::fromUtf8(PQfname(res, c)), types.last()));
            }
            const int count = PQntuples(res);
            rows.reserve(count);
            for (int r = 0; r < count; ++r) {
                QList<QVariant> row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c) {
                    if (PQgetisnull(res, r, c)) row.append(QVariant(types.at(c)));
                    else row.append(qtValueOf(PQgetvalue(res, r, c), PQgetlength(res, r, c), oids.at(c), types.at(c)));
                }
                rows.append(std::move(row));
            }
        }
        return QSqlQuery(new KeptRows(driver, record, std::move(rows), QByteArray(PQcmdTuples(res)).toInt(), select));
    }

    // The rest of a query of Qt's driver, read to its end.
    static QSqlQuery of(QSqlQuery &q)
    {
        const QSqlRecord record = q.record();
        QList<QList<QVariant>> rows;
        while (q.next()) {
            QList<QVariant> row;
            row.reserve(record.count());
            for (int c = 0; c < record.count(); ++c) row.append(q.value(c));
            rows.append(std::move(row));
        }
        const int affected = q.numRowsAffected();
        const bool select = q.isSelect();
        const QSqlDriver *driver = q.driver();
        q.finish();
        return QSqlQuery(new KeptRows(driver, record, std::move(rows), affected, select));
    }

protected:
    QVariant data(int i) override { return at() >= 0 && at() < m_rows.size() ? m_rows.at(at()).value(i) : QVariant(); }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString &) override { return false; }
    bool fetch(int i) override
    {
        if (i < 0 || i >= m_rows.size()) return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(m_rows.size()) - 1); }
    int size() override { return isSelect() ? int(m_rows.size()) : -1; }
    int numRowsAffected() override { return m_affected; }
    QSqlRecord record() const override { return m_record; }

private:
    QList<QList<QVariant>> m_rows;
    QSqlRecord m_record;
    int m_affected = 0;
};

// A statement that writes rows (INSERT, UPDATE, DELETE or REPLACE).
bool writesRows(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && (sql.at(i).isSpace() || sql.at(i) == u'(')) ++i;
    const QStringView rest = QStringView(sql).mid(i);
    for (const char *word : {"INSERT", "UPDATE", "DELETE", "REPLACE"}) {
        const qsizetype n = qsizetype(qstrlen(word));
        if (rest.size() > n && rest.left(n).compare(QLatin1String(word), Qt::CaseInsensitive) == 0 && !rest.at(n).isLetterOrNumber())
            return true;
    }
    return false;
}

// Statements kept per session; the least used one makes room for another.
constexpr int kKeptStatements = 200;

StatementObserver &statementObserver()
{
    static StatementObserver observer;
    return observer;
}

} // namespace

void setStatementObserver(StatementObserver observer) { statementObserver() = std::move(observer); }

QSqlQuery Session::exec(const QString &sql, const QVariantList &values)
{
    if (statementObserver()) statementObserver()(sql, values);
    for (const QVariant &v : values) checkText(v);
    ensureConnected();
    if (m_engine == Engine::PostgreSQL) return KeptRows::of(database().driver(), static_cast<PGresult *>(pgRun(sql, values, 0)));
    if (m_depth == 0 && !m_connecting && writesRows(sql)) {
        // A write outside a transaction takes the jail file's lock first, as
        // every transaction does (begin): writers never wait on each other in
        // a circle.
        begin();
        try {
            QSqlQuery q = execSqlite(sql, values);
            QSqlQuery rows = KeptRows::of(q);
            commit();
            return rows;
        } catch (...) {
            try {
                rollback();
            } catch (...) {
            }
            throw;
        }
    }
    // A change of the schema may take the table the write lock is taken on.
    if (changesSchema(firstWord(sql.left(80).toUtf8()))) m_writeGate = QString();
    return execSqlite(sql, values);
}

QSqlQuery Session::execSqlite(const QString &sql, const QVariantList &values)
{
    QSqlDatabase db = database();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Exact decimals (money) arrive as text, never through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (int i = 0; i < values.size(); ++i) q.bindValue(i, Values::toDb(values.at(i), Engine::SQLite));
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError err = q.lastError();
        throw statementError(errorText(err), err.nativeErrorCode());
    }
    return q;
}

Session::Rows Session::fetchAll(const QString &sql, const QVariantList &values)
{
    Table table = fetchTable(sql, values);
    Rows out;
    out.names = std::move(table.names);
    out.types = std::move(table.types);
    const qsizetype columns = out.names.size();
    out.rows.reserve(table.rowCount);
    auto value = table.values.begin();
    for (qsizetype r = 0; r < table.rowCount; ++r) {
        QList<QVariant> row;
        row.reserve(columns);
        for (qsizetype c = 0; c < columns; ++c) row.append(std::move(*value++));
        out.rows.append(std::move(row));
    }
    return out;
}

Session::Table Session::fetchTable(const QString &sql, const QVariantList &values, QList<QVariant> reuse, const Arrange &arrange)
{
    if (statementObserver()) statementObserver()(sql, values);
    for (const QVariant &v : values) checkText(v);
    ensureConnected();
    return m_engine == Engine::SQLite ? fetchSqlite(sql, values, std::move(reuse), arrange)
                                      : fetchPostgres(sql, values, nullptr, std::move(reuse), arrange);
}

namespace {

// The places of a read's columns: the caller's layout, or the columns in order.
// The type a column's declared type names, worked out once per declared type
// (per thread): the same few come back with every read.
DataType declaredType(const char *declared)
{
    thread_local QHash<QByteArray, DataType> known;
    const QByteArray key(declared ? declared : "");
    auto it = known.constFind(key);
    if (it == known.cend()) it = known.insert(key, Values::typeOfDeclared(QString::fromUtf8(key)));
    return *it;
}

Session::Layout layoutOf(const Session::Arrange &arrange, const QStringList &names, const QList<DataType> &types)
{
    Session::Layout layout;
    if (arrange) {
        layout = arrange(names, types);
        bool fits = layout.slot.size() == names.size() && (layout.to.isEmpty() || layout.to.size() == names.size()) &&
                    (layout.trim.isEmpty() || layout.trim.size() == names.size());
        for (qsizetype i = 0; fits && i < layout.slot.size(); ++i) fits = layout.slot[i] >= 0 && layout.slot[i] < layout.width;
        if (!fits) throw DbError(QStringLiteral("A read's layout does not fit its columns."));
    } else {
        layout.width = int(names.size());
        for (int i = 0; i < layout.width; ++i) layout.slot << i;
    }
    if (layout.to.isEmpty()) layout.to.fill(DataType::Unknown, names.size());
    if (layout.trim.isEmpty()) layout.trim.fill(false, names.size());
    return layout;
}

// A column's null as the layout asks for it: of its wanted type, else the engine's.
QVariant nullOf(const Session::Layout &layout, int i, DataType engineType)
{
    return Values::nullOf(layout.to[i] != DataType::Unknown ? layout.to[i] : engineType);
}

// A value made as the layout asks for it (trimmed, or of its wanted type).
void finishValue(QVariant &value, const Session::Layout &layout, int i)
{
    if (layout.trim[i] || layout.to[i] != DataType::Unknown)
        value = Values::fromDbForField(value, layout.to[i] != DataType::Unknown ? layout.to[i] : DataType::String, layout.trim[i]);
}

// Whether a place of an earlier read's block already holds what this read
// makes of a value, so that it is kept as it is: a null of the same type, a
// flag or an integer of the same value, a text of the same characters (found
// without making it; a text that is not plain ASCII is made anew). The
// variant is read in place: its own accessors are calls into the library,
// asked of every value of a long list.
template <typename T>
const T *heldValue(const QVariant &place)
{
    const QVariant::Private &d = place.data_ptr();
    return !d.is_null && d.typeInterface() == QMetaType::fromType<T>().iface() ? &d.get<T>() : nullptr;
}

// The same value in the same form: a copy of the one variant (the same
// shared data, or the same value held inside).
bool sameCopy(const QVariant &a, const QVariant &b)
{
    return std::memcmp(&a.data_ptr(), &b.data_ptr(), sizeof(QVariant::Private)) == 0;
}

bool holdsNull(const QVariant &place, const QVariant &null)
{
    const QVariant::Private &d = place.data_ptr();
    return d.is_null && d.typeInterface() == null.data_ptr().typeInterface();
}

bool holdsFlag(const QVariant &place, bool value)
{
    const bool *held = heldValue<bool>(place);
    return held && *held == value;
}

bool holdsInteger(const QVariant &place, qlonglong value)
{
    const qlonglong *held = heldValue<qlonglong>(place);
    return held && *held == value;
}

bool holdsText(const QVariant &place, const char *utf8, qsizetype bytes)
{
    const QString *held = heldValue<QString>(place);
    if (!held || held->size() != bytes) return false;
    if (bytes == 0) {
        // An empty text as a read makes it (null or not: callers may ask).
        static const bool madeNull = QString::fromUtf8("", 0).isNull();
        return held->isNull() == madeNull;
    }
    // Four characters at a time: four bytes below 0x80 against four UTF-16
    // units, each byte widened in place.
    const QChar *chars = held->constData();
    qsizetype k = 0;
    for (; Q_BYTE_ORDER == Q_LITTLE_ENDIAN && k + 4 <= bytes; k += 4) {
        quint32 b;
        quint64 u;
        std::memcpy(&b, utf8 + k, sizeof b);
        std::memcpy(&u, chars + k, sizeof u);
        if (b & 0x80808080u) return false;
        const quint64 widened = quint64(b & 0xffu) | (quint64((b >> 8) & 0xffu) << 16) | (quint64((b >> 16) & 0xffu) << 32) |
                                (quint64(b >> 24) << 48);
        if (u != widened) return false;
    }
    for (; k < bytes; ++k) {
        const auto b = static_cast<unsigned char>(utf8[k]);
        if (b >= 0x80 || chars[k].unicode() != b) return false;
    }
    return true;
}

// The places of a row that no column fills, left empty (a block read before
// may hold values there).
QList<int> unfilledSlots(const Session::Layout &layout)
{
    QList<bool> filled(layout.width, false);
    for (int s : layout.slot) filled[s] = true;
    QList<int> unfilled;
    for (int s = 0; s < layout.width; ++s)
        if (!filled[s]) unfilled << s;
    return unfilled;
}

void emptyPlaces(QVariant *row, const QList<int> &places)
{
    for (int s : places)
        if (row[s].isValid()) row[s] = QVariant();
}

} // namespace

Session::Table Session::fetchSqlite(const QString &sql, const QVariantList &values, QList<QVariant> reuse, const Arrange &arrange)
{
    sqlite3 *db = sqliteHandleOf(database());
    if (!db) throw DbError(QStringLiteral("The SQLite driver gives no handle."));

    // A statement run before is taken prepared; it goes back reset when done.
    const QByteArray text = sql.toUtf8();
    auto *stmt = static_cast<sqlite3_stmt *>(takeStatement(text));
    if (!stmt && sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw statementError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)));
    struct Release {
        Session *session;
        const QByteArray &text;
        sqlite3_stmt *s;
        ~Release() { session->keepStatement(text, s); }
    } release{this, text, stmt};

    for (int i = 0; i < values.size(); ++i) {
        const QVariant v = Values::toDb(values.at(i), Engine::SQLite);
        int rc;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort: rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(stmt, i + 1, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) throw statementError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)));
    }

    Table out;
    out.values = std::move(reuse);
    int columns = -1;
    Layout layout;
    QList<int> unfilled;
    // What each column's values become, worked out once for the read. A text
    // that repeats down a column (a facility, a cell's hours) is shared with
    // the row before, not made again.
    struct Column {
        int slot = 0;
        DataType type = DataType::Unknown; // the engine's
        bool engineConverts = false;       // money and flags made their type here (date-time text stays text)
        bool plainText = false;            // a text the layout wants as text
        bool trim = false;
        bool flag = false;                 // an integer read as a flag
        bool finish = false;               // the layout wants it trimmed or of another type
        bool integer = false;              // an integer kept as one (a calculated column the layout wants an integer)
        QVariant null;
        std::string previousBytes;
        QVariant previous;
    };
    std::vector<Column> plan;
    while (true) {
        const int rc = sqlite3_step(stmt);
        // The columns as the first step left them: SQLite prepares a
        // statement again there when another connection changed its table
        // (a column added), and the columns of the first preparing are gone.
        if (columns < 0) {
            columns = sqlite3_column_count(stmt);
            for (int i = 0; i < columns; ++i) {
                out.names << QString::fromUtf8(sqlite3_column_name(stmt, i));
                out.types << declaredType(sqlite3_column_decltype(stmt, i));
            }
            layout = layoutOf(arrange, out.names, out.types);
            out.width = layout.width;
            unfilled = unfilledSlots(layout);
            plan.resize(size_t(columns));
            for (int i = 0; i < columns; ++i) {
                Column &c = plan[size_t(i)];
                const DataType to = layout.to.at(i);
                c.slot = layout.slot.at(i);
                c.type = out.types.at(i);
                c.engineConverts = c.type == DataType::Money || c.type == DataType::Boolean;
                c.plainText = to == DataType::Unknown || to == DataType::String;
                c.trim = layout.trim.at(i);
                c.flag = c.type != DataType::Money &&
                         (to == DataType::Boolean || (c.type == DataType::Boolean && to == DataType::Unknown));
                c.finish = c.trim || to != DataType::Unknown;
                c.integer = !c.engineConverts && !c.flag && (to == DataType::Unknown || to == DataType::Integer);
                c.null = nullOf(layout, i, c.type);
            }
        }
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw statementError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)));
        const qsizetype start = out.rowCount * layout.width;
        if (out.values.size() < start + layout.width) out.values.resize(start + layout.width);
        QVariant *const row = out.values.data() + start;
        ++out.rowCount;
        emptyPlaces(row, unfilled);
        for (int i = 0; i < columns; ++i) {
            Column &c = plan[size_t(i)];
            QVariant &place = row[c.slot];
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                if (!holdsNull(place, c.null)) place = c.null;
                continue;
            case SQLITE_INTEGER: {
                const qlonglong value = sqlite3_column_int64(stmt, i);
                if (c.flag) {
                    if (!holdsFlag(place, value != 0)) place = QVariant(value != 0);
                    continue;
                }
                if (c.integer) {
                    if (!holdsInteger(place, value)) place = QVariant::fromValue<qlonglong>(value);
                    continue;
                }
                place = QVariant::fromValue<qlonglong>(value);
                break;
            }
            case SQLITE_FLOAT: place = QVariant(sqlite3_column_double(stmt, i)); break;
            case SQLITE_TEXT: {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                size_t bytes = size_t(sqlite3_column_bytes(stmt, i));
                if (c.engineConverts || !c.plainText) {
                    place = QString::fromUtf8(text, qsizetype(bytes));
                    break;
                }
                // Trailing blanks go before the text is made (a blank is one byte in UTF-8).
                if (c.trim)
                    while (bytes > 0 && text[bytes - 1] == ' ') --bytes;
                if (holdsText(place, text, qsizetype(bytes))) continue;
                if (c.previous.isValid() && c.previousBytes.size() == bytes && std::memcmp(c.previousBytes.data(), text, bytes) == 0) {
                    place = c.previous;
                    continue;
                }
                place = QString::fromUtf8(text, qsizetype(bytes));
                c.previous = place;
                c.previousBytes.assign(text, bytes);
                continue;
            }
            case SQLITE_BLOB:
                place = QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
                break;
            default: place = QVariant(); continue;
            }
            if (c.engineConverts) place = Values::fromDb(place, c.type);
            if (c.finish) finishValue(place, layout, i);
        }
    }
    // The rows of the block read before past this read's end go.
    out.values.resize(out.rowCount * layout.width);
    return out;
}

namespace {
// Statements kept per session; the least needed ones make room for others.
constexpr int kIdleStatements = 64;
} // namespace

void *Session::takeStatement(const QByteArray &sql)
{
    const auto it = m_idleStatements.find(sql);
    if (it == m_idleStatements.end()) return nullptr;
    void *statement = it.value();
    m_idleStatements.erase(it);
    return statement;
}

void Session::keepStatement(const QByteArray &sql, void *statement)
{
    auto *stmt = static_cast<sqlite3_stmt *>(statement);
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // The same text run inside itself (a function's statement) made a second one.
    if (m_idleStatements.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    if (m_idleStatements.size() >= kIdleStatements) {
        sqlite3_finalize(static_cast<sqlite3_stmt *>(m_idleStatements.begin().value()));
        m_idleStatements.erase(m_idleStatements.begin());
    }
    m_idleStatements.insert(sql, stmt);
}

void Session::finalizeStatements()
{
    for (void *statement : std::as_const(m_idleStatements)) sqlite3_finalize(static_cast<sqlite3_stmt *>(statement));
    m_idleStatements.clear();
}

namespace {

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
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
        QByteArray b(reinterpret_cast<const char *>(raw), qsizetype(n));
        PQfreemem(raw);
        return b;
    }
    default: return QString::fromUtf8(text, length);
    }
}

} // namespace

void *Session::pgRun(const QString &positionalSql, const QVariantList &values, int resultFormat)
{
    PGconn *conn = pgConnectionOf(database());
    if (!conn) throw DbError(QStringLiteral("The PostgreSQL driver gives no handle."));

    QList<QByteArray> data;
    QList<const char *> ptrs;
    QList<int> lengths, formats;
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
            pgRunKept(text, int(values.size()), ptrs.constData(), lengths.constData(), formats.constData(), resultFormat));
    } else {
        if (values.isEmpty() && resultFormat == 0) res = PQexec(conn, text.constData());
        else res = PQexecParams(conn, text.constData(), int(values.size()), nullptr, ptrs.constData(), lengths.constData(),
                                formats.constData(), resultFormat);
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
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const QString code = state ? QString::fromLatin1(state) : QString();
        // The server's message as the driver words it: its whole report and the state.
        QString message = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn));
        if (message.isEmpty()) message = QString::fromUtf8(PQerrorMessage(conn));
        if (!code.isEmpty()) message += QStringLiteral("(%1)").arg(code);
        PQclear(res);
        throw statementError(message, code);
    }
    return res;
}

void *Session::pgRunKept(const QByteArray &text, int count, const char *const *values, const int *lengths, const int *formats,
                         int resultFormat)
{
    PGconn *conn = pgConnectionOf(database());
    if (m_dropKept) {
        PQclear(PQexec(conn, "DEALLOCATE ALL"));
        forgetKeptStatements();
    }
    for (int attempt = 0;; ++attempt) {
        auto it = m_kept.find(text);
        if (it == m_kept.end()) {
            if (m_kept.size() >= kKeptStatements) {
                auto least = m_kept.begin();
                for (auto k = m_kept.begin(); k != m_kept.end(); ++k)
                    if (k->lastUse < least->lastUse) least = k;
                PQclear(PQexec(conn, QByteArray("DEALLOCATE " + least->name).constData()));
                m_kept.erase(least);
            }
            const QByteArray name = "plat_" + QByteArray::number(++m_keptNames);
            PGresult *prepared = PQprepare(conn, name.constData(), text.constData(), count, nullptr);
            if (!prepared || PQresultStatus(prepared) != PGRES_COMMAND_OK) return prepared;
            PQclear(prepared);
            it = m_kept.insert(text, KeptStatement{name, 0});
        }
        it->lastUse = ++m_keptUses;
        PGresult *res = PQexecPrepared(conn, it->name.constData(), count, values, lengths, formats, resultFormat);
        const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return res;
        // A table changed under a kept statement by another session ("cached
        // plan must not change result type"), or the statement is gone: it is
        // prepared again, and run again where no transaction went with the failure.
        const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const bool stale = state && (qstrcmp(state, "0A000") == 0 || qstrcmp(state, "26000") == 0);
        if (!stale) return res;
        if (qstrcmp(state, "0A000") == 0) PQclear(PQexec(conn, QByteArray("DEALLOCATE " + it->name).constData()));
        m_kept.erase(it);
        if (attempt > 0 || m_depth > 0) return res;
        PQclear(res);
    }
}

QByteArray Session::fetchBytes(const QString &sql, const QVariantList &values)
{
    if (statementObserver()) statementObserver()(sql, values);
    for (const QVariant &v : values) checkText(v);
    ensureConnected();
    if (m_engine == Engine::SQLite) {
        const Table rows = fetchSqlite(sql, values);
        if (rows.values.empty()) return QByteArray();
        const QByteArray bytes = rows.values.front().toByteArray();
        return bytes.isNull() ? QByteArray("") : bytes;
    }
    QByteArray bytes;
    fetchPostgres(sql, values, &bytes);
    return bytes;
}

Session::Table Session::fetchPostgres(const QString &sql, const QVariantList &values, QByteArray *binaryFirstValue,
                                      QList<QVariant> reuse, const Arrange &arrange)
{
    auto *res = static_cast<PGresult *>(pgRun(sql, values, binaryFirstValue ? 1 : 0));
    struct Clear {
        PGresult *r;
        ~Clear() { PQclear(r); }
    } clear{res};
    Table out;
    if (binaryFirstValue) {
        // Binary results: only the raw bytes of the first value are wanted.
        if (PQntuples(res) > 0 && PQnfields(res) > 0)
            *binaryFirstValue = PQgetisnull(res, 0, 0) ? QByteArray("") : QByteArray(PQgetvalue(res, 0, 0), PQgetlength(res, 0, 0));
        return out;
    }
    const int columns = PQnfields(res);
    QList<Oid> oids;
    for (int i = 0; i < columns; ++i) {
        out.names << QString::fromUtf8(PQfname(res, i));
        oids << PQftype(res, i);
        out.types << typeOfPgOid(oids.last());
    }
    const int count = PQntuples(res);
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
            const char *text = PQgetvalue(res, r, i);
            int length = PQgetlength(res, r, i);
            // Only an empty value may be a null.
            if (length == 0 && PQgetisnull(res, r, i)) {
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
    if (!m_listening) {
        exec(QStringLiteral("LISTEN %1").arg(QLatin1String(kChangeChannel)));
        m_listening = true;
        m_everythingChanged = ++m_changeCount;
    }
    // The notifications the server sent up to now: an empty statement's
    // answer comes after every one of them, so a change committed before
    // this call is among them.
    PGconn *conn = pgConnectionOf(database());
    {
        m_timeout = statementTimeout();
        const WatchedStatement watched(conn, m_timeout, m_noAnswer);
        PQclear(PQexec(conn, ""));
    }
    if (conn && PQconsumeInput(conn) == 1) {
        while (PGnotify *n = PQnotifies(conn)) {
            if (qstrcmp(n->relname, kChangeChannel) == 0) m_tableChanges.insert(QString::fromUtf8(n->extra).toUpper(), ++m_changeCount);
            PQfreemem(n);
        }
    }
    return {this, m_everythingChanged, m_tableChanges};
}

void Session::execScript(const QString &script)
{
    // Statements end with ';' at the end of a line; bodies of functions use $$ quoting
    // and may hold ';' inside lines.
    QString statement;
    bool inDollar = false;
    for (const QString &line : script.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (statement.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))) continue;
        statement += line + u'\n';
        if (line.count(QStringLiteral("$$")) % 2 == 1) inDollar = !inDollar;
        if (!inDollar && trimmed.endsWith(u';')) {
            exec(statement.trimmed());
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty()) exec(statement.trimmed());
}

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
                const bool rolledBack = qstrcmp(PQcmdStatus(res), "ROLLBACK") == 0;
                PQclear(res);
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

#include "platform/db/RecordLock.h"
#include "platform/db/TransactionEnd.h"

#include "platform/os/Clock.h"
#include "platform/os/System.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <optional>
#include <unistd.h>

namespace plat {

namespace {

// Widths of the info columns; longer values are cut, as the holder's details
// are only shown.
constexpr int kNameWidth = 30;
constexpr int kKeyWidth = 100;
constexpr int kTableWidth = 100;

struct Identity {
    QString site;
    QString database;
    QString table;
    QString key;
    bool operator==(const Identity &o) const
    {
        return site == o.site && database == o.database && table == o.table && key == o.key;
    }
};

struct Entry {
    Identity id;
    QPointer<Connection> connection;
    RecordLockInfo info;
    Engine engine = Engine::SQLite;
    bool taken = false; // false while the store is being written
    // SQLite: taken inside a transaction and only checked there; its row is
    // written when the transaction ends (settlePending), or never when the
    // lock is released before.
    bool rowPending = false;
    // SQLite: the row was written inside the transaction still open, which
    // a rollback undoes.
    bool rowUncommitted = false;
    // Lost with the server session to another workstation, now `holder`.
    bool lost = false;
    // Went with the session at least once (lost, or taken again after a gap).
    bool lapsed = false;
    RecordLockInfo holder;
    bool holderKnown = false;
    std::function<QString()> shownAs;
    // The holder's own row as its events tell it: named as its window names it.
    RecordLockInfo told() const
    {
        RecordLockInfo mine = info;
        if (shownAs) mine.shownAs = shownAs();
        return mine;
    }
};

// The registry outlives every connection, also those freed after main().
QMutex &mutex()
{
    static auto *m = new QMutex;
    return *m;
}

QHash<RecordLocks::Token, Entry> &entries()
{
    static auto *e = new QHash<RecordLocks::Token, Entry>;
    return *e;
}

// Connections whose closing releases their locks.
QSet<Connection *> &hooked()
{
    static auto *h = new QSet<Connection *>;
    return *h;
}

// Releases a rollback may have undone (SQLite), per site.
QList<Identity> &unsettled()
{
    static auto *u = new QList<Identity>;
    return *u;
}

std::atomic<RecordLocks::Token> g_nextToken{1};

// ---------------------------------------------------------------- the holder's process (SQLite)

QString bootId()
{
    static const QString id = [] {
        QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    }();
    return id;
}

bool haveProcfs()
{
    static const bool have = QFile::exists(QStringLiteral("/proc/self/stat"));
    return have;
}

// "boot id:start ticks" of a running process; empty when there is no such
// process (or it is a zombie).
QString processMark(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray stat = f.readAll();
    // The command name is in parentheses and may hold blanks: fields count from the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (state); field 22 (start time) is fields[19].
    if (fields.size() < 20) return {};
    if (fields[0] == "Z" || fields[0] == "X" || fields[0] == "x") return {};
    return bootId() + u':' + QString::fromLatin1(fields[19]);
}

QString myProcessMark()
{
    static const QString mark = processMark(::getpid());
    return mark;
}

QString hostName() { return QSysInfo::machineHostName(); }

// Heartbeats are the computers' own clocks in UTC, not the program's clock
// (which may be set for the lock's shown time) nor their local time: two
// workstations in other time zones, or one across a change of summer time,
// read each other's heartbeats alike.
QDateTime heartbeatTime() { return QDateTime::currentDateTimeUtc(); }

// A heartbeat as stored (date-time text without a zone) read back as UTC.
QDateTime storedHeartbeat(const QVariant &v) { return Values::utcFromDb(v); }

// Whether a SQLite lock row's holder is gone. A holder that ran on this
// computer since its last start (host name and boot id) is looked at: it is
// gone exactly when its process is, for a live process may be too busy to
// renew its heartbeat. A holder elsewhere cannot be looked at: it is gone
// when its heartbeat is older than kStaleSeconds.
bool holderGone(const QString &host, qint64 pid, const QString &mark, const QDateTime &heartbeat)
{
    if (host == hostName() && mark.section(u':', 0, 0) == bootId()) {
        if (!haveProcfs()) return !System::current().processAlive(pid);
        const QString now = processMark(pid);
        if (now.isEmpty() || now != mark) return true;
        // This very process: it holds nothing of that row (the registry said so).
        return pid == ::getpid();
    }
    return heartbeat.isValid() && heartbeat.addSecs(RecordLocks::kStaleSeconds) < heartbeatTime();
}

// ---------------------------------------------------------------- PostgreSQL advisory key

qint64 advisoryKey(const Identity &id)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayView("record-lock"));
    for (const QString *part : {&id.database, &id.table, &id.key}) {
        h.addData(QByteArrayView("\x1f", 1));
        h.addData(part->toUtf8());
    }
    const QByteArray digest = h.result();
    return qFromBigEndian<qint64>(digest.constData());
}

// ---------------------------------------------------------------- store statements

const QString kColumns = QStringLiteral(
    "DatabaseName, TableName, UniqueKey, ComputerName, UserName, ProgramName, TimeLocked, HostName, ProcessId, ProcessStart, LockKey");

RecordLockInfo infoOf(const QSqlQuery &q)
{
    RecordLockInfo info;
    info.databaseName = q.value(0).toString();
    info.tableName = q.value(1).toString();
    info.uniqueKey = q.value(2).toString();
    info.computerName = q.value(3).toString();
    info.userName = q.value(4).toString();
    info.programName = q.value(5).toString();
    info.timeLocked = Values::fromDb(q.value(6), DataType::DateTime).toDateTime();
    return info;
}

QVariantList rowValues(const Identity &id, const RecordLockInfo &me, qint64 processId, const QString &mark, const QVariant &lockKey)
{
    return {id.database, id.table, id.key, me.computerName, me.userName, me.programName, me.timeLocked,
            hostName(), processId, mark, lockKey};
}

// The holder of a SQLite lock row, as its row names it.
struct SqliteHolder {
    RecordLockInfo info;
    QString host;
    qint64 pid = 0;
    QString mark;
    bool gone = false;
};

// The row of that identity, if there is one. Throws RecordLockRefused when
// its holder lives.
std::optional<SqliteHolder> sqliteHolder(Session &s, const Identity &id)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT %1, Heartbeat FROM QVADMIN.RecordLock WHERE DatabaseName = ? AND TableName = ? "
                                        "AND UniqueKey = ?")
                             .arg(kColumns),
                         {id.database, id.table, id.key});
    if (!q.next()) return std::nullopt;
    SqliteHolder holder;
    holder.info = infoOf(q);
    holder.host = q.value(7).toString();
    holder.pid = q.value(8).toLongLong();
    holder.mark = q.value(9).toString();
    const QDateTime heartbeat = storedHeartbeat(q.value(11));
    q.finish();
    if (!holderGone(holder.host, holder.pid, holder.mark, heartbeat)) throw RecordLockRefused(holder.info, true);
    holder.gone = true;
    return holder;
}

void sqliteAcquire(Session &s, const Identity &id, const RecordLockInfo &me)
{
    const qint64 pid = ::getpid();
    for (int attempt = 0; attempt < 3; ++attempt) {
        QSqlQuery ins = s.exec(QStringLiteral("INSERT OR IGNORE INTO QVADMIN.RecordLock (%1, Heartbeat) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                   .arg(kColumns),
                               rowValues(id, me, pid, myProcessMark(), QVariant(QMetaType::fromType<qlonglong>()))
                                   << QVariant(heartbeatTime()));
        if (ins.numRowsAffected() == 1) return;
        const std::optional<SqliteHolder> holder = sqliteHolder(s, id);
        if (!holder) continue; // released in between
        // Only that holder's row goes: a newer holder that came in between stays.
        s.exec(QStringLiteral("DELETE FROM QVADMIN.RecordLock WHERE DatabaseName = ? AND TableName = ? AND UniqueKey = ? "
                              "AND COALESCE(HostName, '') = COALESCE(?, '') AND ProcessId = ? AND COALESCE(ProcessStart, '') = COALESCE(?, '')"),
               {id.database, id.table, id.key, holder->host, holder->pid, holder->mark});
    }
    throw RecordLockRefused({}, false);
}

void sqliteRelease(Session &s, const Identity &id)
{
    s.exec(QStringLiteral("DELETE FROM QVADMIN.RecordLock WHERE DatabaseName = ? AND TableName = ? AND UniqueKey = ? "
                          "AND COALESCE(HostName, '') = COALESCE(?, '') AND ProcessId = ? AND COALESCE(ProcessStart, '') = COALESCE(?, '')"),
           {id.database, id.table, id.key, hostName(), qint64(::getpid()), myProcessMark()});
}

// The row of a PostgreSQL lock whose backend still holds the advisory lock.
const QString kPgLive = QStringLiteral(
    "EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 "
    "AND l.pid = r.ProcessId AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
    "AND CAST(l.classid AS bigint) = ((r.LockKey >> 32) & 4294967295) "
    "AND CAST(l.objid AS bigint) = (r.LockKey & 4294967295))");

// The holder of a PostgreSQL lock this session could not take: the info row
// of the backend that holds the advisory lock.
void pgRefuse(Session &s, const Identity &id)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT r.DatabaseName, r.TableName, r.UniqueKey, r.ComputerName, r.UserName, "
                                        "r.ProgramName, r.TimeLocked FROM QVADMIN.RecordLock r "
                                        "WHERE r.DatabaseName = ? AND r.TableName = ? AND r.UniqueKey = ? AND ")
                             + kPgLive,
                         {id.database, id.table, id.key});
    if (q.next()) throw RecordLockRefused(infoOf(q), true);
    throw RecordLockRefused({}, false);
}

// The sweep of stale PostgreSQL info rows: at a process's first lock of a
// site, then at most every kSweepSeconds. Stale rows are never shown (a
// refusal reads the row of the backend holding the advisory lock), so the
// sweep only keeps the table small, off the path of every lock.
constexpr qint64 kSweepSeconds = 300;

bool sweepDue(const QString &site)
{
    static QElapsedTimer clock;
    static QHash<QString, qint64> lastSweep;
    QMutexLocker lock(&mutex());
    if (!clock.isValid()) clock.start();
    const qint64 now = clock.elapsed();
    const auto it = lastSweep.constFind(site);
    if (it != lastSweep.constEnd() && now - it.value() < kSweepSeconds * 1000) return false;
    lastSweep.insert(site, now);
    return true;
}

// The sweep of stale info rows, when it is due.
void pgSweepIfDue(Session &s)
{
    // Info rows of ended backends and of released locks go, now and then
    // (sweepDue); rows another session is changing right now are left to it.
    if (sweepDue(s.address().siteKey()))
        s.exec(QStringLiteral("DELETE FROM QVADMIN.RecordLock WHERE ctid IN (SELECT r.ctid FROM QVADMIN.RecordLock r "
                              "WHERE r.ProcessId NOT IN (SELECT pid FROM pg_stat_activity) OR NOT ")
               + kPgLive + QStringLiteral(" FOR UPDATE SKIP LOCKED)"));
}

// Writes the info row of this backend for a lock of `id`; rows of this record
// of other backends are stale (this one holds the advisory lock) and go with
// it. With `taken`, a condition of the statement's own, only when it holds.
QString pgInfoRowWrites(const QString &taken = QString())
{
    const QString condition = taken.isEmpty() ? QString() : taken + QStringLiteral(" AND ");
    return QStringLiteral("stale AS (DELETE FROM QVADMIN.RecordLock WHERE %2ctid IN (SELECT r.ctid FROM QVADMIN.RecordLock r "
                          "WHERE r.DatabaseName = ? AND r.TableName = ? AND r.UniqueKey = ? AND r.ProcessId <> pg_backend_pid() "
                          "FOR UPDATE SKIP LOCKED)), "
                          "mine AS (INSERT INTO QVADMIN.RecordLock (%1) SELECT CAST(? AS text), CAST(? AS text), CAST(? AS text), "
                          "CAST(? AS text), CAST(? AS text), CAST(? AS text), CAST(? AS timestamp), CAST(? AS text), "
                          "pg_backend_pid(), CAST(? AS text), CAST(? AS bigint)%3 "
                          "ON CONFLICT (DatabaseName, TableName, UniqueKey, ProcessId) DO UPDATE SET "
                          "ComputerName = EXCLUDED.ComputerName, UserName = EXCLUDED.UserName, "
                          "ProgramName = EXCLUDED.ProgramName, TimeLocked = EXCLUDED.TimeLocked, "
                          "HostName = EXCLUDED.HostName, ProcessStart = EXCLUDED.ProcessStart, LockKey = EXCLUDED.LockKey) ")
        .arg(kColumns, condition, taken.isEmpty() ? QString() : QStringLiteral(" WHERE ") + taken);
}

QVariantList pgInfoRowValues(const Identity &id, const RecordLockInfo &me)
{
    return {id.database, id.table,       id.key,   id.database, id.table, id.key, me.computerName, me.userName, me.programName,
            me.timeLocked, hostName(), QString(), advisoryKey(id)};
}

void pgWriteRow(Session &s, const Identity &id, const RecordLockInfo &me)
{
    pgSweepIfDue(s);
    s.exec(QStringLiteral("WITH ") + pgInfoRowWrites() + QStringLiteral("SELECT 1"), pgInfoRowValues(id, me));
}

// Takes the advisory lock and writes the info row of this backend, in one
// statement; refused (RecordLockRefused) when another session holds the lock.
void pgAcquire(Session &s, const Identity &id, const RecordLockInfo &me)
{
    const qint64 key = advisoryKey(id);
    pgSweepIfDue(s);
    bool taken = false;
    try {
        QSqlQuery got = s.exec(QStringLiteral("WITH got AS MATERIALIZED (SELECT pg_try_advisory_lock(CAST(? AS bigint)) AS Taken), ") +
                                   pgInfoRowWrites(QStringLiteral("(SELECT Taken FROM got)")) + QStringLiteral("SELECT Taken FROM got"),
                               QVariantList{key} + pgInfoRowValues(id, me));
        taken = got.next() && got.value(0).toBool();
    } catch (...) {
        // The statement may have taken the lock before it failed.
        try {
            s.exec(QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS bigint))"), {key});
        } catch (...) {
        }
        throw;
    }
    if (!taken) pgRefuse(s, id);
}

void pgRelease(Session &s, const Identity &id)
{
    // The row and the advisory lock in one statement.
    s.exec(QStringLiteral("WITH mine AS (DELETE FROM QVADMIN.RecordLock WHERE DatabaseName = ? AND TableName = ? AND UniqueKey = ? "
                          "AND ProcessId = pg_backend_pid()) SELECT pg_advisory_unlock(CAST(? AS bigint))"),
           {id.database, id.table, id.key, advisoryKey(id)});
}

// Deletes again, outside a transaction, lock rows of this process whose delete
// was rolled back (SQLite).
void settle(Session &s)
{
    if (s.engine() != Engine::SQLite || s.transactionDepth() > 0) return;
    const QString site = s.address().siteKey();
    QList<Identity> todo;
    {
        QMutexLocker lock(&mutex());
        QList<Identity> &u = unsettled();
        for (qsizetype i = u.size() - 1; i >= 0; --i) {
            if (u.at(i).site != site) continue;
            bool held = false;
            for (const Entry &e : std::as_const(entries())) held = held || e.id == u.at(i);
            if (!held) todo << u.at(i);
            u.removeAt(i);
        }
    }
    for (const Identity &id : todo) {
        try {
            sqliteRelease(s, id);
        } catch (const DbError &) {
        }
    }
}

void releaseEntry(const Entry &e) noexcept
{
    Connection *c = e.connection.data();
    // A lost lock is another workstation's now: nothing of it is ours to
    // delete; one whose row waits for its transaction's end has none (and a
    // delete would make the lock file part of that transaction).
    if (!c || !c->isOpen() || e.lost || e.rowPending) return;
    try {
        Session &s = c->session();
        if (e.engine == Engine::SQLite) {
            sqliteRelease(s, e.id);
            if (s.transactionDepth() > 0) {
                QMutexLocker lock(&mutex());
                unsettled().append(e.id);
            }
        } else {
            pgRelease(s, e.id);
        }
    } catch (...) {
        // A lock that cannot be released now ends with its session or process.
    }
}

void releaseAllOf(Connection *c) noexcept
{
    QList<Entry> mine;
    {
        QMutexLocker lock(&mutex());
        for (auto it = entries().begin(); it != entries().end();) {
            if (it->connection.data() == c && it->taken) {
                mine << *it;
                it = entries().erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const Entry &e : mine) releaseEntry(e);
}

void hook(Connection &c)
{
    {
        QMutexLocker lock(&mutex());
        if (hooked().contains(&c)) return;
        hooked().insert(&c);
    }
    Connection *cp = &c;
    QObject::connect(cp, &Connection::aboutToClose, cp, [cp] { releaseAllOf(cp); }, Qt::DirectConnection);
    QObject::connect(cp, &QObject::destroyed, [cp] {
        QMutexLocker lock(&mutex());
        hooked().remove(cp);
    });
}

// The session of an open connection, without connecting a closed one.
Session *sessionOf(const QPointer<Connection> &c)
{
    return c && c->isOpen() ? &c->session() : nullptr;
}

// Takes again, after `s` opened its connection anew, every lock held through
// it: on PostgreSQL the advisory locks went with the old server session; on
// SQLite the rows went with a replaced file. Every one of them has lapsed:
// another workstation may have taken, changed and released the row in the
// gap. A lock another workstation holds now is marked lost. The holder is
// told either way.
void retake(Session &s)
{
    QList<std::pair<RecordLocks::Token, Entry>> mine;
    {
        QMutexLocker lock(&mutex());
        for (auto it = entries().cbegin(); it != entries().cend(); ++it)
            if (it->taken && !it->lost && sessionOf(it->connection) == &s) mine.append({it.key(), *it});
    }
    for (const auto &[token, e] : mine) {
        RecordLockInfo holder;
        bool known = false;
        try {
            if (e.engine == Engine::PostgreSQL) pgAcquire(s, e.id, e.info);
            else sqliteAcquire(s, e.id, e.info);
            {
                QMutexLocker lock(&mutex());
                auto it = entries().find(token);
                if (it == entries().end()) continue;
                it->lapsed = true;
            }
            emit RecordLockEvents::instance().lockLapsed(e.told());
            continue;
        } catch (const RecordLockRefused &refused) {
            holder = refused.holder();
            known = refused.holderKnown();
        } catch (...) {
            // The store cannot be reached: the lock is not held, by anyone known.
        }
        {
            QMutexLocker lock(&mutex());
            auto it = entries().find(token);
            if (it == entries().end()) continue;
            it->lost = true;
            it->lapsed = true;
            it->holder = holder;
            it->holderKnown = known;
        }
        emit RecordLockEvents::instance().lockLost(e.told(), holder, known);
    }
}

// The end of the transaction a lock was taken in (atTransactionEnd). SQLite:
// before its COMMIT the row of a lock still held is written inside it; after a
// rollback, which undid or never saw it, the row is written on its own.
// PostgreSQL: the advisory lock outlives a rollback, the info row written in
// the transaction does not: it is written again. A lock whose row cannot be
// written after a rollback is lost, and its holder told.
void settlePending(Session &s, RecordLocks::Token token, TransactionEnd end)
{
    Entry e;
    {
        QMutexLocker lock(&mutex());
        auto it = entries().find(token);
        if (it == entries().end() || !it->taken || it->lost) return;
        if (end == TransactionEnd::Committed) {
            it->rowUncommitted = false;
            return;
        }
        if (!it->rowPending && !(end == TransactionEnd::RolledBack && it->rowUncommitted)) return;
        e = *it;
    }
    auto written = [token](bool uncommitted) {
        QMutexLocker lock(&mutex());
        auto it = entries().find(token);
        if (it == entries().end()) return;
        it->rowPending = false;
        it->rowUncommitted = uncommitted;
    };
    if (end == TransactionEnd::Committing) {
        // Throws when the row cannot be written: the transaction is rolled back.
        sqliteAcquire(s, e.id, e.info);
        written(true);
        return;
    }
    RecordLockInfo holder;
    bool known = false;
    try {
        if (e.engine == Engine::PostgreSQL) pgWriteRow(s, e.id, e.info);
        else sqliteAcquire(s, e.id, e.info);
        written(false);
        return;
    } catch (const RecordLockRefused &refused) {
        holder = refused.holder();
        known = refused.holderKnown();
    } catch (...) {
        // PostgreSQL: the advisory lock still holds (or, with a lost
        // connection, is taken again with its row when the session opens it
        // again); only its holder's details are missing meanwhile.
        if (e.engine == Engine::PostgreSQL) return;
        // SQLite: the store cannot be reached: the lock is not held, by anyone known.
    }
    {
        QMutexLocker lock(&mutex());
        auto it = entries().find(token);
        if (it == entries().end()) return;
        it->rowPending = false;
        it->rowUncommitted = false;
        it->lost = true;
        it->lapsed = true;
        it->holder = holder;
        it->holderKnown = known;
    }
    emit RecordLockEvents::instance().lockLost(e.told(), holder, known);
}

void hookReopen()
{
    static const bool hooked = [] {
        qRegisterMetaType<RecordLockInfo>();
        Session::addReopenHook(retake);
        return true;
    }();
    Q_UNUSED(hooked);
}

// Renews the heartbeat while the application runs, from its first lock on.
void startRenewing()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    static QTimer *timer = [app] {
        auto *t = new QTimer(app);
        t->setInterval(RecordLocks::kRenewSeconds * 1000);
        QObject::connect(t, &QTimer::timeout, [] { RecordLocks::renew(); });
        t->start();
        return t;
    }();
    Q_UNUSED(timer);
}

} // namespace

RecordLocks::Token RecordLocks::acquire(Connection &connection, const QString &databaseName, const QString &tableName,
                                        const QString &uniqueKey, std::function<QString()> shownAs)
{
    if (uniqueKey.size() > kKeyWidth) throw DbError(QStringLiteral("The unique key '%1' is too long to lock.").arg(uniqueKey));
    if (tableName.trimmed().size() > kTableWidth) throw DbError(QStringLiteral("The table name '%1' is too long to lock.").arg(tableName));
    Session &session = connection.session();
    Identity id{session.address().siteKey(), databaseName.trimmed().toUpper().left(kNameWidth), tableName.trimmed().toUpper(),
                uniqueKey};

    const System &sys = System::current();
    RecordLockInfo me;
    me.databaseName = id.database;
    me.tableName = id.table;
    me.uniqueKey = id.key;
    me.computerName = sys.computerName().left(kNameWidth);
    me.userName = sys.userName().left(kNameWidth);
    me.programName = sys.programName().left(kNameWidth);
    me.timeLocked = Clock::current().now();

    hookReopen();
    // This process holds each row once, whichever of its connections asks.
    const Token token = g_nextToken++;
    {
        QMutexLocker lock(&mutex());
        for (const Entry &e : std::as_const(entries()))
            if (e.id == id) throw RecordLockRefused(e.lost ? e.holder : e.info, e.lost ? e.holderKnown : true);
        Entry entry{id, &connection, me, session.engine(), false};
        entry.shownAs = std::move(shownAs);
        entries().insert(token, std::move(entry));
    }
    const bool inTransaction = session.transactionDepth() > 0;
    bool pending = false;
    try {
        settle(session);
        if (session.engine() == Engine::PostgreSQL) {
            pgAcquire(session, id, me);
        } else if (inTransaction) {
            // The open transaction holds the site's write lock: no other
            // writer can take the row before it ends. The row is only
            // checked now and written at the end, if the lock is still held:
            // a lock taken and given back inside the transaction writes
            // nothing, and a transaction that writes the jail file alone
            // commits that file alone.
            sqliteHolder(session, id);
            pending = true;
        } else {
            sqliteAcquire(session, id, me);
        }
    } catch (...) {
        QMutexLocker lock(&mutex());
        entries().remove(token);
        throw;
    }
    {
        QMutexLocker lock(&mutex());
        Entry &e = entries()[token];
        e.taken = true;
        e.rowPending = pending;
        e.rowUncommitted = inTransaction && !pending;
    }
    if (inTransaction) {
        Session *s = &session;
        atTransactionEnd(session, [s, token](TransactionEnd end) { settlePending(*s, token, end); });
    }
    hook(connection);
    if (session.engine() == Engine::SQLite) startRenewing();
    return token;
}

void RecordLocks::release(Token token) noexcept
{
    Entry e;
    {
        QMutexLocker lock(&mutex());
        auto it = entries().find(token);
        if (it == entries().end() || !it->taken) return;
        e = *it;
        entries().erase(it);
    }
    releaseEntry(e);
    if (Connection *c = e.connection.data(); c && c->isOpen()) {
        try {
            settle(c->session());
        } catch (...) {
        }
    }
}

void RecordLocks::renew() noexcept
{
    QList<QPointer<Connection>> holders;
    {
        QMutexLocker lock(&mutex());
        for (const Entry &e : std::as_const(entries()))
            if (e.taken && !e.lost && e.engine == Engine::SQLite && !holders.contains(e.connection)) holders << e.connection;
    }
    QSet<QString> sites;
    for (const QPointer<Connection> &c : holders) {
        if (!c || !c->isOpen()) continue;
        try {
            Session &s = c->session();
            // One statement per site; a transaction of the caller's is not joined.
            if (s.transactionDepth() > 0 || sites.contains(s.address().siteKey())) continue;
            sites.insert(s.address().siteKey());
            s.exec(QStringLiteral("UPDATE QVADMIN.RecordLock SET Heartbeat = ? WHERE HostName = ? AND ProcessId = ? "
                                  "AND ProcessStart = ?"),
                   {heartbeatTime(), hostName(), qint64(::getpid()), myProcessMark()});
        } catch (...) {
            // Renewed at the next round; a holder that never renews is taken over.
        }
    }
}

bool RecordLocks::isHeld(Token token)
{
    QMutexLocker lock(&mutex());
    const auto it = entries().constFind(token);
    return it != entries().constEnd() && it->taken && !it->lost;
}

bool RecordLocks::isLost(Token token, RecordLockInfo *holder, bool *holderKnown)
{
    QMutexLocker lock(&mutex());
    const auto it = entries().constFind(token);
    if (it == entries().constEnd() || !it->lost) return false;
    if (holder) *holder = it->holder;
    if (holderKnown) *holderKnown = it->holderKnown;
    return true;
}

bool RecordLocks::hasLapsed(Token token)
{
    QMutexLocker lock(&mutex());
    const auto it = entries().constFind(token);
    return it != entries().constEnd() && it->lapsed;
}

RecordLockEvents &RecordLockEvents::instance()
{
    static RecordLockEvents events;
    return events;
}

} // namespace plat

#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

namespace plat {

// Who holds a record lock, as the refused editor reads it.
struct RecordLockInfo {
    QString databaseName;
    QString tableName;
    QString uniqueKey;
    QString computerName;
    QString userName;
    QString programName;
    QDateTime timeLocked;
    // A lock of this program's: the record as the window editing it names
    // it (its caption), when its holder said (acquire); else empty.
    QString shownAs;
};

// A record lock was refused because the row is held: by another workstation,
// or already by this one. The holder's details are empty when they could not
// be read.
class RecordLockRefused : public DbError {
public:
    RecordLockRefused(const RecordLockInfo &holder, bool holderKnown)
        : DbError(QStringLiteral("The record is locked.")), m_holder(holder), m_known(holderKnown) {}
    const RecordLockInfo &holder() const { return m_holder; }
    bool holderKnown() const { return m_known; }

private:
    RecordLockInfo m_holder;
    bool m_known;
};

// Pessimistic edit locks shared by every workstation of a site, exclusive per
// (database, table, unique key); database and table compare without regard to
// case, the key exactly. A lock belongs to the logical connection that took it
// and ends when released, when that connection closes, or when the session or
// process holding it ends. The holder's user, computer and program (System)
// and the time (Clock) are recorded for the refused editor.
//
// PostgreSQL: a session advisory lock on a 64-bit hash of the row's identity
// gives exclusivity; an info row in QVADMIN.RecordLock, written on the same
// session, names the holder. Rows whose backend no longer holds the advisory
// lock are ignored, and purged now and then. The advisory locks end with the server
// session: when a session opens its connection again, every lock it held is
// taken again at once. One that another workstation took meanwhile is lost:
// the holder is told (RecordLockEvents) and isLost() says so from then on.
// One taken again has lapsed all the same: another workstation may have
// taken, changed and released the row in the gap. Its holder is told
// (RecordLockEvents::lockLapsed) and hasLapsed() says so from then on.
// SQLite: the row in QVADMIN.RecordLock (primary key database, table, key) is
// the lock; it records the holder's computer (host name and boot id), process
// id and start time, and a heartbeat in UTC. A row of this computer is taken
// over exactly when its process is gone, whatever its heartbeat says; a row of
// another computer (or of this host name before a restart), whose process
// cannot be looked at, when its holder has not renewed the heartbeat for
// kStaleSeconds (the holder renews every kRenewSeconds).
//
// SQLite: a lock taken inside a transaction is checked there, its row written at
// the transaction's end if still held (RecordLock.cpp); a release whose delete a
// rollback undid is done again at the next lock operation outside a transaction.
class RecordLocks {
public:
    using Token = quint64;
    static constexpr int kRenewSeconds = 60;
    static constexpr int kStaleSeconds = 300;

    // Takes the lock for `connection`. Throws RecordLockRefused when the row is
    // held (also by this process), DbError when the lock store cannot be reached.
    // `shownAs` answers how a window names the record now, for what the
    // holder is told of its lock (RecordLockEvents).
    static Token acquire(Connection &connection, const QString &databaseName, const QString &tableName,
                         const QString &uniqueKey, std::function<QString()> shownAs = {});
    // Releases a lock; a token already released (or whose connection closed) is
    // ignored, as are failures of the store.
    static void release(Token token) noexcept;
    // Held: taken, not released, and not lost to another workstation.
    static bool isHeld(Token token);
    // Lost with its server session while another workstation took the row;
    // `holder` gets who holds it now (empty when that could not be read).
    static bool isLost(Token token, RecordLockInfo *holder = nullptr, bool *holderKnown = nullptr);
    // Went with its session (or its replaced SQLite file) at least once since
    // it was taken, whether taken again or lost: another workstation may have
    // changed the row meanwhile, so a write of it compares the row first.
    static bool hasLapsed(Token token);
    // SQLite: writes the computer's time as the heartbeat of every lock this
    // process holds; a timer of the application calls it every kRenewSeconds.
    static void renew() noexcept;
};

// Tells the program of a lock that went with its session: lost (another
// workstation had taken the row meanwhile) or lapsed (taken again, the row
// perhaps changed meanwhile). Emitted in the middle of a command; connect
// queued.
class RecordLockEvents : public QObject {
    Q_OBJECT
public:
    static RecordLockEvents &instance();
signals:
    void lockLost(const plat::RecordLockInfo &mine, const plat::RecordLockInfo &holder, bool holderKnown);
    // A lock taken again when its session opened its connection anew: it was
    // not held for a while, and the row may have been changed meanwhile.
    void lockLapsed(const plat::RecordLockInfo &mine);
};

} // namespace plat

Q_DECLARE_METATYPE(plat::RecordLockInfo)

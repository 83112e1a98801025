#include "foundation/QvLoginRoutines.h"

#include "foundation/QvPasswordHash.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Routine.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"

#include <QSqlQuery>

using plat::DataType;
using plat::Param;
using plat::ParamDirection;
using plat::RoutineCall;
using plat::Session;

namespace QvLoginRoutines {

namespace {

const QString kInvalidLogin = QStringLiteral("Invalid user name or password.");

Param in(const char *name, DataType type) { return Param{QLatin1String(name), {}, type, ParamDirection::Input}; }
Param inOut(const char *name, DataType type) { return Param{QLatin1String(name), {}, type, ParamDirection::InputOutput}; }
Param result(DataType type) { return Param{QString::fromLatin1(RoutineCall::kReturnValue), {}, type, ParamDirection::Result}; }

QString text(const RoutineCall &call, const char *name) { return call.value(QLatin1String(name)).toString(); }
bool flag(const RoutineCall &call, const char *name)
{
    const QVariant v = call.value(QLatin1String(name));
    return v.isValid() && !v.isNull() && v.toBool();
}

// The hash an unknown or locked login is checked against: of the same cost as
// a real one, matched by no password, and made without hashing, so that the
// first refusal of a process costs what every other one does.
const QString &standInHash()
{
    static const QString hash = QvPasswordHash::StandIn();
    return hash;
}

QDateTime dateTimeOf(const QVariant &v) { return plat::Values::fromDb(v, DataType::DateTime).toDateTime(); }

struct HistoryRow {
    QString event;
    QString userName;
    bool success = false;
    bool primary = false;
    bool passwordChecked = false;
    QString moduleName;
    QString moduleVersion;
    QString sessionKey;
    QString message;
};

void writeHistory(Session &s, const HistoryRow &row, const QDateTime &now)
{
    const plat::System &sys = plat::System::current();
    auto orNull = [](const QString &v) { return v.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v); };
    s.exec(QStringLiteral("INSERT INTO LoginHistory (UNIQUEKEY, EventTime, Event, UserName, Success, PrimaryLogin, "
                          "PasswordChecked, ModuleName, ModuleVersion, LoginSessionKey, ComputerName, OSUserName, Message) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {GetUniqueID(), now, row.event, orNull(row.userName.left(15)), row.success ? 1 : 0, row.primary ? 1 : 0,
            row.passwordChecked ? 1 : 0, orNull(row.moduleName.left(128)), orNull(row.moduleVersion.left(128)),
            orNull(row.sessionKey), orNull(sys.computerName().left(64)), orNull(sys.userName().left(64)),
            orNull(row.message.left(300))});
}

QString openSession(Session &s, const QString &userName, const QString &moduleName, const QString &moduleVersion,
                    const QDateTime &now)
{
    const plat::System &sys = plat::System::current();
    const QString key = GetUniqueID();
    s.exec(QStringLiteral("INSERT INTO LoginSessions (LoginSessionKey, UserName, ModuleName, ModuleVersion, ComputerName, "
                          "OSUserName, LoginTime) VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {key, userName, moduleName.left(128), moduleVersion.left(128), sys.computerName().left(64),
            sys.userName().left(64), now});
    return key;
}

// Locks the login when its failed checks alone (the attempts counted that are
// no longer under way) use up the limit.
void lockWhenFailedOut(Session &s, const QString &userName, const QDateTime &now)
{
    s.exec(QStringLiteral("UPDATE Users SET LockedUntil = ? WHERE UserName = ? AND FailedLogins - LoginChecks >= ? "
                          "AND (LockedUntil IS NULL OR LockedUntil <= ?)"),
           {now.addSecs(qint64(kLockMinutes) * 60), userName, kMaxFailedLogins, now});
}

std::function<void()> &checkPause()
{
    static std::function<void()> pause;
    return pause;
}

// Takes one attempt at the login's password, counted in one statement so that
// guesses from several workstations at once each count: true when it may be
// checked. FailedLogins counts the attempts since the last good password,
// those still being checked included (LoginChecks of them); a lock that has
// run out starts the count again. Only failed checks lock: an attempt refused
// because the limit is used up locks the login only when the failed ones
// alone use it up, and checks under way that never finished (their
// workstation stopped) count as failed once they are given up. `now` is in
// UTC, as LockedUntil and LoginCheckStarted are stored.
bool takeAttempt(Session &s, const QString &userName, const QDateTime &now)
{
    plat::Transaction tx(s);
    const QDateTime givenUp = now.addSecs(-kCheckGiveUpSeconds);
    s.exec(QStringLiteral("UPDATE Users SET "
                          "FailedLogins = CASE WHEN LockedUntil IS NOT NULL AND LockedUntil <= ? THEN 0 ELSE FailedLogins END, "
                          "LoginChecks = CASE WHEN (LockedUntil IS NOT NULL AND LockedUntil <= ?) "
                          "OR LoginCheckStarted IS NULL OR LoginCheckStarted <= ? THEN 0 ELSE LoginChecks END, "
                          "LockedUntil = CASE WHEN LockedUntil IS NOT NULL AND LockedUntil <= ? THEN NULL ELSE LockedUntil END "
                          "WHERE UserName = ?"),
           {now, now, givenUp, now, userName});
    QSqlQuery taken = s.exec(
        QStringLiteral("UPDATE Users SET FailedLogins = FailedLogins + 1, LoginChecks = LoginChecks + 1, LoginCheckStarted = ? "
                       "WHERE UserName = ? AND LockedUntil IS NULL AND FailedLogins < ? RETURNING FailedLogins"),
        {now, userName, kMaxFailedLogins});
    const bool ok = taken.next();
    taken.finish();
    if (!ok) lockWhenFailedOut(s, userName, now);
    tx.commit();
    return ok;
}

// Ends a check that did not let the owner in: the attempt stays counted, and
// the failure that uses up the limit locks the login.
void finishFailedCheck(Session &s, const QString &userName, const QDateTime &now)
{
    s.exec(QStringLiteral("UPDATE Users SET LoginChecks = CASE WHEN LoginChecks > 0 THEN LoginChecks - 1 ELSE 0 END "
                          "WHERE UserName = ?"),
           {userName});
    lockWhenFailedOut(s, userName, now);
}

void login(Session &s, RoutineCall &call)
{
    const QString userName = text(call, "UserName").trimmed();
    const QString password = text(call, "Password");
    HistoryRow history;
    history.event = QStringLiteral("LOGIN");
    history.userName = userName;
    history.primary = flag(call, "PrimaryLogin");
    history.passwordChecked = true;
    history.moduleName = text(call, "ModuleName");
    history.moduleVersion = text(call, "ModuleVersion");
    const QDateTime now = plat::Clock::current().now();
    // A lock is a moment every workstation compares, whatever its time zone:
    // set and compared in UTC. The history keeps the workstation's own time.
    const QDateTime nowUtc = now.toUTC();

    call.setOutput(QStringLiteral("PasswordExpired"), false);
    call.setOutput(QStringLiteral("ErrorMessage"), QString());
    call.setOutput(QStringLiteral("LoginSessionKey"), QString());
    // Refusals and their history row are written in a short transaction of
    // their own; a refusal after the password was checked ends a failed check.
    auto refuse = [&](const QString &message) {
        history.event = QStringLiteral("FAILED");
        history.message = message;
        plat::Transaction tx(s);
        if (history.passwordChecked) finishFailedCheck(s, history.userName, nowUtc);
        writeHistory(s, history, now);
        tx.commit();
        call.setOutput(QStringLiteral("ErrorMessage"), message);
        call.setReturnValue(0);
    };

    // Read and checked outside any write transaction: the password check is slow
    // and must not keep other workstations from writing.
    QSqlQuery q = s.exec(QStringLiteral("SELECT UserName, EncryptedPassword, Enabled, PwdLastChanged, PwdChangeNow "
                                        "FROM Users WHERE UserName = ?"),
                         {userName});
    const bool known = !userName.isEmpty() && q.next();
    const QString storedName = known ? q.value(0).toString().trimmed() : QString();
    const QString hash = known ? q.value(1).toString() : QString();
    const bool enabled = known && q.value(2).toInt() != 0;
    const QDateTime lastChanged = known ? dateTimeOf(q.value(3)) : QDateTime();
    const bool changeNow = known && q.value(4).toInt() != 0;
    q.finish();
    if (known) history.userName = storedName;

    // The attempt is taken before the check: a login that is locked, or that
    // has as many attempts under way or failed as the limit allows, is refused
    // without its password being checked. An unknown name runs the same
    // statements and is checked against a stand-in hash, and every refusal
    // says the same: a locked login, an unknown name and a wrong password
    // answer alike and take as long.
    const bool checked = takeAttempt(s, known ? storedName : userName, nowUtc);
    history.passwordChecked = known && checked;
    if (checkPause()) checkPause()();
    const bool passwordOk = QvPasswordHash::Verify(history.passwordChecked ? hash : standInHash(), password);
    if (!history.passwordChecked || !passwordOk) return refuse(kInvalidLogin);
    if (!enabled) return refuse(QStringLiteral("The login %1 is disabled.").arg(storedName));

    plat::Transaction tx(s);
    // A lock set by wrong guesses that ran alongside this check holds: even the
    // right password is refused, in the same words as a wrong one.
    QSqlQuery locked = s.exec(QStringLiteral("SELECT LockedUntil FROM Users WHERE UserName = ?"), {storedName});
    const QDateTime lockedNow = locked.next() ? plat::Values::utcFromDb(locked.value(0)) : QDateTime();
    locked.finish();
    if (lockedNow.isValid() && lockedNow > nowUtc) {
        tx.rollback();
        return refuse(kInvalidLogin);
    }
    s.exec(QStringLiteral("UPDATE Users SET FailedLogins = 0, LoginChecks = 0, LockedUntil = NULL WHERE UserName = ?"), {storedName});
    if (history.primary) history.sessionKey = openSession(s, storedName, history.moduleName, history.moduleVersion, now);
    history.success = true;
    writeHistory(s, history, now);
    tx.commit();
    call.setOutput(QStringLiteral("PasswordExpired"), QvPasswordHash::Expired(lastChanged, changeNow, now));
    call.setOutput(QStringLiteral("LoginSessionKey"), history.sessionKey);
    call.setReturnValue(1);
}

void logout(Session &s, RoutineCall &call)
{
    const QString key = text(call, "LoginSessionKey").trimmed();
    const QDateTime now = plat::Clock::current().now();
    call.setReturnValue(0);
    if (key.isEmpty()) return;
    QSqlQuery q = s.exec(QStringLiteral("SELECT UserName, ModuleName, ModuleVersion FROM LoginSessions "
                                        "WHERE LoginSessionKey = ? AND LogoutTime IS NULL"),
                         {key});
    if (!q.next()) return;
    HistoryRow history;
    history.event = QStringLiteral("LOGOUT");
    history.userName = q.value(0).toString();
    history.moduleName = q.value(1).toString();
    history.moduleVersion = q.value(2).toString();
    history.sessionKey = key;
    history.success = true;
    history.primary = true;
    q.finish();
    s.exec(QStringLiteral("UPDATE LoginSessions SET LogoutTime = ? WHERE LoginSessionKey = ?"), {now, key});
    writeHistory(s, history, now);
    call.setReturnValue(1);
}

void writeLoginHistory(Session &s, RoutineCall &call)
{
    const QDateTime now = plat::Clock::current().now();
    HistoryRow history;
    history.userName = text(call, "UserName").trimmed();
    history.success = flag(call, "Success");
    history.event = history.success ? QStringLiteral("LOGIN") : QStringLiteral("FAILED");
    history.primary = flag(call, "PrimaryLogin");
    history.moduleName = text(call, "ModuleName");
    history.moduleVersion = text(call, "ModuleVersion");
    if (history.success && history.primary && !history.userName.isEmpty())
        history.sessionKey = openSession(s, history.userName, history.moduleName, history.moduleVersion, now);
    writeHistory(s, history, now);
    call.setOutput(QStringLiteral("LoginSessionKey"), history.sessionKey);
    call.setReturnValue(1);
}

QString storedHash(Session &s, const QString &userName)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT EncryptedPassword FROM Users WHERE UserName = ?"), {userName.trimmed()});
    return q.next() ? q.value(0).toString() : QString();
}

void checkPasswordStrength(Session &s, RoutineCall &call)
{
    const QString userName = text(call, "UserName");
    const QString password = text(call, "Password");
    QString weakness = QvPasswordHash::Weakness(userName, password);
    if (weakness.isEmpty() && QvPasswordHash::Verify(storedHash(s, userName), password))
        weakness = QStringLiteral("The new password must differ from the current one.");
    call.setOutput(QStringLiteral("ErrorMessage"), weakness);
    call.setReturnValue(weakness.isEmpty());
}

void checkPassword(Session &s, RoutineCall &call)
{
    call.setReturnValue(QvPasswordHash::Verify(storedHash(s, text(call, "UserName")), text(call, "Password")));
}

void encryptPassword(Session &, RoutineCall &call)
{
    call.setReturnValue(QvPasswordHash::Hash(text(call, "Password")));
}

} // namespace

TLoginCheckPause::TLoginCheckPause(std::function<void()> pause) { checkPause() = std::move(pause); }
TLoginCheckPause::~TLoginCheckPause() { checkPause() = nullptr; }

void Register()
{
    plat::Routines::add({QStringLiteral("qvsp_Login"),
                         {result(DataType::Integer), in("UserName", DataType::String), in("Password", DataType::String),
                          inOut("PasswordExpired", DataType::Boolean), inOut("ErrorMessage", DataType::String),
                          in("PrimaryLogin", DataType::Boolean), in("ModuleName", DataType::String),
                          in("ModuleVersion", DataType::String), inOut("LoginSessionKey", DataType::String)},
                         login, true});
    plat::Routines::add({QStringLiteral("qvsp_Logout"),
                         {result(DataType::Integer), in("LoginSessionKey", DataType::String)},
                         logout});
    plat::Routines::add({QStringLiteral("qvsp_WriteLoginHistory"),
                         {result(DataType::Integer), in("UserName", DataType::String), in("Success", DataType::Boolean),
                          in("PrimaryLogin", DataType::Boolean), in("ModuleName", DataType::String),
                          in("ModuleVersion", DataType::String), inOut("LoginSessionKey", DataType::String)},
                         writeLoginHistory});
    plat::Routines::add({QStringLiteral("qvsp_CheckPasswordStrength"),
                         {result(DataType::Boolean), in("UserName", DataType::String), in("Password", DataType::String),
                          inOut("ErrorMessage", DataType::String)},
                         checkPasswordStrength, true});
    plat::Routines::add({QStringLiteral("fnqv_CheckPassword"),
                         {result(DataType::Boolean), in("UserName", DataType::String), in("Password", DataType::String)},
                         checkPassword, true});
    plat::Routines::add({QStringLiteral("fnqv_EncryptPassword"),
                         {result(DataType::String), in("Password", DataType::String)},
                         encryptPassword, true});
}

} // namespace QvLoginRoutines

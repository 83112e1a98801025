#pragma once

#include <functional>

// The server routines of the employee master behind login, logout and
// passwords, registered by name (plat::Routines) and so the same code on both
// engines. Each writes in short transactions of its own and hashes or checks
// a password outside any: the slow argon2id step never holds the site's write
// lock (on SQLite every other workstation would wait for it).
//
//   qvsp_Login                 RETURN_VALUE int (1 success, 0 refused); UserName; Password;
//                              PasswordExpired in/out; ErrorMessage in/out; PrimaryLogin;
//                              ModuleName; ModuleVersion; LoginSessionKey in/out
//   qvsp_Logout                RETURN_VALUE int (1 when an open session was ended); LoginSessionKey
//   qvsp_WriteLoginHistory     RETURN_VALUE int; UserName; Success; PrimaryLogin; ModuleName;
//                              ModuleVersion; LoginSessionKey in/out
//   qvsp_CheckPasswordStrength RETURN_VALUE bool; UserName; Password; ErrorMessage in/out
//   fnqv_CheckPassword         RETURN_VALUE bool (the password matches); UserName; Password
//   fnqv_EncryptPassword       RETURN_VALUE text (a new argon2id hash); Password
//
// The two functions need libsodium, which SQL on PostgreSQL cannot reach, so
// they are routines the program calls rather than functions inside SQL.
//
// A primary login opens a session (LoginSessions) whose key comes back in
// LoginSessionKey; a secondary one opens none and gets an empty key. Every
// login, refusal and logout leaves a LoginHistory row.
namespace QvLoginRoutines {

// Attempts at a login's password that are checked at most until one succeeds
// or the lock they set runs out, and how long the lock lasts. The limit holds
// the checks under way and the failed ones together; only failed ones lock.
inline constexpr int kMaxFailedLogins = 5;
inline constexpr int kLockMinutes = 15;
// A check not finished this long after the latest check of its login began
// never will (its workstation stopped): it counts as failed.
inline constexpr int kCheckGiveUpSeconds = 60;

// Runs in each login's thread between its attempt being taken and its
// password being checked, while set: tests hold checks there to finish them
// in an order of their own.
class TLoginCheckPause {
public:
    explicit TLoginCheckPause(std::function<void()> pause);
    ~TLoginCheckPause();
    TLoginCheckPause(const TLoginCheckPause &) = delete;
    TLoginCheckPause &operator=(const TLoginCheckPause &) = delete;
};

void Register();

} // namespace QvLoginRoutines

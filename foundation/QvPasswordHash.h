#pragma once

#include <QDateTime>
#include <QString>

// Passwords of the employee master. A password is kept only as an argon2id
// hash (libsodium's own string form, which carries its salt and cost), taken
// of the text exactly as the caller gives it: the login and change-password
// boxes hand it over upper-cased, so every road hashes the upper-cased text.
// Checks compare in constant time.
namespace QvPasswordHash {

// The longest password the login routines take (their parameters are 15 wide).
inline constexpr int kMaxLength = 15;
inline constexpr int kMinLength = 8;
// A password older than this many days has expired and must be changed.
inline constexpr int kMaxAgeDays = 90;

// A new hash with a fresh salt; throws std::runtime_error when libsodium fails
// (out of memory).
QString Hash(const QString &password);
// Whether `password` matches `hash`; false for an empty or malformed hash.
bool Verify(const QString &hash, const QString &password);
// A stand-in hash of the same algorithm and cost as Hash makes, with a random
// salt and a random digest, so that no password matches it. Checking a
// password against it costs what checking against a real hash costs, and
// making it costs nothing: a login refused without a real hash (an unknown
// name, a locked login) takes as long as a wrong password, in the first
// refusal of a process as in any later one.
QString StandIn();

// Why `password` is too weak for the login `userName`, or empty when it is
// strong enough: 8 to 15 characters, at least one letter and one digit, and
// not containing the login name (without regard to case).
QString Weakness(const QString &userName, const QString &password);

// Whether a password last changed at `lastChanged` (invalid: never) must be
// changed at `now`; `changeNow` is the administrator's demand.
bool Expired(const QDateTime &lastChanged, bool changeNow, const QDateTime &now);

// A random password of `length` upper-case letters and digits (at least one
// of each, no look-alikes such as 0/O and 1/I), as the boxes would type it.
QString Generate(int length = 10);

} // namespace QvPasswordHash

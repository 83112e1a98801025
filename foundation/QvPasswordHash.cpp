/*
 * Makes and checks the argon2id password strings and holds the rules for choosing, ageing and
 * generating passwords. Hash and StandIn both give strings that Verify reads, and these carry
 * their own salt and cost, so no other state is needed. The functions that call libsodium pass
 * through ensureSodium first; Weakness and Expired are plain checks on their arguments.
 */
#include "foundation/QvPasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace QvPasswordHash {

namespace {

void ensureSodium()
{
    // The static runs sodium_init once, even with several threads, and keeps its result, so after
    // a failure each later call throws again.
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("The password library could not be initialised.");
}

} // namespace

QString Hash(const QString &password)
{
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("A password hash could not be made (out of memory).");
    return QString::fromLatin1(out);
}

bool Verify(const QString &hash, const QString &password)
{
    ensureSodium();
    const QByteArray stored = hash.trimmed().toLatin1();
    // The buffer size counts the closing zero byte, so a stored text of that length or more cannot
    // be one Hash made.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray bytes = password.toUtf8();
    // The stored form names its own algorithm and cost; only argon2id is ours.
    if (!stored.startsWith(crypto_pwhash_STRPREFIX)) return false;
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
}

QString StandIn()
{
    ensureSodium();
    unsigned char salt[crypto_pwhash_SALTBYTES];
    unsigned char digest[32];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(digest, sizeof digest);
    auto base64 = [](const unsigned char *bytes, size_t size) {
        // The encoded length includes the closing zero byte: 16 salt bytes need 23 for 22
        // characters. Reading from constData() stops at that zero and keeps it out of the result.
        QByteArray out(qsizetype(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)), '\0');
        sodium_bin2base64(out.data(), size_t(out.size()), bytes, size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
        return QString::fromLatin1(out.constData());
    };
    // libsodium's own string form: "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<digest>"
    // (19 is version 1.3 of the algorithm, the one libsodium makes).
    return QStringLiteral("%1v=19$m=%2,t=%3,p=1$%4$%5")
        .arg(QLatin1String(crypto_pwhash_STRPREFIX))
        .arg(qulonglong(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024))
        .arg(qulonglong(crypto_pwhash_OPSLIMIT_INTERACTIVE))
        .arg(base64(salt, sizeof salt), base64(digest, sizeof digest));
}

QString Weakness(const QString &userName, const QString &password)
{
    if (password.size() < kMinLength || password.size() > kMaxLength)
        return QStringLiteral("The password must be %1 to %2 characters long.").arg(kMinLength).arg(kMaxLength);
    bool letter = false, digit = false;
    for (const QChar c : password) {
        letter = letter || c.isLetter();
        digit = digit || c.isDigit();
    }
    if (!letter || !digit) return QStringLiteral("The password must contain at least one letter and one digit.");
    const QString name = userName.trimmed();
    // An empty name has to be skipped, because every password contains the empty string.
    if (!name.isEmpty() && password.contains(name, Qt::CaseInsensitive))
        return QStringLiteral("The password must not contain the user name.");
    return {};
}

bool Expired(const QDateTime &lastChanged, bool changeNow, const QDateTime &now)
{
    if (changeNow || !lastChanged.isValid()) return true;
    // The limit itself counts as expired: changed on 1 January at 08:00 in a common year, a
    // password expires on 1 April at 08:00.
    return lastChanged.addDays(kMaxAgeDays) <= now;
}

QString Generate(int length)
{
    ensureSodium();
    static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    static const char digits[] = "23456789";
    static const QByteArray all = QByteArray(letters) + digits;
    // One character can never be both letter and digit, so a shorter length would loop forever.
    if (length < 2) length = 2;
    for (;;) {
        QString out;
        bool hasLetter = false, hasDigit = false;
        for (int i = 0; i < length; ++i) {
            const char c = all.at(int(randombytes_uniform(uint32_t(all.size()))));
            (c >= 'A' ? hasLetter : hasDigit) = true;
            out += QLatin1Char(c);
        }
        // A draw lacking either kind is thrown away whole rather than patched, which keeps all
        // accepted passwords equally likely.
        if (hasLetter && hasDigit) return out;
    }
}

} // namespace QvPasswordHash

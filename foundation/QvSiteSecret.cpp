/*
 * Seals texts with libsodium's secretbox and opens them again, using a 32-byte key held in the
 * object. The key comes from a base64 file, given by path or named in the settings; both loaders
 * end in the constructor, which checks the length. A sealed text is the prefix followed by the
 * base64 of nonce, authentication tag and ciphertext, and Open takes it apart in that order.
 * Failures are thrown as EQvSecretError.
 */
#include "foundation/QvSiteSecret.h"

#include "foundation/QvConfigInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>

namespace {

void ensureSodium()
{
    // The static runs sodium_init once and keeps its result, so after a failed start each later
    // call throws as well.
    static const int ready = sodium_init();
    if (ready < 0) throw EQvSecretError(QStringLiteral("The cryptography library could not start."));
}

} // namespace

TQvSiteSecret::TQvSiteSecret(QByteArray key) : m_key(std::move(key))
{
    // Bad base64 raises no error when a key file is decoded, so an empty or cut-off file shows up
    // here as a wrong length.
    if (m_key.size() != kKeyBytes) throw EQvSecretError(QStringLiteral("The site's secret key is damaged."));
}

TQvSiteSecret TQvSiteSecret::FromSettings(const TQuorvaneIni &ini)
{
    const QString named = ini.SettingsFile().readString(QStringLiteral("Server"), QStringLiteral("SecretKeyFile")).trimmed();
    if (named.isEmpty())
        throw EQvSecretError(QStringLiteral("The site has no secret key (settings file, [Server] SecretKeyFile)."));
    // A relative name counts from the settings file's folder, not from the working directory; an
    // absolute one is taken as it is.
    const QString file = QFileInfo(ini.QuorvaneIni()).dir().absoluteFilePath(named);
    return FromFile(file);
}

TQvSiteSecret TQvSiteSecret::FromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EQvSecretError(QStringLiteral("The site's secret key cannot be read: %1").arg(f.errorString()));
    const QByteArray key = QByteArray::fromBase64(f.readAll().trimmed());
    return TQvSiteSecret(key);
}

void TQvSiteSecret::WriteNewKeyFile(const QString &fileName)
{
    ensureSodium();
    QByteArray key(kKeyBytes, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    // NewOnly below refuses an existing file, so the old one has to go first. Texts sealed with
    // the replaced key do not open with the new one.
    if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
        throw EQvSecretError(QStringLiteral("Cannot replace %1.").arg(fileName));
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode))
        throw EQvSecretError(QStringLiteral("Cannot write %1: %2").arg(fileName, f.errorString()));
    // On Unix the mode given to open is narrowed by the process umask; this sets it exactly.
    f.setPermissions(mode);
    const QByteArray text = key.toBase64() + '\n';
    sodium_memzero(key.data(), size_t(key.size()));
    if (f.write(text) != text.size() || !f.flush())
        throw EQvSecretError(QStringLiteral("Cannot write %1: %2").arg(fileName, f.errorString()));
}

QString TQvSiteSecret::Seal(const QString &plain) const
{
    if (plain.isEmpty()) return {};
    ensureSodium();
    const QByteArray message = plain.toUtf8();
    QByteArray nonce(crypto_secretbox_NONCEBYTES, '\0');
    // A nonce must not repeat under one key. Because it is random, sealing the same text twice
    // gives different results, so sealed texts cannot be compared for equality.
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    // The box holds a 16-byte tag and the message. A 10-byte text gives 26 bytes, 50 with the
    // 24-byte nonce, so 68 base64 characters and 72 with the prefix.
    QByteArray box(qsizetype(crypto_secretbox_MACBYTES) + message.size(), '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(box.data()),
                          reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
                          reinterpret_cast<const unsigned char *>(nonce.constData()),
                          reinterpret_cast<const unsigned char *>(m_key.constData()));
    return QLatin1String(kPrefix) + QString::fromLatin1((nonce + box).toBase64());
}

QString TQvSiteSecret::Open(const QString &sealed) const
{
    if (sealed.isEmpty()) return {};
    ensureSodium();
    const QString bad = QStringLiteral("A stored secret cannot be read with the site's key.");
    if (!IsSealed(sealed)) throw EQvSecretError(bad);
    const QByteArray bytes = QByteArray::fromBase64(sealed.mid(int(qstrlen(kPrefix))).toLatin1());
    const qsizetype head = qsizetype(crypto_secretbox_NONCEBYTES) + qsizetype(crypto_secretbox_MACBYTES);
    // Keeps the size below from going negative. Exactly `head` bytes would be an empty message.
    if (bytes.size() < head) throw EQvSecretError(bad);
    QByteArray plain(bytes.size() - head, '\0');
    // The tag is checked before anything is decrypted; a changed text or another key gives a
    // nonzero result.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   reinterpret_cast<const unsigned char *>(bytes.constData()) + crypto_secretbox_NONCEBYTES,
                                   quint64(bytes.size()) - crypto_secretbox_NONCEBYTES,
                                   reinterpret_cast<const unsigned char *>(bytes.constData()),
                                   reinterpret_cast<const unsigned char *>(m_key.constData())) != 0)
        throw EQvSecretError(bad);
    return QString::fromUtf8(plain);
}

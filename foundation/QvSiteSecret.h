#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

class TQuorvaneIni;

// A secret could not be sealed or opened: no key, a damaged key file, or a
// sealed text that this key did not make.
class EQvSecretError : public std::runtime_error {
public:
    explicit EQvSecretError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Secrets the site keeps in its databases (IP camera passwords) are sealed
// with the site's secret key (libsodium secretbox: XSalsa20-Poly1305, a fresh
// nonce per text). The key is 32 random bytes in a file of its own, readable
// by its owner only, named by [Server] SecretKeyFile of the settings file
// (relative to the settings file's folder); the site generator makes it. It
// is never in the program nor in the databases.
class TQvSiteSecret {
public:
    static constexpr int kKeyBytes = 32;
    // The prefix of a sealed text: its form and version.
    static constexpr const char *kPrefix = "sb1:";

    // A key given as bytes (kKeyBytes of them).
    explicit TQvSiteSecret(QByteArray key);
    // The key of the site whose settings file is `ini`; throws EQvSecretError
    // when the file names none or the key file cannot be read.
    static TQvSiteSecret FromSettings(const TQuorvaneIni &ini);
    // Reads a key file (base64 text); throws EQvSecretError.
    static TQvSiteSecret FromFile(const QString &fileName);
    // Writes a new random key file, readable and writable by its owner only;
    // throws EQvSecretError.
    static void WriteNewKeyFile(const QString &fileName);

    // The empty text stays empty; anything else is sealed anew.
    QString Seal(const QString &plain) const;
    // The text sealed by Seal; the empty text gives empty. Throws
    // EQvSecretError for a text that is not sealed by this key.
    QString Open(const QString &sealed) const;
    static bool IsSealed(const QString &text) { return text.startsWith(QLatin1String(kPrefix)); }

private:
    QByteArray m_key;
};

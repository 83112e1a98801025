/*
 * Checks the sealing of passwords with a site's key file. WriteNewKeyFile makes a random key,
 * FromFile loads it, and Seal and Open turn a text into a prefixed base64 form and back. A changed
 * text, a wrong key or a damaged key file has to end in EQvSecretError and never in a wrong
 * password. Each test keeps its key files in its own temporary folder.
 */
#include "foundation/QvSiteSecret.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Writes a new key file and returns its path. Two keys in one folder need two names.
QString keyFile(const QTemporaryDir &dir, const QString &name = QStringLiteral("Site.key"))
{
    const QString file = dir.filePath(name);
    TQvSiteSecret::WriteNewKeyFile(file);
    return file;
}

} // namespace

TEST(SiteSecret, SealedTextsOpenOnlyWithTheirKeyAndNeverShowThePassword)
{
    QTemporaryDir dir;
    const TQvSiteSecret key = TQvSiteSecret::FromFile(keyFile(dir));
    const TQvSiteSecret other = TQvSiteSecret::FromFile(keyFile(dir, QStringLiteral("Other.key")));

    for (const QString &plain : {QStringLiteral("a"), QStringLiteral("Pa55word-123456"), QStringLiteral("mot de passe é")}) {
        SCOPED_TRACE(qPrintable(plain));
        const QString sealed = key.Seal(plain);
        EXPECT_TRUE(TQvSiteSecret::IsSealed(sealed));
        // (One letter may turn up in base64 by chance; the longer ones hold characters it never makes.)
        if (plain.size() > 1) {
            EXPECT_FALSE(sealed.contains(plain));
        }
        EXPECT_NE(sealed, key.Seal(plain)) << "a fresh nonce every time";
        EXPECT_EQ(key.Open(sealed), plain);
        // The wrong key is detected and reported, not answered with garbled text.
        EXPECT_THROW(other.Open(sealed), EQvSecretError);
        // One bit changed anywhere in nonce, tag or text is refused.
        const QByteArray bytes = QByteArray::fromBase64(sealed.mid(4).toLatin1());
        for (qsizetype at : {qsizetype(0), qsizetype(30), bytes.size() - 1}) {
            QByteArray changed = bytes;
            // The exclusive or flips the lowest bit, so the byte differs whatever its value was.
            changed[at] = char(changed.at(at) ^ 0x01);
            EXPECT_THROW(key.Open(QStringLiteral("sb1:") + QString::fromLatin1(changed.toBase64())), EQvSecretError) << at;
        }
    }
    // An empty password is not sealed at all, and Open accepts the empty text in return. Any other
    // text without the prefix is refused, as the list below shows with "secret".
    EXPECT_EQ(key.Seal(QString()), QString()) << "no password stays no password";
    EXPECT_EQ(key.Open(QString()), QString());
    for (const QString &bad : {QStringLiteral("secret"), QStringLiteral("sb1:"), QStringLiteral("sb1:!!notbase64")})
        EXPECT_THROW(key.Open(bad), EQvSecretError) << qPrintable(bad);
}

TEST(SiteSecret, KeyFileIsRandomOwnerOnlyAndADamagedOneIsRefused)
{
    QTemporaryDir dir;
    const QString a = keyFile(dir, QStringLiteral("a.key"));
    const QString b = keyFile(dir, QStringLiteral("b.key"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
    // The mask keeps the permission bits: read and write for the owner, nothing for group and
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    EXPECT_NE(fa.readAll(), fb.readAll());

    QFile shortKey(dir.filePath(QStringLiteral("short.key")));
    ASSERT_TRUE(shortKey.open(QIODevice::WriteOnly));
    // Valid base64 of only 16 bytes, so the file has to be refused for the key's length and not
    // for its encoding.
    shortKey.write(QByteArray(16, 'k').toBase64());
    shortKey.close();
    EXPECT_THROW(TQvSiteSecret::FromFile(shortKey.fileName()), EQvSecretError);
    // A missing file is an error; no new key is made in its place, since texts sealed with the old
    // key would not open with it.
    EXPECT_THROW(TQvSiteSecret::FromFile(dir.filePath(QStringLiteral("missing.key"))), EQvSecretError);
}

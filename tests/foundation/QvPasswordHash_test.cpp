/*
 * Exercises password hashing, the expiry rule, generated passwords and the text codes of access
 * levels. Hash gives a salted Argon2id text which Verify checks against a typed password, so the
 * tests compare through Verify and never expect two hashes to be equal. StandIn has to look like a
 * Hash result to libsodium and still fail every password tried. Each test builds its own values
 * and passes the current time in, so none relies on another.
 */
#include "foundation/QvPasswordHash.h"
#include "foundation/QvUserAccessLib.h"
#include "foundation/utDateTimeFormat.h"

#include <QSet>
#include <gtest/gtest.h>
#include <sodium.h>

TEST(QvPasswordHash, HashesAreSaltedArgon2idOfTheExactText)
{
    const QString a = QvPasswordHash::Hash(QStringLiteral("GATE7KEEPER"));
    const QString b = QvPasswordHash::Hash(QStringLiteral("GATE7KEEPER"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_NE(a, b) << "every hash has its own salt";
    EXPECT_TRUE(QvPasswordHash::Verify(a, QStringLiteral("GATE7KEEPER")));
    EXPECT_TRUE(QvPasswordHash::Verify(b, QStringLiteral("GATE7KEEPER")));
    EXPECT_FALSE(QvPasswordHash::Verify(a, QStringLiteral("gate7keeper"))) << "the text as given, not folded";
    EXPECT_FALSE(QvPasswordHash::Verify(a, QStringLiteral("GATE7KEEPER ")));
    EXPECT_FALSE(QvPasswordHash::Verify(a, QString()));
    // The stored text itself may be damaged: empty, the bare password, a right prefix with rubbish
    // behind it, or a real hash cut at 40 characters. Verify has to answer false for these, also
    // where the stored text equals the password.
    for (const QString &bad : {QString(), QStringLiteral("GATE7KEEPER"), QStringLiteral("$argon2id$garbage"), a.left(40)})
        EXPECT_FALSE(QvPasswordHash::Verify(bad, QStringLiteral("GATE7KEEPER"))) << qPrintable(bad);
}

// An unknown or locked login is checked against the stand-in: it must cost
// what a real hash costs (same algorithm, version and parameters, so that
// libsodium does the same work) and let no password in.
TEST(QvPasswordHash, StandInCostsWhatARealHashCostsAndMatchesNothing)
{
    const QString real = QvPasswordHash::Hash(QStringLiteral("GATE7KEEPER"));
    const QString standIn = QvPasswordHash::StandIn();
    // The text starts with '$', so field 0 is empty and fields 1 to 3 are algorithm, version and
    // cost parameters. Salt and digest follow from field 4 and differ on every call.
    const auto parameters = [](const QString &hash) { return hash.section(u'$', 0, 3); };
    EXPECT_EQ(parameters(standIn), parameters(real));
    // libsodium answers 0 for matching limits, 1 for other limits and -1 for a text it cannot
    // read, so only 0 will do.
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(standIn.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0)
        << "libsodium reads it as a hash of the program's own cost: " << qPrintable(standIn);
    EXPECT_EQ(standIn.section(u'$', 4).size(), real.section(u'$', 4).size()) << "salt and digest of a real hash's size";
    EXPECT_NE(QvPasswordHash::StandIn(), standIn) << "every stand-in has its own salt and digest";
    for (const QString &password : {QString(), QStringLiteral("GATE7KEEPER"), QStringLiteral("A")})
        EXPECT_FALSE(QvPasswordHash::Verify(standIn, password));
}

TEST(QvPasswordHash, ExpiryAndGeneratedPasswords)
{
    const QDateTime now(QDate(2025, 6, 2), QTime(8, 0));
    // The limit is inclusive: a password set 89 days ago still holds, one set exactly 90 days ago
    // (4 March for this date) has expired.
    EXPECT_FALSE(QvPasswordHash::Expired(now.addDays(-89), false, now));
    EXPECT_TRUE(QvPasswordHash::Expired(now.addDays(-90), false, now));
    // The flag expires even a password set this moment, and a missing date counts as expired.
    EXPECT_TRUE(QvPasswordHash::Expired(now, true, now));
    EXPECT_TRUE(QvPasswordHash::Expired(QDateTime(), false, now));

    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString p = QvPasswordHash::Generate();
        EXPECT_EQ(p.size(), 10);
        EXPECT_EQ(p, p.toUpper()) << "typed into upper-case boxes";
        // An empty answer from Weakness means no objection, so a generated password has to pass
        // the program's own rules.
        EXPECT_EQ(QvPasswordHash::Weakness(QStringLiteral("CMORGAN"), p), QString()) << qPrintable(p);
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(QvUserAccessLib, StrToAccessLevel)
{
    // "XX" is a valid code meaning no access, unlike the unknown "ZZ" below, which throws. Letter
    // case is ignored, but a leading blank is not trimmed.
    EXPECT_EQ(StrToAccessLevel(QStringLiteral("XX")), salNone);
    EXPECT_EQ(StrToAccessLevel(QStringLiteral("la")), salLimited);
    EXPECT_EQ(StrToAccessLevel(QStringLiteral("Fa")), salFull);
    for (const QString &bad : {QStringLiteral("ZZ"), QString(), QStringLiteral(" FA")}) {
        try {
            StrToAccessLevel(bad);
            // Reached only when the call above did not throw.
            ADD_FAILURE() << "no error for " << qPrintable(bad);
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid access level '") + bad + u'\'');
        }
    }
    EXPECT_EQ(AccessLevelToStr(salLimited), QStringLiteral("LA"));
}

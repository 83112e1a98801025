#include "foundation/QvPasswordHash.h"
#include "foundation/QvUserAccessLib.h"
#include "foundation/utDateTimeFormat.h"

#include <QSet>
#include <gtest/gtest.h>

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
    for (const QString &bad : {QString(), QStringLiteral("GATE7KEEPER"), QStringLiteral("$argon2id$garbage"), a.left(40)})
        EXPECT_FALSE(QvPasswordHash::Verify(bad, QStringLiteral("GATE7KEEPER"))) << qPrintable(bad);
}

TEST(QvPasswordHash, ExpiryAndGeneratedPasswords)
{
    const QDateTime now(QDate(2025, 6, 2), QTime(8, 0));
    EXPECT_FALSE(QvPasswordHash::Expired(now.addDays(-89), false, now));
    EXPECT_TRUE(QvPasswordHash::Expired(now.addDays(-90), false, now));
    EXPECT_TRUE(QvPasswordHash::Expired(now, true, now));
    EXPECT_TRUE(QvPasswordHash::Expired(QDateTime(), false, now));

    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString p = QvPasswordHash::Generate();
        EXPECT_EQ(p.size(), 10);
        EXPECT_EQ(p, p.toUpper()) << "typed into upper-case boxes";
        EXPECT_EQ(QvPasswordHash::Weakness(QStringLiteral("CMORGAN"), p), QString()) << qPrintable(p);
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(QvUserAccessLib, StrToAccessLevel)
{
    EXPECT_EQ(StrToAccessLevel(QStringLiteral("XX")), salNone);
    EXPECT_EQ(StrToAccessLevel(QStringLiteral("la")), salLimited);
    EXPECT_EQ(StrToAccessLevel(QStringLiteral("Fa")), salFull);
    for (const QString &bad : {QStringLiteral("ZZ"), QString(), QStringLiteral(" FA")}) {
        try {
            StrToAccessLevel(bad);
            ADD_FAILURE() << "no error for " << qPrintable(bad);
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid access level '") + bad + u'\'');
        }
    }
    EXPECT_EQ(AccessLevelToStr(salLimited), QStringLiteral("LA"));
}

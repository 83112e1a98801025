/*
 * Runs the database function fnqv_GetUniqueID against a real site. Without an argument it makes a
 * fresh key, with a GUID it encodes that GUID. The results have to agree with UniqueIDFromGuid in
 * the program, so the two encodings can only be changed together.
 */
#include "foundation/QvUniqueID.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestSite.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// The server's key function gives keys of the program's form on both engines.
class ServerUniqueID : public ::testing::Test {
protected:
    // Declared before the connection, so the site is destroyed after it.
    testsupport::TestSite site;
    plat::Connection db;
    void SetUp() override { db.setConnectionString(site.connectionString(QStringLiteral("JAIL"))); }
};

TEST_F(ServerUniqueID, FreshKeysHaveTheProgramsForm)
{
    // 22 symbols of six bits would hold 132 bits, but a GUID has 128. The first symbol therefore
    // carries only two bits and stays within 0 to 3.
    static const QRegularExpression form(QStringLiteral("^[0-3][0-9A-Za-z{|]{21}$"));
    const QString a = db.scalar(QStringLiteral("SELECT fnqv_GetUniqueID()")).toString();
    const QString b = db.scalar(QStringLiteral("SELECT fnqv_GetUniqueID()")).toString();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(form.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);

    // One key per row, not one per statement.
    const QVariant distinct = db.scalar(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "SELECT COUNT(DISTINCT k) FROM (SELECT fnqv_GetUniqueID() AS k FROM n) keys"));
    EXPECT_EQ(distinct.toInt(), 200);
}

TEST_F(ServerUniqueID, EncodesAGivenGuidAsTheProgramDoes)
{
    const QString sql = QStringLiteral("SELECT fnqv_GetUniqueID(:G)");
    EXPECT_EQ(db.scalar(sql, {{QStringLiteral("G"), QStringLiteral("21EC2020-3AEA-1069-A2DD-08002B30309D")}}).toString(),
              QStringLiteral("0Xx20WEkeGQQBT200hC32T"));
    // Braces, dashes and letter case do not matter: both spellings hold the same 32 digits and
    // give the same key.
    for (const QString &form : {QStringLiteral("{21EC2020-3AEA-1069-A2DD-08002B30309D}"),
                                QStringLiteral("21ec20203aea1069a2dd08002b30309d")})
        EXPECT_EQ(db.scalar(sql, {{QStringLiteral("G"), form}}).toString(), QStringLiteral("0Xx20WEkeGQQBT200hC32T"))
            << form.toStdString();
    // Leading zeros are kept, so the zero GUID still fills all 22 places.
    EXPECT_EQ(db.scalar(sql, {{QStringLiteral("G"), QStringLiteral("00000000-0000-0000-0000-000000000000")}}).toString(),
              QString(22, u'0'));
    // Random GUIDs compare the server's encoding with the program's beyond the fixed examples.
    for (int i = 0; i < 50; ++i) {
        const QUuid guid = QUuid::createUuid();
        const QString text = guid.toString(QUuid::WithoutBraces);
        EXPECT_EQ(db.scalar(sql, {{QStringLiteral("G"), text}}).toString(), UniqueIDFromGuid(guid)) << text.toStdString();
    }
    // A null argument gives null, neither a fresh key nor an error.
    EXPECT_TRUE(db.scalar(sql, {{QStringLiteral("G"), QVariant(QMetaType::fromType<QString>())}}).isNull());
    // The second text is a GUID one digit short; it is refused and not padded.
    for (const QString &bad : {QStringLiteral("not a guid"), QStringLiteral("21EC2020-3AEA-1069-A2DD-08002B30309")})
        EXPECT_THROW(db.scalar(sql, {{QStringLiteral("G"), bad}}), plat::DbError) << bad.toStdString();
}

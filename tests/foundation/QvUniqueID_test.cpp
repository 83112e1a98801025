/*
 * Checks the encoding of GUIDs as 22-symbol keys. The hexadecimal digits are taken in groups of
 * three from the right, and each group becomes two symbols of a 64-symbol alphabet. Fixed examples
 * cover the encoding and its helpers, and a long run checks fresh keys for form and repeats.
 */
#include "foundation/QvUniqueID.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Tests length, alphabet and first symbol in this order, so that key[0] is read only from a key of
// full length.
bool wellFormed(const QString &key)
{
    if (key.size() != kUniqueKeyLength) return false;
    for (const QChar c : key)
        if (!QByteArray(kUniqueKeyAlphabet).contains(char(c.unicode()))) return false;
    // The leading group holds two hexadecimal digits: at most 255 = "3|".
    return key[0] >= u'0' && key[0] <= u'3';
}

} // namespace

TEST(UniqueID, EncodesGuidsByGroupsOfThreeDigits)
{
    // 32 digits make one group of two and ten groups of three, hence 22 symbols. The all-F case
    // shows the highest key.
    const struct {
        const char *guid;
        const char *key;
    } cases[] = {
        {"{21EC2020-3AEA-1069-A2DD-08002B30309D}", "0Xx20WEkeGQQBT200hC32T"},
        {"{00000000-0000-0000-0000-000000000000}", "0000000000000000000000"},
        {"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", "3|||||||||||||||||||||"},
    };
    for (const auto &c : cases) {
        const QUuid guid = QUuid::fromString(QLatin1String(c.guid));
        EXPECT_EQ(UniqueIDFromGuid(guid), QLatin1String(c.key)) << c.guid;
    }
}

TEST(UniqueID, SymbolsAndDigits)
{
    // Two symbols hold 0 to 4095: 4095 is 63 * 64 + 63, so "||", and 64 is 1 * 64 + 0, so "10".
    // From 4096 on the number does not fit and throws; it is not cut.
    EXPECT_EQ(IntToKeySymbols(2, 4095), QStringLiteral("||"));
    EXPECT_EQ(IntToKeySymbols(2, 64), QStringLiteral("10"));
    EXPECT_EQ(IntToKeySymbols(3, 0), QStringLiteral("000"));
    EXPECT_THROW(IntToKeySymbols(2, 4096), std::out_of_range);
    EXPECT_THROW(IntToKeySymbols(2, -1), std::out_of_range);

    EXPECT_EQ(HexDigitsOnly(QStringLiteral("{21ec-xyz-0F}")), QStringLiteral("21EC0F"));
    // Groups from the right: "1" | "FFF" -> "01" "||".
    EXPECT_EQ(HexToKeySymbols(QStringLiteral("1FFF")), QStringLiteral("01||"));
    EXPECT_EQ(HexToKeySymbols(QString()), QString());
}

TEST(UniqueID, FreshKeysAreWellFormedAndNeverRepeat)
{
    QSet<QString> seen;
    seen.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        const QString key = GetUniqueID();
        ASSERT_TRUE(wellFormed(key)) << key.toStdString();
        seen.insert(key);
    }
    // A repeated key would leave the set smaller than the number of rounds.
    EXPECT_EQ(seen.size(), 100000);
}

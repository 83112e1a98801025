#include "platform/os/IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A settings file is read as the program has always read it: names without
// regard to case, the first of a key given twice, a section given twice one
// section, keys in the order first written; and a file of any length read
// whole and right.
namespace {

TEST(IniFile, NamesFoldTheFirstKeyCountsAndSectionsGivenTwiceAreOne)
{
    const plat::IniFile ini = plat::IniFile::fromText(QStringLiteral("\xFEFF; a comment\nBefore=ignored\n"
                                                                     "[Site]\r\nName = first \r\nname=second\n# Name=third\n"
                                                                     "Path=a=b;c\n=no key\nno value line\n"
                                                                     "[ Ärzte ]\nKey=1\n"
                                                                     "[SITE]\nNAME=fourth\nZone=z\n"
                                                                     "\xFEFF[Empty]\n"
                                                                     "[ärzte]\nkey=2\nÖl=3\n"));
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Site"), QStringLiteral("Ärzte"), QStringLiteral("Empty")}));
    EXPECT_EQ(ini.keys(QStringLiteral("site")), (QStringList{QStringLiteral("Name"), QStringLiteral("Path"), QStringLiteral("Zone")}));
    EXPECT_EQ(ini.keys(QStringLiteral("ÄRZTE")), (QStringList{QStringLiteral("Key"), QStringLiteral("Öl")}));
    EXPECT_EQ(ini.keys(QStringLiteral("Missing")), QStringList());
    const struct {
        const char *section, *key;
        const char *value; // null: absent
    } cases[] = {
        {"Site", "Name", "first"},   {"sItE", "NAME", "first"}, {"Site", "Path", "a=b;c"},  {"Site", "Zone", "z"},
        {"Ärzte", "KEY", "1"},       {"ÄRZTE", "öl", "3"},       {"Site", "Before", nullptr}, {"Site", "no value line", nullptr},
        {"Site", "", nullptr},       {"Empty", "Key", nullptr},  {"Missing", "Name", nullptr},
    };
    for (const auto &c : cases) {
        const QString section = QString::fromUtf8(c.section), key = QString::fromUtf8(c.key);
        SCOPED_TRACE(qPrintable(section + u'/' + key));
        EXPECT_EQ(ini.hasKey(section, key), c.value != nullptr);
        EXPECT_EQ(ini.readString(section, key, QStringLiteral("<none>")), c.value ? QString::fromUtf8(c.value) : QStringLiteral("<none>"));
    }
    EXPECT_TRUE(ini.hasSection(QStringLiteral("empty")));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("Before")));
}

// A long file (a padded backup mark, a settings file grown by hand) is read
// whole: every key with its value, the first of each key given twice, in order.
TEST(IniFile, ALongFileIsReadWhole)
{
    constexpr int kKeys = 120000;
    QByteArray text = "[Files]\n";
    for (int i = 0; i < kKeys; ++i) text += "Key" + QByteArray::number(i) + '=' + QByteArray::number(i * 7) + '\n';
    text += "[Other]\nA=1\n[FILES]\n";
    for (int i = 0; i < kKeys; i += 1000) text += "KEY" + QByteArray::number(i) + "=later\n";
    text += "Last=end\n";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath(QStringLiteral("Long.ini"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(text), text.size());
    }
    bool ok = false;
    const plat::IniFile ini = plat::IniFile::load(file, &ok);
    ASSERT_TRUE(ok);
    const QStringList keys = ini.keys(QStringLiteral("files"));
    ASSERT_EQ(keys.size(), kKeys + 1);
    for (int i = 0; i < kKeys; ++i) {
        const QString key = QStringLiteral("Key%1").arg(i);
        ASSERT_EQ(keys.at(i), key);
        ASSERT_EQ(ini.readInteger(QStringLiteral("Files"), key.toUpper(), -1), i * 7) << qPrintable(key);
    }
    EXPECT_EQ(keys.last(), QStringLiteral("Last"));
    EXPECT_EQ(ini.readString(QStringLiteral("Files"), QStringLiteral("last")), QStringLiteral("end"));
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Files"), QStringLiteral("Other")}));
}

} // namespace

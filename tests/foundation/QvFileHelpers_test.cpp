/*
 * Checks file naming, the temporary folder, the computer name and the time stamps written into SQL
 * text. The file tests work on real files in a temporary folder, while the computer name and the
 * prompts are scripted. Current system, date formats and prompt are shared settings, so a test
 * puts its own in place before calling the helper.
 */
#include "foundation/QvFileHelpers.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/os/System.h"
#include "platform/seam/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates an empty file. A failed assertion leaves this function but not the test that called it.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(FileHelpers, UniqueFileNamesCountFromTheUnnumberedName)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    EXPECT_EQ(GetUniqueFileName(report, false), report);
    touch(report);
    touch(dir.filePath(QStringLiteral("report (2).pdf")));
    // Numbering starts at 2: the plain name and (2) are taken, so (3) is next. The number goes
    // before the extension.
    EXPECT_EQ(GetUniqueFileName(report, false), dir.filePath(QStringLiteral("report (3).pdf")));
    // A gap is filled: each try starts again from the unnumbered name.
    touch(dir.filePath(QStringLiteral("notes")));
    touch(dir.filePath(QStringLiteral("notes (3)")));
    EXPECT_EQ(GetUniqueFileName(dir.filePath(QStringLiteral("notes")), false), dir.filePath(QStringLiteral("notes (2)")));
}

TEST(FileHelpers, TheTemporaryFolderIsTheUsersOwn)
{
    const QString folder = GetTempFolder(false);
    EXPECT_TRUE(GetTempFolder(true).endsWith(u'/'));
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    // Group and others must have no read or write right; the owner's rights are not checked.
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    EXPECT_TRUE(GetUniqueFileName(QStringLiteral("help.chm"), true).startsWith(GetTempFolder(true)));
}

class NamedComputer : public plat::System {
public:
    QString name;
    QString computerName() const override { return name; }
};

TEST(FileHelpers, TheComputerNameIsNeverEmpty)
{
    NamedComputer machine;
    plat::System::setCurrent(&machine);
    // A name of blanks counts as empty, and a long one is cut to 16 characters.
    const struct {
        const char *name, *expected;
    } cases[] = {{"", "unknown"}, {"  ", "unknown"}, {"VISIT-DESK-1", "VISIT-DESK-1"}, {"A-VERY-LONG-WORKSTATION", "A-VERY-LONG-WORK"}};
    for (const auto &c : cases) {
        machine.name = QLatin1String(c.name);
        EXPECT_EQ(GetLocalComputerName(), QLatin1String(c.expected)) << c.name;
    }
    // machine is local to this test, so the shared pointer is cleared before it goes out of scope.
    plat::System::setCurrent(nullptr);
}

TEST(FileHelpers, SqlTimeStamps)
{
    // The default formats read the month first, so 3/5/2015 is the fifth of March.
    DateTimeFormats::setCurrent(DateTimeFormats());
    plat::ScriptedPrompt prompt;
    plat::PromptScope scope(prompt);
    prompt.setAcknowledgeNotices(true);
    // The result brings its own quotes and a blank at both ends. endOfMinute sets the seconds to
    // 59, so 14:07 as an upper limit takes in the whole minute.
    const struct {
        const char *date, *time;
        bool endOfMinute;
        const char *expected; // nullptr: refused
    } cases[] = {
        {"3/5/2015", "14:07", false, " '2015-03-05 14:07:00' "},
        {"3/5/2015", "14:07", true, " '2015-03-05 14:07:59' "},
        {"3/5/2015", "2:07 PM", false, " '2015-03-05 14:07:00' "},
        {"12/31/2015", "0:00", true, " '2015-12-31 00:00:59' "},
        {"13/45/2015", "14:07", false, nullptr},
        {"3/5/2015", "25:99", false, nullptr},
        {"", "", false, nullptr},
    };
    for (const auto &c : cases) {
        prompt.clear();
        const std::optional<QString> stamp = GetSQLTimeStamp(QLatin1String(c.date), QLatin1String(c.time), c.endOfMinute);
        if (c.expected) {
            // value_or turns an unexpected refusal into a readable mismatch, where reading the
            // missing value would throw.
            EXPECT_EQ(stamp.value_or(QStringLiteral("<none>")), QLatin1String(c.expected)) << c.date << ' ' << c.time;
            EXPECT_TRUE(prompt.calls().isEmpty());
        } else {
            EXPECT_FALSE(stamp.has_value()) << c.date << ' ' << c.time;
            EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("The date/time selected is not a valid date/time.")});
        }
    }
}

} // namespace

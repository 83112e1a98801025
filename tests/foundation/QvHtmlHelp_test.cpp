/*
 * Checks the help service from opening a file to removing its copies, with the desktop replaced by
 * fakes: MountedSystem says which folder is a network share, and RecordingViewer notes what would
 * be shown. A local file goes straight to the viewer. One on the share is copied first, and
 * slTempFiles remembers the copy until the service object is destroyed. The application-wide calls
 * run between InitHtmlHelp and DoneHtmlHelp, while the fixture's fakes are installed.
 */
#include "foundation/QvHtmlHelp.h"
#include "platform/os/DocumentViewer.h"
#include "platform/os/System.h"
#include "platform/seam/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The viewer of the test: notes what it would show and which windows it closes.
class RecordingViewer : public plat::DocumentViewer {
public:
    QStringList opened;
    QList<qint64> closed;
    qint64 open(const QString &fileName) override
    {
        opened << fileName;
        // The handle is the number of files opened so far, so the first is 1 and none is zero;
        // clearing the list starts the count again.
        return opened.size();
    }
    void close(qint64 handle) override { closed << handle; }
};

class MountedSystem : public plat::System {
public:
    QList<plat::Volume> mounted;
    QList<plat::Volume> volumes() const override { return mounted; }
};

class Help : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(m_tmp.isValid());
        // Nothing is really mounted: files under share/ lie in the ordinary temporary folder and
        // count as remote just because this list says so. Such a path also lies under "/", so the
        // longer mount path has to win.
        m_system.mounted = {{QStringLiteral("/"), QStringLiteral("ext4"), false},
                            {m_tmp.path() + QStringLiteral("/share"), QStringLiteral("nfs4"), false}};
        plat::System::setCurrent(&m_system);
        plat::DocumentViewer::setCurrent(&viewer);
        prompt.setAcknowledgeNotices(true);
    }
    void TearDown() override
    {
        // The installed pointers refer to members of this fixture, so they are taken back before
        // those members are destroyed.
        plat::DocumentViewer::setCurrent(nullptr);
        plat::System::setCurrent(nullptr);
    }
    // Creates the file with its folders and returns the full path. The file is closed when f goes
    // out of scope, so its content is written before the caller uses the path.
    QString file(const QString &relative)
    {
        const QString p = m_tmp.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("help pages");
        return p;
    }

    QTemporaryDir m_tmp;
    MountedSystem m_system;
    RecordingViewer viewer;
    plat::ScriptedPrompt prompt;
    plat::PromptScope scope{prompt};
};

} // namespace

TEST_F(Help, ALocalFileIsShownDirectlyAndAMissingOneNamed)
{
    const QString local = file(QStringLiteral("local/Belvatori_Visit.chm"));
    TQvHtmlHelp help;
    help.OpenHTMLHelpFile(local, 1, 0);
    EXPECT_EQ(viewer.opened, QStringList{local});
    EXPECT_TRUE(help.slTempFiles.isEmpty());

    help.OpenHTMLHelpFile(m_tmp.path() + QStringLiteral("/local/Missing.chm"), 1, 0);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Help file '%1/local/Missing.chm' not found.").arg(m_tmp.path())});
    EXPECT_EQ(viewer.opened.size(), 1);
}

// Copied once into the private folder, reused while the copy is there, made
// again when it is gone, named with a counter when the name is taken, and
// closed and deleted when the service ends.
TEST_F(Help, AFileOnANetworkShareIsCopiedOnceAndRemovedAtTheEnd)
{
    const QString shared = file(QStringLiteral("share/help/Belvatori_Visit.chm"));
    const QString sameName = file(QStringLiteral("share/other/Belvatori_Visit.chm"));
    // Declared outside the block so that the paths can still be checked after the service is
    // destroyed.
    QStringList copies;
    {
        TQvHtmlHelp help;
        help.OpenHTMLHelpFile(shared, 1, 0);
        ASSERT_EQ(help.slTempFiles.size(), 1);
        const QString copy = help.slTempFiles.first().second.TempFileName;
        EXPECT_NE(copy, shared);
        EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("Belvatori_Visit.chm"));
        EXPECT_EQ(QFile::permissions(QFileInfo(copy).absolutePath()) & (QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
        EXPECT_EQ(viewer.opened, QStringList{copy});

        // Upper-cases the path below the temporary folder only. Where the file system tells letter
        // cases apart, no such file exists, so the remembered entry must be found regardless of
        // case.
        help.OpenHTMLHelpFile(shared.toUpper().replace(m_tmp.path().toUpper(), m_tmp.path()), 1, 0);
        EXPECT_EQ(viewer.opened, QStringList({copy, copy})) << "reused";
        EXPECT_EQ(help.slTempFiles.size(), 1);

        help.OpenHTMLHelpFile(sameName, 1, 0);
        ASSERT_EQ(help.slTempFiles.size(), 2);
        EXPECT_EQ(QFileInfo(help.slTempFiles[1].second.TempFileName).fileName(), QStringLiteral("Belvatori_Visit0.chm"));

        // The stale entry is dropped and a new one added at the end, so the list stays at two and
        // the fresh copy is at index 1. Its plain name is free again, hence no counter.
        QFile::remove(copy);
        help.OpenHTMLHelpFile(shared, 1, 0);
        ASSERT_EQ(help.slTempFiles.size(), 2);
        EXPECT_EQ(QFileInfo(help.slTempFiles[1].second.TempFileName).fileName(), QStringLiteral("Belvatori_Visit.chm"));
        for (const auto &e : help.slTempFiles) copies << e.second.TempFileName;
        for (const QString &c : copies) EXPECT_TRUE(QFileInfo::exists(c));
    }
    for (const QString &c : copies) EXPECT_FALSE(QFileInfo::exists(c)) << c.toStdString();
    // Four opens were made, but just two closes are expected, as many as there were entries left.
    EXPECT_EQ(viewer.closed.size(), 2);
}

TEST(HelpCopy, ResultCodes)
{
    QTemporaryDir tmp;
    const QString source = tmp.path() + QStringLiteral("/a.chm");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(10000, 'x'));
    // Closing writes out the buffered bytes; otherwise the copy could come out shorter than 10000.
    f.close();
    // The codes are 1 for a source that does not exist, 2 for a target that cannot be created and
    // 0 for a finished copy, which also keeps the source's modification time.
    EXPECT_EQ(TQvHtmlHelp::CopyHelpFile(tmp.path() + QStringLiteral("/none.chm"), tmp.path() + QStringLiteral("/b.chm")), 1);
    EXPECT_EQ(TQvHtmlHelp::CopyHelpFile(source, tmp.path() + QStringLiteral("/no/folder/b.chm")), 2);
    EXPECT_EQ(TQvHtmlHelp::CopyHelpFile(source, tmp.path() + QStringLiteral("/b.chm")), 0);
    EXPECT_EQ(QFileInfo(tmp.path() + QStringLiteral("/b.chm")).size(), 10000);
    EXPECT_EQ(QFileInfo(tmp.path() + QStringLiteral("/b.chm")).lastModified(), QFileInfo(source).lastModified());
    // An existing name is never written through.
    EXPECT_EQ(TQvHtmlHelp::CopyHelpFile(source, tmp.path() + QStringLiteral("/b.chm")), 2);
}

// The help command of the application: a help file in this desktop's form
// (PDF) beside the named one is shown; ".HLP" goes to the standard processing.
TEST_F(Help, TheApplicationsHelpCommandGoesThroughTheService)
{
    InitHtmlHelp();
    const QString pdf = file(QStringLiteral("local/Belvatori_Visit.pdf"));
    SetApplicationHelpFile(m_tmp.path() + QStringLiteral("/local/Belvatori_Visit.chm"));
    ApplicationHelpCommand(3, 0);
    EXPECT_EQ(viewer.opened, QStringList{pdf});

    const QString hlp = file(QStringLiteral("local/INCIDENT.HLP"));
    bool callHelp = false;
    SetApplicationHelpFile(hlp);
    // A true callHelp hands the command on, so the viewer's count stays at one although the file
    // exists.
    EXPECT_TRUE(QvHtmlHelp()->ApplicationOnHelp(3, 0, callHelp));
    EXPECT_TRUE(callHelp);
    EXPECT_EQ(viewer.opened.size(), 1);
    DoneHtmlHelp();
}

// A topic's page beside help written as HTML pages (found whatever its letter
// case); the contents where the topic has no page, names a path, or the help
// file is of another kind.
TEST_F(Help, ATopicOpensItsPageBesideTheHtmlHelp)
{
    const QString contents = file(QStringLiteral("pages/Belvatori_Visit.html"));
    const QString page = file(QStringLiteral("pages/Check-In-And-Out.html"));
    // Lies one folder above the pages, where "../secret" would lead. Without this file that case
    // would show the contents even if paths were followed.
    file(QStringLiteral("secret.html"));
    // This .chm is never created; the .html of the same base name beside it serves as the
    // contents.
    const QString configured = m_tmp.path() + QStringLiteral("/pages/Belvatori_Visit.chm");
    TQvHtmlHelp help;
    const struct {
        const char *topic;
        QString shown;
    } cases[] = {
        {"check-in-and-out", page}, {"waiting-list", contents}, {"", contents}, {"../secret", contents},
    };
    for (const auto &c : cases) {
        viewer.opened.clear();
        help.OpenHelpTopic(configured, QLatin1String(c.topic));
        EXPECT_EQ(viewer.opened, QStringList{c.shown}) << c.topic;
    }

    const QString chm = file(QStringLiteral("chm/Belvatori_Visit.chm"));
    // The topic has a page here too, but the .chm exists this time and takes precedence over it.
    file(QStringLiteral("chm/check-in-and-out.html"));
    viewer.opened.clear();
    help.OpenHelpTopic(chm, QStringLiteral("check-in-and-out"));
    EXPECT_EQ(viewer.opened, QStringList{chm}) << "compiled help is shown whole";
    EXPECT_TRUE(prompt.texts().isEmpty());

    // Through the application's help file and service.
    InitHtmlHelp();
    SetApplicationHelpFile(configured);
    viewer.opened.clear();
    ApplicationHelpTopic(QStringLiteral("CHECK-IN-AND-OUT"));
    EXPECT_EQ(viewer.opened, QStringList{page});
    DoneHtmlHelp();
}

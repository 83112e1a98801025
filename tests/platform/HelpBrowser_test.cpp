#include "platform/ui/HelpBrowser.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace plat;

namespace {

QString write(const QTemporaryDir &dir, const QString &name, const QString &html)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(html.toUtf8());
    return f.fileName();
}

} // namespace

// F1 asks for the topic of the widget in use: its own, else its nearest
// ancestor's; it is the help key's alone, so a shortcut on F1 never fires
// with it and never clashes.
TEST(HelpKey, F1AsksForTheTopicOfTheWidgetInUse)
{
    QStringList asked;
    HelpKey::setHandler([&](const QString &topic) { asked << topic; });
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *page = new QWidget(&window);
    auto *onPage = new QLineEdit(page);
    (new QVBoxLayout(page))->addWidget(onPage);
    auto *outside = new QLineEdit(&window);
    layout->addWidget(page);
    layout->addWidget(outside);
    HelpKey::setTopic(&window, QStringLiteral("contents-of-window"));
    HelpKey::setTopic(page, QStringLiteral("page-topic"));
    int shortcutRuns = 0;
    auto *shortcut = new QAction(&window);
    shortcut->setShortcut(QKeySequence(Qt::Key_F1));
    window.addAction(shortcut);
    QObject::connect(shortcut, &QAction::triggered, [&] { ++shortcutRuns; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    onPage->setFocus();
    QTest::keyClick(onPage, Qt::Key_F1);
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_F1);
    EXPECT_EQ(asked, (QStringList{"page-topic", "contents-of-window"}));
    EXPECT_EQ(shortcutRuns, 0);
    EXPECT_EQ(HelpKey::topicOf(onPage), QStringLiteral("page-topic"));

    // A window without a topic of its own (a dialog over the window) takes
    // the one named for its class, else its owner's.
    QDialog dialog(&window);
    auto *inDialog = new QLineEdit(&dialog);
    EXPECT_EQ(HelpKey::topicOf(inDialog), QStringLiteral("contents-of-window"));
    HelpKey::setClassTopic(QStringLiteral("QDialog"), QStringLiteral("dialog-topic"));
    EXPECT_EQ(HelpKey::topicOf(inDialog), QStringLiteral("dialog-topic"));
    EXPECT_EQ(HelpKey::topicOf(onPage), QStringLiteral("page-topic")) << "a page inside a window keeps its own";
    HelpKey::setTopic(&dialog, QStringLiteral("own"));
    EXPECT_EQ(HelpKey::topicOf(inDialog), QStringLiteral("own"));
    HelpKey::setClassTopic(QStringLiteral("QDialog"), QString());

    // Without a handler F1 is the widgets' again.
    HelpKey::setHandler({});
    QTest::keyClick(outside, Qt::Key_F1);
    EXPECT_EQ(shortcutRuns, 1);
    EXPECT_EQ(asked.size(), 2);
}

// A frame of a class with a page, hosted by a window without one (the
// detail window that shows one record's frame), names the page of that window:
// F1 inside the frame, or on the window itself, never reaches the page of the
// window under it. A message over the window takes the window's page.
TEST(HelpKey, AFrameHostedByAWindowNamesItsPage)
{
    QWidget owner;
    HelpKey::setTopic(&owner, QStringLiteral("record-window"));
    QDialog host(&owner);
    auto *frame = new QGroupBox(&host);
    auto *inFrame = new QLineEdit(frame);
    (new QVBoxLayout(frame))->addWidget(inFrame);
    auto *besideFrame = new QLineEdit(&host);
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(frame);
    layout->addWidget(besideFrame);
    QDialog message(&host);
    auto *inMessage = new QLineEdit(&message);
    // A window opened from the host is no frame of it.
    QDialog other(&host);
    HelpKey::setTopic(&other, QStringLiteral("other-window"));
    EXPECT_EQ(HelpKey::topicOf(inFrame), QStringLiteral("record-window")) << "no page named yet: the owner's";

    HelpKey::setClassTopic(QStringLiteral("QGroupBox"), QStringLiteral("case-record"));
    const auto unnamed = qScopeGuard([] { HelpKey::setClassTopic(QStringLiteral("QGroupBox"), QString()); });
    const struct {
        const char *where;
        const QWidget *from;
    } cases[] = {
        {"inside the frame", inFrame},
        {"on the frame", frame},
        {"on the window", &host},
        {"beside the frame", besideFrame},
        {"in a message over the window", inMessage},
    };
    for (const auto &c : cases) EXPECT_EQ(HelpKey::topicOf(c.from), QStringLiteral("case-record")) << c.where;
    EXPECT_EQ(HelpKey::topicOfClass(QGroupBox::staticMetaObject), QStringLiteral("case-record"));
    EXPECT_EQ(HelpKey::classTopic(QStringLiteral("QGroupBox")), QStringLiteral("case-record"));
    EXPECT_EQ(HelpKey::topicOfClass(QDialog::staticMetaObject), QString());
    // A window's own page still comes first.
    EXPECT_EQ(HelpKey::topicOf(&other), QStringLiteral("other-window"));
    HelpKey::setTopic(&host, QStringLiteral("detail-window"));
    EXPECT_EQ(HelpKey::topicOf(besideFrame), QStringLiteral("detail-window"));
    EXPECT_EQ(HelpKey::topicOf(inFrame), QStringLiteral("case-record")) << "the frame's page is nearer";
}

// The help window shows the pages of the help folder, follows their links,
// goes back and to the contents, and takes its caption from the page.
TEST(HelpViewer, ShowsHelpPagesInAWindowOfItsOwn)
{
    QTemporaryDir dir;
    const QString contents = write(dir, QStringLiteral("index.html"),
                                   QStringLiteral("<html><head><title>Visitation Help</title></head>"
                                                  "<body><a href=\"bans.html\">Bans</a></body></html>"));
    const QString bans = write(dir, QStringLiteral("bans.html"),
                               QStringLiteral("<html><head><title>Bans</title></head><body>A banned visitor.</body></html>"));
    HelpViewer viewer;
    EXPECT_NE(viewer.open(contents), 0);
    HelpWindow *window = viewer.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Visitation Help"));
    EXPECT_FALSE(window->backButton()->isEnabled());

    emit window->browser()->anchorClicked(QUrl(QStringLiteral("bans.html")));
    EXPECT_EQ(QFileInfo(window->page()).canonicalFilePath(), QFileInfo(bans).canonicalFilePath());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Bans"));
    EXPECT_TRUE(window->backButton()->isEnabled());
    window->backButton()->click();
    EXPECT_EQ(QFileInfo(window->page()).canonicalFilePath(), QFileInfo(contents).canonicalFilePath());

    // A second page opens in the same window; Contents goes back to the first page shown.
    viewer.open(bans);
    EXPECT_EQ(viewer.window(), window);
    window->contentsButton()->click();
    EXPECT_EQ(QFileInfo(window->page()).canonicalFilePath(), QFileInfo(contents).canonicalFilePath());

    // A page that names its contents page leads there, whichever page came first.
    {
        const QString restrictions = write(dir, QStringLiteral("restrictions.html"),
                                           QStringLiteral("<html><head><title>Restrictions</title>"
                                                          "<link rel=\"contents\" href=\"index.html\"></head><body>x</body></html>"));
        HelpViewer other;
        other.open(restrictions);
        other.window()->contentsButton()->click();
        EXPECT_EQ(QFileInfo(other.window()->page()).canonicalFilePath(), QFileInfo(contents).canonicalFilePath());
    }

    // Escape closes it.
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(viewer.window() == nullptr || !viewer.window()->isVisible());
}

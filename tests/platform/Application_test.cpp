#include "platform/db/DbError.h"
#include "platform/ui/Application.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/seam/Uncaught.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

using namespace plat;

namespace {

class LockConflict : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An object whose event handler throws, as a handler that forgot its catch would.
class Throwing : public QObject {
public:
    std::function<void()> toThrow;
    int handled = 0;
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++handled;
        toThrow();
        return true;
    }
};

// Puts a crash hook that records in place, and a registered plain error, for one test.
class UncaughtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHook = Uncaught::setCrashHook([this](std::exception_ptr, const QString &message) { crashes << message; });
        m_plainId = Uncaught::addPlainError([](const std::exception &e) { return typeid(e) == typeid(LockConflict); });
    }
    void TearDown() override
    {
        Uncaught::removePlainError(m_plainId);
        Uncaught::setCrashHook(m_previousHook);
    }
    // Runs the event loop until the posted work is done.
    static void drain()
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    ScriptedPrompt prompt;
    QStringList crashes;

private:
    Uncaught::CrashHook m_previousHook;
    int m_plainId = 0;
};

} // namespace

TEST_F(UncaughtTest, NothingCrossesTheEventLoop)
{
    ASSERT_NE(qobject_cast<Application *>(QCoreApplication::instance()), nullptr);
    PromptScope scope(prompt);

    // A slot run from the loop, and an event handler reached by sendEvent and by postEvent.
    QTimer::singleShot(0, [] { throw std::runtime_error("slot failed"); });
    drain();
    Throwing target;
    target.toThrow = [] { throw DbError(QStringLiteral("sent event failed")); };
    QEvent sent(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &sent));
    target.toThrow = [] { throw 42; };
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    drain();

    EXPECT_EQ(target.handled, 2);
    EXPECT_EQ(crashes, (QStringList{QStringLiteral("slot failed"), QStringLiteral("sent event failed"),
                                    QStringLiteral("Unknown exception")}));
    EXPECT_TRUE(prompt.calls().isEmpty()) << "crashes go to the crash hook, not to a message";

    // The loop goes on afterwards.
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    drain();
    EXPECT_TRUE(ran);
}

TEST_F(UncaughtTest, PlainErrorsAreShownAndAbortIsSilent)
{
    PromptScope scope(prompt);
    prompt.acknowledge().acknowledge().acknowledge();
    QTimer::singleShot(0, [] { throw LockConflict("The requested lock could not be granted."); });
    QTimer::singleShot(0, [] { throw AbortError(); });
    QTimer::singleShot(0, [] { throw FieldValueError(QStringLiteral("'12a' is not a valid value for field 'AGE'")); });
    QTimer::singleShot(0, [] { throw ServerUnreachable(QStringLiteral("The database server cannot be reached.")); });
    drain();

    ASSERT_EQ(prompt.calls().size(), 3);
    EXPECT_EQ(prompt.calls()[0].messageKind, MessageKind::Error);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("The requested lock could not be granted."));
    EXPECT_EQ(prompt.calls()[1].text, QStringLiteral("'12a' is not a valid value for field 'AGE'"));
    EXPECT_EQ(prompt.calls()[2].text, QStringLiteral("The database server cannot be reached."));
    EXPECT_TRUE(crashes.isEmpty());

    // The test is on the exact class: a class derived from a plain error is a crash.
    struct Derived : LockConflict {
        using LockConflict::LockConflict;
    };
    QTimer::singleShot(0, [] { throw Derived("derived"); });
    drain();
    EXPECT_EQ(crashes, QStringList{QStringLiteral("derived")});
}

TEST_F(UncaughtTest, TheDefaultCrashHookShowsTheMessageAsAnError)
{
    PromptScope scope(prompt);
    Uncaught::setCrashHook({});
    prompt.acknowledge();
    Uncaught::handle(std::make_exception_ptr(std::runtime_error("disk full")));
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_EQ(prompt.calls()[0].messageKind, MessageKind::Error);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("disk full"));

    // Showing it failed too (no answer scripted): that is logged, never thrown.
    EXPECT_NO_THROW(Uncaught::handle(std::make_exception_ptr(std::runtime_error("again"))));
    EXPECT_EQ(prompt.failures().size(), 1);
}

TEST_F(UncaughtTest, StartUpBlocksRunUnderTheSameCatch)
{
    PromptScope scope(prompt);
    bool ran = false;
    EXPECT_TRUE(Uncaught::run([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Uncaught::run([] { throw std::logic_error("module failed"); }));
    EXPECT_EQ(crashes, QStringList{QStringLiteral("module failed")});
    EXPECT_FALSE(Uncaught::run([] { throw AbortError(); })) << "an abort ends the block without a message";
    EXPECT_EQ(crashes.size(), 1);
    EXPECT_TRUE(prompt.calls().isEmpty());
}

TEST(BusyCursor, NestsAndRestoresHoweverTheActionEnds)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        BusyCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        try {
            BusyCursor inner;
            throw std::runtime_error("failed");
        } catch (const std::exception &) {
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "the outer guard still holds";
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Work on a thread of its own (a second workstation in the process) leaves
// the application's cursor alone: only the application's thread may change it.
TEST(BusyCursor, AnotherThreadLeavesTheCursorAlone)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    bool setThere = true;
    std::unique_ptr<QThread> worker(QThread::create([&setThere] {
        BusyCursor busy;
        setThere = QGuiApplication::overrideCursor() != nullptr;
    }));
    worker->start();
    worker->wait();
    EXPECT_FALSE(setThere);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Told to end before its loop starts, a program finds the flag and its loop,
// if started all the same, ends at once; told while running, the loop ends.
TEST(ApplicationTerminate, EndsTheLoopWhetherRunningOrNotYetStarted)
{
    Application::clearTerminated();
    EXPECT_FALSE(Application::terminated());
    Application::terminate();
    EXPECT_TRUE(Application::terminated());
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(stuck);

    Application::clearTerminated();
    EXPECT_FALSE(Application::terminated());
    QTimer::singleShot(0, [] { Application::terminate(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(stuck);
    Application::clearTerminated();
}

// Whatever makes an entry read-only (its window, a binding, a frame's mode),
// it is drawn in the info background colour for as long as it stays so, and
// takes its own background again when it turns editable. A text browser
// shows a document and keeps its look.
TEST(ReadOnlyEntries, WearTheInfoBackgroundWhileTheyAreReadOnly)
{
    const auto infoLook = [](const QWidget &w) {
        return w.palette().color(QPalette::Base) == w.palette().color(QPalette::ToolTipBase);
    };
    QLineEdit line;
    QDateTimeEdit date;
    QSpinBox number;
    QPlainTextEdit memo;
    QTextEdit rich;
    struct Entry {
        const char *what;
        QWidget *editor;
        std::function<void(bool)> setReadOnly;
    };
    const QList<Entry> entries{{"line edit", &line, [&](bool on) { line.setReadOnly(on); }},
                               {"date editor", &date, [&](bool on) { date.setReadOnly(on); }},
                               {"number editor", &number, [&](bool on) { number.setReadOnly(on); }},
                               {"memo", &memo, [&](bool on) { memo.setReadOnly(on); }},
                               {"rich memo", &rich, [&](bool on) { rich.setReadOnly(on); }}};
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.what);
        const QColor own = e.editor->palette().color(QPalette::Base);
        EXPECT_FALSE(infoLook(*e.editor));
        e.setReadOnly(true);
        EXPECT_TRUE(infoLook(*e.editor));
        e.setReadOnly(false);
        EXPECT_FALSE(infoLook(*e.editor));
        EXPECT_EQ(e.editor->palette().color(QPalette::Base), own);
    }
    QTextBrowser document;
    document.setReadOnly(true);
    EXPECT_FALSE(infoLook(document));

    // A colour its window paints while it is read-only (a field marked for
    // attention) stays when it turns editable.
    QLineEdit marked;
    marked.setReadOnly(true);
    QPalette yellow = marked.palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    marked.setPalette(yellow);
    marked.setReadOnly(false);
    EXPECT_EQ(marked.palette().color(QPalette::Base), QColor(Qt::yellow));
}

// A menu of the menu bar that is off cannot be opened, and the menu bar shows
// no tool tips of its own: pointing at it tells why it is off. A menu that is
// on, or one off without a reason, shows nothing.
TEST(MenuBarMenusOff, TellWhyWhenPointedAt)
{
    QMainWindow window;
    QMenu *reports = window.menuBar()->addMenu(QStringLiteral("&Reports"));
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QMenu *view = window.menuBar()->addMenu(QStringLiteral("&View"));
    reports->addAction(QStringLiteral("Visit Log"));
    const QString why = QStringLiteral("Your access level does not allow the reports.");
    reports->menuAction()->setEnabled(false);
    reports->menuAction()->setStatusTip(why);
    view->menuAction()->setEnabled(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto pointAt = [&](QMenu *menu) {
        const QRect place = window.menuBar()->actionGeometry(menu->menuAction());
        QHelpEvent help(QEvent::ToolTip, place.center(), window.menuBar()->mapToGlobal(place.center()));
        QCoreApplication::sendEvent(window.menuBar(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // A tip hides only after a moment: the menus that show none come first.
    EXPECT_EQ(pointAt(file), QString());
    EXPECT_EQ(pointAt(view), QString());
    EXPECT_EQ(pointAt(reports), why);
}

#include "platform/ui/CrashReporter.h"
#include "platform/ui/FreezeWatchdog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace plat;
using namespace std::chrono_literals;

namespace {

// Freeze reports sent nowhere and so kept in a folder of the test's own,
// where they are counted and read.
class Freezes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        CrashReporting::setConfigure([this](CrashReportSettings &s) {
            s.method = CrashSendMethod::None;
            s.keepFolder = m_tmp.path();
        });
        CrashReporting::setWebFields([] { return QList<QPair<QString, QString>>{{QStringLiteral("QVUserName"), QStringLiteral("jprice")}}; });
    }
    void TearDown() override
    {
        CrashReporting::setConfigure({});
        CrashReporting::setWebFields({});
    }

    QStringList logs() const { return QDir(m_tmp.path()).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name); }
    QString logText(const QString &name) const
    {
        QFile f(m_tmp.path() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Keeps the user-interface thread busy in a slot, answering nothing,
    // until `done` holds (false when it never did), and then for `more`.
    bool blockInSlotUntil(const std::function<bool()> &done, std::chrono::milliseconds more = 0ms)
    {
        bool held = false, finished = false;
        QTimer::singleShot(0, [&] {
            QElapsedTimer t;
            t.start();
            while (!(held = done()) && t.elapsed() < 10000) std::this_thread::sleep_for(5ms);
            std::this_thread::sleep_for(more);
            finished = true;
        });
        return QTest::qWaitFor([&] { return finished; }, 20000) && held;
    }

    QTemporaryDir m_tmp;
};

} // namespace

// A thread that does not answer is reported once per freeze, with the time it
// has not answered, what it showed before and no screenshot; once it has
// answered, the next freeze is reported again.
TEST_F(Freezes, EachFreezeIsReportedOnceWithItsMessage)
{
    FreezeWatchdog watchdog(200ms);
    watchdog.start();
    QTest::qWait(50);

    // Blocked for three more time-outs after the report: still one report.
    ASSERT_TRUE(blockInSlotUntil([&] { return logs().size() == 1; }, 3 * watchdog.timeout()));
    EXPECT_EQ(logs().size(), 1);
    const QString log = logText(logs().value(0));
    EXPECT_TRUE(log.contains(QStringLiteral("Type: Freeze\n"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Message: The program stopped responding for 0.2 seconds.\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("QVUserName: jprice\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Processes:\n")));
    EXPECT_TRUE(QDir(m_tmp.path()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
    // Where the thread stood: the slot that kept it busy is on its stack.
    EXPECT_TRUE(log.contains(QStringLiteral("Stack:\n")));
    EXPECT_TRUE(log.section(QStringLiteral("Stack:\n"), 1).section(QStringLiteral("Active Controls:"), 0, 0).contains(QStringLiteral("blockInSlotUntil")))
        << qPrintable(log);

    // The thread answers, then freezes again.
    QTest::qWait(100);
    ASSERT_TRUE(blockInSlotUntil([&] { return logs().size() == 2; }));
    watchdog.stop();
    EXPECT_EQ(logs().size(), 2);
}

TEST_F(Freezes, AThreadThatAnswersIsNeverReported)
{
    FreezeWatchdog watchdog(500ms);
    watchdog.start();
    // Busy, but in short slots between which it answers.
    QTimer work;
    work.setInterval(10);
    QObject::connect(&work, &QTimer::timeout, [] { std::this_thread::sleep_for(5ms); });
    work.start();
    QTest::qWait(1500);
    watchdog.stop();
    EXPECT_TRUE(logs().isEmpty());
}

// Stopping does not wait for the time-out the watching thread waits for.
TEST_F(Freezes, StoppingWhileItWaitsForAnAnswerReturnsAtOnce)
{
    FreezeWatchdog watchdog; // 60 seconds
    EXPECT_EQ(watchdog.timeout(), 60s);
    watchdog.start();
    // No events run here: the question stays unanswered.
    std::this_thread::sleep_for(100ms);
    QElapsedTimer t;
    t.start();
    watchdog.stop();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(watchdog.running());
    EXPECT_TRUE(logs().isEmpty());
}

TEST(FreezeMessage, SaysForHowLong)
{
    EXPECT_EQ(FreezeWatchdog::freezeMessage(60s), QStringLiteral("The program stopped responding for 60 seconds."));
    EXPECT_EQ(FreezeWatchdog::freezeMessage(1s), QStringLiteral("The program stopped responding for 1 second."));
    EXPECT_EQ(FreezeWatchdog::freezeMessage(200ms), QStringLiteral("The program stopped responding for 0.2 seconds."));
}

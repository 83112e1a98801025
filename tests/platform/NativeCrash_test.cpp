#include "platform/os/NativeCrash.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace plat;

namespace {

// Read at run time, so the compiler cannot turn the bad write into a trap of its own.
int *volatile g_nowhere = nullptr;

// The place of the crash: its name has to come back in the report.
[[gnu::noinline]] void crashInNativeCode() { *g_nowhere = 42; }

// A child process installs the handler and writes through a null pointer;
// answers the signal that ended it (0 when it ended otherwise).
int crashAChild(const QString &folder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        NativeCrash::setFields({{QStringLiteral("QVUserName"), QStringLiteral("jprice")}});
        NativeCrash::install(folder);
        crashInNativeCode();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

} // namespace

// The handler writes the dump and lets the signal end the program; the dump,
// read later, names the frames: the crashing function with its source line first.
TEST(NativeCrashes, ASegmentationFaultLeavesADumpWithANamedStack)
{
    QTemporaryDir tmp;
    ASSERT_EQ(crashAChild(tmp.path()), SIGSEGV) << "the program still ends by its signal";
    const QStringList dumps = NativeCrash::pendingDumps(tmp.path());
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_EQ(QFile::permissions(dumps[0]) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    const NativeCrashDump dump = NativeCrash::read(dumps[0]);
    EXPECT_EQ(dump.signal, SIGSEGV);
    EXPECT_EQ(dump.faultAddress, 0u);
    EXPECT_EQ(dump.threadId, dump.processId) << "the crash was in the main thread";
    EXPECT_TRUE(dump.description().startsWith(QStringLiteral("Signal 11 (SIGSEGV, a bad memory access at 0x0) in thread ")))
        << qPrintable(dump.description());
    EXPECT_EQ(dump.fields, (QList<QPair<QString, QString>>{{QStringLiteral("QVUserName"), QStringLiteral("jprice")}}));
    ASSERT_FALSE(dump.frames.isEmpty());
    EXPECT_TRUE(dump.frames[0].function.contains(QStringLiteral("crashInNativeCode"))) << qPrintable(stackText(dump.frames));
    EXPECT_TRUE(dump.frames[0].source.startsWith(QStringLiteral("NativeCrash_test.cpp:"))) << qPrintable(dump.frames[0].source);
    const QString stack = stackText(dump.frames);
    EXPECT_TRUE(stack.contains(QStringLiteral("crashAChild"))) << qPrintable(stack);
    EXPECT_TRUE(stack.contains(QStringLiteral("platform_tests+0x"))) << qPrintable(stack);

    QFile junk(tmp.path() + QStringLiteral("/native-1-2.crash"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a dump\n");
    junk.close();
    EXPECT_THROW(NativeCrash::read(junk.fileName()), std::runtime_error);
}

// The next start offers the dump as a report through the dialog; what the
// officer sends carries the named stack and the user who was at work, and the
// dump is offered once.
TEST(NativeCrashes, TheNextStartOffersTheReportOnce)
{
    QTemporaryDir tmp;
    ASSERT_EQ(crashAChild(tmp.path()), SIGSEGV);
    CrashReporting::setConfigure([&](CrashReportSettings &s) {
        s.method = CrashSendMethod::None;
        s.keepFolder = tmp.path();
    });
    QList<CrashDialogContent> shown;
    CrashReporter::setDialog([&](const CrashDialogContent &c) {
        shown << c;
        return CrashDialogAnswer{};
    });
    EXPECT_EQ(CrashReporter::offerNativeCrashes(), 1);
    CrashReporter::setDialog({});
    CrashReporting::setConfigure({});

    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].message.contains(QStringLiteral("SIGSEGV"))) << qPrintable(shown[0].message);
    EXPECT_FALSE(shown[0].screenshotAvailable);
    EXPECT_TRUE(shown[0].details.contains(QStringLiteral("Stack:\n")));
    EXPECT_TRUE(shown[0].details.contains(QStringLiteral("crashInNativeCode")));
    EXPECT_TRUE(shown[0].details.contains(QStringLiteral("QVUserName: jprice")));
    // Sent nowhere, so kept; the dump itself is gone.
    const QStringList kept = QDir(tmp.path()).entryList({QStringLiteral("*.log")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile log(tmp.path() + u'/' + kept[0]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("crashInNativeCode"));
    EXPECT_TRUE(NativeCrash::pendingDumps(tmp.path()).isEmpty());
    EXPECT_EQ(CrashReporter::offerNativeCrashes(), 0);
}

/*
 * Drives the crash reporter from an uncaught exception to the dialog and on to the kept report
 * file, then checks the real dialog window by itself. The fixture hooks the reporter into Uncaught
 * and replaces its dialog with a function that records the content and returns a prepared answer.
 * Hook, dialog, settings and error count are static state, so SetUp sets them and TearDown takes
 * the test's functions out again.
 */
#include "platform/db/DbError.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/Application.h"
#include "platform/ui/CrashReporter.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace plat;

namespace {

// The reporter as the crash hook, its dialog scripted, its reports kept in a
// folder of the test's own and sent nowhere.
class Reporter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Takes the old hook out and remembers it for TearDown; this must come before install(),
        // which puts the reporter in its place.
        m_previousHook = Uncaught::setCrashHook({});
        CrashReporter::install();
        // The count decides whether Terminate is offered, so errors from earlier tests must not
        // carry over.
        CrashReporter::resetCount();
        CrashReporter::setDialog([this](const CrashDialogContent &c) {
            shown.append(c);
            return answer;
        });
        CrashReporting::setConfigure([this](CrashReportSettings &s) {
            // With no way to send, a report the user agrees to send ends up in keepFolder, where a
            // test can read it.
            s.method = CrashSendMethod::None;
            s.keepFolder = m_tmp.path();
            s.secrets << QStringLiteral("Provider=SQLite;Password=topsecret");
        });
        CrashReporting::setWebFields([] { return QList<QPair<QString, QString>>{{QStringLiteral("QVUserName"), QStringLiteral("jprice")}}; });
        Application::clearTerminated();
    }
    void TearDown() override
    {
        // The functions set in SetUp capture this fixture, so they must be gone before it is
        // destroyed.
        CrashReporter::setDialog({});
        CrashReporting::setConfigure({});
        CrashReporting::setWebFields({});
        Uncaught::setCrashHook(m_previousHook);
        Application::clearTerminated();
    }

    QTemporaryDir m_tmp;
    Uncaught::CrashHook m_previousHook;
    QList<CrashDialogContent> shown;
    CrashDialogAnswer answer;
};

} // namespace

TEST_F(Reporter, AnUnexpectedErrorShowsTheDialogWithItsLogAndNoSecret)
{
    Uncaught::handle(std::make_exception_ptr(std::runtime_error("cannot open Provider=SQLite;Password=topsecret")));
    ASSERT_EQ(shown.size(), 1);
    const CrashDialogContent &c = shown.first();
    EXPECT_EQ(c.message, QStringLiteral("cannot open *****"));
    EXPECT_TRUE(c.details.contains(QStringLiteral("Type: std::runtime_error")));
    EXPECT_TRUE(c.details.contains(QStringLiteral("QVUserName: jprice")));
    EXPECT_FALSE(c.details.contains(QStringLiteral("topsecret")));
    EXPECT_TRUE(c.sendChecked);
    EXPECT_TRUE(c.screenshotChecked);
    EXPECT_EQ(c.autoCloseSeconds, 30);
    EXPECT_FALSE(c.showTerminate) << "only from the second error on";
}

// From the second error the officer may end the program; the same error
// again is shown but not reported twice.
TEST_F(Reporter, TheSecondErrorOffersTerminateAndADuplicateIsNotSentAgain)
{
    Uncaught::handle(std::make_exception_ptr(std::runtime_error("first")));
    // Changed only after the first error, so that the terminated flag can come from the second
    // dialog alone.
    answer.terminate = true;
    Uncaught::handle(std::make_exception_ptr(std::runtime_error("first")));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].showTerminate);
    EXPECT_FALSE(shown[1].sendChecked);
    EXPECT_TRUE(Application::terminated());
    // The duplicate still counts as an error, though its send box starts unticked.
    EXPECT_EQ(CrashReporter::reportCount(), 2);
}

// A report that is not sent is kept for the user alone; an unticked send keeps nothing.
TEST_F(Reporter, AReportNotSentIsKeptOnlyWhenTheOfficerChoseToSend)
{
    answer.send = false;
    Uncaught::handle(std::make_exception_ptr(std::runtime_error("one")));
    EXPECT_TRUE(QDir(m_tmp.path()).entryList(QDir::Files).isEmpty());
    answer.send = true;
    // A different message from the first error, so this one is not taken for a duplicate.
    Uncaught::handle(std::make_exception_ptr(std::runtime_error("two")));
    const QStringList kept = QDir(m_tmp.path()).entryList({QStringLiteral("*.log")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile log(m_tmp.path() + u'/' + kept.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Message: two")));
    EXPECT_TRUE(text.contains(QStringLiteral("Modules:")));
}

TEST(CrashDialogWindow, TicksTheChoicesAndClosesByItself)
{
    CrashDialogContent content;
    content.message = QStringLiteral("boom");
    content.screenshotAvailable = true;
    content.showTerminate = false;
    content.autoCloseSeconds = 1;
    CrashDialog dialog(content);
    EXPECT_TRUE(dialog.chkSend->isChecked());
    EXPECT_TRUE(dialog.chkScreenshot->isChecked());
    // The dialog is not shown yet, when isVisible() would be false for each child; isHidden()
    // tells whether the button itself was hidden.
    EXPECT_TRUE(dialog.btnTerminate->isHidden());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    dialog.show();
    // The spy still catches the close: the timer can fire only once wait() runs the event loop.
    // Three seconds leave room for the one-second countdown.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    EXPECT_TRUE(accepted.wait(3000));
    EXPECT_FALSE(dialog.answer().terminate);

    content.showTerminate = true;
    content.autoCloseSeconds = 0;
    CrashDialog second(content);
    EXPECT_FALSE(second.btnTerminate->isHidden());
    // The second dialog is never shown; click() works on the button directly, and the answer is
    // read afterwards.
    second.btnTerminate->click();
    EXPECT_TRUE(second.answer().terminate);
}

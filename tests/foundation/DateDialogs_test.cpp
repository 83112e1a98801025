/*
 * Drives the date and time dialogs through their own widgets and checks what they answer, write
 * back and prompt. The fixture DialogTest fixes the clock at kNow and swaps in a scripted prompt,
 * so "now" and the messages are known. Calls such as GetTimeStampEntry return only once their
 * dialog is closed, so a WhenShown must exist before the call; its timer fires in the dialog's
 * event loop and plays the user. The range layout, caption, TfrmDateTimeEntry and progress tests
 * build the form themselves and show it without a modal loop, so they click and read it directly.
 */
#include "foundation/QvDateTimeEntry.h"
#include "foundation/fmDateEntry.h"
#include "foundation/fmDateRangeEntry.h"
#include "foundation/fmDateTimeEntry.h"
#include "foundation/fmJail_Progress.h"
#include "foundation/fmTimeStampEntry.h"
#include "platform/os/Clock.h"
#include "platform/ui/QtPrompt.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using plat::Button;

namespace {

// The 27 seconds count: 9:41:55 is later than this moment yet lies in the same minute, which the
// test of the minute comparison depends on.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 41, 27));

// Runs `user` against the modal dialog of type Form once it is up. A dialog
// still open after the user is done is failed and closed, so no test hangs.
template <class Form>
class WhenShown {
public:
    // Build it just before the call that opens the dialog and keep it alive until that call
    // returns. Both timers are members, so destroying the object earlier would stop the script and
    // the watchdog alike.
    explicit WhenShown(std::function<void(Form &)> user)
    {
        m_act.setSingleShot(true);
        QObject::connect(&m_act, &QTimer::timeout, [user] {
            // The cast gives null both when no modal widget is up and when the one that is up has
            // another class, so either case counts as a failure.
            auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "the dialog did not come up";
                // Rejecting a dialog of the wrong class lets the blocked call under test return;
                // without this the test would wait for the watchdog.
                if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget())) other->reject();
                return;
            }
            user(*form);
        });
        // A zero interval does not run the script here: it fires when an event loop next runs,
        // which is the dialog's own, so the form is already up by then.
        m_act.start(0);
        m_watchdog.setSingleShot(true);
        // The 5000 ms run from construction, not from the moment the dialog shows. It acts on
        // whichever dialog is modal when it fires and does nothing when none is.
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            if (auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the dialog was left open";
                open->done(QDialog::Rejected);
            }
        });
        m_watchdog.start(5000);
    }

private:
    QTimer m_act;
    QTimer m_watchdog;
};

// Finds a widget by object name at any depth below the form, so tests depend on names and not on
// layout. A miss is recorded with the name, and null is still returned because ASSERT cannot be
// used in a function that returns a value.
template <class T>
T *child(QWidget &form, const char *name)
{
    T *w = form.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The order of the members matters: each scope is built from the member declared just before it,
// and since members are destroyed in reverse, the scope ends before the clock or prompt it uses.
struct DialogTest : ::testing::Test {
    plat::FixedClock clock{kNow};
    plat::ClockScope clockScope{clock};
    plat::ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};
    // Messages with only an OK button pass, recorded.
    DialogTest() { prompt.setAcknowledgeNotices(true); }
};

using TimeStampEntry = DialogTest;
using DateEntry = DialogTest;
using DateRangeEntry = DialogTest;
using DateTimeEntry = DialogTest;

} // namespace

TEST_F(TimeStampEntry, RefusesAFutureMomentOnlyWhenAskedTo)
{
    // One minute either side of the fixed clock: 9:42:27 must be refused and 9:40:27 accepted.
    const QDateTime minuteAhead = kNow.addSecs(60);
    const QDateTime minuteAgo = kNow.addSecs(-60);
    bool stayedOpen = false;
    QDateTime entered;
    WhenShown<TfrmTimeStampEntry> user([&](TfrmTimeStampEntry &form) {
        EXPECT_EQ(form.windowTitle(), "New Booking");
        EXPECT_EQ(child<QLabel>(form, "lbInstructions")->text(), "Set Arrival Time of Inmate.");
        EXPECT_EQ(child<QLabel>(form, "lbDateAndTime")->text(), "Date and Time:");
        auto *editor = child<plat::DateTimeEdit>(form, "DateTimeControl");
        EXPECT_EQ(editor->value(), kNow.addDays(-1)) << "preset to the default";
        editor->setValue(minuteAhead);
        child<QPushButton>(form, "bbOK")->click();
        // A refused OK leaves the form visible. This has to be read before the second click, which
        // closes the form, and is checked after the call has returned.
        stayedOpen = form.isVisible();
        editor->setValue(minuteAgo);
        child<QPushButton>(form, "bbOK")->click();
    });
    // With false as the fourth argument a future moment is refused. The later call in this test
    // passes no flag, and there the same 9:42:27 is accepted.
    EXPECT_EQ(GetTimeStampEntry("New Booking", "Set Arrival Time of Inmate.", entered, false, kNow.addDays(-1)),
              Button::Ok);
    EXPECT_TRUE(stayedOpen);
    // Exactly one message: the first click was refused with it, the second went through without
    // any.
    EXPECT_EQ(prompt.texts(), QStringList{"Entered Date/Time cannot be in the future"});
    EXPECT_EQ(entered, minuteAgo);

    // Allowed: the same minute ahead is taken at once.
    prompt.clear();
    WhenShown<TfrmTimeStampEntry> again([&](TfrmTimeStampEntry &form) {
        child<plat::DateTimeEdit>(form, "DateTimeControl")->setValue(minuteAhead);
        child<QPushButton>(form, "bbOK")->click();
    });
    EXPECT_EQ(GetTimeStampEntry("New Booking", "", entered, kNow), Button::Ok);
    EXPECT_TRUE(prompt.calls().isEmpty());
    EXPECT_EQ(entered, minuteAhead);
}

TEST_F(TimeStampEntry, WithoutPresetStartsEmptyAndCancelStillGivesTheValue)
{
    // Starts out valid, so finding it invalid after OK proves that the call overwrote it with the
    // empty editor's value.
    QDateTime entered = kNow;
    WhenShown<TfrmTimeStampEntry> user([&](TfrmTimeStampEntry &form) {
        auto *editor = child<plat::DateTimeEdit>(form, "DateTimeControl");
        EXPECT_TRUE(editor->isNull());
        child<QPushButton>(form, "bbOK")->click();
    });
    EXPECT_EQ(GetTimeStampEntry("New Booking", "Change Book Date/Time", entered), Button::Ok);
    EXPECT_FALSE(entered.isValid()) << "an empty editor gives an empty moment";

    const QDateTime typed(QDate(2026, 12, 1), QTime(8, 0));
    WhenShown<TfrmTimeStampEntry> cancels([&](TfrmTimeStampEntry &form) {
        child<plat::DateTimeEdit>(form, "DateTimeControl")->setValue(typed);
        child<QPushButton>(form, "bbCancel")->click();
    });
    EXPECT_EQ(GetTimeStampEntry("New Booking", "", entered), Button::Cancel);
    // The value is written back on Cancel too, so a caller must go by the returned button and not
    // by whether the variable changed.
    EXPECT_EQ(entered, typed);
}

TEST_F(TimeStampEntry, TimeEntryAsksOnlyTheTimeOfTheDefaultsDay)
{
    // Lies on the clock's day, so a time set in the editor is compared with 9:41:27 of that same
    // day: 23:00 is ahead, 9:05 is past.
    const QDateTime preset(kNow.date(), QTime(8, 15, 10));
    bool refusedFuture = false;
    // Escape and the close box cancel: the time the dialog shows is no answer.
    for (const bool closeBox : {false, true}) {
        WhenShown<TfrmTimeStampEntry> cancels([&](TfrmTimeStampEntry &form) {
            EXPECT_FALSE(child<QPushButton>(form, "bbCancel")->isVisible()) << "no Cancel button";
            // 23:00 would be refused on OK. Cancelling with it must raise no message, which the
            // check after the loop confirms.
            child<plat::DateTimeEdit>(form, "DateTimeControl")->setTime(QTime(23, 0));
            if (closeBox) {
                form.close();
            } else {
                // Sent straight to the form, so the test does not depend on which widget has the
                // focus. sendEvent delivers before it returns, so an event on the stack is enough.
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&form, &escape);
            }
        });
        // There is no button in the answer here: an invalid moment is how GetTimeEntry reports a
        // cancel.
        EXPECT_FALSE(GetTimeEntry("Check In Visitor", "Set time for beginning of visit", preset).isValid()) << closeBox;
    }
    EXPECT_TRUE(prompt.texts().isEmpty());

    WhenShown<TfrmTimeStampEntry> user([&](TfrmTimeStampEntry &form) {
        EXPECT_EQ(form.windowTitle(), "Check In Visitor");
        auto *editor = child<plat::DateTimeEdit>(form, "DateTimeControl");
        EXPECT_EQ(editor->valueText(), "8:15 AM");
        // In this mode clearing has no effect on the null state, unlike in GetTimeStampEntry,
        // where the editor may start and stay empty.
        editor->clearValue();
        EXPECT_FALSE(editor->isNull()) << "a time must be given";
        editor->setTime(QTime(23, 0));
        child<QPushButton>(form, "bbOK")->click();
        refusedFuture = form.isVisible();
        editor->setTime(QTime(9, 5));
        child<QPushButton>(form, "bbOK")->click();
    });
    EXPECT_EQ(GetTimeEntry("Check In Visitor", "Set time for beginning of visit", preset),
              QDateTime(kNow.date(), QTime(9, 5)));
    EXPECT_TRUE(refusedFuture);
    EXPECT_EQ(prompt.texts(), QStringList{"Entered Date/Time cannot be in the future"});
}

// The editor shows no seconds: the minute shown as now is now, whatever
// seconds it keeps out of sight; the next minute is in the future.
TEST_F(TimeStampEntry, TimeEntryComparesAtTheMinuteShown)
{
    const QDateTime sameMinuteLater(kNow.date(), QTime(9, 41, 55));
    QStringList refused;
    WhenShown<TfrmTimeStampEntry> user([&](TfrmTimeStampEntry &form) {
        auto *editor = child<plat::DateTimeEdit>(form, "DateTimeControl");
        // The accepted value must come last because its OK closes the form. 9:42:00 is a minute
        // beyond 9:41 and is refused; 9:41:55 is 28 seconds after the clock but shares its minute,
        // so it passes.
        for (const QDateTime &t : {QDateTime(kNow.date(), QTime(9, 42)), sameMinuteLater}) {
            editor->setValue(t);
            child<QPushButton>(form, "bbOK")->click();
            if (form.isVisible()) refused << t.time().toString(u"hh:mm:ss");
        }
    });
    // The seconds are ignored only in the comparison: the answer still carries the 55.
    EXPECT_EQ(GetTimeEntry("Check Out Visitor", "Set time for end of visit", kNow), sameMinuteLater);
    EXPECT_EQ(refused, QStringList{"09:42:00"});
}

TEST_F(DateEntry, AnswersTheDateOrNothingWhenCancelled)
{
    WhenShown<TfrmDateEntry> user([&](TfrmDateEntry &form) {
        EXPECT_EQ(form.windowTitle(), "Work Log");
        EXPECT_EQ(child<QLabel>(form, "lbInstructions")->text(), "Set date for Work Credit.");
        auto *editor = child<plat::DateTimeEdit>(form, "DateControl");
        EXPECT_EQ(editor->value().date(), QDate(2026, 11, 30));
        editor->clearValue();
        EXPECT_FALSE(editor->isNull()) << "a date must be given";
        editor->setDate(QDate(2026, 12, 3));
        child<QPushButton>(form, "bbOK")->click();
    });
    EXPECT_EQ(GetDateEntry("Work Log", "Set date for Work Credit.", QDate(2026, 11, 30)), QDate(2026, 12, 3));

    // An invalid default makes the editor start at the clock's day, 14 December.
    WhenShown<TfrmDateEntry> cancels([&](TfrmDateEntry &form) {
        EXPECT_EQ(child<plat::DateTimeEdit>(form, "DateControl")->value().date(), kNow.date())
            << "no default: today";
        child<QPushButton>(form, "bbCancel")->click();
    });
    // The editor showed a valid date, yet Cancel answers an invalid one. This differs from
    // GetTimeStampEntry, which gives the value on Cancel as well.
    EXPECT_FALSE(GetDateEntry("Work Log", "", QDate()).isValid());
}

TEST_F(DateRangeEntry, WritesTheShownDatesBackAlsoWhenCancelled)
{
    // Both dates go in as presets and come out as results, so the same variables are checked after
    // the call.
    QDate start(2026, 12, 1), end(2026, 12, 7);
    WhenShown<TfrmDateRangeEntry> user([&](TfrmDateRangeEntry &form) {
        EXPECT_EQ(form.windowTitle(), "Scheduled Visitors");
        EXPECT_EQ(child<QLabel>(form, "lbStartingDate")->text(), "Starting Date:");
        EXPECT_EQ(child<QLabel>(form, "lbEndingDate")->text(), "Ending Date:");
        EXPECT_EQ(child<plat::DateTimeEdit>(form, "StartingDateControl")->value().date(), QDate(2026, 12, 1));
        // Only the end is changed, from the 7th to the 9th, so the checks below show that the
        // untouched start comes back as it was.
        child<plat::DateTimeEdit>(form, "EndingDateControl")->setDate(QDate(2026, 12, 9));
        child<QPushButton>(form, "bbCancel")->click();
    });
    EXPECT_EQ(GetDateRangeEntry("Scheduled Visitors", "", start, end), Button::Cancel);
    EXPECT_EQ(start, QDate(2026, 12, 1));
    EXPECT_EQ(end, QDate(2026, 12, 9));

    // An invalid start is preset to today, while end still holds 9 December from the cancelled
    // dialog and must pass through unchanged.
    QDate none;
    WhenShown<TfrmDateRangeEntry> accepts([&](TfrmDateRangeEntry &form) { child<QPushButton>(form, "bbOK")->click(); });
    EXPECT_EQ(GetDateRangeEntry("Work Log", "Set date range for Work Credit.", none, end), Button::Ok);
    EXPECT_EQ(none, kNow.date()) << "no preset: today";
    EXPECT_EQ(end, QDate(2026, 12, 9));
}

TEST_F(DateRangeEntry, LongInstructionsPushTheDatesDown)
{
    // The form is shown before it is measured, as a layout settles its geometry only then. The
    // numbers are copied out because the form is destroyed on return.
    auto layoutFor = [](const QString &instructions) {
        TfrmDateRangeEntry form;
        form.lbInstructions->setText(instructions);
        form.show();
        struct { int height, textBottom, startTop, endTop; } g{form.height(), form.lbInstructions->geometry().bottom(),
                                                              form.StartingDateControl->geometry().top(),
                                                              form.EndingDateControl->geometry().top()};
        return g;
    };
    const auto brief = layoutFor("Enter the beginning and ending date");
    const auto none = layoutFor("");
    const auto lengthy = layoutFor(QString("Enter the beginning and the ending date of the range to print. ").repeated(6));
    EXPECT_LT(none.height, brief.height) << "no instructions take no room";
    EXPECT_GT(lengthy.height, brief.height);
    EXPECT_GT(lengthy.startTop, lengthy.textBottom) << "the dates stay below the text";
    // The gap between the two date rows stays the same, so the rows move down as a block and are
    // not stretched.
    EXPECT_EQ(lengthy.endTop - lengthy.startTop, brief.endTop - brief.startTop);
}

// The caption names the report asked for: the form is wide enough for a
// window frame to show it whole, with or without instructions.
TEST_F(DateRangeEntry, TheCaptionShowsWhole)
{
    for (const QString &instructions : {QString(), QStringLiteral("Enter the beginning and ending date")}) {
        for (const QString &caption : {QStringLiteral("Scheduled Visitors"), QStringLiteral("Visitation Waiting List"),
                                       QStringLiteral("Inmate [ALVAREZ, BRANDON MARK] Visitation Form")}) {
            TfrmDateRangeEntry form;
            form.setWindowTitle(caption);
            form.lbInstructions->setText(instructions);
            form.show();
            // Runs for six forms, two instruction texts by three captions, so the width cannot
            // come from the instructions alone.
            EXPECT_GE(form.width(), plat::titleBarWidth(form, caption)) << caption.toStdString();
        }
    }
}

TEST_F(DateTimeEntry, RefusesAnEmptyRangeAndStaysOpen)
{
    TfrmDateTimeEntry form;
    // A leftover value from an earlier use, so that the check after show() has something to see
    // cleared.
    form.xsDateStart = "stale";
    form.show();
    EXPECT_EQ(form.windowTitle(), "Select a Date and Time Range");
    EXPECT_TRUE(form.xsDateStart.isEmpty()) << "showing clears the results";
    auto *ok = child<QPushButton>(form, "btnOK");
    EXPECT_EQ(ok->text(), "Ok");

    // The scripted prompt acknowledges the message at once, so click() returns with the form still
    // up.
    ok->click();
    EXPECT_EQ(prompt.texts(), QStringList{"Range of days must be entered."});
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);

    // One date alone is no range either.
    child<plat::DateTimeEdit>(form, "edtFromDate")->setDate(QDate(2026, 3, 5));
    ok->click();
    // The count runs on through the whole test, so 2 means that this click added exactly one
    // message.
    EXPECT_EQ(prompt.calls().size(), 2);
    EXPECT_EQ(prompt.texts().last(), "Range of days must be entered.");

    // Dates are checked before times: only with both dates given does the message change to the
    // one about times.
    child<plat::DateTimeEdit>(form, "edtToDate")->setDate(QDate(2026, 12, 14));
    ok->click();
    EXPECT_EQ(prompt.texts().last(), "Range of times must be entered.");
    EXPECT_TRUE(form.isVisible());

    // One time is enough; the empty one gives an empty text.
    child<plat::DateTimeEdit>(form, "edtFromTime")->setValue(QDateTime(kNow.date(), QTime(14, 7)));
    ok->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Still 3, so the accepting click raised no message.
    EXPECT_EQ(prompt.calls().size(), 3);
    // The results are texts: dates are month first and zero-padded, times use the twelve-hour
    // clock without a leading zero, so 14:07 becomes 2:07 PM.
    EXPECT_EQ(form.xsDateStart, "03/05/2026");
    EXPECT_EQ(form.xsDateEnd, "12/14/2026");
    EXPECT_EQ(form.xsTimeStart, "2:07 PM");
    EXPECT_EQ(form.xsTimeEnd, "");
}

TEST_F(DateTimeEntry, DatesOnlyNeedsNoTimesAndCancelCloses)
{
    TfrmDateTimeEntry form;
    form.SetDatesOnly(true);
    form.show();
    // Must follow show(): children of a form that is not shown report themselves invisible anyway.
    EXPECT_FALSE(child<plat::DateTimeEdit>(form, "edtFromTime")->isVisible());
    EXPECT_FALSE(child<QLabel>(form, "Label3")->isVisible());
    form.edtFromDate->setDate(QDate(2026, 12, 1));
    form.edtToDate->setDate(QDate(2026, 12, 2));
    form.btnOK->click();
    EXPECT_TRUE(prompt.calls().isEmpty());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.xsDateEnd, "12/02/2026");

    TfrmDateTimeEntry other;
    other.show();
    other.btnCancel->click();
    // This is the telling check, since a QDialog that nobody has answered already has Rejected as
    // its result.
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_TRUE(other.xsDateStart.isEmpty());
}

TEST(JailProgress, StepsOnShowAndClose)
{
    TfrmJail_Progress form;
    EXPECT_EQ(form.windowTitle(), "Loading Inmate Record...");
    EXPECT_EQ(form.lblProcess->text(), "Starting....");
    form.prgJAIL->setValue(0);
    form.prgJAIL->setStep(10);
    form.show();
    // Showing the form advances the bar by one step, from 0 to 10.
    EXPECT_EQ(form.prgJAIL->value(), 10);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    form.lblProcess->setText("Please wait while Parlane settings are loading.");
    // Twelve steps of 10 from 10 would reach 130; the bar stops at 100.
    for (int i = 0; i < 12; ++i) form.prgJAIL->stepIt();
    EXPECT_EQ(form.prgJAIL->value(), 100) << "never past the end";
    form.close();
    EXPECT_EQ(form.windowTitle(), "Finishing");
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);

    // The global is a guarded pointer, so deleting the window through the raw pointer must leave
    // it null and not dangling.
    frmJail_Progress = new TfrmJail_Progress;
    delete frmJail_Progress.data();
    EXPECT_TRUE(frmJail_Progress.isNull()) << "the reference clears when the window is freed";
}

/*
 * Asks the dialog's close check under a fixed clock and a scripted prompt, so the test decides
 * what today is and reads back each message. Both are installed by scope objects, which stay alive
 * while the dialogs are in use.
 */
#include "platform/os/Clock.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/ui/DateTimeEdit.h"
#include "visitation/dialogs/fmPXDisallowedExpiration.h"

#include <gtest/gtest.h>

// The disallowed-visitation expiration closes with OK only with a date after
// today and a time; each refusal is heard.
namespace {

TEST(DisallowedExpiration, OkNeedsADateAfterTodayAndATime)
{
    const QDate today(2024, 5, 16);
    plat::FixedClock clock{QDateTime(today, QTime(10, 30))};
    plat::ClockScope clockScope{clock};
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope promptScope{prompt};
    const QString missing = QStringLiteral("Expiration Date and Time must be entered.");
    const QString past = QStringLiteral("Expiration Date must be set to a date in the future.");
    struct Case {
        const char *what;
        QDate date;
        QTime time;
        QStringList heard;
    };
    // Today at 23:00 is refused although the clock stands at 10:30, so the day decides and not the
    // hour. A missing time does not end the check: three days ago without a time gives both
    // messages, the missing entry first.
    const QList<Case> cases{
        {"tomorrow at noon", today.addDays(1), QTime(12, 0), {}},
        {"today, later on", today, QTime(23, 0), {past}},
        {"yesterday", today.addDays(-1), QTime(12, 0), {past}},
        {"no time", today.addDays(2), QTime(), {missing}},
        {"nothing, then a past date", today.addDays(-3), QTime(), {missing, past}},
        {"no date", QDate(), QTime(12, 0), {missing}},
    };
    for (const Case &c : cases) {
        TfrmPXDisallowedExpiration dialog;
        dialog.show();
        dialog.edtDisallowedExpirationDate->setValue(c.date.isValid() ? QDateTime(c.date, QTime(0, 0)) : QDateTime());
        // The time editor takes a full QDateTime, so the time rides on a fixed day; an invalid
        // value stands for no entry.
        dialog.edtExpirationTime->setValue(c.time.isValid() ? QDateTime(QDate(1899, 12, 30), c.time) : QDateTime());
        prompt.clear();
        EXPECT_EQ(dialog.CloseQuery(), c.heard.isEmpty()) << c.what;
        EXPECT_EQ(prompt.texts(), c.heard) << c.what;
    }
}

} // namespace

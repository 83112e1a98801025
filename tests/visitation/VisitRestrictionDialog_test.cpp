#include "platform/os/Clock.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/ui/DateTimeEdit.h"
#include "tests/platform/TimeEditorDriver.h"
#include "visitation/dialogs/fmScheduledVisitsEdit.h"
#include "visitation/dialogs/fmVisitRestriction.h"

#include <gtest/gtest.h>

// The restriction dialog: Save waits for a change, an expire date must fall
// after today and an empty one stands for an indefinite restriction. The
// scheduled-visit dialog hands on the date and the time picked together.
namespace {

const QDate kToday(2024, 5, 16);

class Dialogs : public ::testing::Test {
protected:
    Dialogs() { m_prompt.setAcknowledgeNotices(true); }
    plat::FixedClock m_clock{QDateTime(kToday, QTime(23, 20))};
    plat::ClockScope m_clockScope{m_clock};
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_promptScope{m_prompt};
};

TEST_F(Dialogs, RestrictionSaveWaitsForAChangeAndAFutureDate)
{
    TfrmVisitRestriction dialog(TVisitRestrictionEntry{kToday.addDays(5), QStringLiteral("reason")});
    EXPECT_FALSE(dialog.btnSaveAndExit->isEnabled());
    // The date it had is no change.
    dialog.dtpExpireDate->setValue(QDateTime(kToday.addDays(5), QTime(0, 0)));
    EXPECT_FALSE(dialog.btnSaveAndExit->isEnabled());
    dialog.DBMemo1->setPlainText(QStringLiteral("another reason"));
    EXPECT_TRUE(dialog.btnSaveAndExit->isEnabled());

    struct Case {
        const char *what;
        QDate date;
        bool closes;
    };
    for (const Case &c : {Case{"today", kToday, false}, Case{"yesterday", kToday.addDays(-1), false}, Case{"tomorrow", kToday.addDays(1), true},
                          Case{"empty: indefinite", QDate(), true}}) {
        SCOPED_TRACE(c.what);
        dialog.dtpExpireDate->setValue(c.date.isValid() ? QDateTime(c.date, QTime(0, 0)) : QDateTime());
        m_prompt.clear();
        EXPECT_EQ(dialog.FormCloseQuery(), c.closes);
        EXPECT_EQ(m_prompt.texts(), c.closes ? QStringList() : QStringList{QStringLiteral("The expire date must fall after today's date.")});
        EXPECT_EQ(dialog.Entry().ExpireDate, c.date);
    }
    EXPECT_EQ(dialog.Entry().Comment, QStringLiteral("another reason"));

    // A new restriction: empty date, Save disabled until a date differs from none.
    TfrmVisitRestriction fresh(TVisitRestrictionEntry{});
    EXPECT_TRUE(fresh.dtpExpireDate->isNull());
    EXPECT_FALSE(fresh.btnSaveAndExit->isEnabled());
    fresh.dtpExpireDate->setValue(QDateTime(kToday.addDays(3), QTime(0, 0)));
    EXPECT_TRUE(fresh.btnSaveAndExit->isEnabled());
}

TEST_F(Dialogs, ScheduledVisitHandsOnDateAndTimeTogether)
{
    QList<QDateTime> offered;
    bool take = false;
    TfrmScheduledVisitsEdit dialog(QDateTime(kToday.addDays(1), QTime(0, 0)), [&](const QDateTime &chosen) {
        offered << chosen;
        return take;
    });
    EXPECT_FALSE(dialog.FormCloseQuery());
    dialog.dtpScheduledTime->setValue(QDateTime(QDate(1899, 12, 30), QTime(14, 35, 42)));
    take = true;
    EXPECT_TRUE(dialog.FormCloseQuery());
    dialog.dtpScheduledDate->setValue(QDateTime());
    EXPECT_TRUE(dialog.FormCloseQuery());
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered.at(0), QDateTime(kToday.addDays(1), QTime(0, 0)));
    // To the minute the picker shows.
    EXPECT_EQ(offered.at(1), QDateTime(kToday.addDays(1), QTime(14, 35)));
    EXPECT_FALSE(offered.at(2).isValid()) << "an empty date is no value";
}

// The visit's time is the time typed, in each form an officer types one.
TEST_F(Dialogs, ScheduledVisitTakesTheTimeTyped)
{
    for (const auto &[typed, time] : uitest::typedTimeForms()) {
        SCOPED_TRACE(typed.toStdString());
        QDateTime offered;
        TfrmScheduledVisitsEdit dialog(QDateTime(kToday.addDays(1), QTime(16, 0)), [&](const QDateTime &chosen) {
            offered = chosen;
            return true;
        });
        dialog.show();
        uitest::typeTime(dialog.dtpScheduledTime, typed);
        EXPECT_TRUE(dialog.FormCloseQuery());
        EXPECT_EQ(offered, QDateTime(kToday.addDays(1), time));
        EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
    }
}

} // namespace

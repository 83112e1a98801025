/*
 * Checks three dialogs as plain objects: a test builds the form, sets its public widgets or calls
 * its methods, and reads back geometry, texts or terms. Two tests loop over a table of cases under
 * SCOPED_TRACE, so a failure names its case, and build a new form for each so that nothing carries
 * over. The ban test also pins the clock and scripts the prompt, which makes its dates and
 * messages exact.
 */
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "visitation/dialogs/AddVisitorMessagesForm.h"
#include "visitation/dialogs/InmateBanLisConfirmationForm.h"
#include "visitation/dialogs/fmPXBanVisitorsDur.h"

#include <gtest/gtest.h>

// The dialogs of adding and banning, offscreen: the warning panels stack in
// their order and the form is as high as they are; the ban duration needs a
// date after today or the permanent box; the confirmation names the visitor.
namespace {

TEST(AddVisitorWarnings, VisiblePanelsStackFromTheKeepFromPosition)
{
    struct Case {
        const char *what;
        bool keepFrom, victim, banned, wasIn;
        QList<int> tops; // of the panels shown, in their order
        int height;
    };
    // A shown panel takes 65 pixels from 136 downwards and a hidden one leaves no gap. With two
    // shown, the tops are 136 and 201 and the height is 136 + 130 + 57 + 8 + 46 = 377.
    const QList<Case> cases{
        {"banned only", false, false, true, false, {136}, 136 + 65 + 57 + 8 + 46},
        {"victim and was in jail", false, true, false, true, {136, 201}, 136 + 2 * 65 + 57 + 8 + 46},
        {"all four", true, true, true, true, {136, 201, 266, 331}, 136 + 4 * 65 + 57 + 8 + 46},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmAddVisitor form;
        form.Arrange(c.keepFrom, c.victim, c.banned, c.wasIn);
        QList<int> tops;
        // The form is not shown yet, so isVisible() would be false for all four panels; isHidden()
        // tells what Arrange itself has hidden.
        for (QFrame *panel : {form.pnlKeepFrom, form.pnlVictim, form.pnlBanned, form.pnlWasIncarcerated})
            if (!panel->isHidden()) tops << panel->y();
        EXPECT_EQ(tops, c.tops);
        EXPECT_EQ(form.height(), c.height);
        // Qt's bottom() is y + height - 1, hence the + 1: the button panel must end exactly at the
        // form's lower edge.
        EXPECT_EQ(form.pnlButtons->geometry().bottom() + 1, c.height);
    }
    TfrmAddVisitor form;
    form.Arrange(true, true, true, true);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Adding Visitor"));
    EXPECT_EQ(form.btnOk->text(), QStringLiteral("Continue Adding  Visitor"));
}

TEST(BanDuration, ADateAfterTodayOrPermanent)
{
    const QDate today(2024, 5, 16);
    // The scopes are declared after the clock and the prompt they install, so they end before
    // those objects are destroyed.
    plat::FixedClock clock{QDateTime(today, QTime(10, 30))};
    plat::ClockScope clockScope{clock};
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope promptScope{prompt};
    struct Case {
        const char *what;
        QDate date;
        bool permanent;
        QStringList heard;
        std::optional<TBanTerms> terms;
    };
    // A permanent ban given with a date draws a notice and is still accepted: the date is dropped
    // and Expires stays null. The other notices refuse the entry.
    const QList<Case> cases{
        {"nothing", QDate(), false, {QStringLiteral("Must enter a date or select permanent ban.")}, std::nullopt},
        {"tomorrow", today.addDays(1), false, {}, TBanTerms{false, QDateTime(today.addDays(1), QTime(0, 0))}},
        {"today", today, false, {QStringLiteral("Expiration Date must be set to a date in the future.")}, std::nullopt},
        {"last week", today.addDays(-7), false, {QStringLiteral("Expiration Date must be set to a date in the future.")}, std::nullopt},
        {"permanent", QDate(), true, {}, TBanTerms{true, {}}},
        {"permanent with a date", today.addDays(5), true, {QStringLiteral("No date is needed for permanently banned visitors.")},
         TBanTerms{true, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmPXBanVisitorsDur dialog;
        dialog.ddtpExpireDate->setValue(c.date.isValid() ? QDateTime(c.date, QTime(0, 0)) : QDateTime());
        dialog.cbxPermanentBan->setChecked(c.permanent);
        // Cleared after the fields are filled, so the texts compared are those of actOkExecute
        // alone.
        prompt.clear();
        EXPECT_EQ(dialog.actOkExecute(), c.terms.has_value());
        EXPECT_EQ(prompt.texts(), c.heard);
        if (c.terms) {
            EXPECT_EQ(dialog.Terms().Permanent, c.terms->Permanent);
            EXPECT_EQ(dialog.Terms().Expires, c.terms->Expires);
        }
        // Holds for both permanent cases: the date entered in the last one must be gone from the
        // edit too.
        if (c.permanent) {
            EXPECT_TRUE(dialog.ddtpExpireDate->isNull());
        }
    }
}

TEST(BanConfirm, TheMessagesNameTheVisitor)
{
    TfrmBanConfirm form;
    form.SetVisitorName(QStringLiteral("DOE, JANE A"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Confirm Visitor Ban"));
    EXPECT_EQ(form.lblMessage->text(), QStringLiteral("DOE, JANE A is assigned as a visitor to these inmates:"));
    EXPECT_EQ(form.lblBottomMessage->text(), QStringLiteral("Continue banning DOE, JANE A?"));
    EXPECT_FALSE(form.dbgInmates->isEnabled());
}

} // namespace

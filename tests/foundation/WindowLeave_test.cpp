#include "foundation/utThemeSupport.h"
#include "foundation/utWindowLeave.h"
#include "platform/seam/ScriptedPrompt.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using plat::Button;

// How a window is left, over what it holds and the officer's answer: nothing
// changed closes without a question; changes that can be saved are offered
// to be saved, dropped or kept; changes that cannot (a required value
// missing, no save) can only be dropped or kept, the question naming why.
TEST(WindowLeave, TheAnswerFollowsTheChangesAndTheOfficer)
{
    const QString status = QStringLiteral("Inmate Status is required.");
    struct Case {
        const char *what;
        TLeaveFacts facts;
        Button answer; // None: no question expected
        TLeaveAnswer expected;
        QString question;
        QList<Button> buttons;
    };
    const QList<Button> three{Button::Yes, Button::No, Button::Cancel}, two{Button::Yes, Button::No};
    const TLeaveFacts changed{true, {}, true, {}, {}};
    const TLeaveFacts lacking{true, {status}, true, {}, {}};
    const TLeaveFacts noSave{true, {}, false, {}, {}};
    const TLeaveFacts ownQuestion{true, {}, true, QStringLiteral("Save the report?"), {}};
    const TLeaveFacts ownDrop{true, {status}, false, {}, QStringLiteral("Exit without saving?")};
    const Case cases[] = {
        {"nothing changed, even with a value missing", TLeaveFacts{false, {status}, true, {}, {}}, Button::None, TLeaveAnswer::Close, {}, {}},
        {"changed, Yes saves", changed, Button::Yes, TLeaveAnswer::Save, kLeaveSaveQuestion, three},
        {"changed, No drops", changed, Button::No, TLeaveAnswer::Discard, kLeaveSaveQuestion, three},
        {"changed, Cancel stays", changed, Button::Cancel, TLeaveAnswer::Stay, kLeaveSaveQuestion, three},
        {"changed, the question closed stays", changed, Button::None, TLeaveAnswer::Stay, kLeaveSaveQuestion, three},
        {"the window's own question", ownQuestion, Button::Yes, TLeaveAnswer::Save, QStringLiteral("Save the report?"), three},
        {"a value missing, Yes drops", lacking, Button::Yes, TLeaveAnswer::Discard,
         status + QStringLiteral("\r\n\r\nThe changes cannot be saved. Discard the changes and close?"), two},
        {"a value missing, No stays", lacking, Button::No, TLeaveAnswer::Stay, LeaveDiscardQuestion({status}), two},
        {"no save, Yes drops", noSave, Button::Yes, TLeaveAnswer::Discard,
         QStringLiteral("The changes cannot be saved. Discard the changes and close?"), two},
        {"the window's own drop question", ownDrop, Button::Yes, TLeaveAnswer::Discard,
         status + QStringLiteral("\r\n\r\nExit without saving?"), two},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        plat::ScriptedPrompt prompt;
        plat::PromptScope scope{prompt};
        if (!c.buttons.isEmpty()) {
            if (c.answer == Button::None) prompt.answerCancel();
            else prompt.answerButton(c.answer);
        }
        EXPECT_EQ(AskLeave(c.facts), c.expected);
        if (c.buttons.isEmpty()) {
            EXPECT_TRUE(prompt.calls().isEmpty());
            continue;
        }
        ASSERT_EQ(prompt.calls().size(), 1);
        EXPECT_EQ(prompt.last().text, c.question);
        EXPECT_EQ(prompt.last().buttons, c.buttons);
        EXPECT_EQ(prompt.failures(), QStringList());
    }
}

namespace {

// A window that holds one change and says whether it may be saved.
struct EditingForm : TQelThemeForm {
    bool changed = false;
    QStringList missing;
    QStringList steps;
    EditingForm()
    {
        SetLeaveRule({[this] { return TLeaveFacts{changed, missing, true, {}, {}}; },
                      [this] {
                          steps << QStringLiteral("save");
                          done(1);
                      },
                      [this] {
                          steps << QStringLiteral("discard");
                          done(2);
                      },
                      [this] { steps << QStringLiteral("show missing"); }});
    }
};

void escape(QWidget *to)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
}

} // namespace

// Escape and the close box go by the window's rule: without changes they
// close at once; a change is asked about once; a missing value kept in the
// window is shown.
TEST(WindowLeave, EscapeAndTheCloseBoxGoByTheRule)
{
    plat::ScriptedPrompt prompt;
    plat::PromptScope scope{prompt};
    {
        EditingForm form;
        form.show();
        escape(&form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.steps, QStringList{QStringLiteral("discard")});
    }
    {
        EditingForm form;
        form.changed = true;
        form.missing = QStringList{QStringLiteral("Case Level is required.")};
        form.show();
        prompt.answerButton(Button::No);
        form.close();
        EXPECT_TRUE(form.isVisible());
        prompt.answerButton(Button::Yes);
        escape(&form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.steps, (QStringList{QStringLiteral("show missing"), QStringLiteral("discard")}));
    }
    {
        EditingForm form;
        form.changed = true;
        form.show();
        prompt.answerButton(Button::Yes);
        form.close();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.steps, QStringList{QStringLiteral("save")});
    }
    EXPECT_EQ(prompt.texts().size(), 3);
    EXPECT_EQ(prompt.failures(), QStringList());
}

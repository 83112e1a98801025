/*
 * Checks two ways of answering a prompt: a scripted one that takes its answers from a queue, and
 * the Qt one that opens modal dialogs. A scripted test queues answers, makes the calls, then reads
 * back the recorded calls, texts and failures. A Qt test must register its handler with
 * uitest::onModal before the call, because the call returns only once the dialog is closed. The
 * handler finds widgets by object name, copies what it sees into locals captured by reference and
 * usually presses a button; the test compares those locals afterwards.
 */
#include "platform/os/Clock.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/QtPrompt.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/platform/UiDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <gtest/gtest.h>

using namespace plat;

// ---------------------------------------------------------------- scripted prompt

TEST(ScriptedPrompt, AnswersInOrderAndRecordsWhatWasShown)
{
    ScriptedPrompt p;
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30));
    // Answers are used in the order queued, so this line must follow the order of the calls below:
    // No for confirm, 2 for choose, the text, the date, and the acknowledgement for the timed
    // message.
    p.answerButton(Button::No).answerChoice(2).answerText(QStringLiteral("secret")).answerDateTime(when).acknowledge();
    PromptScope scope(p);

    // Going through Prompt::current() instead of p also proves that the scope put the scripted
    // prompt in place.
    Prompt &shown = Prompt::current();
    EXPECT_FALSE(shown.confirm(QStringLiteral("Delete the visitor?")));
    // Choices count from one, so the queued 2 stands for "Cancel", the second caption.
    EXPECT_EQ(shown.choose(MessageKind::Warning, QStringLiteral("Booths"), QStringLiteral("All booths are full."),
                           {QStringLiteral("Wait"), QStringLiteral("Cancel")}),
              2);
    EXPECT_EQ(shown.inputText(QStringLiteral("Login"), QStringLiteral("Password:"), {}, true), QStringLiteral("secret"));
    EXPECT_EQ(shown.inputDateTime(QStringLiteral("Check in"), QStringLiteral("Time in:"), DateTimeInput::DateTime, {}), when);
    shown.timedMessage(MessageKind::Error, QStringLiteral("Login"), QStringLiteral("Invalid Login Attempt"), 5);

    EXPECT_EQ(p.texts(), (QStringList{QStringLiteral("Delete the visitor?"), QStringLiteral("All booths are full."),
                                      QStringLiteral("Password:"), QStringLiteral("Time in:"),
                                      QStringLiteral("Invalid Login Attempt")}));
    const auto &calls = p.calls();
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(calls[0].messageKind, MessageKind::Confirmation);
    // confirm() was given only a text; the Yes and No pair is its own, and the recorded call shows
    // it.
    EXPECT_EQ(calls[0].buttons, (QList<Button>{Button::Yes, Button::No}));
    EXPECT_EQ(calls[1].caption, QStringLiteral("Booths"));
    EXPECT_EQ(calls[1].choices, (QStringList{QStringLiteral("Wait"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(calls[2].password);
    EXPECT_EQ(calls[4].kind, ScriptedPrompt::CallKind::TimedMessage);
    EXPECT_EQ(calls[4].seconds, 5);
    // Five answers were queued and five calls made, so zero left over means each call used exactly
    // one.
    EXPECT_EQ(p.pendingAnswers(), 0);
    EXPECT_TRUE(p.failures().isEmpty());
}

TEST(ScriptedPrompt, CancelAndAcknowledgeGiveTheNeutralAnswers)
{
    ScriptedPrompt p;
    // The three cancels go to the first three calls and the two acknowledgements to the last two.
    // A cancel comes back as Button::None, 0 or no value, depending on the kind of call.
    p.answerCancel().answerCancel().answerCancel().acknowledge().acknowledge();
    EXPECT_EQ(p.message(MessageKind::Confirmation, QStringLiteral("q"), {Button::Yes, Button::No}), Button::None);
    EXPECT_EQ(p.choose(MessageKind::Information, {}, QStringLiteral("c"), {QStringLiteral("A")}), 0);
    EXPECT_EQ(p.inputText({}, QStringLiteral("t")), std::nullopt);
    // An acknowledgement yields the default the caller passed as last argument: Button::No here,
    // choice 2 in the next call.
    EXPECT_EQ(p.message(MessageKind::Confirmation, QStringLiteral("q"), {Button::Yes, Button::No}, Button::No), Button::No);
    EXPECT_EQ(p.choose(MessageKind::Information, {}, QStringLiteral("c"), {QStringLiteral("A"), QStringLiteral("B")}, 2), 2);
}

TEST(ScriptedPrompt, UnexpectedOrUnfittingCallsFailLoudly)
{
    ScriptedPrompt p;
    // A plain try block is used because the exception's text is examined too: it must name the
    // prompt that had no answer.
    try {
        p.message(MessageKind::Error, QStringLiteral("The requested lock could not be granted."));
        FAIL() << "an unscripted prompt must throw";
    } catch (const PromptScriptError &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"The requested lock could not be granted."), -1) << e.what();
    }
    // The failure is kept on the prompt as well as thrown, so it can still be found if the calling
    // code catches the exception.
    EXPECT_EQ(p.failures().size(), 1);
    EXPECT_EQ(p.calls().size(), 1) << "the failed call is recorded too";

    // Each case queues one answer and then makes a call it does not fit, such as choice 3 where
    // only two captions are offered. The call must throw instead of returning something near
    // enough.
    struct Case {
        const char *what;
        std::function<void(ScriptedPrompt &)> script;
        std::function<void(ScriptedPrompt &)> call;
    } cases[] = {
        {"text for a message", [](ScriptedPrompt &s) { s.answerText(QStringLiteral("x")); },
         [](ScriptedPrompt &s) { s.information(QStringLiteral("hello")); }},
        {"a button not offered", [](ScriptedPrompt &s) { s.answerButton(Button::Yes); },
         [](ScriptedPrompt &s) { s.information(QStringLiteral("hello")); }},
        {"a choice out of range", [](ScriptedPrompt &s) { s.answerChoice(3); },
         [](ScriptedPrompt &s) { s.choose(MessageKind::Information, {}, QStringLiteral("c"), {QStringLiteral("A"), QStringLiteral("B")}); }},
        {"an empty date where none is allowed", [](ScriptedPrompt &s) { s.answerDateTime(QDateTime()); },
         [](ScriptedPrompt &s) { s.inputDateTime({}, QStringLiteral("Date:"), DateTimeInput::Date, {}, false); }},
        {"a timed message without acknowledgement", [](ScriptedPrompt &s) { s.answerButton(Button::Ok); },
         [](ScriptedPrompt &s) { s.timedMessage(MessageKind::Information, {}, QStringLiteral("wait"), 1); }},
    };
    for (const Case &c : cases) {
        // A new prompt for each case keeps an answer refused in one case from reaching the next.
        ScriptedPrompt s;
        c.script(s);
        EXPECT_THROW(c.call(s), PromptScriptError) << c.what;
    }

    // The same invalid date that fails in the table above is accepted once the last argument
    // allows an empty one. The result then holds a value whose date is invalid, which differs from
    // the missing value a cancel gives.
    ScriptedPrompt empty;
    empty.answerDateTime(QDateTime());
    const auto v = empty.inputDateTime({}, QStringLiteral("Date:"), DateTimeInput::Date, {}, true);
    ASSERT_TRUE(v.has_value());
    EXPECT_FALSE(v->isValid());
}

TEST(ScriptedPrompt, NoticesPassUnansweredWhenAsked)
{
    ScriptedPrompt p;
    // With this set, information() and timedMessage() return though nothing is queued, while
    // confirm() still throws.
    p.setAcknowledgeNotices(true);
    p.information(QStringLiteral("Saved."));
    p.timedMessage(MessageKind::Information, {}, QStringLiteral("Invalid Login Attempt"), 5);
    EXPECT_THROW(p.confirm(QStringLiteral("Really?")), PromptScriptError) << "questions still need their answer";
    // The third text is that of the refused question, which is recorded before the exception
    // leaves the call.
    EXPECT_EQ(p.texts().size(), 3);
}

// ---------------------------------------------------------------- prompt on screen

TEST(QtPrompt, IsTheFallbackWhenNoPromptIsSet)
{
    // The test needs a start with no prompt installed. installed() then reports null, while
    // current() still hands out a QtPrompt.
    ASSERT_EQ(Prompt::installed(), nullptr);
    EXPECT_NE(dynamic_cast<QtPrompt *>(&Prompt::current()), nullptr);
    ScriptedPrompt s;
    {
        PromptScope scope(s);
        EXPECT_EQ(&Prompt::current(), &s);
        ScriptedPrompt inner;
        {
            // Scopes nest: this one puts inner in front of s, and leaving its block must bring s
            // back, not the fallback.
            PromptScope nested(inner);
            EXPECT_EQ(&Prompt::current(), &inner);
        }
        EXPECT_EQ(&Prompt::current(), &s) << "a scope puts back the prompt before it";
    }
    EXPECT_EQ(Prompt::installed(), nullptr);
}

TEST(QtPrompt, MessageShowsPlainTextWithTheButtonsAsked)
{
    QtPrompt p;
    QString shownText, title;
    // Starts at a value other than the expected one, so PlainText can only have come from the box.
    Qt::TextFormat format = Qt::AutoText;
    QString defaultText;
    uitest::onModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        title = box->windowTitle();
        format = box->textFormat();
        // Button captions may carry an ampersand marking the shortcut key; it is removed so that
        // the plain word can be compared.
        if (box->defaultButton()) defaultText = box->defaultButton()->text().remove(u'&');
        // Yes is pressed although No is the default, so the returned button must come from the
        // click.
        uitest::clickButton(w, QStringLiteral("Yes"));
    });
    const Button b = p.message(MessageKind::Confirmation, QStringLiteral("<b>Smith</b> is banned."), {Button::Yes, Button::No},
                               Button::No, QStringLiteral("Visitors"));
    EXPECT_EQ(b, Button::Yes);
    EXPECT_EQ(shownText, QStringLiteral("<b>Smith</b> is banned."));
    EXPECT_EQ(format, Qt::PlainText) << "outside data is never read as markup";
    EXPECT_EQ(title, QStringLiteral("Visitors"));
    EXPECT_EQ(defaultText, QStringLiteral("No"));

    // The call below passes no caption, so the title must fall back to the default one.
    uitest::onModal([&](QWidget *w) { title = w->windowTitle(); });
    p.information(QStringLiteral("Saved."));
    EXPECT_EQ(title, QtPrompt::defaultCaption());
    EXPECT_FALSE(title.isEmpty());
}

TEST(QtPrompt, ChooseAnswersTheOneBasedButton)
{
    QtPrompt p;
    const QStringList captions{QStringLiteral("First"), QStringLiteral("A much longer second"), QStringLiteral("Third")};
    // The lists live inside the loop, so positions and widths of one layout are not mixed with
    // those of the other.
    for (const bool vertical : {false, true}) {
        QList<QPoint> at;
        QList<int> widths;
        bool thirdIsDefault = false;
        uitest::onModal([&](QWidget *w) {
            for (int i = 1; i <= 3; ++i) {
                // The object names button1 to button3 carry the same one-based numbers that
                // choose() returns.
                auto *b = w->findChild<QPushButton *>(QStringLiteral("button%1").arg(i));
                ASSERT_NE(b, nullptr);
                // Positions are taken relative to the dialog, so they compare even if the buttons
                // have different parents.
                at << b->mapTo(w, QPoint(0, 0));
                widths << b->width();
                if (i == 3) thirdIsDefault = b->isDefault();
            }
            uitest::clickButton(w, QStringLiteral("A much longer second"));
        });
        EXPECT_EQ(p.choose(MessageKind::Information, QStringLiteral("Pick"), QStringLiteral("Which one?"), captions, 3, vertical), 2);
        // A failed assertion in the handler leaves only the handler, so the lists may be short;
        // this stops the test before they are indexed.
        ASSERT_EQ(at.size(), 3);
        if (vertical) {
            EXPECT_LT(at[0].y(), at[1].y());
            EXPECT_LT(at[1].y(), at[2].y());
        } else {
            EXPECT_GT(at[0].x(), at[1].x()) << "the first caption stands right-most";
            EXPECT_GT(at[1].x(), at[2].x());
        }
        EXPECT_EQ(widths[0], widths[1]) << "buttons are as wide as the widest caption";
        EXPECT_EQ(widths[2], widths[1]);
        EXPECT_TRUE(thirdIsDefault);
    }

    // Rejecting the dialog presses none of the buttons, and the answer 0 lies outside the
    // one-based choices.
    uitest::onModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    EXPECT_EQ(p.choose(MessageKind::Information, {}, QStringLiteral("Which one?"), captions), 0) << "closed without a button";
}

TEST(QtPrompt, TimedMessageClosesItself)
{
    QtPrompt p;
    // A QPointer turns null when its widget is destroyed, so the check after the call proves the
    // window was deleted and not merely hidden. A raw pointer would be left dangling.
    QPointer<QWidget> seen;
    QString text;
    // The handler only looks and presses nothing, so the dialog has to end on its own time, one
    // second here.
    uitest::onModal(
        [&](QWidget *w) {
            seen = w;
            if (auto *label = w->findChild<QLabel *>(QStringLiteral("text"))) text = label->text();
        },
        false);
    p.timedMessage(MessageKind::Error, QStringLiteral("Login"), QStringLiteral("Invalid Login Attempt"), 1);
    EXPECT_EQ(text, QStringLiteral("Invalid Login Attempt"));
    EXPECT_EQ(seen, nullptr) << "the window is gone once the call returns";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(QtPrompt, InputTextEchoesPasswordsAsAsked)
{
    QtPrompt p;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    uitest::onModal([&](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("value"));
        ASSERT_NE(edit, nullptr);
        echo = edit->echoMode();
        edit->setText(QStringLiteral("s3cret"));
        uitest::clickButton(w, QStringLiteral("OK"));
    });
    EXPECT_EQ(p.inputText(QStringLiteral("Login"), QStringLiteral("Password:"), {}, true), QStringLiteral("s3cret"));
    EXPECT_EQ(echo, QLineEdit::Password);

    // A cancel gives no value, not the "jdoe" the field was filled with.
    uitest::onModal([](QWidget *w) { uitest::clickButton(w, QStringLiteral("Cancel")); });
    EXPECT_EQ(p.inputText(QStringLiteral("Login"), QStringLiteral("Name:"), QStringLiteral("jdoe")), std::nullopt);
}

// A caption the title bar would cut shows whole above the prompt, the title
// bar taking the program's name; a short one stays the title.
TEST(QtPrompt, InputCaptionIsNeverCutInTheTitleBar)
{
    QtPrompt p;
    const struct {
        QString caption;
        bool inTitle;
    } cases[] = {
        {QStringLiteral("Login"), true},
        {QStringLiteral("LEO Bond Authority"), true},
        {QStringLiteral("Please enter number of labels to be printed."), false},
        {QStringLiteral("Please enter amount of labels to skip before printing starts."), false},
    };
    for (const auto &c : cases) {
        // body stays empty if the dialog has no label named "caption", which is what the short
        // captions expect.
        QString title, body;
        uitest::onModal([&](QWidget *w) {
            title = w->windowTitle();
            if (auto *shown = w->findChild<QLabel *>(QStringLiteral("caption"))) body = shown->text();
            uitest::clickButton(w, QStringLiteral("Cancel"));
        });
        EXPECT_EQ(p.inputText(c.caption, QStringLiteral("Number Of Labels:")), std::nullopt);
        EXPECT_EQ(title, c.inTitle ? c.caption : QtPrompt::defaultCaption()) << c.caption.toStdString();
        EXPECT_EQ(body, c.inTitle ? QString() : c.caption) << c.caption.toStdString();
    }
}

TEST(QtPrompt, InputDateTimeAllowsEmptyOnlyWhenAsked)
{
    QtPrompt p;
    // The fixed clock makes "now" a known value, 1 June 2024 09:15, which the third case expects
    // back. The scope must stay alive through the loop.
    FixedClock clock(QDateTime(QDate(2024, 6, 1), QTime(9, 15)));
    ClockScope clockScope(clock);
    const QDateTime initial(QDate(2024, 5, 31), QTime(16, 45));

    // The handler clears the field in each case. Where empty is allowed, an invalid date comes
    // back; otherwise the initial value returns, or the clock's time if there was no initial
    // value.
    struct Case {
        bool allowEmpty;
        QDateTime initial;
        bool expectEmpty;
        QDateTime expected;
    } cases[] = {
        {true, initial, true, {}},
        {false, initial, false, initial},
        {false, QDateTime(), false, clock.now()},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of what is expected, so the check fails if the handler never gets
        // to read the field.
        bool emptyAllowed = !c.allowEmpty;
        uitest::onModal([&](QWidget *w) {
            auto *edit = w->findChild<DateTimeEdit *>(QStringLiteral("value"));
            ASSERT_NE(edit, nullptr);
            emptyAllowed = edit->allowEmpty();
            edit->clearValue();
            uitest::clickButton(w, QStringLiteral("OK"));
        });
        const auto v = p.inputDateTime(QStringLiteral("Check in"), QStringLiteral("Time in:"), DateTimeInput::DateTime, c.initial,
                                       c.allowEmpty);
        EXPECT_EQ(emptyAllowed, c.allowEmpty);
        // OK was pressed, so a value is present even when the date in it is empty; only the cancel
        // further down gives none.
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(!v->isValid(), c.expectEmpty);
        if (!c.expectEmpty) {
            EXPECT_EQ(*v, c.expected);
        }
    }

    uitest::onModal([](QWidget *w) { uitest::clickButton(w, QStringLiteral("Cancel")); });
    EXPECT_EQ(p.inputDateTime({}, QStringLiteral("Date:"), DateTimeInput::Date, initial), std::nullopt);

    // A date-only prompt drops the time: 31 May 2024 16:45 comes back as midnight of the same day.
    uitest::onModal([](QWidget *w) { uitest::clickButton(w, QStringLiteral("OK")); });
    EXPECT_EQ(p.inputDateTime({}, QStringLiteral("Date:"), DateTimeInput::Date, initial), QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
}

#include "platform/os/Clock.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/ui/DateTimeEdit.h"
#include "tests/support/QtPrinters.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace plat;

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 41, 27));

void press(QWidget *w, int key, const QString &text = {})
{
    QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &ev);
}

// Types a whole text into the editor and leaves it, as a user tabbing away would.
void enter(DateTimeEdit &edit, const QString &text)
{
    edit.findChild<QLineEdit *>()->setText(text);
    edit.interpretText();
}

} // namespace

TEST(DateTimeEdit, EmptyOnlyWhereAllowed)
{
    FixedClock clock(kNow);
    ClockScope scope(clock);
    DateTimeEdit edit;
    edit.setDisplayFormat("M/d/yyyy h:mm AP");
    const QDateTime held(QDate(2025, 3, 5), QTime(14, 7));
    edit.setValue(held);

    // Not allowed: every way of emptying it keeps a value.
    edit.clearValue();
    edit.setValue(QDateTime());
    enter(edit, "");
    EXPECT_FALSE(edit.isNull());
    EXPECT_EQ(edit.value(), held);

    edit.setAllowEmpty(true);
    enter(edit, "");
    EXPECT_TRUE(edit.isNull());
    EXPECT_FALSE(edit.value().isValid());
    EXPECT_EQ(edit.valueText(), QString());

    edit.setValue(held);
    EXPECT_EQ(edit.valueText(), "3/5/2025 2:07 PM");
    edit.findChild<QLineEdit *>()->selectAll();
    press(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.isNull());

    // Taking the permission away fills in the current time.
    edit.setAllowEmpty(false);
    EXPECT_EQ(edit.value(), kNow);
}

TEST(DateTimeEdit, TypingIntoAnEmptyEditorStartsFromNow)
{
    FixedClock clock(kNow);
    ClockScope scope(clock);
    DateTimeEdit edit;
    edit.setDisplayFormat("M/d/yyyy h:mm AP");
    edit.setAllowEmpty(true);
    edit.clearValue();
    QDateTime seen;
    QObject::connect(&edit, &DateTimeEdit::valueChanged, [&](const QDateTime &v) { seen = v; });

    // Now as the editor shows it: to the minute.
    const QDateTime shownNow(kNow.date(), QTime(kNow.time().hour(), kNow.time().minute()));
    press(&edit, Qt::Key_Slash, "/");
    EXPECT_EQ(edit.value(), shownNow);
    EXPECT_EQ(seen, shownNow);

    edit.clearValue();
    EXPECT_FALSE(seen.isValid()) << "emptying is a change too";
    press(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.value(), shownNow) << "stepping starts at now";

    edit.clearValue();
    press(&edit, Qt::Key_3, "3");
    ASSERT_FALSE(edit.isNull());
    EXPECT_EQ(edit.value().date(), QDate(2026, 3, 14)) << "the digit went into the month";
}

TEST(DateTimeEdit, TwoDigitYearsFallInTheHundredYearsFromTheEpoch)
{
    struct Case { int epoch; const char *typed; int year; } cases[] = {
        {1950, "3/5/15", 2015}, {1950, "3/5/49", 2049}, {1950, "3/5/50", 1950}, {1950, "3/5/99", 1999},
        {1930, "3/5/29", 2029}, {1930, "3/5/30", 1930}, {1950, "3/5/1915", 1915},
    };
    for (const auto &c : cases) {
        DateTimeEdit edit;
        edit.setDisplayFormat("M/d/yyyy");
        edit.setYearEpoch(c.epoch);
        edit.setValue(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        enter(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.value().date(), QDate(c.year, 3, 5)) << c.epoch << " " << c.typed;
    }
}

TEST(DateTimeEdit, TimeOnlyEditorKeepsTheDate)
{
    DateTimeEdit edit;
    edit.setValue(QDateTime(QDate(2026, 12, 14), QTime(14, 7, 33)));
    edit.setDisplayFormat("h:mm AP");
    EXPECT_EQ(edit.valueText(), "2:07 PM");
    enter(edit, "9:30 AM");
    EXPECT_EQ(edit.value(), QDateTime(QDate(2026, 12, 14), QTime(9, 30, 33)));
    // Another day can still be set through the value.
    edit.setValue(QDateTime(QDate(2027, 1, 2), QTime(8, 0)));
    EXPECT_EQ(edit.value(), QDateTime(QDate(2027, 1, 2), QTime(8, 0)));
}

TEST(DateTimeEdit, HoldsNoValueOnlyWhereEmptyIsAllowed)
{
    DateTimeEdit edit(DateTimeInput::Time);
    const QDateTime at(QDate(2024, 2, 3), QTime(8, 5));
    edit.setValue(at);
    EXPECT_EQ(edit.value(), at) << "a time keeps the day it was given";
    edit.clearValue();
    EXPECT_FALSE(edit.isNull());
    EXPECT_EQ(edit.value(), at);

    edit.setAllowEmpty(true);
    QList<QDateTime> signalled;
    QObject::connect(&edit, &DateTimeEdit::valueChanged, [&](const QDateTime &v) { signalled << v; });
    edit.clearValue();
    EXPECT_TRUE(edit.isNull());
    EXPECT_FALSE(edit.value().isValid());
    ASSERT_EQ(signalled.size(), 1);
    EXPECT_FALSE(signalled[0].isValid());

    // Stepping an empty editor starts from now rather than from the blank.
    edit.stepUp();
    EXPECT_FALSE(edit.isNull());
    edit.setValue(QDateTime());
    EXPECT_TRUE(edit.isNull());
    edit.setAllowEmpty(false);
    EXPECT_TRUE(edit.value().isValid());
}

TEST(DateTimeEdit, TypingFillsAnEmptyEditorAndDeleteEmptiesIt)
{
    FixedClock clock(QDateTime(QDate(2024, 6, 1), QTime(9, 15)));
    ClockScope clockScope(clock);
    DateTimeEdit edit(DateTimeInput::Date);
    edit.setAllowEmpty(true);
    edit.clearValue();
    edit.show();
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.isNull());
    QTest::keyClicks(&edit, QStringLiteral("3"));
    EXPECT_EQ(edit.value(), QDateTime(QDate(2024, 3, 1), QTime(0, 0))) << edit.text().toStdString();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.isNull());
}

// A whole date typed as the officer types it gives that date, into an empty
// editor or over one that holds a value, with or without separators; a letter
// leaves an empty editor empty (never today).
TEST(DateTimeEdit, AWholeDateTypedIsThatDate)
{
    FixedClock clock(kNow);
    ClockScope clockScope(clock);
    struct Case {
        const char *typed;
        QDateTime expected; // invalid: stays empty
        bool startEmpty;
        const char *format;
    } cases[] = {
        {"3/1/2027", QDateTime(QDate(2027, 3, 1), QTime(0, 0)), true, "M/d/yyyy"},
        {"01/15/2027", QDateTime(QDate(2027, 1, 15), QTime(0, 0)), true, "M/d/yyyy"},
        {"03012027", QDateTime(QDate(2027, 3, 1), QTime(0, 0)), true, "M/d/yyyy"},
        {"3-1-2027", QDateTime(QDate(2027, 3, 1), QTime(0, 0)), true, "M/d/yyyy"},
        {"12.25.2026", QDateTime(QDate(2026, 12, 25), QTime(0, 0)), true, "M/d/yyyy"},
        {"3/1/27", QDateTime(QDate(2027, 3, 1), QTime(0, 0)), true, "M/d/yyyy"},
        {"3/1/2027", QDateTime(QDate(2027, 3, 1), QTime(0, 0)), false, "M/d/yyyy"},
        {"11/30/2027", QDateTime(QDate(2027, 11, 30), QTime(0, 0)), false, "M/d/yyyy"},
        {"3/1/2027 2:30 p", QDateTime(QDate(2027, 3, 1), QTime(14, 30)), true, "M/d/yyyy h:mm AP"},
        {"11:06 p", QDateTime(QDate(2025, 6, 20), QTime(23, 6)), false, "h:mm AP"},
        {"030120270930a", QDateTime(QDate(2027, 3, 1), QTime(9, 30)), true, "MM/dd/yyyy hh:mm AP"},
        {"abc", QDateTime(), true, "M/d/yyyy"},
        {"x3/1/2027", QDateTime(QDate(2027, 3, 1), QTime(0, 0)), true, "M/d/yyyy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.startEmpty ? " into an empty editor" : " over a value"));
        DateTimeEdit edit;
        edit.setDisplayFormat(QString::fromLatin1(c.format));
        edit.setAllowEmpty(true);
        if (c.startEmpty) edit.clearValue();
        else edit.setValue(QDateTime(QDate(2025, 6, 20), QTime(0, 0)));
        edit.show();
        edit.setFocus();
        edit.setCurrentSectionIndex(0);
        edit.setSelectedSection(edit.sectionAt(0));
        // As a keyboard types them: Shift pressed alone before ":".
        for (const QChar ch : QString::fromLatin1(c.typed)) {
            if (ch == u':') QTest::keyPress(&edit, Qt::Key_Shift);
            QTest::keyClicks(&edit, QString(ch), ch == u':' ? Qt::ShiftModifier : Qt::NoModifier);
            if (ch == u':') QTest::keyRelease(&edit, Qt::Key_Shift);
        }
        edit.interpretText();
        EXPECT_EQ(edit.isNull(), !c.expected.isValid()) << edit.text().toStdString();
        if (c.expected.isValid()) {
            EXPECT_EQ(edit.value(), c.expected) << edit.text().toStdString();
        }
    }
}

TEST(DateTimeEdit, MidnightInATimeEditorIsATimeNotEmpty)
{
    FixedClock clock(kNow);
    ClockScope scope(clock);
    const QDateTime midnight(QDate(2026, 12, 1), QTime(0, 0));

    // A time-only format given before or after the value.
    DateTimeEdit byKind(DateTimeInput::Time);
    byKind.setAllowEmpty(true);
    byKind.setValue(midnight);
    DateTimeEdit byFormat;
    byFormat.setAllowEmpty(true);
    byFormat.setValue(midnight);
    byFormat.setDisplayFormat("h:mm AP");
    for (DateTimeEdit *edit : {&byKind, &byFormat}) {
        EXPECT_FALSE(edit->isNull());
        EXPECT_EQ(edit->text(), "12:00 AM");
        EXPECT_EQ(edit->value(), midnight);
    }

    // Emptied and filled again, the time stays on its day.
    byKind.clearValue();
    EXPECT_TRUE(byKind.text().trimmed().isEmpty());
    press(&byKind, Qt::Key_Slash, "/");
    EXPECT_EQ(byKind.value(), QDateTime(midnight.date(), QTime(kNow.time().hour(), kNow.time().minute())));
}

// A time-only editor stores exactly the time typed as a whole, into an empty
// editor or over a value (whatever part of it Qt had selected), in the
// editor's own format or another; a text that is no time is refused with a
// message and the value held stays.
TEST(DateTimeEdit, ATimeTypedAsAWholeIsThatTime)
{
    FixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(19, 2)));
    ClockScope clockScope(clock);
    const QDateTime held(QDate(2026, 12, 14), QTime(16, 0));
    struct Case {
        const char *typed;
        QTime expected; // invalid: refused
    } cases[] = {
        {"0730", QTime(7, 30)},    {"7:30", QTime(7, 30)},       {"7:30 AM", QTime(7, 30)}, {"19:30", QTime(19, 30)},
        {"730p", QTime(19, 30)},   {"7:30p", QTime(19, 30)},     {"12:00 AM", QTime(0, 0)}, {"1200", QTime(12, 0)},
        {"0215", QTime(2, 15)},    {"2575", QTime()},            {"abc", QTime()},          {"13:00 PM", QTime()},
    };
    for (const char *format : {"h:mm AP", "HH:mm"})
        for (const bool startEmpty : {true, false})
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(c.typed) + " in " + format + (startEmpty ? " into an empty editor" : " over a value"));
                ScriptedPrompt prompt;
                PromptScope promptScope(prompt);
                prompt.setAcknowledgeNotices(true);
                DateTimeEdit edit(DateTimeInput::Time);
                edit.setDisplayFormat(QString::fromLatin1(format));
                edit.setAllowEmpty(true);
                if (startEmpty) edit.clearValue();
                else edit.setValue(held);
                edit.show();
                edit.setFocus();
                for (const QChar ch : QString::fromLatin1(c.typed))
                    QTest::keyClick(&edit, ch.toLatin1(), ch == u':' ? Qt::ShiftModifier : Qt::NoModifier);
                QTest::keyClick(&edit, Qt::Key_Return);
                QCoreApplication::sendPostedEvents();
                if (c.expected.isValid()) {
                    EXPECT_EQ(edit.value(), QDateTime(startEmpty ? QDate(1899, 12, 30) : held.date(), c.expected)) << edit.text().toStdString();
                    EXPECT_TRUE(prompt.calls().isEmpty());
                } else {
                    EXPECT_EQ(edit.isNull(), startEmpty);
                    if (!startEmpty) {
                        EXPECT_EQ(edit.value(), held);
                    }
                    ASSERT_EQ(prompt.calls().size(), 1);
                    EXPECT_EQ(prompt.last().text, QStringLiteral("'%1' is not a valid time. Type a time such as 7:30 AM, 7:30p, 19:30 or 0730.")
                                                      .arg(QString::fromLatin1(c.typed)));
                }
            }
}

// Typed so far, a time already counts (a save from a tool button leaves the
// focus where it is); leaving the editor shows it in the editor's format.
TEST(DateTimeEdit, ATimeTypedSoFarCountsAndLeavingShowsIt)
{
    DateTimeEdit edit(DateTimeInput::Time);
    edit.setAllowEmpty(true);
    edit.setValue(QDateTime(QDate(2026, 12, 14), QTime(16, 0)));
    edit.show();
    edit.setFocus();
    QList<QDateTime> seen;
    QObject::connect(&edit, &DateTimeEdit::valueChanged, [&](const QDateTime &v) { seen << v; });
    QTest::keyClicks(&edit, QStringLiteral("0730"));
    EXPECT_EQ(edit.text(), QStringLiteral("0730"));
    EXPECT_EQ(edit.value(), QDateTime(QDate(2026, 12, 14), QTime(7, 30)));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), QDateTime(QDate(2026, 12, 14), QTime(7, 30)));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, QStringLiteral("15p"));
    EXPECT_EQ(edit.value(), QDateTime(QDate(2026, 12, 14), QTime(19, 15)));
    edit.interpretText();
    EXPECT_EQ(edit.text(), QStringLiteral("7:15 PM"));
    EXPECT_EQ(edit.value(), QDateTime(QDate(2026, 12, 14), QTime(19, 15)));
    EXPECT_FALSE(edit.isTypingTime());
}

// A text longer than the editor holds (its line edit keeps 32,767 characters
// and drops the rest) is never read as the part it kept: "0730", 32,763
// blanks and "p" is no 7:30. A time typed as a whole, in keys, by a paste or
// by an input method, is refused with the message of a text that is no time
// and the value held stays; a date pasted over is refused as a key that
// makes no date is, and the date held stays.
TEST(DateTimeEdit, ATextLongerThanTheEditorHoldsIsNoValue)
{
    FixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(19, 2)));
    ClockScope clockScope(clock);
    const int holds = QLineEdit().maxLength();
    const QString longTime = QStringLiteral("0730") + QString(holds - 4, u' ') + QStringLiteral("p");
    const QString longDate = QStringLiteral("3/1/27") + QString(holds - 6, u' ') + QStringLiteral("5");
    // Puts `text` into the editor the way the case says, after `first` typed.
    enum class Way { Keys, Paste, InputMethod };
    auto putIn = [](DateTimeEdit &edit, Way way, const QString &first, const QString &text) {
        for (const QChar ch : first) QTest::keyClick(&edit, ch.toLatin1());
        switch (way) {
        case Way::Keys: {
            // An input that sends its text with the key (the last key apart).
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, text.chopped(1));
            QCoreApplication::sendEvent(&edit, &press);
            QTest::keyClick(&edit, text.back().toLatin1());
            break;
        }
        case Way::Paste:
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::InputMethod: {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(&edit, &commit);
            break;
        }
        }
    };
    const QString refusal = QStringLiteral("'0730...' is not a valid time. Type a time such as 7:30 AM, 7:30p, 19:30 or 0730.");
    const struct {
        const char *what;
        DateTimeInput kind;
        Way way;
        const char *first; // typed before
        QString text;
        QDateTime held;
        QString told; // empty: refused without a message
    } cases[] = {
        {"a time typed in keys", DateTimeInput::Time, Way::Keys, "", longTime, QDateTime(QDate(2026, 12, 14), QTime(16, 0)), refusal},
        {"a time typed into an empty editor", DateTimeInput::Time, Way::Keys, "", longTime, QDateTime(), refusal},
        {"a time pasted after a digit", DateTimeInput::Time, Way::Paste, "0", longTime.mid(1), QDateTime(QDate(2026, 12, 14), QTime(16, 0)), refusal},
        {"a time from an input method", DateTimeInput::Time, Way::InputMethod, "0", longTime.mid(1), QDateTime(QDate(2026, 12, 14), QTime(16, 0)),
         refusal},
        {"a date pasted over", DateTimeInput::Date, Way::Paste, "", longDate, QDateTime(QDate(2026, 12, 14), QTime(0, 0)), {}},
        {"a date from an input method", DateTimeInput::Date, Way::InputMethod, "", longDate, QDateTime(QDate(2026, 12, 14), QTime(0, 0)), {}},
        // Held whole, but too long to repeat in a message: told by its start.
        {"a long text that is no time", DateTimeInput::Time, Way::Keys, "", QStringLiteral("0730") + QString(2000, u'x'),
         QDateTime(QDate(2026, 12, 14), QTime(16, 0)),
         QStringLiteral("'0730xxxxxxxxxxxx...' is not a valid time. Type a time such as 7:30 AM, 7:30p, 19:30 or 0730.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompt prompt;
        PromptScope promptScope(prompt);
        prompt.setAcknowledgeNotices(true);
        DateTimeEdit edit(c.kind);
        edit.setAllowEmpty(true);
        edit.setValue(c.held);
        edit.show();
        edit.setFocus();
        edit.findChild<QLineEdit *>()->selectAll();
        putIn(edit, c.way, QString::fromLatin1(c.first), c.text);
        EXPECT_EQ(edit.value(), c.held) << "as put in";
        QTest::keyClick(&edit, Qt::Key_Tab);
        edit.interpretText();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(edit.value(), c.held);
        EXPECT_EQ(edit.isNull(), !c.held.isValid());
        EXPECT_FALSE(edit.isTypingTime());
        EXPECT_EQ(edit.text().trimmed(), c.held.isValid() ? edit.valueText() : QString());
        EXPECT_EQ(prompt.calls().size(), c.told.isEmpty() ? 0 : 1);
        if (!c.told.isEmpty() && !prompt.calls().isEmpty()) {
            EXPECT_EQ(prompt.last().text, c.told);
        }
    }
}

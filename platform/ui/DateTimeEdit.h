#pragma once

#include "platform/seam/Prompt.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <functional>
#include <optional>

class QAction;

namespace plat {

// A date, time or date-time editor that may also be empty where that is allowed.
//
// Empty is held as the editor's minimum and shown blank, so section editing,
// stepping and the calendar popup keep working. The clear button, or Delete or
// Backspace over the whole text, empties it. An empty editor starts again from
// the clock's now: a digit typed goes into the first part of now, "/" fills in
// now and stops there, and stepping starts at now; a letter is refused. A whole
// value typed with or without separators is that value ("3/1/2027",
// "03012027", "3-1-27"): any separator ends the part typed, and one typed after
// a part that a digit filled is skipped. A year typed with two digits falls in
// the hundred years from the editor's epoch.
//
// A time-only editor takes a time typed as a whole instead of part by part:
// the first key typed starts a new text, which is read when the editor is left
// or Enter is pressed (readTypedTime: "0730", "7:30p", "19:30", "12:00 AM");
// a paste, a cut or an input method's text meanwhile edits it as keys do.
// A text that is no time is refused with a message and the value held stays.
//
// A text longer than the editor holds (a QLineEdit's maximum length) is read
// as no value, never as the part the editor kept: a time typed as a whole is
// refused with the message, a paste into the parts is refused as a key that
// makes no value is.
class DateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit DateTimeEdit(QWidget *parent = nullptr) : DateTimeEdit(DateTimeInput::DateTime, parent) {}
    explicit DateTimeEdit(DateTimeInput kind, QWidget *parent = nullptr);

    // The parts edited. Set by kind (with that kind's format), or follows the
    // sections of a display format set directly.
    DateTimeInput kind() const { return m_kind; }
    void setKind(DateTimeInput kind);
    static QString displayFormatFor(DateTimeInput kind);
    // Use this one, not QDateTimeEdit's: a time-only format keeps the date part.
    void setDisplayFormat(const QString &format);

    // Whether the editor may be left empty. Taking that away from an empty
    // editor fills in now.
    void setAllowEmpty(bool on);
    bool allowEmpty() const { return m_allowEmpty; }

    bool isNull() const;
    // Empties the editor where that is allowed; otherwise it keeps its value.
    void clearValue();
    // The value, invalid when empty: a date at midnight, a time on the day of the
    // value last set (the time-only day when none), or a date-time.
    QDateTime value() const;
    // An invalid value empties the editor where that is allowed, else it is ignored.
    void setValue(const QDateTime &value);
    // The text shown, empty when the editor is empty.
    QString valueText() const;

    // Two-digit years are read as years from epoch to epoch + 99.
    void setYearEpoch(int year) { m_epoch = year; }
    int yearEpoch() const { return m_epoch; }

    void fixup(QString &input) const override;
    // Room for the whole value and, where the editor may be emptied, its clear button.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QValidator::State validate(QString &input, int &pos) const override;

    // A time typed as a whole is waiting to be read; its text so far (one
    // longer than the editor holds: the part it holds, marked as cut).
    bool isTypingTime() const { return m_typingTime; }
    QString typedTime() const;
    // The text typed so far reads as no time (value() then holds the value before it).
    bool typedTimeUnreadable() const;

signals:
    // The value changed, by the user or by code, including to and from empty.
    void valueChanged(const QDateTime &value);
    // The text of a time typed as a whole changed.
    void typedTimeEdited();
    // A typed text was no time and was refused; the value held stays.
    void timeRefused(const QString &typed);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    QDateTime dateTimeFromText(const QString &text) const override;

private:
    // Leaves the empty state at now, with the first part selected for typing.
    void startFromNow();
    QDateTime nowForKind() const;
    // Undoes Qt's narrowing of a time-only editor to one day.
    void widenRange();
    void updateClearAction();
    bool expandTwoDigitYear(QString &input) const;
    // Sets the spin box's value (and runs `also` first) with one valueChanged at the end.
    void assign(const QDateTime &dt, const std::function<void()> &also = {});
    static bool isSeparator(QChar c);
    // Typing of a whole time: keys that edit the text typed; true when handled.
    bool typeTime(QKeyEvent *event, bool printable);
    void showTyped();
    QDate typedDay() const;
    // The value the text typed so far reads as: invalid for empty where that is
    // allowed, nullopt when it reads as no time.
    std::optional<QDateTime> readTyped() const;
    // Ends the typing of a whole time: its value set, or the text refused.
    void commitTypedTime();
    // `whole`: the editor held all of the text (else it is told as cut).
    void refuseTypedTime(const QString &text, bool whole) const;
    QString toldText(const QString &text, bool whole) const;
    // Whether a text of the line edit is all that was put in: the line edit
    // keeps no more than its maximum length and drops the rest of a longer
    // text (a paste, an input method's text, a time typed as a whole).
    bool holdsWhole(const QString &text) const;

    DateTimeInput m_kind = DateTimeInput::DateTime;
    bool m_allowEmpty = false;
    int m_epoch = 1950;
    QDate m_timeDay;
    QAction *m_clear = nullptr;
    bool m_assigning = false;
    // The last digit typed filled its part and moved on to the next one.
    bool m_movedOnByDigit = false;
    // A time-only editor's text is being typed as a whole (mutable: fixup() ends it).
    mutable bool m_typingTime = false;
    QString m_typed;
    // The line edit dropped the end of what was put in (its text is at its maximum length).
    bool m_textCut = false;
    // The spin box's value when the typing began, shown again when it is refused.
    QDateTime m_typingFrom;
    // The value read from a typed time and the text it shows, for dateTimeFromText().
    mutable QDateTime m_typedValue;
    mutable QString m_typedText;
};

} // namespace plat

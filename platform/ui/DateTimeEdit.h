#pragma once

#include "platform/seam/Prompt.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <functional>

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

signals:
    // The value changed, by the user or by code, including to and from empty.
    void valueChanged(const QDateTime &value);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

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

    DateTimeInput m_kind = DateTimeInput::DateTime;
    bool m_allowEmpty = false;
    int m_epoch = 1950;
    QDate m_timeDay;
    QAction *m_clear = nullptr;
    bool m_assigning = false;
    // The last digit typed filled its part and moved on to the next one.
    bool m_movedOnByDigit = false;
};

} // namespace plat

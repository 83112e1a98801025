#pragma once

#include <QDateTime>
#include <QDateTimeEdit>

namespace plat {

// A date, time or date-time editor that may also be empty.
//
// Empty is held as the editor's minimum (shown blank), so the usual section
// editing, stepping and calendar popup keep working. When empty, typing a digit
// first fills in the current date and time and "/" fills them in and stops
// there; Delete or Backspace over the whole text empties it again. A year typed
// with two digits falls in the hundred years from the editor's epoch.
class DateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit DateTimeEdit(QWidget *parent = nullptr);

    // Use this one, not QDateTimeEdit's: a time-only format keeps the date part.
    void setDisplayFormat(const QString &format);

    // Whether the editor may be left empty (off: it always holds a value).
    void setAllowEmpty(bool on);
    bool allowEmpty() const { return m_allowEmpty; }

    bool isNull() const;
    void setNull();
    // The value, invalid when empty.
    QDateTime value() const;
    // An invalid value empties the editor when that is allowed, else it is ignored.
    void setValue(const QDateTime &value);
    // The text shown, empty when the editor is empty.
    QString valueText() const;

    // Two-digit years are read as years from epoch to epoch + 99.
    void setYearEpoch(int year) { m_epoch = year; }
    int yearEpoch() const { return m_epoch; }

    void fixup(QString &input) const override;
    QValidator::State validate(QString &input, int &pos) const override;

signals:
    // The value changed, including to and from empty.
    void valueChanged(const QDateTime &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fillFromClock();
    bool expandTwoDigitYear(QString &input) const;

    bool m_allowEmpty = false;
    int m_epoch = 1950;
};

} // namespace plat

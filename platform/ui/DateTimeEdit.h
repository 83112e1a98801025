#pragma once

#include "platform/ui/Prompt.h"

#include <QDateTimeEdit>
#include <functional>

class QAction;

namespace plat {

// A date, time or date-time editor that can also hold no value. Empty, it
// shows blank; its clear button (or Delete over the whole text) empties it, and
// typing or stepping starts again from now.
class DateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit DateTimeEdit(DateTimeInput kind = DateTimeInput::DateTime, QWidget *parent = nullptr);

    DateTimeInput kind() const { return m_kind; }
    // Sets the sections shown (and the display format that goes with them).
    void setKind(DateTimeInput kind);

    // Whether the editor may be empty; a non-nullable editor that was empty takes now.
    void setNullable(bool on);
    bool isNullable() const { return m_nullable; }
    bool isNull() const;

    // The value: a date at midnight, a time on the day of the value last set (the
    // time-only day when none), or a date-time; invalid when empty.
    QDateTime value() const;
    // An invalid value empties a nullable editor; a non-nullable one takes now.
    void setValue(const QDateTime &value);
    void clearValue();

    // The formats used for each kind.
    static QString displayFormatFor(DateTimeInput kind);

signals:
    // The value changed, by the user or by code; invalid when emptied.
    void valueChanged(const QDateTime &value);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    // Leaves the empty state at the value a fresh entry starts from.
    void startFromNow();
    QDateTime nowForKind() const;
    void updateClearAction();
    // Sets the spin box's value (and runs `also` first) with one valueChanged at the end.
    void assign(const QDateTime &dt, const std::function<void()> &also = {});

    DateTimeInput m_kind = DateTimeInput::DateTime;
    bool m_nullable = false;
    QDate m_timeDay;
    QAction *m_clear = nullptr;
    bool m_assigning = false;
};

} // namespace plat

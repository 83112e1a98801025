#include "platform/ui/DateTimeEdit.h"

#include "platform/db/Value.h"
#include "platform/os/Clock.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>

namespace plat {

namespace {
// Empty is the editor's minimum shown as blank: the way a spin box shows "no value".
const QDateTime kEmpty(QDate(1752, 9, 14), QTime(0, 0));
const QDateTime kFirstValue(QDate(1753, 1, 1), QTime(0, 0));
} // namespace

DateTimeEdit::DateTimeEdit(DateTimeInput kind, QWidget *parent) : QDateTimeEdit(parent)
{
    m_clear = lineEdit()->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("clear"));
    m_clear->setToolTip(tr("Clear"));
    connect(m_clear, &QAction::triggered, this, [this] {
        if (!isReadOnly()) clearValue();
    });
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (m_assigning) return;
        updateClearAction();
        emit valueChanged(value());
    });
    setMinimumDateTime(kFirstValue);
    setKind(kind);
    assign(nowForKind());
}

void DateTimeEdit::assign(const QDateTime &dt, const std::function<void()> &also)
{
    // The spin box may pass through values on its way (a time of the blank's
    // day): one signal for the value reached.
    const QDateTime before = value();
    const bool wasNull = isNull();
    m_assigning = true;
    if (also) also();
    if (dt.isValid()) setDateTime(dt);
    m_assigning = false;
    updateClearAction();
    if (value() != before || isNull() != wasNull) emit valueChanged(value());
}

QString DateTimeEdit::displayFormatFor(DateTimeInput kind)
{
    switch (kind) {
    case DateTimeInput::Date: return QStringLiteral("M/d/yyyy");
    case DateTimeInput::Time: return QStringLiteral("h:mm AP");
    case DateTimeInput::DateTime: break;
    }
    return QStringLiteral("M/d/yyyy h:mm AP");
}

void DateTimeEdit::setKind(DateTimeInput kind)
{
    const QDateTime v = value();
    m_kind = kind;
    setDisplayFormat(displayFormatFor(kind));
    setCalendarPopup(kind != DateTimeInput::Time);
    setValue(v);
}

void DateTimeEdit::setNullable(bool on)
{
    if (m_nullable == on) return;
    const bool wasNull = isNull();
    m_nullable = on;
    if (on) {
        assign(QDateTime(), [this] {
            setSpecialValueText(QStringLiteral(" "));
            setMinimumDateTime(kEmpty);
        });
    } else {
        setSpecialValueText(QString());
        assign(wasNull ? nowForKind() : QDateTime(), [this] { setMinimumDateTime(kFirstValue); });
    }
}

bool DateTimeEdit::isNull() const { return m_nullable && dateTime() == kEmpty; }

QDateTime DateTimeEdit::value() const
{
    if (isNull()) return {};
    switch (m_kind) {
    case DateTimeInput::Date: return QDateTime(date(), QTime(0, 0));
    case DateTimeInput::Time: return QDateTime(m_timeDay.isValid() ? m_timeDay : Values::timeOnlyDay(), time());
    case DateTimeInput::DateTime: break;
    }
    return dateTime();
}

void DateTimeEdit::setValue(const QDateTime &v)
{
    if (!v.isValid()) {
        if (m_nullable) assign(kEmpty);
        else if (dateTime() < kFirstValue) assign(nowForKind());
        return;
    }
    switch (m_kind) {
    case DateTimeInput::Date: assign(QDateTime(v.date(), QTime(0, 0))); break;
    case DateTimeInput::Time:
        m_timeDay = v.date();
        assign(v);
        break;
    case DateTimeInput::DateTime: assign(v); break;
    }
}

void DateTimeEdit::clearValue()
{
    if (m_nullable) assign(kEmpty);
}

QDateTime DateTimeEdit::nowForKind() const
{
    const QDateTime now = Clock::current().now();
    switch (m_kind) {
    case DateTimeInput::Date: return QDateTime(now.date(), QTime(0, 0));
    case DateTimeInput::Time:
        return QDateTime(m_timeDay.isValid() ? m_timeDay : Values::timeOnlyDay(), QTime(now.time().hour(), now.time().minute()));
    case DateTimeInput::DateTime: break;
    }
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
}

void DateTimeEdit::startFromNow()
{
    assign(nowForKind());
    setSelectedSection(sectionAt(0));
}

void DateTimeEdit::updateClearAction()
{
    if (m_clear) m_clear->setVisible(m_nullable && !isReadOnly() && !isNull());
}

bool DateTimeEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange) updateClearAction();
    return QDateTimeEdit::event(event);
}

void DateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool erase = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (!isReadOnly() && isNull()) {
        if (erase) {
            event->accept();
            return;
        }
        const bool step = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint();
        if (step) {
            startFromNow();
            event->accept();
            return;
        }
        if (typed) startFromNow();
    } else if (!isReadOnly() && m_nullable && erase && lineEdit()->hasSelectedText()
               && lineEdit()->selectedText() == lineEdit()->text()) {
        clearValue();
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void DateTimeEdit::mousePressEvent(QMouseEvent *event)
{
    // The calendar opens at today's month rather than at the blank's.
    if (!isReadOnly() && isNull() && calendarPopup() && event->position().x() >= width() - height()) startFromNow();
    QDateTimeEdit::mousePressEvent(event);
}

void DateTimeEdit::stepBy(int steps)
{
    if (isNull()) {
        startFromNow();
        return;
    }
    QDateTimeEdit::stepBy(steps);
}

QAbstractSpinBox::StepEnabled DateTimeEdit::stepEnabled() const
{
    if (isReadOnly()) return StepNone;
    if (isNull()) return StepUpEnabled | StepDownEnabled;
    return QDateTimeEdit::stepEnabled();
}

} // namespace plat

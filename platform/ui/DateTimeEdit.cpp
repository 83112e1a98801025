#include "platform/ui/DateTimeEdit.h"

#include "platform/os/Clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace plat {

namespace {
// Empty is the lowest value the editor can hold, far below any real entry.
const QDateTime kEmpty(QDate(100, 1, 1), QTime(0, 0));
const QDateTime kLast(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
// Shown for the empty value; a blank, since Qt needs a non-empty text here.
const QString kEmptyText = QStringLiteral(" ");
} // namespace

DateTimeEdit::DateTimeEdit(QWidget *parent) : QDateTimeEdit(parent)
{
    // Text that does not make a value falls back to the value held, through
    // fixup() first, so a two-digit year or a cleared text still count.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setCalendarPopup(true);
    setDateTimeRange(kEmpty, kLast);
    setDateTime(Clock::current().now());
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { emit valueChanged(value()); });
}

void DateTimeEdit::setDisplayFormat(const QString &format)
{
    const QDateTime held = dateTime();
    QDateTimeEdit::setDisplayFormat(format);
    // Qt narrows a time-only editor to the day it holds; ours keeps the date part.
    setDateTimeRange(kEmpty, kLast);
    if (!(displayedSections() & QDateTimeEdit::DateSections_Mask)) setDateTime(held);
}

void DateTimeEdit::setAllowEmpty(bool on)
{
    if (on == m_allowEmpty) return;
    const bool wasEmpty = isNull();
    m_allowEmpty = on;
    setSpecialValueText(on ? kEmptyText : QString());
    if (wasEmpty) fillFromClock();
}

bool DateTimeEdit::isNull() const { return m_allowEmpty && dateTime() <= kEmpty; }

void DateTimeEdit::setNull()
{
    if (m_allowEmpty) setDateTime(kEmpty);
}

QDateTime DateTimeEdit::value() const { return isNull() ? QDateTime() : dateTime(); }

void DateTimeEdit::setValue(const QDateTime &value)
{
    if (!value.isValid()) {
        setNull();
        return;
    }
    setDateTime(value);
}

QString DateTimeEdit::valueText() const { return isNull() ? QString() : locale().toString(dateTime(), displayFormat()); }

QValidator::State DateTimeEdit::validate(QString &input, int &pos) const
{
    if (m_allowEmpty && input.trimmed().isEmpty())
        return input == kEmptyText ? QValidator::Acceptable : QValidator::Intermediate;
    const QValidator::State state = QDateTimeEdit::validate(input, pos);
    if (state != QValidator::Invalid) return state;
    // A two-digit year is fine while typing; fixup() widens it.
    QString widened = input;
    int widenedPos = pos;
    if (expandTwoDigitYear(widened) && QDateTimeEdit::validate(widened, widenedPos) == QValidator::Acceptable)
        return QValidator::Intermediate;
    return state;
}

void DateTimeEdit::fixup(QString &input) const
{
    if (m_allowEmpty && input.trimmed().isEmpty()) {
        input = kEmptyText;
        return;
    }
    QString widened = input;
    int pos = 0;
    if (expandTwoDigitYear(widened) && QDateTimeEdit::validate(widened, pos) == QValidator::Acceptable) {
        input = widened;
        return;
    }
    // Anything else that makes no value gives the value held back.
    pos = 0;
    QString probe = input;
    if (QDateTimeEdit::validate(probe, pos) != QValidator::Acceptable)
        input = isNull() ? kEmptyText : textFromDateTime(dateTime());
}

bool DateTimeEdit::expandTwoDigitYear(QString &input) const
{
    const QString format = displayFormat();
    if (!format.contains(QLatin1String("yyyy"))) return false;
    QString shortFormat = format;
    shortFormat.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    QDateTime read = locale().toDateTime(input.trimmed(), shortFormat);
    if (!read.isValid()) return false;
    int year = m_epoch / 100 * 100 + read.date().year() % 100;
    if (year < m_epoch) year += 100;
    const QDate date(year, read.date().month(), read.date().day());
    if (!date.isValid()) return false;
    read.setDate(date);
    input = locale().toString(read, format);
    return true;
}

void DateTimeEdit::fillFromClock() { setDateTime(Clock::current().now()); }

void DateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_allowEmpty && (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        && (isNull() || lineEdit()->selectedText() == lineEdit()->text())) {
        setNull();
        event->accept();
        return;
    }
    if (isNull()) {
        // Stepping an empty editor starts at now, not at its hidden lowest value.
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            fillFromClock();
            event->accept();
            return;
        }
        const QString typed = event->text();
        if (typed == QLatin1String("/")) {
            fillFromClock();
            event->accept();
            return;
        }
        if (typed.size() == 1 && typed.at(0).isDigit()) {
            // Start from now and let the digit overwrite the first part.
            fillFromClock();
            setCurrentSectionIndex(0);
            setSelectedSection(sectionAt(0));
        }
    }
    QDateTimeEdit::keyPressEvent(event);
}

void DateTimeEdit::mousePressEvent(QMouseEvent *event)
{
    QDateTimeEdit::mousePressEvent(event);
    // An empty editor's calendar opens on the current month, not on year 100.
    if (isNull() && calendarPopup() && (displayedSections() & QDateTimeEdit::DateSections_Mask)) {
        if (QCalendarWidget *calendar = calendarWidget()) {
            const QDate today = Clock::current().today();
            calendar->setCurrentPage(today.year(), today.month());
        }
    }
}

} // namespace plat

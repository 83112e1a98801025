#include "platform/ui/DateTimeEdit.h"

#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/os/TypedTime.h"

#include <QAction>
#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>

#include <utility>

namespace plat {

namespace {
// Empty is the lowest value the editor can hold, far below any real entry.
const QDateTime kEmpty(QDate(100, 1, 1), QTime(0, 0));
const QDateTime kLast(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
// Shown for the empty value; a blank, since Qt needs a non-empty text here.
const QString kEmptyText = QStringLiteral(" ");

bool isStepKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}
} // namespace

DateTimeEdit::DateTimeEdit(DateTimeInput kind, QWidget *parent) : QDateTimeEdit(parent)
{
    // Text that does not make a value falls back to the value held, through
    // fixup() first, so a two-digit year or a cleared text still count.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Qt shows the popup only while the format has a date part.
    setCalendarPopup(true);
    m_clear = lineEdit()->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("clear"));
    m_clear->setToolTip(tr("Clear"));
    connect(m_clear, &QAction::triggered, this, [this] {
        if (!isReadOnly()) clearValue();
    });
    // The line edit drops what passes its maximum length and says so, before
    // its text is validated; a shorter text is always whole.
    connect(lineEdit(), &QLineEdit::inputRejected, this, [this] {
        if (lineEdit()->text().size() >= lineEdit()->maxLength()) m_textCut = true;
    });
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.size() < lineEdit()->maxLength()) m_textCut = false;
    });
    // A paste, a cut or an input method's text into a time being typed edits
    // the text typed, as keys do.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_typingTime) return;
        m_typed = text;
        emit typedTimeEdited();
        emit valueChanged(value());
    });
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (m_assigning) return;
        updateClearAction();
        emit valueChanged(value());
    });
    setKind(kind);
    // The spin box's own first value (a day of 2000) is no day of ours: a time
    // not yet given a day sits on the time-only day.
    m_timeDay = QDate();
    assign(nowForKind());
}

void DateTimeEdit::assign(const QDateTime &dt, const std::function<void()> &also)
{
    // The spin box may pass through values on its way (a time on the blank's
    // day): one signal for the value reached.
    const QDateTime before = value();
    const bool wasNull = isNull();
    m_assigning = true;
    if (also) also();
    if (dt.isValid()) {
        setDateTime(dt);
        // Qt narrows a time-only editor to the day it was given, and would then
        // show midnight, the lowest value of that day, as the blank.
        if (!(displayedSections() & QDateTimeEdit::DateSections_Mask)) widenRange();
    }
    m_assigning = false;
    updateClearAction();
    if (value() != before || isNull() != wasNull) emit valueChanged(value());
}

void DateTimeEdit::widenRange()
{
    setDateTimeRange(kEmpty, kLast);
    // Setting the blank's text again redraws the editor, which a wider range alone does not.
    setSpecialValueText(specialValueText());
}

QString DateTimeEdit::displayFormatFor(DateTimeInput kind)
{
    // The site's short formats, as grids and fields show dates and times.
    switch (kind) {
    case DateTimeInput::Date: return Values::shownDateFormat();
    case DateTimeInput::Time: return Values::shownTimeFormat();
    case DateTimeInput::DateTime: break;
    }
    return Values::shownDateTimeFormat();
}

void DateTimeEdit::setKind(DateTimeInput kind) { setDisplayFormat(displayFormatFor(kind)); }

void DateTimeEdit::setDisplayFormat(const QString &format)
{
    const QDateTime held = dateTime();
    const bool wasNull = isNull();
    assign(QDateTime(), [&] {
        QDateTimeEdit::setDisplayFormat(format);
        const QDateTimeEdit::Sections shown = displayedSections();
        const bool date = shown & QDateTimeEdit::DateSections_Mask;
        const bool time = shown & QDateTimeEdit::TimeSections_Mask;
        m_kind = date && time ? DateTimeInput::DateTime : date ? DateTimeInput::Date : DateTimeInput::Time;
        // Qt narrows a time-only editor to the day it holds; ours keeps that day
        // in the value and lets code set another.
        widenRange();
        if (m_kind == DateTimeInput::Time && !wasNull) m_timeDay = held.date();
    });
}

void DateTimeEdit::setAllowEmpty(bool on)
{
    if (on == m_allowEmpty) return;
    const bool wasNull = isNull();
    assign(wasNull ? nowForKind() : QDateTime(), [this, on] {
        m_allowEmpty = on;
        setSpecialValueText(on ? kEmptyText : QString());
    });
    updateGeometry();
}

bool DateTimeEdit::isNull() const { return m_allowEmpty && dateTime() <= kEmpty; }

void DateTimeEdit::clearValue()
{
    if (!m_allowEmpty) return;
    m_typingTime = false;
    assign(kEmpty);
}

QDateTime DateTimeEdit::value() const
{
    // A time typed so far counts as soon as it reads as one, so a save that
    // does not take the focus from the editor still stores it.
    if (m_typingTime)
        if (const std::optional<QDateTime> typed = readTyped()) return *typed;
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
    m_typingTime = false;
    if (!v.isValid()) {
        clearValue();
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

QString DateTimeEdit::valueText() const { return isNull() ? QString() : locale().toString(dateTime(), displayFormat()); }

QDateTime DateTimeEdit::nowForKind() const
{
    const QDateTime now = Clock::current().now();
    switch (m_kind) {
    case DateTimeInput::Date: return QDateTime(now.date(), QTime(0, 0));
    case DateTimeInput::Time: return QDateTime(m_timeDay.isValid() ? m_timeDay : Values::timeOnlyDay(), now.time());
    case DateTimeInput::DateTime: break;
    }
    return now;
}

void DateTimeEdit::startFromNow()
{
    // Now as the editor shows it: a typed value carries no seconds it does not show.
    QDateTime now = nowForKind();
    const QString format = displayFormat();
    const QTime t = now.time();
    if (!format.contains(u's')) now.setTime(QTime(t.hour(), t.minute()));
    else if (!format.contains(u'z')) now.setTime(QTime(t.hour(), t.minute(), t.second()));
    assign(now);
    setCurrentSectionIndex(0);
    setSelectedSection(sectionAt(0));
}

namespace {
// The width the clear button takes from the text.
int clearButtonWidth(const QWidget *w) { return w->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, w) + 8; }
} // namespace

QSize DateTimeEdit::sizeHint() const
{
    QSize size = QDateTimeEdit::sizeHint();
    if (m_allowEmpty) size.rwidth() += clearButtonWidth(this);
    return size;
}

QSize DateTimeEdit::minimumSizeHint() const
{
    QSize size = QDateTimeEdit::minimumSizeHint();
    if (m_allowEmpty) size.rwidth() += clearButtonWidth(this);
    return size;
}

void DateTimeEdit::updateClearAction()
{
    if (m_clear) m_clear->setVisible(m_allowEmpty && !isReadOnly() && !isNull());
}

bool DateTimeEdit::holdsWhole(const QString &text) const
{
    const int holds = lineEdit()->maxLength();
    return text.size() < holds || (text.size() == holds && !m_textCut);
}

QValidator::State DateTimeEdit::validate(QString &input, int &pos) const
{
    // What is left of a longer text is no value: a time typed as a whole is
    // refused by fixup(), with the message; a paste into the parts is undone.
    if (!holdsWhole(input)) return m_typingTime ? QValidator::Intermediate : QValidator::Invalid;
    if (m_typingTime) {
        // Only a text that already shows its time as the editor would is a
        // value before the typing ends; the rest waits for fixup().
        const std::optional<QTime> t = readTypedTime(input);
        if (t && textFromDateTime(QDateTime(typedDay(), *t)) == input) return QValidator::Acceptable;
        return QValidator::Intermediate;
    }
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
    if (m_typingTime) {
        // Read when the editor's text is taken as entered (interpretText()).
        m_typingTime = false;
        const QString typed = input;
        const bool whole = holdsWhole(typed);
        const std::optional<QTime> t = whole ? readTypedTime(typed) : std::nullopt;
        if (whole && m_allowEmpty && typed.trimmed().isEmpty()) {
            input = kEmptyText;
        } else if (t) {
            m_typedValue = QDateTime(typedDay(), *t);
            m_typedText = textFromDateTime(m_typedValue);
            input = m_typedText;
        } else {
            input = m_typingFrom <= kEmpty ? kEmptyText : textFromDateTime(m_typingFrom);
            refuseTypedTime(typed, whole);
        }
        return;
    }
    if (!holdsWhole(input)) {
        input = isNull() ? kEmptyText : textFromDateTime(dateTime());
        return;
    }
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

QDateTime DateTimeEdit::dateTimeFromText(const QString &text) const
{
    // A typed time is exactly the time typed: no seconds kept from the value before.
    if (m_typingTime && holdsWhole(text))
        if (const std::optional<QTime> t = readTypedTime(text)) return QDateTime(typedDay(), *t);
    if (!m_typedText.isEmpty() && text == m_typedText) {
        const QDateTime typed = m_typedValue;
        m_typedText.clear();
        return typed;
    }
    return QDateTimeEdit::dateTimeFromText(text);
}

QDate DateTimeEdit::typedDay() const { return m_timeDay.isValid() ? m_timeDay : Values::timeOnlyDay(); }

bool DateTimeEdit::typedTimeUnreadable() const { return m_typingTime && !readTyped(); }

std::optional<QDateTime> DateTimeEdit::readTyped() const
{
    // Only a part of it is in the editor.
    if (!holdsWhole(m_typed)) return std::nullopt;
    if (m_typed.trimmed().isEmpty()) {
        if (m_allowEmpty) return QDateTime();
        return std::nullopt;
    }
    const std::optional<QTime> t = readTypedTime(m_typed);
    if (!t) return std::nullopt;
    return QDateTime(typedDay(), *t);
}

void DateTimeEdit::showTyped()
{
    // The text shown is the text typed. The spin box would read it at every
    // change of the cursor and end the typing: it reads it when the editor is
    // left, on Enter, or through interpretText() (validate() and fixup()).
    {
        const QSignalBlocker quiet(lineEdit());
        m_textCut = m_typed.size() > lineEdit()->maxLength();
        lineEdit()->setText(m_typed);
        lineEdit()->setCursorPosition(int(m_typed.size()));
    }
    lineEdit()->update();
    emit typedTimeEdited();
    emit valueChanged(value());
}

void DateTimeEdit::commitTypedTime()
{
    if (!m_typingTime) return;
    const QString typed = m_typed;
    const bool whole = holdsWhole(typed);
    const std::optional<QDateTime> read = readTyped();
    m_typingTime = false;
    if (read && !read->isValid()) {
        assign(kEmpty);
    } else if (read) {
        assign(*read);
    } else {
        // The value held before the typing shows again.
        assign(m_typingFrom);
        emit valueChanged(value());
        refuseTypedTime(typed, whole);
    }
}

QString DateTimeEdit::toldText(const QString &text, bool whole) const
{
    // A cut text is told by its start, marked as cut: the part held alone may
    // read as a time. So is a long one: thousands of characters make no message.
    constexpr int kToldWhole = 32;
    constexpr int kToldStart = 16;
    if (whole && text.size() <= kToldWhole) return text;
    return text.left(kToldStart).trimmed() + QStringLiteral("...");
}

QString DateTimeEdit::typedTime() const { return toldText(m_typed, holdsWhole(m_typed)); }

void DateTimeEdit::refuseTypedTime(const QString &text, bool whole) const
{
    const QString typed = toldText(text, whole);
    // Told once the editor's own work is done: it may be in the middle of
    // losing the focus, and the message takes it.
    QPointer<DateTimeEdit> self(const_cast<DateTimeEdit *>(this));
    QMetaObject::invokeMethod(
        self,
        [self, typed] {
            if (!self) return;
            emit self->timeRefused(typed);
            Prompt::current().warning(typedTimeRefusal(typed));
        },
        Qt::QueuedConnection);
}

bool DateTimeEdit::typeTime(QKeyEvent *event, bool printable)
{
    const int key = event->key();
    // "/" in an empty editor fills in now, as in every editor.
    if (!m_typingTime && isNull() && event->text() == QLatin1String("/")) return false;
    if (printable) {
        // The first key typed starts a new text; the rest add to it.
        if (!m_typingTime) {
            m_typed.clear();
            m_typingFrom = dateTime();
        }
        m_typingTime = true;
        m_typed += event->text();
        showTyped();
        return true;
    }
    if (!m_typingTime) return false;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // The text typed is edited at its end only: Delete takes it all back.
        if (key == Qt::Key_Backspace) m_typed.chop(1);
        else m_typed.clear();
        showTyped();
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Leaves the editor rather than moving to a part of the time.
        commitTypedTime();
        QAbstractSpinBox::focusNextPrevChild(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Typing given up: the value held before it shows again.
        m_typingTime = false;
        assign(m_typingFrom);
        emit valueChanged(value());
        return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || isStepKey(key)) commitTypedTime();
    return false;
}

void DateTimeEdit::focusOutEvent(QFocusEvent *event)
{
    commitTypedTime();
    QDateTimeEdit::focusOutEvent(event);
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

bool DateTimeEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange) updateClearAction();
    return QDateTimeEdit::event(event);
}

void DateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (m_kind == DateTimeInput::Time && typeTime(event, printable)) {
        event->accept();
        return;
    }
    const bool erase = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (m_allowEmpty && erase
        && (isNull() || (lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text()))) {
        clearValue();
        event->accept();
        return;
    }
    if (isNull()) {
        // Stepping starts at now, not at the hidden lowest value; "/" fills in now and stops.
        if (isStepKey(key) || typed == QLatin1String("/")) {
            startFromNow();
            event->accept();
            return;
        }
        if (printable) {
            // Only a digit starts a value; a letter or a mark is refused and
            // the editor stays empty (never today in its place).
            if (!typed.at(0).isDigit()) {
                event->accept();
                return;
            }
            startFromNow();
        }
    }
    // "a" or "p" in the AM/PM part is the morning or the afternoon (an "m" after it adds nothing).
    if (printable && currentSection() == QDateTimeEdit::AmPmSection) {
        const QChar c = typed.at(0).toLower();
        if (c == u'a' || c == u'p' || c == u'm') {
            const QTime t = time();
            int hour = t.hour();
            if (c == u'p' && hour < 12) hour += 12;
            if (c == u'a' && hour >= 12) hour -= 12;
            if (hour != t.hour()) setTime(QTime(hour, t.minute(), t.second(), t.msec()));
            setSelectedSection(QDateTimeEdit::AmPmSection);
            m_movedOnByDigit = false;
            event->accept();
            return;
        }
    }
    if (printable && isSeparator(typed.at(0))) {
        // A digit that filled its part has moved on to the next one already:
        // the separator typed after it belongs there and is not a move of its own.
        if (std::exchange(m_movedOnByDigit, false)) {
            event->accept();
            return;
        }
        // Any separator ("/", "-", ".", ":" or a blank) ends the part being
        // typed, whichever separator the format shows.
        const int next = currentSectionIndex() + 1;
        if (next < sectionCount()) {
            setCurrentSectionIndex(next);
            setSelectedSection(sectionAt(next));
        }
        event->accept();
        return;
    }
    // Shift alone (typed for ":") leaves what the last digit did as it was.
    const bool modifierOnly = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
                              key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
    const int sectionBefore = currentSectionIndex();
    QDateTimeEdit::keyPressEvent(event);
    if (!modifierOnly) m_movedOnByDigit = printable && typed.at(0).isDigit() && currentSectionIndex() != sectionBefore;
}

bool DateTimeEdit::isSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.' || c == u':' || c == u' ' || c == u',';
}

void DateTimeEdit::mousePressEvent(QMouseEvent *event)
{
    QDateTimeEdit::mousePressEvent(event);
    // An empty editor's calendar opens on the current month, not on the blank's.
    if (isNull() && calendarPopup() && (displayedSections() & QDateTimeEdit::DateSections_Mask)) {
        if (QCalendarWidget *calendar = calendarWidget()) {
            const QDate today = Clock::current().today();
            calendar->setCurrentPage(today.year(), today.month());
        }
    }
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

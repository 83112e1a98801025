#pragma once

// What the filter units share: the markers and values of the state text, and
// the reading of dates, times, numbers and value lists the user wrote.

#include "foundation/utDateTimeFormat.h"
#include "foundation/utFilter.h"

#include <QRegularExpression>

namespace filterstate {

inline const QChar kStart(2);
inline const QChar kEnd(3);
inline const QChar kSep(31);
inline const QDate kZeroDate(1899, 12, 30);
// The largest date a range may end on: a range to it is "After From".
inline const QDate kMaxDate(9999, 12, 31);

inline int &maxTitleLength()
{
    static int width = 0;
    return width;
}

inline bool isSet(const QDate &d) { return d.isValid() && d > kZeroDate; }
inline QDate normalDate(const QDate &d) { return isSet(d) ? d : kZeroDate; }

inline QString shortDate(const QDate &d)
{
    return FormatDateTime(DateTimeFormats::current().ShortDateFormat, QDateTime(normalDate(d), QTime(0, 0)));
}
inline QString longTime(const QTime &t)
{
    return t.isValid() ? FormatDateTime(DateTimeFormats::current().LongTimeFormat, QDateTime(kZeroDate, t)) : QString();
}

inline QString bit(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// "1"/"0" and "True"/"False"; anything else leaves the value as it was.
inline bool readBoolean(const QString &text, bool current)
{
    const QString t = text.trimmed();
    if (t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    return current;
}

// The markers of the state text cannot be part of a value.
inline QString stateValue(QString value)
{
    value.remove(kStart);
    value.remove(kEnd);
    value.remove(kSep);
    return value;
}

// The text cut at every separator at nesting depth 0 (start and end markers
// of deeper items stay inside their piece).
inline QStringList splitTopLevel(const QString &text)
{
    QStringList out;
    QString piece;
    int depth = 0;
    for (const QChar c : text) {
        if (c == kStart) ++depth;
        else if (c == kEnd) --depth;
        if (c == kSep && depth == 0) {
            out << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    out << piece;
    return out;
}

// The texts between a start marker at depth 0 and its matching end marker.
inline QStringList stateItems(const QString &text)
{
    QStringList out;
    QString item;
    int depth = 0;
    for (const QChar c : text) {
        if (c == kStart) {
            if (depth++ == 0) {
                item.clear();
                continue;
            }
        } else if (c == kEnd) {
            if (depth == 0) continue;
            if (--depth == 0) {
                out << item;
                continue;
            }
        }
        if (depth > 0) item += c;
    }
    return out;
}

inline QPair<QDate, QDate> readDates(const QString &value, bool &ok)
{
    const qsizetype comma = value.indexOf(u',');
    ok = comma >= 0;
    if (!ok) return {};
    auto dateOf = [](const QString &t) { return t.trimmed().isEmpty() ? kZeroDate : StrToDateTime(t).date(); };
    return {dateOf(value.left(comma)), dateOf(value.mid(comma + 1))};
}

inline QPair<QTime, QTime> readTimes(const QString &value, bool &ok)
{
    const qsizetype comma = value.indexOf(u',');
    ok = comma >= 0;
    if (!ok) return {};
    auto timeOf = [](const QString &t) { return t.trimmed().isEmpty() ? QTime() : StrToDateTime(t).time(); };
    return {timeOf(value.left(comma)), timeOf(value.mid(comma + 1))};
}

// A number as the user wrote it, or invalid.
inline QVariant numberOf(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok) return i;
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (decimal.match(t).hasMatch()) return t.toDouble();
    return {};
}

inline QVariant requireNumber(const QString &text)
{
    const QVariant n = numberOf(text);
    if (!n.isValid()) throw EFilterError(QStringLiteral("'%1' is not a valid number.").arg(text));
    return n;
}

// The items of a multiple-value text: values in single quotes (a doubled
// quote inside stands for one) or plain values, separated by commas. Plain
// items are text, or numbers when `numbers`; quoted ones are text.
inline QList<QVariant> splitValues(const QString &text, bool numbers)
{
    QList<QVariant> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace()) ++i;
        QString item;
        bool quoted = false;
        if (i < n && text[i] == u'\'') {
            quoted = true;
            ++i;
            while (i < n) {
                if (text[i] == u'\'') {
                    if (i + 1 < n && text[i + 1] == u'\'') {
                        item += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < n && text[i] != u',') {
                if (!text[i].isSpace()) throw EFilterError(QStringLiteral("'%1' is not a valid list of values.").arg(text));
                ++i;
            }
        } else {
            while (i < n && text[i] != u',') item += text[i++];
            item = item.trimmed();
        }
        if (i < n) ++i; // the comma
        if (!quoted && item.isEmpty()) continue;
        if (numbers) {
            if (quoted) throw EFilterError(QStringLiteral("'%1' is not a valid number.").arg(item));
            out << requireNumber(item);
        } else {
            out << (quoted ? QVariant(item) : QVariant(item));
        }
    }
    return out;
}

} // namespace filterstate

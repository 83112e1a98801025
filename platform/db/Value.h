#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

namespace plat {

enum class Engine { SQLite, PostgreSQL };

enum class DataType { Unknown, String, Integer, Float, Boolean, DateTime, Money, Blob };

// Exact money in cents; stored as whole cents on SQLite and NUMERIC(19,2) on PostgreSQL.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) { Money m; m.m_cents = cents; return m; }
    // "12.5", "-3.07", "1,234.00"; a third decimal is rounded half away from zero.
    static Money parse(const QString &text, bool *ok = nullptr);
    constexpr std::int64_t cents() const { return m_cents; }
    QString toString() const; // "1234.50"
    constexpr Money operator+(Money o) const { return fromCents(m_cents + o.m_cents); }
    constexpr Money operator-(Money o) const { return fromCents(m_cents - o.m_cents); }
    constexpr Money operator*(std::int64_t n) const { return fromCents(m_cents * n); }
    constexpr Money &operator+=(Money o) { m_cents += o.m_cents; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    std::int64_t m_cents = 0;
};

namespace Values {

// The single text form of a date-time on SQLite. Sorting the text sorts the time.
inline constexpr const char *kSqliteDateTimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";
// Time-only values sit on this day.
QDate timeOnlyDay();

// The text a date-time shows where no format of its own is given: a date at
// midnight as the date, a value on the time-only day as the time (a time-only
// column is never a date of 1899), anything else as both. With a format of its
// own, a value on the time-only day still shows only as a time.
QString shownText(const QDateTime &value, const QString &format = {});
// The Qt format shownText() shows the value in, for what keeps a value typed
// and shows it as the list does (a workbook's cell).
QString shownFormat(const QDateTime &value, const QString &format = {});
// The site's short date and time formats in Qt's notation, which shownText()
// uses; "M/d/yyyy" and "h:mm AP" until the site's configuration sets its own.
void setShownFormats(const QString &date, const QString &time);
QString shownDateFormat();
QString shownTimeFormat();
// The date format, a blank and the time format.
QString shownDateTimeFormat();

// A value as it is bound to a statement of the given engine: date-times in the
// engine's form, booleans as 0/1, money as cents. Nulls keep their type.
QVariant toDb(const QVariant &value, Engine engine);
// A value read from the engine, as the given field type.
QVariant fromDb(const QVariant &value, DataType type);
// The null of a field type, made once: a copy costs far less than a null made
// anew (every calculated field of every row of a list starts from one).
const QVariant &nullOf(DataType type);
// A value read for a field of the given type: a text of a text field that
// drops trailing blanks (`trim`) loses them, anything else as fromDb makes it.
QVariant fromDbForField(const QVariant &value, DataType type, bool trim);
// A date-time read back from text in the stored form or an ISO form.
QDateTime parseDateTime(const QString &text);
// A moment stored in UTC (a date-time without a zone, as every date-time is
// stored) read back as UTC: invalid for a null.
QDateTime utcFromDb(const QVariant &value);

DataType typeOfVariant(const QVariant &value);
// Field type from a declared column type (SQLite) such as "TIMESTAMP" or "VARCHAR(30)".
DataType typeOfDeclared(const QString &declared);

} // namespace Values
} // namespace plat

Q_DECLARE_METATYPE(plat::Money)

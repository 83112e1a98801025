/*
 * Converts values between what the program holds, what SQLite and PostgreSQL store, and what the
 * user reads. toDb and fromDb are the pair for storage, with nullOf supplying typed nulls and
 * parseDateTime reading date text. shownText formats dates with one set of formats shared by the
 * whole process, which setShownFormats changes. A time without a date is carried on timeOnlyDay,
 * so storing and showing both depend on that day.
 */
#include "platform/db/Value.h"

#include <QRegularExpression>
#include <QStringView>
#include <QTimeZone>
#include <array>

namespace plat {

// Works on the digits as integers, so no binary fraction creeps in. "1,234.565" gives 1234 * 100 +
// 56, and 1 more for the third decimal: 123457 cents. Commas and dollar signs are dropped wherever
// they stand.
Money Money::parse(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.remove(u',');
    t.remove(u'$');
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(t);
    // The pattern lets a lone "." through with both digit groups empty, so that is refused here;
    // ".5" and "5." pass.
    if (t.isEmpty() || !m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) {
        if (ok) *ok = false;
        return {};
    }
    bool good = true;
    const std::int64_t whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong(&good);
    QString frac = m.captured(3);
    int round = 0;
    if (frac.size() > 2) round = frac[2].digitValue() >= 5 ? 1 : 0;
    // A single decimal means tens of cents: ".5" becomes "50", not 5.
    frac = frac.left(2).leftJustified(2, u'0');
    std::int64_t cents = whole * 100 + frac.toInt() + round;
    // The sign is applied after rounding, so halves go away from zero: "-0.125" gives -13 cents.
    if (m.captured(1) == QStringLiteral("-")) cents = -cents;
    if (ok) *ok = good;
    return fromCents(cents);
}

QString Money::toString() const
{
    // The sign is written apart from the digits, because -5 / 100 is 0 and would lose it: -5 cents
    // reads "-0.05".
    const std::int64_t a = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

namespace Values {

QDate timeOnlyDay() { return QDate(1899, 12, 30); }

namespace {
struct ShownFormats {
    QString date = QStringLiteral("M/d/yyyy");
    QString time = QStringLiteral("h:mm AP");
    // Both, joined when set: grids and prints show them value after value.
    QString dateTime = date + QLatin1Char(' ') + time;
};
ShownFormats &shownFormats()
{
    static ShownFormats formats;
    return formats;
}

// Whether a Qt format shows a day, a month or a year. Quoted text is text,
// and a quote left open makes the rest text, as Qt reads it. Read for every
// value shown, so it allocates nothing.
bool formatShowsDate(QStringView format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        const char16_t c = format[i].unicode();
        if (c == u'\'') {
            // Jumps to the closing quote, which the loop's own step then passes; "h 'd' mm"
            // therefore shows no date.
            i = format.indexOf(u'\'', i + 1);
            if (i < 0) return false;
        } else if (c == u'd' || c == u'M' || c == u'y') {
            return true;
        }
    }
    return false;
}
} // namespace

void setShownFormats(const QString &date, const QString &time)
{
    ShownFormats &formats = shownFormats();
    if (!date.isEmpty()) formats.date = date;
    if (!time.isEmpty()) formats.time = time;
    // Joined again on each call, since either half may have changed alone; an empty argument keeps
    // the format in force.
    formats.dateTime = formats.date + QLatin1Char(' ') + formats.time;
}

QString shownDateFormat() { return shownFormats().date; }

QString shownTimeFormat() { return shownFormats().time; }

QString shownDateTimeFormat() { return shownFormats().dateTime; }

QString shownFormat(const QDateTime &value, const QString &format)
{
    const ShownFormats &formats = shownFormats();
    if (value.date() == timeOnlyDay()) {
        // A format of times alone is kept; one with a date part would show 1899.
        return format.isEmpty() || formatShowsDate(format) ? formats.time : format;
    }
    if (!format.isEmpty()) return format;
    // Midnight counts as no time given: 2024-03-05 00:00 shows the date alone, 00:01 shows both
    // parts. On timeOnlyDay midnight was already handled above as a time.
    return value.time() == QTime(0, 0) ? formats.date : formats.dateTime;
}

QString shownText(const QDateTime &value, const QString &format)
{
    if (!value.isValid()) return {};
    const QString shown = shownFormat(value, format);
    return value.date() == timeOnlyDay() ? value.time().toString(shown) : value.toString(shown);
}

QVariant toDb(const QVariant &value, Engine engine)
{
    // An invalid variant has no type to convert by and goes through unchanged; typed nulls are
    // answered in their branches.
    if (!value.isValid()) return value;
    const int id = value.metaType().id();
    if (id == qMetaTypeId<Money>()) {
        // SQLite keeps whole cents; PostgreSQL an exact NUMERIC.
        if (engine == Engine::SQLite) {
            if (value.isNull()) return QVariant(QMetaType::fromType<qlonglong>());
            return QVariant::fromValue<qlonglong>(value.value<Money>().cents());
        }
        if (value.isNull()) return QVariant(QMetaType::fromType<QString>());
        return value.value<Money>().toString();
    }
    switch (id) {
    case QMetaType::Bool:
        // Without this test a null flag would be stored as 0, that is, as false.
        if (value.isNull()) return QVariant(QMetaType::fromType<int>());
        return value.toBool() ? 1 : 0;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: {
        QDateTime dt;
        // A bare date is put at midnight and a bare time on timeOnlyDay, the day shownFormat later
        // recognises.
        if (id == QMetaType::QDate) dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (id == QMetaType::QTime) dt = QDateTime(timeOnlyDay(), value.toTime());
        else dt = value.toDateTime();
        if (value.isNull() || !dt.isValid())
            return QVariant(engine == Engine::SQLite ? QMetaType::fromType<QString>() : QMetaType::fromType<QDateTime>());
        // Wall-clock time of the facility; no zone conversion.
        const QString text = dt.toString(QString::fromLatin1(kSqliteDateTimeFormat));
        return text;
    }
    default:
        return value;
    }
}

namespace {
// yyyy-MM-dd[ HH:mm[:ss[.zzz]]] read by position: the stored form, read in bulk.
bool parseStoredForm(QStringView t, QDateTime *out)
{
    // Reads a fixed run of ASCII digits and fails on anything else, signs and blanks included.
    auto num = [&](qsizetype at, qsizetype len, int *v) {
        int r = 0;
        for (qsizetype i = at; i < at + len; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return false;
            r = r * 10 + (c - u'0');
        }
        *v = r;
        return true;
    };
    const qsizetype n = t.size();
    // Lengths for a date, minutes, seconds, and seconds with one to six decimals. The check also
    // keeps the fixed positions read below inside the text.
    if (n != 10 && n != 16 && n != 19 && !(n >= 21 && n <= 26)) return false;
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (!num(0, 4, &y) || t[4] != u'-' || !num(5, 2, &mo) || t[7] != u'-' || !num(8, 2, &d)) return false;
    if (n > 10) {
        if ((t[10] != u' ' && t[10] != u'T') || !num(11, 2, &h) || t[13] != u':' || !num(14, 2, &mi)) return false;
        if (n > 16 && (t[16] != u':' || !num(17, 2, &s))) return false;
        if (n > 19) {
            // One to six digits of a fraction (PostgreSQL drops trailing zeros).
            int frac = 0;
            if (t[19] != u'.' || !num(20, n - 20, &frac)) return false;
            // Brings the fraction to milliseconds; at most one of the two loops runs. ".5" becomes
            // 500, and ".123456" becomes 123, cut and not rounded.
            for (qsizetype k = n - 20; k < 3; ++k) frac *= 10;
            for (qsizetype k = n - 20; k > 3; --k) frac /= 10;
            ms = frac;
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    // Digits in the right places can still name no real day, such as 2024-02-30.
    if (!date.isValid() || !time.isValid()) return false;
    *out = QDateTime(date, time);
    return true;
}
} // namespace

// Tries the positional reader first, then the slower Qt formats in order. Text that none of them
// reads gives an invalid QDateTime, so callers test isValid().
QDateTime parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    QDateTime fast;
    if (parseStoredForm(t, &fast)) return fast;
    if (t.isEmpty()) return {};
    for (const char *f : {kSqliteDateTimeFormat, "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                          "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    // Last resort for ISO text with a zone, such as "2024-03-05T10:00:00+02:00", which the forms
    // above do not match.
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    return dt;
}

// For columns whose clock time is meant as UTC: the date and time read are labelled UTC without
// shifting, so 09:15 stays 09:15.
QDateTime utcFromDb(const QVariant &value)
{
    const QDateTime read = fromDb(value, DataType::DateTime).toDateTime();
    return read.isValid() ? QDateTime(read.date(), read.time(), Qt::UTC) : QDateTime();
}

// The nulls are built once and handed out by reference, so reading many null cells constructs
// nothing here. A type not set in the list would give an invalid variant.
const QVariant &nullOf(DataType type)
{
    static const std::array<QVariant, 8> nulls = [] {
        std::array<QVariant, 8> made;
        made[size_t(DataType::String)] = QVariant(QMetaType::fromType<QString>());
        made[size_t(DataType::Integer)] = QVariant(QMetaType::fromType<qlonglong>());
        made[size_t(DataType::Float)] = QVariant(QMetaType::fromType<double>());
        made[size_t(DataType::Boolean)] = QVariant(QMetaType::fromType<bool>());
        made[size_t(DataType::DateTime)] = QVariant(QMetaType::fromType<QDateTime>());
        made[size_t(DataType::Money)] = QVariant(QMetaType::fromType<Money>());
        made[size_t(DataType::Blob)] = QVariant(QMetaType::fromType<QByteArray>());
        return made;
    }();
    // The size is measured from Blob, which therefore has to stay the last type.
    static_assert(size_t(DataType::Blob) + 1 == std::tuple_size_v<decltype(nulls)>, "a null for every type");
    return nulls[size_t(type)];
}

QVariant fromDb(const QVariant &value, DataType type)
{
    if (value.isNull() || !value.isValid()) return nullOf(type);
    switch (type) {
    case DataType::DateTime: {
        if (value.metaType().id() == QMetaType::QDateTime) {
            QDateTime dt = value.toDateTime();
            // Relabels the value as local time and keeps its clock reading, matching toDb, which
            // writes without a zone.
            dt.setTimeSpec(Qt::LocalTime);
            return dt;
        }
        return parseDateTime(value.toString());
    }
    case DataType::Money:
        // Whole cents from SQLite; decimal text from PostgreSQL's NUMERIC; a
        // value already read as money stays as it is.
        if (value.metaType().id() == qMetaTypeId<Money>()) return value;
        if (value.metaType().id() == QMetaType::QString) return QVariant::fromValue(Money::parse(value.toString()));
        // A double holds units, not cents, so it must be caught before the integer case: 12.5
        // becomes "12.50" and 1250 cents, while an integer 1250 is already cents.
        if (value.metaType().id() == QMetaType::Double) return QVariant::fromValue(Money::parse(QString::number(value.toDouble(), 'f', 2)));
        return QVariant::fromValue(Money::fromCents(value.toLongLong()));
    case DataType::Boolean: return value.toBool();
    default: return value;
    }
}

// Trims trailing spaces only, not tabs or leading blanks: "AB  " gives "AB". Everything else is
// left to fromDb.
QVariant fromDbForField(const QVariant &value, DataType type, bool trim)
{
    if (trim && type == DataType::String && value.metaType().id() == QMetaType::QString && !value.isNull()) {
        // Most texts end without blanks and are kept as they came.
        const QString &s = *static_cast<const QString *>(value.constData());
        qsizetype end = s.size();
        while (end > 0 && s.at(end - 1) == u' ') --end;
        return end < s.size() ? QVariant(s.left(end)) : value;
    }
    return fromDb(value, type);
}

DataType typeOfVariant(const QVariant &value)
{
    const int id = value.metaType().id();
    // Money's type id is assigned at run time, so it cannot be a case label below.
    if (id == qMetaTypeId<Money>()) return DataType::Money;
    switch (id) {
    case QMetaType::Bool: return DataType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return DataType::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return DataType::Float;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return DataType::DateTime;
    case QMetaType::QByteArray: return DataType::Blob;
    case QMetaType::QString: return DataType::String;
    default: return DataType::Unknown;
    }
}

// Matches parts of the declared name, and the first match wins, so the order of the tests matters.
// "BIGINT" gives Integer, "TIMESTAMP" DateTime, and a name that matches nothing, such as
// "VARCHAR(30)", String.
DataType typeOfDeclared(const QString &declared)
{
    const QString d = declared.toUpper();
    if (d.isEmpty()) return DataType::Unknown;
    if (d.contains(u"DATE") || d.contains(u"TIME")) return DataType::DateTime;
    if (d.contains(u"MONEY")) return DataType::Money;
    // BIT is compared whole, so a longer name that merely contains it is not taken for a number.
    if (d.contains(u"INT") || d == u"BIT") return DataType::Integer;
    if (d.contains(u"REAL") || d.contains(u"FLOA") || d.contains(u"DOUB") || d.contains(u"NUMERIC") || d.contains(u"DECIMAL"))
        return DataType::Float;
    if (d.contains(u"BLOB") || d.contains(u"BYTEA")) return DataType::Blob;
    return DataType::String;
}

} // namespace Values
} // namespace plat

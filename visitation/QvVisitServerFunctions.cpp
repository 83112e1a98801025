#include "visitation/QvVisitServerFunctions.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Value.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <span>
#include <optional>

namespace {

bool isNull(const QVariant &v) { return v.isNull() || !v.isValid(); }

constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

// A date-time of the database as a clock reading: milliseconds counted from a
// fixed day, without a zone, so that no arithmetic crosses a daylight-saving
// change. -1 for no value.
qint64 naiveMSecs(const QDate &date, const QTime &time) { return date.toJulianDay() * kDay + time.msecsSinceStartOfDay(); }

// The day number QDate gives a date of the years 1 to 9999, worked out
// without making one (the readings are many); -1 for no such date.
qint64 julianDayOf(int year, int month, int day)
{
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) return -1;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0)) return -1;
    // The Gregorian calendar's day count, its year starting in March.
    const qint64 a = (14 - month) / 12, y = year + 4800 - a, m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

qint64 readingOf(const QVariant &v)
{
    if (isNull(v)) return -1;
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? naiveMSecs(dt.date(), dt.time()) : -1;
    }
    // The stored form "yyyy-MM-dd HH:mm:ss.zzz" read by position (the rows are many).
    const QString text = v.toString();
    const QStringView t(text);
    auto num = [&](qsizetype at, qsizetype len) {
        int r = 0;
        for (qsizetype i = at; i < at + len; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            r = r * 10 + (c - u'0');
        }
        return r;
    };
    if (t.size() == 23 && t[4] == u'-' && t[7] == u'-' && t[10] == u' ' && t[13] == u':' && t[16] == u':' && t[19] == u'.') {
        const QDate date(num(0, 4), num(5, 2), num(8, 2));
        const QTime time(num(11, 2), num(14, 2), num(17, 2), num(20, 3));
        if (date.isValid() && time.isValid()) return naiveMSecs(date, time);
    }
    const QDateTime dt = plat::Values::parseDateTime(text);
    return dt.isValid() ? naiveMSecs(dt.date(), dt.time()) : -1;
}

// A reading of an argument as SQLite holds it: the stored form read in place
// (the rows are many), any other text as a date-time of another form; a
// number or no value reads as none.
qint64 readingOf(const plat::NativeValue &v)
{
    if (v.kind != plat::NativeValue::Kind::Text && v.kind != plat::NativeValue::Kind::Blob) return -1;
    const char *t = v.data;
    auto num = [t](int at, int len) {
        int r = 0;
        for (int i = at; i < at + len; ++i) {
            if (t[i] < '0' || t[i] > '9') return -1;
            r = r * 10 + (t[i] - '0');
        }
        return r;
    };
    if (v.bytes == 23 && t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':' && t[16] == ':' && t[19] == '.') {
        const qint64 day = julianDayOf(num(0, 4), num(5, 2), num(8, 2));
        const int h = num(11, 2), m = num(14, 2), sec = num(17, 2), ms = num(20, 3);
        if (day >= 0 && h >= 0 && h < 24 && m >= 0 && m < 60 && sec >= 0 && sec < 60 && ms >= 0)
            return day * kDay + ((h * 60 + m) * 60 + sec) * 1000 + ms;
    }
    return readingOf(QVariant(QString::fromUtf8(v.data, v.bytes)));
}

QDate dateOfReading(qint64 ms) { return QDate::fromJulianDay(ms / kDay); }
qint64 timeOfDay(qint64 ms) { return ms % kDay; }

// The whole number a setting holds: blanks around it are allowed, nothing else.
QVariant allowanceOf(const QVariant &stored)
{
    if (isNull(stored)) return {};
    QString text = stored.toString();
    while (text.startsWith(u' ')) text.remove(0, 1);
    while (text.endsWith(u' ')) text.chop(1);
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    if (!whole.match(text).hasMatch()) return {};
    return text.toInt();
}

QVariant allowance(plat::Session &session, const QVariant &settingId)
{
    const plat::Session::Rows rows = session.fetchAll(
        QStringLiteral("SELECT VariableValue FROM SharedINI WHERE VariableGroup = 'PARLANE' AND VariableId = ? LIMIT 1"), {settingId});
    return rows.rows.isEmpty() ? QVariant() : allowanceOf(rows.rows.first().value(0));
}

// One visit as clock readings: from its log day at the time in (or the log
// time) to its check-out day at the time out, an open visit up to `at`. None
// when a reading is missing.
struct Span {
    qint64 start = -1, end = -1;
    bool known() const { return start >= 0 && end >= 0; }
};

// From its log day at its time in (the log time when it has none).
qint64 visitStartOf(qint64 logDay, qint64 timeIn)
{
    if (logDay < 0 || timeIn < 0) return -1;
    return logDay - timeOfDay(logDay) + timeOfDay(timeIn);
}

// To its check-out day at its time out; an open visit up to `at`.
qint64 visitEndOf(qint64 outDay, qint64 timeOut, bool completed, qint64 at)
{
    if (!completed) return at;
    if (outDay < 0 || timeOut < 0) return -1;
    return outDay - timeOfDay(outDay) + timeOfDay(timeOut);
}

qint64 visitStart(const QVariant &logDayV, const QVariant &timeInV, const QVariant &logTimeV)
{
    return visitStartOf(readingOf(logDayV), readingOf(isNull(timeInV) ? logTimeV : timeInV));
}

qint64 visitEnd(const QVariant &outDayV, const QVariant &timeOutV, bool completed, qint64 at)
{
    if (!completed) return at;
    return visitEndOf(readingOf(outDayV), readingOf(timeOutV), completed, at);
}

// A COMPLETED flag as stored: any number but 0 (text as its number).
bool flagOf(const plat::NativeValue &v)
{
    switch (v.kind) {
    case plat::NativeValue::Kind::Integer: return v.integer != 0;
    case plat::NativeValue::Kind::Real: return v.real != 0;
    case plat::NativeValue::Kind::Text: return QByteArray::fromRawData(v.data, v.bytes).toInt() != 0;
    default: return false;
    }
}

// A whole number argument (the readings the list works out); none for anything else.
std::optional<qint64> numberOf(const plat::NativeValue &v)
{
    switch (v.kind) {
    case plat::NativeValue::Kind::Integer: return v.integer;
    case plat::NativeValue::Kind::Real: return qRound64(v.real);
    case plat::NativeValue::Kind::Text: {
        bool ok = false;
        const qint64 n = QByteArray::fromRawData(v.data, v.bytes).toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::optional<qint64>(0);
    }
    default: return std::nullopt;
    }
}

plat::NativeResult readingResult(qint64 ms) { return ms < 0 ? plat::NativeResult::null() : plat::NativeResult::number(ms); }

// The milliseconds of [start, end) inside [from, to).
qint64 overlap(qint64 start, qint64 end, qint64 from, qint64 to) { return qMax<qint64>(0, qMin(end, to) - qMax(start, from)); }

qint64 msecsInside(const QVariant &logDayV, const QVariant &timeInV, const QVariant &logTimeV, const QVariant &outDayV,
                   const QVariant &timeOutV, bool completed, qint64 from, qint64 to, qint64 at)
{
    const Span span{visitStart(logDayV, timeInV, logTimeV), visitEnd(outDayV, timeOutV, completed, at)};
    return span.known() ? overlap(span.start, span.end, from, to) : 0;
}

// The milliseconds inside [from, to) when at least one of the visits runs:
// visits that overlap (two visitors at once) count once.
qint64 unionInside(Span *first, Span *last, qint64 from, qint64 to)
{
    std::sort(first, last, [](const Span &a, const Span &b) { return a.start != b.start ? a.start < b.start : a.end < b.end; });
    qint64 used = 0, covered = -1;
    for (const Span &span : std::span<const Span>(first, last)) {
        used += overlap(qMax(span.start, covered), span.end, from, to);
        covered = qMax(covered, span.end);
    }
    return used;
}

// Minutes of the allowance in `settingId` left over [from, to), open visits running until `at`.
QVariant visitLeft(plat::Session &session, const QString &bookNo, qint64 from, qint64 to, qint64 at, const QString &settingId)
{
    const QVariant allowed = allowance(session, settingId);
    if (isNull(allowed)) return {};
    // The booking's visits that may touch the window: checked out on its first day or later, or still open.
    const QDateTime fromDay(dateOfReading(from), QTime(0, 0), Qt::UTC);
    const plat::Session::Rows rows = session.fetchAll(
        QStringLiteral("SELECT LOGENTRYDATE, TIMEIN, LOGENTRYTIME, DATE, TIMEOUT, COMPLETED FROM HMVSTLOG "
                       "WHERE BOOKNO = ? AND (DATE >= ? OR COMPLETED = 0)"),
        {bookNo, fromDay});
    QList<Span> spans;
    for (const QList<QVariant> &row : rows.rows) {
        const Span span{visitStart(row.value(0), row.value(1), row.value(2)),
                        visitEnd(row.value(3), row.value(4), row.value(5).toInt() != 0, at)};
        if (span.known()) spans.append(span);
    }
    return allowed.toInt() - int(unionInside(spans.data(), spans.data() + spans.size(), from, to) / 60000);
}

// The arguments of both functions: facility (not used), booking, the moment.
QVariant dayOrWeek(plat::Session &session, const QVariantList &args, bool week)
{
    const qint64 at = readingOf(args.value(2));
    if (at < 0) {
        if (!isNull(args.value(2))) throw plat::DbError(QStringLiteral("fnqv_InmateVisitLeft: not a date-time"));
        return {};
    }
    const qint64 dayStart = at - timeOfDay(at);
    if (!week) return visitLeft(session, args.value(1).toString(), dayStart, dayStart + kDay, at, QStringLiteral("VisitMinutesPerDay"));
    const qint64 sunday = dayStart - qint64(dateOfReading(at).dayOfWeek() % 7) * kDay;
    return visitLeft(session, args.value(1).toString(), sunday, sunday + 7 * kDay, at, QStringLiteral("VisitMinutesPerWeek"));
}

// The running value of fnqv_VisitUnionMS over one booking's visits.
class VisitUnion : public plat::NativeAggregate {
public:
    void step(const plat::NativeValue *a, int) override
    {
        const std::optional<qint64> from = numberOf(a[2]), to = numberOf(a[3]);
        if (!from || !to) m_window = false;
        else if (m_window && !m_from) m_from = from, m_to = to;
        const std::optional<qint64> start = numberOf(a[0]), end = numberOf(a[1]);
        if (start && end) m_spans.append({*start, *end});
    }
    plat::NativeResult result() override
    {
        if (!m_window || !m_from) return plat::NativeResult::number(0);
        return plat::NativeResult::number(unionInside(m_spans.data(), m_spans.data() + m_spans.size(), *m_from, *m_to));
    }

private:
    // A booking has few visits in a week: kept in place, without an allocation per booking.
    QVarLengthArray<Span, 8> m_spans;
    bool m_window = true;
    std::optional<qint64> m_from, m_to;
};

} // namespace

void RegisterVisitationServerFunctions()
{
    plat::ScalarFunction allowanceFn;
    allowanceFn.name = QStringLiteral("fnqv_VisitAllowance");
    allowanceFn.argCount = 1;
    allowanceFn.sessionBody = [](plat::Session &session, const QVariantList &args) { return allowance(session, args.value(0)); };
    plat::registerScalarFunction(allowanceFn);

    plat::ScalarFunction inside;
    inside.name = QStringLiteral("fnqv_VisitMSecsInside");
    inside.argCount = 9;
    inside.body = [](const QVariantList &a) -> QVariant {
        const qint64 from = readingOf(a.value(6)), to = readingOf(a.value(7)), at = readingOf(a.value(8));
        return msecsInside(a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5).toInt() != 0, from, to, at);
    };
    plat::registerScalarFunction(inside);

    // The pieces of a list that takes the union of many bookings' visits in
    // one statement: readings as numbers, each visit's start and end, and the
    // part of a span inside a window. NULL where a reading is missing. They
    // run for every visit of a week: native, and once per statement where
    // their arguments do not change.
    plat::ScalarFunction msecs;
    msecs.name = QStringLiteral("fnqv_MSecs");
    msecs.argCount = 1;
    msecs.deterministic = true;
    msecs.native = [](const plat::NativeValue *a, int) { return readingResult(readingOf(a[0])); };
    plat::registerScalarFunction(msecs);

    plat::ScalarFunction start;
    start.name = QStringLiteral("fnqv_VisitStartMS");
    start.argCount = 3;
    start.deterministic = true;
    start.native = [](const plat::NativeValue *a, int) {
        const plat::NativeValue &time = a[1].kind == plat::NativeValue::Kind::Null ? a[2] : a[1];
        return readingResult(visitStartOf(readingOf(a[0]), readingOf(time)));
    };
    plat::registerScalarFunction(start);

    plat::ScalarFunction end;
    end.name = QStringLiteral("fnqv_VisitEndMS");
    end.argCount = 4;
    end.deterministic = true;
    end.native = [](const plat::NativeValue *a, int) {
        const bool completed = flagOf(a[2]);
        if (!completed) return readingResult(readingOf(a[3]));
        return readingResult(visitEndOf(readingOf(a[0]), readingOf(a[1]), true, -1));
    };
    plat::registerScalarFunction(end);

    plat::ScalarFunction span;
    span.name = QStringLiteral("fnqv_MSecsOverlap");
    span.argCount = 4;
    span.deterministic = true;
    span.native = [](const plat::NativeValue *a, int) {
        qint64 n[4];
        for (int i = 0; i < 4; ++i) {
            const std::optional<qint64> v = numberOf(a[i]);
            if (!v) return plat::NativeResult::number(0);
            n[i] = *v;
        }
        return plat::NativeResult::number(overlap(n[0], n[1], n[2], n[3]));
    };
    plat::registerScalarFunction(span);

    // The milliseconds inside a window [from, to) when at least one of a
    // group's visits [start, end) runs: visits that overlap count once.
    // Visits without a start or an end count nothing; so does a window
    // without both bounds. Arguments: start, end, from, to (readings).
    plat::AggregateFunction unionMs;
    unionMs.name = QStringLiteral("fnqv_VisitUnionMS");
    unionMs.argCount = 4;
    unionMs.make = [] { return std::make_unique<VisitUnion>(); };
    plat::registerAggregateFunction(unionMs);

    plat::ScalarFunction day;
    day.name = QStringLiteral("fnqv_InmateDayVisitLeft");
    day.argCount = 3;
    day.sessionBody = [](plat::Session &session, const QVariantList &args) { return dayOrWeek(session, args, false); };
    plat::registerScalarFunction(day);

    plat::ScalarFunction week;
    week.name = QStringLiteral("fnqv_InmateWeekVisitLeft");
    week.argCount = 3;
    week.sessionBody = [](plat::Session &session, const QVariantList &args) { return dayOrWeek(session, args, true); };
    plat::registerScalarFunction(week);
}

#include "visitation/QvVisitServerFunctions.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Value.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool isNull(const QVariant &v) { return v.isNull() || !v.isValid(); }

constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

// A date-time of the database as a clock reading: milliseconds counted from a
// fixed day, without a zone, so that no arithmetic crosses a daylight-saving
// change. -1 for no value.
qint64 naiveMSecs(const QDate &date, const QTime &time) { return date.toJulianDay() * kDay + time.msecsSinceStartOfDay(); }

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

qint64 visitStart(const QVariant &logDayV, const QVariant &timeInV, const QVariant &logTimeV)
{
    const qint64 logDay = readingOf(logDayV);
    const qint64 timeIn = readingOf(isNull(timeInV) ? logTimeV : timeInV);
    if (logDay < 0 || timeIn < 0) return -1;
    return logDay - timeOfDay(logDay) + timeOfDay(timeIn);
}

qint64 visitEnd(const QVariant &outDayV, const QVariant &timeOutV, bool completed, qint64 at)
{
    if (!completed) return at;
    const qint64 outDay = readingOf(outDayV), timeOut = readingOf(timeOutV);
    if (outDay < 0 || timeOut < 0) return -1;
    return outDay - timeOfDay(outDay) + timeOfDay(timeOut);
}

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
qint64 unionInside(QList<Span> spans, qint64 from, qint64 to)
{
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    qint64 used = 0, covered = -1;
    for (const Span &span : spans) {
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
    return allowed.toInt() - int(unionInside(spans, from, to) / 60000);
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
    // part of a span inside a window. NULL where a reading is missing.
    auto reading = [](qint64 ms) { return ms < 0 ? QVariant() : QVariant(ms); };
    plat::ScalarFunction msecs;
    msecs.name = QStringLiteral("fnqv_MSecs");
    msecs.argCount = 1;
    msecs.body = [reading](const QVariantList &a) { return reading(readingOf(a.value(0))); };
    plat::registerScalarFunction(msecs);

    plat::ScalarFunction start;
    start.name = QStringLiteral("fnqv_VisitStartMS");
    start.argCount = 3;
    start.body = [reading](const QVariantList &a) { return reading(visitStart(a.value(0), a.value(1), a.value(2))); };
    plat::registerScalarFunction(start);

    plat::ScalarFunction end;
    end.name = QStringLiteral("fnqv_VisitEndMS");
    end.argCount = 4;
    end.body = [reading](const QVariantList &a) {
        return reading(visitEnd(a.value(0), a.value(1), a.value(2).toInt() != 0, readingOf(a.value(3))));
    };
    plat::registerScalarFunction(end);

    plat::ScalarFunction span;
    span.name = QStringLiteral("fnqv_MSecsOverlap");
    span.argCount = 4;
    span.body = [](const QVariantList &a) -> QVariant {
        for (const QVariant &v : a)
            if (isNull(v)) return qint64(0);
        return overlap(a.value(0).toLongLong(), a.value(1).toLongLong(), a.value(2).toLongLong(), a.value(3).toLongLong());
    };
    plat::registerScalarFunction(span);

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

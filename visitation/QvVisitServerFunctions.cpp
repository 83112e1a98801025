#include "visitation/QvVisitServerFunctions.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Value.h"

#include <QRegularExpression>

namespace {

bool isNull(const QVariant &v) { return v.isNull() || !v.isValid(); }

QDateTime dateTimeOf(const QVariant &v)
{
    if (isNull(v)) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    return plat::Values::parseDateTime(v.toString());
}

// Date-times of the database carry no zone: arithmetic on them is done as on
// clock readings, never across a daylight-saving change.
qint64 naiveMSecs(const QDateTime &dt) { return QDateTime(dt.date(), dt.time(), Qt::UTC).toMSecsSinceEpoch(); }

QDateTime dayStart(const QDate &day) { return QDateTime(day, QTime(0, 0)); }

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

QVariant visitLeft(plat::Session &session, const QString &bookNo, const QDateTime &windowStart, const QDateTime &windowEnd,
                   const QDateTime &at, const QString &settingId)
{
    // One statement: the allowance, and the booking's visits that may touch the window
    // (checked out on its first day or later, or still open).
    const plat::Session::Rows rows = session.fetchAll(
        QStringLiteral("SELECT S.Allowed, L.LOGENTRYDATE, L.TIMEIN, L.LOGENTRYTIME, L.DATE, L.TIMEOUT, L.COMPLETED "
                       "FROM (SELECT (SELECT VariableValue FROM SharedINI WHERE VariableGroup = 'PARLANE' AND VariableId = ? "
                       "LIMIT 1) AS Allowed) S "
                       "LEFT JOIN HMVSTLOG L ON S.Allowed IS NOT NULL AND L.BOOKNO = ? AND (L.DATE >= ? OR L.DATE IS NULL)"),
        {settingId, bookNo, dayStart(windowStart.date())});
    if (rows.rows.isEmpty()) return {};
    const QVariant allowed = allowanceOf(rows.rows.first().value(0));
    if (isNull(allowed)) return {};

    const qint64 from = naiveMSecs(windowStart), to = naiveMSecs(windowEnd), now = naiveMSecs(at);
    qint64 used = 0;
    for (const QList<QVariant> &row : rows.rows) {
        const QDateTime logDay = dateTimeOf(row.value(1));
        if (!logDay.isValid()) continue;
        const QDateTime timeIn = dateTimeOf(isNull(row.value(2)) ? row.value(3) : row.value(2));
        if (!timeIn.isValid()) continue;
        const qint64 starts = naiveMSecs(QDateTime(logDay.date(), timeIn.time()));
        qint64 ends;
        if (row.value(6).toInt() == 0) {
            ends = now;
        } else {
            const QDateTime timeOut = dateTimeOf(row.value(5));
            if (!timeOut.isValid()) continue;
            const QDateTime outDay = isNull(row.value(4)) ? logDay : dateTimeOf(row.value(4));
            ends = naiveMSecs(QDateTime(outDay.date(), timeOut.time()));
        }
        if (ends <= starts) continue;
        used += qMax<qint64>(0, qMin(ends, to) - qMax(starts, from));
    }
    return allowed.toInt() - int(used / 60000);
}

// The arguments of both functions: facility (not used), booking, the moment.
QVariant dayOrWeek(plat::Session &session, const QVariantList &args, bool week)
{
    const QDateTime at = dateTimeOf(args.value(2));
    if (!at.isValid()) {
        if (!isNull(args.value(2))) throw plat::DbError(QStringLiteral("fnqv_InmateVisitLeft: not a date-time"));
        return {};
    }
    const QDate day = at.date();
    if (!week) return visitLeft(session, args.value(1).toString(), dayStart(day), dayStart(day.addDays(1)), at,
                                QStringLiteral("VisitMinutesPerDay"));
    const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
    return visitLeft(session, args.value(1).toString(), dayStart(sunday), dayStart(sunday.addDays(7)), at,
                     QStringLiteral("VisitMinutesPerWeek"));
}

} // namespace

void RegisterVisitationServerFunctions()
{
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

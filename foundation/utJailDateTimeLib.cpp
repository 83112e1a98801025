/*
 * Splits day-fraction numbers into days and clock parts, names the weekday of schedule values, and
 * passes error messages to the log. Durations and the time in DayTimeToStr go through splitDay,
 * which works in whole milliseconds so that rounding cannot yield a 24th hour. Nothing is kept
 * between calls.
 */
#include "foundation/utJailDateTimeLib.h"

#include "foundation/QvErrorLog.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/Value.h"

#include <cmath>

namespace {

constexpr qint64 kMSecsPerDay = 24LL * 60 * 60 * 1000;

// Indexed by the whole part of a weekday value, so both tables must start with Sunday.
const char *const kLongDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The fraction of a day as whole milliseconds; a fraction that rounds up to a
// full day carries into the days instead of reading "24 hours".
void splitDay(double value, qint64 &days, qint64 &msecs)
{
    const double whole = std::trunc(value);
    days = qint64(whole);
    // The sign stays with the days: -1.25 gives -1 day and 6 hours.
    msecs = std::llround(std::fabs(value - whole) * double(kMSecsPerDay));
    if (msecs >= kMSecsPerDay) {
        msecs -= kMSecsPerDay;
        // The carry goes away from zero.
        days += value < 0 ? -1 : 1;
    }
}

} // namespace

void DecodeDuration(double Value, int &Days, int &Hours, int &Minutes, int &Seconds, int &MSec)
{
    qint64 days = 0, ms = 0;
    splitDay(Value, days, ms);
    Days = int(days);
    Hours = int(ms / 3600000);
    Minutes = int(ms / 60000 % 60);
    Seconds = int(ms / 1000 % 60);
    MSec = int(ms % 1000);
}

double RoundToMinute(double Value)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return std::nearbyint(Value * 1440.0) / 1440.0;
}

// Rounding comes first because the seconds are dropped: 1:29:45 gives 1 hour 30 minutes, not 29.
void DecodeDaysHoursMinutes(double Value, int &Days, int &Hours, int &Minutes)
{
    int seconds = 0, msec = 0;
    DecodeDuration(RoundToMinute(Value), Days, Hours, Minutes, seconds, msec);
}

void DecodeDayTime(bool LongNames, QString &DayName, double &TimeOfDay, double Value)
{
    const double whole = std::trunc(Value);
    if (whole >= 0 && whole <= 6) {
        const int day = int(whole);
        DayName = QString::fromLatin1(LongNames ? kLongDayNames[day] : kShortDayNames[day]);
    } else {
        DayName = QStringLiteral("Unknown");
    }
    TimeOfDay = Value - whole;
}

QString DayTimeToStr(double Value)
{
    QString name;
    double time = 0;
    DecodeDayTime(false, name, time, Value);
    qint64 days = 0, ms = 0;
    splitDay(time, days, ms);
    // splitDay keeps ms below a full day, as QTime needs for a valid time.
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(ms));
    return name + u' ' + FormatDateTime(QStringLiteral("t"), QDateTime(plat::Values::timeOnlyDay(), t));
}

void WriteErrorLog(const QString &UserName, const QString &Message, int Level, const QString &Routine)
{
    // The routine goes before the message here, unlike in this function's own parameters.
    QvErrorLog::append(UserName, Routine, Message, Level);
}

#pragma once

#include <QString>

// Durations stored as day fractions (1.0 = 24 hours) for the time-served,
// worked and credited displays; weekday-and-time values (whole part 0-6 =
// Sunday-Saturday, fraction = time of day) for schedules; and the error-log
// entry point of the exception handlers.

// Days = the whole part of Value (toward zero); the rest as a time of day,
// taken to the nearest millisecond.
void DecodeDuration(double Value, int &Days, int &Hours, int &Minutes, int &Seconds, int &MSec);
// Value to the nearest whole minute (an exact half minute goes to the even one).
double RoundToMinute(double Value);
// DecodeDuration of RoundToMinute(Value), without seconds.
void DecodeDaysHoursMinutes(double Value, int &Days, int &Hours, int &Minutes);
// The day name ("Sunday"/"Sun" ... "Saturday"/"Sat", "Unknown" outside 0-6) and
// the time of day of a weekday-and-time value.
void DecodeDayTime(bool LongNames, QString &DayName, double &TimeOfDay, double Value);
// The short day name, a blank and the time in the short time format ("Mon 12:00 PM").
QString DayTimeToStr(double Value);

// What exception handlers call with the user name (or "N/A"), the message shown
// with its procedure suffix, and the level (0). It goes to the program's local
// error log (see QvErrorLog); the routine is optional there.
void WriteErrorLog(const QString &UserName, const QString &Message, int Level = 0, const QString &Routine = {});

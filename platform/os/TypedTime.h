#pragma once

#include <QString>
#include <QTime>
#include <optional>

namespace plat {

// A time of day as an officer types it: "0730", "730", "7:30", "19:30",
// "7:30 AM", "730p", "7:30p", "12:00 AM", "1200", "7 pm", with seconds after a
// second colon ("7:30:15 PM"). Without a morning or afternoon mark the hours
// count from 0 to 23 ("0730" is morning, "1930" evening); with one ("a", "am",
// "a.m.", "p", "pm", "p.m.", in any case) they count from 1 to 12 and 12 AM is
// midnight. Digits without a colon are hours (one or two digits) or hours and
// minutes (three or four digits). Anything else, out of range or left over, is
// no time: nothing is guessed.
std::optional<QTime> readTypedTime(const QString &typed);

// The message that refuses a text readTypedTime cannot read.
QString typedTimeRefusal(const QString &typed);

} // namespace plat

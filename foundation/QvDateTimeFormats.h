#pragma once

#include <QString>

// The display formats of the date and time pickers, in Qt's notation: the one
// place that decides how the dialogs show dates and times.
namespace QvDateTimeFormats {

// The short date format ("ddddd").
QString ShortDate();
// The short time format ("t").
QString ShortTime();
// Date and time together ("ddddd t").
QString ShortDateTime();
// The fixed form of the range texts that callers read back ("mm/dd/yyyy").
QString RangeDate();

} // namespace QvDateTimeFormats

#include "foundation/QvDateTimeFormats.h"

#include "foundation/utDateTimeFormat.h"

namespace QvDateTimeFormats {

// The workstation's formats (DateTimeFormats::current(), which the jail
// configuration sets from JAILCONFIG.ini) in Qt's notation, read at each use
// so a change of the formats shows in every dialog opened afterwards.
QString ShortDate() { return QtDateTimeFormat(DateTimeFormats::current().ShortDateFormat); }

QString ShortTime() { return QtDateTimeFormat(DateTimeFormats::current().ShortTimeFormat); }

QString ShortDateTime() { return ShortDate() + QLatin1Char(' ') + ShortTime(); }

QString RangeDate() { return QStringLiteral("MM/dd/yyyy"); }

} // namespace QvDateTimeFormats

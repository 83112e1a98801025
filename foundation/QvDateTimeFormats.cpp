#include "foundation/QvDateTimeFormats.h"

namespace QvDateTimeFormats {

// The workstation's short formats, written the way the program's settings
// spell them ("m/d/yyyy", "h:nn ampm"), go through a translation to Qt's
// notation; until the settings are read here the US forms stand in.
QString ShortDate() { return QStringLiteral("M/d/yyyy"); }

QString ShortTime() { return QStringLiteral("h:mm AP"); }

QString ShortDateTime() { return ShortDate() + QLatin1Char(' ') + ShortTime(); }

QString RangeDate() { return QStringLiteral("MM/dd/yyyy"); }

} // namespace QvDateTimeFormats

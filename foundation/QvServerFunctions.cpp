#include "foundation/QvServerFunctions.h"

#include "database/routines/ServerRoutines.h"
#include "foundation/QvLoginRoutines.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Value.h"

namespace {

// A date-time argument as SQLite hands it over: the stored text form (or an
// ISO form); anything else is refused rather than read as some other day.
QDateTime dateTimeArg(const QVariant &v, const char *function)
{
    const QDateTime dt = plat::Values::parseDateTime(v.toString());
    if (!dt.isValid()) throw plat::DbError(QStringLiteral("%1: not a date-time").arg(QLatin1String(function)));
    return dt;
}

bool isNullArg(const QVariant &v) { return v.isNull() || !v.isValid(); }

} // namespace

void RegisterServerFunctions()
{
    parlane::registerServerRoutines();
    plat::registerScalarFunction({QStringLiteral("fnqv_GetUniqueID"), 0, [](const QVariantList &) -> QVariant {
                                      return GetUniqueID();
                                  }});
    plat::registerScalarFunction({QStringLiteral("fnqv_GetUniqueID"), 1, [](const QVariantList &args) -> QVariant {
                                      const QVariant &v = args.value(0);
                                      if (v.isNull() || !v.isValid()) return QVariant();
                                      // The GUID forms the server's uuid type reads: 32 hexadecimal digits,
                                      // with or without braces and dashes. Anything else would give a short
                                      // or clashing key.
                                      QString text = v.toString().trimmed();
                                      if (text.startsWith(u'{') && text.endsWith(u'}')) text = text.mid(1, text.size() - 2);
                                      text.remove(u'-');
                                      if (text.size() != 32 || HexDigitsOnly(text).size() != 32)
                                          throw plat::DbError(QStringLiteral("fnqv_GetUniqueID: not a GUID"));
                                      return HexToKeySymbols(text);
                                  }});

    // The date helpers of the jail database; PostgreSQL has them from the schema scripts.
    plat::registerScalarFunction({QStringLiteral("JustTheDate"), 1, [](const QVariantList &args) -> QVariant {
                                      if (isNullArg(args.value(0))) return QVariant();
                                      return QDateTime(dateTimeArg(args.value(0), "JustTheDate").date(), QTime(0, 0));
                                  }});
    plat::registerScalarFunction({QStringLiteral("JustTheTime"), 1, [](const QVariantList &args) -> QVariant {
                                      if (isNullArg(args.value(0))) return QVariant();
                                      return QDateTime(plat::Values::timeOnlyDay(), dateTimeArg(args.value(0), "JustTheTime").time());
                                  }});
    plat::registerScalarFunction({QStringLiteral("fnqv_DayDiff"), 2, [](const QVariantList &args) -> QVariant {
                                      if (isNullArg(args.value(0)) || isNullArg(args.value(1))) return QVariant();
                                      const QDate a = dateTimeArg(args.value(0), "fnqv_DayDiff").date();
                                      const QDate b = dateTimeArg(args.value(1), "fnqv_DayDiff").date();
                                      return qlonglong(a.daysTo(b));
                                  }});
    // The employee master's login and password routines.
    QvLoginRoutines::Register();
}

#include "foundation/QvServerFunctions.h"

#include "database/routines/ServerRoutines.h"
#include "foundation/QvLoginRoutines.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Value.h"

#include <QRegularExpression>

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

// The juvenile age of a kind of person (JuvenileAges / "V", "S" or "General"), 18 when unset.
int juvenileAge(plat::Session &session, const QVariant &kind)
{
    const QString k = isNullArg(kind) ? QString() : kind.toString().toUpper();
    const QString id = k == u"V" || k == u"S" ? k : QStringLiteral("General");
    const plat::Session::Rows rows = session.fetchAll(
        QStringLiteral("SELECT VariableValue FROM SharedINI WHERE VariableGroup = 'JuvenileAges' AND VariableId = ? LIMIT 1"), {id});
    if (rows.rows.isEmpty() || isNullArg(rows.rows.first().value(0))) return 18;
    QString text = rows.rows.first().value(0).toString();
    while (text.startsWith(u' ')) text.remove(0, 1);
    while (text.endsWith(u' ')) text.chop(1);
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    return whole.match(text).hasMatch() ? text.toInt() : 18;
}

// Whole years from the birth day to the day.
int yearsOld(const QDate &born, const QDate &on)
{
    int years = on.year() - born.year();
    if (on.month() < born.month() || (on.month() == born.month() && on.day() < born.day())) --years;
    return years;
}

QVariant isJuvenile(plat::Session &session, const QVariantList &args)
{
    if (isNullArg(args.value(0))) return 0;
    const QVariant &on = isNullArg(args.value(1)) ? args.value(2) : args.value(1);
    if (isNullArg(on)) return 0;
    const QDate born = dateTimeArg(args.value(0), "fnqv_IsJuvenile2").date();
    const QDate day = dateTimeArg(on, "fnqv_IsJuvenile2").date();
    return yearsOld(born, day) < juvenileAge(session, args.value(3)) ? 1 : 0;
}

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
    // Whether a person was a juvenile on a day (the configuration database's).
    for (int arguments : {3, 4}) {
        plat::ScalarFunction juvenile;
        juvenile.name = QStringLiteral("fnqv_IsJuvenile2");
        juvenile.argCount = arguments;
        juvenile.sessionBody = [](plat::Session &session, const QVariantList &args) { return isJuvenile(session, args); };
        plat::registerScalarFunction(juvenile);
    }
    // The employee master's login and password routines.
    QvLoginRoutines::Register();
}

#include "foundation/QvServerFunctions.h"

#include "database/routines/ServerRoutines.h"
#include "foundation/QvLoginRoutines.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"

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

    // The employee master's login and password routines.
    QvLoginRoutines::Register();
}

#include "database/routines/ServerRoutines.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Routine.h"
#include "platform/os/Clock.h"

namespace parlane {

namespace {

// A number is the agency, the year's last two digits, the type and a count of
// six digits within that year: CSO24HMN000123 (15 characters at most).
constexpr int kCountDigits = 6;
constexpr int kLastCount = 999999;
// Two workstations creating the first counter of a type at once: the one that
// meets the unique index counts on from the other's row.
constexpr int kAttempts = 3;

void fail(plat::RoutineCall &call, NextNumberResult code, const QString &description)
{
    call.setOutput(QStringLiteral("NextNumber"), description);
    call.setReturnValue(int(code));
}

// Runs in the transaction Routines::call opens: on SQLite that holds the
// site's write lock from its start, on PostgreSQL the UPDATE locks the counter
// row until commit. Either way two sessions never draw the same count.
void getNextNumber(plat::Session &session, plat::RoutineCall &call)
{
    const QString type = call.value(QStringLiteral("NumberType")).toString().trimmed().toUpper();
    const QString agency = call.value(QStringLiteral("Agency")).toString().trimmed().toUpper();
    // The empty key is a key like any other; a caller that passes NULL means it.
    QString serverKey = call.value(QStringLiteral("ServerKey")).toString().trimmed();
    if (serverKey.isNull()) serverKey = QStringLiteral("");
    if (type.isEmpty() || type.size() > 3) return fail(call, nnMissingType, QStringLiteral("Invalid number type."));
    {
        QSqlQuery q = session.exec(QStringLiteral("SELECT COUNT(*) FROM CFG.CFGAGNCY WHERE ORG_ABBREV = ?"), {agency});
        if (agency.isEmpty() || !q.next() || q.value(0).toInt() == 0)
            return fail(call, nnUnknownAgency, QStringLiteral("Agency '%1' does not exist.").arg(agency));
    }
    const int year = plat::Clock::current().today().year() % 100;

    int count = 0;
    for (int attempt = 1; count == 0; ++attempt) {
        const plat::Session::Rows updated = session.fetchAll(
            QStringLiteral("UPDATE CFG.CfgNextNumber SET LASTNUMBER = CASE WHEN NUMBERYEAR = ? THEN LASTNUMBER + 1 ELSE 1 END, "
                           "NUMBERYEAR = ? WHERE TYPE = ? AND AGENCY = ? AND SERVERKEY = ? RETURNING LASTNUMBER"),
            {year, year, type, agency, serverKey});
        if (!updated.rows.isEmpty()) {
            count = updated.rows.first().first().toInt();
            break;
        }
        try {
            plat::Transaction first(session);
            session.exec(QStringLiteral("INSERT INTO CFG.CfgNextNumber (TYPE, AGENCY, SERVERKEY, NUMBERYEAR, LASTNUMBER, UNIQUEKEY) "
                                        "VALUES (?, ?, ?, ?, 1, fnqv_GetUniqueID())"),
                         {type, agency, serverKey, year});
            first.commit();
            count = 1;
        } catch (const plat::DbError &) {
            if (attempt >= kAttempts) throw;
        }
    }
    if (count > kLastCount)
        return fail(call, nnExhausted,
                    QStringLiteral("The numbers of type %1 for agency %2 are used up for this year.").arg(type, agency));
    const QString number =
        agency + QStringLiteral("%1").arg(year, 2, 10, QChar(u'0')) + type + QStringLiteral("%1").arg(count, kCountDigits, 10, QChar(u'0'));
    call.setOutput(QStringLiteral("NextNumber"), number);
    call.setReturnValue(int(nnOk));
}

} // namespace

void registerServerRoutines()
{
    using plat::DataType;
    using plat::ParamDirection;
    plat::Routine nextNumber;
    nextNumber.name = QStringLiteral("qvsp_GetNextNumber");
    auto param = [](const char *name, ParamDirection direction, DataType type) {
        plat::Param p;
        p.name = QLatin1String(name);
        p.direction = direction;
        p.type = type;
        return p;
    };
    nextNumber.params = {param("RETURN_VALUE", ParamDirection::Result, DataType::Integer),
                         param("NumberType", ParamDirection::Input, DataType::String),
                         param("Agency", ParamDirection::Input, DataType::String),
                         param("ServerKey", ParamDirection::Input, DataType::String),
                         param("NextNumber", ParamDirection::InputOutput, DataType::String)};
    nextNumber.body = getNextNumber;
    plat::Routines::add(nextNumber);
    registerBookingRoutines();
}

} // namespace parlane

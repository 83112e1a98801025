/*
 * Looks up employees through one shared module that is built on the first call of dtmJailEmpMast
 * and reused after that. The application object owns it, so it goes at exit unless FreeJailEmpMast
 * deletes it earlier.
 */
#include "booking/dmJailEmpMast.h"

#include "booking/HoldmarkSupport.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/seam/Prompt.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
// Turns null by itself when the module is deleted, by either route, so the next call builds a new
// one and no stale pointer is handed out.
QPointer<TdtmJailEmpMast> g_module;
} // namespace

TdtmJailEmpMast::TdtmJailEmpMast(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmJailEmpMast"));
    QvConfigInfo = new TQvConfigInfo(this);
    QvConfigInfo->setObjectName(QStringLiteral("QvConfigInfo"));
    dbEmpMast = new TQvSQLDatabase(this, QStringLiteral("dbEmpMast"), QvConfigInfo, QStringLiteral("EMPMAST"));
    tblEmpMast = newQuery(this, "tblEmpMast", dbEmpMast, QStringLiteral("SELECT * FROM EmpMast ORDER BY LNAME, FNAME, MNAME"));
    tblEmpMast->setReadOnly(true);
    qryEmpMast_Select = newQuery(this, "qryEmpMast_Select", dbEmpMast,
                                 QStringLiteral("SELECT PERNO, LNAME, FNAME, MNAME, ADDRESS, CITY, STATE, ZIP, PHONE, RACE, SEX "
                                                "FROM EmpMast WHERE PERNO = :PERNO"));
    qryEmpMast_Select->setReadOnly(true);
}

// A failed read is shown as a warning and gives an empty string, so callers cannot take empty as
// proof that the employee is not on file.
QString TdtmJailEmpMast::GetEmployeeUniqueKey(const QString &PerNo)
{
    try {
        return dbEmpMast->scalar(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = :PERNO"), {{QStringLiteral("PERNO"), PerNo}})
            .toString();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(hmsupport::messageOf(e) + QStringLiteral(" / Procedure TdtmJailEmpMast.GetEmployeeUniqueKey"));
        return QString();
    }
}

TdtmJailEmpMast *dtmJailEmpMast()
{
    if (!g_module) g_module = new TdtmJailEmpMast(QCoreApplication::instance());
    return g_module;
}

// Does nothing when no module exists.
void FreeJailEmpMast() { delete g_module.data(); }

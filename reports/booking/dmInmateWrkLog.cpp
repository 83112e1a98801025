#include "reports/booking/dmInmateWrkLog.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/DbError.h"

#include <QDateTime>

TdtmInmateWrkLog::TdtmInmateWrkLog(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("dtmInmateWrkLog"));
    QvConfigInfo = new TQvConfigInfo(this);
    dbJail = new TQvSQLDatabase(this, QStringLiteral("dbJail"), QvConfigInfo, QStringLiteral("JAIL"));
    // The day of WORKLOGDATE between the two days is the same as the time
    // from the first day's start up to the start of the day after the last.
    qryWorkLog = newQuery(this, "qryWorkLog", dbJail,
                          QStringLiteral("SELECT * FROM WorkLog WHERE BookNo = :BOOKNO AND WORKLOGDATE >= :StartDate "
                                         "AND WORKLOGDATE < :EndDateNext ORDER BY WORKLOGDATE"));
    qryWorkLog->setReadOnly(true);
    qryWorkLog->SetRecordLocksMake(false);
}

TdtmInmateWrkLog::~TdtmInmateWrkLog() = default;

void TdtmInmateWrkLog::OpenWorkLog(const QString &BookNo, const QDate &StartDate, const QDate &EndDate)
{
    if (!StartDate.isValid() || !EndDate.isValid()) throw plat::DbError(QStringLiteral("The range of days is not complete."));
    TQvMSQuery &q = *qryWorkLog;
    q.close();
    q.params().set(QStringLiteral("BOOKNO"), BookNo);
    q.params().set(QStringLiteral("StartDate"), QDateTime(StartDate, QTime(0, 0)));
    q.params().set(QStringLiteral("EndDateNext"), QDateTime(EndDate.addDays(1), QTime(0, 0)));
    q.open();
}

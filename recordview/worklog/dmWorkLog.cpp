/*
 * Builds the chain behind the work log list: configuration, the JAIL database, a query by booking
 * number and the data source a grid binds to. The constructor only wires them together; a caller
 * supplies BookNo and opens the query.
 */
#include "recordview/worklog/dmWorkLog.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/DataSource.h"

TdtmWorkLog::TdtmWorkLog(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("dtmWorkLog"));
    QvConfigInfo = new TQvConfigInfo(this);
    dbJAIL = new TQvSQLDatabase(this, QStringLiteral("dbJAIL"), QvConfigInfo, QStringLiteral("JAIL"));
    qryWorkLog_Select = newQuery(this, "qryWorkLog_Select", dbJAIL,
                                 QStringLiteral("SELECT BookNo, WorkLogDate, WorkLogId, TrustyType, TrustyTypeDescription, UniqueKey "
                                                "FROM WorkLog WHERE BookNo = :BookNo ORDER BY WorkLogDate"));
    // The window writes its rows by statement; the list only shows them.
    qryWorkLog_Select->setReadOnly(true);
    qryWorkLog_Select->SetRecordLocksMake(false);
    dsWorkLog_Select = new plat::DataSource(qryWorkLog_Select, this);
    dsWorkLog_Select->setObjectName(QStringLiteral("dsWorkLog_Select"));
}

// The members are made with this object as owner, so nothing is deleted by hand.
TdtmWorkLog::~TdtmWorkLog() = default;

/*
 * Works out two Holdmark columns of a booking from its HMCase rows: the weekender flag and the
 * expected release time. The constructor only builds the queries; two are opened as datasets,
 * while the others lend their SQL text to dbJAIL, which runs it with parameters given on the spot.
 * UpdateWeekenderStatus is the full pass: flag, case list, then release time.
 * UpdateInmateReleaseTime can also be called alone and needs no case list open.
 */
#include "booking/dmSentencingNew.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/os/Clock.h"

TdtmSentencingNew::TdtmSentencingNew(QObject *owner, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmSentencingNew"));
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    dbJAIL = new TQvSQLDatabase(this, QStringLiteral("dbJAIL"), QvConfigInfo, QStringLiteral("JAIL"));
    qryHMCase_MaxCaseEndTime = newQuery(this, "qryHMCase_MaxCaseEndTime", dbJAIL,
                                        QStringLiteral("SELECT MAX(CaseEndTime) AS MaxCaseEndtime FROM HMCase WHERE BookNo = :BookNo"));
    // UpdateInmateReleaseTime reads this column by position as field 0, so it has to stay the
    // first field.
    qryHMCase_MaxCaseEndTime->addField(QStringLiteral("MaxCaseEndtime"), plat::DataType::DateTime);
    qryHMCase_CountUnsentencedCases = newQuery(
        this, "qryHMCase_CountUnsentencedCases", dbJAIL,
        QStringLiteral("SELECT COUNT(BookNo) AS NumberOfUnsentencedCases FROM HMCase "
                       "WHERE BookNo = :BookNo AND CaseEndTime IS NULL AND Cancel = 0 AND Active = 1"));
    qryHMCase_SelectAll = newQuery(this, "qryHMCase_SelectAll", dbJAIL,
                                   QStringLiteral("SELECT BOOKNO, VORNID, CASENO, CASEInt, CaseGroup, CaseLength, CaseStartTime, "
                                                  "CaseEndTime, CaseCreditForTimeServed, CasePartTimeFlag, CaseTimePerWeek, "
                                                  "CaseTimeServed, CaseTimeWorked, CaseTimeCredited, CaseTimeRemaining, "
                                                  "CaseCompleteFlag, ACTIVE, CANCEL, UNIQUEKEY FROM HMCase "
                                                  "WHERE BookNo = :BookNo ORDER BY CASEInt"));
    qryHMCase_SelectAll->setReadOnly(true);
    qryHoldmark_UpdateInmateReleaseTime =
        newQuery(this, "qryHoldmark_UpdateInmateReleaseTime", dbJAIL,
                 QStringLiteral("UPDATE Holdmark SET InmateReleaseTime = :InmateReleaseTime WHERE BookNo = :BookNo"));
    qryHMCase_PartTimeCaseCount = newQuery(
        this, "qryHMCase_PartTimeCaseCount", dbJAIL,
        QStringLiteral("SELECT COUNT(BOOKNO) AS PartTimeCaseCount FROM HMCase WHERE BookNo = :BookNo AND CasePartTimeFlag = 1 "
                       "AND CaseStartTime <= :CurrentTime AND CaseCompleteFlag = 0"));
    qryHoldmark_UpdateWeekenderFlag = newQuery(this, "qryHoldmark_UpdateWeekenderFlag", dbJAIL,
                                               QStringLiteral("UPDATE Holdmark SET WeekEnEr = :WeekenderStatus WHERE BookNo = :BookNo"));
}

void TdtmSentencingNew::OpenCaseList(const QString &BookNo)
{
    ReopenWithParam(*qryHMCase_SelectAll, QStringLiteral("BookNo"), BookNo);
}

void TdtmSentencingNew::UpdateWeekenderStatus(const QString &BookNo)
{
    // The moment compared with CaseStartTime comes from the application's clock, not the database
    // server's; a part-time case that starts tomorrow is not counted yet.
    const qlonglong partTime =
        dbJAIL->scalar(qryHMCase_PartTimeCaseCount->sql(),
                       {{QStringLiteral("BookNo"), BookNo}, {QStringLiteral("CurrentTime"), plat::Clock::current().now()}})
            .toLongLong();
    // One or more such cases give 1 and none gives 0, so this also takes the flag away once the
    // last part-time case is complete.
    dbJAIL->exec(qryHoldmark_UpdateWeekenderFlag->sql(),
                 {{QStringLiteral("WeekenderStatus"), partTime >= 1 ? 1 : 0}, {QStringLiteral("BookNo"), BookNo}});
    OpenCaseList(BookNo);
    UpdateInmateReleaseTime(BookNo);
}

void TdtmSentencingNew::UpdateInmateReleaseTime(const QString &BookNo)
{
    const plat::ParamList ofBooking{{QStringLiteral("BookNo"), BookNo}};
    ReopenWithParam(*qryHMCase_MaxCaseEndTime, QStringLiteral("BookNo"), BookNo);
    const QVariant latestEnd = qryHMCase_MaxCaseEndTime->isEmpty() ? QVariant() : qryHMCase_MaxCaseEndTime->field(0).value();
    qryHMCase_MaxCaseEndTime->close();
    // MAX skips NULL ends, so unsentenced cases are counted apart: with ends of 1 March and NULL,
    // MAX alone would answer 1 March although the second sentence is still open.
    const qlonglong unsentenced = dbJAIL->scalar(qryHMCase_CountUnsentencedCases->sql(), ofBooking).toLongLong();
    // The booking's own cases decide, not a list opened for another one.
    const qlonglong cases = dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMCase WHERE BookNo = :BookNo"), ofBooking).toLongLong();
    const bool unknown = unsentenced > 0 || cases == 0 || latestEnd.isNull();
    // The null keeps the QDateTime type for the parameter, and writing it clears a release time
    // stored earlier instead of leaving it to stand.
    dbJAIL->exec(qryHoldmark_UpdateInmateReleaseTime->sql(),
                 {{QStringLiteral("InmateReleaseTime"), unknown ? QVariant(QMetaType::fromType<QDateTime>()) : latestEnd},
                  {QStringLiteral("BookNo"), BookNo}});
}

#include "recordview/CaseCommands.h"

#include "booking/dmHoldmark.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/JailPermissions.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "recordview/InmateRecord.h"

#include <QScopeGuard>

const QString TCaseCommands::kFirstAppearanceDest =
    QStringLiteral("First Appearance Automatic Entry (Complete Schedule When Info Available)");

bool TCaseCommands::AddCase(const std::function<int()> &OpenCaseFrame)
{
    TdtmHoldmark &m = FRecord.Module();
    if (!FRecord.RecordEditable() || !OpenCaseFrame) return false;
    if (!m.AddCaseRec()) return false;
    const QString caseNo = m.qryCases->fieldByName(QStringLiteral("CASENO")).asString();
    const QString caseKey = m.qryCases->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    // The frame edits the new case with the module's own handler; the guard comes back on every road.
    FRecord.RestoreCasesBeforeEdit();
    const auto guardAgain = qScopeGuard([this] { FRecord.InstallCasesGuard(); });
    m.qryCasesBeforeEdit(*m.qryCases);
    const int result = OpenCaseFrame();
    plat::Connection &jail = *m.dbJAIL;
    // Only a case the frame stored is logged and gets its move.
    const bool stored =
        result != 2 && jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), caseKey}}).toInt() > 0;
    if (!stored) return false;

    plat::Transaction transaction(jail);
    m.WriteHoldmarkTransLogInTransaction(m.xsHMNO, m.xsHMMNINO, caseNo, QStringLiteral("Add Case Record"), QStringLiteral("HMCASE"), etAdd);
    const int pending = jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE BOOKNO = :B AND FIRSTAPPEAR = 1 AND COMPLETE = 0 "
                                                   "AND CANCELED = 0"),
                                    {{QStringLiteral("B"), m.xsHMNO}})
                            .toInt();
    if (pending == 0) {
        int moveInt = 0;
        if (!dtmJailGetNextNumber) dtmJailGetNextNumber = new TdtmJailGetNextNumber(&m);
        const QString moveNo = dtmJailGetNextNumber->HMGetNextMoveNo(m.xsHMNO, moveInt);
        const QString perNo = dtmAccess ? dtmAccess->GetLoginPERNO(m.xsHMUserName) : QString();
        const QVariant employeeKey =
            jail.scalar(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = :P"), {{QStringLiteral("P"), perNo}});
        const QDateTime now = plat::Clock::current().now();
        jail.exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, DATE, TIME, FACICODE, FACILITY, MOVELINK, SSN, "
                                 "APPROX_AGE, DEST, CANCELED, FIRSTAPPEAR, TRANSREQ, COMPLETE, MOVETYPE, RELEASED, CreatedByFKey, "
                                 "UNIQUEKEY) VALUES (:BOOKNO, :VORNID, :MOVENO, :MOVEINT, :DATE, :TIME, :FACICODE, :FACILITY, :MOVELINK, "
                                 ":SSN, :AGE, :DEST, 0, 1, 1, 0, 'F', 0, :CREATEDBY, :UNIQUEKEY)"),
                  {{QStringLiteral("BOOKNO"), m.xsHMNO},
                   {QStringLiteral("VORNID"), m.xsHMMNINO},
                   {QStringLiteral("MOVENO"), moveNo},
                   {QStringLiteral("MOVEINT"), moveInt},
                   {QStringLiteral("DATE"), QDateTime(now.date(), QTime(0, 0))},
                   {QStringLiteral("TIME"), QDateTime(plat::Values::timeOnlyDay(), now.time())},
                   {QStringLiteral("FACICODE"), m.xsFacilityID},
                   {QStringLiteral("FACILITY"), m.xsFacilityDesc.left(45)},
                   {QStringLiteral("MOVELINK"), caseKey},
                   {QStringLiteral("SSN"), FRecord.Value(QStringLiteral("SSN"))},
                   {QStringLiteral("AGE"), FRecord.Value(QStringLiteral("AGE"))},
                   {QStringLiteral("DEST"), kFirstAppearanceDest},
                   {QStringLiteral("CREATEDBY"), employeeKey.isNull() ? QVariant(QMetaType::fromType<QString>()) : employeeKey},
                   {QStringLiteral("UNIQUEKEY"), GetUniqueID()}});
    }
    transaction.commit();
    if (m.qryHMMove->isActive()) RefreshQuery(*m.qryHMMove, true);
    return true;
}

TCaseRow TCaseCommands::CurrentCase(const plat::Dataset &Cases, bool ViewSealed)
{
    TCaseRow row;
    row.Current = Cases.isActive() && !Cases.isEmpty() && !Cases.isEditing();
    if (!row.Current) return row;
    row.Viewable = ViewSealed || !Cases.fieldByName(QStringLiteral("SEAL")).asBoolean();
    row.Active = Cases.fieldByName(QStringLiteral("ACTIVE")).asBoolean();
    row.Cancel = Cases.fieldByName(QStringLiteral("CANCEL")).asBoolean();
    row.State = Cases.fieldByName(QStringLiteral("CASE_STATE")).asString().trimmed();
    row.FirstAppearanceDone = Cases.fieldByName(QStringLiteral("FIRSTAPPEARANCEDONE")).asBoolean();
    return row;
}

bool TCaseCommands::SetExcludeFromLiveScan(bool Exclude)
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &cases = *m.qryCases;
    const bool sealed = cases.isActive() && !cases.isEmpty() && cases.fieldByName(QStringLiteral("SEAL")).asBoolean();
    if (!FRecord.Security().ExcludeFromLiveScan(CurrentCase(cases, sealed && JailPermissionsReader::HasViewSealedFullAccess())))
        return false;
    const QString caseKey = cases.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    const plat::ParamList ofCase{{QStringLiteral("B"), cases.fieldByName(QStringLiteral("BOOKNO")).asString()},
                                 {QStringLiteral("C"), cases.fieldByName(QStringLiteral("CASENO")).asString()}};
    plat::Connection &jail = *m.dbJAIL;
    {
        plat::Transaction transaction(jail);
        jail.exec(QStringLiteral("UPDATE HMCASE SET ExcludeFromLiveScan = :E WHERE UNIQUEKEY = :K"),
                  {{QStringLiteral("E"), Exclude}, {QStringLiteral("K"), caseKey}});
        if (Exclude)
            jail.exec(QStringLiteral("UPDATE HMCHARGE SET ExcludeFromLiveScan = 1 WHERE BOOKNO = :B AND CASENO = :C"), ofCase);
        transaction.commit();
    }
    RefreshDataSet(cases);
    if (m.qryCharges->isActive() && !m.qryCharges->isEditing()) RefreshDataSet(*m.qryCharges);
    return true;
}

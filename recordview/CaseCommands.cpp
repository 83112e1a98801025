/*
 * Adds a case through a frame supplied by the caller and switches a case's live-scan exclusion.
 * Both work on the module's shared case list: AddCase changes its before-edit handler for as long
 * as the frame is open, and SetExcludeFromLiveScan asks the security rule about the row
 * CurrentCase describes, then writes by SQL and reads the lists again.
 */
#include "recordview/CaseCommands.h"

#include "booking/dmHoldmark.h"
#include "foundation/JailPermissions.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "recordview/InmateRecord.h"

#include <QScopeGuard>

bool TCaseCommands::AddCase(const std::function<int()> &OpenCaseFrame)
{
    TdtmHoldmark &m = FRecord.Module();
    if (!FRecord.RecordEditable() || !OpenCaseFrame) return false;
    if (!m.AddCaseRec()) return false;
    // Taken before the frame opens, because the list may stand on another row, or no longer hold
    // this one, when it closes.
    const QString caseKey = m.qryCases->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    // The frame edits the new case with the module's own handler; the guard comes back on every road.
    FRecord.RestoreCasesBeforeEdit();
    const auto guardAgain = qScopeGuard([this] { FRecord.InstallCasesGuard(); });
    m.qryCasesBeforeEdit(*m.qryCases);
    // The modal result is not used: a case may be saved and the frame cancelled afterwards, so the
    // count below asks the database for the key instead.
    OpenCaseFrame();
    // The case's first save wrote its log row and first-appearance move with
    // it (TdtmHoldmark::InsertNewCase); a case never saved left neither.
    const bool stored =
        m.dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), caseKey}}).toInt() > 0;
    // The case's first save may have added a move, which an open list would not show yet.
    if (m.qryHMMove->isActive()) RefreshQuery(*m.qryHMMove, true);
    return stored;
}

TCaseRow TCaseCommands::CurrentCase(const plat::Dataset &Cases, bool ViewSealed)
{
    TCaseRow row;
    // A row being edited does not count as current, and the default TCaseRow is returned for it.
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
    // The sealed right is looked up only for a sealed case. For an open one false is passed, and
    // CurrentCase still makes it viewable because SEAL is not set.
    const bool sealed = cases.isActive() && !cases.isEmpty() && cases.fieldByName(QStringLiteral("SEAL")).asBoolean();
    if (!FRecord.Security().ExcludeFromLiveScan(CurrentCase(cases, sealed && JailPermissionsReader::HasViewSealedFullAccess())))
        return false;
    // The key and the parameters are copied out first, so the updates do not depend on where the
    // list stands.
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
    // Read again only after the commit, so the lists show stored values. A charge list in edit is
    // passed over, which leaves the user's entry alone.
    RefreshDataSet(cases);
    if (m.qryCharges->isActive() && !m.qryCharges->isEditing()) RefreshDataSet(*m.qryCharges);
    return true;
}

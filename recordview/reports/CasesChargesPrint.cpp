#include "recordview/reports/CasesChargesPrint.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/JailPermissions.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"
#include "reports/utReportOutput.h"

#include <QScopeGuard>

TCasesChargesPrint::TCasesChargesPrint(TInmateRecord &Record, TqvReportOutput &Reports) : FRecord(Record), FReports(Reports) {}

TJailReportParams TCasesChargesPrint::Params() const
{
    TJailReportParams params;
    const bool current = FRecord.IsCurrent() && !FRecord.Module().xbIsRelease;
    params.SetReportType(current ? TJailReportsType::jrActiveInmates : TJailReportsType::jrInactiveInmates);
    params.SetUseSignature(TdtmHMInmateDetailsBase::SignedPrint(current, QStringLiteral("2")));
    params.SetHasViewSealedAccess(JailPermissionsReader::HasViewSealedFullAccess());
    return params;
}

bool TCasesChargesPrint::Print()
{
    const TdtmHoldmark &m = FRecord.Module();
    try {
        plat::BusyCursor busy;
        TJailReportParams params = Params();
        // Enabling loads the library, once for the window's life.
        if (!FReports.Enabled()) FReports.SetEnabled(true);
        FReports.SetParams(&params);
        const auto detach = qScopeGuard([this] { FReports.SetParams(nullptr); });
        FReports.SetUserName(m.xsHMUserName);
        FReports.SetReportNumber(FRecord.Value(QStringLiteral("BOOKNO")).toString().trimmed());
        FReports.Preview();
        return params.UseSignature();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(hmsupport::messageOf(e));
        return false;
    }
}

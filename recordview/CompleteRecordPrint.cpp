#include "recordview/CompleteRecordPrint.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/JailPermissions.h"
#include "foundation/utTransLog.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"
#include "reports/utReportOutput.h"

#include <QScopeGuard>

const QString TCompleteRecordPrint::NoInmateMessage = QStringLiteral("No inmate has been assigned yet. There is no data to print.");

TCompleteRecordPrint::TCompleteRecordPrint(TInmateRecord &Record, TqvReportOutput &QvReports) : FRecord(Record), FReports(QvReports) {}

TJailReportParams TCompleteRecordPrint::Params() const
{
    TJailReportParams params;
    const bool current = FRecord.IsCurrent() && !FRecord.Module().xbIsRelease;
    params.SetReportType(current ? TJailReportsType::jrActiveInmates : TJailReportsType::jrInactiveInmates);
    params.SetUseSignature(TdtmHMInmateDetailsBase::SignedPrint(current, QStringLiteral("15")));
    params.SetHasViewSealedAccess(JailPermissionsReader::HasViewSealedFullAccess());
    return params;
}

bool TCompleteRecordPrint::Print(const std::function<bool()> &CheckKeepFromComment)
{
    TdtmHoldmark &m = FRecord.Module();
    try {
        if (FRecord.Value(QStringLiteral("VORNID")).isNull() || FRecord.Value(QStringLiteral("VORNID")).toString().trimmed().isEmpty()) {
            plat::Prompt::current().information(NoInmateMessage);
            return false;
        }
        plat::Dataset &booking = FRecord.Booking();
        const plat::Dataset::Bookmark row = booking.bookmark();
        const auto back = qScopeGuard([&booking, row] {
            if (booking.isActive() && !booking.isEditing() && booking.bookmarkValid(row)) booking.gotoBookmark(row);
        });
        const QString bookNo = FRecord.Value(QStringLiteral("BOOKNO")).toString();
        m.WriteHoldmarkTransLog(bookNo, FRecord.Value(QStringLiteral("VORNID")).toString(), QString(), QStringLiteral("Print Inmate Record"),
                                QStringLiteral("HOLDMARK"), etPrint);
        if (CheckKeepFromComment && !CheckKeepFromComment()) return false;
        plat::BusyCursor busy;
        TJailReportParams params = Params();
        // Enabling loads the library, once.
        if (!FReports.Enabled()) FReports.SetEnabled(true);
        FReports.SetParams(&params);
        const auto detach = qScopeGuard([this] { FReports.SetParams(nullptr); });
        FReports.SetUserName(m.xsHMUserName);
        FReports.SetReportNumber(bookNo);
        FReports.Preview();
        return params.UseSignature();
    } catch (const std::exception &e) {
        throw EHoldmarkError(hmsupport::messageOf(e) + QStringLiteral(" / procedure: TfrmHMInmRecView.actPrintCompleteInmateRecordExecute"));
    }
}

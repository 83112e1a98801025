/*
 * Prints the booking in view by handing its number, the user's name and a parameter object to a
 * report output. The parameters are derived afresh from the record's state for each print, and the
 * static helpers let other booking reports use the same rules under their own signature key. Scope
 * guards undo the temporary state, the attached parameters and the dataset's position, on every
 * way out, exceptions included.
 */
#include "recordview/CompleteRecordPrint.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/JailPermissions.h"
#include "foundation/utTransLog.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "recordview/InmateRecord.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"
#include "reports/utReportOutput.h"

#include <QScopeGuard>

const QString TCompleteRecordPrint::NoInmateMessage = QStringLiteral("No inmate has been assigned yet. There is no data to print.");

TCompleteRecordPrint::TCompleteRecordPrint(TInmateRecord &Record, TqvReportOutput &QvReports) : FRecord(Record), FReports(QvReports) {}

TJailReportParams TCompleteRecordPrint::BookingParams(const TInmateRecord &Record, const QString &SignatureReportKey)
{
    TJailReportParams params;
    // Both conditions must hold: a record that is current but has xbIsRelease set prints as
    // jrInactiveInmates, and SignedPrint is given false.
    const bool current = Record.IsCurrent() && !Record.Module().xbIsRelease;
    params.SetReportType(current ? TJailReportsType::jrActiveInmates : TJailReportsType::jrInactiveInmates);
    params.SetUseSignature(TdtmHMInmateDetailsBase::SignedPrint(current, SignatureReportKey));
    params.SetHasViewSealedAccess(JailPermissionsReader::HasViewSealedFullAccess());
    return params;
}

void TCompleteRecordPrint::PreviewBooking(TqvReportOutput &Reports, TJailReportParams &Params, const QString &UserName, const QString &BookNo)
{
    // Enabling loads the library, once.
    if (!Reports.Enabled()) Reports.SetEnabled(true);
    Reports.SetParams(&Params);
    // The output holds only a pointer to the caller's object, which in Print is a local, so it is
    // detached before that object goes away, even if the preview throws.
    const auto detach = qScopeGuard([&Reports] { Reports.SetParams(nullptr); });
    Reports.SetUserName(UserName);
    Reports.SetReportNumber(BookNo);
    Reports.Preview();
}

TJailReportParams TCompleteRecordPrint::Params() const { return BookingParams(FRecord, QStringLiteral("15")); }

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
        // The row is left where it is if the dataset was closed, is being edited or no longer
        // knows the bookmark.
        const auto back = qScopeGuard([&booking, row] {
            if (booking.isActive() && !booking.isEditing() && booking.bookmarkValid(row)) booking.gotoBookmark(row);
        });
        const QString bookNo = FRecord.Value(QStringLiteral("BOOKNO")).toString();
        m.WriteHoldmarkTransLog(bookNo, FRecord.Value(QStringLiteral("VORNID")).toString(), QString(), QStringLiteral("Print Inmate Record"),
                                QStringLiteral("HOLDMARK"), etPrint);
        // The log row is already written here, so a print stopped by this question has been logged
        // too.
        if (CheckKeepFromComment && !CheckKeepFromComment()) return false;
        // Created after the question, so the busy cursor covers only the report work.
        plat::BusyCursor busy;
        TJailReportParams params = Params();
        PreviewBooking(FReports, params, m.xsHMUserName, bookNo);
        return params.UseSignature();
    } catch (const std::exception &e) {
        // Plain errors pass on unchanged, with their own type; other standard exceptions become an
        // EHoldmarkError whose message ends with the routine's name.
        if (plat::Uncaught::isPlainError(e)) throw;
        throw EHoldmarkError(hmsupport::messageOf(e) + QStringLiteral(" / procedure: TfrmHMInmRecView.actPrintCompleteInmateRecordExecute"));
    }
}

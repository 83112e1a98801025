/*
 * Previews a booking's cases and charges by handing the record's parameters to the complete-record
 * print, and reports whether signatures were in use.
 */
#include "recordview/reports/CasesChargesPrint.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "recordview/CompleteRecordPrint.h"
#include "recordview/InmateRecord.h"

TCasesChargesPrint::TCasesChargesPrint(TInmateRecord &Record, TqvReportOutput &Reports) : FRecord(Record), FReports(Reports) {}

TJailReportParams TCasesChargesPrint::Params() const { return TCompleteRecordPrint::BookingParams(FRecord, QStringLiteral("2")); }

bool TCasesChargesPrint::Print()
{
    const TdtmHoldmark &m = FRecord.Module();
    try {
        plat::BusyCursor busy;
        TJailReportParams params = Params();
        TCompleteRecordPrint::PreviewBooking(FReports, params, m.xsHMUserName, FRecord.Value(QStringLiteral("BOOKNO")).toString().trimmed());
        // Read after the preview from the same parameters that were passed to it. An exception
        // skips this and gives false after the warning.
        return params.UseSignature();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(hmsupport::messageOf(e));
        return false;
    }
}

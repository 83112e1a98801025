#pragma once

#include "reports/utJailRptParams.h"

#include <functional>

class TInmateRecord;
class TqvReportOutput;

// "Print Inmate Record": the whole booking in view through the full-details
// report library (HMFullDetailsPrint), as an active booking or, for a
// released one, an inactive one that is never signed. The library receives
// the booking number, the booking user and the parameters; it previews the
// record and, where it is signed, stores the signed copy with the booking.
class TCompleteRecordPrint {
public:
    TCompleteRecordPrint(TInmateRecord &Record, TqvReportOutput &QvReports);

    // The parameters of a print of the booking in view: the report type, the
    // signatures (a current booking, JailReports / CaptureSignatures on and
    // signature report "15" in use) and the user's access to sealed cases.
    TJailReportParams Params() const;
    // The same for a report of the booking signed under SignatureReportKey
    // (a released booking is inactive and never signed).
    static TJailReportParams BookingParams(const TInmateRecord &Record, const QString &SignatureReportKey);
    // Previews a booking's report through a report library: the library
    // loaded on first use, the parameters handed for this call only.
    static void PreviewBooking(TqvReportOutput &Reports, TJailReportParams &Params, const QString &UserName, const QString &BookNo);

    // Prints the record. Without a person only the notice; otherwise the
    // print's log row first, then the unsaved keep-from comment question
    // (CheckKeepFromComment; false stops), then the library's preview. The
    // booking row in front before is in front again after. True when the
    // report was signed (its copy is a new attachment). A failure is raised
    // with the routine's name.
    bool Print(const std::function<bool()> &CheckKeepFromComment);

    static const QString NoInmateMessage;

private:
    TInmateRecord &FRecord;
    TqvReportOutput &FReports;
};

#pragma once

#include "reports/utJailRptParams.h"

class TInmateRecord;
class TqvReportOutput;

// "Cases and Charges" of the record window's Reports menu: the booking's cases
// with their charges through the cases report library (HMInmateCasesPrint).
// The library prints, signs and stores the report itself, so the command
// writes no log row of its own. A released record is read from the released
// bookings and is never signed; sealed cases go only with the user's full
// VIEW_SEALED right.
class TCasesChargesPrint {
public:
    TCasesChargesPrint(TInmateRecord &Record, TqvReportOutput &Reports);

    // Signatures: a current record, JailReports / CaptureSignatures on and
    // signature report "2" in use.
    TJailReportParams Params() const;

    // Previews the report; true when it was signed (the signed copy is a new
    // attachment). A failure is shown as a warning with its message alone.
    bool Print();

private:
    TInmateRecord &FRecord;
    TqvReportOutput &FReports;
};

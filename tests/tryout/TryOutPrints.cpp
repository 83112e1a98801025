// The booking side's prints as the inmate record window makes them, for the
// booking in hand of the booking data module. A report module adds its line
// here when it is built.
#include "tests/tryout/TryOutPrints.h"

#include "booking/dmHoldmark.h"
#include "reports/inmatedetails/dmHMInmateDetailsPropertyReport.h"

QList<TTryOutPrint> TryOutPrints()
{
    return {
        // Every property record of the booking, current or released.
        {QStringLiteral("Print Property"),
         [] {
             TdtmHoldmark &m = *dtmHoldmark;
             WithReportModule(dtmHMInmateDetailsPropertyReport, [&m](TdtmHMInmateDetailsPropertyReport &report) {
                 report.GenerateHMInmateDetailsPropertyReport(m.xbIsRelease, true, QString(), m.xsHMNO, m.xsFacilityID);
             });
         }},
    };
}

#include "tests/tryout/TryOutPrints.h"

#include "booking/dmHoldmark.h"
#include "foundation/dmJAILCFG.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/idtags/utIdentificationPrints.h"
#include "reports/inmatedetails/dmHMInmateDetailsCaseAdjustmentReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsClassificationReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsFaceSheet.h"
#include "reports/inmatedetails/dmHMInmateDetailsMoveReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsPropertyReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsReleaseReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsVisitorsReport.h"
#include "reports/inmatedetails/dmInmateDetailsEventReport.h"

QList<TTryOutPrint> TryOutPrints()
{
    QList<TTryOutPrint> prints{
        // Every property record of the booking, current or released.
        {QStringLiteral("Print Property"),
         [] {
             TdtmHoldmark &m = *dtmHoldmark;
             WithReportModule(dtmHMInmateDetailsPropertyReport, [&m](TdtmHMInmateDetailsPropertyReport &report) {
                 report.GenerateHMInmateDetailsPropertyReport(m.xbIsRelease, true, QString(), m.xsHMNO, m.xsFacilityID);
             });
         }},
        // "Reports > ...": the inmate-detail reports of the booking in hand.
        {QStringLiteral("Events"),
         [] { WithReportModule(dtmHMInmateDetailsEventReport, [](TdtmHMInmateDetailsEventReport &r) { r.PrintEventReport(); }); }},
        {QStringLiteral("Movement"),
         [] { WithReportModule(dtmHMInmateDetailsMoveReports, [](TdtmHMInmateDetailsMoveReports &r) { r.PrintMoveReport(); }); }},
        {QStringLiteral("Visitor List"),
         [] { WithReportModule(dtmHMInmateDetailsVisitorsReport, [](TdtmHMInmateDetailsVisitorsReport &r) { r.PrintVisitorsReport(); }); }},
        {QStringLiteral("Classification"),
         [] {
             WithReportModule(dtmHMInmateDetailsClassificationReport,
                              [](TdtmHMInmateDetailsClassificationReport &r) { r.PrintClassificationReport(); });
         }},
        {QStringLiteral("Case Adjustments"),
         [] {
             WithReportModule(dtmHMInmateDetailsCaseAdjustmentReport,
                              [](TdtmHMInmateDetailsCaseAdjustmentReport &r) { r.PrintCaseAdjustmentReport(); });
         }},
        {QStringLiteral("Release Sheet"),
         [] {
             if (TdtmHMInmateDetailsReleaseReport::Printing()) return;
             WithReportModule(dtmHMInmateDetailsReleaseReport, [](TdtmHMInmateDetailsReleaseReport &r) { r.PrintReleaseReport(); });
         }},
        {QStringLiteral("Face Sheet"),
         [] { WithReportModule(dtmHMInmateDetailsFaceSheet, [](TdtmHMInmateDetailsFaceSheet &r) { r.PrintFaceSheet(); }); }},
        // "&File > Identifications".
        {QStringLiteral("ID Card For Card Printer"), [] { PrintInmateIDCard(TIDCardPrinter::CardPrinter); }},
        {QStringLiteral("ID Card For Deskjet/Laser Printer"), [] { PrintInmateIDCard(TIDCardPrinter::DeskjetLaser); }},
        {QStringLiteral("Card Count"), [] { PrintCardCount(); }},
        {QStringLiteral("Property Tag"), [] { PrintPropertyTag(); }},
    };
    // "Arm Band": one item per label printer of the configuration.
    if (dtmJAILCFG) {
        plat::Dataset &printers = *dtmJAILCFG->tblCfgLabelPrinters;
        printers.close();
        printers.open();
        for (printers.first(); !printers.eof(); printers.next()) {
            const QString key = printers.value(QStringLiteral("UniqueKey")).toString();
            prints.append({QStringLiteral("Arm Band: ") + printers.value(QStringLiteral("Description")).toString(),
                           [key] { PrintInmateTagArm(key); }});
        }
    }
    return prints;
}

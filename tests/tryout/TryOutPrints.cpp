#include "tests/tryout/TryOutPrints.h"

#include "booking/dmHoldmark.h"
#include "foundation/dmJAILCFG.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/idtags/utIdentificationPrints.h"
#include "reports/inmatedetails/dmHMInmateDetailsPropertyReport.h"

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

// The booking side's prints as the inmate record window makes them, for the
// booking in hand of the booking data module, and the windows of that side
// that no other window opens yet. A report module or such a window adds its
// line here when it is built.
#include "tests/tryout/TryOutPrints.h"

#include "booking/dmHoldmark.h"
#include "custody/classification/CustodyClassification.h"
#include "custody/classification/dmCustodyAssessReport.h"
#include "custody/classification/fmHousingUnitSelection.h"
#include "custody/classification/fmInitialCustody.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/seam/Prompt.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/idtags/utIdentificationPrints.h"
#include "reports/inmatedetails/dmHMInmateDetailsIssuedPropertyReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsPropertyReport.h"
#include "tests/tryout/TryOutIssuedProperty.h"

#include <QApplication>

namespace {

// The booking's custody assessments, the newest current; false, after a
// message, when it has none.
bool custodyAssessmentInHand()
{
    TdtmHoldmark &m = *dtmHoldmark;
    ReopenWithParam(*m.qryHMCUSTODYASSESS, QStringLiteral("BookNo"), m.xsHMNO);
    if (!m.qryHMCUSTODYASSESS->isEmpty()) return true;
    plat::Prompt::current().information(QStringLiteral("The booking has no custody assessment."));
    return false;
}

} // namespace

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
        {QStringLiteral("Print Issued Property"),
         [] {
             WithReportModule(dtmHMInmateDetailsIssuedPropertyReport,
                              [](TdtmHMInmateDetailsIssuedPropertyReport &report) { report.GenerateHMInmateDetailsIssuedPropertyReport(); });
         }},
        // The newest custody assessment, as the classification window prints it.
        {QStringLiteral("Print Custody Assessment"),
         [] {
             if (custodyAssessmentInHand()) TdtmCustodyAssessReport::PrintCustodyAssessment(*dtmHoldmark->qryHMCUSTODYASSESS);
         }},
        {QStringLiteral("Issued Property"),
         [] {
             TTryOutIssuedProperty window(QApplication::activeWindow());
             window.exec();
         }},
        // The housing unit of the newest custody assessment, as its box sets it.
        {QStringLiteral("Housing Unit"),
         [] {
             if (!custodyAssessmentInHand()) return;
             TdtmHoldmark &m = *dtmHoldmark;
             TQvMSQuery &assessment = *m.qryHMCUSTODYASSESS;
             m.xsHousingUnit = assessment.value(QStringLiteral("HOUSINGUNIT")).toString();
             if (!ShowHousingUnitSelection()) return;
             assessment.edit();
             assessment.fieldByName(QStringLiteral("HOUSINGUNIT")).setValue(m.xsHousingUnit);
             assessment.post();
         }},
        // A new custody assessment of the kind chosen, as the assessment records selection adds it.
        {QStringLiteral("Custody Assessment"),
         [] {
             TdtmHoldmark &m = *dtmHoldmark;
             const QString type = TCustodyAssessments::ChooseAssessmentType(m);
             if (type.isEmpty()) return;
             ReopenWithParam(*m.qryHMCUSTODYASSESS, QStringLiteral("BookNo"), m.xsHMNO);
             TCustodyAssessments::AppendCustodyAssessRec(m, type);
             try {
                 TfrmInitialCustody window(QApplication::activeWindow());
                 window.exec();
             } catch (...) {
                 m.qryHMCUSTODYASSESS->cancel();
                 TCustodyAssessments::SetKindFlags(m, QString());
                 throw;
             }
             TCustodyAssessments::SetKindFlags(m, QString());
         }},
        // The newest custody assessment, as the selection views it.
        {QStringLiteral("View Custody Assessment"),
         [] {
             if (!custodyAssessmentInHand()) return;
             TdtmHoldmark &m = *dtmHoldmark;
             TCustodyAssessments::SetKindFlags(m, m.qryHMCUSTODYASSESS->value(QStringLiteral("CLASSIFICATIONTYPE")).toString());
             ViewInitialCustody();
             TCustodyAssessments::SetKindFlags(m, QString());
         }},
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

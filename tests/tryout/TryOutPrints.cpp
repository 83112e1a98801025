#include "tests/tryout/TryOutPrints.h"

#include "booking/dmHoldmark.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSharedINI.h"
#include "foundation/QvMSAccess.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/booking/fmInMateDaysWorked.h"
#include "reports/idtags/utIdentificationPrints.h"
#include "reports/inmatedetails/dmHMInmateDetailsPropertyReport.h"

namespace {

void PrintFirstDisciplinaryReport(bool Completed)
{
    TdtmHoldmark &m = *dtmHoldmark;
    plat::Dataset events(nullptr);
    events.setConnection(m.qryHMDispln->connection());
    events.setSql(QStringLiteral("SELECT EVENTNO FROM HMDISPLN WHERE BOOKNO = :B ORDER BY EVENTNO"));
    events.params().set(QStringLiteral("B"), m.xsHMNO);
    events.open();
    if (events.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("This booking has no disciplinary report."));
        return;
    }
    TQvMSQuery &q = *m.qryHMDispln;
    q.close();
    q.params().set(QStringLiteral("BookNo"), m.xsHMNO);
    q.params().set(QStringLiteral("EventNo"), events.value(QStringLiteral("EVENTNO")));
    q.open();
    // The site's wording of items 3 and 6.
    auto question = [](const char *Id) {
        return dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("JailIncident"), QLatin1String(Id), QString()) : QString();
    };
    try {
        if (Completed)
            JailForms().GoPrintDispReptWithData(question("DisciplinaryCheckListQuestion3"), question("DisciplinaryCheckListQuestion6"));
        else
            JailForms().GoPrintDispRptBlank(question("DisciplinaryCheckListQuestion3"), question("DisciplinaryCheckListQuestion6"));
    } catch (const std::exception &) {
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()));
    }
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
        // "&File > Forms" and "Reports > Days Worked".
        {QStringLiteral("Classification Interview"), [] { PrintBookingForm(TBookingForm::ClassificationInterview); }},
        {QStringLiteral("Inmate Visitation Form"), [] { PrintBookingForm(TBookingForm::InmateVisitation); }},
        {QStringLiteral("Physical Information"), [] { PrintBookingForm(TBookingForm::PhysicalInformation); }},
        {QStringLiteral("Medical Receiving Screening"), [] { PrintBookingForm(TBookingForm::MedicalReceivingScreening); }},
        {QStringLiteral("Intake/Release Information"), [] { PrintBookingForm(TBookingForm::IntakeReleaseInformation); }},
        {QStringLiteral("Protective"), [] { PrintBookingForm(TBookingForm::Protective); }},
        {QStringLiteral("Administrative"), [] { PrintBookingForm(TBookingForm::Administrative); }},
        {QStringLiteral("Days Worked"), [] { PrintInmateDaysWorked(); }},
        // The disciplinary screens' "&Print Report": the booking's first disciplinary report.
        {QStringLiteral("Disciplinary Report"), [] { PrintFirstDisciplinaryReport(true); }},
        {QStringLiteral("Blank Disciplinary Report"), [] { PrintFirstDisciplinaryReport(false); }},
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

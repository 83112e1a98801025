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
#include "custody/screening/fmCFGSuicTestOptions.h"
#include "custody/screening/fmSuiQuestions.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSharedINI.h"
#include "legal/incidents/IncidentReportRules.h"
#include "legal/incidents/dmHMIncident.h"
#include "legal/incidents/dmIncidentReport.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "recordview/IncidentList.h"
#include "recordview/officerlog/fmRelatedOfficerLogRpt.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/booking/fmInMateDaysWorked.h"
#include "reports/idtags/utIdentificationPrints.h"
#include "reports/inmatedetails/dmHMInmateDetailsCaseAdjustmentReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsClassificationReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsFaceSheet.h"
#include "reports/inmatedetails/dmHMInmateDetailsIssuedPropertyReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsMoveReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsPropertyReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsReleaseReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsVisitorsReport.h"
#include "reports/inmatedetails/dmInmateDetailsEventReport.h"
#include "tests/tryout/TryOutIssuedProperty.h"

#include <QApplication>

namespace {

// The booking's custody assessments, the newest current; false, after a
// message, when it has none.
bool custodyAssessmentInHand()
{
    TdtmHoldmark &m = *dtmHoldmark;
    // Reopening by booking number drops the rows of a booking selected earlier. The callers go on
    // with this same query after a true return, taking the row it stands on as the assessment.
    ReopenWithParam(*m.qryHMCUSTODYASSESS, QStringLiteral("BookNo"), m.xsHMNO);
    if (!m.qryHMCUSTODYASSESS->isEmpty()) return true;
    plat::Prompt::current().information(QStringLiteral("The booking has no custody assessment."));
    return false;
}

// Finds the booking's lowest event number with a throwaway query, loads that one event into
// qryHMDispln and has JailForms print it, filled in when Completed is true and blank otherwise.
// Without any event it only tells the user and leaves qryHMDispln as it was.
void PrintFirstDisciplinaryReport(bool Completed)
{
    TdtmHoldmark &m = *dtmHoldmark;
    // This dataset has no owner and lives on the stack, so it goes away on every return path; it
    // only borrows the connection of qryHMDispln.
    plat::Dataset events(nullptr);
    events.setConnection(m.qryHMDispln->connection());
    events.setSql(QStringLiteral("SELECT EVENTNO FROM HMDISPLN WHERE BOOKNO = :B ORDER BY EVENTNO"));
    events.params().set(QStringLiteral("B"), m.xsHMNO);
    events.open();
    if (events.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("This booking has no disciplinary report."));
        return;
    }
    // The shared query is closed before its parameters change, then reopened so that it holds the
    // new event.
    TQvMSQuery &q = *m.qryHMDispln;
    q.close();
    q.params().set(QStringLiteral("BookNo"), m.xsHMNO);
    // No row has been stepped over, so this is the first in EVENTNO order: with events 4, 7 and 9
    // it is 4.
    q.params().set(QStringLiteral("EventNo"), events.value(QStringLiteral("EVENTNO")));
    q.open();
    // The site's wording of items 3 and 6.
    auto question = [](const char *Id) {
        // Without dtmSharedINI the wording is an empty string, the same value that is passed as
        // the default of the lookup, so the print still goes ahead.
        return dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("JailIncident"), QLatin1String(Id), QString()) : QString();
    };
    // The wording lookups are arguments of the print calls, so a failure in them is caught here
    // too. Failures of the queries above are not; they go to the caller.
    try {
        if (Completed)
            JailForms().GoPrintDispReptWithData(question("DisciplinaryCheckListQuestion3"), question("DisciplinaryCheckListQuestion6"));
        else
            JailForms().GoPrintDispRptBlank(question("DisciplinaryCheckListQuestion3"), question("DisciplinaryCheckListQuestion6"));
    } catch (const std::exception &) {
        // The message is taken inside the handler, because std::current_exception() gives a null
        // pointer once no exception is being handled.
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()));
    }
}

} // namespace

// Building the list runs no print: an entry holds a function that goes to the shared modules when
// it is called, so it works on the booking in hand at that moment. Only the arm band entries need
// the database while the list is built. Captions serve as lookup keys for TTryOutWindow::Press,
// which takes the first match, so a new one must differ from those in use.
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
             // While a release sheet is already printing the click is dropped, so no second run
             // starts on the shared report module.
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
        {QStringLiteral("Print Issued Property"),
         [] {
             WithReportModule(dtmHMInmateDetailsIssuedPropertyReport,
                              [](TdtmHMInmateDetailsIssuedPropertyReport &report) { report.GenerateHMInmateDetailsIssuedPropertyReport(); });
         }},
        // The newest custody assessment, as the classification window prints it.
        {QStringLiteral("Print Custody Assessment"),
         [] {
             // The check comes first because it also loads the query: the report gets
             // qryHMCUSTODYASSESS already open on the booking's assessments.
             if (custodyAssessmentInHand()) TdtmCustodyAssessReport::PrintCustodyAssessment(*dtmHoldmark->qryHMCUSTODYASSESS);
         }},
        // "Reports > Related Officer Log".
        {QStringLiteral("Related Officer Log"),
         [] {
             const TdtmHoldmark &m = *dtmHoldmark;
             TfrmRelatedOfficerLogRpt::CreateRelatedOfficerLogRpt(m.xsHMNO, m.xsHMUserName, m.xbIsRelease);
         }},
        // The Incidents tab's "Prin&t Selected" with every incident of the person selected.
        {QStringLiteral("Print Incidents"),
         [] {
             const TdtmHoldmark &m = *dtmHoldmark;
             THMIncidentList list(m.dbJAIL);
             list.Open(m.xsHMMNINO);
             QList<int> rows;
             // Rows are selected by zero-based index: three incidents give 0, 1 and 2. With none,
             // rows stays empty and the print is still called with it.
             for (int row = 0; row < list.qryMainGridIncidents->recordCount(); ++row) rows << row;
             TdtmHMIncident &incidents = *dtmHMIncident();
             // The labels passed to the print below are fields of this same incident module, so
             // they have to be set up before they are read as arguments.
             TIncidentReportRules(incidents).SetupSignatureLabels();
             PrintSelectedIncidentReports(*list.qryMainGridIncidents, rows, m.xsHMUserName, incidents.xsReportingOfficerSignatureLabel,
                                          incidents.xsSupervisorSignatureLabel, incidents.xsSecuritySergeantSignatureLabel,
                                          incidents.xsShiftCommanderSignatureLabel, incidents.xsLieutenantSignatureLabel,
                                          incidents.xsDivisionCommanderSignatureLabel, incidents.xsDepartmentDirectorSignatureLabel,
                                          incidents.xsBureauSupervisorSignatureLabel);
         }},
        {QStringLiteral("Issued Property"),
         [] {
             // exec() holds this function until the dialog closes, so the window can live on the
             // stack. With no active window the parent is null and the dialog stands on its own.
             TTryOutIssuedProperty window(QApplication::activeWindow());
             window.exec();
         }},
        // The housing unit of the newest custody assessment, as its box sets it.
        {QStringLiteral("Housing Unit"),
         [] {
             if (!custodyAssessmentInHand()) return;
             TdtmHoldmark &m = *dtmHoldmark;
             TQvMSQuery &assessment = *m.qryHMCUSTODYASSESS;
             // xsHousingUnit carries the value both ways: it is filled from the assessment before
             // the selection opens, and after a true return it is what gets stored. A false return
             // leaves the assessment row unchanged.
             m.xsHousingUnit = assessment.value(QStringLiteral("HOUSINGUNIT")).toString();
             if (!ShowHousingUnitSelection()) return;
             assessment.edit();
             assessment.fieldByName(QStringLiteral("HOUSINGUNIT")).setValue(m.xsHousingUnit);
             assessment.post();
         }},
    };
    // The suicide screening: a new test from a configured one, and the booking's tests taken with their results.
    prints.append({QStringLiteral("Suicide Test"), [] {
                       ViewSuicideTestOptions(true);
                       // The table is closed once the options call returns, so it isn't left open
                       // between clicks; the guard covers a run without the configuration module.
                       if (dtmJAILCFG) dtmJAILCFG->tblCFGSUICTEST->close();
                   }});
    prints.append({QStringLiteral("Suicide Test Results"), [] { TfrmSuiQuestions::ViewSuicidalQuestions(0, false); }});
    // "Arm Band": one item per label printer of the configuration.
    if (dtmJAILCFG) {
        plat::Dataset &printers = *dtmJAILCFG->tblCfgLabelPrinters;
        // Closing first makes open() fetch the printers afresh. They are read once per call of
        // TryOutPrints, so a printer added later gets no button until the list is built again.
        printers.close();
        printers.open();
        for (printers.first(); !printers.eof(); printers.next()) {
            // The key is copied into the function below because the cursor has moved past every
            // row by the time a button is clicked. With two printers keyed A and B, the first
            // button keeps A and the second keeps B.
            const QString key = printers.value(QStringLiteral("UniqueKey")).toString();
            prints.append({QStringLiteral("Arm Band: ") + printers.value(QStringLiteral("Description")).toString(),
                           [key] { PrintInmateTagArm(key); }});
        }
    }
    return prints;
}

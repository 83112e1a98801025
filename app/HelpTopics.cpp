/*
 * Ties window classes to help pages, so that F1 can be answered without each window carrying its
 * own page name. The pairs sit in one constant table that is built once and handed out by
 * reference; a second function walks it and registers each pair with the platform's help key.
 * StartDesk runs that registration before it creates the splash window, so the rows are in place
 * by the time the first desk window shows. The table is plain text on both sides, and the compiler
 * checks neither the class names nor the page names.
 */
#include "app/HelpTopics.h"

#include "platform/ui/HelpBrowser.h"

#include <QString>

namespace parlane {

// The list is a function-local static: the first call builds it, later calls get the same object,
// and C++ makes that first construction thread-safe. The class name is the key and has to match
// the meta-object's name exactly, including any namespace, as in "plat::HelpWindow". Renaming a
// window class therefore means changing its row too, or the row no longer matches it. Pages may
// repeat: TfrmUserDefForms and TfrmUserFormDesign both name "form-designer".
const QList<THelpTopic> &HelpTopics()
{
    // The windows that name a page of their own elsewhere: the desk (its list
    // pages, TPXDeskHelp) and the inmate record window (TfrmHMInmRecView::kHelpTopic).
    // The detail window shows the page of the record frame it hosts.
    static const QList<THelpTopic> topics = {
        // The desk's windows and dialogs.
        {"TfrmSelectBooth", "select-booth"},
        {"TfrmTimeStampEntry", "date-and-time-entry"},
        {"TfrmSelectScheduledVisit", "select-scheduled-visit"},
        {"TfrmScheduledVisits", "scheduled-visits"},
        {"TfrmScheduledVisitsEdit", "scheduled-visit"},
        {"TfrmPXVisitLog", "visitor-record"},
        {"TfrmVisHistLog", "visitor-history-log"},
        {"TfrmPXDisallowedExpiration", "disallowed-expiration"},
        {"TfrmPXBanVisitorsDur", "ban-duration"},
        {"TfrmBanConfirm", "confirm-visitor-ban"},
        {"TfrmAddVisitor", "adding-visitor"},
        {"TfrmVisitRestriction", "visitation-restriction"},
        {"TfrmDormPrntRange", "dorm-range"},
        {"TfrmVisitWaitingListRpt", "waiting-list-report"},
        {"TfrmDateRangeEntry", "date-range"},
        {"TfrmDateEntry", "date-entry"},
        {"TfrmDateTimeEntry", "date-and-time-range"},
        // The whole program's.
        {"TfrmSplash", "starting"},
        {"TfrmLoginDialog", "login"},
        {"TfrmChangePasswordDlg", "change-password"},
        {"TfrmAbout", "about"},
        {"plat::ReportPreview", "report-preview"},
        {"plat::HelpWindow", "help-window"},
        {"plat::CrashDialog", "error-report"},
        // The pickers of the person and business index libraries.
        {"PersonPicker", "person-index"},
        {"BusinessPicker", "business-index"},
        // The booking side: its main window and the records the detail window hosts.
        {"TfrmHMMainMenu", "bookings"},
        {"TfrmJail_Progress", "loading-inmate-record"},
        {"TfraCases", "case-record"},
        {"TfraEvents", "event-record"},
        {"TfraTrasportation", "transportation-record"},
        {"TfraPropertyRec", "property-record"},
        {"TfraMedicalScreeningShared", "medical-screening"},
        // Cases and charges.
        {"TfrmHMCharges", "charge-record"},
        {"TfrmChargeSelect", "select-charges-to-print"},
        {"TfrmBondCourtDateTime", "bond-court-date"},
        {"TfrmHMArrestReports", "arrest-reports"},
        {"TfrmHMVictimsList", "all-victims"},
        // Incidents and events; the narrative's page is the incident help file's.
        {"TfrmHMIncident", "incident-report"},
        {"TfrmHMIncNarrative", "INCIDENT"},
        {"TfrmPersonsSelection", "incident-persons"},
        {"TfrmEvnPersonsSelection", "event-persons"},
        {"TfrmInstCharges", "institutional-charge"},
        {"TfrmPersonStatement", "statement"},
        {"TfrmTicketSelection", "minor-infraction-warnings"},
        {"TfrmMinorWarning", "minor-infraction-warning"},
        {"TfrmHMDISPLN", "disciplinary-reports"},
        {"TfrmHMDISPLNedit", "disciplinary-report"},
        // The booking.
        {"TfrmSelectMugShot", "select-mug-shot"},
        {"TfrmChangeJurisdiction", "change-jurisdiction"},
        {"TfrmHMCellAssigment", "cell-assignment"},
        {"TfrmKPFROM", "keep-from-details"},
        {"TfrmINSCountrySelection", "consulate-notification"},
        {"TfrmBaseValidation", "release-validation"},
        {"TfrmWorkingMessageForm", "working"},
        {"TfrmRelatedOfficerLogRpt", "related-officer-log"},
        {"TfrmOfficerLogView", "officer-log-info"},
        {"TfrmWorkLog", "work-log"},
        {"TfrmSpecialRequirement", "special-requirement"},
        {"TfrmWatchLogRpt", "watch-log-report"},
        {"TfrmWatchType", "watch-types"},
        // Screening, property and classification.
        {"TfrmCFGSuicTestOptions", "suicide-test-options"},
        {"TfrmSuiQuestions", "suicide-test"},
        {"TfrmSuicideResults", "suicide-results"},
        {"TfrmPropertyRelease", "release-property"},
        {"TfrmPropertySwitchContainer", "switch-container"},
        {"TfrmPropertyAddEdit", "property-item"},
        {"TfrmAddIssuedProperty", "select-property-to-issue"},
        {"TfrmIssuedProperty", "issuable-property"},
        {"TfrmUserDefForms", "form-designer"},
        {"TfrmUserFormDesign", "form-designer"},
        {"TfrmClassificationInterview", "assessment-form"},
        {"TfrmAssesSelection", "records-selection"},
        {"TfrmInitialCustody", "initial-custody"},
        {"TfrmHMInmateAssessment", "inmate-assessment"},
        {"TfrmHousingUnitSelection", "housing-unit-selection"},
        // Devices, signatures and the state query.
        {"TfrmSignatureReporting", "signature-reports"},
        {"TfrmSignatureCapture", "signature-capture"},
        {"TfrmScanImage", "scan-image"},
        {"TfrmSelectScanner", "select-source"},
        {"TfrmVideoFrameCapture", "capture-picture"},
        {"TfrmVideoCaptureConfig", "video-capture-configuration"},
        {"TfrmSoundRcr", "audio-recorder"},
        {"TfrmCicQueryView", "cic-query"},
        {"TfrmCicWorkingMessageForm", "cic-working"},
    };
    // Returning a reference is sound because the static list outlives the call, and its rows point
    // at string literals, which last as long as the program.
    return topics;
}

// Passes the same pairs however often it is called, since the table never changes; StartDesk calls
// it on each start.
void InstallHelpTopics()
{
    // The list comes back const, so the loop reads the shared rows without detaching or copying
    // them. For the row of TfrmLoginDialog the call receives "TfrmLoginDialog" and "login", which
    // stands for login.html. QLatin1String reads each byte as one character, so rows must keep to
    // Latin-1 text: a UTF-8 letter of two bytes would turn into two wrong characters and the name
    // would no longer match.
    for (const THelpTopic &t : HelpTopics()) plat::HelpKey::setClassTopic(QLatin1String(t.windowClass), QLatin1String(t.topic));
}

} // namespace parlane

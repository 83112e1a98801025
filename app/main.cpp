#include "version.h"

#include "app/Parlane.h"
#include "custody/classification/fmAssesSelection.h"
#include "custody/property/faPropertyRec.h"
#include "custody/screening/MedicalScreeningSharedFrame.h"
#include "devices/fmSignatureReporting.h"
#include "devices/statequery/fmCicQueryView.h"
#include "foundation/QvErrorReporting.h"
#include "foundation/QvHtmlHelp.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvServerFunctions.h"
#include "foundation/QvVersionInfo.h"
#include "foundation/fmLoginDialog.h"
#include "platform/ui/Application.h"
#include "platform/ui/CrashReporter.h"
#include "platform/ui/FreezeWatchdog.h"
#include "platform/ui/HelpBrowser.h"
#include "platform/seam/Uncaught.h"
#include "reports/faReportPreviewer.h"
#include "custody/screening/fmSuiQuestions.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/idtags/utIdentificationPrints.h"
#include "visitation/QvVisitServerFunctions.h"
#include "visitation/dialogs/fmSelectBooth.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    plat::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlane"));
    QApplication::setApplicationVersion(QStringLiteral(PARLANE_VERSION));

    TQvVersionBlock version;
    version.CompanyName = QStringLiteral(PARLANE_COMPANY_NAME);
    version.FileDescription = QStringLiteral(PARLANE_FILE_DESCRIPTION);
    version.FileVersion = QStringLiteral(PARLANE_VERSION);
    version.InternalName = QStringLiteral("parlane");
    version.OriginalFilename = QFileInfo(QApplication::applicationFilePath()).fileName();
    version.ProductName = QStringLiteral(PARLANE_PRODUCT_NAME);
    version.ProductVersion = QStringLiteral(PARLANE_VERSION);
    SetProgramVersionBlock(version);

    // Sessions take the SQL functions registered when they open.
    RegisterServerFunctions();
    RegisterFoundationErrors();
    RegisterVisitationServerFunctions();
    // Unexpected errors go to the crash reporter, configured per report from
    // ErrorReporting.ini and carrying the user fields.
    InitErrorReporting();
    plat::CrashReporter::install();
    // A crash in native code leaves a dump; the next start offers its report.
    plat::CrashReporter::installNativeHandler();
    plat::CrashReporter::offerNativeCrashes();
    // Freeze detection: the user-interface thread not answering for 60
    // seconds is reported as a crash is.
    plat::FreezeWatchdog freezeWatchdog(plat::FreezeWatchdog::defaultTimeout);
    freezeWatchdog.start();
    InitHtmlHelp();
    // Help pages show in the program's help window, other documents in the desktop's program.
    plat::HelpViewer helpViewer;
    plat::DocumentViewer::setCurrent(&helpViewer);
    // The data modules reach their windows through these.
    InstallAccessDialogs();
    InstallCheckInDialogs();
    // Reports show in the preview; the booking side's signed reports go
    // through the signed-report window.
    InstallReportScreen();
    InstallSignedReportRunner();
    InstallIdentificationPrints();
    InstallBookingReports();
    InstallBookingForms();
    InstallSuicideTestScreens();
    // The record window's state query link.
    InstallStateQuery();
    // The detail window's medical screening and property frames.
    InstallMedicalScreeningFrame();
    InstallPropertyFrame();
    // The record window's classification interviews and custody assessments.
    InstallAssessmentSelection();

    parlane::DeskStart start;
    start.parameters = QApplication::arguments().mid(1);
    const int exitCode = parlane::StartDesk(start);
    // No event loop answers from here on.
    freezeWatchdog.stop();
    // Help windows opened from copies close and the copies go.
    DoneHtmlHelp();
    plat::DocumentViewer::setCurrent(nullptr);
    return exitCode;
}

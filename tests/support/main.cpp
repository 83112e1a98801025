#include "platform/ui/Application.h"
#include "tests/support/WindowAudit.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#ifdef PARLANE_TESTS_WITH_FOUNDATION
#include "foundation/QvMSAccess.h"
#include "foundation/QvServerFunctions.h"
#include "foundation/fmLoginDialog.h"
#endif
#ifdef PARLANE_TESTS_WITH_VISITATION
#include "visitation/QvVisitServerFunctions.h"
#include "visitation/dialogs/fmSelectBooth.h"
#endif
#ifdef PARLANE_TESTS_WITH_DEVICES
#include "devices/fmSignatureReporting.h"
#endif

// Widgets are tested offscreen; the program's application object exists for every test,
// so that no exception crosses an event loop there either.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    plat::Application app(argc, argv);
    // What the program keeps for the user (reports not sent) goes to a test folder.
    QStandardPaths::setTestModeEnabled(true);
    // Every window a test shows is checked as the officer would meet it.
    testsupport::installWindowAudit();
#ifdef PARLANE_TESTS_WITH_FOUNDATION
    // Sessions take the SQL functions registered when they open.
    RegisterServerFunctions();
    RegisterFoundationErrors();
    InstallAccessDialogs();
#endif
#ifdef PARLANE_TESTS_WITH_VISITATION
    RegisterVisitationServerFunctions();
    InstallCheckInDialogs();
#endif
#ifdef PARLANE_TESTS_WITH_DEVICES
    // Tests replace its window entries with recorders where a report would open it.
    InstallSignedReportRunner();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

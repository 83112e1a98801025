#include "booking/dmHoldmark.h"
#include "booking/HMLibWidgets.h"
#include "booking/dmJailMNI.h"
#include "recordview/fmHMInmRecView.h"
#include "booking/utHM_Lib.h"
#include "foundation/QvApplicationOwner.h"
#include "foundation/QvErrorReporting.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/fmLoginDialog.h"
#include "foundation/fmSplash.h"
#include "platform/os/LoadedModules.h"
#include "platform/ui/Application.h"
#include "platform/ui/CrashReporter.h"
#include "tests/app/DeskSite.h"
#include "tests/support/TestSite.h"
#include "visitation/reports/fmParlaneReports.h"
#include "tests/foundation/DialogScript.h"
#include "tests/platform/UiDriver.h"
#include "visitation/dmVisit.h"

#include <QApplication>
#include <QImage>
#include <QScopeGuard>
#include <QTest>

// The program's start as a function: the splash and its steps, the data
// modules in their globals, the login roads and the ways a start ends early,
// and the shut-down that frees everything and logs the user out.
namespace {

using desktest::DeskSite;

struct Step {
    int position;
    QString caption;
    bool windowExists;
};

// Nothing of a start outlives it: no global, no window, no owned object.
void expectEverythingFreed()
{
    EXPECT_TRUE(dtmAccess.isNull());
    EXPECT_EQ(dtmMastCfg, nullptr);
    EXPECT_EQ(dtmSharedINI, nullptr);
    EXPECT_EQ(dtmJailMNI, nullptr);
    EXPECT_EQ(dtmJAILCFG, nullptr);
    EXPECT_EQ(dtmHoldmark, nullptr);
    EXPECT_EQ(dtmVisit, nullptr);
    EXPECT_TRUE(frmPXMainMenu.isNull());
    EXPECT_TRUE(frmSplash.isNull());
    EXPECT_TRUE(ApplicationObjects().isEmpty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<TfrmPXMainMenu *>(w), nullptr);
        EXPECT_EQ(qobject_cast<TfrmSplash *>(w), nullptr);
    }
}

// The supervisor mapped to the operating-system user starts the desk, picks the
// main jail and closes the desk again: the splash counts its steps, the window
// comes up on the facility's lists, and one log-in and one log-out row are written.
TEST_F(DeskSite, StartsOnTheChosenFacilityAndEndsWithOneLogOut)
{
    QList<Step> steps;
    m_splashShown = [&](TfrmSplash &splash) {
        QObject::connect(&splash, &TfrmSplash::Stepped, [&](int position, const QString &caption) {
            steps << Step{position, caption, !frmPXMainMenu.isNull()};
        });
    };
    m_facilities.answers = {QStringLiteral("MAIN")};
    const int inmates = count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE FACICODE = 'MAIN'"));
    ASSERT_GT(inmates, 0);

    const int rc = start({}, [&](TfrmPXMainMenu &window) {
        EXPECT_TRUE(frmSplash.isNull()) << "the splash is gone once the window is up";
        EXPECT_FALSE(frmParlaneReports.isNull()) << "the report window is made once the officer is in";
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Parlane Visitors [ MAIN - Main Jail ]"));
        EXPECT_EQ(dtmVisit->xsPXLoginName, QStringLiteral("JPRICE"));
        EXPECT_EQ(dtmVisit->xsPXAccessLevel, QStringLiteral("FA"));
        EXPECT_EQ(dtmVisit->xsFACIUKey, text(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'MAIN'")));
        EXPECT_EQ(window.dbgActiveInmates->model()->rowCount(), inmates);
        const QStringList panels = StatusBarInfoTexts(QStringLiteral("JPRICE"), QStringLiteral("3.4.5"),
                                                      GetAgencyInfo(QStringLiteral("NAME")).trimmed(), QStringLiteral("FA"));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(window.StatusPanelText(i), panels.value(i)) << i;
        EXPECT_FALSE(GetAgencyInfo(QStringLiteral("NAME")).startsWith(QStringLiteral("XXXX")));
        const int widths[] = {150, 150, 340, 120};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(StatusBarPanel(window.barPXMainMenu, i)->width(), widths[i]) << i;
        EXPECT_EQ(loginRows(), 1);
        EXPECT_EQ(logRows(QStringLiteral("Log In Parlane")), 1);
        EXPECT_EQ(text(QStringLiteral("SELECT USER_ID FROM JAILTRANSLOG WHERE EVENT = 24")), QStringLiteral("JPRICE"));
        EXPECT_TRUE(window.tmrVisitorsAndInmates->isActive());
        EXPECT_TRUE(frmJail_Progress.isNull()) << "the progress window goes once the window shows";
        // The booking module's record and progress windows are the program's.
        EXPECT_NE(dtmHoldmark->HoldmarkProgress, nullptr);
        EXPECT_NE(dtmHoldmark->InmateRecordView, nullptr);
        if (dtmHoldmark->InmateRecordView) {
            bool recordWindow = false;
            uitest::onModal([&](QWidget *dialog) {
                recordWindow = qobject_cast<TfrmHMInmRecView *>(dialog) != nullptr;
                qobject_cast<QDialog *>(dialog)->reject();
            });
            dtmHoldmark->InmateRecordView->ViewInmateRecord();
            EXPECT_TRUE(recordWindow);
        }

        // "No" keeps the desk open and writes nothing.
        m_prompt.answerButton(plat::Button::No);
        EXPECT_FALSE(window.close());
        EXPECT_EQ(m_prompt.last().text, QStringLiteral("Are you sure you want to exit?"));
        EXPECT_EQ(logoutRows(), 0);
        m_prompt.answerButton(plat::Button::Yes);
        EXPECT_TRUE(window.close());
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(m_runs, 1);

    QStringList captions;
    QList<int> positions;
    for (const Step &s : steps) {
        captions << s.caption;
        positions << s.position;
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Server Connection Connected To "), QStringLiteral("Connecting To Access"),
                                     QStringLiteral("Connecting To Configuration"), QStringLiteral("Connecting To MNI"),
                                     QStringLiteral("Connecting To JailCFG"), QStringLiteral("Connecting To Holdmark"),
                                     QStringLiteral("Connecting To Inmate Visitors"), QStringLiteral("Opening GUI"),
                                     QStringLiteral("Completed")}));
    EXPECT_EQ(positions, (QList<int>{11, 22, 33, 44, 55, 66, 77, 88, 100}));
    ASSERT_EQ(steps.size(), 9);
    EXPECT_FALSE(steps.at(7).windowExists) << "the bar reads 88 while the window is being made";
    EXPECT_TRUE(steps.at(8).windowExists) << "the window's creation completes the splash";

    EXPECT_EQ(m_facilities.asked.size(), 1);
    EXPECT_EQ(m_facilities.asked.value(0).caption, QStringLiteral("Select Facility"));
    EXPECT_EQ(loginRows(), 1);
    EXPECT_EQ(logoutRows(), 1);
    EXPECT_EQ(logRows(QStringLiteral("Parlane Log Out")), 1);
    expectEverythingFreed();
}

// The libraries kept for their first use (platform/os/LoadOnUse.h) stay
// unloaded through a start to the desk's window: libpq comes only with a
// site on the server, the others with their work (a crash report, a
// metafile, a scanner, a dump's names).
TEST_F(DeskSite, TheStartLoadsNoLibraryKeptForItsFirstUse)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    QStringList loaded;
    EXPECT_EQ(start({QStringLiteral("JPRICE"), QStringLiteral("FA")}, [&](TfrmPXMainMenu &) {
        for (const plat::LoadedModule &m : plat::loadedModules()) loaded << m.name;
        return 0;
    }), 0);
    ASSERT_FALSE(loaded.isEmpty());
    const bool server = testsupport::testEngine() == plat::Engine::PostgreSQL;
    const struct {
        const char *prefix;
        bool expected;
    } libraries[] = {{"libpq.so", server}, {"libcurl.so", false}, {"libwmf-", false}, {"libsane.so", false}, {"libdw.so", false}};
    for (const auto &library : libraries) {
        const bool found = std::any_of(loaded.begin(), loaded.end(), [&](const QString &name) {
            return name.startsWith(QLatin1String(library.prefix));
        });
        EXPECT_EQ(found, library.expected) << library.prefix;
    }
    expectEverythingFreed();
}

// File > Exit writes the log-out row with its own note, once the officer confirms.
TEST_F(DeskSite, FileExitWritesItsLogOutAfterTheConfirmation)
{
    m_facilities.answers = {QStringLiteral("ANNEX")};
    start({}, [&](TfrmPXMainMenu &window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Parlane Visitors [ ANNEX - North Annex ]"));
        m_prompt.answerButton(plat::Button::No);
        // Alt+X reaches File > Exit (no other control of the window owns the key).
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(m_prompt.pendingAnswers(), 0) << "Alt+X asked nothing";
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(logoutRows(), 0);
        // The close box after a refused Exit writes the close's own note.
        m_prompt.answerButton(plat::Button::Yes);
        window.miExit->trigger();
        EXPECT_FALSE(window.isVisible());
        return 0;
    });
    EXPECT_EQ(logoutRows(), 1);
    EXPECT_EQ(logRows(QStringLiteral("Log Out Parlane")), 1);
    EXPECT_EQ(logRows(QStringLiteral("Parlane Log Out")), 0);
    expectEverythingFreed();
}

// A login that is left ends the program without a message, a window, a loop
// or a log-in row; the splash has gone before the login dialog shows.
TEST_F(DeskSite, ACancelledLoginEndsTheProgram)
{
    m_system.user = QStringLiteral("someoneelse");
    bool splashGone = false;
    {
        DialogScript user;
        user.then<TfrmLoginDialog>([&](TfrmLoginDialog &dialog) {
            splashGone = frmSplash.isNull();
            dialog.reject();
        });
        EXPECT_EQ(start({}, {}), 0);
    }
    EXPECT_TRUE(splashGone);
    EXPECT_TRUE(frmParlaneReports.isNull()) << "no report window without a login";
    EXPECT_EQ(m_runs, 0);
    EXPECT_TRUE(m_prompt.calls().isEmpty());
    EXPECT_TRUE(m_facilities.asked.isEmpty());
    EXPECT_EQ(loginRows(), 0);
    expectEverythingFreed();
}

// On the command line, a login name with no level, the level "XX" or an
// unknown code is refused with the message; none writes a log-in row, and
// the program ends as a failed start (non-zero).
TEST_F(DeskSite, ACommandLineWithoutTheRightEndsWithTheMessage)
{
    const QList<QStringList> refused{{QStringLiteral("JPRICE")},
                                     {QStringLiteral("JPRICE"), QStringLiteral("XX")},
                                     {QStringLiteral("jprice"), QStringLiteral("ZZ")}};
    for (const QStringList &parameters : refused) {
        SCOPED_TRACE(parameters.join(u' ').toStdString());
        m_prompt.clear();
        m_prompt.answerButton(plat::Button::Ok);
        EXPECT_EQ(start(parameters, {}), 1);
        ASSERT_EQ(m_prompt.calls().size(), 1);
        EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Error);
        EXPECT_EQ(m_prompt.last().text,
                  QStringLiteral("You have insufficient rights to access this module. Contact your System Administrator."));
        expectEverythingFreed();
    }
    EXPECT_EQ(m_runs, 0);
    EXPECT_EQ(loginRows(), 0);
    EXPECT_TRUE(m_facilities.asked.isEmpty());
    // The command-line login was a primary one: its session is closed again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginSessions WHERE LogoutTime IS NULL")), 0);
}

// "LA" on the command line opens the desk at that level; a higher level than
// the login's own is lowered to it.
TEST_F(DeskSite, ACommandLineLevelOpensTheDeskAtTheLowerLevel)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({QStringLiteral(" JPRICE "), QStringLiteral(" LA ")}, [&](TfrmPXMainMenu &window) {
        EXPECT_EQ(dtmVisit->xsPXAccessLevel, QStringLiteral("LA"));
        EXPECT_EQ(window.StatusPanelText(1), StatusBarInfoTexts(QStringLiteral("JPRICE"), {}, {}, QStringLiteral("LA")).value(1));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginSessions WHERE LogoutTime IS NULL")), 1);
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
    EXPECT_EQ(loginRows(), 1);
    EXPECT_EQ(logoutRows(), 0) << "no close was confirmed";
    // The access module logs the session out as the program frees it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginSessions WHERE LogoutTime IS NULL")), 0);
    expectEverythingFreed();
}

// Cancelling the facility list ends the start silently; an empty code is
// refused and the list comes again; with one facility there is no list.
TEST_F(DeskSite, TheFacilityChoice)
{
    m_facilities.answers = {QString()};
    EXPECT_EQ(start({}, {}), 0);
    EXPECT_EQ(m_runs, 0);
    EXPECT_TRUE(m_prompt.calls().isEmpty());
    EXPECT_EQ(loginRows(), 0);
    expectEverythingFreed();

    m_jail.exec(QStringLiteral("INSERT INTO CFGFACI (FACILITYID, FACILITYDESC, UNIQUEKEY) VALUES (' ', 'Unnamed', 'BLANKFACILITYKEY000001')"));
    m_facilities.answers = {QStringLiteral(" "), QStringLiteral("ANNEX")};
    m_prompt.answerButton(plat::Button::Ok);
    start({}, [&](TfrmPXMainMenu &window) {
        EXPECT_EQ(dtmVisit->xsFACICODE, QStringLiteral("ANNEX"));
        EXPECT_TRUE(window.PXChangeFacility->isEnabled());
        return 0;
    });
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("A Facility needs to be selected."));
    EXPECT_EQ(m_facilities.asked.size(), 3);

    m_jail.exec(QStringLiteral("DELETE FROM CFGFACI WHERE FACILITYID <> 'MAIN'"));
    m_facilities.asked.clear();
    start({}, [&](TfrmPXMainMenu &window) {
        EXPECT_EQ(dtmVisit->xsFACICODE, QStringLiteral("MAIN"));
        EXPECT_EQ(dtmVisit->xsFACIDESC, QStringLiteral("Main Jail"));
        EXPECT_FALSE(window.PXChangeFacility->isEnabled()) << "one facility: nothing to change to";
        return 0;
    });
    EXPECT_TRUE(m_facilities.asked.isEmpty());
    EXPECT_EQ(m_runs, 2);
}

// A site without facilities: the warning, and the program ends without its loop
// and with an error code.
TEST_F(DeskSite, NoFacilityEndsTheProgramAfterTheWarning)
{
    m_jail.exec(QStringLiteral("DELETE FROM CFGFACI"));
    m_prompt.answerButton(plat::Button::Ok);
    EXPECT_EQ(start({}, {}), 1) << "a start that could not open the desk fails";
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("No Facilities had been configure. Please contact you administrator"));
    EXPECT_EQ(m_runs, 0);
    EXPECT_TRUE(plat::Application::terminated());
    plat::Application::clearTerminated();
    expectEverythingFreed();
}

// A data module that cannot be made ends the start through the crash
// reporter, whose dialog shows once; what was made is freed and the program
// ends with an error code.
TEST_F(DeskSite, AFailingModuleGoesToTheCrashReporterOnce)
{
    // The master configuration reads the area code as it is made.
    m_jail.exec(QStringLiteral("DROP TABLE AREACODE"));
    InitErrorReporting();
    plat::CrashReporter::install();
    plat::CrashReporter::resetCount();
    QStringList crashes;
    plat::CrashReporter::setDialog([&](const plat::CrashDialogContent &c) {
        crashes << c.message;
        plat::CrashDialogAnswer answer;
        answer.send = false;
        return answer;
    });
    const auto noDialog = qScopeGuard([] { plat::CrashReporter::setDialog({}); });
    EXPECT_EQ(start({}, {}), 1);
    EXPECT_EQ(crashes.size(), 1);
    EXPECT_EQ(plat::CrashReporter::reportCount(), 1);
    EXPECT_EQ(m_runs, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    expectEverythingFreed();
}

// A site whose schema is older or newer than the program's is refused before
// anything reads or writes it: the message names both versions and is shown
// as a message (no crash report), the program ends with an error code and the
// site is left as it was.
TEST_F(DeskSite, ASiteOfAnotherSchemaVersionIsRefused)
{
    const int current = count(QStringLiteral("SELECT MAX(Version) FROM QVADMIN.SchemaVersion WHERE DatabaseName = 'JAIL'"));
    const int loginsBefore = count(QStringLiteral("SELECT COUNT(*) FROM LoginHistory"));
    struct Case {
        QString change, undo, message;
    } cases[] = {
        {QStringLiteral("UPDATE QVADMIN.SchemaVersion SET DatabaseName = 'OLD' WHERE DatabaseName = 'JAIL' AND Version = %1").arg(current),
         QStringLiteral("UPDATE QVADMIN.SchemaVersion SET DatabaseName = 'JAIL' WHERE DatabaseName = 'OLD'"),
         QStringLiteral("The JAIL database of this site has schema version %1, older than version %2 of this program. "
                        "Upgrade the site before starting the program.")
             .arg(count(QStringLiteral("SELECT MAX(Version) FROM QVADMIN.SchemaVersion WHERE DatabaseName = 'JAIL' AND Version < %1").arg(current)))
             .arg(current)},
        {QStringLiteral("INSERT INTO QVADMIN.SchemaVersion (DatabaseName, Version, Script, AppliedAt) "
                        "VALUES ('JAIL', %1, 'later.sql', CURRENT_TIMESTAMP)").arg(current + 1),
         QStringLiteral("DELETE FROM QVADMIN.SchemaVersion WHERE Script = 'later.sql'"),
         QStringLiteral("The JAIL database of this site has schema version %1, newer than version %2 of this program. "
                        "Start the program that belongs to the site.")
             .arg(current + 1)
             .arg(current)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        m_prompt.clear();
        m_jail.exec(c.change);
        m_prompt.answerButton(plat::Button::Ok);
        EXPECT_EQ(start({}, {}), 1);
        QStringList shown;
        for (const auto &call : m_prompt.calls()) shown << call.text;
        EXPECT_EQ(shown, QStringList{c.message});
        EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Error);
        EXPECT_TRUE(m_crashes.isEmpty()) << "a refused start is no crash";
        EXPECT_EQ(m_runs, 0);
        expectEverythingFreed();
        m_jail.exec(c.undo);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginHistory")), loginsBefore) << "nothing was written";
}

} // namespace

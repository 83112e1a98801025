// The desk's start-up on a site: from the program's start to the login dialog
// shown, and from the login to the main window shown with its lists and
// painted. One start per run, as an officer would start it (a login that is
// not the operating-system user's, so the dialog shows; the first facility
// with a code "MAIN"); bench/run starts it several times and takes the
// medians. Prints "login-dialog-ms <since the start> main-window-ms <since the
// login> login-dialog-cpu-ms <..> main-window-cpu-ms <..>": the times, and the
// processor time the program used for each (which a busy computer does not
// stretch). The start is the moment the program is run: the bench runs itself
// again with that moment noted, so the loading of the program and its
// libraries counts to the microsecond (the kernel's own start time of a
// process is kept in ticks of 10 ms).
//
//   PARLANE_BENCH_SITE=<root> PARLANE_BENCH_LOGIN="<name> <password>" parlane-startbench

#include "app/Parlane.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvServerFunctions.h"
#include "foundation/fmLoginDialog.h"
#include "platform/os/System.h"
#include "platform/ui/Application.h"
#include "platform/seam/LookupDialog.h"
#include "visitation/QvVisitServerFunctions.h"
#include "visitation/dialogs/fmSelectBooth.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

const char *const kStartedAt = "PARLANE_BENCH_STARTED_NS";
// The processor time of the process when it ran itself again, which the
// running again does not reset.
const char *const kCpuBefore = "PARLANE_BENCH_CPU_BEFORE_NS";

double monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// Runs this program again with the moment of running it noted: from there on
// the loading of the program and its libraries is timed as a start is.
void runAgainTimed(char **argv)
{
    char stamp[32];
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    std::snprintf(stamp, sizeof stamp, "%.0f", double(used.tv_sec) * 1e9 + double(used.tv_nsec));
    ::setenv(kCpuBefore, stamp, 1);
    std::snprintf(stamp, sizeof stamp, "%.0f", monotonicNs());
    ::setenv(kStartedAt, stamp, 1);
    ::execv("/proc/self/exe", argv);
    std::perror("parlane-startbench: cannot run itself again");
    std::_Exit(1);
}

// A stamp the bench noted before running itself again, 0 when there is none.
double noted(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::atof(value) : 0.0;
}

// Milliseconds since the program was run.
double msSinceStart() { return (monotonicNs() - noted(kStartedAt)) / 1e6; }

// Milliseconds of processor time this process has used since it ran itself
// again, all its threads.
double cpuMs()
{
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return (double(used.tv_sec) * 1e9 + double(used.tv_nsec) - noted(kCpuBefore)) / 1e6;
}

class BenchSystem : public plat::System {
public:
    QString folder;
    QString userName() const override { return QStringLiteral("startbench"); }
    QString programFolder() const override { return folder; }
};

class MainFacility : public plat::LookupDialog {
public:
    Result execute(plat::Dataset &rows, const plat::LookupRequest &) override
    {
        Result r;
        for (rows.first(); !rows.eof(); rows.next()) {
            if (rows.fieldByName(QStringLiteral("FACILITYID")).asString().trimmed() == u"MAIN") {
                r.accepted = true;
                r.selected << rows.bookmark();
                break;
            }
        }
        return r;
    }
};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "parlane-startbench: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv(kStartedAt)) runAgainTimed(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    plat::Application app(argc, argv);
    const QString root = qEnvironmentVariable("PARLANE_BENCH_SITE");
    const QStringList login = qEnvironmentVariable("PARLANE_BENCH_LOGIN").split(u' ', Qt::SkipEmptyParts);
    if (root.isEmpty() || login.size() != 2) {
        std::fprintf(stderr, "parlane-startbench: set PARLANE_BENCH_SITE to a site and PARLANE_BENCH_LOGIN to \"<name> <password>\"\n");
        return 2;
    }
    RegisterServerFunctions();
    RegisterFoundationErrors();
    RegisterVisitationServerFunctions();
    // The windows the data modules reach, as the program installs them.
    InstallAccessDialogs();
    InstallCheckInDialogs();
    BenchSystem system;
    system.folder = root + QStringLiteral("/Quorvane.App/Visit");
    plat::System::setCurrent(&system);
    MainFacility facility;
    plat::LookupDialogScope facilityScope(facility);

    double loginShown = -1, loggedIn = -1, windowShown = -1, loginCpu = -1, loggedInCpu = -1, windowCpu = -1;
    // The officer at the login dialog; any other dialog ends the run.
    QTimer officer;
    QObject::connect(&officer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        auto *form = qobject_cast<TfrmLoginDialog *>(dialog);
        if (!form || loginShown >= 0) fail("a dialog other than the login came up");
        loginShown = msSinceStart();
        loginCpu = cpuMs();
        form->edtUserName->setText(login.at(0));
        form->edtPassword->setText(login.at(1));
        loggedIn = msSinceStart();
        loggedInCpu = cpuMs();
        form->btnLogin->click();
    });
    officer.start(1);

    parlane::DeskStart start;
    start.run = [&](TfrmPXMainMenu &) {
        // What the event loop does first: the window laid out and painted.
        QCoreApplication::processEvents();
        windowShown = msSinceStart();
        windowCpu = cpuMs();
        return 0;
    };
    const int code = parlane::StartDesk(start);
    if (code != 0 || loginShown < 0 || windowShown < 0) fail("the desk did not start");
    std::printf("login-dialog-ms %.1f main-window-ms %.1f login-dialog-cpu-ms %.1f main-window-cpu-ms %.1f\n", loginShown,
                windowShown - loggedIn, loginCpu, windowCpu - loggedInCpu);
    return 0;
}

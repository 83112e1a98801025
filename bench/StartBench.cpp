// The desk's start-up on a site: from the program's start to the login dialog
// shown, and from the login to the main window shown with its lists and
// painted. One start per run, as an officer would start it (a login that is
// not the operating-system user's, so the dialog shows; the first facility
// with a code "MAIN"); bench/run starts it several times and takes the
// medians. Prints "login-dialog-ms <since the start> main-window-ms <since the
// login> login-dialog-cpu-ms <..> main-window-cpu-ms <..>": the times, and the
// processor time the program used for each (which a busy computer does not
// stretch).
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
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since this process started (the kernel's start time, so the
// loading of the program and its libraries counts).
double msSinceStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    stat.open(QIODevice::ReadOnly);
    const QByteArray text = stat.readAll();
    // The fields after the program name in parentheses; the start time is field 22.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double started = fields.value(19).toDouble() / double(::sysconf(_SC_CLK_TCK));
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started) * 1000.0;
}

// Milliseconds of processor time this process has used, all its threads.
double cpuMs()
{
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return (double(used.tv_sec) + double(used.tv_nsec) / 1e9) * 1000.0;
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

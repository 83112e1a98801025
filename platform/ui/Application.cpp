#include "platform/ui/Application.h"

#include "platform/seam/Uncaught.h"
#include "platform/ui/QtLookupDialog.h"
#include "platform/ui/QtPrompt.h"

#include <ctime>

namespace plat {

namespace {
bool g_terminated = false;
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // Questions and lookup lists go to the screen.
    static QtPrompt screenPrompt;
    Prompt::setScreenPrompt(&screenPrompt);
    LookupDialog::setScreenDialog(&screenLookupDialog());
    // Without TZ the C library looks at the zone file again at every local-time
    // conversion (a file-system call each time), and lists convert date-times by
    // the thousand. The zone of the system, read once.
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Uncaught::handle(std::current_exception());
        return false;
    }
}

void Application::terminate()
{
    g_terminated = true;
    // Queued, so that a loop that starts later still ends at once.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool Application::terminated() { return g_terminated; }

void Application::clearTerminated() { g_terminated = false; }

} // namespace plat

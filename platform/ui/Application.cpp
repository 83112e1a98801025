#include "platform/ui/Application.h"

#include "platform/ui/Uncaught.h"

#include <ctime>

namespace plat {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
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

} // namespace plat

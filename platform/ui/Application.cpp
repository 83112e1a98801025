#include "platform/ui/Application.h"

#include "platform/ui/Uncaught.h"

namespace plat {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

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

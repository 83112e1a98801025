#include "platform/seam/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace plat {

namespace {
// Only a GUI application has a cursor, and only its own thread may change it:
// data modules also run under a core application, and on threads of their own
// (two workstations in one process), whose cursor changes would race the
// application's.
bool haveCursor()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication *>(app) != nullptr && QThread::currentThread() == app->thread();
}
} // namespace

BusyCursor::BusyCursor()
{
    if (!haveCursor()) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_set = true;
}

BusyCursor::~BusyCursor()
{
    if (m_set && haveCursor()) QGuiApplication::restoreOverrideCursor();
}

} // namespace plat

#include "platform/seam/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace plat {

namespace {
// Only a GUI application has a cursor; data modules also run under a core application.
bool haveCursor() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }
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

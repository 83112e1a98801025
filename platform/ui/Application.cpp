#include "platform/ui/Application.h"

#include "platform/seam/Uncaught.h"
#include "platform/ui/NamedEditors.h"
#include "platform/ui/QtLookupDialog.h"
#include "platform/ui/QtPrompt.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolTip>
#include <ctime>

namespace plat {

namespace {
bool g_terminated = false;

// Every entry of every screen that the officer cannot type into is drawn in
// the info background colour, whoever made it read-only (a binding, a window,
// a frame's mode): an entry that turns read-only takes the look, and gives it
// back when it turns editable. A text browser shows a document, not an entry.
void followReadOnlyLook(QObject *receiver)
{
    if (auto *line = qobject_cast<QLineEdit *>(receiver)) setReadOnlyLook(line, line->isReadOnly());
    else if (auto *box = qobject_cast<QAbstractSpinBox *>(receiver)) setReadOnlyLook(box, box->isReadOnly());
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(receiver)) setReadOnlyLook(plain, plain->isReadOnly());
    else if (auto *text = qobject_cast<QTextEdit *>(receiver); text && !qobject_cast<QTextBrowser *>(text))
        setReadOnlyLook(text, text->isReadOnly());
}

// A menu bar shows no tool tips, and a menu it holds that is off cannot be
// opened: pointing at it tells why it is off (its command's reason, kept as
// its status tip), as a button that is off does.
bool toldWhyMenuIsOff(QObject *receiver, QEvent *event)
{
    auto *bar = qobject_cast<QMenuBar *>(receiver);
    if (!bar || event->type() != QEvent::ToolTip) return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    QAction *menu = bar->actionAt(help->pos());
    if (!menu || menu->isEnabled() || menu->statusTip().isEmpty()) return false;
    QToolTip::showText(help->globalPos(), menu->statusTip(), bar, bar->actionGeometry(menu));
    return true;
}
} // namespace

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
        if (event->type() == QEvent::ReadOnlyChange) followReadOnlyLook(receiver);
        if (toldWhyMenuIsOff(receiver, event)) return true;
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

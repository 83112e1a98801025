#pragma once

#include "tests/support/Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace uitest {

// Runs `act` on the next modal dialog to be shown, from inside its event loop,
// however long the work before it takes. A dialog that `act` leaves open is
// closed (unless told not to), so a failing test never hangs; a dialog that
// never comes is a failure once a minute has passed (a limit no loaded machine
// comes near, which only keeps the wait from reaching into later tests).
inline void onModal(std::function<void(QWidget *)> act, bool closeIfLeftOpen = true)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act, closeIfLeftOpen] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog && clock->elapsed() < 60000) return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!dialog) {
            ADD_FAILURE() << "No dialog was shown";
            return;
        }
        act(dialog);
        if (closeIfLeftOpen && dialog->isVisible() && QApplication::activeModalWidget() == dialog) {
            QTimer::singleShot(0, dialog, [dialog] {
                if (auto *d = qobject_cast<QDialog *>(dialog); d && d->isVisible()) d->done(0);
            });
        }
    });
    timer->start();
}

// Clicks the button with that caption.
inline bool clickButton(QWidget *dialog, const QString &caption)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text().remove(u'&') == caption) {
            b->click();
            return true;
        }
    }
    ADD_FAILURE() << "No button " << caption.toStdString();
    return false;
}

// A double click at `at` as the window system delivers it to a widget: press,
// release, then a press followed by the double-click event, and the release.
inline void doubleClick(QWidget *widget, QPoint at)
{
    const QPointF local(at), global(widget->mapToGlobal(at));
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

// The commands of a window that are disabled without saying what would
// enable them: the items of its menu bar's menus (submenus too) and of its
// pop-up menus without a status tip, and its push and tool buttons without a
// tool tip of their own or of the panel that holds them (shown over a
// disabled button), each named by its caption. A button counts where the
// window shows it on any of its pages.
inline QStringList silentDisabledCommands(QWidget &window)
{
    QStringList silent;
    QSet<QAction *> seen;
    std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &items) {
        for (QAction *a : items) {
            if (a->isSeparator() || !a->isVisible() || seen.contains(a)) continue;
            seen << a;
            if (!a->isEnabled() && a->statusTip().isEmpty()) silent << a->text().remove(u'&');
            if (a->menu()) walk(a->menu()->actions());
        }
    };
    // Only the window's own: a window it opened (a child object) answers for itself.
    const auto own = [&window](const QWidget *w) { return w->window() == &window; };
    for (QMenuBar *bar : window.findChildren<QMenuBar *>())
        if (own(bar) && testsupport::shownScope(bar, &window)) walk(bar->actions());
    for (QMenu *menu : window.findChildren<QMenu *>())
        if (menu->parentWidget() && own(menu->parentWidget())) walk(menu->actions());
    const auto told = [&window](QWidget *w) {
        for (; w && w != &window; w = w->parentWidget())
            if (!w->toolTip().isEmpty()) return true;
        return false;
    };
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
        if ((!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b)) || !own(b)) continue;
        // An editor's own buttons (a clear button, a tab bar's arrows) are no commands.
        if (qobject_cast<QLineEdit *>(b->parentWidget()) || qobject_cast<QTabBar *>(b->parentWidget())) continue;
        if (b->isEnabled() || b->text().isEmpty() || !testsupport::shownScope(b, &window)) continue;
        // A tool button of a command says what the command says.
        if (auto *tool = qobject_cast<QToolButton *>(b); tool && tool->defaultAction()) {
            if (tool->defaultAction()->statusTip().isEmpty() && !told(tool->parentWidget()))
                silent << b->objectName() + u' ' + tool->defaultAction()->text().remove(u'&');
            continue;
        }
        if (!told(b)) silent << b->objectName() + u' ' + b->text().remove(u'&');
    }
    return silent;
}

} // namespace uitest

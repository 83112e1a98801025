#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QPushButton;
class QWidget;

namespace plat {

// The commands of a window: actions with their execute and update handlers.
// The update handlers run together once after the events that asked for them
// (scheduleUpdate), or at once (update). A failure of any handler goes one
// way: a command that names its procedure shows the message with a
// " / procedure: <name>" suffix, but a plain error (the officer's to act on:
// a refused record lock, a server that cannot be reached) as it stands; any
// other goes to plat::Uncaught.
class ActionList : public QObject {
    Q_OBJECT
public:
    using Enabled = std::function<bool()>;

    explicit ActionList(QWidget *owner);

    // A new action of the owner (its shortcuts work while the owner has focus).
    QAction *add(const char *name, const QString &caption, const QKeySequence &shortcut = {});
    // What the action does, and whether it is enabled (nothing: its state stays as set).
    void bind(QAction *action, std::function<void()> execute, Enabled enabled = {}, const QString &procedure = {});
    // What enables a bound command, asked while it is disabled: the text is
    // its status tip and tool tip (and so its buttons' and items'), taken
    // away again once it is enabled. An empty text says nothing.
    using Reason = std::function<QString()>;
    void explain(QAction *action, Reason why);

    // A command's state set where its window works it out itself (a frame
    // without a list of its own): enabled when `why` is empty, else disabled
    // saying `why`, as an explained command of a list does.
    static void setState(QAction *action, const QString &why);

    // Runs every update handler now.
    void update();
    // Runs them once the events queued now are handled; several calls run them once.
    void scheduleUpdate();

    // A push button (or a menu item) under a caption of its own that runs the
    // command and follows its enabled state and its status tip (the button's
    // tool tip too). The caption's Alt letter, where it is also the command's
    // key, is the button's alone.
    static QPushButton *button(const char *name, const QString &caption, QAction *command, QWidget *parent);
    // The same for a button that exists already and keeps its caption.
    static void attach(QPushButton *button, QAction *command);
    static void follow(QAction *item, QAction *command, bool triggers = true);

    // Runs a block under the list's failure path; true when it ran to its end.
    static bool guard(const std::function<void()> &block, const QString &procedure = {});

private:
    // The reason as the command's status tip and tool tip (empty: none).
    static void showWhy(QAction *action, const QString &why);

    struct Command {
        QAction *action;
        Enabled enabled;
        QString procedure;
        Reason why;
    };
    QWidget *m_owner;
    QList<Command> m_commands;
    bool m_updatePending = false;
};

} // namespace plat

/*
 * Keeps the commands of a window, and the widgets that stand for them, in step. A triggered action
 * runs its handler through guard() and then asks for an update; such requests gather in one
 * zero-delay timer, after which update() sets each action's enabled state and reason. Buttons and
 * menu items listen to the action's changed signal, so state flows from command to widget while
 * clicks flow back to the command.
 */
#include "platform/ui/ActionList.h"

#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace plat {

ActionList::ActionList(QWidget *owner) : QObject(owner), m_owner(owner) {}

QAction *ActionList::add(const char *name, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, m_owner);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    m_owner->addAction(action);
    return action;
}

void ActionList::bind(QAction *action, std::function<void()> execute, Enabled enabled, const QString &procedure)
{
    m_commands.append({action, std::move(enabled), procedure, {}});
    connect(action, &QAction::triggered, this, [this, execute = std::move(execute), procedure] {
        // guard() swallows the failure, so the update is scheduled even when the handler did not
        // run to its end.
        guard(execute, procedure);
        scheduleUpdate();
    });
}

void ActionList::explain(QAction *action, Reason why)
{
    // Looks only among commands already bound, so bind() has to come before explain().
    for (Command &c : m_commands)
        if (c.action == action) c.why = std::move(why);
}

void ActionList::update()
{
    for (const Command &c : std::as_const(m_commands)) {
        if (!c.enabled) continue;
        // Each command has a guard of its own: one failing handler does not keep the others from
        // being updated.
        guard([&c] {
            const bool enabled = c.enabled();
            c.action->setEnabled(enabled);
            if (!c.why) return;
            showWhy(c.action, enabled ? QString() : c.why());
        }, c.procedure);
    }
}

void ActionList::showWhy(QAction *action, const QString &why)
{
    // Also spares an action that never had a reason: with both texts empty, a tool tip of its own
    // stays.
    if (action->statusTip() == why) return;
    action->setStatusTip(why);
    action->setToolTip(why);
}

void ActionList::setState(QAction *action, const QString &why)
{
    action->setEnabled(why.isEmpty());
    showWhy(action, why);
}

void ActionList::scheduleUpdate()
{
    if (m_updatePending) return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the handlers run, so a request made by one of them starts another pass
        // instead of being lost.
        m_updatePending = false;
        update();
    });
}

QPushButton *ActionList::button(const char *name, const QString &caption, QAction *command, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    attach(button, command);
    return button;
}

void ActionList::attach(QPushButton *button, QAction *command)
{
    // The Alt letter of the button's caption that is also the command's key
    // stays the button's alone: two owners of one key answer neither, and
    // the button runs the command.
    if (!button->shortcut().isEmpty() && command->shortcuts().contains(button->shortcut())) {
        // A button captioned "&Save" owns Alt+S: a command with Ctrl+S and Alt+S keeps only
        // Ctrl+S.
        QList<QKeySequence> keys = command->shortcuts();
        keys.removeAll(button->shortcut());
        command->setShortcuts(keys);
    }
    // The command's status tip (why it cannot be used, say) is the button's tool tip and status tip.
    const auto followCommand = [button, command] {
        button->setEnabled(command->isEnabled());
        button->setToolTip(command->statusTip());
        button->setStatusTip(command->statusTip());
    };
    // The signal tells later changes only, so the present state is copied once by hand.
    followCommand();
    connect(command, &QAction::changed, button, followCommand);
    connect(button, &QPushButton::clicked, command, &QAction::trigger);
}

void ActionList::follow(QAction *item, QAction *command, bool triggers)
{
    const auto followCommand = [item, command] {
        item->setEnabled(command->isEnabled());
        // With no tip on either side the item keeps its own tool tip. The item's side is tested
        // too, so that a reason the command has dropped is cleared here and the tool tip returns
        // to the item's text.
        if (!command->statusTip().isEmpty() || !item->statusTip().isEmpty()) {
            item->setStatusTip(command->statusTip());
            item->setToolTip(command->statusTip().isEmpty() ? item->text() : command->statusTip());
        }
    };
    followCommand();
    connect(command, &QAction::changed, item, followCommand);
    if (triggers) connect(item, &QAction::triggered, command, &QAction::trigger);
}

bool ActionList::guard(const std::function<void()> &block, const QString &procedure)
{
    try {
        block();
        return true;
    } catch (const AbortError &) {
        return false;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // Without a procedure Uncaught decides and counts. With one, the message is shown below
        // and reaches neither the crash hook nor shownCount().
        if (procedure.isEmpty()) {
            Uncaught::handle(error);
            return false;
        }
        // A plain error (the officer's to act on) is told as it stands.
        const QString message = Uncaught::toldText(error, QStringLiteral(" / procedure: ") + procedure);
        // Run under Uncaught so that a prompt that throws does not escape from guard().
        Uncaught::run([&] { Prompt::current().error(message); });
        return false;
    }
}

} // namespace plat

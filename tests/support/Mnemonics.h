#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPair>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <optional>

namespace testsupport {

// The Alt letter a caption underlines ("&Find" gives F; "&&" is a plain
// ampersand), empty when it has none.
inline QString mnemonicOf(const QString &caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&') continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return {};
}

// Where a widget of a window answers its keys: the pages of stacked
// widgets (a tab widget's pages too) it sits on, each as the stack and the
// page's index. Two widgets on different pages of one stack are never shown
// together; everything else of the window is.
using KeyScope = QList<QPair<const QStackedWidget *, int>>;

inline bool scopesMeet(const KeyScope &a, const KeyScope &b)
{
    for (const auto &[stack, page] : a)
        for (const auto &[otherStack, otherPage] : b)
            if (stack == otherStack && page != otherPage) return false;
    return true;
}

// The scope of a widget that the window shows on some page (a page of a
// stack counts as shown while its tab is offered), enabled or not; nothing
// when it is hidden.
inline std::optional<KeyScope> shownScope(const QWidget *w, const QWidget *window)
{
    KeyScope scope;
    for (const QWidget *at = w; at && at != window; at = at->parentWidget()) {
        if (auto *stack = qobject_cast<const QStackedWidget *>(at->parentWidget())) {
            const int page = stack->indexOf(const_cast<QWidget *>(at));
            if (page >= 0) {
                if (auto *tabs = qobject_cast<const QTabWidget *>(stack->parentWidget()))
                    if (!tabs->isTabVisible(page) || !tabs->isTabEnabled(page)) return std::nullopt;
                scope << qMakePair(stack, page);
                continue;
            }
        }
        if (at->isHidden()) return std::nullopt;
    }
    return scope;
}

// The scope of a widget that the officer can reach: shown on some page and enabled.
inline std::optional<KeyScope> reachableScope(const QWidget *w, const QWidget *window)
{
    if (!w->isEnabled()) return std::nullopt;
    return shownScope(w, window);
}

// Every owner of an Alt+letter key in a window: the menu bar's titles, the
// buttons, check boxes and group boxes, the labels that lead to a field,
// the tabs of its page bars, and the shortcuts of its commands and of its
// own shortcut objects. Only what the officer can reach counts (shown, on
// any page of the window, and enabled); a pop-up menu's items answer only
// inside it. The answer lists each letter that two owners shown together
// claim, with the claimants.
inline QStringList mnemonicClashes(QWidget *window)
{
    struct Claim {
        QString who;
        KeyScope scope;
    };
    QMap<QString, QList<Claim>> owners;
    const auto claim = [&owners](const QString &letter, const QString &who, const KeyScope &scope) {
        if (!letter.isEmpty()) owners[letter].append(Claim{who, scope});
    };
    const auto altLetter = [](const QKeySequence &keys) -> QString {
        if (keys.count() != 1) return {};
        const QKeyCombination k = keys[0];
        if (k.keyboardModifiers() != Qt::AltModifier) return {};
        const int key = k.key();
        if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return QString(QChar(key));
        return {};
    };
    const auto name = [](const QObject *o, const QString &caption) {
        return QStringLiteral("%1 \"%2\"").arg(o->objectName(), caption);
    };
    QList<QPair<QAction *, KeyScope>> actions;
    for (QAction *a : window->actions()) actions.append(qMakePair(a, KeyScope()));
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || qobject_cast<QMenu *>(w)) continue;
        const std::optional<KeyScope> scope = reachableScope(w, window);
        if (!scope) continue;
        // Commands held by a widget answer their keys wherever the focus is in the window.
        for (QAction *a : w->actions()) actions.append(qMakePair(a, *scope));
        if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (QAction *a : bar->actions())
                if (a->isVisible() && a->isEnabled()) claim(mnemonicOf(a->text()), QStringLiteral("menu \"%1\"").arg(a->text()), *scope);
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // The key the caption's letter gave the button, unless the window took it back.
            claim(altLetter(b->shortcut()), name(b, b->text()), *scope);
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            // A group box's title letter takes the focus into the group, checkable or not.
            claim(mnemonicOf(g->title()), name(g, g->title()), *scope);
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->buddy() && reachableScope(l->buddy(), window)) claim(mnemonicOf(l->text()), name(l, l->text()), *scope);
        } else if (auto *t = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i) && t->isTabEnabled(i)) claim(mnemonicOf(t->tabText(i)), name(t, t->tabText(i)), *scope);
        }
        // An item of the menu bar's menus answers its shortcut from the whole window.
        if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            std::function<void(const QList<QAction *> &)> walkMenus = [&](const QList<QAction *> &items) {
                for (QAction *a : items) {
                    if (a->menu()) walkMenus(a->menu()->actions());
                    else actions.append(qMakePair(a, *scope));
                }
            };
            walkMenus(bar->actions());
        }
    }
    QSet<QAction *> seen;
    for (const auto &[a, scope] : std::as_const(actions)) {
        if (seen.contains(a) || !a->isEnabled() || a->isSeparator() || a->menu()) continue;
        seen << a;
        for (const QKeySequence &keys : a->shortcuts())
            claim(altLetter(keys), QStringLiteral("command %1").arg(a->objectName().isEmpty() ? a->text() : a->objectName()), scope);
    }
    for (QShortcut *s : window->findChildren<QShortcut *>()) {
        if (!s->isEnabled()) continue;
        auto *holder = qobject_cast<QWidget *>(s->parent());
        if (holder && holder->window() != window) continue;
        const std::optional<KeyScope> scope = holder ? reachableScope(holder, window) : KeyScope();
        if (scope) claim(altLetter(s->key()), QStringLiteral("shortcut %1").arg(s->objectName()), *scope);
    }
    QStringList clashes;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        QStringList clashing;
        for (int i = 0; i < it->size(); ++i)
            for (int j = i + 1; j < it->size(); ++j)
                if (scopesMeet(it->at(i).scope, it->at(j).scope))
                    for (const QString &who : {it->at(i).who, it->at(j).who})
                        if (!clashing.contains(who)) clashing << who;
        if (!clashing.isEmpty()) clashes << QStringLiteral("Alt+%1: %2").arg(it.key(), clashing.join(QStringLiteral(", ")));
    }
    return clashes;
}

} // namespace testsupport

#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>
#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <functional>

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

// Every owner of an Alt+letter key in a window as it is shown now: the
// menu bar's titles, the buttons, check boxes and group boxes, the labels
// that lead to a field, the tabs of its page bars, and the shortcuts of its
// commands and of its own shortcut objects. Only what the officer can reach
// now counts (shown and enabled); a pop-up menu's items answer only inside it.
// The answer lists each letter that two of them claim, with the claimants.
inline QStringList mnemonicClashes(QWidget *window)
{
    QMap<QString, QStringList> owners;
    const auto claim = [&owners](const QString &letter, const QString &who) {
        if (!letter.isEmpty()) owners[letter] << who;
    };
    const auto reachable = [window](const QWidget *w) { return w->isVisibleTo(window) && w->isEnabled(); };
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
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !reachable(w)) continue;
        if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (QAction *a : bar->actions())
                if (a->isVisible()) claim(mnemonicOf(a->text()), QStringLiteral("menu \"%1\"").arg(a->text()));
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            claim(mnemonicOf(b->text()), name(b, b->text()));
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            if (g->isCheckable()) claim(mnemonicOf(g->title()), name(g, g->title()));
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->buddy() && reachable(l->buddy())) claim(mnemonicOf(l->text()), name(l, l->text()));
        } else if (auto *t = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i) && t->isTabEnabled(i)) claim(mnemonicOf(t->tabText(i)), name(t, t->tabText(i)));
        }
    }
    // Commands held by the window or its widgets answer their keys wherever the focus is in it.
    QList<QAction *> actions = window->actions();
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && !qobject_cast<QMenu *>(w) && reachable(w)) actions += w->actions();
    // An item of the menu bar's menus answers its shortcut from the whole window.
    std::function<void(const QList<QAction *> &)> walkMenus = [&](const QList<QAction *> &items) {
        for (QAction *a : items) {
            if (a->menu()) walkMenus(a->menu()->actions());
            else actions << a;
        }
    };
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        if (bar->window() == window) walkMenus(bar->actions());
    QSet<QAction *> seen;
    for (QAction *a : actions) {
        if (seen.contains(a) || !a->isEnabled() || a->isSeparator() || a->menu()) continue;
        seen << a;
        for (const QKeySequence &keys : a->shortcuts()) claim(altLetter(keys), QStringLiteral("command %1").arg(a->objectName().isEmpty() ? a->text() : a->objectName()));
    }
    for (QShortcut *s : window->findChildren<QShortcut *>())
        if (s->isEnabled()) claim(altLetter(s->key()), QStringLiteral("shortcut %1").arg(s->objectName()));
    QStringList clashes;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it->size() > 1) clashes << QStringLiteral("Alt+%1: %2").arg(it.key(), it->join(QStringLiteral(", ")));
    return clashes;
}

} // namespace testsupport

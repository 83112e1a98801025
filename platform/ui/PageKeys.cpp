/*
 * Turns the pages of a tab widget from shortcuts that belong to the whole window. A shortcut
 * passes a step of 1 or -1, the next page that is visible and enabled comes in front, and the
 * focus then goes to the first widget Tab would reach there, or to the tab bar when the page has
 * none.
 */
#include "platform/ui/PageKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace plat {

QWidget *firstTabStop(QWidget *page)
{
    if (!page) return nullptr;
    if (QWidget *proxy = page->focusProxy(); proxy && proxy->isVisibleTo(page->window()) && proxy->isEnabled()) return proxy;
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        // The focus chain is a ring through the whole window, so widgets outside the page are
        // passed over and meeting the page again ends the search.
        if (!page->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(page->window()) && w->isEnabled()) return w;
    }
    return nullptr;
}

namespace {

void turnPage(QTabWidget *pages, int step)
{
    const int count = pages->count();
    for (int i = 1; i < count; ++i) {
        // The second modulo brings a negative remainder back into range: from page 0 of 4 with
        // step -1, (-1 + 4) % 4 is 3.
        const int at = ((pages->currentIndex() + step * i) % count + count) % count;
        if (!pages->isTabVisible(at) || !pages->isTabEnabled(at)) continue;
        pages->setCurrentIndex(at);
        if (QWidget *first = firstTabStop(pages->currentWidget())) first->setFocus(Qt::TabFocusReason);
        else pages->tabBar()->setFocus(Qt::TabFocusReason);
        return;
    }
}

} // namespace

void bindPageKeys(QTabWidget *pages, QWidget *window)
{
    const auto bind = [pages, window](const QKeySequence &keys, int step) {
        auto *shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, pages, [pages, step] { turnPage(pages, step); });
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    bind(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    // Shift+Tab arrives as Backtab.
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    bind(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

} // namespace plat

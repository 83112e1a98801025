#pragma once

class QTabWidget;
class QWidget;

namespace plat {

// The keys that turn a window's pages from anywhere in it, as desktops do:
// Ctrl+Tab and Ctrl+PgDn the next page, Ctrl+Shift+Tab and Ctrl+PgUp the
// previous one, round the ends, over hidden or disabled pages. The page that
// comes in front takes the focus on its first field, so the keyboard is
// never left behind on a page no longer shown.
void bindPageKeys(QTabWidget *pages, QWidget *window);

// The first widget of a page that Tab would reach (the page's focus proxy
// first), or nullptr.
QWidget *firstTabStop(QWidget *page);

} // namespace plat

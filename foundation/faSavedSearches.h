#pragma once

#include "foundation/utSavedSearch.h"

#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTimer;
class TQvMSQuery;

namespace plat {
class Connection;
}

using TQvOpenSearchEvent = std::function<void(const QString &ASearchState)>;

// The searches a user saved for one program, kept in SavedSearches by program
// name and the user's person number. Opening one hands its search text to the
// paired search frame (OnOpenSearch). Save names a new search "Search n" (the
// first number free) and lets the user rename it at once; a name another
// search has, in any letter case, is refused.
class TfraSavedSearches : public QFrame {
    Q_OBJECT
public:
    explicit TfraSavedSearches(QWidget *AOwner = nullptr);
    ~TfraSavedSearches() override;

    TQvOpenSearchEvent OnOpenSearch;
    QString ProgramName() const { return FProgramName; }
    void SetProgramName(const QString &value);
    QString PerNo() const { return FPerNo; }
    void SetPerNo(const QString &value);
    plat::Connection *Connection() const;
    void SetConnection(plat::Connection *value);
    bool UseWindowsFontsAndColors() const { return FUseWindowsFontsAndColors; }
    void SetUseWindowsFontsAndColors(bool value);
    // Its caption follows the list's visibility; its click shows or hides the list.
    void SetShowHideSavedSearchesMenuItem(QAction *item);
    QAction *ShowHideSavedSearchesMenuItem() const { return FShowHideSavedSearchesMenuItem; }
    // Shown and hidden with the list (the bar that sizes it, when there is one).
    QPointer<QWidget> SavedSearchesSplitter;
    // Shows or hides the list, its splitter and the menu item's caption.
    void setVisible(bool visible) override;

    void SaveSearch(const QString &ASearchState, const QString &ASearchSummary);
    void LoadSearchList();
    void RefreshSavedList();

    // --- handlers
    void miSavedSearchOpenClick();
    void miSavedSearchDeleteClick();
    void miSavedSearchRenameClick();
    void miRefreshSearchesClick();
    void lvSavedSearchesEdited(QListWidgetItem *item);

    // The saved search of an item, or none.
    TQvSavedSearch *SearchOf(QListWidgetItem *item) const;

    // --- components
    QGroupBox *gbSavedSearches = nullptr;
    QListWidget *lvSavedSearches = nullptr;
    QMenu *pmSavedSearches = nullptr;
    TQvMSQuery *qrySavedSearches = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidgetItem *AddItem(std::unique_ptr<TQvSavedSearch> search, const QString &name);
    void RemoveItem(QListWidgetItem *item);
    void ClearItems();
    bool LocateRow(const QString &uniqueKey);

    QString FProgramName;
    QString FPerNo;
    bool FUseWindowsFontsAndColors = false;
    QPointer<QAction> FShowHideSavedSearchesMenuItem;
    QTimer *FTimer = nullptr;
    std::vector<std::unique_ptr<TQvSavedSearch>> FSearches;
};

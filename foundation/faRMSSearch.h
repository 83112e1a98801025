#pragma once

#include "foundation/utFilter.h"

#include <QFrame>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace plat {
class ActionList;
class Dataset;
} // namespace plat

using TQvSaveSearchEvent = std::function<void(const QString &ASearchState, const QString &ASearchSummary)>;

// The base of every search frame: pages of search controls bound to the
// filters of a filter list, Search (F8), Clear (F10) and Save Search (F9), an
// advanced mode in which the criteria of all pages combine, a summary of the
// criteria and a result counter that warns when the result limit is reached.
//
// A descendant adds its pages with AddSearchPage (a filter's GroupIndex is
// the tab index of the page holding its controls) and calls CreateFilters
// from its constructor to build the filters and bind them to its controls.
class TfraRMSSearch : public QFrame {
    Q_OBJECT
public:
    explicit TfraRMSSearch(QWidget *AOwner = nullptr);
    ~TfraRMSSearch() override;

    TFilterList *FilterList() const { return FFilterList.get(); }
    plat::Dataset *DataSet() const { return FFilterList->DataSet(); }
    // The list the frame searches; the count beside the buttons follows its
    // rows, whether a search or anything else read them.
    void SetDataSet(plat::Dataset *dataset);
    TQvSaveSearchEvent OnSaveSearch;
    std::function<void(TfraRMSSearch *Sender)> OnSearchComplete;
    // The summary built with the last search text.
    QString sSearchSummary;
    bool AdvancedSearchEnabled() const { return FAdvancedSearchEnabled; }
    virtual void SetAdvancedSearchEnabled(bool value);
    // The active page index, "1"/"0" for advanced mode and the filters' state text.
    QString SearchString();
    // Restores the page, the mode and the criteria of a search text and runs it.
    void SetSearchString(const QString &value);

    virtual void Search();
    void ClearAll();
    virtual void ClearSearchResults();
    void FocusFirstSearchField();
    void UpdateResultCountDisplay(bool ShowWarning);
    // The page is inserted before the advanced page; answers its tab index.
    int AddSearchPage(QWidget *page, const QString &caption);

    // --- handlers
    void actApplyExecute();
    void actClearAllExecute();
    void actSaveExecute();
    void ckAdvancedSearchEnabledClick();
    void pcSearchChange(int index);
    // Bound by descendants to their controls.
    void EditExit();
    void DatePickerCloseUp();
    void LookupComboCloseup();
    void CheckBoxClick();
    void ReportNumberEditExit(QLineEdit *edit);

    // --- components
    QTabWidget *pcSearch = nullptr;
    QWidget *tsAdvancedSearch = nullptr;
    QPlainTextEdit *mmSummary = nullptr;
    QLabel *lblCount = nullptr;
    QLabel *lblResultCount = nullptr;
    QPushButton *btnClearAll = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnSave = nullptr;
    QCheckBox *ckAdvancedSearchEnabled = nullptr;
    QAction *actClearAll = nullptr;
    QAction *actApply = nullptr;
    QAction *actSave = nullptr;

protected:
    // Builds the filters, binds them to the controls and adds them to the list.
    virtual void CreateFilters(TFilterList &AFilterList) = 0;
    // Runs before every search and before the search text is built.
    virtual void BeforeSearch() {}
    virtual void DoSearchComplete();
    // The list's summary as the memo's lines and its tool tip.
    void RefreshSummary();

private:
    // Enter in a search field searches, as F8 does.
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::unique_ptr<TFilterList> FFilterList;
    QList<QMetaObject::Connection> FCountConnections;
    plat::ActionList *FActions = nullptr;
    bool FAdvancedSearchEnabled = false;
};

#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QAction;
class TfrmPXMainMenu;
namespace plat {
class Dataset;
}

// The desk's sort: the sort commands of the Sort menu, the title clicks of the
// inmate and visitor grids, and the sort each list page reads. The stored
// sort is an ORDER BY column list without table prefixes ("LNAME", "DATE DESC").
class TPXDeskSort : public QObject {
    Q_OBJECT
public:
    explicit TPXDeskSort(TfrmPXMainMenu &window);

    // The sort as the page in front reads it; on the inmate page a visitor
    // column falls back to By Last Name (which is run).
    QString Read();
    // Stores the sort (its table prefixes removed) and gives it to the list of
    // the page in front when that list has its first column.
    void Write(const QString &value);
    // The sort command of a stored sort, or nullptr.
    QAction *ActionOf(const QString &stored) const;

private:
    void SortMenuShown();
    void TitleClicked(int page, int section);
    plat::Dataset *PageList(int page) const;

    TfrmPXMainMenu &m_window;
    // The order each list was made with, kept under every sort.
    QHash<const plat::Dataset *, QString> m_ownOrder;
};

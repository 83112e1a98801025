#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace plat {
class DataGrid;
class Dataset;
} // namespace plat

// A column the sorter cannot sort by.
class EGridSorterError : public std::runtime_error {
public:
    explicit EGridSorterError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Sorts a data grid's list by a click on a column title, through the list's
// ORDER BY: the same title again turns the direction, another title sorts
// ascending. The sorted title shows the direction.
class TQvGridSorter : public QObject {
    Q_OBJECT
public:
    using TQvGridSorterEvent = std::function<void(TQvGridSorter &)>;

    TQvGridSorter(QObject *AOwner, plat::DataGrid *AGrid);

    plat::DataGrid *Grid() const { return FGrid; }
    plat::Dataset *DataSet() const { return FDataSet; }
    bool SortDescending() const { return FSortDescending; }
    QString SortFieldName() const { return FSortFieldName; }
    QString SortFieldDisplayLabel() const { return FSortFieldDisplayLabel; }
    QString SortExpression() const { return FSortExpression; }
    // One line per column: "COLUMN=expression", the expression optionally
    // holding its caption in square brackets ("NAME=LNAME, FNAME [Name]").
    QStringList AltSortDefs;
    // Columns appended to every sort (not repeated when the sort has them).
    QString SecondarySortFields;
    TQvGridSorterEvent BeforeSort, AfterSort;

    // Sorts by the column; throws EGridSorterError for a column that cannot be sorted.
    void SetSortOrder(const QString &ASortFieldName, bool ASortDescending);
    // A click on the title of the column: sorts, or shows "This column cannot be sorted.".
    void TitleClick(const QString &AFieldName);

private:
    plat::DataGrid *FGrid;
    plat::Dataset *FDataSet;
    bool FSortDescending = false;
    QString FSortFieldName, FSortFieldDisplayLabel, FSortExpression;
};

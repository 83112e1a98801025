#pragma once

#include "platform/report/TableExport.h"
#include "platform/ui/DatasetModel.h"

#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace plat {

class DataSource;

// How a grid shows one field: its title, the title group it sits under (empty:
// none), its kind and width, and optionally a look of its own.
struct GridColumn {
    // Check: a flag as a check box. RichText: formatted text as one plain line.
    // Mark: a box the user ticks per row; the grid keeps the ticked rows by the
    // value of its mark key field.
    enum Kind { Text, Check, RichText, Mark };
    // The cell's data for a role from the field's value; nullopt leaves the role
    // to the column's kind.
    using Display = std::function<std::optional<QVariant>(const QVariant &value, int role)>;

    QString field;
    QString title;
    QString group;
    Kind kind = Text;
    // Width in characters (0: fitted to the title).
    int width = 0;
    Display display;
    // The column takes the room the others leave: the grid's width is shared
    // out so that the columns beside a long text stay in view.
    bool fill = false;
};

// A look of a cell that knows its row, asked before the column's own look:
// the cell's data for a role, or nullopt to leave the role to the column.
// Whatever it gives is what the grid shows, tells in a tip and hands out.
using CellLook = std::function<std::optional<QVariant>(int row, const QString &field, int role)>;

// The model of a dataset grid: the dataset's rows in the grid's columns. The
// grids show; only a grid made editable lets its cells be edited.
class GridModel : public DatasetModel {
    Q_OBJECT
public:
    GridModel(Dataset *dataSet, const QList<GridColumn> &columns, QObject *parent = nullptr);

    // The column spec of a model column (nullptr when the dataset lacks the field).
    const GridColumn *columnSpec(int column) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The grid's marks changed: the mark columns are painted again.
    void refreshMarks();
    void setCellLook(const CellLook &look) { m_look = look; }

private:
    QList<GridColumn> m_columns;
    CellLook m_look;
    // The spec of each model column, found on first asking (none: the dataset lacks it).
    mutable std::vector<std::optional<const GridColumn *>> m_specOfColumn;
};

// A column title row under title groups: grouped columns show their group
// over their own title, the others one title over both rows.
class GroupedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GroupedHeader(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QString groupOf(int logicalIndex) const;
};

// A grid over a data source (or one dataset), following the source when it
// is pointed at another dataset. Read-only unless made editable.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    DataGrid(const QString &name, const QList<GridColumn> &columns, QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    void setDataSet(Dataset *dataSet);
    Dataset *dataSet() const;
    GridModel *gridModel() const { return m_model; }
    const QList<GridColumn> &columns() const { return m_columns; }
    // Shows these columns from now on (titles renamed, columns left out).
    void setColumns(const QList<GridColumn> &columns);
    // The field names of the columns shown now, in order.
    QStringList visibleFields() const;
    // A popup menu shown on a right click (and the menu keys); with a test,
    // only while it answers true.
    void setPopupMenu(QMenu *menu, std::function<bool()> allowed = {});
    // A row-aware look over every cell (colours, and texts that must not
    // leave the grid); kept across datasets.
    void setCellLook(const CellLook &look);
    // The look's state changed: the cells are painted again.
    void refreshLook();
    // Cells edited in place (a key or a click on the selected cell), the row
    // written by the writer when given; kept across datasets.
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }
    void setRowWriter(const DatasetModel::RowWriter &writer);

    // The shown columns' titles and the rows' texts as the grid shows them
    // (a flag reads "Yes" or "No"): everything that leaves the grid takes
    // its texts from here. Every row when `rows` is empty.
    TextTable shownTable(const QString &title, const QList<int> &rows = {}) const;
    // The selected rows to the clipboard, tab-separated under the titles.
    void copySelection() const;

    // Ticked rows of a Mark column, by the value of the key field. They outlive
    // re-reads of the list; a key the list no longer has counts for nothing.
    void setMarkKeyField(const QString &field) { m_markKeyField = field; }
    QString keyOfRow(int row) const;
    bool isMarked(const QString &key) const { return !key.isEmpty() && m_marked.contains(key); }
    void setMarked(const QString &key, bool on);
    void clearMarks();
    // The ticked rows the list has, in its order.
    QStringList markedKeys() const;

    // The width of the frame a grid with the keyboard wears.
    static constexpr int kFocusFrameWidth = 2;

signals:
    void marksChanged();
    // Enter on the current row, or a double click on a row, of a grid that is
    // not edited in place: the row is asked for (its window's View).
    void rowActivated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Copy stays the grid's where a window binds the same keys to a command.
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebind(Dataset *dataSet);
    void sizeColumns();

    CellLook m_look;
    DatasetModel::RowWriter m_writer;
    bool m_editable = false;
    QString m_markKeyField;
    QSet<QString> m_marked;
    QList<GridColumn> m_columns;
    QPointer<GridModel> m_model;
    // The columns were sized to the model's rows (once per model); a grid
    // not shown is sized to its rows when it is first shown.
    bool m_widthsSized = false;
    bool m_widthsWhenShown = false;
    QPointer<DataSource> m_source;
    QPointer<QMenu> m_popup;
    std::function<bool()> m_popupAllowed;
};

} // namespace plat

#pragma once

#include "platform/db/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;

namespace plat {

// A grid's view of a dataset: one column per visible field (or the fields
// named), one row per row of the dataset, following its current row. Editing a
// cell puts the dataset into edit and writes the field; the row is posted when
// the grid moves to another row or calls submit(), and revert() (Escape in the
// cell editor) cancels the row's edit. A write that fails is reported as any
// uncaught error is (plat::Uncaught) and then signalled by editFailed.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    // Shows these fields, in this order (";"-separated); empty shows every visible field.
    void setColumns(const QString &fieldNames);
    void setEditable(bool on) { m_editable = on; }
    bool isEditable() const { return m_editable; }
    // How an edited row is written when the view submits it or leaves it;
    // false keeps the view on the row. Without one the dataset posts it.
    using RowWriter = std::function<bool()>;
    void setRowWriter(const RowWriter &writer) { m_writer = writer; }
    // Shows the model in the view with editors that keep empty values empty, and
    // keeps the view's current row and the dataset's current row together.
    void attachView(QAbstractItemView *view);
    Dataset *dataset() const { return m_dataset; }
    Field *fieldOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool submit() override;
    void revert() override;

signals:
    // The dataset's current row moved (for the view's selection).
    void currentRowChanged(int row);
    // A write was refused (and has been reported); the text is for the user.
    void editFailed(const QString &message);

private:
    void reportFailure();
    void viewRowChanged(QAbstractItemView *view, const QModelIndex &current);
    void rebuildColumns();
    QPointer<Dataset> m_dataset;
    QString m_columnNames;
    QList<int> m_columns;
    RowWriter m_writer;
    bool m_editable = false;
    bool m_submitFailed = false;
    bool m_restoring = false;
};

// The cell editors of a dataset grid: date-time fields get a nullable
// date-time editor (date or time only when the field's display format says so).
class DatasetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace plat

/*
 * Joins a dataset and an item view in both directions: dataset signals become model signals, while
 * cell edits, submits and row changes in the view become calls on the dataset. Columns are
 * positions in m_columns, which holds field indexes, and fieldOfColumn() makes the checked step
 * from one to the other. An edit goes from the delegate through setData() into the dataset's
 * current row and is written later, by submit() or when viewRowChanged() leaves the row.
 * m_restoring marks view moves made by the model itself, and m_submitFailed holds back repeated
 * attempts until the event loop runs again.
 */
#include "platform/ui/DatasetModel.h"

#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/db/Filter.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/seam/Uncaught.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTimer>

namespace plat {

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    connect(dataset, &Dataset::reset, this, [this] {
        // A reset may bring other fields, so the indexes are rebuilt inside the reset, before the
        // view asks for cells again.
        beginResetModel();
        rebuildColumns();
        endResetModel();
    });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataset, &Dataset::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(dataset, &Dataset::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
    connect(dataset, &Dataset::currentChanged, this, &DatasetModel::currentRowChanged);
    rebuildColumns();
}

void DatasetModel::setColumns(const QString &fieldNames)
{
    beginResetModel();
    m_columnNames = fieldNames;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::rebuildColumns()
{
    // With fields Id at index 0 and Name at 3, "Name; Id" gives the columns 3, 0. A name that
    // finds no field is skipped, and a name given twice makes two columns.
    m_columns.clear();
    if (!m_dataset) return;
    if (m_columnNames.trimmed().isEmpty()) {
        for (int i = 0; i < m_dataset->fieldCount(); ++i)
            if (m_dataset->field(i).isVisible()) m_columns << i;
        return;
    }
    for (const QString &n : m_columnNames.split(u';', Qt::SkipEmptyParts))
        if (Field *f = m_dataset->findField(n.trimmed())) m_columns << f->index();
}

Field *DatasetModel::fieldOfColumn(int column) const
{
    // Callers pass index.column() unchecked: an invalid index has column -1 and ends here as null.
    // A non-null result also means that the dataset still exists.
    if (!m_dataset || column < 0 || column >= m_columns.size()) return nullptr;
    return &m_dataset->field(m_columns.at(column));
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    if (parent.isValid() || !m_dataset || !m_dataset->isActive()) return 0;
    return m_dataset->rowCountForView();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    Field *f = fieldOfColumn(index.column());
    if (!f || !index.isValid()) return {};
    const QVariant v = m_dataset->valueAt(index.row(), f->index());
    if (role == Qt::EditRole) {
        // Numbers are edited as text: the stock spin boxes would show an empty
        // value as 0, cut decimals to two, and cannot show money at all.
        const bool empty = v.isNull() || !v.isValid();
        switch (f->type()) {
        case DataType::Integer: return empty ? QString() : QString::number(v.toLongLong());
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is edited as 0.3, not
        // 0.30000000000000004.
        case DataType::Float: return empty ? QString() : QString::number(v.toDouble(), 'g', 15);
        case DataType::Money: return empty ? QString() : v.value<Money>().toString();
        default: return v;
        }
    }
    if (role == Qt::DisplayRole) {
        // The field's own text function comes before the empty check, so it can also give a text
        // for an empty value.
        if (f->onGetText) return f->onGetText(v);
        if (v.isNull() || !v.isValid()) return QString();
        // The type of the value decides here, not the type of the field.
        if (v.metaType().id() == QMetaType::QDateTime) {
            return Values::shownText(v.toDateTime(), f->displayFormat());
        }
        if (v.metaType().id() == qMetaTypeId<Money>()) return v.value<Money>().toString();
        return v.toString();
    }
    if (role == Qt::TextAlignmentRole) {
        switch (f->type()) {
        case DataType::Integer:
        case DataType::Float:
        case DataType::Money: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
        }
    }
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (Field *f = fieldOfColumn(section)) return f->displayLabel();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    Field *f = fieldOfColumn(index.column());
    // A non-null field implies a live dataset, so m_dataset is used after f has been tested.
    if (m_editable && f && f->kind() == FieldKind::Data && !f->isReadOnly() && !m_dataset->isReadOnly())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_editable || !m_dataset) return false;
    Field *f = fieldOfColumn(index.column());
    if (!f) return false;
    // An empty cell means no value, as in the bound editors.
    const QVariant v = value.metaType().id() == QMetaType::QString && value.toString().isEmpty() ? QVariant() : value;
    try {
        // A field writes to the current row, so the dataset moves to the edited row first. View
        // rows count from 0 and record numbers from 1: view row 4 is record 5.
        if (m_dataset->currentViewRow() != index.row()) m_dataset->setRecNo(index.row() + 1);
        // Closing an editor that changed nothing neither edits nor locks the row.
        if (!m_dataset->isEditing() && compareValues(f->value(), v, false) == 0) return true;
        // The first changed cell opens the edit; later cells of the same row join it.
        if (!m_dataset->isEditing()) m_dataset->edit();
        f->setValue(v);
        return true;
    } catch (...) {
        // The exception ends here, since it must not pass through the Qt code that called the
        // model.
        reportFailure();
        return false;
    }
}

bool DatasetModel::submit()
{
    if (!m_dataset || !m_dataset->isEditing()) return true;
    // The view submits more than once while it changes rows: one attempt, one message.
    if (m_submitFailed || m_restoring) return false;
    try {
        if (m_writer) {
            // A writer that returns false gets no message from here; one that throws is reported
            // below like a failed post.
            if (m_writer()) return true;
            m_submitFailed = true;
            // The zero timer fires once control is back in the event loop: further submits within
            // the same event fail quietly, and the user's next attempt is a real one.
            QTimer::singleShot(0, this, [this] { m_submitFailed = false; });
            return false;
        }
        m_dataset->post();
        return true;
    } catch (...) {
        reportFailure();
        m_submitFailed = true;
        QTimer::singleShot(0, this, [this] { m_submitFailed = false; });
        return false;
    }
}

void DatasetModel::revert()
{
    if (!m_dataset || !m_dataset->isEditing()) return;
    try {
        m_dataset->cancel();
    } catch (...) {
        reportFailure();
    }
}

// Call this only from inside a catch block, since it takes the exception being handled. An
// AbortError still goes to Uncaught::handle() but emits no editFailed.
void DatasetModel::reportFailure()
{
    const std::exception_ptr error = std::current_exception();
    Uncaught::handle(error);
    bool abort = false;
    try {
        std::rethrow_exception(error);
    } catch (const AbortError &) {
        abort = true;
    } catch (...) {
    }
    if (!abort) emit editFailed(Uncaught::messageOf(error));
}

void DatasetModel::attachView(QAbstractItemView *view)
{
    // Setting the model gives the view a new selection model, so this comes before the connection
    // to it below.
    view->setModel(this);
    // The view does not take ownership of a delegate set on it; being its parent is what deletes
    // it.
    view->setItemDelegate(new DatasetDelegate(view));
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, view](const QModelIndex &current) { viewRowChanged(view, current); });
    connect(this, &DatasetModel::currentRowChanged, view, [this, view](int row) {
        if (row < 0 || row >= rowCount()) return;
        const QModelIndex current = view->currentIndex();
        // The view is already there, usually because its own move caused the signal; this ends the
        // echo and keeps the column.
        if (current.isValid() && current.row() == row) return;
        // The view follows the dataset (a row inserted or found by code): that
        // is no leaving of a row, so nothing is written.
        m_restoring = true;
        view->setCurrentIndex(index(row, current.isValid() ? current.column() : 0));
        m_restoring = false;
    });
    // The view starts on the dataset's row: no row is left, so a row being
    // inserted or edited is not written (the view submits on a new current row).
    if (m_dataset && m_dataset->currentViewRow() >= 0) {
        m_restoring = true;
        view->setCurrentIndex(index(m_dataset->currentViewRow(), 0));
        m_restoring = false;
    }
}

void DatasetModel::viewRowChanged(QAbstractItemView *view, const QModelIndex &current)
{
    if (!m_dataset || !current.isValid() || m_restoring) return;
    // After a submit that failed in this same event the move is not tried again, and the view is
    // sent back below.
    if (!m_submitFailed && m_dataset->currentViewRow() != current.row()) {
        try {
            // The row being left is written the model's way before the move.
            if (!m_writer || !m_dataset->isEditing() || m_writer()) m_dataset->setRecNo(current.row() + 1);
        } catch (...) {
            reportFailure();
        }
    }
    // Success is judged by where the dataset stands, which covers a writer's refusal, an exception
    // and a skipped attempt alike.
    if (m_dataset->currentViewRow() == current.row()) return;
    // The row could not be left (its post failed): the view goes back to it.
    QPointer<QAbstractItemView> guard(view);
    const int column = current.column();
    // The view is still in the middle of changing its current row, so the return waits for the
    // event loop. Going from row 2 to column 3 of row 5 ends on row 2, column 3.
    QTimer::singleShot(0, this, [this, guard, column] {
        if (!guard || !m_dataset || m_dataset->currentViewRow() < 0) return;
        m_restoring = true;
        guard->setCurrentIndex(index(m_dataset->currentViewRow(), column));
        m_restoring = false;
    });
}

// ---------------------------------------------------------------- delegate

namespace {

// Case matters for "m": "dd.MM.yyyy" has only date letters and gives Date, "HH:mm" only time
// letters and gives Time. A format with both or neither gives DateTime.
DateTimeInput inputKindOf(const Field &f)
{
    const QString format = f.displayFormat();
    if (format.isEmpty()) return DateTimeInput::DateTime;
    const bool time = format.contains(u'h', Qt::CaseInsensitive) || format.contains(u'm') || format.contains(u's');
    const bool date = format.contains(u'd') || format.contains(u'M') || format.contains(u'y');
    if (time && !date) return DateTimeInput::Time;
    if (date && !time) return DateTimeInput::Date;
    return DateTimeInput::DateTime;
}

const Field *fieldOf(const QModelIndex &index)
{
    // An index of another model, such as a proxy over this one, gives null and so the stock
    // editor.
    const auto *model = qobject_cast<const DatasetModel *>(index.model());
    return model ? model->fieldOfColumn(index.column()) : nullptr;
}

} // namespace

QWidget *DatasetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Field *f = fieldOf(index);
    if (f && f->type() == DataType::DateTime) {
        auto *edit = new DateTimeEdit(inputKindOf(*f), parent);
        edit->setFrame(false);
        edit->setAllowEmpty(true);
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void DatasetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The editor's own type decides, so this stays in step with whatever createEditor() made.
    if (auto *edit = qobject_cast<DateTimeEdit *>(editor)) {
        const QVariant v = index.data(Qt::EditRole);
        edit->setValue(v.isNull() || !v.isValid() ? QDateTime() : v.toDateTime());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DatasetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<DateTimeEdit *>(editor)) {
        const QDateTime v = edit->value();
        // An empty editor hands over an empty variant, because a variant holding an invalid
        // QDateTime would itself still count as valid.
        model->setData(index, v.isValid() ? QVariant(v) : QVariant(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace plat

#include "platform/ui/DatasetModel.h"

#include "platform/db/DbError.h"

namespace plat {

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    connect(dataset, &Dataset::reset, this, [this] {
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
    if (!m_dataset || column < 0 || column >= m_columns.size()) return nullptr;
    return &m_dataset->field(m_columns.at(column));
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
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
    if (role == Qt::EditRole) return v;
    if (role == Qt::DisplayRole) {
        if (f->onGetText) return f->onGetText(v);
        if (v.isNull() || !v.isValid()) return QString();
        if (v.metaType().id() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            if (!f->displayFormat().isEmpty()) return dt.toString(f->displayFormat());
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("M/d/yyyy")) : dt.toString(QStringLiteral("M/d/yyyy h:mm AP"));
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
    if (m_editable && f && f->kind() == FieldKind::Data && !f->isReadOnly() && !m_dataset->isReadOnly())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_editable) return false;
    Field *f = fieldOfColumn(index.column());
    if (!f) return false;
    try {
        if (m_dataset->currentViewRow() != index.row()) m_dataset->setRecNo(index.row() + 1);
        if (!m_dataset->isEditing()) m_dataset->edit();
        f->setValue(value);
        return true;
    } catch (const AbortError &) {
        return false;
    } catch (const std::exception &e) {
        emit editFailed(QString::fromUtf8(e.what()));
        return false;
    }
}

bool DatasetModel::submit()
{
    if (!m_dataset || !m_dataset->isEditing()) return true;
    try {
        m_dataset->post();
        return true;
    } catch (const AbortError &) {
        return false;
    } catch (const std::exception &e) {
        emit editFailed(QString::fromUtf8(e.what()));
        return false;
    }
}

void DatasetModel::revert()
{
    if (m_dataset && m_dataset->isEditing()) m_dataset->cancel();
}

} // namespace plat

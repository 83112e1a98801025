#include "platform/ui/DataGrid.h"

#include "platform/db/DataSource.h"
#include "platform/ui/NamedEditors.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QStyleOptionHeader>
#include <QTextDocumentFragment>
#include <algorithm>

namespace plat {

namespace {
// The widest a column is made from its contents, in average characters.
constexpr int kMaxColumnChars = 40;
} // namespace

// ---------------------------------------------------------------- GridModel

GridModel::GridModel(Dataset *dataSet, const QList<GridColumn> &columns, QObject *parent)
    : DatasetModel(dataSet, parent), m_columns(columns)
{
    // A reset may bring other fields under the columns.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_specOfColumn.clear(); });
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_specOfColumn.clear(); });
    QStringList fields;
    for (const GridColumn &c : columns) fields << c.field;
    setColumns(fields.join(u';'));
}

const GridColumn *GridModel::columnSpec(int column) const
{
    // Asked for every cell and role: each column's spec is found once per reset of the model.
    if (column >= 0 && column < int(m_specOfColumn.size()) && m_specOfColumn[size_t(column)].has_value())
        return *m_specOfColumn[size_t(column)];
    const Field *f = fieldOfColumn(column);
    if (!f) return nullptr;
    const GridColumn *found = nullptr;
    for (const GridColumn &c : m_columns) {
        if (c.field.compare(f->name(), Qt::CaseInsensitive) == 0) {
            found = &c;
            break;
        }
    }
    if (size_t(column) >= m_specOfColumn.size()) m_specOfColumn.resize(size_t(column) + 1);
    m_specOfColumn[size_t(column)] = found;
    return found;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const GridColumn *spec = columnSpec(index.column());
    if (spec && m_look && index.isValid()) {
        if (std::optional<QVariant> looked = m_look(index.row(), spec->field, role)) return *looked;
    }
    if (!spec || (spec->kind == GridColumn::Text && !spec->display)) return DatasetModel::data(index, role);
    if (spec->kind == GridColumn::Mark) {
        const auto *grid = qobject_cast<const DataGrid *>(QObject::parent());
        if (role == Qt::CheckStateRole) return grid && grid->isMarked(grid->keyOfRow(index.row())) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::EditRole) return {};
        return DatasetModel::data(index, role);
    }
    const Field *f = fieldOfColumn(index.column());
    const QVariant value = f ? dataset()->valueAt(index.row(), f->index()) : QVariant();
    if (spec->display) {
        if (std::optional<QVariant> shown = spec->display(value, role)) return *shown;
    }
    switch (spec->kind) {
    case GridColumn::Check:
        if (role == Qt::CheckStateRole) return value.toBool() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::EditRole) return {};
        break;
    case GridColumn::RichText:
        if (role == Qt::DisplayRole) {
            const QString text = value.toString();
            if (!Qt::mightBeRichText(text)) return text.simplified();
            return QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
        }
        break;
    case GridColumn::Text:
    case GridColumn::Mark: break;
    }
    return DatasetModel::data(index, role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (const GridColumn *spec = columnSpec(section)) return spec->title;
    }
    if (orientation == Qt::Horizontal && role == Qt::UserRole) {
        if (const GridColumn *spec = columnSpec(section)) return spec->group;
        return QString();
    }
    return DatasetModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = DatasetModel::flags(index);
    if (const GridColumn *spec = columnSpec(index.column()); spec && spec->kind == GridColumn::Mark)
        f = (f & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    return f;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const GridColumn *spec = columnSpec(index.column());
    if (spec && spec->kind != GridColumn::Mark) return DatasetModel::setData(index, value, role);
    auto *grid = qobject_cast<DataGrid *>(QObject::parent());
    if (!spec || role != Qt::CheckStateRole || !grid) return false;
    grid->setMarked(grid->keyOfRow(index.row()), value.toInt() == Qt::Checked);
    return true;
}

void GridModel::refreshMarks()
{
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn *spec = columnSpec(c);
        if (spec && spec->kind == GridColumn::Mark && rowCount() > 0)
            emit dataChanged(index(0, c), index(rowCount() - 1, c), {Qt::CheckStateRole});
    }
}

// ---------------------------------------------------------------- GroupedHeader

GroupedHeader::GroupedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

QString GroupedHeader::groupOf(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::UserRole).toString() : QString();
}

QSize GroupedHeader::sizeHint() const
{
    // Two lines of titles, whatever the sections' own hints: the table takes
    // only the height from the header's hint, and asking every section's
    // contents for it (again after each re-read of the list) is costly.
    return QSize(length(), 2 * fontMetrics().height() + 12);
}

void GroupedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid() || !model()) return;
    auto paintCell = [&](const QRect &cell, const QString &text) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = cell;
        opt.section = logicalIndex;
        opt.text = text;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        opt.sortIndicator = !isSortIndicatorShown() || sortIndicatorSection() != logicalIndex ? QStyleOptionHeader::None
                            : sortIndicatorOrder() == Qt::AscendingOrder                          ? QStyleOptionHeader::SortUp
                                                                                                  : QStyleOptionHeader::SortDown;
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    };
    const QString title = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString group = groupOf(logicalIndex);
    if (group.isEmpty()) {
        paintCell(rect, title);
        return;
    }
    // The group's band spans its neighbouring columns; each draws its own part of it.
    int first = visualIndex(logicalIndex), last = first;
    while (first > 0 && groupOf(this->logicalIndex(first - 1)) == group) --first;
    while (last < count() - 1 && groupOf(this->logicalIndex(last + 1)) == group) ++last;
    const int left = sectionViewportPosition(this->logicalIndex(first));
    const int lastLogical = this->logicalIndex(last);
    const int right = sectionViewportPosition(lastLogical) + sectionSize(lastLogical);
    const int half = rect.height() / 2;
    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
    paintCell(QRect(left, rect.top(), right - left, half), group);
    painter->restore();
    paintCell(QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), title);
}

// ---------------------------------------------------------------- DataGrid

DataGrid::DataGrid(const QString &name, const QList<GridColumn> &columns, QWidget *parent)
    : QTableView(parent), m_columns(columns)
{
    setObjectName(name);
    setHorizontalHeader(new GroupedHeader(this));
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Widths from contents look at a bounded number of rows, however long the
    // list: a column's measuring takes its count from the horizontal header
    // (a row's, from the vertical one).
    horizontalHeader()->setResizeContentsPrecision(200);
    verticalHeader()->setResizeContentsPrecision(200);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the window's next field (the arrows walk the
    // cells); Ctrl+Tab is left to the window's pages.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_popup && (!m_popupAllowed || m_popupAllowed())) m_popup->popup(viewport()->mapToGlobal(pos));
    });
    // A double click on a row asks for it as Enter does; in an editable grid it edits.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && !m_editable) emit rowActivated();
    });
}

void DataGrid::setPopupMenu(QMenu *menu, std::function<bool()> allowed)
{
    m_popup = menu;
    m_popupAllowed = std::move(allowed);
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    Dataset *shown = dataSet();
    if (!shown) return;
    // A model of the new columns over the same list.
    rebind(nullptr);
    rebind(shown);
}

void DataGrid::setCellLook(const CellLook &look)
{
    m_look = look;
    if (m_model) m_model->setCellLook(look);
    refreshLook();
}

void DataGrid::refreshLook() { viewport()->update(); }

TextTable DataGrid::shownTable(const QString &title, const QList<int> &rows) const
{
    TextTable table;
    table.title = title;
    if (!m_model) return table;
    QList<int> columns;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c) || !m_model->columnSpec(c) || m_model->columnSpec(c)->kind == GridColumn::Mark) continue;
        columns << c;
        table.headers << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // The columns whose cells may go out typed: numbers and date-times shown
    // as the field shows them, with no look or text of their own.
    QList<const Field *> typed;
    for (int c : columns) {
        const Field *f = m_model->fieldOfColumn(c);
        const GridColumn *spec = m_model->columnSpec(c);
        const bool plain = f && spec->kind == GridColumn::Text && !spec->display && !f->onGetText;
        const DataType type = f ? f->type() : DataType::Unknown;
        typed << (plain && (type == DataType::Integer || type == DataType::Float || type == DataType::Money || type == DataType::DateTime)
                      ? f
                      : nullptr);
        table.dateFormats << (plain && type == DataType::DateTime ? f->displayFormat() : QString());
    }
    QList<int> wanted = rows;
    if (wanted.isEmpty())
        for (int r = 0; r < m_model->rowCount(); ++r) wanted << r;
    for (int r : wanted) {
        QStringList texts;
        QVariantList values;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QModelIndex index = m_model->index(r, columns.at(i));
            const QVariant check = m_model->data(index, Qt::CheckStateRole);
            const QString text = check.isValid() ? (check.toInt() == Qt::Checked ? QStringLiteral("Yes") : QStringLiteral("No"))
                                                 : m_model->data(index, Qt::DisplayRole).toString();
            texts << text;
            // A cell whose look changed its text (a mask) hands out the text alone.
            const Field *f = typed.at(i);
            const QVariant value = f ? m_model->dataset()->valueAt(r, f->index()) : QVariant();
            const bool asShown = f && !value.isNull() && text == m_model->DatasetModel::data(index, Qt::DisplayRole).toString();
            values << (asShown ? value : QVariant());
        }
        table.rows << texts;
        table.values << values;
    }
    return table;
}

void DataGrid::copySelection() const
{
    if (!m_model || !selectionModel()) return;
    QList<int> rows;
    for (const QModelIndex &i : selectionModel()->selectedRows()) rows << i.row();
    if (rows.isEmpty() && currentIndex().isValid()) rows << currentIndex().row();
    if (rows.isEmpty()) return;
    std::sort(rows.begin(), rows.end());
    QApplication::clipboard()->setText(tableToTabText(shownTable(QString(), rows)));
}

bool DataGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event) == QKeySequence::Copy) {
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // The view's own copy would hand out the bare cell; the grid's copy goes
    // through the cell look, like everything else that leaves it.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    // The keyboard's way to the pop-up menu: the Menu key or Shift+F10, at the current cell.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if ((menuKey || shiftF10) && m_popup && (!m_popupAllowed || m_popupAllowed())) {
        const QRect cell = visualRect(currentIndex());
        const QPoint at = cell.isValid() ? cell.bottomLeft() : QPoint(0, 0);
        m_popup->popup(viewport()->mapToGlobal(at));
        event->accept();
        return;
    }
    // Enter asks for the row; the view then passes the key on as it does
    // (a dialog's default button still takes it).
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && !m_editable && currentIndex().isValid()) {
        QPointer<DataGrid> alive(this);
        emit rowActivated();
        if (!alive) return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::setEditable(bool on)
{
    m_editable = on;
    setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                       : QAbstractItemView::NoEditTriggers);
    if (m_model) m_model->setEditable(on);
}

void DataGrid::setRowWriter(const DatasetModel::RowWriter &writer)
{
    m_writer = writer;
    if (m_model) m_model->setRowWriter(writer);
}

void DataGrid::setDataSource(DataSource *source)
{
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) connect(source, &DataSource::dataSetChanged, this, [this](Dataset *ds) { rebind(ds); });
    rebind(source ? source->dataSet() : nullptr);
}

void DataGrid::setDataSet(Dataset *dataSet)
{
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    m_source = nullptr;
    rebind(dataSet);
}

Dataset *DataGrid::dataSet() const { return m_model ? m_model->dataset() : nullptr; }

QString DataGrid::keyOfRow(int row) const
{
    Dataset *ds = dataSet();
    if (!ds || m_markKeyField.isEmpty() || !ds->isActive()) return {};
    const Field *f = ds->findField(m_markKeyField);
    return f ? ds->valueAt(row, f->index()).toString() : QString();
}

void DataGrid::setMarked(const QString &key, bool on)
{
    if (key.isEmpty() || on == m_marked.contains(key)) return;
    if (on) m_marked.insert(key);
    else m_marked.remove(key);
    if (m_model) m_model->refreshMarks();
    emit marksChanged();
}

void DataGrid::clearMarks()
{
    if (m_marked.isEmpty()) return;
    m_marked.clear();
    if (m_model) m_model->refreshMarks();
    emit marksChanged();
}

QStringList DataGrid::markedKeys() const
{
    QStringList out;
    if (m_marked.isEmpty() || !m_model) return out;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString key = keyOfRow(row);
        if (m_marked.contains(key)) out << key;
    }
    return out;
}

QStringList DataGrid::visibleFields() const
{
    QStringList out;
    if (!m_model) return out;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (const GridColumn *spec = m_model->columnSpec(c)) out << spec->field;
    return out;
}

// Each column as wide as its title and its first rows' contents, up to
// kMaxColumnChars; before there are rows, its given width. Sized once a list
// has rows, so that a re-read never undoes the officer's widths. Measuring
// the rows' contents is the costly part: a grid not shown (on a page behind
// another) is measured when it is first shown.
void DataGrid::sizeColumns()
{
    if (!m_model) return;
    // A column that takes the room left stretches; the header forgets its
    // sections' modes whenever the list is read again.
    bool filled = false;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn *spec = m_model->columnSpec(c);
        if (!spec || !spec->fill) continue;
        filled = true;
        horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    }
    horizontalHeader()->setStretchLastSection(!filled);
    if (m_widthsSized) return;
    const bool rows = m_model->rowCount() > 0;
    const bool measure = rows && isVisible();
    m_widthsWhenShown = rows && !measure;
    // A given width holds that many characters of a name in capitals.
    const int unit = typedCharsWidth(fontMetrics(), 1);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn *spec = m_model->columnSpec(c);
        const int chars = spec && spec->width > 0 ? spec->width : 8;
        const int titleWidth = horizontalHeader()->fontMetrics().horizontalAdvance(spec ? spec->title : QString()) + 14;
        // The given width stays the least: rows read later may hold longer texts.
        const int given = spec && spec->width > 0 ? chars * unit + 10 : 0;
        const int content = measure ? qMin(sizeHintForColumn(c), kMaxColumnChars * unit) : chars * unit + 10;
        setColumnWidth(c, std::max({content, titleWidth, given}));
    }
    // A group's title is never wider than its columns: the last one takes what is missing.
    for (int c = 0; c < m_model->columnCount();) {
        const GridColumn *spec = m_model->columnSpec(c);
        const QString group = spec ? spec->group : QString();
        int last = c, total = columnWidth(c);
        while (!group.isEmpty() && last + 1 < m_model->columnCount() && m_model->columnSpec(last + 1) &&
               m_model->columnSpec(last + 1)->group == group)
            total += columnWidth(++last);
        const int needed = group.isEmpty() ? 0 : horizontalHeader()->fontMetrics().horizontalAdvance(group) + 14;
        if (needed > total) setColumnWidth(last, columnWidth(last) + needed - total);
        c = last + 1;
    }
    m_widthsSized = measure;
}

void DataGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void DataGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// The grid that has the keyboard wears a frame in the selection colour, so
// that the officer sees which of a window's lists the keys go to.
void DataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kFocusFrameWidth));
    painter.setBrush(Qt::NoBrush);
    const int inset = kFocusFrameWidth / 2;
    painter.drawRect(viewport()->rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

void DataGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (m_widthsWhenShown) sizeColumns();
}

void DataGrid::rebind(Dataset *dataSet)
{
    if (m_model && m_model->dataset() == dataSet) return;
    QAbstractItemDelegate *oldDelegate = itemDelegate();
    GridModel *old = m_model;
    if (!dataSet) {
        setModel(nullptr);
    } else {
        m_model = new GridModel(dataSet, m_columns, this);
        m_model->setCellLook(m_look);
        m_model->setEditable(m_editable);
        m_model->setRowWriter(m_writer);
        m_model->attachView(this);
        m_widthsSized = false;
        m_widthsWhenShown = false;
        connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::sizeColumns);
        sizeColumns();
    }
    if (oldDelegate && oldDelegate != itemDelegate()) oldDelegate->deleteLater();
    if (old && old != m_model) old->deleteLater();
    if (!dataSet) m_model = nullptr;
}

} // namespace plat

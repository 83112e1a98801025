/*
 * Runs a modal search window over a database index and copies the key of the chosen row into the
 * caller's buffer. runPicker sets up the connection, has the factory build the window and waits
 * for it to close. In the window, search takes the SQL and its values from the derived class and
 * opens m_query, which the grid shows through m_model; choose puts the current row's key into
 * m_chosen and closes the window. A derived constructor has to add its criteria rows first and
 * then call finishLayout.
 */
#include "plugins/common/PickerWindow.h"

#include "foundation/QvLinkDllAbi.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cstring>

namespace picker {

LibraryState &state()
{
    static LibraryState s;
    return s;
}

QString fromC(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

PickerWindow::PickerWindow(QWidget *owner, plat::Connection &connection, const QString &keyField, const QString &noun,
                           const QString &plural)
    : QDialog(owner), m_keyField(keyField), m_noun(noun), m_plural(plural)
{
    m_query.setConnection(&connection);
    m_query.setReadOnly(true);
    m_query.setTrimStrings(true);

    auto *layout = new QVBoxLayout(this);
    m_criteria = new QFormLayout;
    layout->addLayout(m_criteria);

    auto *searchRow = new QHBoxLayout;
    auto *searchButton = new QPushButton(tr("&Search"), this);
    searchButton->setObjectName(QStringLiteral("btnSearch"));
    auto *clearButton = new QPushButton(tr("Cl&ear"), this);
    clearButton->setObjectName(QStringLiteral("btnClear"));
    searchRow->addWidget(searchButton);
    searchRow->addWidget(clearButton);
    searchRow->addStretch();
    layout->addLayout(searchRow);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdResults"));
    m_model = new plat::DatasetModel(&m_query, this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblCount"));
    layout->addWidget(m_count);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Return searches from the criteria and chooses from the grid; no button
    // takes it over.
    for (QPushButton *b : {searchButton, clearButton, m_ok, cancel}) b->setAutoDefault(false);

    connect(searchButton, &QPushButton::clicked, this, &PickerWindow::search);
    // The query is closed along with the criteria, so that no row of the earlier search can still
    // be chosen; updateButtons then disables OK.
    connect(clearButton, &QPushButton::clicked, this, [this] {
        clearCriteria();
        m_query.close();
        m_count->clear();
        updateButtons();
    });
    connect(m_ok, &QPushButton::clicked, this, &PickerWindow::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Return or a double click on a row.
    connect(m_grid, &QAbstractItemView::activated, this, &PickerWindow::choose);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PickerWindow::updateButtons);
    updateButtons();
    resize(720, 480);
}

void PickerWindow::finishLayout()
{
    declareFields(m_query);
    // The window opens in its first criterion; Tab goes through the criteria first.
    QWidget *previous = nullptr;
    for (int row = 0; row < m_criteria->rowCount(); ++row) {
        // Fields are linked in row order; a row whose field is missing, is a layout or takes no
        // focus is passed over.
        QLayoutItem *item = m_criteria->itemAt(row, QFormLayout::FieldRole);
        QWidget *field = item ? item->widget() : nullptr;
        if (!field || field->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, field);
        else field->setFocus();
        previous = field;
    }
    if (previous) {
        if (auto *search = findChild<QPushButton *>(QStringLiteral("btnSearch"))) QWidget::setTabOrder(previous, search);
    }
}

QLineEdit *PickerWindow::addTextCriterion(const QString &label, const QString &objectName)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    connect(edit, &QLineEdit::returnPressed, this, &PickerWindow::search);
    m_criteria->addRow(label, edit);
    return edit;
}

// "50%_a" becomes "50\%\_a%": the signs typed by the user are escaped and only the last % is a
// wildcard. The backslash is escaped too, being the escape character itself. Blank text gives "%"
// alone, which in SQL still leaves out rows where the column is null, so callers test for blank
// first if those rows should stay.
QString PickerWindow::startsWith(const QString &text)
{
    QString escaped;
    for (const QChar c : text.trimmed()) {
        if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
        escaped += c;
    }
    return escaped + u'%';
}

void PickerWindow::search()
{
    try {
        plat::ParamList params;
        // Built before the close, so that an exception here leaves the earlier matches in the
        // list.
        const QString sql = searchSql(params);
        m_query.close();
        m_query.setSql(sql);
        for (const plat::Param &p : params) m_query.params().set(p.name, p.value);
        m_query.open();
        const int rows = m_query.recordCount();
        // The statement itself stops at the limit, so exactly 500 matches cannot be told from more
        // and also get the "first 500" text; 499 are reported as found.
        if (rows >= kRowLimit)
            m_count->setText(tr("The first %1 %2 are shown; narrow the search.").arg(kRowLimit).arg(m_plural));
        else
            m_count->setText(rows == 1 ? tr("1 %1 found.").arg(m_noun) : tr("%1 %2 found.").arg(rows).arg(m_plural));
        // The first match becomes the current row, so OK can take it without a click in the grid.
        if (rows > 0) m_grid->setCurrentIndex(m_model->index(0, 0));
        m_grid->resizeColumnsToContents();
    } catch (const plat::DbError &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    } catch (const std::exception &e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    }
    // Runs after a failure as well, when the query may already be closed and OK has to be
    // disabled.
    updateButtons();
}

void PickerWindow::choose()
{
    // The grid's row number serves directly as the row number in m_query, so a sorting or
    // filtering model between the two would make this return another row's key. A blank key leaves
    // the window open.
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || !m_query.isActive()) return;
    const plat::Field *key = m_query.findField(m_keyField);
    if (!key) return;
    m_chosen = m_query.valueAt(current.row(), key->index()).toString().trimmed();
    if (!m_chosen.isEmpty()) accept();
}

void PickerWindow::updateButtons()
{
    const bool found = m_query.isActive() && !m_query.isEmpty();
    m_ok->setEnabled(found);
    // A disabled OK says what it waits for.
    m_ok->setToolTip(found ? QString() : tr("Search first: OK takes the row chosen in the list of what was found."));
}

namespace {

// The key as the program reads it, or nothing when it does not fit: a cut
// key would name another record.
void writeKey(char *result, const QString &key)
{
    // The length is counted in UTF-8 bytes, not characters, and one byte is kept for the ending
    // zero: the longest key that fits has QV_LINK_RESULT_SIZE - 1 bytes. For a longer one the
    // buffer keeps the empty string runPicker put there.
    const QByteArray bytes = key.toUtf8();
    if (bytes.size() >= QV_LINK_RESULT_SIZE) return;
    std::memcpy(result, bytes.constData(), size_t(bytes.size()));
    result[bytes.size()] = '\0';
}

} // namespace

void runPicker(char *result, const QString &caption, const PickerFactory &make)
{
    if (!result) return;
    // Emptied before anything can fail, so each early return and each exception leaves "no choice"
    // behind.
    result[0] = '\0';
    // Windows need the program's application object; without one there is no picker.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    // QWidget::find knows only widgets of this process; for another handle it gives null and the
    // picker opens without an owner.
    QWidget *owner = state().appHandle ? QWidget::find(WId(state().appHandle)) : nullptr;
    if (owner) owner = owner->window();
    try {
        // Declared before the window and so destroyed after it; the window's query works with a
        // pointer to this connection.
        plat::Connection connection;
        connection.setConnectionString(state().connectionString);
        const std::unique_ptr<PickerWindow> window = make(owner, connection);
        if (window->exec() == QDialog::Accepted) writeKey(result, window->chosenKey());
    } catch (const plat::DbError &e) {
        QMessageBox::critical(owner, caption, e.message());
    } catch (const std::exception &e) {
        QMessageBox::critical(owner, caption, QString::fromStdString(e.what()));
    } catch (...) {
        QMessageBox::critical(owner, caption, QObject::tr("The picker failed."));
    }
}

} // namespace picker

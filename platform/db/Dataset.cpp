/*
 * Carries a dataset through opening, reading, calculating, refreshing and closing, whether its
 * rows come from a connection or live in memory. Stored values lie in one flat list, m_width to a
 * row, and a separate view and position pick the current row. Reads go through currentValue, which
 * chooses between the row being calculated, the edit buffer and the stored row. Changing the
 * connection or the SQL closes the dataset first. A detail dataset takes its parameters from its
 * master at each open and reopens when the master scrolls.
 */
#include "platform/db/Dataset.h"
#include "platform/db/DatasetInternal.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"

#include <vector>

namespace plat {

using namespace detail;

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(QObject *parent) : QObject(parent) {}

Dataset::~Dataset()
{
    // Subclasses' close steps have run in their own destructors; only forget here.
    m_state = State::Inactive;
}

// Rows belong to the connection they were read through, so an open dataset is closed first. The
// cached table columns are dropped too, as another database may define the table differently.
void Dataset::setConnection(Connection *connection)
{
    if (isActive()) close();
    m_connection = connection;
    m_tableColumnsFor.clear();
    // Nothing of the reads before is kept for the reads of a connection.
    m_spare = QList<QVariant>();
}

void Dataset::setSql(const QString &sql)
{
    if (isActive()) close();
    m_sql = sql;
    sqlChanged();
    QStringList names;
    for (const auto &p : SqlText::parameters(sql)) names << p.name;
    m_params.syncWith(names);
    m_tableColumnsFor.clear();
}

// Drops the two values derived from the SQL text; finalSql and updateTable work them out again
// when next asked. Code that changes m_sql or a macro must call this, or the old statement stays
// in use.
void Dataset::sqlChanged()
{
    m_finalSql.reset();
    m_parsedUpdateTable.reset();
}

void Dataset::setMacro(const QString &name, const QString &fragment)
{
    m_macros.insert(name.toUpper(), fragment);
    sqlChanged();
}

QString Dataset::finalSql() const
{
    if (!m_finalSql) m_finalSql = SqlText::expandMacros(m_sql, [this](const QString &n) { return m_macros.value(n.toUpper()); });
    return *m_finalSql;
}

// Rewrites the SQL itself and reads the rows again if the dataset was open. The reopened dataset
// stands on its first row; the former position is not sought.
void Dataset::setOrderBy(const QString &orderBy)
{
    const bool wasActive = isActive();
    if (wasActive) close();
    m_sql = SqlText::withOrderBy(m_sql, orderBy);
    sqlChanged();
    if (wasActive) open();
}

QString Dataset::orderBy() const { return SqlText::orderBy(m_sql); }

QString Dataset::updateTable() const
{
    // A table name set explicitly wins over the one parsed from the SQL.
    if (!m_updateTable.isEmpty()) return m_updateTable;
    if (!m_parsedUpdateTable) m_parsedUpdateTable = SqlText::qualifiedUpdateTable(finalSql());
    return *m_parsedUpdateTable;
}

// A field that already exists is changed in place and keeps its index, so its stored values still
// line up. The declared mark is what lets a field outlive resetFieldsForOpen. Fields are held by
// pointer, so the returned reference stays good when more are added.
Field &Dataset::addField(const QString &name, DataType type, FieldKind kind)
{
    if (Field *f = findField(name)) {
        f->m_type = type;
        f->m_kind = kind;
        f->m_declared = true;
        return *f;
    }
    auto f = std::make_unique<Field>();
    f->m_dataset = this;
    f->m_name = name;
    f->m_type = type;
    f->m_kind = kind;
    f->m_declared = true;
    f->m_index = int(m_fields.size());
    m_fieldIndex.insert(name.toUpper(), f->m_index);
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

Field *Dataset::findField(const QString &name) const
{
    // Names are kept in upper case; one asked for so is found without a converted copy.
    auto it = m_fieldIndex.constFind(name);
    if (it == m_fieldIndex.constEnd()) it = m_fieldIndex.constFind(name.toUpper());
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields.at(size_t(*it)).get();
}

Field &Dataset::fieldByName(const QString &name) const
{
    if (Field *f = findField(name)) return *f;
    throw DbError(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields) out << f->m_name;
    return out;
}

void Dataset::requireActive() const
{
    if (!isActive()) throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Dataset::requireBrowse(const char *operation) const
{
    requireActive();
    if (m_view.isEmpty()) throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    Q_UNUSED(operation);
}

void Dataset::setState(State s)
{
    if (m_state == s) return;
    m_state = s;
    emit stateChanged();
}

// ---------------------------------------------------------------- open / close

void Dataset::open()
{
    if (isActive()) return;
    if (beforeOpen) beforeOpen(*this);
    // Master values must be in the parameters before internalOpen runs the query. A closed or
    // empty master gives nulls, so the detail does not show rows of the last master row.
    if (m_master) {
        for (const QString &f : splitFields(m_masterFields))
            m_params.set(f, m_master->isActive() && !m_master->isEmpty() ? m_master->value(f) : QVariant());
    }
    internalOpen();
    // Reached only when internalOpen did not throw, so a failed read leaves the dataset inactive.
    m_state = State::Browse;
    rebuildView();
    m_pos = -1;
    emit reset();
    emit stateChanged();
    if (afterOpen) afterOpen(*this);
    moveTo(0);
    // Set after moveTo, so that a fresh open counts as standing at the beginning; with no rows
    // both ends are true at once.
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void Dataset::internalOpen()
{
    m_values.clear();
    m_rowIds.clear();
    if (isInMemory()) {
        resetFieldsForOpen();
        m_width = int(m_fields.size());
        return;
    }
    fetch();
}

// Keeps the declared fields in their order and renumbers them: if an undeclared field at 0 goes,
// the declared one at 1 becomes 0. Pointers to undeclared fields are invalid afterwards, while
// those to declared ones hold.
void Dataset::resetFieldsForOpen()
{
    std::vector<std::unique_ptr<Field>> kept;
    for (auto &f : m_fields)
        if (f->m_declared) kept.push_back(std::move(f));
    m_fields = std::move(kept);
    m_fieldIndex.clear();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->m_index = int(i);
        m_fieldIndex.insert(m_fields[i]->m_name.toUpper(), int(i));
    }
}

// Unlike addField this neither looks for an existing field nor marks the new one declared. When a
// name is added twice, both fields exist and findField returns the later one.
Field *Dataset::addResultField(const QString &name, DataType type)
{
    auto f = std::make_unique<Field>();
    f->m_dataset = this;
    f->m_name = name;
    f->m_type = type;
    f->m_index = int(m_fields.size());
    m_fieldIndex.insert(name.toUpper(), f->m_index);
    m_fields.push_back(std::move(f));
    return m_fields.back().get();
}


void Dataset::close()
{
    if (!isActive()) return;
    if (beforeClose) beforeClose(*this);
    internalClose();
    // The row storage is handed over rather than just cleared. This comes after internalClose,
    // which can therefore still see the rows.
    keepRows(std::move(m_values));
    m_rowIds.clear();
    m_view.clear();
    m_buffer.clear();
    m_oldBuffer.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    m_modified = false;
    // Set before the signals, so listeners that look at the dataset find it closed and empty.
    m_state = State::Inactive;
    emit reset();
    emit stateChanged();
    if (afterClose) afterClose(*this);
}

void Dataset::internalClose() {}

// Reads the rows again and tries to stay on the same record. The key values are noted before
// closing and sought afterwards; without usable keys, or when the record is gone, the record
// number is used instead, capped at the new count. From record 8, with 5 rows left, it lands on 5.
void Dataset::refresh()
{
    requireActive();
    if (isEditing()) throw DbError(QStringLiteral("Dataset in edit or insert mode"));
    QList<QVariant> keyValues;
    const QStringList keys = splitFields(m_keyFields);
    bool haveKeys = !isEmpty() && !keys.isEmpty();
    for (const QString &k : keys) {
        // One key field that is missing makes the whole key unusable, since a partial key could
        // find another record.
        if (!findField(k)) { haveKeys = false; break; }
        keyValues << value(k);
    }
    const int oldRecNo = recNo();
    // A server out of reach is found before anything is dropped: the rows
    // shown stay (and the dataset open) until they can be read again.
    if (m_connection) m_connection->session().ensureConnected();
    disableControls();
    try {
        close();
        open();
        if (!(haveKeys && locate(keys.join(u';'), keyValues)) && oldRecNo > 0)
            setRecNo(qMin(oldRecNo, recordCount()));
    } catch (...) {
        // Controls are disabled by count or flag until enabled again, so the failing path must
        // enable them too before passing the error on.
        enableControls();
        throw;
    }
    enableControls();
}

void Dataset::recalculate()
{
    requireActive();
    if (isEditing()) throw DbError(QStringLiteral("Dataset in edit or insert mode"));
    const size_t rows = m_rowIds.size();
    const std::vector<Field *> computed = computedFields();
    // Rows are packed end to end: with a width of 5, row 2 starts at value 10. The computed fields
    // are gathered once, outside the loop, because they are the same for every row.
    for (size_t r = 0; r < rows; ++r) calculate(m_values.data() + r * size_t(m_width), m_width, computed);
    if (!controlsDisabled()) {
        emit reset();
        emit currentChanged(m_pos);
    }
}

void Dataset::createDataSet()
{
    if (isActive()) close();
    if (m_connection) throw DbError(QStringLiteral("CreateDataSet is for datasets without a connection"));
    open();
}

// Removes the rows but leaves the dataset open. A pending edit is cancelled first, as its row is
// about to vanish.
void Dataset::emptyDataSet()
{
    requireActive();
    if (isEditing()) cancel();
    m_values.clear();
    m_rowIds.clear();
    rebuildView();
    m_pos = -1;
    emit reset();
    moveTo(0);
}


// ---------------------------------------------------------------- values

QVariant Dataset::currentValue(int fieldIndex) const
{
    // The row under calculation comes first, so a handler reading fields in onCalcFields sees that
    // row and not the current one.
    if (m_calcRow) return fieldIndex >= 0 && fieldIndex < m_calcWidth ? presented(fieldIndex, m_calcRow[fieldIndex]) : QVariant();
    if (isEditing()) return presented(fieldIndex, m_buffer.value(fieldIndex));
    const int r = currentPhysical();
    return r >= 0 ? presented(fieldIndex, stored(r, fieldIndex)) : QVariant();
}

QVariant Dataset::presented(int fieldIndex, const QVariant &stored) const
{
    // Date-times are read in bulk as the engine's text and made QDateTime only
    // when a row is looked at: most rows of a long list never are.
    if (fieldIndex >= 0 && size_t(fieldIndex) < m_fields.size() && m_fields[size_t(fieldIndex)]->m_type == DataType::DateTime &&
        stored.metaType().id() == QMetaType::QString)
        return Values::fromDb(stored, DataType::DateTime);
    return stored;
}

// Inside onCalcFields the value goes straight into the row being calculated, without marking a
// change or calculating again, which would otherwise call the handler from within itself. In an
// edit it goes to the buffer, and the computed fields follow at once.
void Dataset::writeBufferValue(int fieldIndex, const QVariant &value)
{
    if (m_calcRow) {
        if (fieldIndex >= 0 && fieldIndex < m_calcWidth) m_calcRow[fieldIndex] = value;
        return;
    }
    // Nullness is compared as well, so replacing a null by an empty value still counts as a change
    // should sameValue treat the two as equal.
    if (sameValue(m_buffer.value(fieldIndex), value) && m_buffer.value(fieldIndex).isNull() == value.isNull()) return;
    m_buffer[fieldIndex] = value;
    m_modified = true;
    calculate(m_buffer);
    if (!controlsDisabled()) emit rowChanged(m_pos);
}

std::vector<Field *> Dataset::computedFields() const
{
    std::vector<Field *> computed;
    for (const auto &f : m_fields)
        if (f->m_kind != FieldKind::Data) computed.push_back(f.get());
    return computed;
}

// Fills the computed fields of one row in two steps: lookups in field order, then onCalcFields,
// which can therefore use their results. m_calcRow points reads and writes at this row meanwhile,
// and the former pointer and width are put back even when the handler throws.
void Dataset::calculate(QVariant *values, qsizetype count, const std::vector<Field *> &computed)
{
    bool any = false;
    for (Field *f : computed) {
        // The row may be narrower than the field list; such a field has no cell in it to write.
        if (f->m_index >= count) continue;
        any = true;
        // Starts from null, so a result of an earlier calculation does not linger when the handler
        // sets nothing.
        values[f->m_index] = Values::nullOf(f->m_type);
        if (f->m_kind == FieldKind::Lookup && f->m_lookupSource) {
            QVariantList keys;
            for (const QString &k : splitFields(f->m_keyFields)) {
                const Field *kf = findField(k);
                keys << (kf && kf->m_index < count ? values[kf->m_index] : QVariant());
            }
            values[f->m_index] = f->m_lookupSource->lookup(f->m_lookupKeyFields, keys, f->m_lookupResultField);
        }
    }
    if (!any || !onCalcFields) return;
    QVariant *const saved = m_calcRow;
    const qsizetype savedWidth = m_calcWidth;
    m_calcRow = values;
    m_calcWidth = count;
    m_calculating = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_calcRow = saved;
        m_calcWidth = savedWidth;
        m_calculating = false;
        throw;
    }
    m_calcRow = saved;
    m_calcWidth = savedWidth;
    m_calculating = false;
}


// Blank entries are dropped and names trimmed: "A; ;B " gives A and B.
QStringList Dataset::splitFields(const QString &list) const
{
    QStringList out;
    for (const QString &s : list.split(u';', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) out << s.trimmed();
    return out;
}

// ---------------------------------------------------------------- master-detail

void Dataset::setMaster(Dataset *master, const QString &masterFields)
{
    // The old link must go first, or scrolling the former master would still reopen this dataset.
    if (m_masterLink) disconnect(m_masterLink);
    m_master = master;
    m_masterFields = masterFields;
    if (master) m_masterLink = connect(master, &Dataset::scrolled, this, &Dataset::masterScrolled);
}

// Closing would discard the edit buffer, so a changed record is posted first and an untouched one
// cancelled. If posting throws, the old rows stay open. The reopening picks up the new master
// values.
void Dataset::masterScrolled()
{
    if (!isActive() || !m_master) return;
    if (isEditing()) {
        if (m_modified) post();
        else cancel();
    }
    close();
    open();
}

} // namespace plat

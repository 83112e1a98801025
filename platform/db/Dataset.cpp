#include "platform/db/Dataset.h"

#include "platform/db/DbError.h"
#include "platform/db/Metadata.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <utility>
#include <vector>


namespace plat {

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn) return an == bn;
    return compareValues(a, b, false) == 0;
}

// A value convertForField would give back as it is.
bool ofOwnType(const QVariant &v, DataType type)
{
    switch (type) {
    case DataType::String: return v.metaType().id() == QMetaType::QString;
    case DataType::Integer: return v.metaType().id() == QMetaType::LongLong;
    case DataType::Float: return v.metaType().id() == QMetaType::Double;
    case DataType::Boolean: return v.metaType().id() == QMetaType::Bool;
    default: return false;
    }
}

// Converts a value written to a field into the field's type; false when it cannot be.
bool convertForField(const QVariant &in, DataType type, QVariant *out)
{
    if (in.isNull() || !in.isValid()) {
        *out = Values::nullOf(type);
        return true;
    }
    switch (type) {
    case DataType::String:
        // Bytes are no text: a text column never takes them, on either engine.
        if (in.metaType().id() == QMetaType::QByteArray) return false;
        *out = in.toString();
        return true;
    case DataType::Integer: {
        if (in.metaType().id() == QMetaType::Bool) { *out = qlonglong(in.toBool() ? 1 : 0); return true; }
        if (in.metaType().id() == QMetaType::LongLong || in.metaType().id() == QMetaType::Int) { *out = in.toLongLong(); return true; }
        bool ok = false;
        const qlonglong v = in.toString().trimmed().toLongLong(&ok);
        if (!ok) {
            const double d = in.toDouble(&ok);
            if (!ok || d != double(qlonglong(d))) return false;
            *out = qlonglong(d);
            return true;
        }
        *out = v;
        return true;
    }
    case DataType::Float: {
        bool ok = false;
        const double v = in.toDouble(&ok);
        if (!ok) return false;
        *out = v;
        return true;
    }
    case DataType::Boolean: {
        const int id = in.metaType().id();
        if (id == QMetaType::Bool) { *out = in.toBool(); return true; }
        const QString s = in.toString().trimmed().toLower();
        if (s == u"1" || s == u"-1" || s == u"true" || s == u"yes" || s == u"y" || s == u"t") { *out = true; return true; }
        if (s == u"0" || s == u"false" || s == u"no" || s == u"n" || s == u"f") { *out = false; return true; }
        return false;
    }
    case DataType::DateTime: {
        const int id = in.metaType().id();
        QDateTime dt;
        if (id == QMetaType::QDateTime) dt = in.toDateTime();
        else if (id == QMetaType::QDate) dt = QDateTime(in.toDate(), QTime(0, 0));
        else if (id == QMetaType::QTime) dt = QDateTime(Values::timeOnlyDay(), in.toTime());
        else dt = Values::parseDateTime(in.toString());
        if (!dt.isValid()) return false;
        *out = dt;
        return true;
    }
    case DataType::Money: {
        if (in.metaType().id() == qMetaTypeId<Money>()) { *out = in; return true; }
        const int id = in.metaType().id();
        if (id == QMetaType::Int || id == QMetaType::LongLong) {
            *out = QVariant::fromValue(Money::fromCents(in.toLongLong() * 100));
            return true;
        }
        bool ok = false;
        const Money m = Money::parse(in.toString(), &ok);
        if (!ok) return false;
        *out = QVariant::fromValue(m);
        return true;
    }
    case DataType::Blob: *out = in.toByteArray(); return true;
    case DataType::Unknown: *out = in; return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- Field

void Field::setLookup(Dataset *source, const QString &sourceKeyFields, const QString &resultField, const QString &keyFields)
{
    m_lookupSource = source;
    m_lookupKeyFields = sourceKeyFields;
    m_lookupResultField = resultField;
    m_keyFields = keyFields;
}

QVariant Field::value() const { return m_dataset->currentValue(m_index); }

bool Field::isNull() const
{
    const QVariant v = value();
    return v.isNull() || !v.isValid();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType().id() == qMetaTypeId<Money>()) return v.value<Money>().toString();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QString::fromLatin1(Values::kSqliteDateTimeFormat));
    return v.toString();
}

qlonglong Field::asInteger() const
{
    const QVariant v = value();
    if (v.metaType().id() == qMetaTypeId<Money>()) return v.value<Money>().cents() / 100;
    if (v.metaType().id() == QMetaType::QString) return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.metaType().id() == qMetaTypeId<Money>()) return double(v.value<Money>().cents()) / 100.0;
    return v.toDouble();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == u"1" || s == u"-1" || s == u"true" || s == u"yes" || s == u"y" || s == u"t";
    }
    return v.toBool();
}

QDateTime Field::asDateTime() const
{
    return Values::fromDb(value(), DataType::DateTime).toDateTime();
}

Money Field::asMoney() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType().id() == qMetaTypeId<Money>()) return v.value<Money>();
    if (m_type == DataType::Integer || v.metaType().id() == QMetaType::LongLong) return Money::fromCents(v.toLongLong());
    return Money::parse(v.toString());
}

QByteArray Field::asBlob() const { return value().toByteArray(); }

QString Field::displayText() const
{
    const QVariant v = value();
    if (onGetText) return onGetText(v);
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (!m_displayFormat.isEmpty()) return dt.toString(m_displayFormat);
        if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("M/d/yyyy"));
        return dt.toString(QStringLiteral("M/d/yyyy h:mm AP"));
    }
    return asString();
}

QVariant Field::oldValue() const
{
    if (m_dataset->m_state == Dataset::State::Edit && m_index < m_dataset->m_oldBuffer.size())
        return m_dataset->m_oldBuffer.at(m_index);
    return value();
}

void Field::setValue(const QVariant &v)
{
    Dataset *ds = m_dataset;
    if (ds->m_calculating) {
        if (m_kind == FieldKind::Data) throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(m_name));
        // A value already of the field's own type goes in as it is: a list
        // calculates every row of every read.
        if (ofOwnType(v, m_type)) {
            ds->writeBufferValue(m_index, v);
            return;
        }
        QVariant converted;
        if (!convertForField(v, m_type, &converted))
            throw FieldValueError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), m_name));
        ds->writeBufferValue(m_index, converted);
        return;
    }
    if (!ds->isEditing()) throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    if (m_kind != FieldKind::Data || m_readOnly)
        throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(m_name));
    QVariant converted;
    if (!convertForField(v, m_type, &converted))
        throw FieldValueError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), m_name));
    Session::checkText(converted, QStringLiteral("The value of %1").arg(displayLabel()));
    ds->writeBufferValue(m_index, converted);
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(QObject *parent) : QObject(parent) {}

Dataset::~Dataset()
{
    // Subclasses' close steps have run in their own destructors; only forget here.
    m_state = State::Inactive;
}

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
    if (!m_updateTable.isEmpty()) return m_updateTable;
    if (!m_parsedUpdateTable) m_parsedUpdateTable = SqlText::qualifiedUpdateTable(finalSql());
    return *m_parsedUpdateTable;
}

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
    if (m_master) {
        for (const QString &f : splitFields(m_masterFields))
            m_params.set(f, m_master->isActive() && !m_master->isEmpty() ? m_master->value(f) : QVariant());
    }
    internalOpen();
    m_state = State::Browse;
    rebuildView();
    m_pos = -1;
    emit reset();
    emit stateChanged();
    if (afterOpen) afterOpen(*this);
    moveTo(0);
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

void Dataset::fetch()
{
    if (!m_connection) throw DbError(QStringLiteral("Dataset has no connection"));
    Session &session = m_connection->session();
    QStringList names;
    QString sql = finalSql();
    if (m_rowLimit > 0) {
        while (!sql.isEmpty() && (sql.back().isSpace() || sql.back() == u';')) sql.chop(1);
        sql += QStringLiteral(" LIMIT %1").arg(m_rowLimit);
    }
    const QString positional = SqlText::toPositional(sql, &names);
    QVariantList values;
    values.reserve(names.size());
    for (const QString &n : names) {
        const Param *p = m_params.find(n);
        values.append(p ? p->value : QVariant());
    }
    // The fields of the columns are found as soon as the columns are known,
    // so that the read puts each value straight in its place in the rows,
    // trimmed and of its field's type (loadResult leaves those be).
    Arranged arranged;
    const Session::Arrange arrange = [this, &arranged](const QStringList &columns, const QList<DataType> &types) {
        arranged = arrangeFields(columns, types);
        Session::Layout layout{int(m_fields.size()), arranged.target, {}, arranged.trim};
        for (qsizetype i = 0; i < columns.size(); ++i)
            layout.to << (arranged.convert[i] ? m_fields[size_t(arranged.target[i])]->m_type : DataType::Unknown);
        return layout;
    };
    Session::Table result = session.fetchTable(positional, values, std::exchange(m_spare, {}), arrange);
    loadResult(std::move(result), &arranged);
}

void Dataset::loadRows(const QStringList &columns, const QList<DataType> &types, const QList<QVariantList> &rows)
{
    Session::Table result;
    result.names = columns;
    for (qsizetype i = 0; i < columns.size(); ++i) result.types << types.value(i, DataType::Unknown);
    result.rowCount = rows.size();
    result.values.reserve(size_t(rows.size()) * size_t(columns.size()));
    for (const QVariantList &row : rows) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const DataType t = result.types.at(i);
            result.values.push_back(t == DataType::Unknown ? row.value(i) : Values::fromDb(row.value(i), t));
        }
    }
    loadResult(std::move(result));
}

QVariant Dataset::readValue(const QVariant &raw, DataType type) const { return Values::fromDbForField(raw, type, m_trimStrings); }

Dataset::Arranged Dataset::arrangeFields(const QStringList &names, const QList<DataType> &types)
{
    const int columns = int(names.size());
    resetFieldsForOpen();
    Arranged arranged;
    arranged.target.resize(columns);
    arranged.convert.fill(false, columns);
    arranged.trim.fill(false, columns);
    // The fields a column already fills, by the field's index.
    std::vector<bool> filled;
    const auto take = [&filled](int index) {
        if (size_t(index) >= filled.size()) filled.resize(size_t(index) + 1, false);
        filled[size_t(index)] = true;
    };
    const auto isFilled = [&filled](int index) { return size_t(index) < filled.size() && filled[size_t(index)]; };
    for (int i = 0; i < columns; ++i) {
        QString name = names.at(i);
        const DataType type = types.value(i, DataType::Unknown);
        Field *f = findField(name);
        if (f && f->m_kind == FieldKind::Data && f->m_declared && !isFilled(f->m_index)) {
            if (f->m_type == DataType::Unknown) f->m_type = type;
            // A declared type other than the engine's: values are converted on the way in.
            arranged.convert[i] = f->m_type != type;
        } else {
            if (f) {
                int n = 1;
                while (findField(name + QStringLiteral("_%1").arg(n))) ++n;
                name += QStringLiteral("_%1").arg(n);
            }
            f = addResultField(name, type);
        }
        arranged.target[i] = f->m_index;
        take(f->m_index);
        arranged.trim[i] = m_trimStrings && f->m_type == DataType::String;
    }
    for (const auto &f : m_fields) {
        if (f->m_kind == FieldKind::Data && f->m_declared && !isFilled(f->m_index))
            throw DbError(QStringLiteral("Field '%1' not found").arg(f->m_name));
    }
    return arranged;
}

void Dataset::loadResult(Session::Table result, const Arranged *arranged)
{
    const int columns = int(result.names.size());
    // Rows read in the fields' places (fetch), or rows of the columns in order laid out here.
    const bool inPlace = arranged != nullptr;
    const Arranged made = inPlace ? Arranged() : arrangeFields(result.names, result.types);
    const Arranged &a = inPlace ? *arranged : made;
    const int fieldTotal = int(m_fields.size());
    if (inPlace && result.width != fieldTotal) throw DbError(QStringLiteral("A read's rows do not fit the fields."));
    const int stride = inPlace ? fieldTotal : columns;
    // Where column i's value of row r is in the block read.
    const auto at = [&](size_t r, int i) -> QVariant & {
        return result.values[r * size_t(stride) + size_t(inPlace ? a.target[i] : i)];
    };
    const size_t rows = size_t(result.rowCount);

    // Columns the engine gave no type (SQLite expressions) take the type of their first value.
    for (int i = 0; i < columns; ++i) {
        Field &f = *m_fields[size_t(a.target[i])];
        if (f.m_type != DataType::Unknown) continue;
        for (size_t r = 0; r < rows; ++r) {
            const QVariant &v = at(r, i);
            if (!v.isNull()) {
                f.m_type = Values::typeOfVariant(v);
                break;
            }
        }
        if (f.m_type == DataType::Unknown) f.m_type = DataType::String;
    }
    // Trailing blanks are dropped in place: most texts have none and stay as
    // they came. A read in place trimmed those of the fields typed before it.
    if (m_trimStrings) {
        for (int i = 0; i < columns; ++i) {
            if (a.convert[i] || (inPlace && a.trim[i]) || m_fields[size_t(a.target[i])]->m_type != DataType::String) continue;
            for (size_t r = 0; r < rows; ++r) {
                QVariant &v = at(r, i);
                v = Values::fromDbForField(v, DataType::String, true);
            }
        }
    }

    QList<QVariant> values;
    bool identity = inPlace || (columns == fieldTotal && !a.convert.contains(true));
    for (int i = 0; !inPlace && identity && i < columns; ++i) identity = a.target[i] == i;
    if (identity) {
        // Values of a declared type other than the engine's are made that
        // type in place (a read in place made them so).
        for (int i = 0; !inPlace && i < columns; ++i) {
            if (!a.convert[i]) continue;
            const DataType type = m_fields[size_t(a.target[i])]->m_type;
            for (size_t r = 0; r < rows; ++r) {
                QVariant &v = at(r, i);
                v = readValue(v, type);
            }
        }
        keepSpare(std::move(m_values));
        values = std::move(result.values);
    } else {
        // Each row laid out in the fields' order in the room of the block read before.
        values = std::move(m_values);
        values.clear();
        values.resize(qsizetype(rows) * fieldTotal);
        QVariant *from = result.values.data();
        QVariant *to = values.data();
        for (size_t r = 0; r < rows; ++r, from += columns, to += fieldTotal) {
            for (int i = 0; i < columns; ++i)
                to[a.target[i]] = a.convert[i] ? readValue(from[i], m_fields[size_t(a.target[i])]->m_type) : std::move(from[i]);
        }
        keepSpare(std::move(result.values));
    }
    const std::vector<Field *> computed = computedFields();
    for (size_t r = 0; r < rows; ++r) calculate(values.data() + r * size_t(fieldTotal), fieldTotal, computed);
    m_width = fieldTotal;
    m_values = std::move(values);
    m_rowIds.resize(rows);
    for (size_t r = 0; r < rows; ++r) m_rowIds[r] = m_nextRowId++;
}

void Dataset::close()
{
    if (!isActive()) return;
    if (beforeClose) beforeClose(*this);
    internalClose();
    keepRows(std::move(m_values));
    m_rowIds.clear();
    m_view.clear();
    m_buffer.clear();
    m_oldBuffer.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    m_modified = false;
    m_state = State::Inactive;
    emit reset();
    emit stateChanged();
    if (afterClose) afterClose(*this);
}

void Dataset::internalClose() {}

void Dataset::refresh()
{
    requireActive();
    if (isEditing()) throw DbError(QStringLiteral("Dataset in edit or insert mode"));
    QList<QVariant> keyValues;
    const QStringList keys = splitFields(m_keyFields);
    bool haveKeys = !isEmpty() && !keys.isEmpty();
    for (const QString &k : keys) {
        if (!findField(k)) { haveKeys = false; break; }
        keyValues << value(k);
    }
    const int oldRecNo = recNo();
    disableControls();
    try {
        close();
        open();
        if (!(haveKeys && locate(keys.join(u';'), keyValues)) && oldRecNo > 0)
            setRecNo(qMin(oldRecNo, recordCount()));
    } catch (...) {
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

// ---------------------------------------------------------------- view and moving

bool Dataset::rowPasses(int physical)
{
    if (!m_filtered || (m_filterExpr.isEmpty() && !onFilterRecord)) return true;
    const auto valueOf = [&](const QString &name) -> QVariant {
        const Field *f = findField(name);
        if (!f) throw DbError(QStringLiteral("Field '%1' not found").arg(name));
        return presented(f->m_index, stored(physical, f->m_index));
    };
    if (!m_filterExpr.matches(valueOf)) return false;
    if (onFilterRecord) {
        // The handler reads the row through the dataset's fields.
        const QList<int> savedView = m_view;
        const int savedPos = m_pos;
        m_view = {physical};
        m_pos = 0;
        bool ok = true;
        try {
            ok = onFilterRecord(*this);
        } catch (...) {
            m_view = savedView;
            m_pos = savedPos;
            throw;
        }
        m_view = savedView;
        m_pos = savedPos;
        return ok;
    }
    return true;
}

void Dataset::rebuildView()
{
    QList<int> view;
    const int rows = rowCount();
    view.reserve(rows);
    for (int i = 0; i < rows; ++i)
        if (rowPasses(i)) view.append(i);
    m_view = view;
}

namespace {
// A block is kept up to a long list's size; a report's rows are let go.
constexpr qsizetype kMostKept = 256 * 1024;
} // namespace

void Dataset::keepSpare(QList<QVariant> block)
{
    block.clear();
    if (block.capacity() > kMostKept) block = QList<QVariant>();
    if (block.capacity() >= m_spare.capacity()) m_spare = std::move(block);
}

void Dataset::keepRows(QList<QVariant> block)
{
    // A long list read again (the desk's every-minute refresh) finds most of
    // its values as they were and keeps them (Session::fetchTable). Pictures
    // are let go at once.
    if (isInMemory() || block.size() > kMostKept || m_width <= 0 || block.size() % m_width != 0) return keepSpare(std::move(block));
    for (const auto &f : m_fields) {
        if (f->m_type != DataType::Blob || f->m_index >= m_width) continue;
        for (qsizetype at = f->m_index; at < block.size(); at += m_width)
            if (block[at].isValid()) block[at] = QVariant();
    }
    m_spare = std::move(block);
}

int Dataset::currentPhysical() const
{
    if (m_pos < 0 || m_pos >= m_view.size()) return -1;
    return m_view.at(m_pos);
}

const QVariant &Dataset::stored(int physical, int fieldIndex) const
{
    static const QVariant none;
    if (fieldIndex < 0 || fieldIndex >= m_width) return none;
    return m_values[qsizetype(physical) * m_width + fieldIndex];
}

QList<QVariant> Dataset::rowValues(int physical) const
{
    const QVariant *from = m_values.constData() + qsizetype(physical) * m_width;
    return QList<QVariant>(from, from + m_width);
}

void Dataset::widen(int width)
{
    if (width <= m_width) return;
    const size_t rows = m_rowIds.size();
    QList<QVariant> wider(qsizetype(rows) * width);
    for (size_t r = 0; r < rows; ++r)
        for (int i = 0; i < m_width; ++i) wider[qsizetype(r) * width + i] = std::move(m_values[qsizetype(r) * m_width + i]);
    m_values = std::move(wider);
    m_width = width;
}

void Dataset::storeRow(int physical, const QList<QVariant> &values)
{
    widen(int(values.size()));
    QVariant *row = m_values.data() + qsizetype(physical) * m_width;
    for (int i = 0; i < m_width; ++i) row[i] = values.value(i);
}

void Dataset::appendRow(const QList<QVariant> &values)
{
    widen(int(values.size()));
    for (int i = 0; i < m_width; ++i) m_values.push_back(values.value(i));
    m_rowIds.push_back(m_nextRowId++);
}

void Dataset::removeRow(int physical)
{
    m_values.remove(qsizetype(physical) * m_width, m_width);
    m_rowIds.erase(m_rowIds.begin() + physical);
}

void Dataset::fireScroll()
{
    if (afterScroll) afterScroll(*this);
    if (!controlsDisabled()) emit currentChanged(m_pos);
    emit scrolled();
}

void Dataset::moveTo(int viewPos, bool fireEvents)
{
    if (m_view.isEmpty()) {
        // An empty dataset still tells its details and grids: there is no row now.
        m_pos = -1;
        m_eof = m_bof = true;
        if (fireEvents) fireScroll();
        return;
    }
    viewPos = qBound(0, viewPos, int(m_view.size()) - 1);
    if (viewPos == m_pos) return;
    if (isEditing()) {
        if (m_modified) post();
        else cancel();
    }
    if (fireEvents && beforeScroll && m_pos >= 0) beforeScroll(*this);
    m_pos = viewPos;
    m_eof = m_bof = false;
    if (fireEvents) fireScroll();
}

void Dataset::first()
{
    requireActive();
    moveTo(0);
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void Dataset::last()
{
    requireActive();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.isEmpty();
}

void Dataset::next()
{
    requireActive();
    if (m_pos + 1 < m_view.size()) {
        moveTo(m_pos + 1);
        m_bof = false;
    } else {
        if (isEditing()) {
            if (m_modified) post();
            else cancel();
        }
        m_eof = true;
    }
}

void Dataset::prior()
{
    requireActive();
    if (m_pos > 0) {
        moveTo(m_pos - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::setRecNo(int recNo)
{
    requireActive();
    moveTo(recNo - 1);
}

QStringList Dataset::splitFields(const QString &list) const
{
    QStringList out;
    for (const QString &s : list.split(u';', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) out << s.trimmed();
    return out;
}

bool Dataset::locate(const QString &fields, const QVariantList &values, int options)
{
    requireActive();
    const QStringList names = splitFields(fields);
    if (names.size() != values.size()) throw DbError(QStringLiteral("Locate: the fields and values do not match"));
    QList<int> idx;
    for (const QString &n : names) idx << fieldByName(n).m_index;
    const bool ci = options & CaseInsensitive;
    const bool partial = options & PartialKey;
    for (int v = 0; v < m_view.size(); ++v) {
        const int row = m_view.at(v);
        bool match = true;
        for (int k = 0; k < idx.size() && match; ++k) {
            const QVariant a = presented(idx[k], stored(row, idx[k]));
            const QVariant &b = values.at(k);
            if (partial && b.metaType().id() == QMetaType::QString && !(a.isNull() || !a.isValid())) {
                match = a.toString().startsWith(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            } else {
                match = compareValues(a, b, ci) == 0;
            }
        }
        if (match) {
            moveTo(v);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

QVariant Dataset::lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultField) const
{
    if (!isActive()) return {};
    const QStringList names = splitFields(keyFields);
    if (names.size() != keyValues.size()) return {};
    QList<int> idx;
    for (const QString &n : names) idx << fieldByName(n).m_index;
    const int result = fieldByName(resultField).m_index;
    for (int v = 0; v < m_view.size(); ++v) {
        const int row = m_view.at(v);
        bool match = true;
        for (int k = 0; k < idx.size() && match; ++k)
            match = compareValues(presented(idx[k], stored(row, idx[k])), keyValues.at(k), true) == 0;
        if (match) return presented(result, stored(row, result));
    }
    return {};
}

Dataset::Bookmark Dataset::bookmark() const
{
    const int r = currentPhysical();
    return r >= 0 ? m_rowIds[size_t(r)] : 0;
}

bool Dataset::bookmarkValid(Bookmark b) const
{
    if (b == 0) return false;
    for (int v : m_view)
        if (m_rowIds[size_t(v)] == b) return true;
    return false;
}

bool Dataset::gotoBookmark(Bookmark b)
{
    requireActive();
    for (int v = 0; v < m_view.size(); ++v) {
        if (m_rowIds[size_t(m_view.at(v))] == b) {
            moveTo(v);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

void Dataset::setFilter(const QString &text)
{
    m_filterExpr = FilterExpression::parse(text);
    m_filterText = text;
    if (isActive() && m_filtered) {
        rebuildView();
        m_pos = -1;
        emit reset();
        moveTo(0);
    }
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on) return;
    m_filtered = on;
    if (isActive()) {
        if (isEditing()) cancel();
        rebuildView();
        m_pos = -1;
        emit reset();
        moveTo(0);
    }
}

QVariant Dataset::valueAt(int viewRow, int fieldIndex) const
{
    if (viewRow == m_pos && isEditing()) return presented(fieldIndex, m_buffer.value(fieldIndex));
    if (viewRow < 0 || viewRow >= m_view.size()) return {};
    return presented(fieldIndex, stored(m_view.at(viewRow), fieldIndex));
}

void Dataset::enableControls()
{
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) {
        emit reset();
        emit currentChanged(m_pos);
    }
}

// ---------------------------------------------------------------- values

QVariant Dataset::currentValue(int fieldIndex) const
{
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

void Dataset::writeBufferValue(int fieldIndex, const QVariant &value)
{
    if (m_calcRow) {
        if (fieldIndex >= 0 && fieldIndex < m_calcWidth) m_calcRow[fieldIndex] = value;
        return;
    }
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

void Dataset::calculate(QVariant *values, qsizetype count, const std::vector<Field *> &computed)
{
    bool any = false;
    for (Field *f : computed) {
        if (f->m_index >= count) continue;
        any = true;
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

// ---------------------------------------------------------------- editing

void Dataset::edit()
{
    requireActive();
    if (isEditing()) return;
    if (m_view.isEmpty()) throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (m_readOnly) throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
    if (beforeEdit) beforeEdit(*this);
    internalEdit();
    setState(State::Edit);
    if (!controlsDisabled()) emit rowChanged(m_pos);
    if (afterEdit) afterEdit(*this);
}

void Dataset::internalEdit()
{
    if (m_refreshBeforeEdit && !isInMemory()) refreshCurrentRow();
    m_buffer = rowValues(currentPhysical());
    m_oldBuffer = m_buffer;
    m_modified = false;
}

void Dataset::insert()
{
    requireActive();
    if (m_readOnly) throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
    if (isEditing()) {
        if (m_modified) post();
        else cancel();
    }
    if (beforeInsert) beforeInsert(*this);
    if (beforeScroll && m_pos >= 0) beforeScroll(*this);
    const int at = m_insertAt >= 0 ? m_insertAt : qMax(0, m_pos);
    m_insertAt = -1;
    QList<QVariant> values;
    values.reserve(qsizetype(m_fields.size()));
    for (const auto &f : m_fields) values.append(Values::nullOf(f->m_type));
    appendRow(values);
    m_view.insert(at, rowCount() - 1);
    m_pos = at;
    m_eof = m_bof = false;
    m_buffer = values;
    m_oldBuffer = values;
    m_modified = false;
    setState(State::Insert);
    if (!controlsDisabled()) {
        emit rowInserted(at);
        emit currentChanged(at);
    }
    if (onNewRecord) onNewRecord(*this);
    if (afterInsert) afterInsert(*this);
    if (afterScroll) afterScroll(*this);
}

void Dataset::append()
{
    requireActive();
    m_insertAt = int(m_view.size());
    if (isEditing()) {
        if (m_modified) post();
        else cancel();
        m_insertAt = int(m_view.size());
    }
    insert();
}

void Dataset::post()
{
    requireActive();
    if (!isEditing()) throw DbError(QStringLiteral("Dataset not in edit or insert mode"));
    const QList<UpdateLink> links = m_updateLinks;
    for (const UpdateLink &l : links)
        if (l.owner) l.write();
    for (const auto &f : m_fields) {
        if (f->m_required && f->m_kind == FieldKind::Data) {
            const QVariant v = m_buffer.value(f->m_index);
            if (v.isNull() || !v.isValid()) throw DbError(QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));
        }
    }
    if (beforePost) beforePost(*this);
    internalPost();
    calculate(m_buffer);
    storeRow(m_view.at(m_pos), m_buffer);
    m_modified = false;
    setState(State::Browse);
    if (!controlsDisabled()) emit rowChanged(m_pos);
    if (afterPost) afterPost(*this);
}

void Dataset::internalPost()
{
    if (isInMemory()) return;
    if (m_state == State::Insert) {
        if (onInsertWrite) onInsertWrite(*this, [this] { writeInsert(m_buffer); });
        else writeInsert(m_buffer);
    } else if (m_modified) {
        writeUpdate(m_oldBuffer, m_buffer);
    }
}

void Dataset::cancel()
{
    if (!isEditing()) return;
    if (beforeCancel) beforeCancel(*this);
    internalCancel();
    const bool wasInsert = m_state == State::Insert;
    m_buffer.clear();
    m_oldBuffer.clear();
    m_modified = false;
    if (wasInsert) {
        const int physical = m_view.at(m_pos);
        const int removedAt = m_pos;
        removeRow(physical);
        rebuildView();
        m_pos = -1;
        setState(State::Browse);
        if (!controlsDisabled()) emit rowRemoved(removedAt);
        moveTo(qMin(removedAt, int(m_view.size()) - 1));
    } else {
        setState(State::Browse);
        if (!controlsDisabled()) emit rowChanged(m_pos);
    }
    if (afterCancel) afterCancel(*this);
}

void Dataset::internalCancel() {}

void Dataset::remove()
{
    requireActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_view.isEmpty()) throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (m_readOnly) throw DbError(QStringLiteral("Cannot modify a read-only dataset"));
    if (m_state == State::Edit) cancel();
    if (beforeDelete) beforeDelete(*this);
    internalDelete();
    const int removedAt = m_pos;
    removeRow(m_view.at(m_pos));
    rebuildView();
    m_pos = -1;
    if (!controlsDisabled()) emit rowRemoved(removedAt);
    if (afterDelete) afterDelete(*this);
    moveTo(qMin(removedAt, int(m_view.size()) - 1));
}

void Dataset::internalDelete()
{
    if (!isInMemory()) writeDelete(rowValues(currentPhysical()));
}

void Dataset::appendRecord(const QVariantList &values)
{
    append();
    try {
        int i = 0;
        for (const auto &f : m_fields) {
            if (f->m_kind != FieldKind::Data) continue;
            if (i >= values.size()) break;
            f->setValue(values.at(i++));
        }
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

// ---------------------------------------------------------------- writing back

QStringList Dataset::tableColumns()
{
    const QString table = updateTable();
    if (table.isEmpty()) throw DbError(QStringLiteral("No table to update"));
    if (!SqlText::isIdentifier(table, true)) throw DbError(QStringLiteral("Not a table name: %1").arg(table));
    if (m_tableColumnsFor == table) return m_tableColumns;
    const QStringList cols = plat::tableColumns(m_connection->session(), table);
    if (cols.isEmpty()) throw DbError(QStringLiteral("Table '%1' not found").arg(table));
    m_columnLengths = plat::columnLengths(m_connection->session(), table);
    m_tableColumns = cols;
    m_tableColumnsFor = table;
    return cols;
}

int Dataset::columnLength(const QString &fieldName)
{
    if (isInMemory()) return 0;
    try {
        if (updateTable().isEmpty()) return 0;
        tableColumns();
    } catch (const DbError &) {
        return 0;
    }
    return m_columnLengths.value(fieldName.toUpper());
}

void Dataset::checkLength(const Field &field, const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QString) return;
    const int length = m_columnLengths.value(field.m_name.toUpper());
    const qsizetype entered = value.toString().size();
    if (length > 0 && entered > length)
        throw FieldValueError(QStringLiteral("%1 holds at most %2 characters; the value entered has %3.")
                                  .arg(field.displayLabel())
                                  .arg(length)
                                  .arg(entered));
}

namespace {
// A column name as the write-back statements write it: a name that is a word
// of SQL (a movement's UPDATE flag, a property item's CHECK mark) or holds a blank ("MedVisit No") is quoted,
// exactly as the server named it.
QString sqlColumnName(const QString &name)
{
    static const QStringList reserved = {QStringLiteral("UPDATE"), QStringLiteral("ORDER"), QStringLiteral("GROUP"),
                                         QStringLiteral("SELECT"), QStringLiteral("WHERE"), QStringLiteral("FROM"),
                                         QStringLiteral("TABLE"), QStringLiteral("INSERT"), QStringLiteral("DELETE"),
                                         QStringLiteral("CHECK")};
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch() && !reserved.contains(name, Qt::CaseInsensitive)) return name;
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString sqlTableName(const QString &table, Engine engine)
{
    // Our SQL writes the jail database's tables unqualified: on SQLite it is "main".
    if (engine == Engine::SQLite && table.startsWith(QStringLiteral("JAIL."), Qt::CaseInsensitive)) return table.mid(5);
    return table;
}
} // namespace

void Dataset::writeInsert(QList<QVariant> &values)
{
    const QStringList cols = tableColumns();
    QStringList names, marks;
    QVariantList binds;
    for (const auto &f : m_fields) {
        if (f->m_kind != FieldKind::Data) continue;
        const QVariant v = values.value(f->m_index);
        if (v.isNull() || !v.isValid()) continue;
        if (!cols.contains(f->m_name, Qt::CaseInsensitive)) continue;
        checkLength(*f, v);
        names << sqlColumnName(f->m_name);
        marks << QStringLiteral("?");
        binds << v;
    }
    Session &s = m_connection->session();
    const QString table = sqlTableName(updateTable(), s.engine());
    // The row comes back as stored (the server's defaults, its own numbers)
    // with the statement that writes it.
    QSqlQuery q = names.isEmpty()
                      ? s.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(table))
                      : s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *").arg(table, names.join(u", "), marks.join(u", ")),
                               binds);
    takeWrittenRow(q, values);
}

bool Dataset::takeWrittenRow(QSqlQuery &written, QList<QVariant> &into)
{
    const bool found = written.next();
    // The row is taken as a read by its key would find it: only when the key is known.
    if (found && keyKnown(into)) {
        const QSqlRecord rec = written.record();
        for (int i = 0; i < rec.count(); ++i) {
            Field *f = findField(rec.fieldName(i));
            if (!f || f->m_kind != FieldKind::Data) continue;
            into[f->m_index] = readValue(written.value(i), f->m_type);
        }
    }
    written.finish();
    return found;
}

bool Dataset::keyKnown(const QList<QVariant> &values) const
{
    const QStringList keys = splitFields(m_keyFields);
    if (keys.isEmpty()) return false;
    for (const QString &k : keys) {
        const Field *kf = findField(k);
        if (!kf) return false;
        const QVariant v = values.value(kf->m_index);
        if (v.isNull() || !v.isValid()) return false;
    }
    return true;
}

void Dataset::writeUpdate(const QList<QVariant> &oldValues, QList<QVariant> &values)
{
    const QStringList cols = tableColumns();
    QStringList sets;
    QVariantList binds;
    for (const auto &f : m_fields) {
        if (f->m_kind != FieldKind::Data) continue;
        if (!cols.contains(f->m_name, Qt::CaseInsensitive)) continue;
        const QVariant a = oldValues.value(f->m_index), b = values.value(f->m_index);
        if (sameValue(a, b) && (a.isNull() || !a.isValid()) == (b.isNull() || !b.isValid())) continue;
        checkLength(*f, b);
        sets << sqlColumnName(f->m_name) + QStringLiteral(" = ?");
        binds << b;
    }
    if (sets.isEmpty()) return;
    QStringList where;
    for (const QString &k : splitFields(m_keyFields)) {
        const Field &kf = fieldByName(k);
        where << kf.m_name + QStringLiteral(" = ?");
        binds << oldValues.value(kf.m_index);
    }
    if (where.isEmpty()) throw DbError(QStringLiteral("No key fields to update by"));
    Session &s = m_connection->session();
    QSqlQuery q = s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING *")
                             .arg(sqlTableName(updateTable(), s.engine()), sets.join(u", "), where.join(QStringLiteral(" AND "))),
                         binds);
    if (!takeWrittenRow(q, values)) throw DbError(QStringLiteral("Update failed. Found 0 records."));
}

void Dataset::writeDelete(const QList<QVariant> &values)
{
    QStringList where;
    QVariantList binds;
    for (const QString &k : splitFields(m_keyFields)) {
        const Field &kf = fieldByName(k);
        where << kf.m_name + QStringLiteral(" = ?");
        binds << values.value(kf.m_index);
    }
    if (where.isEmpty()) throw DbError(QStringLiteral("No key fields to delete by"));
    Session &s = m_connection->session();
    const QString table = updateTable();
    if (!SqlText::isIdentifier(table, true)) throw DbError(QStringLiteral("Not a table name: %1").arg(table));
    QSqlQuery q = s.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(sqlTableName(table, s.engine()), where.join(QStringLiteral(" AND "))),
                         binds);
    if (q.numRowsAffected() == 0) throw DbError(QStringLiteral("Delete failed. Found 0 records."));
}

bool Dataset::readRowByKey(const QList<QVariant> &keySource, QList<QVariant> &into)
{
    const QStringList keys = splitFields(m_keyFields);
    QStringList where;
    QVariantList binds;
    for (const QString &k : keys) {
        const Field *kf = findField(k);
        if (!kf) return false;
        const QVariant v = keySource.value(kf->m_index);
        if (v.isNull() || !v.isValid()) return false;
        where << kf->m_name + QStringLiteral(" = ?");
        binds << v;
    }
    if (where.isEmpty()) return false;
    const QString table = updateTable();
    if (!SqlText::isIdentifier(table, true)) throw DbError(QStringLiteral("Not a table name: %1").arg(table));
    Session &s = m_connection->session();
    QSqlQuery q = s.exec(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(sqlTableName(table, s.engine()), where.join(QStringLiteral(" AND "))),
                         binds);
    if (!q.next()) return false;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        Field *f = findField(rec.fieldName(i));
        if (!f || f->m_kind != FieldKind::Data) continue;
        into[f->m_index] = readValue(q.value(i), f->m_type);
    }
    return true;
}

void Dataset::refreshCurrentRow()
{
    const int physical = currentPhysical();
    if (physical < 0) return;
    QList<QVariant> values = rowValues(physical);
    const QStringList keys = splitFields(m_keyFields);
    bool haveKeys = !keys.isEmpty();
    for (const QString &k : keys) haveKeys = haveKeys && findField(k);
    if (!haveKeys) return;
    if (!readRowByKey(values, values)) throw DbError(QStringLiteral("Refresh failed. Found 0 records."));
    calculate(values);
    storeRow(physical, values);
    if (!controlsDisabled()) emit rowChanged(m_pos);
}

void Dataset::addUpdateLink(QObject *owner, std::function<void()> write)
{
    removeUpdateLink(owner);
    m_updateLinks.append({owner, std::move(write)});
}

void Dataset::removeUpdateLink(QObject *owner)
{
    m_updateLinks.removeIf([owner](const UpdateLink &l) { return !l.owner || l.owner == owner; });
}

// ---------------------------------------------------------------- master-detail

void Dataset::setMaster(Dataset *master, const QString &masterFields)
{
    if (m_masterLink) disconnect(m_masterLink);
    m_master = master;
    m_masterFields = masterFields;
    if (master) m_masterLink = connect(master, &Dataset::scrolled, this, &Dataset::masterScrolled);
}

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

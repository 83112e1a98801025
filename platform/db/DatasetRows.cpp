#include "platform/db/Dataset.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <utility>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- reading rows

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


// ---------------------------------------------------------------- the block of rows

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

} // namespace plat

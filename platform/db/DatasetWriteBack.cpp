#include "platform/db/Dataset.h"
#include "platform/db/DatasetInternal.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Metadata.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

namespace plat {

using namespace detail;

StoredRowChanged::StoredRowChanged(const QStringList &changedFields, bool deleted, const QString &record, bool unshown)
    : DbError(deleted ? QStringLiteral("The row was deleted on another workstation since it was read. Nothing was saved.")
                      : QStringLiteral("The row was changed on another workstation since it was read (%1). Nothing was saved.")
                            .arg(changedFields.join(QStringLiteral(", ")))),
      m_changed(changedFields), m_deleted(deleted), m_record(record), m_unshown(unshown)
{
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
    // Characters as both engines count them: code points, not UTF-16 units.
    const QString text = value.toString();
    const qsizetype entered = text.size() - std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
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

// Whether a value read again from the update table differs from the one the
// edit read: as fields compare, a picture or document byte for byte.
bool storedDiffersFromRead(const QVariant &read, const QVariant &stored)
{
    if (read.metaType().id() == QMetaType::QByteArray && stored.metaType().id() == QMetaType::QByteArray)
        return read.toByteArray() != stored.toByteArray();
    return !sameValue(read, stored);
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
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING *")
                               .arg(sqlTableName(updateTable(), s.engine()), sets.join(u", "), where.join(QStringLiteral(" AND ")));
    // A connection lost since the edit began is opened again before the
    // guard is asked, so that what went with it (a record lock) is known.
    s.ensureConnected();
    if (!storedRowMayHaveChanged()) {
        QSqlQuery q = s.exec(update, binds);
        if (!takeWrittenRow(q, values)) throw DbError(QStringLiteral("Update failed. Found 0 records."));
        return;
    }
    // The compare and the write in one transaction, the row held in between.
    Transaction write(s);
    requireStoredRowAsRead(oldValues);
    QSqlQuery q = s.exec(update, binds);
    if (!takeWrittenRow(q, values)) throw DbError(QStringLiteral("Update failed. Found 0 records."));
    write.commit();
}

void Dataset::requireStoredRowAsRead(const QList<QVariant> &read)
{
    if (!keyKnown(read)) throw DbError(QStringLiteral("No key fields to update by"));
    QList<QVariant> stored = read;
    // The record and its fields as the window that shows them names them;
    // where no window does, the fields by their display labels.
    const QString record = shownRecordName();
    if (!readRowByKey(read, stored, true)) throw StoredRowChanged({}, true, record);
    const bool shown = hasCaptionLinks();
    QStringList changed;
    bool unshown = false;
    for (const auto &f : m_fields) {
        if (f->m_kind != FieldKind::Data || !storedDiffersFromRead(read.value(f->m_index), stored.value(f->m_index))) continue;
        // A field without a label of its own by its column's name in upper case, alike from both engines.
        const QString name = shown ? shownFieldName(f->m_name) : f->m_label.isEmpty() ? f->m_name.toUpper() : f->m_label;
        if (name.isEmpty()) unshown = true;
        else if (!changed.contains(name)) changed << name;
    }
    if (!changed.isEmpty() || unshown) throw StoredRowChanged(changed, false, record, unshown);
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

bool Dataset::readRowByKey(const QList<QVariant> &keySource, QList<QVariant> &into, bool hold)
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
    // A SQLite transaction holds the site's write lock already.
    const QString held = hold && s.engine() == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
    QSqlQuery q = s.exec(QStringLiteral("SELECT * FROM %1 WHERE %2%3")
                             .arg(sqlTableName(table, s.engine()), where.join(QStringLiteral(" AND ")), held),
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


} // namespace plat

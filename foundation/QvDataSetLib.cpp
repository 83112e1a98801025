#include "foundation/QvDataSetLib.h"

#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Metadata.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Uncaught.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>

#include <memory>

namespace {

const QString kUniqueKey = QStringLiteral("UniqueKey");

void refresh(plat::Dataset &ds, bool forceOpen, const QString &newSql)
{
    // The hourglass while datasets reopen, restored also on failure.
    plat::BusyCursor busy;
    QVariant key;
    if (ds.isActive() && !ds.isEmpty()) {
        if (const plat::Field *f = ds.findField(kUniqueKey)) key = f->value();
    }
    const bool wasOpen = ds.isActive();
    // A server out of reach is found before the rows are dropped: an open
    // list keeps what it shows until it can be read again.
    if (wasOpen && ds.connection()) ds.connection()->session().ensureConnected();
    ds.close();
    if (!newSql.isEmpty()) ds.setSql(newSql);
    if (!wasOpen && !forceOpen) return;
    ds.open();
    if (!key.isNull() && key.isValid() && ds.findField(kUniqueKey)) ds.locate(kUniqueKey, key);
}

QStringList paramNames(const QString &names)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    return names.split(separators, Qt::SkipEmptyParts);
}

void reopenOne(plat::Dataset &ds, const QStringList &names, const QVariant &values)
{
    try {
        // A server out of reach is found before the rows shown are dropped.
        if (ds.isActive() && ds.connection()) ds.connection()->session().ensureConnected();
        ds.close();
        if (names.size() == 1) {
            QVariant v = values;
            if (v.metaType().id() == QMetaType::QVariantList && v.toList().size() == 1) v = v.toList().first();
            ds.paramByName(names.first()).value = v;
        } else if (!names.isEmpty()) {
            const QVariantList list = values.toList();
            if (list.size() < names.size())
                throw plat::DbError(QStringLiteral("%1 parameter names but %2 values").arg(names.size()).arg(list.size()));
            for (int i = 0; i < names.size(); ++i) ds.paramByName(names.at(i)).value = list.at(i);
        }
        ds.open();
    } catch (const plat::DbError &e) {
        // A plain error (a server that cannot be reached) goes on as it is.
        if (plat::Uncaught::isPlainError(e)) throw;
        throw plat::DbError(e.message() + QStringLiteral("\nDataSet: ") + ds.objectName(), e.nativeCode(), e.engineText());
    }
}

// "NAME DESC" -> ("NAME", "DESC"); no direction -> ("NAME", "").
QPair<QString, QString> splitDirection(const QString &item)
{
    static const QRegularExpression re(QStringLiteral("^(.*\\S)\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
    const QString t = item.trimmed();
    const auto m = re.match(t);
    if (!m.hasMatch()) return {t, QString()};
    return {m.captured(1), m.captured(2).toUpper()};
}

QStringList orderItems(const QString &orderBy)
{
    QStringList out;
    for (const QString &item : orderBy.split(u','))
        if (!item.trimmed().isEmpty()) out << item.trimmed().toUpper();
    return out;
}

QString normalisedOrder(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s.toUpper();
}

} // namespace

void RefreshDataSet(plat::Dataset &DataSet, const QString &NewSQL) { refresh(DataSet, false, NewSQL); }

void RefreshQuery(plat::Dataset &Query, bool ForceOpen, const QString &NewSQL) { refresh(Query, ForceOpen, NewSQL); }

void ReopenAllWithParam(const QList<plat::Dataset *> &DataSets, const QString &ParamNames, const QVariant &Values)
{
    plat::BusyCursor busy;
    const QStringList names = paramNames(ParamNames);
    for (plat::Dataset *ds : DataSets)
        if (ds) reopenOne(*ds, names, Values);
}

void ReopenDADataSetsWithParam(const QList<plat::Dataset *> &DataSets, const QString &ParamNames, const QVariant &Values)
{
    ReopenAllWithParam(DataSets, ParamNames, Values);
}

void ReopenWithParam(plat::Dataset &DataSet, const QString &ParamNames, const QVariant &Values)
{
    ReopenAllWithParam({&DataSet}, ParamNames, Values);
}

void SetDataSetsOrderBy(const QList<plat::Dataset *> &DataSets, const QString &OrderBy)
{
    plat::BusyCursor busy;
    for (plat::Dataset *ds : DataSets) {
        if (!ds) continue;
        // setOrderBy reopens an open dataset.
        if (normalisedOrder(ds->orderBy()) != normalisedOrder(OrderBy)) ds->setOrderBy(OrderBy);
    }
}

void SetDADataSetsOrderBy(const QList<plat::Dataset *> &DataSets, const QString &OrderBy)
{
    SetDataSetsOrderBy(DataSets, OrderBy);
}

void SetDataSetOrderBy(plat::Dataset &DataSet, const QString &OrderBy) { SetDataSetsOrderBy({&DataSet}, OrderBy); }

void SetTableOrderFields(TQvMSTable &Table, const QString &OrderFields) { Table.SetOrderFields(OrderFields); }

QString GetQueryOrderBy(const plat::Dataset &Query) { return Query.orderBy().trimmed(); }

QString ToggleOrderDirection(const QString &Item)
{
    // Only a trailing direction counts, in any case: a column named DESCR or
    // written in lower case keeps its name.
    const auto [column, direction] = splitDirection(Item);
    if (direction == u"DESC") return column + QStringLiteral(" ASC");
    return column + QStringLiteral(" DESC");
}

QString ToggleOrderByDirections(const QString &OrderBy)
{
    QStringList out;
    for (const QString &item : orderItems(OrderBy)) out << ToggleOrderDirection(item);
    return out.join(u',');
}

QString StripOrderDirection(const QString &Item) { return splitDirection(Item).first; }

QString MergeOrderBy(const QString &OrderBy, const QString &Further)
{
    QStringList items = orderItems(OrderBy);
    for (const QString &extra : orderItems(Further)) {
        const QString column = StripOrderDirection(extra);
        bool present = false;
        for (const QString &have : items)
            if (StripOrderDirection(have) == column) present = true;
        if (!present) items << extra;
    }
    return items.join(u',');
}

QVariant ExecuteScalar(plat::Connection &Connection, const QString &SQL, const QVariantList &Params)
{
    plat::Dataset ds;
    ds.setConnection(&Connection);
    ds.setReadOnly(true);
    ds.setSql(SQL);
    const int n = qMin(ds.params().size(), int(Params.size()));
    for (int i = 0; i < n; ++i) ds.params()[i].value = Params.at(i);
    ds.open();
    QVariant result;
    if (ds.fieldCount() > 0)
        result = ds.isEmpty() ? plat::Values::nullOf(ds.field(0).type()) : ds.field(0).value();
    ds.close();
    return result;
}

// ---------------------------------------------------------------- row locks

namespace {

// Unique key -> the dataset holding that row in edit. The datasets belong to
// their connection, so one that goes away with it leaves a null entry.
struct HeldLocks {
    QMutex mutex;
    QHash<QString, QPointer<TQvMSQuery>> byKey;
};

HeldLocks &heldLocks()
{
    static HeldLocks held;
    return held;
}

// A table of the site, as the caller named it, and its columns.
struct CheckedTable {
    QString name;
    QStringList columns;
};

CheckedTable checkedTable(plat::Connection &connection, const QString &tableName)
{
    const QString name = tableName.trimmed();
    if (!plat::SqlText::isIdentifier(name, true))
        throw plat::DbError(QStringLiteral("Not a table name: %1").arg(tableName));
    const QStringList columns = plat::tableColumns(connection.session(), name);
    if (columns.isEmpty()) throw plat::DbError(QStringLiteral("Table '%1' not found").arg(name));
    if (!columns.contains(kUniqueKey, Qt::CaseInsensitive))
        throw plat::DbError(QStringLiteral("Table '%1' has no %2 column").arg(name, kUniqueKey));
    return {name, columns};
}

// The name as SQL on this engine writes it: the jail database is SQLite's main one.
QString sqlTable(plat::Connection &connection, const QString &table)
{
    if (connection.engine() == plat::Engine::SQLite && table.startsWith(QStringLiteral("JAIL."), Qt::CaseInsensitive))
        return table.mid(5);
    return table;
}

// Drops an entry whose dataset no longer holds its lock (its connection
// closed or went away); such a key is not held any more.
void dropStale(const QString &key)
{
    std::unique_ptr<TQvMSQuery> stale;
    {
        HeldLocks &held = heldLocks();
        QMutexLocker lock(&held.mutex);
        const auto it = held.byKey.constFind(key);
        if (it == held.byKey.constEnd()) return;
        if (it->data() && it->data()->holdsLock()) return;
        stale.reset(it->data());
        held.byKey.erase(it);
    }
}

bool lockKey(plat::Connection &connection, const QString &table, const QString &key)
{
    dropStale(key);
    auto query = std::make_unique<TQvMSQuery>(&connection);
    query->setObjectName(QStringLiteral("qryLockRecord"));
    query->setConnection(&connection);
    query->setSql(QStringLiteral("SELECT UniqueKey FROM %1 WHERE UniqueKey = :UniqueKey").arg(sqlTable(connection, table)));
    query->setUpdateTable(table);
    query->setKeyFields(kUniqueKey);
    query->paramByName(kUniqueKey).value = key;
    query->open();
    if (query->isEmpty()) return false;
    // Edit takes the record lock; a refusal goes to the caller.
    query->edit();
    HeldLocks &held = heldLocks();
    QMutexLocker lock(&held.mutex);
    held.byKey.insert(key, query.release());
    return true;
}

bool unlockKey(const QString &key)
{
    QPointer<TQvMSQuery> query;
    {
        HeldLocks &held = heldLocks();
        QMutexLocker lock(&held.mutex);
        const auto it = held.byKey.constFind(key);
        if (it == held.byKey.constEnd()) return false;
        query = *it;
        held.byKey.erase(it);
    }
    if (!query) return false;
    std::unique_ptr<TQvMSQuery> owned(query.data());
    // A lock whose connection closed was released with it.
    const bool held = owned->holdsLock();
    try {
        if (owned->state() == plat::Dataset::State::Edit) owned->cancel();
    } catch (...) {
        // Freeing the dataset releases the lock all the same.
    }
    return held;
}

// The keys of the rows whose columns equal the given values.
QStringList selectedKeys(plat::Connection &connection, const QString &tableName, const TQvColumnValues &where,
                         QString *table)
{
    const CheckedTable checked = checkedTable(connection, tableName);
    if (where.isEmpty()) throw plat::DbError(QStringLiteral("No columns choose the rows of %1 to lock").arg(checked.name));
    QStringList terms;
    plat::ParamList params;
    for (const auto &[column, value] : where) {
        const QString name = column.trimmed();
        if (!plat::SqlText::isIdentifier(name) || !checked.columns.contains(name, Qt::CaseInsensitive))
            throw plat::DbError(QStringLiteral("Not a column of %1: %2").arg(checked.name, column));
        const QString param = QStringLiteral("W%1").arg(terms.size() + 1);
        terms << name + QStringLiteral(" = :") + param;
        params.set(param, value);
    }
    QSqlQuery q = connection.exec(QStringLiteral("SELECT UniqueKey FROM %1 WHERE %2 ORDER BY UniqueKey")
                                      .arg(sqlTable(connection, checked.name), terms.join(QStringLiteral(" AND "))),
                                  params);
    QStringList keys;
    while (q.next()) keys << q.value(0).toString();
    *table = checked.name;
    return keys;
}

} // namespace

bool LockRecordByUniqueKey(plat::Connection &Connection, const QString &TableName, const QString &UniqueKey)
{
    return lockKey(Connection, checkedTable(Connection, TableName).name, UniqueKey);
}

bool UnlockRecordByUniqueKey(plat::Connection &, const QString &, const QString &UniqueKey) { return unlockKey(UniqueKey); }

void LockRecordsWhere(plat::Connection &Connection, const QString &TableName, const TQvColumnValues &Where,
                      TQvLockProgress *Progress)
{
    QString table;
    const QStringList keys = selectedKeys(Connection, TableName, Where, &table);
    if (Progress) Progress->Start(int(keys.size()));
    QStringList locked;
    try {
        for (const QString &key : keys) {
            if (Progress) Progress->Step(key);
            // A row deleted in between simply stays unlocked.
            if (lockKey(Connection, table, key)) locked << key;
        }
    } catch (...) {
        // Only the rows this call locked: a row held before it stays held.
        if (Progress) Progress->Releasing(int(locked.size()));
        for (auto it = locked.crbegin(); it != locked.crend(); ++it) unlockKey(*it);
        throw;
    }
}

void UnlockRecordsWhere(plat::Connection &Connection, const QString &TableName, const TQvColumnValues &Where)
{
    QString table;
    for (const QString &key : selectedKeys(Connection, TableName, Where, &table)) unlockKey(key);
}

void FreeHeldRecordLocks()
{
    QList<QPointer<TQvMSQuery>> all;
    {
        HeldLocks &held = heldLocks();
        QMutexLocker lock(&held.mutex);
        all = held.byKey.values();
        held.byKey.clear();
    }
    for (const QPointer<TQvMSQuery> &query : all) delete query.data();
}

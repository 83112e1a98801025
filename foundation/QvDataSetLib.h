#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace plat {
class Connection;
class Dataset;
} // namespace plat

class TQvMSTable;

// Routines every screen uses on its datasets: reopen and come back to the same
// row by its UniqueKey, reopen several datasets with new parameter values,
// change or reverse ORDER BY texts, read one value with a one-off query, and
// hold rows under their record lock outside any bound dataset.
// The routines that reopen datasets show the busy cursor while they work.

// Reopens the dataset and comes back to the row of the same UniqueKey; when
// that row is gone it stays on the first row. A new SQL text, when given,
// replaces the SQL first. A closed dataset stays closed.
void RefreshDataSet(plat::Dataset &DataSet, const QString &NewSQL = {});
// The same, but a closed dataset is opened when ForceOpen is set.
void RefreshQuery(plat::Dataset &Query, bool ForceOpen, const QString &NewSQL = {});

// Each dataset in turn: closed, its parameters set, opened. Names are separated
// by commas, semicolons or blanks; with one name Values is its value, with
// several a QVariantList of as many values in the same order. A failure carries
// a line "DataSet: <name>" and leaves the datasets after it untouched.
void ReopenAllWithParam(const QList<plat::Dataset *> &DataSets, const QString &ParamNames, const QVariant &Values);
void ReopenDADataSetsWithParam(const QList<plat::Dataset *> &DataSets, const QString &ParamNames, const QVariant &Values);
void ReopenWithParam(plat::Dataset &DataSet, const QString &ParamNames, const QVariant &Values);

// Sets the ORDER BY of each dataset whose ORDER BY differs (blanks and case
// ignored); open datasets are opened again with it.
void SetDataSetsOrderBy(const QList<plat::Dataset *> &DataSets, const QString &OrderBy);
void SetDADataSetsOrderBy(const QList<plat::Dataset *> &DataSets, const QString &OrderBy);
void SetDataSetOrderBy(plat::Dataset &DataSet, const QString &OrderBy);
// Sets the table's order fields (see TQvMSTable::SetOrderFields).
void SetTableOrderFields(TQvMSTable &Table, const QString &OrderFields);
// The dataset's ORDER BY text, trimmed.
QString GetQueryOrderBy(const plat::Dataset &Query);

// One ORDER BY item with its direction reversed ("NAME" -> "NAME DESC",
// "NAME DESC" -> "NAME ASC", "NAME ASC" -> "NAME DESC").
QString ToggleOrderDirection(const QString &Item);
// Every item reversed; items trimmed and upper-cased, joined by "," without blanks.
QString ToggleOrderByDirections(const QString &OrderBy);
// The item without its direction.
QString StripOrderDirection(const QString &Item);
// OrderBy with those items of Further whose columns it lacks, appended in order.
QString MergeOrderBy(const QString &OrderBy, const QString &Further);

// The first column of the first row of a read-only query on the connection,
// its parameters set by position from Params (as many as both have). A typed
// null when there is no row; an invalid QVariant when the statement gives no
// columns.
QVariant ExecuteScalar(plat::Connection &Connection, const QString &SQL, const QVariantList &Params = {});

// ---- Row locks outside bound datasets
//
// A row is held by a dataset of the connection kept in edit, so it takes the
// same record lock as a screen's Edit: a row held here is refused to any
// dataset's Edit elsewhere, and the other way round. The held rows are kept in
// one list per process by unique key; a lock lasts until it is unlocked, until
// its connection closes or until the program ends.
//
// Table names must be tables of the connection's site that have a UniqueKey
// column; rows are chosen by column values, never by SQL text. Names that are
// not such tables or columns are refused with DbError before any statement
// reads rows.

// Rows of one table whose columns equal these values (all of them). Columns
// are the table's own; values are bound (a null value matches no row).
using TQvColumnValues = QList<QPair<QString, QVariant>>;

// Told how LockRecordsWhere gets on.
class TQvLockProgress {
public:
    virtual ~TQvLockProgress() = default;
    // The rows found; locking starts.
    virtual void Start(int RowCount) = 0;
    // The row of that key is locked next.
    virtual void Step(const QString &UniqueKey) = 0;
    // A lock failed: the rows already locked are released again.
    virtual void Releasing(int LockedCount) = 0;
};

// Locks the row of that key. False when the table has no such row;
// EQvDBLockError when another editor (or this program already) holds it.
bool LockRecordByUniqueKey(plat::Connection &Connection, const QString &TableName, const QString &UniqueKey);
// Releases a row locked by LockRecordByUniqueKey or LockRecordsWhere; false
// when no lock of that key is held here. The key alone finds the lock.
bool UnlockRecordByUniqueKey(plat::Connection &Connection, const QString &TableName, const QString &UniqueKey);
// Locks every row that matches, all or none: when one cannot be locked, the
// rows this call locked are released again and the error goes on.
void LockRecordsWhere(plat::Connection &Connection, const QString &TableName, const TQvColumnValues &Where,
                      TQvLockProgress *Progress = nullptr);
// Releases every matching row held here; rows held elsewhere are left alone.
void UnlockRecordsWhere(plat::Connection &Connection, const QString &TableName, const TQvColumnValues &Where);
// Releases every row still held and empties the list: the program calls it as it ends.
void FreeHeldRecordLocks();

#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace plat {
class Connection;
class Dataset;
} // namespace plat

// Routines every screen uses on its datasets: reopen and come back to the same
// row by its UniqueKey, reopen several datasets with new parameter values,
// change or reverse ORDER BY texts and read one value with a one-off query.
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

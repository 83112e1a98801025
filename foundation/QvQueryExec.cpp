/*
 * Runs a dataset's SQL as a statement, closing any open result first, and returns the affected row
 * count.
 */
#include "foundation/QvQueryExec.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

int ExecQuerySQL(plat::Dataset &Query)
{
    if (!Query.connection()) throw plat::DbError(QStringLiteral("Dataset has no connection"));
    if (Query.isActive()) Query.close();
    QSqlQuery q = Query.connection()->exec(Query.finalSql(), Query.params());
    return q.numRowsAffected();
}

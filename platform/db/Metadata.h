#pragma once

#include "platform/db/Session.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace plat {

struct IndexColumn {
    QString name;
    bool descending = false;
};

// One index of a table as the server describes it: its key columns in order.
struct IndexInfo {
    QString name;
    QList<IndexColumn> columns;
    bool unique = false;
};

// The indexes of a table (optionally qualified by its database: "CFG.CfgReports"),
// ordered by name. Indexes on expressions are left out. An unknown table has none.
// Throws DbError for a name that is not an identifier.
QList<IndexInfo> tableIndexes(Session &session, const QString &table);

// The columns of a table (optionally qualified by its database), in table
// order and spelt as the server keeps them; none for an unknown table.
// Throws DbError for a name that is not an identifier.
QStringList tableColumns(Session &session, const QString &table);

// The declared length of a character column (VARCHAR(n), CHAR(n), and on
// PostgreSQL a name column's CHECK (char_length(column) <= n)); 0 when the
// column has none or is unknown. Throws DbError for a name that is not an
// identifier.
int columnLength(Session &session, const QString &table, const QString &column);

// The declared lengths of a table's character columns, by column name in upper
// case; columns without one are left out. Throws DbError for a name that is
// not an identifier.
QHash<QString, int> columnLengths(Session &session, const QString &table);

} // namespace plat

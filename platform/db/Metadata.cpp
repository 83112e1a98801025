#include "platform/db/Metadata.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace plat {

namespace {

// Works in two passes: the index names are read to the end and that query is finished, then each
// index is asked for its columns. A table found in no attached database gives an empty list.
QList<IndexInfo> sqliteIndexes(Session &s, const QString &qualifier, const QString &table)
{
    QString schema;
    if (!qualifier.isEmpty()) {
        // The jail database is the session's main one, and SQLite knows it by the schema name
        // main; other qualifiers are used as they stand.
        schema = qualifier.compare(u"JAIL", Qt::CaseInsensitive) == 0 ? QStringLiteral("main") : qualifier;
    } else {
        // An unqualified name is the table of whichever attached database has it.
        QSqlQuery q = s.exec(QStringLiteral("SELECT schema FROM pragma_table_list(?) WHERE type = 'table' AND schema <> 'temp'"),
                             {table});
        if (!q.next()) return {};
        schema = q.value(0).toString();
    }
    QList<IndexInfo> out;
    QSqlQuery list = s.exec(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?, ?)"), {table, schema});
    QList<IndexInfo> found;
    while (list.next()) found.append({list.value(0).toString(), {}, list.value(1).toInt() != 0});
    list.finish();
    for (IndexInfo &index : found) {
        QSqlQuery cols = s.exec(QStringLiteral("SELECT cid, name, \"desc\" FROM pragma_index_xinfo(?, ?) WHERE key = 1 ORDER BY seqno"),
                                {index.name, schema});
        bool expression = false;
        while (cols.next()) {
            // SQLite gives a negative cid and no name for an expression. Such an index is left out
            // whole: one on (NAME, upper(CODE)) would otherwise pass for an index on NAME alone.
            if (cols.value(0).toInt() < 0 || cols.value(1).isNull()) expression = true;
            else index.columns.append({cols.value(1).toString(), cols.value(2).toInt() != 0});
        }
        if (!expression && !index.columns.isEmpty()) out.append(index);
    }
    return out;
}

QList<IndexInfo> pgIndexes(Session &s, const QString &qualified)
{
    // WITH ORDINALITY counts from 1 but indoption from 0, hence ord - 1; its lowest bit marks a
    // descending column. The limit indnkeyatts cuts off INCLUDE columns. The LEFT JOIN keeps a row
    // with a null name for an expression, and to_regclass gives null for an unknown table, so no
    // rows come back.
    QSqlQuery q = s.exec(QStringLiteral(
                             "SELECT ic.relname, a.attname, (i.indoption[CAST(k.ord AS int) - 1] & 1) <> 0, i.indisunique "
                             "FROM pg_index i "
                             "JOIN pg_class ic ON ic.oid = i.indexrelid "
                             "CROSS JOIN LATERAL unnest(CAST(i.indkey AS int2[])) WITH ORDINALITY AS k(attnum, ord) "
                             "LEFT JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum AND k.attnum > 0 "
                             "WHERE i.indrelid = to_regclass(?) AND k.ord <= i.indnkeyatts "
                             "ORDER BY ic.relname, k.ord"),
                         {qualified.toLower()});
    QList<IndexInfo> out;
    QSet<QString> expression;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // A new entry starts when the name changes, which works only because the query sorts by
        // index name and so keeps the rows of one index together.
        if (out.isEmpty() || out.last().name != name) out.append({name, {}, q.value(3).toBool()});
        if (q.value(1).isNull()) expression.insert(name);
        else out.last().columns.append({q.value(1).toString(), q.value(2).toBool()});
    }
    // Indexes with an expression can be dropped only now, since the expression may come after
    // columns already added.
    out.removeIf([&](const IndexInfo &i) { return expression.contains(i.name); });
    return out;
}

} // namespace

QList<IndexInfo> tableIndexes(Session &session, const QString &table)
{
    const QString name = table.trimmed();
    if (!SqlText::isIdentifier(name, true)) throw DbError(QStringLiteral("Not a table name: %1").arg(table));
    const qsizetype dot = name.indexOf(u'.');
    const QString qualifier = dot < 0 ? QString() : name.left(dot);
    const QString bare = dot < 0 ? name : name.mid(dot + 1);
    QList<IndexInfo> out = session.engine() == Engine::SQLite ? sqliteIndexes(session, qualifier, bare) : pgIndexes(session, name);
    // Sorting without regard to case gives the same order on either engine, whatever order its
    // catalogue query used.
    std::sort(out.begin(), out.end(),
              [](const IndexInfo &a, const IndexInfo &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    return out;
}

QStringList tableColumns(Session &session, const QString &table)
{
    const QString name = table.trimmed();
    if (!SqlText::isIdentifier(name, true)) throw DbError(QStringLiteral("Not a table name: %1").arg(table));
    // The upper-case name lets all spellings of a table share one entry, and the prefix keeps
    // columns apart from the lengths kept for the same table.
    const QString fact = QStringLiteral("columns|") + name.toUpper();
    if (const QVariant kept = session.schemaFact(fact); kept.isValid()) return kept.toStringList();
    const qsizetype dot = name.indexOf(u'.');
    QStringList cols;
    if (session.engine() == Engine::SQLite) {
        // The jail database is the session's main database.
        const QString qualifier = dot < 0 ? QString() : name.left(dot);
        QSqlQuery q = dot < 0 ? session.exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {name})
                              : session.exec(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"),
                                             {name.mid(dot + 1), qualifier.compare(u"JAIL", Qt::CaseInsensitive) == 0
                                                                     ? QStringLiteral("main")
                                                                     : qualifier});
        while (q.next()) cols << q.value(0).toString();
    } else {
        // PostgreSQL keeps a row for a dropped column and gives system columns negative numbers;
        // both are filtered out here. The name is put in lower case because PostgreSQL folds
        // unquoted names that way.
        QSqlQuery q = session.exec(QStringLiteral("SELECT a.attname FROM pg_attribute a WHERE a.attrelid = to_regclass(?) "
                                                  "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
                                   {name.toLower()});
        while (q.next()) cols << q.value(0).toString();
    }
    // A table not there yet may be made by another session.
    if (!cols.isEmpty()) session.keepSchemaFact(fact, cols);
    return cols;
}

int columnLength(Session &session, const QString &table, const QString &column)
{
    if (!SqlText::isIdentifier(column, false)) throw DbError(QStringLiteral("Not a column name: %1.%2").arg(table, column));
    // The hash is keyed by upper-case names. A column without a known length, or one that is not
    // in the table, yields 0.
    return columnLengths(session, table).value(column.toUpper());
}

QHash<QString, int> columnLengths(Session &session, const QString &table)
{
    const QString name = table.trimmed();
    if (!SqlText::isIdentifier(name, true)) throw DbError(QStringLiteral("Not a table name: %1").arg(table));
    const qsizetype dot = name.indexOf(u'.');
    QHash<QString, int> out;
    if (session.engine() == Engine::SQLite) {
        const QString qualifier = dot < 0 ? QStringLiteral("main") : name.left(dot);
        QSqlQuery q = session.exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?)"),
                                   {dot < 0 ? name : name.mid(dot + 1),
                                    qualifier.compare(u"JAIL", Qt::CaseInsensitive) == 0 ? QStringLiteral("main") : qualifier});
        // SQLite hands back the type as it was declared, so the length is taken from that text:
        // VARCHAR(30) gives 30 through the third group. Types such as TEXT or INTEGER do not match
        // and get no entry.
        static const QRegularExpression declared(QStringLiteral("^\\s*(N?VAR)?CHAR(ACTER)?\\s*\\(\\s*(\\d+)\\s*\\)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        while (q.next()) {
            const QRegularExpressionMatch m = declared.match(q.value(1).toString());
            if (m.hasMatch() && m.captured(3).toInt() > 0) out.insert(q.value(0).toString().toUpper(), m.captured(3).toInt());
        }
        return out;
    }
    const QString fact = QStringLiteral("lengths|") + name.toUpper();
    if (const QVariant kept = session.schemaFact(fact); kept.isValid()) {
        // The session keeps facts as QVariant, so the lengths are stored as a QVariantHash and
        // turned back into plain integers here.
        const QVariantHash lengths = kept.toHash();
        for (auto it = lengths.cbegin(); it != lengths.cend(); ++it) out.insert(it.key(), it.value().toInt());
        return out;
    }
    // A name column (citext) carries its length as a check of its own,
    // CHECK (char_length(column) <= n): read with the typed lengths, in the
    // same statement.
    QSqlQuery q = session.exec(QStringLiteral("SELECT a.attname, CASE WHEN a.atttypid IN ('varchar'::regtype, 'bpchar'::regtype) "
                                              "AND a.atttypmod > 4 THEN a.atttypmod - 4 END, "
                                              "(SELECT string_agg(pg_get_constraintdef(c.oid), ' ') FROM pg_constraint c "
                                              "WHERE c.conrelid = a.attrelid AND c.contype = 'c' AND c.conkey = ARRAY[a.attnum]) "
                                              "FROM pg_attribute a "
                                              "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped"),
                               {name.toLower()});
    // Meant for the text pg_get_constraintdef returns: in CHECK ((char_length((name)::text) <=
    // 40)) it captures 40. The query supplies only checks on that single column, so a rule
    // spanning several columns does not count.
    static const QRegularExpression checked(QStringLiteral("char_length\\(.*?\\)\\s*<=\\s*(\\d+)\\)"));
    // Filled alongside the result. An empty hash is still a valid QVariant, so an existing table
    // without any lengths can be kept as well.
    QVariantHash kept;
    while (q.next()) {
        // PostgreSQL stores the length of a varchar or char plus 4, so VARCHAR(30) has the
        // modifier 34 and the query returns 30. A column without such a length comes back null and
        // counts as 0, and only then is its check consulted.
        int length = q.value(1).isNull() ? 0 : q.value(1).toInt();
        if (length == 0 && !q.value(2).isNull()) {
            const QRegularExpressionMatch m = checked.match(q.value(2).toString());
            if (m.hasMatch()) length = m.captured(1).toInt();
        }
        if (length <= 0) continue;
        out.insert(q.value(0).toString().toUpper(), length);
        kept.insert(q.value(0).toString().toUpper(), length);
    }
    // Only for a table that is there: its columns are known.
    if (!tableColumns(session, name).isEmpty()) session.keepSchemaFact(fact, kept);
    return out;
}

} // namespace plat

#include "database/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Metadata.h"
#include "platform/db/SchemaRunner.h"
#include "tests/support/TestSite.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

// Every name and code column of a site holds the length its script declares,
// on either engine: the engine holds it (a check of the column) and the
// dataset layer knows it, so an officer typing too much is told the length
// before the engine refuses. Walked over the site's catalogue: a name column
// the scripts do not declare would have no length at all.

namespace {

QString bareColumn(const QString &column) { return column.startsWith(u'"') ? column.mid(1, column.size() - 2) : column; }

// TABLE.COLUMN in upper case of every name column the site has: citext on
// PostgreSQL, the name collation on SQLite.
QSet<QString> siteNameColumns(plat::Session &s)
{
    QSet<QString> out;
    if (s.engine() == plat::Engine::PostgreSQL) {
        const auto rows = s.fetchAll(QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a "
                                                    "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                    "WHERE c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped "
                                                    "AND a.atttypid = 'citext'::regtype AND n.nspname <> 'public'"))
                              .rows;
        for (const auto &r : rows) out << (r.value(0).toString() + u'.' + r.value(1).toString()).toUpper();
        return out;
    }
    // SQLite tells a column's collation only in its table's statement.
    static const QRegularExpression nameColumn(QStringLiteral("(\\w+|\"[^\"]+\")\\s+VARCHAR\\(\\d+\\) COLLATE %1")
                                                   .arg(QLatin1String(plat::kNameCollation)));
    const auto databases = s.fetchAll(QStringLiteral("PRAGMA database_list")).rows;
    for (const auto &db : databases) {
        const QString schema = db.value(1).toString();
        if (schema == u"temp") continue;
        const auto rows = s.fetchAll(QStringLiteral("SELECT name, sql FROM \"%1\".sqlite_master WHERE type = 'table'").arg(schema)).rows;
        for (const auto &r : rows)
            for (auto it = nameColumn.globalMatch(r.value(1).toString()); it.hasNext();)
                out << (r.value(0).toString() + u'.' + bareColumn(it.next().captured(1))).toUpper();
    }
    return out;
}

} // namespace

TEST(NameColumns, EveryNameColumnHoldsItsDeclaredLength)
{
    testsupport::TestSite site;
    plat::Connection jail;
    jail.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
    plat::Session &s = jail.session();
    const bool sqlite = s.engine() == plat::Engine::SQLite;

    const QList<plat::SchemaRunner::NameColumn> declared = plat::SchemaRunner::declaredNameColumns(parlane::schemaRoot(), s.engine());
    ASSERT_GT(declared.size(), 600);
    QSet<QString> scripted;
    QHash<QString, QString> tableSql;
    for (const auto &c : declared) {
        const QString table = c.database + u'.' + c.table;
        const std::string where = (table + u'.' + c.column).toStdString();
        const QStringList columns = plat::tableColumns(s, table);
        // A column renamed or dropped by a later script is not there.
        if (!columns.contains(bareColumn(c.column), Qt::CaseInsensitive)) continue;
        scripted << (c.table + u'.' + bareColumn(c.column)).toUpper();
        EXPECT_EQ(plat::columnLengths(s, table).value(bareColumn(c.column).toUpper()), c.length) << where;
        if (sqlite) {
            // SQLite keeps any length in a VARCHAR: the table's own check holds it.
            if (!tableSql.contains(table)) {
                const QString schema = c.database == u"JAIL" ? QStringLiteral("main") : c.database;
                tableSql[table] = s.fetchAll(QStringLiteral("SELECT sql FROM \"%1\".sqlite_master WHERE type = 'table' AND name = ?").arg(schema),
                                             {c.table})
                                      .rows.value(0)
                                      .value(0)
                                      .toString();
            }
            EXPECT_TRUE(tableSql[table].contains(QStringLiteral("CHECK (length(%1) <= %2)").arg(c.column).arg(c.length)))
                << where;
        }
    }
    EXPECT_TRUE(scripted.contains(QStringLiteral("HMCASE.COURTCASENUM")));
    EXPECT_TRUE(scripted.contains(QStringLiteral("HMHISTO.BOOKNO"))) << "a history table's copied columns";
    const QSet<QString> found = siteNameColumns(s);
    for (const QString &c : found) EXPECT_TRUE(scripted.contains(c)) << c.toStdString() << " has no declared length";
    EXPECT_EQ(found.size(), scripted.size());
}

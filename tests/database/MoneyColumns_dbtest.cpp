/*
 * Writes amounts into the money columns of a site's tables and compares what comes back. The
 * tables and columns are read from the live database's catalog, and a second list is parsed from
 * the SQL scripts, so that a scripted column missing from the catalog list, or typed otherwise, is
 * reported. The test then inserts one row into each table that has money columns and runs the same
 * series of writes over each of those columns. Each result is read twice, through a dataset and as
 * a raw scalar.
 */
#include "database/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "tests/support/TestSite.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <gtest/gtest.h>

// Every money column of the site, found from the schema the site was made
// with, reads back the amount written, on either engine and whichever way the
// program writes it: bound as money, or through a dataset's field from money,
// from a whole number of dollars, or from the text of an amount.

namespace {

struct Column {
    QString name;
    QString type;      // as the engine declares it
    // Declared NOT NULL. Together with hasDefault it decides whether the test's INSERT must supply
    // a value.
    bool required = false;
    bool hasDefault = false;
    int length = 0;    // of a character column
};

struct Table {
    // A bare name on SQLite but schema.table on the other engine; bareName() brings both to the
    // same form.
    QString name;
    QList<Column> columns;
    // Filled by siteTables() once the columns are known; a table where it stays empty is dropped
    // from the result.
    QStringList money;
};

// SQLite reports a column's type as the script declared it, so the word MONEY is still there to
// find. The other engine reports a numeric, which must have exactly the precision and scale that
// siteTables() spells out as numeric(19,2).
bool isMoney(plat::Engine engine, const QString &type)
{
    return engine == plat::Engine::SQLite ? type.contains(u"MONEY", Qt::CaseInsensitive)
                                          : type.compare(u"numeric(19,2)", Qt::CaseInsensitive) == 0;
}

// The tables of every database of the site, with their columns.
QList<Table> siteTables(plat::Session &s)
{
    QList<Table> tables;
    if (s.engine() == plat::Engine::SQLite) {
        // One connection can have several databases attached, and each has its own sqlite_master,
        // so they are listed first and queried by name.
        const auto databases = s.fetchAll(QStringLiteral("PRAGMA database_list")).rows;
        for (const auto &db : databases) {
            const QString schema = db.value(1).toString();
            const auto names = s.fetchAll(QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                                         "ORDER BY name")
                                              .arg(schema))
                                   .rows;
            for (const auto &n : names) {
                Table t{n.value(0).toString(), {}, {}};
                const auto info = s.fetchAll(QStringLiteral("PRAGMA \"%1\".table_info(\"%2\")").arg(schema, t.name)).rows;
                for (const auto &c : info) {
                    // table_info gives name, type, not-null flag, default and key position in
                    // columns 1 to 5; a null in column 4 means no default was declared.
                    Column column{c.value(1).toString(), c.value(2).toString(), c.value(3).toInt() != 0, !c.value(4).isNull(), 0};
                    // An integer key fills itself.
                    if (c.value(5).toInt() > 0 && column.type.startsWith(u"INTEGER", Qt::CaseInsensitive)) column.hasDefault = true;
                    static const QRegularExpression length(QStringLiteral("\\((\\d+)\\)"));
                    const auto m = length.match(column.type);
                    // VARCHAR(20) gives 20. The digits in a NUMERIC are a precision and not a text
                    // length, so that type keeps 0.
                    if (m.hasMatch() && !column.type.contains(u"NUMERIC", Qt::CaseInsensitive)) column.length = m.captured(1).toInt();
                    t.columns << column;
                }
                tables << t;
            }
        }
    } else {
        // The CASE joins precision and scale to the type name, because data_type alone says just
        // numeric and isMoney() needs both. The columns come out in the order in which the loop
        // below reads them.
        const auto rows =
            s.fetchAll(QStringLiteral("SELECT c.table_schema, c.table_name, c.column_name, "
                                      "CASE WHEN c.data_type = 'numeric' THEN 'numeric(' || c.numeric_precision || ',' || c.numeric_scale || ')' "
                                      "WHEN c.data_type = 'USER-DEFINED' THEN c.udt_name ELSE c.data_type END, "
                                      "c.is_nullable = 'NO', c.column_default IS NOT NULL, COALESCE(c.character_maximum_length, 0) "
                                      "FROM information_schema.columns c JOIN information_schema.tables t "
                                      "ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
                                      "WHERE t.table_type = 'BASE TABLE' AND c.table_schema NOT IN ('pg_catalog', 'information_schema') "
                                      "ORDER BY c.table_schema, c.table_name, c.ordinal_position"))
                .rows;
        for (const auto &r : rows) {
            const QString name = r.value(0).toString() + u'.' + r.value(1).toString();
            // A new table starts when the name differs from the last one. This relies on the ORDER
            // BY, which keeps the columns of a table together.
            if (tables.isEmpty() || tables.last().name != name) tables << Table{name, {}, {}};
            tables.last().columns << Column{r.value(2).toString(), r.value(3).toString(), r.value(4).toBool(), r.value(5).toBool(),
                                            r.value(6).toInt()};
        }
    }
    for (Table &t : tables)
        for (const Column &c : t.columns)
            if (isMoney(s.engine(), c.type)) t.money << c.name;
    tables.erase(std::remove_if(tables.begin(), tables.end(), [](const Table &t) { return t.money.isEmpty(); }), tables.end());
    return tables;
}

// The money columns the schema scripts declare, as TABLE.COLUMN in upper case
// (a booking history table copies the current table's columns).
QSet<QString> scriptedMoneyColumns()
{
    // The scripts are read line by line, and current remembers the last table named. After CREATE
    // TABLE {S}Foo, a line starting with Fee {MONEY} adds FOO.FEE.
    QSet<QString> out;
    static const QRegularExpression table(QStringLiteral("(?:CREATE|ALTER) TABLE \\{S\\}(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression added(QStringLiteral("ADD COLUMN (\\w+) \\{MONEY\\}"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(QStringLiteral("^\\s*(\\w+)\\s+\\{MONEY\\}"));
    QDirIterator files(parlane::schemaRoot(), {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        QString current;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // Matched before the column patterns, so an ALTER TABLE with its ADD COLUMN on the
            // same line is credited to the right table.
            if (const auto m = table.match(line); m.hasMatch()) current = m.captured(1).toUpper();
            if (const auto m = added.match(line); m.hasMatch()) out << current + u'.' + m.captured(1).toUpper();
            else if (const auto m2 = column.match(line); m2.hasMatch()) out << current + u'.' + m2.captured(1).toUpper();
        }
    }
    // Loops over a copy because the body inserts into out. HOLDMARK. is nine characters, so mid(9)
    // leaves the column name: HOLDMARK.FEE also adds HMHISTO.FEE.
    for (const QString &c : QSet<QString>(out))
        if (c.startsWith(u"HOLDMARK.")) out << QStringLiteral("HMHISTO.") + c.mid(9);
    return out;
}

// Without a dot indexOf() gives -1, so mid(0) returns the whole name; public.HMCASE becomes
// HMCASE.
QString bareName(const QString &table) { return table.mid(table.indexOf(u'.') + 1); }

// A value a required column takes, by its declared type.
QVariant filler(const Column &c, int n)
{
    const QString t = c.type.toUpper();
    if (t.contains(u"MONEY") || t.startsWith(u"NUMERIC")) return QVariant::fromValue(plat::Money());
    if (t.contains(u"INT") || t.contains(u"SMALLINT")) return 0;
    if (t.contains(u"TIMESTAMP") || t.contains(u"DATE")) return QDateTime(QDate(2024, 3, 1), QTime(8, 0));
    if (t.contains(u"BLOB") || t.contains(u"BYTEA")) return QByteArray("x");
    if (t.contains(u"REAL") || t.contains(u"DOUBLE") || t.contains(u"FLOAT")) return 0.0;
    // Types not matched above get text, cut to the column's length: row 12 gives M12, or M1 in a
    // two-character column. A length of 0 means no limit is known.
    const QString text = QStringLiteral("M%1").arg(n);
    return c.length > 0 ? text.left(c.length) : text;
}

// How an amount reaches the column.
enum class Write { BoundMoney, FieldMoney, FieldWholeDollars, FieldText };

struct Case {
    const char *what;
    Write how;
    QVariant value;
    // Null when the column is expected to read back as NULL.
    const char *expected;
};

} // namespace

TEST(MoneyColumns, EveryMoneyColumnReadsBackWhatWasWritten)
{
    testsupport::TestSite site;
    // Declared after site, so the connection is destroyed before the site it is open on.
    plat::Connection jail;
    jail.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
    plat::Session &s = jail.session();

    const QList<Table> tables = siteTables(s);
    QSet<QString> found;
    for (const Table &t : tables)
        for (const QString &c : t.money) found << bareName(t.name).toUpper() + u'.' + c.toUpper();
    // The site has every money column its scripts declare, each typed as money.
    const QSet<QString> scripted = scriptedMoneyColumns();
    // With an empty set the loop below would check nothing and still pass.
    ASSERT_FALSE(scripted.isEmpty());
    for (const QString &c : scripted) EXPECT_TRUE(found.contains(c)) << c.toStdString() << " is not a money column on " << testsupport::engineName().toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("HMCASE.BONDAMOUNT")));

    const auto money = [](const char *text) { return QVariant::fromValue(plat::Money::parse(QLatin1String(text))); };
    // The cases run in this order on the same row. Neighbouring cases expect different results, so
    // a write that had no effect would show the previous amount and fail. The last one has to
    // replace 1500.05 with NULL.
    const Case cases[] = {
        {"cents bound as money", Write::BoundMoney, money("1234.56"), "1234.56"},
        {"whole dollars bound as money", Write::BoundMoney, money("250"), "250.00"},
        {"a negative cent bound as money", Write::BoundMoney, money("-0.01"), "-0.01"},
        {"a large amount bound as money", Write::BoundMoney, money("98765432.10"), "98765432.10"},
        {"money through the field", Write::FieldMoney, money("0.10"), "0.10"},
        {"whole dollars through the field", Write::FieldWholeDollars, 250, "250.00"},
        {"an amount's text through the field", Write::FieldText, QStringLiteral("1,500.05"), "1500.05"},
        {"nothing", Write::BoundMoney, QVariant(QMetaType::fromType<plat::Money>()), nullptr},
    };

    int n = 0;
    for (const Table &t : tables) {
        const QString table = bareName(t.name);
        bool keyed = false;
        for (const Column &c : t.columns) keyed = keyed || c.name.compare(u"UNIQUEKEY", Qt::CaseInsensitive) == 0;
        ASSERT_TRUE(keyed) << table.toStdString() << " has no UNIQUEKEY to find its row by";
        // One row of the table, with what its required columns need.
        const QString key = QStringLiteral("MONEYROW%1").arg(++n);
        QStringList names{QStringLiteral("UNIQUEKEY")}, marks{QStringLiteral("?")};
        QVariantList values{key};
        for (const Column &c : t.columns) {
            // UNIQUEKEY already heads the list and must not be named twice. Nullable columns and
            // those with a default are left to the engine. Names, marks and values grow together,
            // so their positions agree.
            if (!c.required || c.hasDefault || c.name.compare(u"UNIQUEKEY", Qt::CaseInsensitive) == 0) continue;
            names << c.name;
            marks << QStringLiteral("?");
            values << filler(c, n);
        }
        s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u", "), marks.join(u", ")), values);

        for (const QString &column : t.money) {
            for (const Case &c : cases) {
                const std::string where = (table + u'.' + column).toStdString() + ", " + c.what;
                const plat::ParamList ofRow{{QStringLiteral("K"), key}};
                if (c.how == Write::BoundMoney) {
                    s.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE UNIQUEKEY = ?").arg(table, column), {c.value, key});
                } else {
                    plat::Dataset row;
                    row.setConnection(&jail);
                    row.setSql(QStringLiteral("SELECT * FROM %1 WHERE UNIQUEKEY = :K").arg(table));
                    row.params().set(QStringLiteral("K"), key);
                    row.open();
                    // Stops the test here, since edit() and the field write below need a current
                    // row.
                    ASSERT_FALSE(row.isEmpty()) << where;
                    row.edit();
                    plat::Field &field = row.fieldByName(column);
                    if (c.how == Write::FieldMoney) field.setMoney(c.value.value<plat::Money>());
                    else field.setValue(c.value);
                    row.post();
                }
                // Read back through a dataset, and as the engine hands the value over.
                plat::Dataset read;
                // A new dataset, so the value comes from the database and not from the fields of
                // the dataset that wrote it.
                read.setConnection(&jail);
                read.setSql(QStringLiteral("SELECT %2 FROM %1 WHERE UNIQUEKEY = :K").arg(table, column));
                read.params().set(QStringLiteral("K"), key);
                read.open();
                const plat::Field &field = read.fieldByName(column);
                const QVariant raw = jail.scalar(QStringLiteral("SELECT %2 FROM %1 WHERE UNIQUEKEY = :K").arg(table, column), ofRow);
                // The NULL case ends here, because the checks below compare against an amount.
                if (!c.expected) {
                    EXPECT_TRUE(field.isNull()) << where;
                    EXPECT_TRUE(raw.isNull()) << where;
                    continue;
                }
                EXPECT_EQ(field.type(), plat::DataType::Money) << where;
                EXPECT_EQ(field.asMoney().toString(), QLatin1String(c.expected)) << where;
                // The raw value goes through fromDb() first, so one expected text serves whatever
                // form the engine returns. Comparing text also fixes the two decimals: 0.10 and
                // not 0.1.
                EXPECT_EQ(plat::Values::fromDb(raw, plat::DataType::Money).value<plat::Money>().toString(), QLatin1String(c.expected))
                    << where;
            }
        }
    }
}

/*
 * Turns engine-neutral SQL scripts into SQLite or PostgreSQL text, applies them to a site's
 * databases and compares a site with the scripts the program carries. Scripts lie in one folder
 * per database under m_root, named by number, and each one applied is recorded in
 * QVADMIN.SchemaVersion, which both upgrade and check read. In upgrade a script goes through
 * engineLines and render, then runs in one transaction with its steps and its version row. check
 * writes nothing and refuses a site whose recorded versions do not fit. The name column
 * declarations are also read back from the scripts, to hold older tables to their declared
 * lengths.
 */
#include "platform/db/SchemaRunner.h"

#include "platform/db/DbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Metadata.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace plat {

namespace {

// "{COLUMNS OF T}" stands for the column list of table T, created earlier in
// the same script: a table that must keep the same columns as another (a
// history table beside its live one) is written once.
QString copyColumnLists(QString script)
{
    static const QRegularExpression use(QStringLiteral("\\{COLUMNS OF (\\w+)\\}"));
    // Handles the first token left, then searches again from the start, because each replacement
    // shifts the offsets. Text before the first token holds no token any more, so a copied list
    // arrives fully expanded and the loop ends, even when a third table copies from the second.
    for (QRegularExpressionMatch m = use.match(script); m.hasMatch(); m = use.match(script)) {
        const QString table = m.captured(1);
        // Depends on the scripts' layout: the opening parenthesis ends its line and the closing
        // ");" starts one. The lazy group stops at the first such closing line and yields the
        // column lines without the last newline.
        const QRegularExpression create(QStringLiteral("CREATE TABLE (\\{S\\})?%1 \\(\\n(.*?)\\n\\);").arg(table),
                                        QRegularExpression::DotMatchesEverythingOption |
                                            QRegularExpression::CaseInsensitiveOption);
        // Searches just the text ahead of the token, so a table created further down counts as not
        // created yet.
        const QRegularExpressionMatch columns = create.match(script.left(m.capturedStart()));
        if (!columns.hasMatch())
            throw DbError(QStringLiteral("The schema script names the columns of %1 before it creates it.").arg(table));
        script.replace(m.capturedStart(), m.capturedLength(), columns.captured(2));
    }
    return script;
}

// The script's lines for one engine, with the column lists copied: what the
// tokens are then resolved in.
QString engineLines(const QString &script, Engine engine)
{
    // A marker holds until the next marker, and lines before the first one go to both engines.
    // Marker lines themselves are dropped. Column lists are copied after the filtering, so a copy
    // takes the columns this engine's version of the table has.
    const bool sqlite = engine == Engine::SQLite;
    QString out;
    bool keep = true;
    for (const QString &line : script.split(u'\n')) {
        const QString t = line.trimmed();
        if (t == u"-- @sqlite") { keep = sqlite; continue; }
        if (t == u"-- @postgres") { keep = !sqlite; continue; }
        if (t == u"-- @both") { keep = true; continue; }
        if (keep) out += line + u'\n';
    }
    return copyColumnLists(out);
}

// A name column's declaration: a column line of CREATE TABLE or ADD COLUMN,
// the name (plain or quoted) then the token.
const QRegularExpression &nameColumnDeclaration()
{
    // Groups: 1 the indentation or ADD COLUMN, 2 the name with its quotes if it has them, 3 the
    // space between, 4 the length. In "    LastName {NAME(30)}" group 2 is LastName and group 4 is
    // 30. The name is needed because the length check has to repeat it.
    static const QRegularExpression declared(QStringLiteral("(^[ \\t]*|ADD COLUMN\\s+)(\"[^\"\\n]+\"|\\w+)(\\s+)\\{NAME\\((\\d+)\\)\\}"),
                                             QRegularExpression::MultilineOption);
    return declared;
}

// The engine's count of a text's characters (code points on both).
QString charLength(Engine engine) { return engine == Engine::SQLite ? QStringLiteral("length") : QStringLiteral("char_length"); }

// For LastName and 30 this gives CHECK (length(LastName) <= 30) on SQLite and char_length on
// PostgreSQL. Exactly 30 characters pass, and so does NULL, since a CHECK fails on false alone.
QString nameLengthCheck(Engine engine, const QString &column, int length)
{
    return QStringLiteral("CHECK (%1(%2) <= %3)").arg(charLength(engine), column).arg(length);
}

} // namespace

QString SchemaRunner::render(const QString &script, const QString &database, Engine engine)
{
    const bool sqlite = engine == Engine::SQLite;
    QString out = engineLines(script, engine);
    const QString db = database.toUpper();
    // JAIL is SQLite's main database and the others go by their own names, so {S} becomes "main."
    // or, say, "QVADMIN.". On PostgreSQL it becomes nothing: the script then relies on the search
    // path that upgrade sets.
    const QString qualifier = sqlite ? (db == u"JAIL" ? QStringLiteral("main.") : db + u'.') : QString();
    out.replace(QStringLiteral("{S}"), qualifier);
    out.replace(QStringLiteral("{KEY}"), QStringLiteral("VARCHAR(22)"));
    const auto nameType = [sqlite](int length) {
        return sqlite ? QStringLiteral("VARCHAR(%1) COLLATE %2").arg(length).arg(QLatin1String(kNameCollation)) : QStringLiteral("citext");
    };
    // A name column holds its declared length on both engines: SQLite keeps
    // any length in a VARCHAR and citext has none of its own.
    QString checked;
    qsizetype from = 0;
    // Declarations come before the plain {NAME(n)} replacement below, which would otherwise
    // consume their tokens and leave them without a check. "Name {NAME(30)}" becomes "Name citext
    // CHECK (char_length(Name) <= 30)" on PostgreSQL. The result is built in a second string, so
    // the match offsets into the first stay valid.
    for (auto it = nameColumnDeclaration().globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int length = m.captured(4).toInt();
        checked += QStringView(out).mid(from, m.capturedStart() - from);
        checked += m.captured(1) + m.captured(2) + m.captured(3) + nameType(length) + u' ' +
                   nameLengthCheck(engine, m.captured(2), length);
        from = m.capturedEnd();
    }
    checked += QStringView(out).mid(from);
    out = checked;
    // What is left are tokens outside a column declaration; they get the type alone, as there is
    // no column name to check. On PostgreSQL their length is dropped.
    static const QRegularExpression name(QStringLiteral("\\{NAME\\((\\d+)\\)\\}"));
    out.replace(name, sqlite ? QStringLiteral("VARCHAR(\\1) COLLATE ") + QLatin1String(kNameCollation) : QStringLiteral("citext"));
    out.replace(QStringLiteral("{TEXT}"), QStringLiteral("TEXT"));
    out.replace(QStringLiteral("{DATETIME}"), sqlite ? QStringLiteral("TIMESTAMP") : QStringLiteral("timestamp(3)"));
    out.replace(QStringLiteral("{BIT}"), QStringLiteral("SMALLINT"));
    out.replace(QStringLiteral("{MONEY}"), sqlite ? QStringLiteral("MONEY") : QStringLiteral("NUMERIC(19,2)"));
    out.replace(QStringLiteral("{BLOB}"), sqlite ? QStringLiteral("BLOB") : QStringLiteral("bytea"));
    out.replace(QStringLiteral("{AUTOID}"),
                sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("BIGSERIAL PRIMARY KEY"));
    return out;
}

// Can be repeated at will, since each statement does nothing when its object exists. It creates
// just the version table and, on PostgreSQL, what scripts need beforehand: the citext type and a
// schema per database. The primary key lets every database count its versions from its own start
// while recording each number once.
void SchemaRunner::bootstrap()
{
    if (m_session.engine() == Engine::PostgreSQL) {
        m_session.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext SCHEMA public"));
        for (const QString &db : siteDatabases()) m_session.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(db.toLower()));
        m_session.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS qvadmin.SchemaVersion (DatabaseName VARCHAR(30) NOT NULL, "
                                      "Version INTEGER NOT NULL, Script VARCHAR(200) NOT NULL, AppliedAt timestamp(3) NOT NULL, "
                                      "PRIMARY KEY (DatabaseName, Version))"));
    } else {
        m_session.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS QVADMIN.SchemaVersion (DatabaseName VARCHAR(30) NOT NULL, "
                                      "Version INTEGER NOT NULL, Script VARCHAR(200) NOT NULL, AppliedAt TIMESTAMP NOT NULL, "
                                      "PRIMARY KEY (DatabaseName, Version))"));
    }
}

void SchemaRunner::checkNamesFold()
{
    if (m_session.engine() != Engine::PostgreSQL) return;
    // Has the server itself lower one Latin, one Greek and one Cyrillic capital and compare the
    // result with the expected small letters. If a single one stays unfolded the comparison is
    // false, and the character type and encoding go into the message.
    QSqlQuery q = m_session.exec(QStringLiteral("SELECT lower(?) = ?, datctype, pg_encoding_to_char(encoding) "
                                                "FROM pg_database WHERE datname = current_database()"),
                                 {QStringLiteral("ÖΩИ"), QStringLiteral("öωи")});
    if (!q.next()) throw DbError(QStringLiteral("The server does not list the database it is connected to."));
    if (q.value(0).toBool()) return;
    throw DbError(QStringLiteral("The database's character type (LC_CTYPE %1, encoding %2) folds no letter outside ASCII, "
                                 "so names such as \"Ölmez\" and \"ÖLMEZ\" would count as two. Make the site's "
                                 "database with a UTF-8 character type, e.g. CREATE DATABASE ... TEMPLATE template0 "
                                 "ENCODING 'UTF8' LOCALE 'C.UTF-8'.")
                      .arg(q.value(1).toString(), q.value(2).toString()));
}

// Gives the highest recorded number, so it does not show gaps below it; check compares the full
// sets. MAX over no rows still returns one row, holding NULL, which reads as 0. Through bootstrap
// this call may create the version table.
int SchemaRunner::version(const QString &database)
{
    bootstrap();
    QSqlQuery q = m_session.exec(QStringLiteral("SELECT MAX(Version) FROM QVADMIN.SchemaVersion WHERE DatabaseName = ?"),
                                 {database.toUpper()});
    return q.next() ? q.value(0).toInt() : 0;
}

void SchemaRunner::check()
{
    static const QRegularExpression versioned(QStringLiteral("^(\\d+)_.*\\.sql$"));
    const bool sqlite = m_session.engine() == Engine::SQLite;
    // Looks for the version table instead of calling bootstrap, so that checking a site never
    // creates anything in it. PostgreSQL folds unquoted names to lower case, hence the different
    // spelling.
    QSqlQuery exists = m_session.exec(sqlite ? QStringLiteral("SELECT COUNT(*) FROM QVADMIN.sqlite_master WHERE type = 'table' "
                                                              "AND name = 'SchemaVersion'")
                                             : QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE schemaname = 'qvadmin' "
                                                              "AND tablename = 'schemaversion'"));
    const bool recorded = exists.next() && exists.value(0).toInt() > 0;
    exists.finish();
    // Every database's versions in one statement: a start on a server waits
    // for one answer, not one per database.
    QHash<QString, QSet<int>> versions;
    // Without the table the map stays empty and each database counts as version 0, which is
    // refused below as older wherever the program has scripts.
    if (recorded) {
        QSqlQuery q = m_session.exec(QStringLiteral("SELECT DatabaseName, Version FROM QVADMIN.SchemaVersion"));
        while (q.next()) versions[q.value(0).toString()].insert(q.value(1).toInt());
    }
    for (const QString &db : siteDatabases()) {
        QSet<int> scripts;
        for (const QString &file : QDir(m_root + u'/' + db.toLower()).entryList({QStringLiteral("*.sql")}, QDir::Files)) {
            const auto m = versioned.match(file);
            if (m.hasMatch()) scripts.insert(m.captured(1).toInt());
        }
        const QSet<int> site = versions.value(db);
        // Leading zeros do not matter, as the number is parsed: "0012_x.sql" is 12. A missing or
        // empty folder gives 0, so a database without scripts passes as long as the site records
        // no version for it.
        const int program = scripts.isEmpty() ? 0 : *std::max_element(scripts.cbegin(), scripts.cend());
        const int have = site.isEmpty() ? 0 : *std::max_element(site.cbegin(), site.cend());
        // Tested before the gaps: a site at 7 is refused by a program at 5 even when it has all of
        // the program's scripts.
        if (have > program)
            throw SiteRefusal(QStringLiteral("The %1 database of this site has schema version %2, newer than version %3 of this program. "
                                         "Start the program that belongs to the site.")
                              .arg(db)
                              .arg(have)
                              .arg(program));
        // Compares sets, not just the highest numbers. With scripts 1 to 4 and a site that
        // recorded 1, 2 and 4, both highest numbers are 4, yet 3 is missing, so the last refusal
        // below applies and names 3, the lowest one. A number the site has and the program lacks
        // is tolerated below the program's highest.
        QList<int> missing(scripts.cbegin(), scripts.cend());
        missing.erase(std::remove_if(missing.begin(), missing.end(), [&](int v) { return site.contains(v); }), missing.end());
        if (missing.isEmpty()) continue;
        if (have < program)
            throw SiteRefusal(QStringLiteral("The %1 database of this site has schema version %2, older than version %3 of this program. "
                                         "Upgrade the site before starting the program.")
                              .arg(db)
                              .arg(have)
                              .arg(program));
        throw SiteRefusal(QStringLiteral("The %1 database of this site has schema version %2 but lacks version %3 of this program's "
                                     "schema. Upgrade the site before starting the program.")
                          .arg(db)
                          .arg(have)
                          .arg(*std::min_element(missing.cbegin(), missing.cend())));
    }
}

// Returns the scripts applied by this run as "folder/file", empty when nothing was due. Each
// script commits by itself, so after a failure the earlier ones stay applied and recorded, and the
// next run goes on from the one that failed.
QStringList SchemaRunner::upgrade()
{
    // A script may rewrite a large table: it is held to the long timeout.
    const LongStatements mayRunLong;
    QStringList done;
    bootstrap();
    static const QRegularExpression versioned(QStringLiteral("^(\\d+)_.*\\.sql$"));
    for (const QString &db : siteDatabases()) {
        const QDir dir(m_root + u'/' + db.toLower());
        if (!dir.exists()) continue;
        // Every script not yet recorded runs, so a script merged late (a lower
        // number arriving after a higher one) is not skipped on existing sites.
        QSet<int> applied;
        {
            QSqlQuery q = m_session.exec(QStringLiteral("SELECT Version FROM QVADMIN.SchemaVersion WHERE DatabaseName = ?"), {db});
            while (q.next()) applied.insert(q.value(0).toInt());
        }
        // Sorted as text, not by number: "10_a.sql" would run before "2_a.sql", so the numbers in
        // a folder need equal width to run in numeric order.
        QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            const auto m = versioned.match(file);
            if (!m.hasMatch()) continue;
            const int v = m.captured(1).toInt();
            // The number alone identifies a script: a file renamed or edited after it ran is not
            // run again. The set is not extended during the loop, so a second new file with the
            // same number runs into the version table's primary key and is rolled back.
            if (applied.contains(v)) continue;
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("Cannot read the schema script %1").arg(f.fileName()));
            const QString script = render(QString::fromUtf8(f.readAll()), db, m_session.engine());
            // Script, steps and version row share this transaction, so a script is never recorded
            // without its changes or the other way round.
            Transaction tx(m_session);
            // Unqualified names in the script land in this database's schema, with public behind
            // it for citext. LOCAL makes the setting end with the transaction, so it cannot leak
            // into the next script.
            if (m_session.engine() == Engine::PostgreSQL)
                m_session.exec(QStringLiteral("SET LOCAL search_path TO %1, public").arg(db.toLower()));
            try {
                m_session.execScript(script);
                // A step is C++ work a script asks for in an SQL comment, "-- @step
                // name-length-checks". The steps run after the whole script, wherever the line
                // stands in it. They are sought in the rendered text, so one placed in an engine's
                // section runs for that engine alone. An unknown name fails the script and does
                // not pass as a mere comment.
                static const QRegularExpression step(QStringLiteral("^-- @step ([\\w-]+)\\s*$"), QRegularExpression::MultilineOption);
                for (auto it = step.globalMatch(script); it.hasNext();) {
                    const QString name = it.next().captured(1);
                    if (name == u"name-length-checks") addNameLengthChecks();
                    else throw DbError(QStringLiteral("The schema script names a step the program lacks: %1").arg(name));
                }
            } catch (const DbError &e) {
                // The site's administrator upgrades it: the engine's own words say what failed.
                throw DbError(QStringLiteral("%1/%2: %3").arg(db.toLower(), file, e.detailed()), e.nativeCode(), e.engineText());
            }
            // Qualified: the script's search path on PostgreSQL holds only its own database.
            m_session.exec(QStringLiteral("INSERT INTO QVADMIN.SchemaVersion (DatabaseName, Version, Script, AppliedAt) VALUES (?, ?, ?, ?)"),
                           {db, v, file, QDateTime::currentDateTime()});
            tx.commit();
            done << db.toLower() + u'/' + file;
        }
    }
    // Looked at on every run, even one that applied nothing. The scripts are committed by now, so
    // this error reports the clash without undoing them.
    const QStringList dups = duplicateTables();
    if (!dups.isEmpty())
        throw DbError(QStringLiteral("Tables defined in more than one database: %1").arg(dups.join(QStringLiteral(", "))));
    return done;
}

// Replays the scripts line by line, in the order upgrade runs them, and keeps a list of the name
// columns as they stand after the last one. It reads files and never the database, so it also
// lists columns of scripts a site has not applied yet. Tables are matched by name without their
// database, which relies on a table name being used in one database only.
QList<SchemaRunner::NameColumn> SchemaRunner::declaredNameColumns(const QString &root, Engine engine)
{
    static const QRegularExpression versioned(QStringLiteral("^(\\d+)_.*\\.sql$"));
    // Skips a {S} token or a schema prefix and captures the bare table name.
    const QString tableName = QStringLiteral("(?:\\{S\\})?(?:\\w+\\.)?(\\w+)");
    const auto pattern = [](const QString &text) { return QRegularExpression(text, QRegularExpression::CaseInsensitiveOption); };
    static const QRegularExpression table = pattern(QStringLiteral("(?:CREATE|ALTER) TABLE ") + tableName);
    // What a later script does to a table or column declared before.
    static const QRegularExpression renamed = pattern(QStringLiteral("ALTER TABLE %1 RENAME TO (\\w+)").arg(tableName));
    static const QRegularExpression dropped = pattern(QStringLiteral("DROP TABLE (?:IF EXISTS )?") + tableName);
    static const QRegularExpression columnRenamed = pattern(QStringLiteral("RENAME COLUMN (\\w+) TO (\\w+)"));
    static const QRegularExpression columnDropped = pattern(QStringLiteral("DROP COLUMN (\\w+)"));
    QList<NameColumn> out;
    const auto sameTable = [](const NameColumn &c, const QString &t) { return c.table.compare(t, Qt::CaseInsensitive) == 0; };
    const auto sameColumn = [](const NameColumn &c, const QString &col) { return c.column.compare(col, Qt::CaseInsensitive) == 0; };
    for (const QString &db : siteDatabases()) {
        const QDir dir(root + u'/' + db.toLower());
        for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            if (!versioned.match(file).hasMatch()) continue;
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("Cannot read the schema script %1").arg(f.fileName()));
            // The table that the following lines belong to, since column lines do not name it. It
            // starts empty for each file, so a declaration ahead of any table is passed over.
            QString current;
            // Uses the engine's lines with the {NAME(n)} tokens still in place, as these carry the
            // lengths. Column lists are already copied, so a table written with {COLUMNS OF T}
            // gets its own entries.
            for (const QString &line : engineLines(QString::fromUtf8(f.readAll()), engine).split(u'\n')) {
                // Does not skip the rest of the line: in "ALTER TABLE T RENAME COLUMN A TO B" the
                // table found here is the one the column rename below applies to.
                if (const QRegularExpressionMatch t = table.match(line); t.hasMatch()) current = t.captured(1);
                if (const QRegularExpressionMatch m = dropped.match(line); m.hasMatch()) {
                    out.removeIf([&](const NameColumn &c) { return sameTable(c, m.captured(1)); });
                    continue;
                }
                if (const QRegularExpressionMatch m = renamed.match(line); m.hasMatch()) {
                    // Entries under the new name go first, or the table would be listed twice.
                    // When a table is rebuilt as T_new, T dropped and T_new renamed to T, the
                    // entries of T_new end up as those of T.
                    out.removeIf([&](const NameColumn &c) { return sameTable(c, m.captured(2)); });
                    for (NameColumn &c : out)
                        if (sameTable(c, m.captured(1))) c.table = m.captured(2);
                    continue;
                }
                if (const QRegularExpressionMatch m = columnRenamed.match(line); m.hasMatch()) {
                    for (NameColumn &c : out)
                        if (sameTable(c, current) && sameColumn(c, m.captured(1))) c.column = m.captured(2);
                    continue;
                }
                if (const QRegularExpressionMatch m = columnDropped.match(line); m.hasMatch()) {
                    out.removeIf([&](const NameColumn &c) { return sameTable(c, current) && sameColumn(c, m.captured(1)); });
                    continue;
                }
                const QRegularExpressionMatch c = nameColumnDeclaration().match(line);
                if (!c.hasMatch() || current.isEmpty()) continue;
                const NameColumn column{db, current, c.captured(2), c.captured(4).toInt()};
                // A later declaration replaces an earlier one of the same column, so the last
                // length counts.
                out.removeIf([&](const NameColumn &o) { return sameTable(o, current) && sameColumn(o, column.column); });
                out << column;
            }
        }
    }
    return out;
}

// Brings tables made before the length checks existed under them. All stored values are measured
// first, and a single one that is too long throws before any table is altered. On SQLite it stops
// at measuring; on PostgreSQL it then adds the missing checks. It runs inside the transaction of
// the script that names the step.
void SchemaRunner::addNameLengthChecks()
{
    const bool sqlite = m_session.engine() == Engine::SQLite;
    const QString length = charLength(m_session.engine());
    // Declared names may carry quotes, while the metadata is compared by the plain name.
    const auto bare = [](const QString &column) { return column.startsWith(u'"') ? column.mid(1, column.size() - 2) : column; };
    // By table: a table's later scripts may add name columns to it.
    QStringList tableOrder;
    // The hash has no order of its own, so the list beside it keeps tables in the order the
    // scripts declare them, for the report and the changes alike.
    QHash<QString, QList<NameColumn>> byTable;
    for (const NameColumn &c : declaredNameColumns(m_root, m_session.engine())) {
        const QString table = c.database + u'.' + c.table.toUpper();
        if (!byTable.contains(table)) tableOrder << table;
        byTable[table] << c;
    }
    QStringList tooLong;
    QHash<QString, QStringList> checks;
    QStringList checkOrder;
    for (const QString &table : tableOrder) {
        const QList<NameColumn> &columns = byTable[table];
        const QString db = columns.first().database;
        const QString qualified = db + u'.' + columns.first().table;
        const QString sqlName = (sqlite ? (db == u"JAIL" ? QStringLiteral("main") : db) : db.toLower()) + u'.' + columns.first().table;
        const QStringList present = tableColumns(m_session, qualified);
        // The declarations come from all scripts, including ones that run after this step, so
        // tables and columns that do not exist yet are passed over here and just below.
        if (present.isEmpty()) continue;
        const QHash<QString, int> known = sqlite ? QHash<QString, int>() : columnLengths(m_session, qualified);
        QList<NameColumn> here;
        for (const NameColumn &c : columns)
            if (present.contains(bare(c.column), Qt::CaseInsensitive)) here << c;
        if (here.isEmpty()) continue;
        // The row is named by its unique key, else by a unique index's columns.
        QString key;
        // This expression names the row in the report. COALESCE keeps one NULL column from turning
        // the whole joined key into NULL. An index on Code and Site gives keys such as "A7|2".
        // With neither a UNIQUEKEY column nor a unique index, the engine's own row identifier has
        // to do.
        if (present.contains(QStringLiteral("UNIQUEKEY"), Qt::CaseInsensitive)) {
            key = QStringLiteral("CAST(UNIQUEKEY AS TEXT)");
        } else {
            for (const IndexInfo &index : tableIndexes(m_session, qualified)) {
                if (!index.unique) continue;
                QStringList parts;
                for (const IndexColumn &c : index.columns)
                    parts << QStringLiteral("COALESCE(CAST(\"%1\" AS TEXT), '')").arg(c.name);
                key = parts.join(QStringLiteral(" || '|' || "));
                break;
            }
        }
        if (key.isEmpty()) key = sqlite ? QStringLiteral("CAST(rowid AS TEXT)") : QStringLiteral("CAST(ctid AS TEXT)");
        QStringList lengths, over;
        for (const NameColumn &c : here) {
            lengths << QStringLiteral("%1(%2)").arg(length, c.column);
            over << QStringLiteral("%1(%2) > %3").arg(length, c.column).arg(c.length);
            // Upper case is how the known lengths are looked up; a column absent from them reads
            // as 0 and gets a check, so one that already has its length is not given a second.
            if (!sqlite && known.value(bare(c.column).toUpper()) == 0) {
                if (!checks.contains(sqlName)) checkOrder << sqlName;
                checks[sqlName] << QStringLiteral("ADD ") + nameLengthCheck(m_session.engine(), c.column, c.length);
            }
        }
        // Column 0 is the key and column i + 1 the length of here[i], so the lists must be filled
        // in step. A row is fetched when at least one of its values is too long; the others in it
        // may fit, hence the second comparison in the loop. NULL reads as 0 and is not reported.
        QSqlQuery q = m_session.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY 1")
                                         .arg(key, lengths.join(QStringLiteral(", ")), sqlName, over.join(QStringLiteral(" OR "))));
        while (q.next()) {
            for (qsizetype i = 0; i < here.size(); ++i) {
                const int held = q.value(int(i) + 1).toInt();
                if (held > here[i].length)
                    tooLong << QStringLiteral("%1.%2, key %3: %4 characters, at most %5")
                                   .arg(db, here[i].table + u'.' + bare(here[i].column), q.value(0).toString())
                                   .arg(held)
                                   .arg(here[i].length);
            }
        }
    }
    if (!tooLong.isEmpty()) {
        // Keeps the message readable: of 130 values it lists 100 and adds "... and 30 more", while
        // the count up front still says 130.
        constexpr qsizetype shown = 100;
        QString list = tooLong.mid(0, shown).join(u'\n');
        if (tooLong.size() > shown) list += QStringLiteral("\n... and %1 more").arg(tooLong.size() - shown);
        throw DbError(QStringLiteral("%1 stored value(s) are longer than their columns hold; the upgrade changed nothing. "
                                     "Shorten them and upgrade again:\n%2")
                          .arg(tooLong.size())
                          .arg(list));
    }
    // One statement per table carries all its new checks. PostgreSQL tests existing rows when a
    // check is added, so the measuring above has to come first. On SQLite the list is empty.
    for (const QString &table : checkOrder)
        m_session.exec(QStringLiteral("ALTER TABLE %1 %2").arg(table, checks.value(table).join(QStringLiteral(", "))));
}

// Counts each name over the site's databases, in lower case because both engines ignore the case
// of unquoted names. Within one database a name occurs once, so a count above 1 means two
// databases share it. Views count as tables.
QStringList SchemaRunner::duplicateTables()
{
    QHash<QString, int> seen;
    if (m_session.engine() == Engine::SQLite) {
        for (const QString &db : siteDatabases()) {
            const QString schema = db == u"JAIL" ? QStringLiteral("main") : db;
            // SQLite's own tables are left out: sqlite_sequence appears in each database that has
            // an AUTOINCREMENT column and would be reported as a duplicate.
            QSqlQuery q = m_session.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view') "
                                                        "AND name NOT LIKE 'sqlite_%'")
                                             .arg(schema));
            while (q.next()) seen[q.value(0).toString().toLower()]++;
        }
    } else {
        QStringList schemas;
        for (const QString &db : siteDatabases()) schemas << u'\'' + db.toLower() + u'\'';
        QSqlQuery q = m_session.exec(QStringLiteral("SELECT lower(table_name) FROM information_schema.tables WHERE table_schema IN (%1)")
                                         .arg(schemas.join(u',')));
        while (q.next()) seen[q.value(0).toString()]++;
    }
    QStringList out;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > 1) out << it.key();
    // The hash yields names in arbitrary order; sorting keeps the error message the same from run
    // to run.
    out.sort();
    return out;
}

} // namespace plat

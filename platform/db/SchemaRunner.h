#pragma once

#include "platform/db/Session.h"

#include <QString>
#include <QStringList>

namespace plat {

// Brings a site's databases up to the newest version of their scripts.
//
// Scripts sit under `root/<database>/NNN_name.sql` (database in lower case,
// NNN the version) and are written once for both engines with these tokens:
//   {S}            the database's qualifier before a new table or index name
//   {KEY}          a 22-character unique key, compared exactly
//   {NAME(n)}      a name or code of up to n characters, compared without regard to case
//                  in every script (SQLite: kNameCollation; PostgreSQL: citext)
//   {TEXT}         long text        {DATETIME}  a date-time    {BIT}  0/1
//   {MONEY}        money           {BLOB}      binary data    {AUTOID} an identity key
// and lines `-- @sqlite`, `-- @postgres` and `-- @both` switch what follows to one engine.
// A name column (a column line of CREATE TABLE, or ADD COLUMN, declared
// {NAME(n)}) gets CHECK (char_length(column) <= n), so that no statement
// stores a longer name on either engine.
// A line `-- @step name-length-checks` runs that step of the runner after the
// script's statements, in its transaction (addNameLengthChecks).
// Every script runs in one transaction; the version is recorded in
// QVADMIN.SchemaVersion. Table names must be unique across the databases.
class SchemaRunner {
public:
    // A name or code column the scripts declare, with its length.
    struct NameColumn {
        QString database; // upper case: JAIL, CFG, ...
        QString table;
        QString column;   // as the script spells it (quoted when it holds a blank)
        int length = 0;
    };

    explicit SchemaRunner(Session &session, QString root) : m_session(session), m_root(std::move(root)) {}

    // Applies every script not yet recorded, in database order, then version order.
    // Returns the scripts applied ("jail/001_base.sql").
    QStringList upgrade();
    // The newest version recorded for a database, 0 when none.
    int version(const QString &database);
    // Compares the site with the scripts and writes nothing: throws DbError
    // naming both versions when the site lacks a script of the program or
    // records a version newer than the program's newest.
    void check();
    // Refuses (DbError naming the database's character type) a PostgreSQL
    // database whose lower() folds no letter outside ASCII: citext folds names
    // by that type, so a C or POSIX database would keep "Ölmez" and "ÖLMEZ"
    // apart. SQLite folds through kNameCollation and always passes.
    void checkNamesFold();
    // Script text with the tokens and engine blocks resolved for `engine`.
    static QString render(const QString &script, const QString &database, Engine engine);
    // Names of tables that exist in more than one database.
    QStringList duplicateTables();
    // Every name column the scripts under `root` declare for `engine`, as the
    // scripts leave them: a history table that copies another's columns has
    // them too, and a table or column renamed or dropped later is followed.
    static QList<NameColumn> declaredNameColumns(const QString &root, Engine engine);
    // Gives every declared name column that is there and lacks it its length
    // check (PostgreSQL; a SQLite table's checks are made with the table). A
    // value already longer than its column is never cut: every one is named
    // (database, table, column, key, length) in a DbError and nothing is
    // changed, so the upgrade that runs this ends without a new version.
    void addNameLengthChecks();

private:
    void bootstrap();
    Session &m_session;
    QString m_root;
};

} // namespace plat

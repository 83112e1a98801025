/*
 * Checks the SQL text that SchemaRunner::render makes from a script's placeholders, without
 * opening a database. The same script is rendered for SQLite and PostgreSQL, because column types
 * and the table prefix differ: {S} becomes "main." on the first and nothing on the second.
 */
#include "platform/db/DbError.h"
#include "platform/db/SchemaRunner.h"

#include <gtest/gtest.h>

using plat::Engine;
using plat::SchemaRunner;

// A history table written as "{COLUMNS OF T}" gets T's columns, types
// rendered for the engine as everywhere else in the script.
TEST(SchemaRender, CopiesTheColumnListOfAnEarlierTable)
{
    const QString script = QStringLiteral("CREATE TABLE {S}LIVE (\n"
                                          "  ID   {KEY} NOT NULL PRIMARY KEY,\n"
                                          "  NAME {NAME(30)}\n"
                                          ");\n"
                                          "CREATE TABLE {S}PAST (\n"
                                          "{COLUMNS OF LIVE}\n"
                                          ");\n");
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        const QString out = SchemaRunner::render(script, QStringLiteral("JAIL"), engine);
        // The empty piece before the first CREATE TABLE is skipped, which leaves LIVE at 0 and
        // PAST at 1.
        const QStringList tables = out.split(QStringLiteral("CREATE TABLE "), Qt::SkipEmptyParts);
        ASSERT_EQ(tables.size(), 2) << out.toStdString();
        // Everything after the first parenthesis is compared, so the table names drop out while
        // parentheses inside the types, as in a length, stay in.
        EXPECT_EQ(tables.at(0).section(u'(', 1, -1).trimmed().toStdString(),
                  tables.at(1).section(u'(', 1, -1).trimmed().toStdString());
        // A brace left over would mean a placeholder was not replaced.
        EXPECT_FALSE(out.contains(u'{')) << out.toStdString();
    }
}

TEST(SchemaRender, ColumnsOfATableNotYetCreatedAreRefused)
{
    // LIVE is in the script, but only after PAST asks for its columns, so the order of the
    // statements decides.
    const QString script = QStringLiteral("CREATE TABLE {S}PAST (\n{COLUMNS OF LIVE}\n);\n"
                                          "CREATE TABLE {S}LIVE (\n  ID {KEY}\n);\n");
    EXPECT_THROW(SchemaRunner::render(script, QStringLiteral("JAIL"), Engine::SQLite), plat::DbError);
}

// A name column holds its declared length on both engines, wherever it is
// declared: a column line, an added column, a name with a blank.
TEST(SchemaRender, ANameColumnGetsItsLengthCheck)
{
    struct Case { const char *script; Engine engine; const char *rendered; };
    // SQLite does not enforce the length in VARCHAR(15) and citext takes none, so the CHECK is
    // what limits the text. It has to repeat the column's name as declared, quotes included, or a
    // name with a blank would not parse.
    const Case cases[] = {
        {"  CASENO {NAME(15)} NOT NULL,", Engine::SQLite,
         "  CASENO VARCHAR(15) COLLATE UNICODE_NOCASE CHECK (length(CASENO) <= 15) NOT NULL,"},
        {"  CASENO {NAME(15)} NOT NULL,", Engine::PostgreSQL, "  CASENO citext CHECK (char_length(CASENO) <= 15) NOT NULL,"},
        {"ALTER TABLE {S}HMCASE ADD COLUMN CLASS {NAME(10)};", Engine::SQLite,
         "ALTER TABLE main.HMCASE ADD COLUMN CLASS VARCHAR(10) COLLATE UNICODE_NOCASE CHECK (length(CLASS) <= 10);"},
        {"ALTER TABLE {S}HMCASE ADD COLUMN CLASS {NAME(10)};", Engine::PostgreSQL,
         "ALTER TABLE HMCASE ADD COLUMN CLASS citext CHECK (char_length(CLASS) <= 10);"},
        {"\t\"MedVisit No\"\t{NAME(20)},", Engine::PostgreSQL, "\t\"MedVisit No\"\tcitext CHECK (char_length(\"MedVisit No\") <= 20),"},
    };
    for (const Case &c : cases) {
        const QString out = SchemaRunner::render(QString::fromUtf8(c.script), QStringLiteral("JAIL"), c.engine);
        EXPECT_EQ(out.trimmed().toStdString(), QString::fromUtf8(c.rendered).trimmed().toStdString()) << c.script;
    }
}

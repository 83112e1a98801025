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
        const QStringList tables = out.split(QStringLiteral("CREATE TABLE "), Qt::SkipEmptyParts);
        ASSERT_EQ(tables.size(), 2) << out.toStdString();
        EXPECT_EQ(tables.at(0).section(u'(', 1, -1).trimmed().toStdString(),
                  tables.at(1).section(u'(', 1, -1).trimmed().toStdString());
        EXPECT_FALSE(out.contains(u'{')) << out.toStdString();
    }
}

TEST(SchemaRender, ColumnsOfATableNotYetCreatedAreRefused)
{
    const QString script = QStringLiteral("CREATE TABLE {S}PAST (\n{COLUMNS OF LIVE}\n);\n"
                                          "CREATE TABLE {S}LIVE (\n  ID {KEY}\n);\n");
    EXPECT_THROW(SchemaRunner::render(script, QStringLiteral("JAIL"), Engine::SQLite), plat::DbError);
}

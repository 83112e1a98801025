/*
 * Checks the SqlText functions that rewrite or inspect SQL as plain text, with no database behind
 * them. Two distinctions run through the cases: placeholders and macro marks inside quotes are
 * left alone, and a clause inside parentheses belongs to a subquery rather than to the outer
 * statement. Expected strings are compared down to blanks and line breaks, so a change in spacing
 * fails here too.
 */
#include "platform/db/SqlText.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(SqlText, ParametersSkipQuotesCommentsAndCasts)
{
    // Four decoys surround the real placeholders: a quoted literal, a double colon cast, a quoted
    // identifier, and both comment styles. The line comment ends at the newline, so FROM is live
    // SQL again.
    const QString sql = QStringLiteral("SELECT ':NOTA', x::text, \"a:b\" -- :NOTB\n"
                                       "FROM T /* :NOTC */ WHERE A = :ONE AND B = :Two AND C = :ONE");
    QStringList names;
    const QString pos = SqlText::toPositional(sql, &names);
    // One entry per question mark, in order: ONE appears twice because positional binding needs a
    // value for each mark. Two keeps its case.
    EXPECT_EQ(names, (QStringList{"ONE", "Two", "ONE"}));
    EXPECT_TRUE(pos.contains(u"A = ? AND B = ? AND C = ?"));
    EXPECT_TRUE(pos.contains(u"':NOTA'"));
    EXPECT_TRUE(pos.contains(u"x::text"));
}

TEST(SqlText, MacrosAreFilledOutsideQuotesOnly)
{
    const QString sql = QStringLiteral("SELECT '&KEEP' FROM T WHERE 1=1 &FILTER &MISSING ORDER BY A");
    const QString out = SqlText::expandMacros(sql, [](const QString &n) {
        // A null string stands for an unknown macro, which then expands to nothing.
        return n == u"FILTER" ? QStringLiteral("AND X = :X") : QString();
    });
    // The blanks on both sides of the vanished &MISSING remain, hence two spaces before ORDER BY.
    EXPECT_EQ(out, QStringLiteral("SELECT '&KEEP' FROM T WHERE 1=1 AND X = :X  ORDER BY A"));
}

TEST(SqlText, OrderByIsReplacedAtTopLevelOnly)
{
    // An empty order removes the clause, and LIMIT has to stay behind whatever order is put in.
    struct Case {
        const char *sql;
        const char *order;
        const char *expected;
    } cases[] = {
        {"SELECT * FROM T", "NAME", "SELECT * FROM T\nORDER BY NAME"},
        {"SELECT * FROM T ORDER BY A", "B DESC", "SELECT * FROM T\nORDER BY B DESC"},
        {"SELECT * FROM T ORDER BY A LIMIT 10", "B", "SELECT * FROM T\nORDER BY B\nLIMIT 10"},
        {"SELECT * FROM T LIMIT 10", "B", "SELECT * FROM T\nORDER BY B\nLIMIT 10"},
        {"SELECT * FROM (SELECT * FROM U ORDER BY X) T", "Y", "SELECT * FROM (SELECT * FROM U ORDER BY X) T\nORDER BY Y"},
        {"SELECT * FROM T ORDER BY A", "", "SELECT * FROM T"},
        {"SELECT 'ORDER BY' FROM T", "Z", "SELECT 'ORDER BY' FROM T\nORDER BY Z"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlText::withOrderBy(QString::fromLatin1(c.sql), QString::fromLatin1(c.order)), QString::fromLatin1(c.expected))
            << c.sql;
    // The double blank in ORDER  BY must still be recognised, and the result stops before LIMIT.
    EXPECT_EQ(SqlText::orderBy(QStringLiteral("SELECT * FROM T ORDER  BY a, b DESC LIMIT 3")), QStringLiteral("a, b DESC"));
    EXPECT_EQ(SqlText::orderBy(QStringLiteral("SELECT * FROM (SELECT 1 ORDER BY 1) x")), QString());
}

TEST(SqlText, UpdateTableIsTheFirstTopLevelTable)
{
    EXPECT_EQ(SqlText::updateTable(QStringLiteral("SELECT L.* FROM CFGLOGO L LEFT JOIN CFGAGNCY A ON 1=1")), u"CFGLOGO");
    // The empty owner between the two dots is dropped, leaving database and table.
    EXPECT_EQ(SqlText::qualifiedUpdateTable(QStringLiteral("select * from Cfg..CfgReports where x=1")), u"Cfg.CfgReports");
    EXPECT_EQ(SqlText::updateTable(QStringLiteral("SELECT (SELECT 1 FROM X) AS A FROM HMVISIT V")), u"HMVISIT");
    EXPECT_TRUE(SqlText::updateTable(QStringLiteral("SELECT 1")).isEmpty());
}

TEST(SqlText, Identifiers)
{
    EXPECT_TRUE(SqlText::isIdentifier(QStringLiteral("HMVISIT")));
    EXPECT_TRUE(SqlText::isIdentifier(QStringLiteral("CFG.CfgBooths"), true));
    EXPECT_FALSE(SqlText::isIdentifier(QStringLiteral("CFG.CfgBooths")));
    // Even with a qualifier allowed, one dot is the limit, so a.b.c fails.
    for (const char *bad : {"", "1abc", "a b", "a;DROP TABLE x", "a'--", "a.b.c"})
        EXPECT_FALSE(SqlText::isIdentifier(QString::fromLatin1(bad), true)) << bad;
}

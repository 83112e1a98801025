/*
 * Checks the helpers that edit ORDER BY lists as plain text, with no dataset or database involved.
 * An item without a direction counts as ascending, which is why toggling it adds DESC.
 */
#include "foundation/QvDataSetLib.h"

#include <gtest/gtest.h>

TEST(DataSetLib, OrderByTexts)
{
    // The list form upper-cases its items and joins them with a bare comma, whatever spacing came
    // in.
    EXPECT_EQ(ToggleOrderByDirections(QStringLiteral("NAME, DOB DESC")), QStringLiteral("NAME DESC,DOB ASC"));
    EXPECT_EQ(ToggleOrderByDirections(QStringLiteral("name asc , dob")), QStringLiteral("NAME DESC,DOB DESC"));
    EXPECT_EQ(ToggleOrderByDirections(QString()), QString());

    const struct {
        const char *item;
        const char *toggled;
        const char *stripped;
    } items[] = {
        {"NAME", "NAME DESC", "NAME"},
        {"NAME DESC", "NAME ASC", "NAME"},
        {"NAME ASC", "NAME DESC", "NAME"},
        {"name desc", "name ASC", "name"},
        // Only a trailing direction counts: these columns keep their names.
        {"DESCR DESC", "DESCR ASC", "DESCR"},
        {"A DESCR", "A DESCR DESC", "A DESCR"},
        {"CASE_ASC", "CASE_ASC DESC", "CASE_ASC"},
    };
    // Toggling a single item keeps the case of the column name, unlike the list form: "name desc"
    // becomes "name ASC".
    for (const auto &c : items) {
        EXPECT_EQ(ToggleOrderDirection(QLatin1String(c.item)), QLatin1String(c.toggled)) << c.item;
        EXPECT_EQ(StripOrderDirection(QLatin1String(c.item)), QLatin1String(c.stripped)) << c.item;
    }

    // Columns are matched without regard to case or direction, and the first list wins: dob is
    // already there as DOB DESC, so just BOOKNO is added.
    EXPECT_EQ(MergeOrderBy(QStringLiteral("NAME, DOB DESC"), QStringLiteral("dob, BOOKNO")), QStringLiteral("NAME,DOB DESC,BOOKNO"));
    EXPECT_EQ(MergeOrderBy(QString(), QStringLiteral("A DESC,B")), QStringLiteral("A DESC,B"));
    EXPECT_EQ(MergeOrderBy(QStringLiteral("A"), QStringLiteral("a desc")), QStringLiteral("A"));
}

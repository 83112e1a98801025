/*
 * Checks how grid cells look and how sort orders are written by calling the look functions
 * directly, with no database or window. Rows made from a hash and a look state go into CellStyle,
 * which answers with colours, bold and italic, and into CellData, which answers per item role what
 * a masked cell shows. The sort tests work on plain strings: a clicked title gives the stored
 * form, and reading that for a page gives the form the highlight tests pass as the sort order.
 * Each test builds its own state, so they can run in any order.
 */
#include "visitation/desk/PXGridLook.h"

#include <QFont>
#include <QHash>
#include <gtest/gtest.h>

// The looks of the desk's grids, rule by rule, on rows made by hand.
namespace {

using namespace pxlook;

// The hash is copied into the returned function, so a temporary may be passed in. Fields are
// upper-cased before the lookup, so the keys of a test row must be upper case: asking for "bookno"
// finds "BOOKNO". A field that was not given reads as an invalid QVariant.
TRowValue rowOf(const QHash<QString, QVariant> &values)
{
    return [values](const QString &field) { return values.value(field.toUpper()); };
}

TPXLookState seeing(const QString &sort = QStringLiteral("LNAME"))
{
    TPXLookState s;
    s.juvenileHidden = false;
    s.sortOrder = sort;
    return s;
}

TEST(GridLook, VisitorStatusAndFlags)
{
    // An empty colour is an invalid QColor, meaning the style sets none. The two priority cases
    // with a second flag differ: an allowed status keeps its lime but takes the red text, while a
    // permanent ban keeps its black text and gains only the italics.
    const struct {
        TPXGrid grid;
        const char *field;
        QHash<QString, QVariant> row;
        QColor background, foreground;
        bool bold, italic;
    } cases[] = {
        // Banned, allowed and disallowed status in the visitor grids.
        {TPXGrid::Visitors, "STATUS", {{"STATUS", 2}}, clRed, clBlack, true, false},
        {TPXGrid::Visitors, "STATUS", {{"STATUS", 1}}, clLime, clBlack, true, false},
        {TPXGrid::Visitors, "STATUS", {{"STATUS", 0}}, {}, {}, false, false},
        {TPXGrid::InmateVisitors, "STATUS", {{"STATUS", 2}}, clRed, clBlack, true, false},
        {TPXGrid::Visitors, "ACTIVE", {{"ACTIVE", true}}, clYellow, {}, false, false},
        {TPXGrid::Visitors, "WARRANT", {{"WARRANT", true}}, clRed, {}, false, false},
        {TPXGrid::Visitors, "PERMANENTBAN", {{"PERMANENTBAN", true}}, clRed, clBlack, true, false},
        {TPXGrid::InmateVisitors, "ISVICTIM", {{"ISVICTIM", true}}, clRed, {}, false, false},
        // A priority row is red italics in every column, over the status colours.
        {TPXGrid::InmateVisitors, "RELATIONSHIP", {{"PRIORITY", true}}, {}, clRed, false, true},
        {TPXGrid::InmateVisitors, "STATUS", {{"PRIORITY", true}, {"STATUS", 1}}, clLime, clRed, true, true},
        {TPXGrid::InmateVisitors, "PERMANENTBAN", {{"PRIORITY", true}, {"PERMANENTBAN", true}}, clRed, clBlack, true, true},
        {TPXGrid::VisitLog, "COMPLETED", {{"COMPLETED", true}}, clSilver, {}, false, false},
        {TPXGrid::VisitLog, "COMPLETED", {{"COMPLETED", false}}, {}, {}, false, false},
        // Inmate flags.
        {TPXGrid::Inmates, "typeofinmate", {{"TYPEOFINMATE", "JUV"}}, clRed, {}, true, false},
        {TPXGrid::Inmates, "ALLOWVISIT", {{"ALLOWVISIT", true}}, clLime, {}, false, false},
        {TPXGrid::Inmates, "SUICIDEW", {{"SUICIDEW", true}}, clRed, {}, false, false},
        {TPXGrid::CurrentlyVisiting, "WEEKENER", {{"WEEKENER", true}}, clSilver, {}, false, false},
        {TPXGrid::CurrentlyVisiting, "TimeRemainToday", {{"TIMEREMAINTODAY", 0}}, clSkyBlue, {}, true, false},
        {TPXGrid::CurrentlyVisiting, "TimeRemainToday", {{"TIMEREMAINTODAY", 25}}, {}, {}, false, false},
        {TPXGrid::CurrentlyVisiting, "TimeRemainWeek", {{"TIMEREMAINWEEK", -5}}, clRed, {}, false, false},
    };
    for (const auto &c : cases) {
        const TCellStyle s = CellStyle(c.grid, QLatin1String(c.field), rowOf(c.row), seeing(), true);
        EXPECT_EQ(s.background, c.background) << c.field;
        EXPECT_EQ(s.foreground, c.foreground) << c.field;
        EXPECT_EQ(s.bold, c.bold) << c.field;
        EXPECT_EQ(s.italic, c.italic) << c.field;
    }
}

TEST(GridLook, SortedColumnsAreBoldOnSkyBlue)
{
    // With no values in the row no flag can colour a cell, so a highlight here comes from the sort
    // order.
    const auto row = rowOf({});
    // Both signs are required together; bold alone or sky blue alone counts as not highlighted.
    auto highlighted = [&](TPXGrid grid, const char *field, const char *sort) {
        const TCellStyle s = CellStyle(grid, QLatin1String(field), row, seeing(QLatin1String(sort)), true);
        return s.bold && s.background == clSkyBlue;
    };
    // FULLNAME is none of the three columns, yet sorting by it marks them all, with or without the
    // "V." prefix. The currently visiting grid marks none of them for the same sort.
    for (const char *name : {"LNAME", "FNAME", "MNAME"}) {
        EXPECT_TRUE(highlighted(TPXGrid::Inmates, name, "FULLNAME")) << name;
        EXPECT_TRUE(highlighted(TPXGrid::Visitors, name, "V.FULLNAME")) << name;
        EXPECT_FALSE(highlighted(TPXGrid::CurrentlyVisiting, name, "FULLNAME")) << name;
    }
    EXPECT_TRUE(highlighted(TPXGrid::Inmates, "CELLNO", "CELLNO"));
    EXPECT_FALSE(highlighted(TPXGrid::Inmates, "VORNID", "CELLNO"));
    // Neither the prefix nor the direction may hinder the match: "V.DATE DESC" has to mark the
    // column DATE.
    EXPECT_TRUE(highlighted(TPXGrid::Visitors, "DATE", "V.DATE DESC"));
    EXPECT_TRUE(highlighted(TPXGrid::Visitors, "VVORNID", "V.VVORNID"));
}

// The key of a list's table is bold on sky blue whatever the sort: the
// booking number in both inmate lists; the visitor lists' key is not shown.
TEST(GridLook, IndexFieldsAreBoldOnSkyBlue)
{
    const auto row = rowOf({{"BOOKNO", "B100"}, {"VVORNID", "V1"}});
    const struct {
        TPXGrid grid;
        const char *field;
        bool highlighted;
    } cases[] = {
        {TPXGrid::Inmates, "BOOKNO", true},       {TPXGrid::Inmates, "bookno", true},     {TPXGrid::CurrentlyVisiting, "BOOKNO", true},
        {TPXGrid::CurrentlyVisiting, "LNAME", false}, {TPXGrid::Visitors, "VVORNID", false}, {TPXGrid::InmateVisitors, "UNIQUEKEY", true},
        {TPXGrid::VisitLog, "UNIQUEKEY", true},   {TPXGrid::VisitLog, "LOGENTRYDATETIME", false},
    };
    for (const auto &c : cases) {
        // The sort is LNAME, which is none of the fields expected to light up, so their highlight
        // must come from the key. The currently visiting LNAME case is the sorted column itself
        // and still stays plain.
        const TCellStyle s = CellStyle(c.grid, QLatin1String(c.field), row, seeing(QStringLiteral("LNAME")), true);
        EXPECT_EQ(s.bold && s.background == clSkyBlue, c.highlighted) << c.field;
    }
}

TEST(GridLook, JuvenileRowsAreMaskedForEveryRole)
{
    // Differs from seeing() in this one flag, so the masked and unmasked results below differ for
    // no other reason.
    TPXLookState hidden = seeing();
    hidden.juvenileHidden = true;
    // Both rows carry a set SUICIDEW, which is red in the inmate grid when not masked. Without it
    // the background check on that column would pass even if masking let colours through.
    const auto juvenile = rowOf({{"JUVENILE", true}, {"LNAME", "SMALL"}, {"SUICIDEW", true}});
    const auto adult = rowOf({{"JUVENILE", false}, {"LNAME", "LARGE"}, {"SUICIDEW", true}});

    const struct {
        TPXGrid grid;
        const char *field;
        const char *shown; // what a masked cell shows
    } cases[] = {
        {TPXGrid::Inmates, "LNAME", "[JUVENILE]"},   {TPXGrid::Inmates, "BOOKNO", "[JUVENILE]"},
        {TPXGrid::Inmates, "SUICIDEW", ""},          {TPXGrid::Inmates, "NAMERELEAS", ""},
        {TPXGrid::CurrentlyVisiting, "CELLNO", "[JUVENILE]"}, {TPXGrid::Visitors, "ACTIVE", ""},
        {TPXGrid::Visitors, "STATUS", ""},           {TPXGrid::Visitors, "LNAME", "[JUVENILE]"},
    };
    for (const auto &c : cases) {
        const QString field = QLatin1String(c.field);
        // The edit and tooltip roles are checked as well, because a name masked only on display
        // could still be read through them.
        for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole)})
            EXPECT_EQ(CellData(c.grid, field, role, juvenile, hidden, false, true), QVariant(QLatin1String(c.shown))) << c.field;
        // No check box, no colour that would tell a flag.
        EXPECT_EQ(CellData(c.grid, field, Qt::CheckStateRole, juvenile, hidden, false, true), QVariant()) << c.field;
        // The result is an optional, and it equals QVariant() only when it holds an invalid
        // variant. That is a masked answer, unlike the missing value expected below for rows that
        // are not masked.
        EXPECT_EQ(CellData(c.grid, field, Qt::BackgroundRole, juvenile, hidden, false, true), QVariant()) << c.field;
        // Seen in full by a user with the right, and an adult's row by anyone.
        EXPECT_FALSE(CellData(c.grid, field, Qt::DisplayRole, juvenile, seeing(), false, true).has_value()) << c.field;
        EXPECT_FALSE(CellData(c.grid, field, Qt::DisplayRole, adult, hidden, false, true).has_value()) << c.field;
    }
    // The detail grids go by the inmate list's current row, not by their own rows.
    for (TPXGrid detail : {TPXGrid::InmateVisitors, TPXGrid::VisitLog}) {
        // The row passed is an adult's and the sixth argument alone causes the mask; two lines on,
        // a juvenile row with that argument false is left unmasked.
        EXPECT_EQ(CellData(detail, QStringLiteral("LNAME"), Qt::DisplayRole, adult, hidden, true, true), QVariant(kJuvenileMask));
        EXPECT_EQ(CellData(detail, QStringLiteral("ACTIVE"), Qt::DisplayRole, adult, hidden, true, true), QVariant(QString()));
        EXPECT_FALSE(CellData(detail, QStringLiteral("LNAME"), Qt::DisplayRole, juvenile, hidden, false, true).has_value());
    }
}

TEST(GridLook, JuvenileLevels)
{
    // Case and surrounding blanks do not matter, so "la" and " FA " both show juveniles. An
    // unknown level such as "XX" hides them, so a mistyped right never reveals a row.
    const struct {
        const char *level;
        bool hidden;
    } cases[] = {{"FA", false}, {"la", false}, {" FA ", false}, {"XX", true}, {"", true}, {"ZZ", true}};
    for (const auto &c : cases) EXPECT_EQ(JuvenileHidden(QLatin1String(c.level)), c.hidden) << c.level;
}

TEST(GridSort, ReadAndStoredForms)
{
    // Page 0 refuses the two descending orders and falls back to LNAME. Pages 1 and 2 add "V.",
    // and on page 2 VORNID also becomes VVORNID, but FULLNAME stays bare. The orders for pages 3
    // and 4 pass unchanged.
    const struct {
        const char *stored;
        int page;
        const char *read;
        bool fellBack;
    } cases[] = {
        {"LNAME", 0, "LNAME", false},
        {"DATE DESC", 0, "LNAME", true},
        {"expired desc", 0, "LNAME", true},
        {"LNAME", 1, "V.LNAME", false},
        {"VORNID", 2, "V.VVORNID", false},
        {"FULLNAME", 1, "FULLNAME", false},
        {"DATE DESC", 1, "V.DATE DESC", false},
        {"DATE DESC", 3, "DATE DESC", false},
        {"BOOKNO", 4, "BOOKNO", false},
    };
    for (const auto &c : cases) {
        // Reset for each case, so a fallback reported by one case cannot carry over into the next.
        bool fellBack = false;
        EXPECT_EQ(ReadSortOrder(QLatin1String(c.stored), c.page, &fellBack), QLatin1String(c.read)) << c.stored << ' ' << c.page;
        EXPECT_EQ(fellBack, c.fellBack) << c.stored << ' ' << c.page;
    }
    // The way back drops the prefix in either case and turns VVORNID into VORNID, but keeps the
    // letter case of the rest: "v.lname" gives "lname".
    EXPECT_EQ(StoredSortOrder(QStringLiteral("V.VVORNID")), QStringLiteral("VORNID"));
    EXPECT_EQ(StoredSortOrder(QStringLiteral("v.lname")), QStringLiteral("lname"));
    EXPECT_EQ(StoredSortOrder(QStringLiteral("V.DATE DESC")), QStringLiteral("DATE DESC"));

    EXPECT_EQ(TitleSort(0, QStringLiteral("cellno")), QStringLiteral("CELLNO"));
    // An empty result means the column offers no sort on that page; BOOKNO on page 1 below is
    // another such column.
    EXPECT_EQ(TitleSort(0, QStringLiteral("SUICIDEW")), QString());
    EXPECT_EQ(TitleSort(1, QStringLiteral("DATE")), QStringLiteral("DATE DESC"));
    // The answer is in the stored form, not the query form: VORNID here becomes "V.VVORNID" only
    // when ReadSortOrder reads it for page 2.
    EXPECT_EQ(TitleSort(2, QStringLiteral("VVORNID")), QStringLiteral("VORNID"));
    EXPECT_EQ(TitleSort(1, QStringLiteral("BOOKNO")), QString());
}

} // namespace

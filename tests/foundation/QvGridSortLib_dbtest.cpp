/*
 * Sorts a grid over log rows from a test database and reads the row order back, so that sorter,
 * dataset and grid header are checked together. SetUp stores three rows and opens qryLog; a test
 * binds its own grid to that dataset and sorts by TitleClick or SetSortOrder. The order is then
 * read by walking the dataset itself. A refused column shows up in two ways: SetSortOrder throws,
 * while TitleClick shows a notice that the scripted prompt collects.
 */
#include "foundation/QvGridSortLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/TestSite.h"

#include <QHeaderView>
#include <gtest/gtest.h>

// Title-click sorting of a grid over log rows: directions, alternative
// definitions and columns that cannot be sorted.
class GridSorter : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the dataset goes before its connection, and both
    // go before the site they work on.
    testsupport::TestSite site;
    plat::Connection jail;
    plat::Dataset qryLog;
    plat::ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};

    void SetUp() override
    {
        prompt.setAcknowledgeNotices(true);
        jail.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
        // The values give each sort its own order: stored B2, B1, B3; by KEY1 B1, B2, B3; by EVENT
        // B1, B3, B2. ADAMS appears twice, so NOTE1 alone leaves B1 and B3 tied.
        const struct {
            const char *key, *note;
            int event;
        } rows[] = {{"B2", "SMITH", 3}, {"B1", "ADAMS", 1}, {"B3", "ADAMS", 2}};
        int n = 0;
        for (const auto &r : rows)
            jail.exec(QStringLiteral("INSERT INTO JAILTRANSLOG (KEY1, NOTE1, EVENT, UNIQUEKEY) VALUES (:K, :N, :E, :U)"),
                      {{QStringLiteral("K"), QLatin1String(r.key)},
                       {QStringLiteral("N"), QLatin1String(r.note)},
                       {QStringLiteral("E"), r.event},
                       {QStringLiteral("U"), QStringLiteral("KEY%1").arg(++n)}});
        qryLog.setConnection(&jail);
        qryLog.setSql(QStringLiteral("SELECT KEY1, NOTE1, EVENT, UNIQUEKEY FROM JAILTRANSLOG ORDER BY UNIQUEKEY"));
        // The SELECT returns no such column, which makes this the calculated field that the sorter
        // must refuse.
        qryLog.addField(QStringLiteral("Calc"), plat::DataType::String, plat::FieldKind::Calculated);
        qryLog.open();
    }
    QStringList keys()
    {
        QStringList out;
        for (qryLog.first(); !qryLog.eof(); qryLog.next()) out << qryLog.value(QStringLiteral("KEY1")).toString();
        return out;
    }
};

TEST_F(GridSorter, TitlesSortAndTurnTheirDirection)
{
    // The RichText kind is what gets NOTE1 refused below; the other test sorts the same field
    // through a plain column.
    plat::DataGrid grid(QStringLiteral("grid"), {{QStringLiteral("KEY1"), QStringLiteral("Key")},
                                                 {QStringLiteral("NOTE1"), QStringLiteral("Note"), {}, plat::GridColumn::RichText},
                                                 {QStringLiteral("EVENT"), QStringLiteral("Event")}});
    grid.setDataSet(&qryLog);
    TQvGridSorter sorter(nullptr, &grid);
    int before = 0, after = 0;
    sorter.BeforeSort = [&](TQvGridSorter &) { ++before; };
    sorter.AfterSort = [&](TQvGridSorter &) { ++after; };

    sorter.TitleClick(QStringLiteral("KEY1"));
    EXPECT_EQ(keys(), (QStringList{"B1", "B2", "B3"}));
    EXPECT_FALSE(sorter.SortDescending());
    // A name in another letter case still counts as the same title, so this click turns the
    // direction instead of starting a new sort.
    sorter.TitleClick(QStringLiteral("key1"));
    EXPECT_EQ(keys(), (QStringList{"B3", "B2", "B1"}));
    EXPECT_EQ(sorter.SortExpression(), QStringLiteral("KEY1 DESC"));
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    sorter.TitleClick(QStringLiteral("KEY1"));
    EXPECT_EQ(keys(), (QStringList{"B1", "B2", "B3"}));
    // Another title sorts ascending, whatever the direction was.
    sorter.TitleClick(QStringLiteral("KEY1"));
    sorter.TitleClick(QStringLiteral("EVENT"));
    EXPECT_EQ(keys(), (QStringList{"B1", "B3", "B2"}));
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 2);
    // Four clicks on KEY1 and one on EVENT, with both handlers called once for each.
    EXPECT_EQ(before, 5);
    EXPECT_EQ(after, 5);

    // A memo column and a calculated or missing one cannot be sorted.
    const struct {
        const char *field, *error;
    } refused[] = {{"NOTE1", "Field cannot be sorted."}, {"Calc", "Field not found."}, {"NOSUCH", "Field not found."}};
    for (const auto &r : refused) {
        try {
            sorter.SetSortOrder(QLatin1String(r.field), false);
            ADD_FAILURE() << r.field;
        } catch (const EGridSorterError &e) {
            EXPECT_STREQ(e.what(), r.error);
        }
        prompt.clear();
        sorter.TitleClick(QLatin1String(r.field));
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("This column cannot be sorted.")});
    }
    // The refusals left the last good sort in place, both its name and the row order.
    EXPECT_EQ(sorter.SortFieldName(), QStringLiteral("EVENT"));
    EXPECT_EQ(keys(), (QStringList{"B1", "B3", "B2"}));
}

TEST_F(GridSorter, AlternativeDefinitionsAndSecondaryColumns)
{
    plat::DataGrid grid(QStringLiteral("grid"), {{QStringLiteral("NOTE1"), QStringLiteral("Note")}, {QStringLiteral("KEY1"), QStringLiteral("Key")}});
    grid.setDataSet(&qryLog);
    TQvGridSorter sorter(nullptr, &grid);
    sorter.AltSortDefs = {QStringLiteral("NAME=NOTE1, KEY1 [Name]"), QStringLiteral("KEY1=EVENT")};
    sorter.SetSortOrder(QStringLiteral("NAME"), false);
    EXPECT_EQ(sorter.SortFieldDisplayLabel(), QStringLiteral("Name"));
    EXPECT_EQ(sorter.SortExpression(), QStringLiteral("NOTE1, KEY1"));
    EXPECT_EQ(keys(), (QStringList{"B1", "B3", "B2"}));
    sorter.SetSortOrder(QStringLiteral("NAME"), true);
    // Descending applies to both columns of the definition: SMITH first, then ADAMS with B3 before
    // B1. Turning NOTE1 alone would give B2, B1, B3.
    EXPECT_EQ(keys(), (QStringList{"B2", "B3", "B1"}));
    // Without a caption the field's label stays; the definition is used as written.
    sorter.SetSortOrder(QStringLiteral("KEY1"), false);
    EXPECT_EQ(sorter.SortFieldDisplayLabel().toUpper(), QStringLiteral("KEY1"));
    // The order follows EVENT (1, 2, 3), not the key the definition is named after, which would
    // give B1, B2, B3.
    EXPECT_EQ(keys(), (QStringList{"B1", "B3", "B2"}));
    // Secondary columns are appended once.
    sorter.SecondarySortFields = QStringLiteral("KEY1, NOTE1");
    sorter.SetSortOrder(QStringLiteral("NOTE1"), false);
    // NOTE1 is already the main column, so only KEY1 is added from the list, and it settles the
    // tie between the two ADAMS rows.
    EXPECT_EQ(sorter.SortExpression().simplified().remove(u' '), QStringLiteral("NOTE1,KEY1"));
    EXPECT_EQ(keys(), (QStringList{"B1", "B3", "B2"}));
}

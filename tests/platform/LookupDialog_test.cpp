/*
 * Runs the lookup dialog over a small in-memory dataset and checks which rows it answers with. A
 * test first hands onModal a callback that works the open dialog and closes it, and only then
 * calls execute, which gives back whether the list was accepted and bookmarks of the chosen rows.
 * The test moves the dataset to a bookmark and reads FACILITYID to learn which row was meant. The
 * widgets are found by object name, so renaming grdLookup, edtSearch or lblNoMatch breaks these
 * tests. The search rule is also checked by itself through findLookupRow, without a dialog.
 */
#include "platform/db/Dataset.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/LookupSearch.h"
#include "tests/platform/UiDriver.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fields are added before createDataSet, and the rows after it. The tests rely on this order:
// ANNEX is row 0, BOOT row 1 and MAIN row 2. The cursor ends on ANNEX, so an answer of another row
// must come from what was done in the dialog.
void facilities(plat::Dataset &ds)
{
    ds.addField(QStringLiteral("FACILITYID"), plat::DataType::String);
    ds.addField(QStringLiteral("FACILITYDESC"), plat::DataType::String);
    ds.createDataSet();
    ds.appendRecord({QStringLiteral("ANNEX"), QStringLiteral("North Annex")});
    ds.appendRecord({QStringLiteral("BOOT"), QStringLiteral("Boot Camp")});
    ds.appendRecord({QStringLiteral("MAIN"), QStringLiteral("Main Jail")});
    ds.first();
}

// The request the tests share. It is const, so a test that needs another setting changes a copy
// and leaves the others alone.
const plat::LookupRequest kRequest{QStringLiteral("Select Your Facility"),
                                   {{QStringLiteral("FACILITYID"), QStringLiteral("Facility"), 10},
                                    {QStringLiteral("FACILITYDESC"), QStringLiteral("Description"), 45}},
                                   false,
                                   true};

} // namespace

TEST(LookupDialog, SearchChoosesAndOkAccepts)
{
    plat::Dataset ds;
    facilities(ds);
    uitest::onModal([](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Your Facility"));
        auto *grid = dialog->findChild<QTableView *>(QStringLiteral("grdLookup"));
        ASSERT_NE(grid, nullptr);
        // Section 1 is the second column; its header has to be the caption from the request, not
        // the field name FACILITYDESC.
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Description"));
        auto *search = dialog->findChild<QLineEdit *>(QStringLiteral("edtSearch"));
        ASSERT_NE(search, nullptr);
        // Only row 2 fits "ma", by MAIN and by Main Jail, and the case typed does not matter.
        QTest::keyClicks(search, QStringLiteral("ma"));
        static_cast<QDialog *>(dialog)->accept();
    });
    const auto result = plat::LookupDialog::current().execute(ds, kRequest);
    EXPECT_TRUE(result.accepted);
    ASSERT_EQ(result.selected.size(), 1);
    ASSERT_TRUE(ds.gotoBookmark(result.selected.first()));
    EXPECT_EQ(ds.value(QStringLiteral("FACILITYID")).toString(), QStringLiteral("MAIN"));
}

// The rows are picked as 2, then 0, so the answer must be MAIN, ANNEX and not the dataset's order.
// The dialog is rejected here, yet the chosen rows still come back; a caller has to look at
// accepted before using them.
TEST(LookupDialog, SeveralRowsInTheOrderChosen)
{
    plat::Dataset ds;
    facilities(ds);
    plat::LookupRequest multi = kRequest;
    multi.multiSelect = true;
    uitest::onModal([](QWidget *dialog) {
        auto *grid = dialog->findChild<QTableView *>(QStringLiteral("grdLookup"));
        ASSERT_NE(grid, nullptr);
        // A row already highlighted when the list opens would otherwise count as chosen first.
        grid->selectionModel()->clearSelection();
        grid->selectRow(2);
        grid->selectRow(0);
        static_cast<QDialog *>(dialog)->reject();
    });
    const auto result = plat::LookupDialog::current().execute(ds, multi);
    EXPECT_FALSE(result.accepted);
    QStringList chosen;
    for (const auto b : result.selected) {
        ds.gotoBookmark(b);
        chosen << ds.value(QStringLiteral("FACILITYID")).toString();
    }
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("MAIN"), QStringLiteral("ANNEX")}));
}

// A list that must be answered has no Cancel button; an upper-case search box
// turns what is typed into capitals.
TEST(LookupDialog, WithoutCancelAndInUpperCase)
{
    plat::Dataset ds;
    facilities(ds);
    plat::LookupRequest request = kRequest;
    request.cancelButton = false;
    request.upperCase = true;
    uitest::onModal([](QWidget *dialog) {
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel), nullptr);
        EXPECT_NE(buttons->button(QDialogButtonBox::Ok), nullptr);
        auto *search = dialog->findChild<QLineEdit *>(QStringLiteral("edtSearch"));
        ASSERT_NE(search, nullptr);
        QTest::keyClicks(search, QStringLiteral("bx"));
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblNoMatch"))->text(), QStringLiteral("No entry matches \"BX\"."))
            << "told as the box shows it";
        // Without this the next keys would be added to the old text and search for "BXBO".
        search->clear();
        QTest::keyClicks(search, QStringLiteral("bo"));
        EXPECT_EQ(search->text(), QStringLiteral("BO"));
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    const auto result = plat::LookupDialog::current().execute(ds, request);
    EXPECT_TRUE(result.accepted);
    ASSERT_EQ(result.selected.size(), 1);
    ASSERT_TRUE(ds.gotoBookmark(result.selected.first()));
    EXPECT_EQ(ds.value(QStringLiteral("FACILITYID")).toString(), QStringLiteral("BOOT"));
}

// The search finds a row by any column shown: a column's beginning first, in
// the rows' order, then a text a column holds; any case, outer blanks aside.
TEST(LookupDialog, SearchFindsTheRowByTheColumnsShown)
{
    // The blanks before 893.13 and after SERVICES are deliberate: cells may carry outer blanks
    // too. THEFT begins a text only in row 3 but is held by rows 1 and 2 as well, which sets the
    // two steps of the search against each other.
    const QList<QStringList> statutes = {{QStringLiteral("784.03"), QStringLiteral("1313"), QStringLiteral("BATTERY")},
                                         {QStringLiteral("812.014"), QStringLiteral("2399"), QStringLiteral("PETIT THEFT")},
                                         {QStringLiteral("812.015"), QStringLiteral("2303"), QStringLiteral("RETAIL THEFT")},
                                         {QStringLiteral(" 893.13"), QStringLiteral("3530"), QStringLiteral("THEFT OF SERVICES ")}};
    // findLookupRow reads cells through this function, given a row and a column, so plain lists
    // can stand in for a dataset.
    const auto shown = [&statutes](int row, int column) { return statutes.at(row).at(column); };
    const struct {
        const char *typed;
        // The expected row, or -1 when nothing fits or only blanks are typed. "812.01" begins a
        // cell in rows 1 and 2, and the earlier row wins. "HEFT" begins none, so the first row
        // holding it, 1, is taken. "THEFT" gives 3, although rows 1 and 2 hold it earlier.
        int row;
    } cases[] = {{"784", 0},         {"812.01", 1},    {"2303", 2},       {"petit", 1},      {"THEFT", 3}, // a beginning before a holding
                 {"  theft of  ", 3}, {"893", 3},       {"TAIL THE", 2},   {"HEFT", 1},       {"13", 0},    // "1313" begins with it
                 {"ROBBERY", -1},    {"", -1},          {"   ", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(plat::findLookupRow(int(statutes.size()), 3, shown, QLatin1String(c.typed)), c.row) << '"' << c.typed << '"';
    EXPECT_EQ(plat::findLookupRow(0, 3, shown, QStringLiteral("THEFT")), -1);
}

// Typed text found in a column other than the first chooses that row; text no
// row holds is told, leaves no row chosen and OK (and Enter) does nothing
// until the officer types what a row holds.
TEST(LookupDialog, ANameNoRowHoldsIsToldAndChoosesNothing)
{
    plat::Dataset ds;
    facilities(ds);
    QString told;
    // Both flags start at the opposite of what is expected, so the checks after execute fail if
    // the callback stops before setting them.
    bool okWhileNoMatch = true, stillOpen = false;
    uitest::onModal([&](QWidget *dialog) {
        auto *search = dialog->findChild<QLineEdit *>(QStringLiteral("edtSearch"));
        auto *grid = dialog->findChild<QTableView *>(QStringLiteral("grdLookup"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(search && grid && buttons);
        QTest::keyClicks(search, QStringLiteral("camp"));
        // With no row selected, value(0) gives an invalid index whose row is -1, so the check
        // fails cleanly instead of reading past the list.
        EXPECT_EQ(grid->selectionModel()->selectedRows().value(0).row(), 1) << "Boot Camp, by its description";
        search->clear();
        // "B" alone still fits BOOT, while "BA" fits no row, so a row chosen for an earlier letter
        // must be dropped again.
        QTest::keyClicks(search, QStringLiteral("BAKER"));
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("lblNoMatch"));
        ASSERT_NE(label, nullptr);
        // The text of a hidden label does not count as told.
        told = label->isVisible() ? label->text() : QString();
        EXPECT_FALSE(grid->selectionModel()->hasSelection());
        okWhileNoMatch = buttons->button(QDialogButtonBox::Ok)->isEnabled();
        QTest::keyClick(search, Qt::Key_Return);
        stillOpen = dialog->isVisible();
        search->clear();
        QTest::keyClicks(search, QStringLiteral("north"));
        EXPECT_FALSE(label->isVisible());
        // Nothing else in this callback closes the dialog, so execute returning accepted shows
        // that Enter works again once a row fits.
        QTest::keyClick(search, Qt::Key_Return);
    });
    const auto result = plat::LookupDialog::current().execute(ds, kRequest);
    EXPECT_EQ(told, QStringLiteral("No entry matches \"BAKER\"."));
    EXPECT_FALSE(okWhileNoMatch);
    EXPECT_TRUE(stillOpen) << "Enter picked a row that does not match";
    EXPECT_TRUE(result.accepted);
    ASSERT_EQ(result.selected.size(), 1);
    ASSERT_TRUE(ds.gotoBookmark(result.selected.first()));
    EXPECT_EQ(ds.value(QStringLiteral("FACILITYID")).toString(), QStringLiteral("ANNEX"));
}

// Cancelled after a text no row holds: nothing chosen, the list never answers
// with the row that was highlighted before.
TEST(LookupDialog, CancelledAfterNoMatchChoosesNothing)
{
    plat::Dataset ds;
    facilities(ds);
    // Puts the cursor on MAIN, so a list that fell back on the dataset's current row would answer
    // with MAIN instead of nothing.
    ds.last();
    uitest::onModal([](QWidget *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("edtSearch")), QStringLiteral("zz"));
        static_cast<QDialog *>(dialog)->reject();
    });
    const auto result = plat::LookupDialog::current().execute(ds, kRequest);
    EXPECT_FALSE(result.accepted);
    EXPECT_TRUE(result.selected.isEmpty());
}

// A list's own button sits beside OK and Cancel at its width; what it does
// to the rows (here: reads them again, one more facility among them) is
// shown at once, and the row then chosen is one of the new rows.
TEST(LookupDialog, OwnButtonsReadTheRowsAgain)
{
    plat::Dataset ds;
    facilities(ds);
    int clicks = 0;
    plat::LookupRequest request = kRequest;
    // A button is its caption, its width and the action a click runs. The action captures ds and
    // clicks by reference, so both must outlive execute. It replaces three rows with two: BOOT and
    // MAIN go, WEST comes.
    request.buttons = {{QStringLiteral("Show Every Facility"), 200, [&] {
                            ++clicks;
                            ds.emptyDataSet();
                            ds.appendRecord({QStringLiteral("ANNEX"), QStringLiteral("North Annex")});
                            ds.appendRecord({QStringLiteral("WEST"), QStringLiteral("West Camp")});
                            ds.first();
                        }}};
    int shownRows = 0, width = 0;
    uitest::onModal([&](QWidget *dialog) {
        QPushButton *own = nullptr;
        for (auto *b : dialog->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Show Every Facility")) own = b;
        ASSERT_NE(own, nullptr);
        width = own->minimumWidth();
        own->click();
        auto *grid = dialog->findChild<QTableView *>(QStringLiteral("grdLookup"));
        ASSERT_NE(grid, nullptr);
        // Two rows rather than three show that the grid follows the dataset while the dialog is
        // still open.
        shownRows = grid->model()->rowCount();
        // Row 1 was BOOT before the click and is WEST now, so the bookmark in the answer has to
        // belong to the new rows.
        grid->selectRow(1);
        static_cast<QDialog *>(dialog)->accept();
    });
    const auto result = plat::LookupDialog::current().execute(ds, request);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(shownRows, 2);
    ASSERT_TRUE(result.accepted);
    ASSERT_EQ(result.selected.size(), 1);
    ASSERT_TRUE(ds.gotoBookmark(result.selected.first()));
    EXPECT_EQ(ds.value(QStringLiteral("FACILITYID")).toString(), QStringLiteral("WEST"));
}

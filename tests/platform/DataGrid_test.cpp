#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "tests/platform/UiDriver.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace plat;

// Enter on the current row and a double click on a row ask for the row, in a
// grid that is not edited in place; Enter still reaches a dialog's default button.
TEST(DataGridRows, EnterAndADoubleClickAskForTheRow)
{
    Dataset rows;
    rows.addField(QStringLiteral("NAME"), DataType::String);
    rows.createDataSet();
    for (const char *name : {"ADAMS", "BAKER", "CLARK"}) rows.appendRecord({QLatin1String(name)});
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *grid = new DataGrid(QStringLiteral("grdNames"), {{QStringLiteral("NAME"), QStringLiteral("Name")}}, &dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(grid);
    layout->addWidget(ok);
    grid->setDataSet(&rows);
    dialog.resize(300, 200);
    dialog.show();
    QApplication::processEvents();
    QSignalSpy asked(grid, &DataGrid::rowActivated);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    const QModelIndex second = grid->model()->index(1, 0);
    uitest::doubleClick(grid->viewport(), grid->visualRect(second).center());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("BAKER"));

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(asked.count(), 2);
    EXPECT_EQ(accepted.count(), 1) << "the default button still takes Enter";

    // Edited in place, a double click edits.
    dialog.show();
    grid->setEditable(true);
    uitest::doubleClick(grid->viewport(), grid->visualRect(second).center());
    EXPECT_EQ(asked.count(), 2);
}

// A column given a width in characters holds a name of that many capitals
// whole (names are typed in capitals, wider than the font's average), before
// rows are measured as well as after.
TEST(DataGridWidths, AGivenWidthHoldsANameInCapitals)
{
    const QString name = QStringLiteral("JORDAN A PRICE");
    Dataset rows;
    rows.addField(QStringLiteral("NAME"), DataType::String);
    rows.addField(QStringLiteral("CELL"), DataType::String);
    rows.createDataSet();
    DataGrid grid(QStringLiteral("grdNames"), {{QStringLiteral("NAME"), QStringLiteral("Name"), {}, GridColumn::Text, int(name.size())},
                                               {QStringLiteral("CELL"), QStringLiteral("Cell"), {}, GridColumn::Text, 4}});
    grid.setDataSet(&rows);
    const int needed = grid.fontMetrics().horizontalAdvance(name);
    EXPECT_GE(grid.columnWidth(0), needed) << "before any row";
    rows.appendRecord({name, QStringLiteral("A1")});
    grid.resize(600, 200);
    grid.show();
    QApplication::processEvents();
    EXPECT_GE(grid.columnWidth(0), needed);
}

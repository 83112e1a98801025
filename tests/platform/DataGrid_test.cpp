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

// What leaves a grid for a workbook: numbers and dates with the value the
// cell shows, texts as texts (a code with leading zeros too), and nothing
// typed where a look or a text of the field's own changed what is shown.
TEST(DataGridExport, NumbersAndDatesGoOutTypedAsShown)
{
    Dataset rows;
    rows.addField(QStringLiteral("BOOKNO"), DataType::String);
    rows.addField(QStringLiteral("BOND"), DataType::Money);
    rows.addField(QStringLiteral("CHARGES"), DataType::Integer);
    rows.addField(QStringLiteral("BOOKED"), DataType::DateTime).setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    rows.addField(QStringLiteral("SSN"), DataType::Integer);
    rows.addField(QStringLiteral("LEVEL"), DataType::Integer).onGetText = [](const QVariant &v) {
        return v.toInt() == 1 ? QStringLiteral("MINIMUM") : QStringLiteral("MAXIMUM");
    };
    rows.createDataSet();
    const QDateTime booked(QDate(2024, 3, 5), QTime(0, 0));
    rows.appendRecord({QStringLiteral("00123"), QVariant::fromValue(Money::fromCents(123450)), 3, booked, 123456789, 1});
    rows.appendRecord({QStringLiteral("00124"), QVariant(), 0, QVariant(), 987654321, 2});
    DataGrid grid(QStringLiteral("grdInmates"),
                  {{QStringLiteral("BOOKNO"), QStringLiteral("Booking No")},
                   {QStringLiteral("BOND"), QStringLiteral("Bond")},
                   {QStringLiteral("CHARGES"), QStringLiteral("Charges")},
                   {QStringLiteral("BOOKED"), QStringLiteral("Booked")},
                   {QStringLiteral("SSN"), QStringLiteral("SSN")},
                   {QStringLiteral("LEVEL"), QStringLiteral("Level")}});
    grid.setDataSet(&rows);
    // A masked number leaves the grid masked, as text.
    grid.setCellLook([](int, const QString &field, int role) -> std::optional<QVariant> {
        if (field == u"SSN" && role == Qt::DisplayRole) return QStringLiteral("***-**-****");
        return std::nullopt;
    });

    const TextTable table = grid.shownTable(QStringLiteral("Inmates"));
    ASSERT_EQ(table.values.size(), 2);
    EXPECT_EQ(table.rows.at(0), (QStringList{"00123", "1234.50", "3", "03/05/2024", "***-**-****", "MINIMUM"}));
    const QVariantList &first = table.values.at(0);
    ASSERT_EQ(first.size(), 6);
    EXPECT_FALSE(first.at(0).isValid()) << "a text column stays text";
    EXPECT_EQ(first.at(1).value<Money>(), Money::fromCents(123450));
    EXPECT_EQ(first.at(2).toInt(), 3);
    EXPECT_EQ(first.at(3).toDateTime(), booked);
    EXPECT_FALSE(first.at(4).isValid()) << "a masked cell hands out its mask alone";
    EXPECT_FALSE(first.at(5).isValid()) << "a number shown as a text stays that text";
    EXPECT_EQ(table.dateFormats.value(3), QStringLiteral("MM/dd/yyyy"));
    // Empty cells are empty texts; a zero is a number.
    EXPECT_FALSE(table.values.at(1).at(1).isValid());
    EXPECT_FALSE(table.values.at(1).at(3).isValid());
    EXPECT_TRUE(table.values.at(1).at(2).isValid());
    EXPECT_EQ(table.values.at(1).at(2).toInt(), 0);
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

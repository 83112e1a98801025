#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DateTimeEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace plat;

// Opening a cell editor and closing it with Enter must store what was there:
// empty stays empty, decimals and money keep every digit.
TEST(DatasetModel, CellEditorsGiveBackWhatTheyWereGiven)
{
    Dataset ds;
    ds.addField(QStringLiteral("TIMEIN"), DataType::DateTime);
    ds.addField(QStringLiteral("TIMEOUT"), DataType::DateTime).setDisplayFormat(QStringLiteral("h:mm AP"));
    ds.addField(QStringLiteral("BOOTH"), DataType::Integer);
    ds.addField(QStringLiteral("RATE"), DataType::Float);
    ds.addField(QStringLiteral("FEE"), DataType::Money);
    ds.addField(QStringLiteral("NOTE"), DataType::String);
    ds.createDataSet();
    const QDateTime in(QDate(2024, 6, 1), QTime(9, 15));
    ds.appendRecord({in, QVariant(), QVariant(), 1.23456789, QVariant::fromValue(Money::fromCents(1250)), QVariant()});
    DatasetModel model(&ds);
    model.setEditable(true);
    QTableView view;
    model.attachView(&view);
    view.show();

    for (int column = 0; column < model.columnCount(); ++column) {
        const QModelIndex index = model.index(0, column);
        view.setCurrentIndex(index);
        view.edit(index);
        QWidget *editor = view.indexWidget(index);
        ASSERT_NE(editor, nullptr) << column;
        if (column < 2) {
            auto *dt = qobject_cast<DateTimeEdit *>(editor);
            ASSERT_NE(dt, nullptr);
            EXPECT_EQ(dt->kind(), column == 0 ? DateTimeInput::DateTime : DateTimeInput::Time);
            EXPECT_EQ(dt->isNull(), column == 1);
        } else {
            EXPECT_NE(qobject_cast<QLineEdit *>(editor), nullptr) << column;
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(ds.state(), Dataset::State::Browse) << "column " << column << " was put into edit";
    }
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TIMEIN")).asDateTime(), in);
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("TIMEOUT")).isNull());
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("BOOTH")).isNull());
    EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("RATE")).asFloat(), 1.23456789);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("FEE")).asMoney(), Money::fromCents(1250));
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("NOTE")).isNull());

    // A changed number is written as the field's type.
    const QModelIndex booth = model.index(0, 2);
    EXPECT_TRUE(model.setData(booth, QStringLiteral("7")));
    EXPECT_TRUE(model.submit());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("BOOTH")).value(), QVariant(qlonglong(7)));
}

// A view shown over a row being inserted or edited starts on that row and
// leaves it pending: it is written when the view moves to another row.
TEST(DatasetModel, AViewShownOverAPendingRowLeavesItPending)
{
    for (const bool inserting : {true, false}) {
        SCOPED_TRACE(inserting ? "inserting" : "editing");
        Dataset ds;
        ds.addField(QStringLiteral("CHARGENO"), DataType::String);
        ds.addField(QStringLiteral("FSN"), DataType::String);
        ds.createDataSet();
        ds.appendRecord({QStringLiteral("CHRG0001"), QStringLiteral("812.014")});
        ds.appendRecord({QStringLiteral("CHRG0002"), QStringLiteral("893.13")});
        int posted = 0;
        ds.beforePost = [&posted](Dataset &) { ++posted; };
        if (inserting) {
            ds.append();
            ds.fieldByName(QStringLiteral("CHARGENO")).setValue(QStringLiteral("CHRG0003"));
        } else {
            ds.first();
            ds.edit();
            ds.fieldByName(QStringLiteral("FSN")).setValue(QStringLiteral("784.03"));
        }
        DatasetModel model(&ds);
        QTableView view;
        model.attachView(&view);
        view.show();
        QApplication::processEvents();
        EXPECT_EQ(ds.state(), inserting ? Dataset::State::Insert : Dataset::State::Edit);
        EXPECT_EQ(posted, 0);
        EXPECT_EQ(view.currentIndex().row(), ds.currentViewRow());
        view.setCurrentIndex(model.index(1, 0));
        QApplication::processEvents();
        EXPECT_EQ(posted, 1);
        EXPECT_EQ(ds.state(), Dataset::State::Browse);
    }
}

/*
 * Checks DatasetModel between an in-memory dataset and a table view: what cell editors hand back,
 * when a pending row is written, and how date and time values are shown. The datasets have no
 * connection, so posting changes only their own rows. The view drives the first two tests: closing
 * an editor must not alter an untouched value, and moving to another row posts the pending one.
 * The last test reads texts from the model and the fields, then switches the shared display
 * formats and puts them back.
 */
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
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
    // The format holds no date part, which is what makes this column's editor a time editor below,
    // while TIMEIN gets one for date and time.
    ds.addField(QStringLiteral("TIMEOUT"), DataType::DateTime).setDisplayFormat(QStringLiteral("h:mm AP"));
    ds.addField(QStringLiteral("BOOTH"), DataType::Integer);
    ds.addField(QStringLiteral("RATE"), DataType::Float);
    ds.addField(QStringLiteral("FEE"), DataType::Money);
    ds.addField(QStringLiteral("NOTE"), DataType::String);
    ds.createDataSet();
    const QDateTime in(QDate(2024, 6, 1), QTime(9, 15));
    // Empty values stand beside filled ones, and the rate has more digits than a default
    // number-to-text conversion keeps, so an editor that rounds would show up in the comparison at
    // the end.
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
        // The first two columns are the date fields; only the second of them starts out null, and
        // its editor must show that instead of filling in a date.
        if (column < 2) {
            auto *dt = qobject_cast<DateTimeEdit *>(editor);
            ASSERT_NE(dt, nullptr);
            EXPECT_EQ(dt->kind(), column == 0 ? DateTimeInput::DateTime : DateTimeInput::Time);
            EXPECT_EQ(dt->isNull(), column == 1);
        } else {
            EXPECT_NE(qobject_cast<QLineEdit *>(editor), nullptr) << column;
        }
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the closing of the editor finish before the state is read and the next cell is
        // opened.
        QApplication::processEvents();
        // Enter on an unchanged cell must not even start an edit; otherwise looking at a cell
        // would lead to a write.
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
    // setData takes the text as typed and leaves the row pending; submit() posts it. The field
    // then holds the number 7, not the text "7".
    EXPECT_TRUE(model.setData(booth, QStringLiteral("7")));
    EXPECT_TRUE(model.submit());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("BOOTH")).value(), QVariant(qlonglong(7)));
}

// A view shown over a row being inserted or edited starts on that row and
// leaves it pending: it is written when the view moves to another row.
TEST(DatasetModel, AViewShownOverAPendingRowLeavesItPending)
{
    // The pending row is the new third one when inserting and the first one when editing, so
    // moving to the second row leaves it in both runs.
    for (const bool inserting : {true, false}) {
        SCOPED_TRACE(inserting ? "inserting" : "editing");
        Dataset ds;
        ds.addField(QStringLiteral("CHARGENO"), DataType::String);
        ds.addField(QStringLiteral("FSN"), DataType::String);
        ds.createDataSet();
        ds.appendRecord({QStringLiteral("CHRG0001"), QStringLiteral("812.014")});
        ds.appendRecord({QStringLiteral("CHRG0002"), QStringLiteral("893.13")});
        int posted = 0;
        // Hooked up after the two sample rows are in, so the counter covers only posts from here
        // on.
        ds.beforePost = [&posted](Dataset &) { ++posted; };
        if (inserting) {
            ds.append();
            ds.fieldByName(QStringLiteral("CHARGENO")).setValue(QStringLiteral("CHRG0003"));
        } else {
            ds.first();
            ds.edit();
            ds.fieldByName(QStringLiteral("FSN")).setValue(QStringLiteral("784.03"));
        }
        // The dataset is declared before the model and the view, so it is destroyed after them.
        DatasetModel model(&ds);
        QTableView view;
        model.attachView(&view);
        view.show();
        QApplication::processEvents();
        EXPECT_EQ(ds.state(), inserting ? Dataset::State::Insert : Dataset::State::Edit);
        EXPECT_EQ(posted, 0);
        // Attaching must bring the view to the dataset's row: row 2 when inserting, row 0 when
        // editing. Going the other way would move the dataset and post the row.
        EXPECT_EQ(view.currentIndex().row(), ds.currentViewRow());
        view.setCurrentIndex(model.index(1, 0));
        QApplication::processEvents();
        // Exactly one post: the move writes the row once, and the dataset is back in Browse.
        EXPECT_EQ(posted, 1);
        EXPECT_EQ(ds.state(), Dataset::State::Browse);
    }
}

// A time-only value (on 1899-12-30) shows as a time in the grid, in a field's
// text and in a print, with or without a format of its own; other values keep
// their date, and a site's formats replace the default ones everywhere.
TEST(DatasetModel, TimeOnlyValuesShowAsTimes)
{
    Dataset ds;
    ds.addField(QStringLiteral("PLAIN"), DataType::DateTime);
    ds.addField(QStringLiteral("DATED"), DataType::DateTime).setDisplayFormat(QStringLiteral("M/d/yyyy h:mm AP"));
    ds.addField(QStringLiteral("TIMED"), DataType::DateTime).setDisplayFormat(QStringLiteral("hh:mm"));
    ds.createDataSet();
    const QDate timeDay(1899, 12, 30);
    // PLAIN has no format of its own: it drops the date on the time-only day and drops the time at
    // midnight on other days, so 12/17/2026 at 0:00 shows as "12/17/2026". DATED keeps "12:00 AM"
    // there because its format asks for a time, yet still loses the date on the time-only day.
    // TIMED follows its format throughout.
    struct Case {
        QDateTime value;
        const char *plain, *dated, *timed;
    } cases[] = {
        {QDateTime(timeDay, QTime(16, 9)), "4:09 PM", "4:09 PM", "16:09"},
        {QDateTime(timeDay, QTime(0, 0)), "12:00 AM", "12:00 AM", "00:00"},
        {QDateTime(QDate(2026, 12, 17), QTime(15, 39)), "12/17/2026 3:39 PM", "12/17/2026 3:39 PM", "15:39"},
        {QDateTime(QDate(2026, 12, 17), QTime(0, 0)), "12/17/2026", "12/17/2026 12:00 AM", "00:00"},
    };
    for (const Case &c : cases) ds.appendRecord({c.value, c.value, c.value});
    DatasetModel model(&ds);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(c.value.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(model.data(model.index(row, 0), Qt::DisplayRole).toString(), QString::fromLatin1(c.plain));
        EXPECT_EQ(model.data(model.index(row, 1), Qt::DisplayRole).toString(), QString::fromLatin1(c.dated));
        EXPECT_EQ(model.data(model.index(row, 2), Qt::DisplayRole).toString(), QString::fromLatin1(c.timed));
        // Record numbers start at 1 and model rows at 0. The field texts belong to the current
        // record, so it has to be moved along with the row.
        ds.setRecNo(row + 1);
        EXPECT_EQ(ds.fieldByName(QStringLiteral("PLAIN")).displayText(), QString::fromLatin1(c.plain));
        EXPECT_EQ(ds.fieldByName(QStringLiteral("DATED")).displayText(), QString::fromLatin1(c.dated));
    }

    // These formats are shared by the whole process. Both texts are therefore read into variables
    // and the former formats put back before anything is compared.
    Values::setShownFormats(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm"));
    // Row 2 has a date and a time, so both new formats are used, joined by a space: "17.12.2026
    // 15:39". Row 0 is time-only and uses just the second: "16:09".
    const QString siteDayFirst = model.data(model.index(2, 0), Qt::DisplayRole).toString();
    const QString siteTime = model.data(model.index(0, 0), Qt::DisplayRole).toString();
    Values::setShownFormats(QStringLiteral("M/d/yyyy"), QStringLiteral("h:mm AP"));
    EXPECT_EQ(siteDayFirst, QStringLiteral("17.12.2026 15:39"));
    EXPECT_EQ(siteTime, QStringLiteral("16:09"));
}

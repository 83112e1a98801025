#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/TestSite.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace plat;

namespace {

// The connection list of a fresh site, in an editable grid.
class DatasetGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn.setConnectionString(site.connectionString(QStringLiteral("QVADMIN")));
        const QString insert = QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (:P, :C, 0)");
        conn.exec(insert, {{QStringLiteral("P"), QStringLiteral("CAD")}, {QStringLiteral("C"), QStringLiteral("Initial Catalog=CAD")}});
        conn.exec(insert, {{QStringLiteral("P"), QStringLiteral("JAIL")}, {QStringLiteral("C"), QStringLiteral("Initial Catalog=JAIL")}});
        ds.setConnection(&conn);
        ds.setSql(QStringLiteral("SELECT ProgramID, ConnString, UseInitial, HelpFile FROM ConnectLib ORDER BY ProgramID"));
        ds.setKeyFields(QStringLiteral("ProgramID"));
        ds.open();
        model.setEditable(true);
        model.attachView(&view);
        view.resize(600, 200);
        view.show();
        QApplication::processEvents();
    }

    QVariant stored(const QString &column, const QString &program)
    {
        // Column names come from the test itself.
        return conn.scalar(QStringLiteral("SELECT %1 FROM ConnectLib WHERE ProgramID = :P").arg(column),
                           {{QStringLiteral("P"), program}});
    }

    // Opens the cell editor of a cell and answers it.
    QWidget *editCell(int row, int column)
    {
        const QModelIndex index = model.index(row, column);
        view.setCurrentIndex(index);
        view.edit(index);
        QApplication::processEvents();
        return view.indexWidget(index) ? view.indexWidget(index) : QApplication::focusWidget();
    }

    static void typeOver(QWidget *editor, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    testsupport::TestSite site;
    Connection conn;
    Dataset ds;
    DatasetModel model{&ds};
    QTableView view;
};

} // namespace

TEST_F(DatasetGrid, EditsACellAndPostsTheRowWhenTheGridMovesOn)
{
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("JAIL"));

    typeOver(editCell(0, 1), QStringLiteral("Initial Catalog=CAD2"));
    view.setCurrentIndex(model.index(1, 1));
    QApplication::processEvents();

    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(ds.recNo(), 2) << "the dataset follows the grid's row";
    EXPECT_EQ(stored(QStringLiteral("ConnString"), QStringLiteral("CAD")).toString(), QStringLiteral("Initial Catalog=CAD2"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Initial Catalog=CAD2"));

    // The dataset moving moves the grid.
    ds.first();
    EXPECT_EQ(view.currentIndex().row(), 0);

    // Enter in the cell editor posts at once.
    typeOver(editCell(1, 2), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(stored(QStringLiteral("UseInitial"), QStringLiteral("JAIL")).toInt(), 1);
}

TEST_F(DatasetGrid, EscapeCancelsAndAnUnchangedCellWritesNothing)
{
    // Closing an editor over an empty cell leaves it empty and the row untouched.
    QWidget *editor = editCell(0, 3);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_TRUE(stored(QStringLiteral("HelpFile"), QStringLiteral("CAD")).isNull());

    // Escape in the editor drops the typing; after Tab to the next cell it cancels the row.
    typeOver(editCell(0, 1), QStringLiteral("typed"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Initial Catalog=CAD"));

    typeOver(editCell(0, 1), QStringLiteral("typed"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Initial Catalog=CAD"));
    EXPECT_EQ(stored(QStringLiteral("ConnString"), QStringLiteral("CAD")).toString(), QStringLiteral("Initial Catalog=CAD"));
}

TEST_F(DatasetGrid, ARowThatCannotBePostedIsReportedAndKept)
{
    ScriptedPrompt prompt;
    PromptScope scope(prompt);
    prompt.acknowledge();

    // A second "JAIL" breaks the key: the post fails, the grid stays on the row.
    typeOver(editCell(0, 0), QStringLiteral("JAIL"));
    view.setCurrentIndex(model.index(1, 0));
    QApplication::processEvents();
    QApplication::processEvents();

    ASSERT_EQ(prompt.calls().size(), 1) << "reported once";
    EXPECT_EQ(prompt.last().messageKind, MessageKind::Error);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(view.currentIndex().row(), 0);

    model.revert();
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("CAD"));
    EXPECT_EQ(stored(QStringLiteral("ConnString"), QStringLiteral("CAD")).toString(), QStringLiteral("Initial Catalog=CAD"));
    EXPECT_TRUE(prompt.failures().isEmpty());
}

// A model with a row writer writes the edited row its way: a refusal keeps
// the grid on the row, a write lets it move on, and nothing posts behind it.
TEST_F(DatasetGrid, ARowWriterDecidesWhetherTheEditedRowIsLeft)
{
    int calls = 0;
    bool allow = false;
    model.setRowWriter([&] {
        ++calls;
        if (!allow) return false;
        ds.cancel();
        return true;
    });

    typeOver(editCell(0, 1), QStringLiteral("typed"));
    view.setCurrentIndex(model.index(1, 1));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GE(calls, 1);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(stored(QStringLiteral("ConnString"), QStringLiteral("CAD")).toString(), QStringLiteral("Initial Catalog=CAD"));

    allow = true;
    view.setCurrentIndex(model.index(1, 1));
    QApplication::processEvents();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(view.currentIndex().row(), 1);
    // The writer dropped the edit: nothing reached the table.
    EXPECT_EQ(stored(QStringLiteral("ConnString"), QStringLiteral("CAD")).toString(), QStringLiteral("Initial Catalog=CAD"));
}

// A row appended by code moves the grid with it; that is no leaving of a row,
// so the empty row is not written behind the code's back.
TEST_F(DatasetGrid, TheGridFollowingAnAppendWritesNothing)
{
    ds.append();
    QApplication::processEvents();
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ConnectLib")).toInt(), 2);
    ds.fieldByName(QStringLiteral("ProgramID")).setValue(QStringLiteral("MNI"));
    ds.post();
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ConnectLib")).toInt(), 3);
}

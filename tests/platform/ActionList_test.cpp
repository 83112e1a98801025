#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QKeySequence>
#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace plat;

namespace {

// Records what reaches the crash hook while it lives.
struct CrashLog {
    QStringList messages;
    Uncaught::CrashHook previous = Uncaught::setCrashHook([this](std::exception_ptr, const QString &m) { messages << m; });
    ~CrashLog() { Uncaught::setCrashHook(previous); }
};

} // namespace

// A failing command goes one way: with a procedure named, its message and the
// procedure as an error; without, to the uncaught-error path; a plain error
// (a server that cannot be reached) is told as it stands, never as a crash;
// a silent stop says nothing.
TEST(ActionList, FailuresGoOneWay)
{
    ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    PromptScope scope(prompt);
    CrashLog crashes;
    QWidget window;
    ActionList list(&window);
    struct Case {
        const char *what;
        std::function<void()> execute;
        QString procedure;
        QStringList shown, crashed;
    };
    const QList<Case> cases{
        {"named", [] { throw DbError(QStringLiteral("Lock timeout")); }, QStringLiteral("TfrmDesk.CheckIn"),
         {QStringLiteral("Lock timeout / procedure: TfrmDesk.CheckIn")}, {}},
        {"a plain error, named", [] { throw ServerUnreachable(QStringLiteral("The database server cannot be reached.")); },
         QStringLiteral("TfrmDesk.CheckIn"), {QStringLiteral("The database server cannot be reached.")}, {}},
        {"a plain error, unnamed", [] { throw ServerUnreachable(QStringLiteral("The database server cannot be reached.")); }, {},
         {QStringLiteral("The database server cannot be reached.")}, {}},
        {"unnamed", [] { throw std::runtime_error("Broken"); }, {}, {}, {QStringLiteral("Broken")}},
        {"a silent stop", [] { throw AbortError(); }, QStringLiteral("TfrmDesk.CheckOut"), {}, {}},
        {"no failure", [] {}, QStringLiteral("TfrmDesk.Find"), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompt.clear();
        crashes.messages.clear();
        QAction *action = list.add("actCommand", QStringLiteral("Command"));
        list.bind(action, c.execute, {}, c.procedure);
        action->trigger();
        EXPECT_EQ(prompt.texts(), c.shown);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(prompt.last().messageKind, MessageKind::Error);
        }
        EXPECT_EQ(crashes.messages, c.crashed);
    }
}

// Updates wait for the events queued, run once however often they were asked
// for, and one failing update handler leaves the others to run.
TEST(ActionList, UpdatesRunOnceAfterTheEvents)
{
    ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    PromptScope scope(prompt);
    QWidget window;
    ActionList list(&window);
    QAction *failing = list.add("actFailing", QStringLiteral("Failing"));
    QAction *open = list.add("actOpen", QStringLiteral("Open"), QKeySequence(Qt::ALT | Qt::Key_O));
    EXPECT_TRUE(window.actions().contains(open));
    EXPECT_EQ(open->objectName(), QStringLiteral("actOpen"));
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::ALT | Qt::Key_O));
    int asked = 0;
    bool enabled = false;
    list.bind(failing, [] {}, []() -> bool { throw DbError(QStringLiteral("No session")); }, QStringLiteral("TfrmDesk.Update"));
    list.bind(open, [] {}, [&] {
        ++asked;
        return enabled;
    });

    enabled = true;
    for (int i = 0; i < 3; ++i) list.scheduleUpdate();
    EXPECT_EQ(asked, 0);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("No session / procedure: TfrmDesk.Update")});

    // Running a command asks for an update of them all.
    enabled = false;
    open->trigger();
    QApplication::processEvents();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(open->isEnabled());
}

// A button and a menu item under captions of their own follow the command.
TEST(ActionList, ButtonsAndItemsFollowTheirCommand)
{
    QWidget window;
    ActionList list(&window);
    QAction *command = list.add("actCheckOutAll", QStringLiteral("Check Out A&ll"));
    int runs = 0;
    list.bind(command, [&] { ++runs; });
    command->setEnabled(false);
    QPushButton *button = ActionList::button("pbCheckOutAll", QStringLiteral("Check Out All"), command, &window);
    QAction item(QStringLiteral("All"));
    QAction title(QStringLiteral("Options"));
    ActionList::follow(&item, command);
    ActionList::follow(&title, command, false);
    EXPECT_EQ(button->objectName(), QStringLiteral("pbCheckOutAll"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(item.isEnabled());
    command->setEnabled(true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(item.isEnabled() && title.isEnabled());
    button->click();
    item.trigger();
    title.trigger();
    EXPECT_EQ(runs, 2);
}

// A disabled command says what would enable it: the reason is its status tip
// and tool tip and its button's tool tip, asked only while it is disabled,
// and gone once it is enabled.
TEST(ActionList, ADisabledCommandSaysWhatEnablesIt)
{
    QWidget window;
    ActionList list(&window);
    QAction *command = list.add("actAddItems", QStringLiteral("&Add Items"));
    bool enabled = false;
    int asked = 0;
    list.bind(command, [] {}, [&] { return enabled; });
    list.explain(command, [&] {
        ++asked;
        return QStringLiteral("Enter the location of the property record to add items.");
    });
    QPushButton *button = ActionList::button("btnAddItems", QStringLiteral("Add Items"), command, &window);
    QAction item(QStringLiteral("Add Items"));
    ActionList::follow(&item, command);
    list.update();
    const QString why = QStringLiteral("Enter the location of the property record to add items.");
    EXPECT_FALSE(command->isEnabled());
    EXPECT_EQ(command->statusTip(), why);
    EXPECT_EQ(command->toolTip(), why);
    EXPECT_EQ(button->toolTip(), why);
    EXPECT_EQ(item.statusTip(), why);
    enabled = true;
    list.update();
    EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(command->statusTip(), QString());
    EXPECT_EQ(button->toolTip(), QString());
    EXPECT_EQ(item.statusTip(), QString());
    EXPECT_EQ(asked, 1);
}

// ---------------------------------------------------------------- the dataset grid

// A column's own look answers the roles it knows and leaves the others to its
// kind; ticked rows are kept by key across a re-read and a change of dataset.
// A state a frame works out itself reads as an explained command's does:
// off with its reason, on without one.
TEST(ActionList, AStateSetWithoutAListSaysWhyAsWell)
{
    QAction command(QStringLiteral("Open"));
    const QString why = QStringLiteral("There is no attachment to open.");
    ActionList::setState(&command, why);
    EXPECT_FALSE(command.isEnabled());
    EXPECT_EQ(command.statusTip(), why);
    EXPECT_EQ(command.toolTip(), why);
    ActionList::setState(&command, QString());
    EXPECT_TRUE(command.isEnabled());
    EXPECT_EQ(command.statusTip(), QString());
}

// A button whose caption's Alt letter is its own command's key is the key's
// one owner: the key presses the button, which runs the command, where two
// owners would answer neither. A key of another letter stays the command's.
TEST(ActionList, AButtonsLetterThatIsItsCommandsKeyIsTheButtonsAlone)
{
    QWidget window;
    ActionList list(&window);
    int ran = 0;
    QAction *close = list.add("actClose", QStringLiteral("&Close"), QKeySequence(Qt::ALT | Qt::Key_C));
    list.bind(close, [&] { ++ran; }, [] { return true; });
    QAction *save = list.add("actSaveAndExit", QStringLiteral("Save And E&xit"), QKeySequence(Qt::ALT | Qt::Key_E));
    list.bind(save, [] {}, [] { return true; });
    QPushButton *closeButton = ActionList::button("btnClose", QStringLiteral("&Close"), close, &window);
    QPushButton *saveButton = ActionList::button("btnSaveAndExit", QStringLiteral("Save And E&xit"), save, &window);
    EXPECT_EQ(closeButton->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    EXPECT_FALSE(close->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_C)));
    EXPECT_EQ(saveButton->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::ALT | Qt::Key_E));
    closeButton->click();
    EXPECT_EQ(ran, 1);
}

TEST(DataGrid, DisplayHooksAndMarks)
{
    auto makeList = [](const QStringList &keys) {
        auto ds = std::make_unique<Dataset>();
        ds->addField(QStringLiteral("Selected"), DataType::Boolean);
        ds->addField(QStringLiteral("KEY"), DataType::String);
        ds->addField(QStringLiteral("STATUS"), DataType::Integer);
        ds->addField(QStringLiteral("ACTIVE"), DataType::Boolean);
        ds->createDataSet();
        for (const QString &k : keys) ds->appendRecord({false, k, int(k.size()), k.size() % 2 == 1});
        return ds;
    };
    auto first = makeList({QStringLiteral("A"), QStringLiteral("BB"), QStringLiteral("CCC")});
    auto second = makeList({QStringLiteral("CCC"), QStringLiteral("D")});
    const GridColumn::Display words = [](const QVariant &v, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return QStringLiteral("status %1").arg(v.toInt());
    };
    DataSource source(first.get());
    DataGrid grid(QStringLiteral("dbgList"), {{QStringLiteral("Selected"), {}, {}, GridColumn::Mark, 3},
                                              {QStringLiteral("STATUS"), QStringLiteral("Status"), QStringLiteral("Flags"), GridColumn::Text, 8, words},
                                              {QStringLiteral("ACTIVE"), QStringLiteral("Active"), QStringLiteral("Flags"), GridColumn::Check, 6},
                                              {QStringLiteral("MISSING"), QStringLiteral("Not in the list")}});
    grid.setMarkKeyField(QStringLiteral("KEY"));
    grid.setDataSource(&source);
    EXPECT_EQ(grid.visibleFields(), (QStringList{QStringLiteral("Selected"), QStringLiteral("STATUS"), QStringLiteral("ACTIVE")}));
    GridModel *model = grid.gridModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("status 2"));
    EXPECT_EQ(model->index(1, 1).data(Qt::CheckStateRole), QVariant());
    EXPECT_EQ(model->index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model->index(0, 2).data().toString(), QString());
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Status"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::UserRole).toString(), QStringLiteral("Flags"));
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);

    int changes = 0;
    QObject::connect(&grid, &DataGrid::marksChanged, [&] { ++changes; });
    grid.setMarked(QStringLiteral("CCC"), true);
    grid.setMarked(QStringLiteral("A"), true);
    grid.setMarked(QStringLiteral("A"), true);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(grid.markedKeys(), (QStringList{QStringLiteral("A"), QStringLiteral("CCC")}));
    EXPECT_EQ(model->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Ticking in the grid is the same as ticking by key.
    EXPECT_TRUE(grid.gridModel()->setData(model->index(1, 0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(grid.markedKeys(), (QStringList{QStringLiteral("A"), QStringLiteral("BB"), QStringLiteral("CCC")}));
    // The source points at another list: a key it lacks counts for nothing.
    source.setDataSet(second.get());
    EXPECT_EQ(grid.dataSet(), second.get());
    EXPECT_EQ(grid.markedKeys(), QStringList{QStringLiteral("CCC")});
    grid.clearMarks();
    EXPECT_TRUE(grid.markedKeys().isEmpty());
}

/*
 * Runs StoredProc against routines written in C++ and registered by name, on a test database. The
 * fixture registers one routine that writes and answers through parameters and one that returns
 * rows; a test then sets the procedure name, which fills the parameter list, sets input values,
 * and calls execProc or open. RoutineLog is the shared evidence: its row count shows which writes
 * were kept and which were rolled back. Failures are expected to arrive as DbError.
 */
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "tests/support/TestSite.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

// Two small routines: one that writes a row and answers through parameters,
// one that lists rows.
class StoredProcTest : public ::testing::Test {
protected:
    // Runs before each test, so the table starts empty and both routines are registered anew. The
    // table must exist before a routine body runs, since both bodies use it.
    void SetUp() override
    {
        conn.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
        conn.exec(QStringLiteral("CREATE TABLE RoutineLog (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(30))"));

        Routine add;
        add.name = QStringLiteral("qvsp_TestAdd");
        // The declaration carries name, default value, type and direction. B is the one input of
        // this routine with a default, so a caller who sets just A = 5 gets a Total of 15.
        add.params = {Param{QStringLiteral("RETURN_VALUE"), {}, DataType::Integer, ParamDirection::Result},
                      Param{QStringLiteral("A"), {}, DataType::Integer, ParamDirection::Input},
                      Param{QStringLiteral("B"), 10, DataType::Integer, ParamDirection::Input},
                      Param{QStringLiteral("Total"), {}, DataType::Integer, ParamDirection::Output},
                      Param{QStringLiteral("Note"), {}, DataType::String, ParamDirection::InputOutput}};
        add.body = [](Session &s, RoutineCall &call) {
            const qlonglong a = call.value(QStringLiteral("A")).toLongLong();
            const qlonglong b = call.value(QStringLiteral("B")).toLongLong();
            // The row is written before A is checked, so that a negative A leaves a write behind
            // which the failed call has to undo. Checking first would leave the rollback untested.
            s.exec(QStringLiteral("INSERT INTO RoutineLog (ID, NOTE) VALUES (?, ?)"), {a + b, call.value(QStringLiteral("Note"))});
            if (a < 0) throw DbError(QStringLiteral("A must not be negative."));
            call.setOutput(QStringLiteral("Total"), a + b);
            // Note is read as input and then overwritten as output, which is what an InputOutput
            // parameter has to support: "first" goes in and "first done" comes out.
            call.setOutput(QStringLiteral("Note"), call.value(QStringLiteral("Note")).toString() + QStringLiteral(" done"));
            call.setReturnValue(1);
        };
        Routines::add(add);

        Routine list;
        list.name = QStringLiteral("qvsp_TestList");
        list.params = {Param{QStringLiteral("MinId"), 0, DataType::Integer, ParamDirection::Input},
                       Param{QStringLiteral("Counted"), {}, DataType::Integer, ParamDirection::Output}};
        list.body = [](Session &s, RoutineCall &call) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT ID, NOTE FROM RoutineLog WHERE ID >= ? ORDER BY ID"),
                                 {call.value(QStringLiteral("MinId"))});
            // The result has to be handed over before Counted is set, because the count is taken
            // from the rows the call holds.
            call.setResult(q);
            call.setOutput(QStringLiteral("Counted"), call.rows().size());
        };
        Routines::add(list);
    }
    // The routines are registered outside the fixture object and would otherwise outlive it,
    // staying visible to later tests.
    void TearDown() override
    {
        Routines::remove(QStringLiteral("qvsp_TestAdd"));
        Routines::remove(QStringLiteral("qvsp_TestList"));
    }

    qlonglong logRows() { return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM RoutineLog")).toLongLong(); }

    // Declared before conn, because members are destroyed in reverse order: the connection goes
    // first, while the site it points to still exists.
    testsupport::TestSite site;
    Connection conn;
};

} // namespace

TEST_F(StoredProcTest, ExecProcGivesOutputsAndReturnValue)
{
    StoredProc sp;
    sp.setConnection(&conn);
    // Owner, database and group number are not part of the routine's name.
    sp.setProcName(QStringLiteral("JAIL.dbo.QVSP_TESTADD;1"));
    // The return value counts as a parameter, so four arguments and one result make five. An
    // assertion that stops the test is used because the lines below look these parameters up by
    // name.
    ASSERT_EQ(sp.params().size(), 5);
    EXPECT_EQ(sp.paramByName(QStringLiteral("Total")).direction, ParamDirection::Output);
    EXPECT_EQ(sp.paramByName(QStringLiteral("B")).value.toInt(), 10); // the declared default
    // Lower case on purpose: the lookup ignores case, and the check of "A" further down proves
    // that the same parameter was set.
    sp.paramByName(QStringLiteral("a")).value = 5;
    sp.paramByName(QStringLiteral("Note")).value = QStringLiteral("first");
    sp.execProc();
    EXPECT_EQ(sp.paramByName(QStringLiteral("Total")).value.toInt(), 15);
    EXPECT_EQ(sp.paramByName(QStringLiteral("Note")).value.toString(), QStringLiteral("first done"));
    EXPECT_EQ(sp.returnValue().toInt(), 1);
    EXPECT_EQ(sp.paramByName(QStringLiteral("A")).value.toInt(), 5);
    EXPECT_EQ(logRows(), 1);
}

TEST_F(StoredProcTest, AFailingRoutineUndoesItsOwnWritesOnly)
{
    StoredProc sp;
    sp.setConnection(&conn);
    sp.setProcName(QStringLiteral("qvsp_TestAdd"));
    sp.paramByName(QStringLiteral("A")).value = -3;
    sp.paramByName(QStringLiteral("Note")).value = QStringLiteral("bad");
    // With A = -3 and the default B = 10 the body inserts row 7 and then throws. The count of 0
    // shows that this insert was taken back.
    EXPECT_THROW(sp.execProc(), DbError);
    EXPECT_EQ(logRows(), 0);
    // The throw comes before the body sets any output, so Total and the return value have nothing
    // to show.
    EXPECT_TRUE(sp.paramByName(QStringLiteral("Total")).isNull());
    EXPECT_TRUE(sp.returnValue().isNull());

    // Inside the caller's transaction the routine is a savepoint: the caller's
    // own work survives the routine's failure and commits.
    conn.startTransaction();
    conn.exec(QStringLiteral("INSERT INTO RoutineLog (ID, NOTE) VALUES (100, 'outer')"));
    // A is still -3 from above, so this call fails again, this time with the outer transaction
    // open.
    EXPECT_THROW(sp.execProc(), DbError);
    sp.paramByName(QStringLiteral("A")).value = 1;
    sp.execProc();
    conn.commit();
    // Row 100 from the caller and row 11 (1 + 10) from the successful call; the failed call's row
    // 7 is absent.
    EXPECT_EQ(logRows(), 2);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT NOTE FROM RoutineLog WHERE ID = 100")).toString(), QStringLiteral("outer"));
}

TEST_F(StoredProcTest, OpenShowsTheRoutinesRows)
{
    conn.exec(QStringLiteral("INSERT INTO RoutineLog (ID, NOTE) VALUES (1, 'one'), (2, 'two'), (3, NULL)"));
    StoredProc sp;
    sp.setConnection(&conn);
    sp.setProcName(QStringLiteral("qvsp_testlist"));
    sp.paramByName(QStringLiteral("MinId")).value = 2;
    sp.open();
    ASSERT_EQ(sp.recordCount(), 2);
    // The opened set stands on its first row without a call to move there: MinId = 2 leaves rows 2
    // and 3, ordered by ID.
    EXPECT_EQ(sp.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    EXPECT_EQ(sp.fieldByName(QStringLiteral("note")).asString(), QStringLiteral("two"));
    sp.next();
    EXPECT_TRUE(sp.fieldByName(QStringLiteral("NOTE")).isNull());
    EXPECT_EQ(sp.paramByName(QStringLiteral("Counted")).value.toInt(), 2);
    EXPECT_THROW(sp.edit(), DbError); // read-only

    conn.exec(QStringLiteral("INSERT INTO RoutineLog (ID, NOTE) VALUES (4, 'four')"));
    // Refresh has to run the routine again with the same MinId, not just reread held rows: Counted
    // moves from 2 to 3 along with the record count.
    sp.refresh();
    EXPECT_EQ(sp.recordCount(), 3);
    EXPECT_EQ(sp.paramByName(QStringLiteral("Counted")).value.toInt(), 3);
}

TEST_F(StoredProcTest, AnUnknownRoutineIsAClearError)
{
    StoredProc sp;
    sp.setConnection(&conn);
    sp.setProcName(QStringLiteral("dbo.qvsp_NoSuchThing"));
    // Both ways of running a routine must fail alike. The std::function wrappers give the two
    // lambdas, which have different types, one common type for the list.
    for (const auto &run : {std::function<void()>([&] { sp.execProc(); }), std::function<void()>([&] { sp.open(); })}) {
        try {
            run();
            // Reached only if nothing was thrown; the failure is recorded without leaving the
            // loop, so the other way is still tried.
            ADD_FAILURE() << "an unknown routine ran";
        } catch (const DbError &e) {
            // The owner prefix is gone from the message, while the name keeps the case in which it
            // was given.
            EXPECT_EQ(e.message(), QStringLiteral("Could not find stored procedure 'qvsp_NoSuchThing'."));
        }
    }
    EXPECT_FALSE(sp.isActive());
    EXPECT_EQ(logRows(), 0);
}

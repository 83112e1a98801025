#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "tests/support/TestSite.h"

#include <gtest/gtest.h>

using namespace plat;

// A scalar function that reads the database it is called from: it gets the
// session running the statement and may query it while the statement runs.
// SQLite only: on PostgreSQL such functions are written in SQL by the schema.
TEST(SessionFunctions, FunctionReadsTheSessionItRunsOn)
{
    ScalarFunction count;
    count.name = QStringLiteral("test_RowsAbove");
    count.argCount = 1;
    count.sessionBody = [](Session &session, const QVariantList &args) -> QVariant {
        const Session::Rows rows = session.fetchAll(QStringLiteral("SELECT COUNT(*) FROM FnRows WHERE ID > ?"), {args.value(0)});
        return rows.rows.first().first();
    };
    registerScalarFunction(count);

    testsupport::TestSite site;
    if (testsupport::testEngine() != Engine::SQLite) GTEST_SKIP() << "registered functions are SQLite's";
    Connection db;
    db.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
    db.exec(QStringLiteral("CREATE TABLE FnRows (ID INTEGER NOT NULL PRIMARY KEY)"));
    for (int i = 1; i <= 4; ++i) db.exec(QStringLiteral("INSERT INTO FnRows (ID) VALUES (:I)"), {{QStringLiteral("I"), i}});

    // Called once a row while the outer statement reads the same table.
    Dataset ds;
    ds.setConnection(&db);
    ds.setSql(QStringLiteral("SELECT ID, test_RowsAbove(ID) AS Above FROM FnRows ORDER BY ID"));
    ds.open();
    QList<int> above;
    for (; !ds.eof(); ds.next()) above << ds.fieldByName(QStringLiteral("Above")).asInt();
    EXPECT_EQ(above, (QList<int>{3, 2, 1, 0}));
    // Inside a transaction it sees the transaction's own rows.
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO FnRows (ID) VALUES (9)"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT test_RowsAbove(0)")).toInt(), 5);
}

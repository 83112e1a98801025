#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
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

// A native aggregate: a running value per group sees the group's rows, a
// group of no rows answers what a fresh value does, and a failing step fails
// the statement with its message. SQLite only, as above.
TEST(SessionFunctions, NativeAggregatePerGroup)
{
    // The spread of a group's whole numbers (largest less smallest); nulls are left out.
    class Spread : public NativeAggregate {
    public:
        void step(const NativeValue *args, int) override
        {
            if (args[0].kind == NativeValue::Kind::Null) return;
            if (args[0].kind != NativeValue::Kind::Integer) throw DbError(QStringLiteral("test_Spread: not a whole number"));
            m_low = m_seen ? qMin(m_low, args[0].integer) : args[0].integer;
            m_high = m_seen ? qMax(m_high, args[0].integer) : args[0].integer;
            m_seen = true;
        }
        NativeResult result() override { return m_seen ? NativeResult::number(m_high - m_low) : NativeResult::null(); }

    private:
        bool m_seen = false;
        qint64 m_low = 0, m_high = 0;
    };
    AggregateFunction spread;
    spread.name = QStringLiteral("test_Spread");
    spread.argCount = 1;
    spread.make = [] { return std::make_unique<Spread>(); };
    registerAggregateFunction(spread);

    testsupport::TestSite site;
    if (testsupport::testEngine() != Engine::SQLite) GTEST_SKIP() << "registered functions are SQLite's";
    Connection db;
    db.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
    db.exec(QStringLiteral("CREATE TABLE AggRows (G VARCHAR(5), N INTEGER, T VARCHAR(5))"));
    const QList<std::pair<QString, QVariant>> rows{{QStringLiteral("a"), 5}, {QStringLiteral("a"), 2}, {QStringLiteral("a"), QVariant()},
                                                   {QStringLiteral("b"), 7}, {QStringLiteral("c"), QVariant()}};
    for (const auto &[group, n] : rows)
        db.exec(QStringLiteral("INSERT INTO AggRows (G, N, T) VALUES (:G, :N, 'x')"), {{QStringLiteral("G"), group}, {QStringLiteral("N"), n}});

    Dataset ds;
    ds.setConnection(&db);
    ds.setSql(QStringLiteral("SELECT G, test_Spread(N) AS S FROM AggRows GROUP BY G ORDER BY G"));
    ds.open();
    QStringList seen;
    for (; !ds.eof(); ds.next())
        seen << ds.fieldByName(QStringLiteral("G")).asString() + u'=' +
                    (ds.fieldByName(QStringLiteral("S")).isNull() ? QStringLiteral("null") : ds.fieldByName(QStringLiteral("S")).asString());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a=3"), QStringLiteral("b=0"), QStringLiteral("c=null")}));
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT test_Spread(N) FROM AggRows WHERE 0")).isNull()) << "no rows at all";
    try {
        db.scalar(QStringLiteral("SELECT test_Spread(T) FROM AggRows"));
        ADD_FAILURE() << "a failing step must fail the statement";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not a whole number"))) << e.message().toStdString();
    }
}

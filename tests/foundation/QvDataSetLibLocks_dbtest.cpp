/*
 * Checks that row locks taken through the key and condition helpers and those taken by putting a
 * dataset row into edit exclude each other, both inside one program and between two. The second
 * program is this same test binary started again. It reads commands from standard input, runs them
 * under another officer's identity and prints one answer line for each. The fixture gives each
 * test its own site with a four-row table, and the tests judge the outcome by the answers, the
 * exceptions and the number of rows in the lock table. Locks taken by the helpers are held for the
 * whole program, so they are freed after each test. The last parts cover refused table, column and
 * order names, and the ordering of a table.
 */
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/System.h"
#include "tests/support/TestSite.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Environment variable that carries the connection string to the child process. The child skips
// its work when it is empty, so running the disabled tests by hand does not leave it waiting for
// commands.
const char *const kChildSite = "PARLANE_ROWLOCK_CHILD_SITE";
const QString kTable = QStringLiteral("LockHelp");

// The other officer's workstation, as its locks name it.
class OtherOfficer : public plat::System {
public:
    // The first two values reappear in the lock errors raised on this side, where the tests
    // compare them word for word. Change them only together with those expectations.
    QString userName() const override { return QStringLiteral("officer.b"); }
    QString computerName() const override { return QStringLiteral("VISIT-DESK-B"); }
    QString programName() const override { return QStringLiteral("parlane-b"); }
};

// Another workstation in a process of its own (this test program run again),
// driven line by line: "helper K" / "unlock K" lock and unlock a row through
// the helpers, "edit K" / "cancel" through a query's Edit. Each command is
// answered by one line "child: <word>".
class ChildDesk {
public:
    // Starts the child without waiting for it; commands wait in its input until it reads them. The
    // filter picks the one child test, and the second argument is needed because a name starting
    // with DISABLED_ is otherwise not run. Error output goes straight to this program's own, which
    // leaves standard output for the answers.
    explicit ChildDesk(const testsupport::TestSite &site)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildSite), site.connectionString(QStringLiteral("JAIL")));
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({QStringLiteral("--gtest_filter=RowLockChild.DISABLED_Desk"),
                                QStringLiteral("--gtest_also_run_disabled_tests")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    // Kills the child rather than ending its input, so its closing cleanup does not run and locks
    // it still holds are not freed by it. The wait lets the process end before the QProcess object
    // goes.
    ~ChildDesk()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    // Sends one command and gives the child's answer, empty when none came.
    QString ask(const QString &command)
    {
        m_process.write(command.toUtf8() + '\n');
        m_process.waitForBytesWritten(10000);
        const QByteArray prefix("child: ");
        for (;;) {
            // An answer counts only at the start of a line and once its closing newline has
            // arrived; test runner output in between is passed over. With "\n\nchild: locked\n" in
            // the buffer, start is 1 and end is 15, so the word is the 6 characters from position
            // 9.
            const qsizetype start = m_seen.indexOf('\n' + prefix);
            const qsizetype end = start < 0 ? -1 : m_seen.indexOf('\n', start + 1);
            if (end > 0) {
                const QByteArray word = m_seen.mid(start + 1 + prefix.size(), end - start - 1 - prefix.size());
                // The closing newline stays in the buffer, because the search for the next answer
                // needs a newline before the prefix.
                m_seen.remove(0, end);
                return QString::fromUtf8(word);
            }
            if (!m_process.waitForReadyRead(30000)) return {};
            m_seen += m_process.readAllStandardOutput();
        }
    }

private:
    QProcess m_process;
    // Begins with a newline so that an answer on the very first line of output would also be
    // found.
    QByteArray m_seen = "\n";
};

// What LockRecordsWhere told its progress object, in order.
class RecordingProgress : public TQvLockProgress {
public:
    void Start(int RowCount) override { calls << QStringLiteral("start %1").arg(RowCount); }
    void Step(const QString &UniqueKey) override { calls << QStringLiteral("step ") + UniqueKey; }
    void Releasing(int LockedCount) override { calls << QStringLiteral("release %1").arg(LockedCount); }
    QStringList calls;
};

// Gives each test a fresh site and a connection on which the helpers keep their locks. Site is
// declared before the connection, so it is destroyed after it.
class RowLockHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto s = site.newWorkstation();
        s->exec(QStringLiteral("CREATE TABLE LockHelp (UNIQUEKEY VARCHAR(22) NOT NULL PRIMARY KEY, "
                               "GRP VARCHAR(10) NOT NULL, NAME VARCHAR(30) NOT NULL)"));
        s->exec(QStringLiteral("INSERT INTO LockHelp (UNIQUEKEY, GRP, NAME) VALUES "
                               "('K1', 'G1', 'Adams'), ('K2', 'G1', 'Baker'), ('K3', 'G1', 'Clark'), ('K4', 'G2', 'Dunn')"));
        // Has a primary key but no UNIQUEKEY column, for the test that such a table is refused.
        s->exec(QStringLiteral("CREATE TABLE NoKeyHelp (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30))"));
        jail.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
    }
    // The held locks belong to the program and not to the fixture, so a test that stops early
    // would otherwise leave its locks to the next one. Site and connection still exist at this
    // point.
    void TearDown() override { FreeHeldRecordLocks(); }

    // Reads the first column of the first row over a new workstation session, or -1 when there is
    // no row.
    qlonglong scalar(const QString &sql)
    {
        auto s = site.newWorkstation();
        QSqlQuery q = s->exec(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // Counts the locks of both programs together, whether they come from a helper or from an edit.
    qlonglong lockRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM QVADMIN.RecordLock")); }

    // A query on the table over a session of its own, on the row of that key.
    struct Desk {
        explicit Desk(const testsupport::TestSite &site)
        {
            conn.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
            conn.setPrivateSession(true);
            qry.setConnection(&conn);
            qry.setSql(QStringLiteral("SELECT * FROM LockHelp ORDER BY UNIQUEKEY"));
        }
        TQvMSQuery &at(const QString &key)
        {
            // Opens the query on first use only; later calls move within the rows already read. A
            // key that is not found marks the test as failed but does not stop it.
            if (!qry.isActive()) qry.open();
            EXPECT_TRUE(qry.locate(QStringLiteral("UNIQUEKEY"), key)) << key.toStdString();
            return qry;
        }
        // Whether the row can be put into edit now (the edit is cancelled again).
        bool canEdit(const QString &key)
        {
            // Only a lock conflict counts as "no"; another exception goes on to the test and fails
            // it. The cancel gives the lock back, so a successful probe leaves nothing held.
            try {
                at(key).edit();
            } catch (const EQvDBLockError &) {
                return false;
            }
            qry.cancel();
            return true;
        }
        // Declared before the query that uses it, so the query is destroyed first.
        plat::Connection conn;
        TQvMSQuery qry;
    };

    testsupport::TestSite site;
    plat::Connection jail;
};

} // namespace

TEST_F(RowLockHelpers, LockingSeveralRowsIsAllOrNothing)
{
    // The child must hold K3, the last of the three G1 rows, before the helper runs. That way the
    // refusal comes after K1 and K2 were already locked, and there is something to roll back.
    ChildDesk other(site);
    ASSERT_EQ(other.ask(QStringLiteral("edit K3")), QStringLiteral("locked"));

    RecordingProgress progress;
    try {
        LockRecordsWhere(jail, kTable, {{QStringLiteral("GRP"), QStringLiteral("G1")}}, &progress);
        ADD_FAILURE() << "the rows were locked although K3 is held";
    } catch (const EQvDBLockError &e) {
        EXPECT_EQ(e.UniqueKey, QStringLiteral("K3"));
        EXPECT_EQ(e.UserName, QStringLiteral("officer.b"));
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The requested lock could not be granted.\r\n\r\n"
                                                          "The record is already being edited.\r\n"
                                                          "     User Name: officer.b\r\n"
                                                          "     Computer Name: VISIT-DESK-B\r\n")))
            << e.message().toStdString();
    }
    // The row count is reported before the first lock, and a step is reported before its row is
    // tried, which is why K3 appears although it was refused. The release count is 2, for K1 and
    // K2.
    EXPECT_EQ(progress.calls, QStringList({QStringLiteral("start 3"), QStringLiteral("step K1"), QStringLiteral("step K2"),
                                           QStringLiteral("step K3"), QStringLiteral("release 2")}));

    // K1 and K2 were given back: to the store (the other workstation takes
    // them) and to this program's list.
    EXPECT_EQ(lockRows(), 1);
    // False means this program no longer lists K1 as its own. The child's requests that follow
    // check the same for the lock store.
    EXPECT_FALSE(UnlockRecordByUniqueKey(jail, kTable, QStringLiteral("K1")));
    EXPECT_EQ(other.ask(QStringLiteral("helper K1")), QStringLiteral("locked"));
    EXPECT_EQ(other.ask(QStringLiteral("helper K2")), QStringLiteral("locked"));

    // Once the other desk lets go, all three rows are taken, and only they.
    EXPECT_EQ(other.ask(QStringLiteral("cancel")), QStringLiteral("cancelled"));
    EXPECT_EQ(other.ask(QStringLiteral("unlock K1")), QStringLiteral("unlocked"));
    EXPECT_EQ(other.ask(QStringLiteral("unlock K2")), QStringLiteral("unlocked"));
    LockRecordsWhere(jail, kTable, {{QStringLiteral("GRP"), QStringLiteral("G1")}});
    EXPECT_EQ(lockRows(), 3);
    EXPECT_EQ(other.ask(QStringLiteral("helper K2")), QStringLiteral("refused"));
    EXPECT_EQ(other.ask(QStringLiteral("helper K4")), QStringLiteral("locked"));

    // Unlocking by the same condition leaves the other desk's rows alone.
    UnlockRecordsWhere(jail, kTable, {{QStringLiteral("GRP"), QStringLiteral("G1")}});
    // K4 matches this condition but is held by the child, so it is skipped without an error and
    // its lock is the one still counted.
    UnlockRecordsWhere(jail, kTable, {{QStringLiteral("GRP"), QStringLiteral("G2")}});
    EXPECT_EQ(lockRows(), 1);
    EXPECT_EQ(other.ask(QStringLiteral("helper K2")), QStringLiteral("locked"));

    // Every condition must hold; values are compared, never read as SQL.
    EXPECT_EQ(other.ask(QStringLiteral("unlock K2")), QStringLiteral("unlocked"));
    // Only K2 meets both conditions, and the column name is accepted in lower case. The odd group
    // value in the next call equals no row's group, so nothing is locked and nothing is thrown;
    // read as SQL it would match all four rows, including K4, which the child holds.
    LockRecordsWhere(jail, kTable, {{QStringLiteral("GRP"), QStringLiteral("G1")}, {QStringLiteral("name"), QStringLiteral("Baker")}});
    LockRecordsWhere(jail, kTable, {{QStringLiteral("GRP"), QStringLiteral("G1' OR '1' = '1")}});
    EXPECT_EQ(lockRows(), 2); // K2 here, K4 there
    EXPECT_TRUE(UnlockRecordByUniqueKey(jail, kTable, QStringLiteral("K2")));
    EXPECT_FALSE(UnlockRecordByUniqueKey(jail, kTable, QStringLiteral("K1")));
}

TEST_F(RowLockHelpers, HelperLocksAndDatasetEditsRefuseEachOtherBetweenWorkstations)
{
    ChildDesk other(site);
    Desk here(site);

    // A row the other workstation holds through the helper is refused to an Edit here.
    ASSERT_EQ(other.ask(QStringLiteral("helper K1")), QStringLiteral("locked"));
    try {
        here.at(QStringLiteral("K1")).edit();
        ADD_FAILURE() << "the edit was granted";
    } catch (const EQvDBLockError &e) {
        EXPECT_EQ(e.UserName, QStringLiteral("officer.b"));
        // The error carries the table name in upper case, although the query wrote it in mixed
        // case.
        EXPECT_EQ(e.TableName, QStringLiteral("LOCKHELP"));
    }
    EXPECT_EQ(other.ask(QStringLiteral("unlock K1")), QStringLiteral("unlocked"));
    EXPECT_EQ(other.ask(QStringLiteral("unlock K1")), QStringLiteral("notheld"));

    // A row in edit here is refused to the helper there, until the edit ends.
    here.at(QStringLiteral("K1")).edit();
    EXPECT_EQ(other.ask(QStringLiteral("helper K1")), QStringLiteral("refused"));
    here.qry.cancel();
    EXPECT_EQ(other.ask(QStringLiteral("helper K1")), QStringLiteral("locked"));

    // The same between the helper here and an Edit there.
    ASSERT_TRUE(LockRecordByUniqueKey(jail, kTable, QStringLiteral("K2")));
    EXPECT_EQ(other.ask(QStringLiteral("edit K2")), QStringLiteral("refused"));
    EXPECT_TRUE(UnlockRecordByUniqueKey(jail, kTable, QStringLiteral("K2")));
    EXPECT_EQ(other.ask(QStringLiteral("edit K2")), QStringLiteral("locked"));
    // A row held elsewhere raises an error, while a plain false is kept for a key that has no row.
    EXPECT_THROW(LockRecordByUniqueKey(jail, kTable, QStringLiteral("K2")), EQvDBLockError);
}

TEST_F(RowLockHelpers, LockAndUnlockByKey)
{
    // A missing row gives false and leaves no lock behind.
    EXPECT_FALSE(LockRecordByUniqueKey(jail, kTable, QStringLiteral("K9")));
    EXPECT_FALSE(UnlockRecordByUniqueKey(jail, kTable, QStringLiteral("K9")));
    EXPECT_EQ(lockRows(), 0);

    ASSERT_TRUE(LockRecordByUniqueKey(jail, kTable, QStringLiteral("K1")));
    EXPECT_EQ(lockRows(), 1);
    // This program holds a row once, through the helper or a dataset.
    EXPECT_THROW(LockRecordByUniqueKey(jail, kTable, QStringLiteral("K1")), EQvDBLockError);
    Desk desk(site);
    // The desk has a session of its own but runs in the same program, so the rule also holds
    // between two connections of one program.
    EXPECT_FALSE(desk.canEdit(QStringLiteral("K1")));
    desk.at(QStringLiteral("K2")).edit();
    EXPECT_THROW(LockRecordByUniqueKey(jail, kTable, QStringLiteral("K2")), EQvDBLockError);
    desk.qry.cancel();

    EXPECT_TRUE(UnlockRecordByUniqueKey(jail, kTable, QStringLiteral("K1")));
    EXPECT_FALSE(UnlockRecordByUniqueKey(jail, kTable, QStringLiteral("K1")));
    EXPECT_TRUE(desk.canEdit(QStringLiteral("K1")));
    EXPECT_EQ(lockRows(), 0);

    // A table written with its database is the same table.
    ASSERT_TRUE(LockRecordByUniqueKey(jail, QStringLiteral("JAIL.LockHelp"), QStringLiteral("K3")));
    EXPECT_FALSE(desk.canEdit(QStringLiteral("K3")));

    // Closing the connection gives its rows back; the key can be locked again.
    jail.close();
    EXPECT_TRUE(desk.canEdit(QStringLiteral("K3")));
    EXPECT_EQ(lockRows(), 0);
    // Nothing reopens the connection here; the helper has to work on one that was just closed.
    ASSERT_TRUE(LockRecordByUniqueKey(jail, kTable, QStringLiteral("K3")));
    EXPECT_FALSE(desk.canEdit(QStringLiteral("K3")));

    // So does the end of the program.
    ASSERT_TRUE(LockRecordByUniqueKey(jail, kTable, QStringLiteral("K4")));
    FreeHeldRecordLocks();
    EXPECT_TRUE(desk.canEdit(QStringLiteral("K3")));
    EXPECT_TRUE(desk.canEdit(QStringLiteral("K4")));
    // The release also emptied the program's list, not only the lock table.
    EXPECT_FALSE(UnlockRecordByUniqueKey(jail, kTable, QStringLiteral("K4")));
    EXPECT_EQ(lockRows(), 0);
}

TEST_F(RowLockHelpers, NamesThatAreNotTablesOrColumnsAreRefused)
{
    // The last but one exists but lacks the key column. All three helpers must throw before
    // anything is changed, which the counts at the end confirm: no locks, and still four rows.
    const QStringList tables = {QStringLiteral("LockHelp; DELETE FROM LockHelp"), QStringLiteral("LockHelp WHERE 1 = 1 --"),
                                QStringLiteral("NoSuchTable"), QStringLiteral("NoKeyHelp"), QString()};
    for (const QString &table : tables) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_THROW(LockRecordByUniqueKey(jail, table, QStringLiteral("K1")), plat::DbError);
        EXPECT_THROW(LockRecordsWhere(jail, table, {{QStringLiteral("GRP"), QStringLiteral("G1")}}), plat::DbError);
        EXPECT_THROW(UnlockRecordsWhere(jail, table, {{QStringLiteral("GRP"), QStringLiteral("G1")}}), plat::DbError);
    }
    // The third entry names a real column, but a column may not be written with its table, unlike
    // a table with its database.
    const QStringList columns = {QStringLiteral("GRP = GRP OR 1 = 1 --"), QStringLiteral("NOSUCH"),
                                 QStringLiteral("LockHelp.GRP"), QString()};
    for (const QString &column : columns) {
        SCOPED_TRACE(column.toStdString());
        EXPECT_THROW(LockRecordsWhere(jail, kTable, {{column, QStringLiteral("G1")}}), plat::DbError);
        EXPECT_THROW(UnlockRecordsWhere(jail, kTable, {{column, QStringLiteral("G1")}}), plat::DbError);
    }
    // No condition would be every row of the table.
    EXPECT_THROW(LockRecordsWhere(jail, kTable, {}), plat::DbError);

    EXPECT_EQ(lockRows(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LockHelp")), 4);
}

TEST_F(RowLockHelpers, SetTableOrderFields)
{
    TQvMSTable table;
    table.setConnection(&jail);
    SetTableOrderFields(table, QStringLiteral("grp desc,  NAME")); // before the table is named
    table.SetTableName(kTable);
    // The order is stored in a tidy form: the direction in capitals, one space after the comma,
    // and the field name as it was typed.
    EXPECT_EQ(table.OrderFields(), QStringLiteral("grp DESC, NAME"));
    // Walks from the first row on each call, so it can be used again after the table has been
    // reopened.
    const auto keys = [&table] {
        QStringList out;
        for (table.first(); !table.eof(); table.next()) out << table.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
        return out;
    };
    table.open();
    // Group G2 comes first because the group runs downwards, then G1 by name: Adams, Baker, Clark.
    EXPECT_EQ(keys(), QStringList({QStringLiteral("K4"), QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")}));

    // A change reopens the open table.
    SetTableOrderFields(table, QStringLiteral("NAME DESC"));
    ASSERT_TRUE(table.isActive());
    EXPECT_EQ(keys(), QStringList({QStringLiteral("K4"), QStringLiteral("K3"), QStringLiteral("K2"), QStringLiteral("K1")}));
    EXPECT_EQ(GetQueryOrderBy(table), QStringLiteral("NAME DESC"));

    for (const QString &bad : {QStringLiteral("NAME; DELETE FROM LockHelp"), QStringLiteral("NAME, (SELECT 1)"),
                               QStringLiteral("NAME,,GRP"), QStringLiteral("NAME DESCENDING")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(SetTableOrderFields(table, bad), plat::DbError);
    }
    // A refused order changes nothing: the earlier one stays in force and the table stays open.
    EXPECT_EQ(table.OrderFields(), QStringLiteral("NAME DESC"));
    EXPECT_TRUE(table.isActive());

    // No fields: the table's own order; a closed table stays closed.
    table.close();
    SetTableOrderFields(table, QString());
    EXPECT_FALSE(table.isActive());
    EXPECT_EQ(GetQueryOrderBy(table), QString());
    table.open();
    EXPECT_EQ(table.recordCount(), 4);
}

// Run only by the tests above, as the other workstation.
TEST(RowLockChild, DISABLED_Desk)
{
    const QString connectionString = qEnvironmentVariable(kChildSite);
    if (connectionString.isEmpty()) GTEST_SKIP() << "runs only as the child of the row lock tests";
    OtherOfficer officer;
    // Set before the connection is used, so the locks taken here carry the other officer's name.
    // The pointer is cleared at the end, while the object still exists.
    plat::System::setCurrent(&officer);
    plat::Connection conn;
    conn.setConnectionString(connectionString);
    TQvMSQuery q;
    q.setConnection(&conn);
    q.setSql(QStringLiteral("SELECT * FROM LockHelp"));
    const auto answer = [](const char *word) {
        // The leading newline puts the answer on a line of its own even after unfinished test
        // runner output. Output to a pipe is buffered, so without the flush the parent would wait
        // until its timeout.
        std::printf("\nchild: %s\n", word);
        std::fflush(stdout);
    };
    std::string line;
    // Runs until the input ends. Query and connection live outside the loop, so an edit begun by
    // one command stays open until a later "cancel".
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(u' ');
        // A missing word reads as an empty string, so "cancel" needs no key.
        const QString command = words.value(0);
        const QString key = words.value(1);
        try {
            if (command == u"helper") {
                answer(LockRecordByUniqueKey(conn, kTable, key) ? "locked" : "missing");
            } else if (command == u"unlock") {
                answer(UnlockRecordByUniqueKey(conn, kTable, key) ? "unlocked" : "notheld");
            } else if (command == u"edit") {
                if (!q.isActive()) q.open();
                if (!q.locate(QStringLiteral("UNIQUEKEY"), key)) {
                    answer("missing");
                    // Skips the edit, which would otherwise act on another row and print a second
                    // answer.
                    continue;
                }
                q.edit();
                answer("locked");
            } else if (command == u"cancel") {
                q.cancel();
                answer("cancelled");
            } else {
                answer("unknown");
            }
        } catch (const EQvDBLockError &) {
            answer("refused");
        } catch (const plat::DbError &) {
            answer("error");
        }
    }
    FreeHeldRecordLocks();
    plat::System::setCurrent(nullptr);
}

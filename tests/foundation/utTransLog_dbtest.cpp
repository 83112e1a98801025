/*
 * Writes events to JAILTRANSLOG through WriteTransLog, WriteTransLogInTransaction and
 * WriteTransLogDirect, then checks the stored rows, the messages shown and the error log. The
 * fixture replaces the prompt, the clock and the log path before a test body runs, so a write can
 * be judged by its side effects as well as its row. Whether the dataset handed in is open or
 * closed is the main variable: a closed one stays closed under WriteTransLog, an open one receives
 * the new row itself, and the direct write leaves it open.
 */
#include "foundation/QvErrorLog.h"
#include "foundation/utTransLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StatementObserver.h"
#include "platform/os/Clock.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/TestSite.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A clock that moves one second on every reading: equal time columns prove one reading.
class TickingClock : public plat::Clock {
public:
    explicit TickingClock(QDateTime start) : m_at(std::move(start)) {}
    QDateTime now() const override
    {
        // The time is returned before it is advanced, so the first reading is exactly the start,
        // 14:07:05.250, and the second is 14:07:06.250.
        const QDateTime t = m_at;
        m_at = m_at.addSecs(1);
        return t;
    }

private:
    // Mutable because now() is const and still has to advance the time.
    mutable QDateTime m_at;
};

TqvTransEvent checkIn()
{
    TqvTransEvent e;
    e.sKEY1 = QStringLiteral("B2024-000123");
    e.sKEY2 = QStringLiteral("V-77");
    e.sKEY3 = QStringLiteral("K3");
    e.qvEVENT = etCheckIn;
    e.sEVENT_TABLE = QStringLiteral("HMVISITLOG");
    e.sUSER_ID = QStringLiteral("JSMITH");
    e.sUSER_KEY = QStringLiteral("1042");
    e.sNOTE1 = QStringLiteral("Parlane Module");
    e.sNOTE2 = QStringLiteral("Booth 3");
    e.sNOTE3 = QString();
    return e;
}

} // namespace

// Members are destroyed in reverse order, so the two scopes go before the prompt and clock they
// were given, and the dataset before its connection and the site. Keep that order when adding
// members.
class TransLog : public ::testing::Test {
protected:
    testsupport::TestSite site;
    plat::Connection jail;
    plat::Dataset qryTransLog;
    plat::ScriptedPrompt prompt;
    std::unique_ptr<plat::PromptScope> promptScope;
    TickingClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 5, 250))};
    std::unique_ptr<plat::ClockScope> clockScope;
    QTemporaryDir logDir;

    void SetUp() override
    {
        jail.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
        qryTransLog.setObjectName(QStringLiteral("qryTransLog"));
        qryTransLog.setConnection(&jail);
        // As the data modules hold it: the newest five rows.
        qryTransLog.setSql(QStringLiteral("SELECT * FROM JAILTRANSLOG ORDER BY EVENT_STAMP DESC LIMIT 5"));
        prompt.setAcknowledgeNotices(true);
        promptScope = std::make_unique<plat::PromptScope>(prompt);
        clockScope = std::make_unique<plat::ClockScope>(clock);
        QvErrorLog::setFilePath(logDir.filePath(QStringLiteral("error.log")));
    }
    // The path is set through a static call and would outlive the fixture, pointing into the
    // temporary folder that logDir removes.
    void TearDown() override { QvErrorLog::setFilePath({}); }

    // Counts in the table itself, because qryTransLog is limited to five rows.
    int rowCount() { return jail.scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")).toInt(); }
    QString errorLog()
    {
        QFile f(QvErrorLog::filePath());
        // A log that cannot be opened, such as one not yet written, reads as empty text, so a
        // contains() check on it fails plainly.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(TransLog, ClosedDatasetStaysClosedAndTheRowHoldsTheEvent)
{
    WriteTransLog(qryTransLog, checkIn());
    EXPECT_FALSE(qryTransLog.isActive());
    EXPECT_TRUE(prompt.calls().isEmpty());

    plat::Dataset rows;
    rows.setConnection(&jail);
    rows.setSql(QStringLiteral("SELECT * FROM JAILTRANSLOG"));
    rows.open();
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.value(QStringLiteral("KEY1")).toString(), QStringLiteral("B2024-000123"));
    EXPECT_EQ(rows.value(QStringLiteral("KEY2")).toString(), QStringLiteral("V-77"));
    EXPECT_EQ(rows.value(QStringLiteral("KEY3")).toString(), QStringLiteral("K3"));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("EVENT")).asInteger(), 8);
    EXPECT_EQ(rows.value(QStringLiteral("EVENT_TABLE")).toString(), QStringLiteral("HMVISITLOG"));
    EXPECT_EQ(rows.value(QStringLiteral("USER_ID")).toString(), QStringLiteral("JSMITH"));
    EXPECT_EQ(rows.value(QStringLiteral("USER_KEY")).toString(), QStringLiteral("1042"));
    EXPECT_EQ(rows.value(QStringLiteral("NOTE1")).toString(), QStringLiteral("Parlane Module"));
    EXPECT_EQ(rows.value(QStringLiteral("NOTE2")).toString(), QStringLiteral("Booth 3"));
    // The clock's start value: a writer that took a second reading would leave 14:07:06.250 in one
    // of the three columns.
    const QDateTime expected(QDate(2024, 3, 5), QTime(14, 7, 5, 250));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("EVENT_DATE")).asDateTime(), expected);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("EVENT_TIME")).asDateTime(), expected);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("EVENT_STAMP")).asDateTime(), expected);
    // checkIn() supplies no key, so the writer makes it; its value differs on each run and just
    // the length can be checked.
    EXPECT_EQ(rows.value(QStringLiteral("UNIQUEKEY")).toString().size(), 22);
}

// The rows written through a closed dataset read the table's columns once,
// at the first row (again when the dataset is given another connection): a
// row rolled back with its transaction is gone from the table, the others
// stay, and the dataset stays closed.
TEST_F(TransLog, RowsThroughAClosedDatasetReadTheColumnsOnce)
{
    int reads = 0;
    // A condition that is never true returns no rows but still describes the columns, so counting
    // these statements counts the column reads.
    plat::setStatementObserver([&reads](const QString &sql, const QVariantList &) {
        if (sql.contains(QStringLiteral("WHERE 1 = 2"))) ++reads;
    });
    // The observer holds a reference to the local counter. Declared after it, this guard is
    // destroyed first and removes the observer even when the test leaves early.
    struct Quiet {
        ~Quiet() { plat::setStatementObserver({}); }
    } quiet;
    TqvTransEvent kept = checkIn(), undone = checkIn();
    undone.sKEY1 = QStringLiteral("UNDONE");
    WriteTransLog(qryTransLog, kept);
    {
        // The block ends without commit(), and that is what rolls the UNDONE row back.
        plat::Transaction tx(jail);
        WriteTransLogInTransaction(qryTransLog, undone);
    }
    {
        plat::Transaction tx(jail);
        WriteTransLogInTransaction(qryTransLog, kept);
        tx.commit();
    }
    EXPECT_EQ(reads, 1);
    plat::Connection other;
    // The connection string is the same; a different Connection object is enough to cause the
    // second read.
    other.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
    qryTransLog.setConnection(&other);
    WriteTransLog(qryTransLog, kept);
    EXPECT_EQ(reads, 2) << "another connection, another read of the columns";
    // The fixture's dataset outlives the local connection, so it must be handed back before that
    // one is destroyed.
    qryTransLog.setConnection(&jail);
    plat::setStatementObserver({});

    EXPECT_FALSE(qryTransLog.isActive());
    EXPECT_TRUE(prompt.calls().isEmpty());
    // The plain write, the committed one and the one over the other connection; the same event
    // written three times makes three rows.
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(jail.scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE KEY1 = 'UNDONE'")).toInt(), 0);
}

TEST_F(TransLog, OpenDatasetGetsTheNewRowAndEveryRowItsOwnKey)
{
    qryTransLog.open();
    const TqvTransEventType kinds[] = {etLogIn, etCheckIn, etCheckOut, etLogOut};
    for (const TqvTransEventType k : kinds) {
        TqvTransEvent e = checkIn();
        e.qvEVENT = k;
        WriteTransLog(qryTransLog, e);
    }
    EXPECT_EQ(qryTransLog.state(), plat::Dataset::State::Browse);
    // Four rows stay below the query's limit of five, so none is cut off.
    EXPECT_EQ(qryTransLog.recordCount(), 4);
    EXPECT_TRUE(prompt.calls().isEmpty());

    plat::Dataset rows;
    rows.setConnection(&jail);
    // Sorting by stamp gives the order of writing because the clock moves between events.
    rows.setSql(QStringLiteral("SELECT EVENT, UNIQUEKEY FROM JAILTRANSLOG ORDER BY EVENT_STAMP"));
    rows.open();
    QList<qlonglong> events;
    // A set drops duplicates, so a size of four below means four different keys.
    QSet<QString> keys;
    for (; !rows.eof(); rows.next()) {
        events << rows.fieldByName(QStringLiteral("EVENT")).asInteger();
        keys.insert(rows.value(QStringLiteral("UNIQUEKEY")).toString());
    }
    EXPECT_EQ(events, (QList<qlonglong>{24, 8, 7, 25}));
    EXPECT_EQ(keys.size(), 4);
}

TEST_F(TransLog, AFailureIsShownAndLoggedButNeverRaised)
{
    // A dataset over a table without the log's columns: the row cannot be filled.
    plat::Dataset wrong;
    wrong.setConnection(&jail);
    wrong.setSql(QStringLiteral("SELECT * FROM ConnectLib"));
    // Opened first, so that the write works on this dataset itself and has an insert to undo.
    wrong.open();
    TqvTransEvent e = checkIn();
    EXPECT_NO_THROW(WriteTransLog(wrong, e));
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_EQ(prompt.calls()[0].messageKind, plat::MessageKind::Error);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Error updating transaction log, please contact your system administrator."));
    // The caller's dataset is not left half-way in an insert.
    EXPECT_EQ(wrong.state(), plat::Dataset::State::Browse);
    EXPECT_EQ(wrong.recordCount(), 0);
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("JSMITH")));
    EXPECT_TRUE(log.contains(QStringLiteral("WriteTransLog")));
    // ConnectLib has no KEY1 column, and the log names it as the cause.
    EXPECT_TRUE(log.contains(QStringLiteral("KEY1")));

    // A dataset without a connection cannot be copied.
    prompt.clear();
    plat::Dataset inMemory;
    EXPECT_NO_THROW(WriteTransLog(inMemory, e));
    // The specific message about the dataset comes first, then the general one that the first
    // failure showed alone.
    ASSERT_EQ(prompt.calls().size(), 2);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Fatal error.  WriteTransLog() called with an unexpected data set type."));
    EXPECT_EQ(prompt.calls()[1].text, QStringLiteral("Error updating transaction log, please contact your system administrator."));
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(TransLog, DirectWriteOpensTheDatasetAndFailsQuietly)
{
    WriteTransLogDirect(qryTransLog, checkIn());
    EXPECT_TRUE(qryTransLog.isActive());
    EXPECT_EQ(rowCount(), 1);

    // The same key twice: the second insert is refused by the table.
    plat::Dataset dup;
    dup.setConnection(&jail);
    // No event written here has number 99, so the dataset opens empty and just supplies the
    // columns.
    dup.setSql(QStringLiteral("SELECT * FROM JAILTRANSLOG WHERE EVENT = 99"));
    // Runs shortly before the row is stored and replaces the generated key, which makes the second
    // write collide with the first.
    dup.beforePost = [](plat::Dataset &ds) {
        ds.fieldByName(QStringLiteral("UNIQUEKEY")).setValue(QStringLiteral("0000000000000000000001"));
    };
    WriteTransLogDirect(dup, checkIn());
    EXPECT_NO_THROW(WriteTransLogDirect(dup, checkIn()));
    EXPECT_TRUE(prompt.calls().isEmpty());
    // One row through qryTransLog and the first through dup; the refused one adds nothing.
    EXPECT_EQ(rowCount(), 2);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("WriteTransLogDirect")));
    EXPECT_EQ(dup.state(), plat::Dataset::State::Browse);
}

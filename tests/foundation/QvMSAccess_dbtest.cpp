#include "foundation/QvMSAccess.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordLock.h"
#include "platform/db/StatementObserver.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "tests/support/TestSite.h"

#include <QAction>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <typeinfo>

namespace {

// The child process of the tests below: the site it works on and, optionally,
// who it claims to be ("user|computer|program|yyyy-MM-ddTHH:mm:ss").
const char *const kLockChildSite = "PARLANE_LOCK_CHILD_SITE";
const char *const kChildAs = "PARLANE_LOCK_CHILD_AS";

// Another officer's workstation, as the lock records it.
class OtherDesk : public plat::System {
public:
    OtherDesk(QString user = QStringLiteral("officer.a"), QString computer = QStringLiteral("VISIT-DESK-A"),
              QString program = QStringLiteral("parlane-a"))
        : m_user(std::move(user)), m_computer(std::move(computer)), m_program(std::move(program)) {}
    QString userName() const override { return m_user; }
    QString computerName() const override { return m_computer; }
    QString programName() const override { return m_program; }

private:
    QString m_user, m_computer, m_program;
};

class SystemScope {
public:
    explicit SystemScope(const plat::System &s) { plat::System::setCurrent(&s); }
    ~SystemScope() { plat::System::setCurrent(nullptr); }
};

// One workstation: a connection with a session of its own and a query on the
// test table.
struct Desk {
    explicit Desk(const testsupport::TestSite &site, bool privateSession = true)
    {
        conn.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
        conn.setPrivateSession(privateSession);
        qry.setObjectName(QStringLiteral("qryLockTest"));
        qry.setConnection(&conn);
        qry.setSql(QStringLiteral("SELECT * FROM LockTest ORDER BY NAME"));
    }
    // Opens the query on the row of that key.
    TQvMSQuery &at(const QString &key)
    {
        qry.open();
        EXPECT_TRUE(qry.locate(QStringLiteral("UNIQUEKEY"), key)) << key.toStdString();
        return qry;
    }
    plat::Connection conn;
    TQvMSQuery qry;
};

// A workstation in a process of its own (this test program run again): it
// locks row K1, says "locked" (or "refused" and ends), cancels its edit when told "cancel",
// saves its edit with a new name when told "post NAME" (and says "posted") and
// otherwise waits to be killed.
class LockingDesk {
public:
    explicit LockingDesk(const testsupport::TestSite &site, const QString &as = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kLockChildSite), site.connectionString(QStringLiteral("JAIL")));
        if (!as.isEmpty()) env.insert(QString::fromLatin1(kChildAs), as);
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({QStringLiteral("--gtest_filter=RecordLockChild.DISABLED_HoldsK1"),
                                QStringLiteral("--gtest_also_run_disabled_tests")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~LockingDesk()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // Reads the child's output until it says `word` on a line of its own.
    bool waitFor(const char *word)
    {
        const QByteArray line = QByteArray("\n") + word + '\n';
        while (!m_seen.contains(line)) {
            if (!m_process.waitForReadyRead(30000)) return false;
            m_seen += m_process.readAllStandardOutput();
        }
        m_seen.clear();
        return true;
    }
    void tell(const char *command)
    {
        m_process.write(QByteArray(command) + '\n');
        m_process.waitForBytesWritten(10000);
    }
    // SIGKILL: nothing of the child's own runs any more.
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(10000);
    }
    QByteArray seen() const { return m_seen; }

private:
    QProcess m_process;
    QByteArray m_seen;
};

// A desk's window over its row of the test table, as a record window is:
// captioned with the record, the name and the age in editors under their
// labels, and a Save command that posts, named by its procedure.
struct DeskWindow {
    explicit DeskWindow(TQvMSQuery &q)
    {
        window.setWindowTitle(QStringLiteral("Lock Test [K1]"));
        auto *form = new QFormLayout(&window);
        for (const char *field : {"NAME", "AGE"}) {
            auto *edit = new QLineEdit(&window);
            plat::bindField(edit, &q, QLatin1String(field));
            form->addRow(qstrcmp(field, "NAME") == 0 ? QStringLiteral("&Name:") : QStringLiteral("Age"), edit);
        }
        save = actions.add("actSave", QStringLiteral("Save"));
        actions.bind(save, [&q] { q.post(); }, {}, QStringLiteral("TfrmLockTest.actSaveExecute"));
        window.show();
    }
    QDialog window;
    plat::ActionList actions{&window};
    QAction *save;
};

// What the save is refused with: the record and the value another desk
// changed, as the window shows them.
const QString kChangedThere = QStringLiteral(
    "Your changes were not saved: another workstation changed this record while the connection to the database server was lost.\r\n"
    "\r\n"
    "     Record: Lock Test [K1]\r\n"
    "     Changed there: Name\r\n"
    "\r\n"
    "So that the other workstation's changes are not overwritten, drop your changes, read the record again as it is stored now "
    "and make them again.");

class RecordLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto s = site.newWorkstation();
        s->exec(QStringLiteral("CREATE TABLE LockTest (UNIQUEKEY VARCHAR(22) NOT NULL PRIMARY KEY, "
                               "NAME VARCHAR(30) NOT NULL, AGE INTEGER)"));
        s->exec(QStringLiteral("INSERT INTO LockTest (UNIQUEKEY, NAME, AGE) VALUES "
                               "('K1', 'Adams', 40), ('K2', 'Baker', 25), ('K3', 'Clark', 33)"));
        s->exec(QStringLiteral("CREATE TABLE NoKeyTest (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30))"));
        s->exec(QStringLiteral("INSERT INTO NoKeyTest (ID, NAME) VALUES (1, 'one')"));
    }

    qlonglong scalar(const QString &sql)
    {
        auto s = site.newWorkstation();
        QSqlQuery q = s->exec(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    qlonglong lockRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM QVADMIN.RecordLock")); }

    // Tries to edit until the lock is granted (a server notices a dead client
    // within moments, not at once); true when it was.
    static bool editWithin(TQvMSQuery &q, int ms)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            try {
                q.edit();
                return true;
            } catch (const EQvDBLockError &) {
                if (t.elapsed() > ms) return false;
                QThread::msleep(100);
            }
        }
    }

    testsupport::TestSite site;
};

EQvDBLockError editRefused(TQvMSQuery &q)
{
    try {
        q.edit();
    } catch (const EQvDBLockError &e) {
        return e;
    }
    ADD_FAILURE() << "the edit was granted";
    return EQvDBLockError({}, {}, {}, {}, {}, {}, {}, {});
}

} // namespace

TEST_F(RecordLockTest, AnotherWorkstationsEditIsRefusedWithTheHoldersDetails)
{
    LockingDesk a(site, QStringLiteral("officer.a|VISIT-DESK-A|parlane-a|2026-03-14T09:05:30"));
    ASSERT_TRUE(a.waitFor("locked")) << a.seen().constData();

    Desk b(site);
    TQvMSQuery &qb = b.at(QStringLiteral("K1"));
    const EQvDBLockError e = editRefused(qb);
    EXPECT_EQ(typeid(e), typeid(EQvDBLockError));
    EXPECT_EQ(e.message(), QStringLiteral("The requested lock could not be granted.\r\n\r\n"
                                          "The record is already being edited.\r\n"
                                          "     User Name: officer.a\r\n"
                                          "     Computer Name: VISIT-DESK-A\r\n"
                                          "     Program Name: parlane-a\r\n"
                                          "     Time Locked: 3/14/2026 9:05:30 AM\r\n"
                                          "     Table Name: LOCKTEST"));
    EXPECT_EQ(e.DatabaseName, QStringLiteral("JAIL"));
    EXPECT_EQ(e.TableName, QStringLiteral("LOCKTEST"));
    EXPECT_EQ(e.UniqueKey, QStringLiteral("K1"));
    EXPECT_EQ(e.TimeLocked, QDateTime(QDate(2026, 3, 14), QTime(9, 5, 30)));
    EXPECT_EQ(qb.state(), plat::Dataset::State::Browse);
    EXPECT_TRUE(qb.IsLocked());
    EXPECT_EQ(qb.state(), plat::Dataset::State::Browse);

    // Only that row is held.
    ASSERT_TRUE(qb.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("K2")));
    qb.edit();
    qb.cancel();

    a.tell("cancel");
    ASSERT_TRUE(a.waitFor("cancelled"));
    ASSERT_TRUE(qb.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("K1")));
    EXPECT_FALSE(qb.IsLocked());
    qb.edit();
    qb.cancel();
    EXPECT_EQ(lockRows(), 0);
}

// A SQLite lock row names its holder's computer by host name and boot id
// together: its process is looked at only on that very computer since its
// last start, and a live one keeps its lock whatever its heartbeat says. A
// holder elsewhere that has not renewed its heartbeat for a while is gone; one
// that renews it keeps its lock. Heartbeats are UTC: a workstation whose local
// time runs hours ahead of the holder's reads a fresh heartbeat as fresh.
TEST_F(RecordLockTest, LockRowsOfOtherComputersLiveAsLongAsTheirHeartbeat)
{
    if (testsupport::testEngine() != plat::Engine::SQLite) GTEST_SKIP() << "PostgreSQL locks end with the server session";
    QFile bootFile(QStringLiteral("/proc/sys/kernel/random/boot_id")), initStat(QStringLiteral("/proc/1/stat"));
    ASSERT_TRUE(bootFile.open(QIODevice::ReadOnly) && initStat.open(QIODevice::ReadOnly));
    const QString boot = QString::fromLatin1(bootFile.readAll()).trimmed();
    const QByteArray stat = initStat.readAll();
    const QString initMark = boot + u':' + QString::fromLatin1(stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19));
    const QString host = QSysInfo::machineHostName();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime silent = now.addSecs(-plat::RecordLocks::kStaleSeconds - 60);
    struct Case {
        const char *holder;
        QString host, mark;
        QDateTime heartbeat;
        bool taken;
    } cases[] = {
        {"another computer, renewing", QStringLiteral("OTHER-DESK"), QStringLiteral("b00t:1"), now.addSecs(-60), false},
        {"another computer, silent", QStringLiteral("OTHER-DESK"), QStringLiteral("b00t:1"), silent, true},
        {"this host name on another boot, renewing", host, QStringLiteral("other-boot:1"), now, false},
        {"this computer, process ended", host, boot + QStringLiteral(":1"), now, true},
        {"this computer, process running", host, initMark, now, false},
        {"this computer, process running but silent", host, initMark, silent, false},
    };
    // This workstation's clock reads fourteen hours ahead of UTC.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Pacific/Kiritimati");
    ::tzset();
    struct RestoreZone {
        QByteArray zone;
        ~RestoreZone()
        {
            if (zone.isNull()) qunsetenv("TZ");
            else qputenv("TZ", zone);
            ::tzset();
        }
    } restoreZone{zone};
    Desk b(site);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.holder);
        auto s = site.newWorkstation();
        s->exec(QStringLiteral("INSERT INTO QVADMIN.RecordLock (DatabaseName, TableName, UniqueKey, ComputerName, UserName, "
                               "ProgramName, TimeLocked, HostName, ProcessId, ProcessStart, Heartbeat) "
                               "VALUES ('JAIL', 'LOCKTEST', 'K1', 'DESK', 'officer', 'parlane', ?, ?, 1, ?, ?)"),
                {c.heartbeat, c.host, c.mark, c.heartbeat});
        TQvMSQuery &qb = b.at(QStringLiteral("K1"));
        if (c.taken) {
            qb.edit();
            qb.cancel();
            EXPECT_EQ(lockRows(), 0);
        } else {
            editRefused(qb);
            s->exec(QStringLiteral("DELETE FROM QVADMIN.RecordLock"));
        }
    }

    // The holder renews the heartbeat of its rows, in UTC.
    TQvMSQuery &qb = b.at(QStringLiteral("K2"));
    qb.edit();
    site.newWorkstation()->exec(QStringLiteral("UPDATE QVADMIN.RecordLock SET Heartbeat = ?"), {silent});
    plat::RecordLocks::renew();
    const QString stamp = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QVADMIN.RecordLock WHERE Heartbeat > '%1' AND Heartbeat < '%2'")
                         .arg(silent.toString(stamp), QDateTime::currentDateTimeUtc().addSecs(60).toString(stamp))),
              1);
    qb.cancel();
}

TEST_F(RecordLockTest, ALockDiesWithTheProcessThatHeldIt)
{
    LockingDesk a(site);
    ASSERT_TRUE(a.waitFor("locked")) << a.seen().constData();

    Desk b(site);
    TQvMSQuery &qb = b.at(QStringLiteral("K1"));
    const EQvDBLockError e = editRefused(qb);
    EXPECT_EQ(e.ProgramName, QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(30));
    EXPECT_EQ(e.UserName, plat::System::current().userName().left(30));
    EXPECT_EQ(e.ComputerName, plat::System::current().computerName().left(30));

    ASSERT_TRUE(a.kill());
    EXPECT_TRUE(editWithin(qb, 20000));
    EXPECT_EQ(lockRows(), 1); // the dead holder's row is gone, B's is there
    qb.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Adamson"));
    qb.post();
    EXPECT_EQ(lockRows(), 0);
}

// A PostgreSQL lock lives in its server session. When the session is opened
// again, every lock it held is taken again at once, before another desk can
// take it. One that another desk took meanwhile is lost: its holder is told
// which record and who has it, and the edit cannot be saved over the other
// desk's.
TEST_F(RecordLockTest, LocksAreTakenAgainWhenTheServerSessionIsOpenedAgain)
{
    if (testsupport::testEngine() != plat::Engine::PostgreSQL) GTEST_SKIP() << "SQLite lock rows outlive a connection";
    QList<std::pair<plat::RecordLockInfo, plat::RecordLockInfo>> told;
    const QMetaObject::Connection listening =
        QObject::connect(&plat::RecordLockEvents::instance(), &plat::RecordLockEvents::lockLost,
                         [&](const plat::RecordLockInfo &mine, const plat::RecordLockInfo &holder, bool) { told.append({mine, holder}); });
    struct Disconnect {
        QMetaObject::Connection c;
        ~Disconnect() { QObject::disconnect(c); }
    } disconnect{listening};

    Desk a(site);
    TQvMSQuery &qa = a.at(QStringLiteral("K1"));
    qa.edit();
    qa.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Adamson"));

    // Nobody took the row meanwhile: the next command takes the lock again.
    site.endServerSession(a.conn.session());
    a.conn.scalar(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(qa.holdsLock());
    {
        LockingDesk b(site);
        ASSERT_TRUE(b.waitFor("refused")) << b.seen().constData();
    }

    // Another desk takes the row while the session is gone.
    site.endServerSession(a.conn.session());
    LockingDesk b(site, QStringLiteral("officer.b|VISIT-DESK-B|parlane-b|2026-03-14T10:15:00"));
    ASSERT_TRUE(b.waitFor("locked")) << b.seen().constData();
    a.conn.scalar(QStringLiteral("SELECT 1"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].first.tableName, QStringLiteral("LOCKTEST"));
    EXPECT_EQ(told[0].first.uniqueKey, QStringLiteral("K1"));
    EXPECT_EQ(told[0].second.computerName, QStringLiteral("VISIT-DESK-B"));
    EXPECT_FALSE(qa.holdsLock());
    try {
        qa.post();
        ADD_FAILURE() << "an edit whose lock went to another desk was saved";
    } catch (const EQvDBLockError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("     Record: Table LOCKTEST, key K1\r\n"))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("     User Name: officer.b"))) << qPrintable(e.message());
        EXPECT_EQ(e.ComputerName, QStringLiteral("VISIT-DESK-B"));
    }
    qa.cancel();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LockTest WHERE NAME = 'Adamson'")), 0);
    // The other desk still holds the row.
    editRefused(qa);
}

// The lock's gap: while A's server session is gone, another desk takes the
// row, changes it, saves and lets go, all before A's desk does anything. A's
// save (its window's command) finds the lost connection itself and takes the
// lock again (nobody holds it now), but the lock has lapsed: A is told that
// the record may have been changed, named as A's window names it, and the
// save compares the row with what A's edit read. It is refused in one message,
// naming the record and what the other desk changed (another value than A's)
// as the window shows them, and nothing is written; A keeps its edit, reads
// the record again and makes its change anew. A lapsed lock whose row nobody
// changed saves as ever.
TEST_F(RecordLockTest, ASaveAfterItsLockLapsedWritesNothingOverAnotherDesksChange)
{
    if (testsupport::testEngine() != plat::Engine::PostgreSQL) GTEST_SKIP() << "SQLite lock rows outlive a connection";
    QList<plat::RecordLockInfo> told;
    const QMetaObject::Connection listening = QObject::connect(&plat::RecordLockEvents::instance(), &plat::RecordLockEvents::lockLapsed,
                                                               [&](const plat::RecordLockInfo &mine) { told.append(mine); });
    struct Disconnect {
        QMetaObject::Connection c;
        ~Disconnect() { QObject::disconnect(c); }
    } disconnect{listening};
    const auto stored = [&](const char *column) {
        return site.newWorkstation()->fetchAll(QStringLiteral("SELECT %1 FROM LockTest WHERE UNIQUEKEY = 'K1'").arg(QLatin1String(column)))
            .rows.value(0).value(0).toString();
    };

    Desk a(site);
    TQvMSQuery &qa = a.at(QStringLiteral("K1"));
    DeskWindow window(qa);
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope promptScope(prompt);
    qa.edit();
    qa.fieldByName(QStringLiteral("AGE")).setValue(41);
    site.endServerSession(a.conn.session());
    {
        LockingDesk b(site);
        ASSERT_TRUE(b.waitFor("locked")) << b.seen().constData();
        b.tell("post Adamson");
        ASSERT_TRUE(b.waitFor("posted")) << b.seen().constData();
    }
    window.save->trigger();
    EXPECT_EQ(prompt.texts(), QStringList{kChangedThere});
    EXPECT_EQ(prompt.last().messageKind, plat::MessageKind::Error);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].tableName, QStringLiteral("LOCKTEST"));
    EXPECT_EQ(told[0].uniqueKey, QStringLiteral("K1"));
    EXPECT_EQ(told[0].shownAs, QStringLiteral("Lock Test [K1]"));
    EXPECT_TRUE(EQvDBLockError::lapsedMessage(told).contains(QStringLiteral(":\r\n     Lock Test [K1]\r\n\r\n")))
        << qPrintable(EQvDBLockError::lapsedMessage(told));
    // A lock whose window is gone is named by its table and key.
    told[0].shownAs.clear();
    EXPECT_TRUE(EQvDBLockError::lapsedMessage(told).contains(QStringLiteral("     Table LOCKTEST, key K1\r\n")));
    EXPECT_EQ(stored("NAME"), QStringLiteral("Adamson"));
    EXPECT_EQ(stored("AGE"), QStringLiteral("40"));
    EXPECT_EQ(qa.state(), plat::Dataset::State::Edit);
    EXPECT_EQ(qa.fieldByName(QStringLiteral("AGE")).asInteger(), 41);
    EXPECT_TRUE(qa.holdsLock()) << "the lock taken again is A's until A lets go";

    qa.cancel();
    qa.edit();
    EXPECT_EQ(qa.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Adamson"));
    qa.fieldByName(QStringLiteral("AGE")).setValue(41);
    qa.post();
    EXPECT_EQ(stored("AGE"), QStringLiteral("41"));
    EXPECT_EQ(stored("NAME"), QStringLiteral("Adamson"));

    // Nobody wrote the row in the gap. The desk's next command, whatever it
    // is, finds the loss and the officer is told then, not at the save.
    told.clear();
    qa.edit();
    qa.fieldByName(QStringLiteral("AGE")).setValue(42);
    site.endServerSession(a.conn.session());
    a.conn.scalar(QStringLiteral("SELECT 1"));
    EXPECT_EQ(told.size(), 1);
    qa.post();
    EXPECT_EQ(stored("AGE"), QStringLiteral("42"));
    EXPECT_EQ(lockRows(), 0);
}

// A SQLite database file replaced under an edit (a restore from a backup)
// takes the edit's lock again the same way: the save compares the row with
// what the edit read and is refused when the restored row differs, in one
// message naming the record and the value as the window shows them.
TEST_F(RecordLockTest, ASaveAfterTheDatabaseFileWasReplacedComparesTheRow)
{
    if (testsupport::testEngine() != plat::Engine::SQLite) GTEST_SKIP() << "SQLite files";
    testsupport::TestSite backup;
    backup.newWorkstation()->execScript(QStringLiteral(
        "CREATE TABLE LockTest (UNIQUEKEY VARCHAR(22) NOT NULL PRIMARY KEY, NAME VARCHAR(30) NOT NULL, AGE INTEGER);\n"
        "INSERT INTO LockTest (UNIQUEKEY, NAME, AGE) VALUES ('K1', 'Adamson', 40);"));
    QList<plat::RecordLockInfo> told;
    const QMetaObject::Connection listening = QObject::connect(&plat::RecordLockEvents::instance(), &plat::RecordLockEvents::lockLapsed,
                                                               [&](const plat::RecordLockInfo &mine) { told.append(mine); });
    struct Disconnect {
        QMetaObject::Connection c;
        ~Disconnect() { QObject::disconnect(c); }
    } disconnect{listening};

    Desk a(site);
    TQvMSQuery &qa = a.at(QStringLiteral("K1"));
    DeskWindow window(qa);
    plat::ScriptedPrompt prompt;
    prompt.setAcknowledgeNotices(true);
    plat::PromptScope promptScope(prompt);
    qa.edit();
    qa.fieldByName(QStringLiteral("AGE")).setValue(41);
    ASSERT_EQ(std::rename(QFile::encodeName(backup.folder() + QStringLiteral("/jail.db")).constData(),
                          QFile::encodeName(site.folder() + QStringLiteral("/jail.db")).constData()),
              0);
    window.save->trigger();
    EXPECT_EQ(prompt.texts(), QStringList{kChangedThere});
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AGE FROM LockTest WHERE UNIQUEKEY = 'K1'")), 40);
    EXPECT_EQ(qa.state(), plat::Dataset::State::Edit);
    qa.cancel();
    EXPECT_EQ(lockRows(), 0);
}

// A lock that never lapsed costs its save nothing: the save reads no row
// before its UPDATE.
TEST_F(RecordLockTest, ASaveUnderALockThatNeverLapsedReadsNothingFirst)
{
    Desk a(site);
    TQvMSQuery &qa = a.at(QStringLiteral("K1"));
    // The first save reads what the table's columns are; the second is watched.
    qa.edit();
    qa.fieldByName(QStringLiteral("AGE")).setValue(41);
    qa.post();
    qa.edit();
    qa.fieldByName(QStringLiteral("AGE")).setValue(42);
    QStringList reads, updates;
    plat::setStatementObserver([&](const QString &sql, const QVariantList &) {
        if (!sql.contains(QStringLiteral("LockTest"), Qt::CaseInsensitive)) return;
        if (sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) reads << sql;
        if (sql.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive)) updates << sql;
    });
    struct Unobserve {
        ~Unobserve() { plat::setStatementObserver({}); }
    } unobserve;
    qa.post();
    EXPECT_EQ(reads, QStringList()) << "the save read the row first";
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AGE FROM LockTest WHERE UNIQUEKEY = 'K1'")), 42);
}

// Run only by the tests above, as a second process.
TEST(RecordLockChild, DISABLED_HoldsK1)
{
    const QString connectionString = qEnvironmentVariable(kLockChildSite);
    if (connectionString.isEmpty()) GTEST_SKIP() << "runs only as the child of the record lock tests";
    plat::Connection conn;
    conn.setConnectionString(connectionString);
    TQvMSQuery q;
    q.setConnection(&conn);
    q.setSql(QStringLiteral("SELECT * FROM LockTest"));
    q.open();
    ASSERT_TRUE(q.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("K1")));
    const QStringList as = qEnvironmentVariable(kChildAs).split(u'|');
    try {
        if (as.size() == 4) {
            OtherDesk desk(as[0], as[1], as[2]);
            SystemScope sys(desk);
            plat::FixedClock clock(QDateTime::fromString(as[3], Qt::ISODate));
            plat::ClockScope cs(clock);
            q.edit();
        } else {
            q.edit();
        }
    } catch (const EQvDBLockError &) {
        std::printf("\nrefused\n");
        std::fflush(stdout);
        return;
    }
    std::printf("\nlocked\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "cancel") {
            q.cancel();
            std::printf("\ncancelled\n");
            std::fflush(stdout);
        } else if (line.rfind("post ", 0) == 0) {
            q.fieldByName(QStringLiteral("NAME")).setValue(QString::fromStdString(line.substr(5)));
            q.post();
            std::printf("\nposted\n");
            std::fflush(stdout);
        }
    }
    for (;;) QThread::sleep(1);
}

TEST_F(RecordLockTest, TheRowIsFreeOnceItsEditIsPosted)
{
    Desk a(site), b(site);
    a.at(QStringLiteral("K1")).edit();
    TQvMSQuery &qb = b.at(QStringLiteral("K1"));
    EXPECT_THROW(qb.edit(), EQvDBLockError);

    // The holder works on undisturbed; once it posts, B edits the row as
    // posted and A is refused in turn.
    a.qry.fieldByName(QStringLiteral("AGE")).setValue(41);
    a.qry.post();
    EXPECT_FALSE(qb.IsLocked());
    EXPECT_EQ(qb.state(), plat::Dataset::State::Browse); // the probe left no edit behind
    qb.edit();
    EXPECT_EQ(qb.fieldByName(QStringLiteral("AGE")).asInteger(), 41); // read again before the edit
    EXPECT_TRUE(a.qry.IsLocked());
    const EQvDBLockError back = editRefused(a.qry);
    EXPECT_TRUE(back.message().contains(QStringLiteral("     User Name: ") + plat::System::current().userName()));
    qb.cancel();
    a.qry.edit();
    a.qry.cancel();
    EXPECT_EQ(lockRows(), 0);

    // A new row is not locked while it is inserted.
    a.qry.append();
    a.qry.fieldByName(QStringLiteral("UNIQUEKEY")).setValue(QStringLiteral("K4"));
    a.qry.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Dunn"));
    EXPECT_EQ(lockRows(), 0);
    a.qry.post();
    EXPECT_EQ(lockRows(), 0);
    qb.refresh();
    ASSERT_TRUE(qb.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("K4")));
    qb.edit();
    qb.cancel();
}

TEST_F(RecordLockTest, AReleaseUndoneByARollbackIsDoneAgain)
{
    // The edit began outside the transaction, its post (and so the release)
    // ran inside one that was rolled back.
    Desk a(site);
    TQvMSQuery &qa = a.at(QStringLiteral("K1"));
    qa.edit();
    qa.fieldByName(QStringLiteral("AGE")).setValue(50);
    a.conn.startTransaction();
    qa.post();
    a.conn.rollback();

    // The desk's next lock operation outside a transaction puts it right:
    // another process can lock the row.
    ASSERT_TRUE(qa.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("K2")));
    qa.edit();
    qa.cancel();
    LockingDesk other(site);
    EXPECT_TRUE(other.waitFor("locked")) << other.seen().constData();
}

// A lock taken inside a transaction holds from that moment, and its row is
// written when the transaction ends: before it commits, or on its own after a
// rollback (the lock is still held then). On SQLite a lock taken and given back
// inside one transaction leaves the lock file unwritten, so that a transaction
// writing the jail file alone commits that file alone.
TEST_F(RecordLockTest, ALockTakenInsideATransactionHoldsBeyondIt)
{
    const bool sqlite = testsupport::testEngine() == plat::Engine::SQLite;
    auto other = site.newWorkstation();
    // Moves when another connection commits a change to the lock file (SQLite).
    auto lockFileVersion = [&] {
        QSqlQuery q = other->exec(QStringLiteral("PRAGMA QVADMIN.data_version"));
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    Desk a(site);
    TQvMSQuery &qa = a.at(QStringLiteral("K1"));
    const qlonglong before = sqlite ? lockFileVersion() : 0;
    a.conn.startTransaction();
    qa.edit();
    qa.fieldByName(QStringLiteral("AGE")).setValue(41);
    qa.post();
    a.conn.commit();
    if (sqlite) {
        EXPECT_EQ(lockFileVersion(), before) << "a lock given back inside the transaction wrote the lock file";
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT AGE FROM LockTest WHERE UNIQUEKEY = 'K1'")), 41);
    EXPECT_EQ(lockRows(), 0);

    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        a.conn.startTransaction();
        qa.edit();
        if (commit) a.conn.commit();
        else a.conn.rollback();
        EXPECT_TRUE(qa.holdsLock());
        EXPECT_EQ(lockRows(), 1);
        {
            LockingDesk b(site);
            EXPECT_TRUE(b.waitFor("refused")) << b.seen().constData();
        }
        qa.cancel();
        EXPECT_EQ(lockRows(), 0);
    }

    // Another workstation's lock is refused inside a transaction too, with its holder.
    LockingDesk b(site, QStringLiteral("officer.b|VISIT-DESK-B|parlane-b|2026-03-14T10:15:00"));
    ASSERT_TRUE(b.waitFor("locked")) << b.seen().constData();
    a.conn.startTransaction();
    EXPECT_EQ(editRefused(qa).ComputerName, QStringLiteral("VISIT-DESK-B"));
    a.conn.rollback();
    EXPECT_EQ(lockRows(), 1);
}

// PostgreSQL: the stale-row sweep (every server session's activity read) is
// not part of every lock.
TEST_F(RecordLockTest, LocksDoNotSweepEveryTime)
{
    if (testsupport::testEngine() != plat::Engine::PostgreSQL) GTEST_SKIP() << "SQLite rows are looked at one by one";
    int sweeps = 0;
    plat::setStatementObserver([&](const QString &sql, const QVariantList &) {
        if (sql.contains(QStringLiteral("pg_stat_activity"))) ++sweeps;
    });
    struct Unobserve {
        ~Unobserve() { plat::setStatementObserver({}); }
    } unobserve;
    Desk a(site);
    TQvMSQuery &qa = a.at(QStringLiteral("K1"));
    for (int i = 0; i < 3; ++i) {
        qa.edit();
        qa.cancel();
    }
    EXPECT_LE(sweeps, 1);
    EXPECT_EQ(lockRows(), 0);
}

TEST_F(RecordLockTest, DeletingARowAnotherEditsDeletesNothing)
{
    Desk a(site), b(site);
    a.at(QStringLiteral("K2")).edit();
    TQvMSQuery &qb = b.at(QStringLiteral("K2"));
    EXPECT_THROW(qb.remove(), EQvDBLockError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LockTest WHERE UNIQUEKEY = 'K2'")), 1);
    EXPECT_EQ(qb.recordCount(), 3);
    EXPECT_EQ(qb.fieldByName(QStringLiteral("UNIQUEKEY")).asString(), QStringLiteral("K2"));

    // Once A lets go the delete goes through and leaves no lock behind.
    a.qry.cancel();
    qb.remove();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LockTest WHERE UNIQUEKEY = 'K2'")), 0);
    EXPECT_EQ(lockRows(), 0);
}

TEST_F(RecordLockTest, RowsWithoutAUniqueKeyFieldAreNotLocked)
{
    Desk a(site), b(site);
    for (Desk *d : {&a, &b}) {
        d->qry.setSql(QStringLiteral("SELECT ID, NAME FROM NoKeyTest"));
        d->qry.setKeyFields(QStringLiteral("ID"));
        d->qry.open();
    }
    a.qry.edit();
    b.qry.edit();
    EXPECT_EQ(lockRows(), 0);
    b.qry.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("uno"));
    b.qry.post();
    a.qry.cancel();
    EXPECT_FALSE(a.qry.holdsLock());
}

TEST_F(RecordLockTest, AFailedPostKeepsTheLockUntilPostedOrCancelled)
{
    Desk a(site), b(site);
    TQvMSQuery &qa = a.at(QStringLiteral("K3"));
    TQvMSQuery &qb = b.at(QStringLiteral("K3"));
    qa.edit();
    qa.fieldByName(QStringLiteral("NAME")).clear(); // NOT NULL on the server
    EXPECT_THROW(qa.post(), plat::DbError);
    EXPECT_EQ(qa.state(), plat::Dataset::State::Edit);
    EXPECT_TRUE(qa.holdsLock());
    EXPECT_THROW(qb.edit(), EQvDBLockError);

    qa.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Clarke"));
    qa.post();
    EXPECT_FALSE(qa.holdsLock());
    qb.edit();
    EXPECT_EQ(qb.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Clarke"));
    EXPECT_THROW(qa.edit(), EQvDBLockError);
    qb.cancel();

    qa.edit();
    qa.fieldByName(QStringLiteral("NAME")).clear();
    EXPECT_THROW(qa.post(), plat::DbError);
    qa.cancel();
    qb.edit();
    qb.cancel();
}

TEST_F(RecordLockTest, WithLocksOffNothingIsLockedAndNothingLooksLocked)
{
    Desk a(site), b(site);
    a.qry.SetRecordLocksCheck(false);
    TQvMSQuery &qa = a.at(QStringLiteral("K1"));
    qa.edit();
    EXPECT_EQ(lockRows(), 0);
    TQvMSQuery &qb = b.at(QStringLiteral("K1"));
    qb.edit(); // nothing stops B
    EXPECT_TRUE(qb.holdsLock());
    EXPECT_FALSE(qa.IsLocked()); // even while editing, and while B holds the row
    qa.cancel();
    EXPECT_FALSE(qa.IsLocked());
    qb.cancel();
}

TEST_F(RecordLockTest, OneWorkstationCannotLockARowTwice)
{
    // Two datasets on one connection, and a dataset on a second logical
    // connection sharing the same session.
    Desk a(site, false);
    Desk again(site, false);
    TQvMSQuery second;
    second.setConnection(&a.conn);
    second.setSql(QStringLiteral("SELECT * FROM LockTest"));
    second.open();
    ASSERT_TRUE(second.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("K1")));

    a.at(QStringLiteral("K1")).edit();
    const EQvDBLockError e = editRefused(second);
    EXPECT_TRUE(e.message().contains(QStringLiteral("     User Name: ") + plat::System::current().userName()));
    EXPECT_THROW(again.at(QStringLiteral("K1")).edit(), EQvDBLockError);
    EXPECT_TRUE(second.IsLocked());
    EXPECT_EQ(second.state(), plat::Dataset::State::Browse);

    a.qry.cancel();
    EXPECT_FALSE(second.IsLocked());
    second.edit();
    second.cancel();
}

TEST_F(RecordLockTest, ClosingTheDatasetOrTheConnectionReleasesTheLock)
{
    Desk a(site), b(site);
    TQvMSQuery &qb = b.at(QStringLiteral("K1"));

    a.at(QStringLiteral("K1")).edit();
    a.qry.close();
    qb.edit();
    qb.cancel();

    a.at(QStringLiteral("K1")).edit();
    EXPECT_THROW(qb.edit(), EQvDBLockError);
    a.conn.close(); // the holder's connection ends: its locks go with it
    qb.edit();
    qb.cancel();

    {
        Desk c(site);
        c.at(QStringLiteral("K1")).edit();
        EXPECT_THROW(qb.edit(), EQvDBLockError);
    } // a desk that goes away without closing anything
    qb.edit();
    qb.cancel();
    EXPECT_EQ(lockRows(), 0);
}

TEST_F(RecordLockTest, TablesAndStoredProceduresLockLikeQueries)
{
    Desk a(site);
    TQvMSTable table;
    table.setConnection(&a.conn);
    table.SetTableName(QStringLiteral("LockTest"));
    table.open();
    EXPECT_EQ(table.recordCount(), 3);
    ASSERT_TRUE(table.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("K2")));
    table.edit();

    plat::Routine listing;
    listing.name = QStringLiteral("qvsp_TestLockRows");
    listing.body = [](plat::Session &s, plat::RoutineCall &call) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT UNIQUEKEY, NAME FROM LockTest ORDER BY UNIQUEKEY"));
        call.setResult(q);
    };
    plat::Routines::add(listing);
    Desk b(site);
    TQvMSStoredProc proc;
    proc.setConnection(&b.conn);
    proc.setProcName(QStringLiteral("qvsp_TestLockRows"));
    proc.setUpdateTable(QStringLiteral("LockTest"));
    proc.setReadOnly(false);
    proc.open();
    ASSERT_TRUE(proc.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("K2")));
    EXPECT_THROW(proc.edit(), EQvDBLockError);
    table.cancel();
    proc.edit();
    EXPECT_THROW(table.edit(), EQvDBLockError);
    proc.cancel();
    plat::Routines::remove(listing.name);
}

TEST_F(RecordLockTest, TrailingBlanksOfStringsAreTrimmed)
{
    auto s = site.newWorkstation();
    s->exec(QStringLiteral("UPDATE LockTest SET NAME = 'Baker   ' WHERE UNIQUEKEY = 'K2'"));
    Desk a(site);
    TQvMSQuery &q = a.at(QStringLiteral("K2"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Baker"));
    q.edit(); // the row read again before the edit is trimmed too
    EXPECT_EQ(q.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Baker"));
    q.cancel();

    q.close();
    q.Options().SetTrimVarChar(false);
    q.open();
    ASSERT_TRUE(q.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("K2")));
    EXPECT_EQ(q.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Baker   "));
}

TEST_F(RecordLockTest, SearchQueryOrdersByTheServersIndexes)
{
    auto s = site.newWorkstation();
    s->exec(QStringLiteral("CREATE INDEX IX_LockTest_Age ON LockTest (AGE DESC)"));
    s->exec(QStringLiteral("CREATE INDEX IX_LockTest_NameAge ON LockTest (NAME, AGE DESC)"));
    s->exec(QStringLiteral("CREATE INDEX IX_LockTest_Expr ON LockTest (LOWER(NAME))"));
    s.reset();

    Desk a(site);
    TQvMSSearchQuery q;
    q.setConnection(&a.conn);
    q.SetTableName(QStringLiteral("LockTest"));
    EXPECT_EQ(q.sql(), QStringLiteral("SELECT *\nFROM LockTest"));
    // The server's names (PostgreSQL folds them to lower case); an index on an
    // expression has no fields to order by and is left out.
    const TIndexDef *age = q.IndexDefs().FindIndex(QStringLiteral("IX_LockTest_Age"));
    const TIndexDef *nameAge = q.IndexDefs().FindIndex(QStringLiteral("IX_LockTest_NameAge"));
    ASSERT_TRUE(age && nameAge);
    EXPECT_FALSE(q.IndexDefs().FindIndex(QStringLiteral("IX_LockTest_Expr")));
    EXPECT_EQ(age->Fields.toUpper(), QStringLiteral("AGE"));
    EXPECT_TRUE(age->Descending);
    EXPECT_EQ(nameAge->Fields.toUpper(), QStringLiteral("NAME;AGE"));
    EXPECT_EQ(nameAge->DescFields.toUpper(), QStringLiteral("AGE"));
    EXPECT_FALSE(nameAge->Descending);
    EXPECT_EQ(q.IndexDefs().Count(), 3); // with the primary key's index

    q.open();
    const QString ageName = age->Name;
    q.SetIndexName(ageName);
    EXPECT_TRUE(q.isActive()); // reopened
    EXPECT_EQ(q.orderBy().toUpper(), QStringLiteral("AGE DESC"));
    QStringList keys;
    for (q.first(); !q.eof(); q.next()) keys << q.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    EXPECT_EQ(keys, QStringList({QStringLiteral("K1"), QStringLiteral("K3"), QStringLiteral("K2")}));

    q.SetIndexName(nameAge->Name);
    EXPECT_EQ(q.orderBy().toUpper(), QStringLiteral("NAME, AGE DESC"));

    QString wrongCase = ageName;
    for (QChar &c : wrongCase) c = c.isUpper() ? c.toLower() : c.toUpper();
    try {
        q.SetIndexName(wrongCase);
        ADD_FAILURE() << "a name in the wrong letter case was taken";
    } catch (const plat::DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("IndexName entered is not in IndexDefs."));
    }
    EXPECT_THROW(q.SetIndexName(QStringLiteral("IX_Missing")), plat::DbError);
    EXPECT_EQ(q.orderBy().toUpper(), QStringLiteral("NAME, AGE DESC"));

    // A search query locks like the others.
    ASSERT_TRUE(q.locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("K3")));
    q.edit();
    Desk b(site);
    EXPECT_THROW(b.at(QStringLiteral("K3")).edit(), EQvDBLockError);
    q.cancel();
}

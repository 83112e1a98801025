/*
 * Checks that the next number of a booking's sub-record is the highest integer stored in its scope
 * plus one, and that two writers do not store the same one. The HMGetNext methods return the
 * formatted text and set the plain integer through a reference; the caller stores both in one row.
 * Where the number turns out to be stored already, StoreUnderNextNumber and
 * StoreDrawingAgainWhenTaken run the caller's step again, so the draw has to happen inside that
 * step.
 */
#include "booking/dmJailGetNextNumber.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Connection.h"
#include "tests/booking/HoldmarkSite.h"

#include <QSet>
#include <QThread>

using holdmarktest::HoldmarkSite;

// Each test supplies the sub-record rows it needs; the helpers here store a movement under a
// chosen number and give the settings file for modules built in other threads.
class SubRecordNumbers : public HoldmarkSite {
protected:
    // Writes the text and the integer from the same number, as the real writes do: 5 gives MOV0005
    // and MOVEInt 5. The next draw follows the integer, so the two must agree.
    void move(const QString &bookNo, int number)
    {
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, MOVENO, MOVEInt, UNIQUEKEY) VALUES (:B, :N, :I, :K)"),
             {{QStringLiteral("B"), bookNo},
              {QStringLiteral("N"), TdtmJailGetNextNumber::FormatNumber(QStringLiteral("MOV"), number, 4)},
              {QStringLiteral("I"), number},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    QString settingsFile() const { return m_access.tmp.path() + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"); }
};

// Numbers follow the highest integer stored for the booking and the scope, not
// the count of rows.
TEST_F(SubRecordNumbers, NextNumberFollowsTheHighestStoredInItsScope)
{
    // The next number for B1 is 6: not 3, as a count of its two rows would give, and not 10, as
    // the 9 of B2 would.
    move(QStringLiteral("B1"), 1);
    move(QStringLiteral("B1"), 5);
    move(QStringLiteral("B2"), 9);
    exec(QStringLiteral("INSERT INTO HMTICKET (BOOKNO, EVENTNO, TICKETNO, TICKETInt, UNIQUEKEY) VALUES ('B1', 'EVN0001', 'TCK002', 2, 'T1')"));
    exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, UNIQUEKEY) "
                        "VALUES ('B1', 'P1', 'CASE0001', 'CHRG0003', 3, 'C1')"));
    // The column name contains a blank and therefore needs its double quotes.
    exec(QStringLiteral("INSERT INTO HMMDLOG (BOOKNO, \"MedVisit No\", PRESCRPTNO, PRESITEM_NO, DispenseInt, UNIQUEKEY) "
                        "VALUES ('B1', 'MV1', 'RX1', 'PRSI001', 7, 'D1')"));
    TdtmJailGetNextNumber numbers;
    struct Case {
        const char *what;
        std::function<QString(int &)> next;
        QString number;
        int integer;
    };
    // Each scope is tried with a stored row and, for tickets and charges, with a neighbouring
    // event or case that must start at 1 again. Dispenses take four keys, and the stored 7 gives
    // 8. The charge row naming CASE0001 does not count as a case, so the first case number is
    // still free.
    const QList<Case> cases = {
        {"moves of a booking without any", [&](int &n) { return numbers.HMGetNextMoveNo(QStringLiteral("B3"), n); }, QStringLiteral("MOV0001"), 1},
        {"moves after 1 and 5", [&](int &n) { return numbers.HMGetNextMoveNo(QStringLiteral("B1"), n); }, QStringLiteral("MOV0006"), 6},
        {"tickets of the event", [&](int &n) { return numbers.HMGetNextTicketNo(QStringLiteral("B1"), QStringLiteral("EVN0001"), n); },
         QStringLiteral("TCK003"), 3},
        {"tickets of another event", [&](int &n) { return numbers.HMGetNextTicketNo(QStringLiteral("B1"), QStringLiteral("EVN0002"), n); },
         QStringLiteral("TCK001"), 1},
        {"charges of the case", [&](int &n) { return numbers.HMGetNextChargeNo(QStringLiteral("B1"), QStringLiteral("CASE0001"), n); },
         QStringLiteral("CHRG0004"), 4},
        {"charges of another case", [&](int &n) { return numbers.HMGetNextChargeNo(QStringLiteral("B1"), QStringLiteral("CASE0002"), n); },
         QStringLiteral("CHRG0001"), 1},
        {"dispenses of the prescription item",
         [&](int &n) {
             return numbers.HMGetNextDispenseNo(QStringLiteral("B1"), QStringLiteral("MV1"), QStringLiteral("RX1"), QStringLiteral("PRSI001"), n);
         },
         QStringLiteral("DISP008"), 8},
        {"cases", [&](int &n) { return numbers.HMGetNextCaseNo(QStringLiteral("B1"), n); }, QStringLiteral("CASE0001"), 1},
        {"property items", [&](int &n) { return numbers.HMGetNextPropItemNo(QStringLiteral("B1"), QStringLiteral("PROP0001"), n); },
         QStringLiteral("PROPITEM0001"), 1},
        {"lab tests", [&](int &n) { return numbers.HMGetNextLabTestNo(QStringLiteral("B1"), QStringLiteral("MV1"), n); }, QStringLiteral("LABT001"), 1},
    };
    for (const Case &c : cases) {
        // No valid number is -1, so a method that failed to set its integer would be noticed.
        int integer = -1;
        EXPECT_EQ(c.next(integer), c.number) << c.what;
        EXPECT_EQ(integer, c.integer) << c.what;
    }
    // Beyond the padding the number just grows.
    EXPECT_EQ(TdtmJailGetNextNumber::FormatNumber(QStringLiteral("TCK"), 1000, 3), QStringLiteral("TCK1000"));
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

// A number that cannot be drawn ends the command: no row is stored with an
// empty number.
TEST_F(SubRecordNumbers, AFailedDrawEndsTheCommand)
{
    // With the table gone the highest number cannot be read. The draw must not fall back to 1,
    // which would look like the first movement of a booking.
    exec(QStringLiteral("ALTER TABLE HMMOVE RENAME TO HMMOVE_GONE"));
    TdtmJailGetNextNumber numbers;
    int integer = 0;
    EXPECT_THROW(numbers.HMGetNextMoveNo(QStringLiteral("B1"), integer), plat::AbortError);
    // The user sees one message, naming the routine, before the exception reaches the caller.
    ASSERT_EQ(m_prompt.texts().size(), 1);
    EXPECT_TRUE(m_prompt.texts().first().endsWith(QStringLiteral(" / procedure: TdtmJailGetNextNumber.HMGetNextMoveNo")));
}

// Two workstations each drawing 25 movement numbers for one booking, each
// number drawn and stored in one transaction, store 50 distinct numbers.
TEST_F(SubRecordNumbers, TwoWorkstationsNeverStoreTheSameNumber)
{
    const QString file = settingsFile();
    QStringList failures[2];
    auto workstation = [&](int which) {
        // The parameter which ends when this lambda returns, before the thread runs, so it is
        // captured by value. The file name and failure lists are captured by reference and outlive
        // both threads, because the test waits for them.
        return QThread::create([&, which] {
            // Configuration and module are created inside the thread, so that each workstation
            // works through its own. The settings file is named before Loaded() is called.
            TQvConfigInfo config(nullptr, TQuorvaneIni::Load::Later);
            config.SetOverrideIniFileName(true);
            config.SetQuorvaneIni(file);
            config.Loaded();
            TdtmJailGetNextNumber numbers(nullptr, &config);
            for (int i = 0; i < 25; ++i) {
                // An exception leaving the thread function would end the whole program, so it is
                // noted and the loop goes on. Each thread writes to its own list, which needs no
                // lock, and the lists are read after both waits.
                try {
                    // The draw and the insert share this transaction. If it ended between them,
                    // the other workstation could read the same highest number.
                    plat::Transaction transaction(*numbers.dbJAIL);
                    int integer = 0;
                    const QString number = numbers.HMGetNextMoveNo(QStringLiteral("B1"), integer);
                    numbers.dbJAIL->exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, MOVENO, MOVEInt, UNIQUEKEY) VALUES (:B, :N, :I, :K)"),
                                         {{QStringLiteral("B"), QStringLiteral("B1")},
                                          {QStringLiteral("N"), number},
                                          {QStringLiteral("I"), integer},
                                          {QStringLiteral("K"), GetUniqueID()}});
                    transaction.commit();
                } catch (const std::exception &e) {
                    failures[which] << QString::fromStdString(e.what());
                }
            }
        });
    };
    // QThread::create hands the thread to the caller, and a QThread must not be destroyed while
    // running, so both waits come before these pointers go out of scope.
    std::unique_ptr<QThread> a(workstation(0)), b(workstation(1));
    a->start();
    b->start();
    a->wait();
    b->wait();
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].join(u'\n').toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].join(u'\n').toStdString();
    // Starting from no movements, 50 distinct numbers with a highest of 50 also mean that none was
    // skipped.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT MOVENO) FROM HMMOVE WHERE BOOKNO = 'B1'")).toInt(), 50);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(MOVEInt) FROM HMMOVE WHERE BOOKNO = 'B1'")).toInt(), 50);
}

// A number another workstation stored between the draw and the write is
// drawn again inside the same transaction, which goes on (on PostgreSQL the
// refused statement would end it without the attempt's savepoint). Any other
// failure is not drawn again, and a number taken at every attempt reaches the
// caller in the system's own words.
TEST_F(SubRecordNumbers, ANumberTakenMeanwhileIsDrawnAgain)
{
    move(QStringLiteral("B1"), 1);
    TdtmJailGetNextNumber numbers;
    plat::Connection &jail = *numbers.dbJAIL;
    // The key is a QVariant so that a case can pass NULL and provoke a failure that has nothing to
    // do with the number.
    const auto insert = [&jail](const QString &number, int integer, const QVariant &key) {
        jail.exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, MOVENO, MOVEInt, UNIQUEKEY) VALUES ('B1', :N, :I, :K)"),
                  {{QStringLiteral("N"), number}, {QStringLiteral("I"), integer}, {QStringLiteral("K"), key}});
    };
    // The step does nothing, so the exception can come only from the missing transaction.
    EXPECT_THROW(StoreUnderNextNumber(jail, [] {}), plat::DbError) << "only inside the row's transaction";

    struct Case {
        const char *what;
        int takenAttempts;   // attempts that write a number stored already
        bool otherFailure;   // the first attempt fails otherwise
        int attempts;        // attempts made
        bool stored;
    } cases[] = {{"taken once", 1, false, 2, true},
                 {"taken every time", kNumberAttempts, false, kNumberAttempts, false},
                 {"another failure", 0, true, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE BOOKNO = 'B1'")).toInt();
        int attempts = 0;
        QString written;
        bool refusedAsTaken = false;
        {
            plat::Transaction transaction(jail);
            try {
                StoreUnderNextNumber(jail, [&] {
                    ++attempts;
                    int integer = 0;
                    written = numbers.HMGetNextMoveNo(QStringLiteral("B1"), integer);
                    // Another workstation is imitated by writing MOV0001, which is already stored,
                    // in place of the number just drawn. In the first case attempt 1 is refused
                    // this way and attempt 2 stores MOV0002.
                    if (attempts <= c.takenAttempts) insert(QStringLiteral("MOV0001"), 1, GetUniqueID());
                    else insert(written, integer, c.otherFailure ? QVariant(QMetaType::fromType<QString>()) : QVariant(GetUniqueID()));
                });
            } catch (const plat::DbError &e) {
                refusedAsTaken = IsNumberTaken(e);
                EXPECT_FALSE(e.message().contains(QStringLiteral("HMMOVE"), Qt::CaseInsensitive)) << qPrintable(e.message());
            }
            // The transaction goes on after the refused attempts.
            insert(QStringLiteral("MOV0900"), 900, GetUniqueID());
            transaction.commit();
        }
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(refusedAsTaken, !c.stored && !c.otherFailure);
        // One row is the MOV0900 written after the attempts, the other the movement itself if it
        // was stored.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE BOOKNO = 'B1'")).toInt(), before + (c.stored ? 2 : 1));
        if (c.stored) {
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE MOVENO = :N"), {{QStringLiteral("N"), written}}).toInt(), 1);
        }
        // Left in place, it would make the next case draw MOV0901.
        exec(QStringLiteral("DELETE FROM HMMOVE WHERE MOVEInt = 900"));
    }
}

// The writes that run the re-draw loop themselves, outside a transaction of
// the caller's or dropping their added row after a refusal: each refused
// attempt runs the refusal step (also the last, before the refusal reaches
// the caller), and no more attempts than asked are made.
TEST_F(SubRecordNumbers, ALoopWriteDropsEachRefusedAttempt)
{
    move(QStringLiteral("B1"), 1);
    TdtmJailGetNextNumber numbers;
    plat::Connection &jail = *numbers.dbJAIL;
    const auto insert = [&jail](const QString &number, int integer, const QVariant &key) {
        jail.exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, MOVENO, MOVEInt, UNIQUEKEY) VALUES ('B1', :N, :I, :K)"),
                  {{QStringLiteral("N"), number}, {QStringLiteral("I"), integer}, {QStringLiteral("K"), key}});
    };
    struct Case {
        const char *what;
        int takenAttempts;
        bool otherFailure;
        int attempts;
        bool stored;
    } cases[] = {{"taken once", 1, false, 2, true},
                 {"taken every time", kNumberAttempts, false, kNumberAttempts, false},
                 {"another failure", 0, true, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE BOOKNO = 'B1'")).toInt();
        int attempts = 0, dropped = 0;
        bool refused = false;
        try {
            // The number of attempts is an argument here, and no transaction is open around the
            // call. The second function runs after a refused attempt, where a real caller would
            // drop its added row.
            StoreDrawingAgainWhenTaken(
                jail, kNumberAttempts,
                [&] {
                    ++attempts;
                    int integer = 0;
                    const QString number = numbers.HMGetNextMoveNo(QStringLiteral("B1"), integer);
                    if (attempts <= c.takenAttempts) insert(QStringLiteral("MOV0001"), 1, GetUniqueID());
                    else insert(number, integer, c.otherFailure ? QVariant(QMetaType::fromType<QString>()) : QVariant(GetUniqueID()));
                },
                [&] { ++dropped; });
        } catch (const plat::DbError &) {
            refused = true;
        }
        // Whether the write succeeded or was refused, no transaction may be left open on the
        // connection.
        EXPECT_FALSE(jail.inTransaction());
        EXPECT_EQ(attempts, c.attempts);
        // Every attempt but a successful one is dropped: 2 - 1 = 1 when taken once, all of them
        // when taken every time. The other failure also counts 1, so the step is not reserved for
        // taken numbers.
        EXPECT_EQ(dropped, c.attempts - (c.stored ? 1 : 0));
        EXPECT_EQ(refused, !c.stored);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE BOOKNO = 'B1'")).toInt(), before + (c.stored ? 1 : 0));
        // Back to MOV0001 alone, so each case starts from one row and draws MOV0002 first.
        exec(QStringLiteral("DELETE FROM HMMOVE WHERE BOOKNO = 'B1' AND MOVEInt > 1"));
    }
}

/*
 * Tests the release of an inmate from start to finish: the booking's move from HOLDMARK to
 * HMHISTO, the closing of everything still open for him, the progress windows, and the refusals.
 * The fixture builds one booking with something open in each area a release touches, and release()
 * runs the module on it. Success is checked table by table; failure is checked by comparing
 * state() before and after, with refuse() making a chosen table reject a write until allow() lifts
 * it. The last tests cover the day count and the yes/no questions asked about a booking or person.
 */
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmMastCfg.h"
#include "tests/booking/CellSite.h"

#include <QSqlRecord>

using holdmarktest::CellSite;
using holdmarktest::NotingProgress;

// Inmate P1 (booking BK1) in cell A bed 11 at 10:00 on 15 June 2024, with
// bed 31 reserved, two open watches and a finished one, a visitor on his list
// and two visits in progress (one begun at 9:00, one logged for 11:30), a
// movement, an open check-in, an issued blanket and an unreleased property
// record, billed to the federal agency. Officer POFFICER holds the release right.
class Release : public CellSite {
protected:
    // Order matters here: TdtmMastCfg must exist before the shared setting is written through it,
    // the person and booking before the cell assignment, and the assignment before the
    // reservation. Opening tblHoldmark comes last, so that it reads the booking with its cell and
    // flags already in place.
    void SetUp() override
    {
        CellSite::SetUp();
        m_access.writeSettings(QStringLiteral("\n[Server]\nServerKey=0TestServerKey00000001\n"));
        // Only databases without a connection row get one; the comparison ignores case.
        for (const QString &db : plat::siteDatabases())
            if (scalar(QStringLiteral("SELECT COUNT(*) FROM ConnectLib WHERE UPPER(ProgramID) = UPPER(:P)"), {{QStringLiteral("P"), db}}).toInt() == 0)
                exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES (:P, :C, 0)"),
                     {{QStringLiteral("P"), db}, {QStringLiteral("C"), m_access.site.connectionString(db)}});
        m_access.addAgency(QStringLiteral("HCS"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("FL"), true);
        m_mastCfg = std::make_unique<TdtmMastCfg>();
        dtmMastCfg = m_mastCfg.get();

        person(QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL"));
        // Marked as in jail and without history, the opposite of what a release must leave behind
        // (0/1).
        exec(QStringLiteral("UPDATE MNI SET HOLDMARK = 1, JAILHIST = 0 WHERE VORNID = 'P1'"));
        m_key = store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL")});
        // Both flags start at 1, so that the cleared ACCOUNT in the history row is a visible
        // change.
        exec(QStringLiteral("UPDATE HOLDMARK SET ACCOUNT = 1, CHECKEDIN = 1 WHERE BOOKNO = 'BK1'"));
        // The officer-log rows are expected to carry this description next to the code D1.
        exec(QStringLiteral("INSERT INTO CFGDORMS (FACILITYID, DORMCODE, DORMDESC, UNIQUEKEY) VALUES ('MAIN', 'D1', 'East Dorm', 'DRM1')"));
        // Bed 11 in cell 1 is the one the release has to free again.
        EXPECT_TRUE(m_cell->AssignInmateToCell(QStringLiteral("BK1"), 1, 11));
        // The reservation is tied to bed 31 by hand: the bed row holds the booking's key and the
        // key of the movement just created. Both links are needed to represent a reservation that
        // a release can find and cancel.
        const QString reserve = m_cell->AddReserveCellMovementRecord(QStringLiteral("BK1"), QStringLiteral("C301*C1"), 3);
        exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = :B, ReserveMoveFKey = :M WHERE BEDNO = 31"),
             {{QStringLiteral("B"), m_key}, {QStringLiteral("M"), reserve}});

        exec(QStringLiteral("INSERT INTO CfgLog (LOGCODE, CODEDESC, UNIQUEKEY) VALUES ('WCL', 'Watch closed', 'LOGWCL')"));
        // The setting holds the unique key of the CfgLog row, not its code. The log rows written
        // at release are then expected to show that row's WCL and "Watch closed".
        m_mastCfg->SharedIniWriteString(QStringLiteral("Holdmark"), QStringLiteral("WatchReleaseCompleteLogCodeKey"), QStringLiteral("LOGWCL"));
        // W0 is complete already and has no closing officer, so it shows whether a release wrongly
        // touches finished watches.
        for (const auto &[key, complete] : {std::pair{"W1", 0}, {"W2", 0}, {"W0", 1}})
            exec(QStringLiteral("INSERT INTO HMWatchLog (BookNo, VornId, WatchStart, Complete, UniqueKey) VALUES ('BK1', 'P1', :S, :C, :K)"),
                 {{QStringLiteral("S"), QDateTime(QDate(2024, 6, 14), QTime(8, 0))},
                  {QStringLiteral("C"), complete},
                  {QStringLiteral("K"), QLatin1String(key)}});
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, ACTIVE, COMPLETED, UNIQUEKEY) VALUES ('BK1', 'P1', 'V1', 1, 0, 'VIS1')"));
        // The day and the time of a visit are stored apart: DATE at midnight, TIMEIN on the
        // time-only day. With the clock at 10:00, VL1 has run for an hour and VL2 lies ninety
        // minutes ahead.
        for (const auto &[key, hour, minute] : {std::tuple{"VL1", 9, 0}, {"VL2", 11, 30}})
            exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, DATE, TIMEIN, ACTIVE, COMPLETED, UNIQUEKEY) "
                                "VALUES ('BK1', 'V1', :D, :T, 1, 0, :K)"),
                 {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 15), QTime(0, 0))},
                  {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(hour, minute))},
                  {QStringLiteral("K"), QLatin1String(key)}});
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, MOVETYPE, UNIQUEKEY) VALUES ('BK1', 'P1', 'MOV0099', 99, 'T', 'MV99')"));
        // No check-out is given, which is what leaves this check-in open.
        exec(QStringLiteral("INSERT INTO CheckInOut (CheckInOutId, BookNo, CheckInTime, CheckInReasonCode, UniqueKey) VALUES ('C1', 'BK1', :T, -1, 'CIO1')"),
             {{QStringLiteral("T"), QDateTime(QDate(2024, 6, 1), QTime(14, 30))}});
        // EndDate is left out, so the billing period is still running when the release comes.
        exec(QStringLiteral("INSERT INTO JURISDICTIONHISTORY (BookNo, MNINo, StartDate, StartTime, JurisdictionCode, Jurisdiction, "
                            "UNIQUEKEY) VALUES ('BK1', 'P1', :D, :T, 'FED', 'Federal', 'JUR1')"),
             {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))},
              {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(14, 30))}});
        exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Quantity, Returned, UniqueKey) VALUES ('BK1', 1, 0, 'ISS1')"));
        // The property record and its item are both unreleased, since the release has to mark the
        // two tables separately.
        exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, PROPERTYNO, PROPERTYInt, PROPRELEASE, UNIQUEKEY) VALUES ('BK1', 'PRP1', 1, 0, 'PRP1')"));
        exec(QStringLiteral("INSERT INTO HMPITEMS (BOOKNO, PROPERTYNO, PROPITEMNO, PROPITEMInt, CONTAINERID, RELEASE, UNIQUEKEY) "
                            "VALUES ('BK1', 'PRP1', 'IT1', 1, 0, 0, 'ITM1')"));

        TdtmHoldmark &m = module();
        // Full release right; NeedsTheReleaseRight lowers it to see the release refused.
        m.xsHMRELAccessLevel = QStringLiteral("FA");
        m.xsHMNO = QStringLiteral("BK1");
        m.xsHMMNINO = QStringLiteral("P1");
        m.xsInmateRecordUniqueKey = m_key;
        // The release works on the booking in hand, so tblHoldmark must stand on this row before
        // release() is called.
        ReopenWithParam(*m.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{QStringLiteral("BK1"), m_key});
    }
    // Clears the global pointer before the base teardown and frees the object after it, so no code
    // running in between sees a dangling pointer.
    void TearDown() override
    {
        dtmMastCfg = nullptr;
        CellSite::TearDown();
        m_mastCfg.reset();
    }
    // E100 is the number expected later as PerNo in the officer log and as WatchEndPerNo on the
    // closed watches.
    bool release() { return module().ReleaseInmate(QStringLiteral("OFFICER PAT"), QStringLiteral("E100"), QStringLiteral("ONE, AL")); }

    // Everything a release touches, as one text.
    QString state()
    {
        // One line for each query, with a bar after each value, so a difference points to the
        // table that changed. Null and empty look alike in this text. The lists of cells, beds,
        // movements, watches and visit logs are sorted, because a change in row order would
        // otherwise look like a change in the data. A new table that a release writes to belongs
        // in this list too.
        QString text;
        for (const char *sql :
             {"SELECT BOOKNO, CELLKEY, CHECKEDIN, ACCOUNT FROM HOLDMARK", "SELECT BOOKNO FROM HMHISTO", "SELECT HOLDMARK, JAILHIST FROM MNI",
              "SELECT CELLKEY, ONCELL FROM CfgCell ORDER BY CELLKEY", "SELECT BEDNO, AVAILABLE, ReserveBookFKey FROM CFGBED ORDER BY BEDNO",
              "SELECT UNIQUEKEY, RELEASED, COMPLETE, CANCELED FROM HMMOVE ORDER BY UNIQUEKEY",
              "SELECT UniqueKey, Complete, WatchEndPerNo FROM HMWatchLog ORDER BY UniqueKey", "SELECT COUNT(*) FROM HMLOG",
              "SELECT ACTIVE, COMPLETED FROM HMVISIT", "SELECT UNIQUEKEY, ACTIVE, TOTALTIME FROM HMVSTLOG ORDER BY UNIQUEKEY",
              "SELECT CheckOutReasonCode FROM CheckInOut", "SELECT Returned FROM HMIssuedProp", "SELECT PROPRELEASE FROM HMIPROP",
              "SELECT RELEASE FROM HMPITEMS", "SELECT COUNT(*) FROM InmateProgramRemoval",
              "SELECT COUNT(*) FROM JURISDICTIONHISTORY WHERE EndDate IS NULL"}) {
            QSqlQuery q = m_access.admin.exec(QLatin1String(sql));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i) text += q.value(i).toString() + u'|';
            text += u'\n';
        }
        return text;
    }

    std::unique_ptr<TdtmMastCfg> m_mastCfg;
    QString m_key;
};

// The booking moves to history with its keys; everything that held the inmate
// as present is closed.
TEST_F(Release, MovesTheBookingToHistoryAndClosesWhatHeldTheInmate)
{
    ASSERT_TRUE(release()) << m_prompt.texts().join(u'\n').toStdString();
    // The billing period ends with the release (no release date on the row: now).
    EXPECT_EQ(plat::Values::fromDb(scalar(QStringLiteral("SELECT EndDate FROM JURISDICTIONHISTORY WHERE BookNo = 'BK1'")),
                                   plat::DataType::DateTime)
                  .toDateTime()
                  .date(),
              QDate(2024, 6, 15));
    // The flag tells the module's callers that the release went through; the failure test expects
    // it to stay false.
    EXPECT_TRUE(module().xbIsRelease);

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK")).toInt(), 0);
    // The history row keeps the booking's person and unique key. NAMERELEAS becomes 1 and ACCOUNT
    // goes from 1 to 0, while CELLKEY still names cell 1 although that cell is free by now.
    QSqlQuery h = m_access.admin.exec(QStringLiteral("SELECT VORNID, UNIQUEKEY, NAMERELEAS, ACCOUNT, CELLKEY, LNAME FROM HMHISTO WHERE BOOKNO = 'BK1'"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), QStringLiteral("P1"));
    EXPECT_EQ(h.value(1).toString(), m_key);
    EXPECT_EQ(h.value(2).toInt(), 1);
    EXPECT_EQ(h.value(3).toInt(), 0);
    EXPECT_EQ(h.value(4).toInt(), 1);
    EXPECT_EQ(h.value(5).toString(), QStringLiteral("ONE"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT HOLDMARK || '/' || JAILHIST FROM MNI WHERE VORNID = 'P1'")).toString(), QStringLiteral("0/1"));

    // Two open watches: two officer-log rows with the configured code, both watches completed by the officer.
    QSqlQuery log = m_access.admin.exec(
        QStringLiteral("SELECT WatchLogFKey, LogEntry, LogCode, CodeDesc, PerNo, DOORMSCODE, DoormsDesc, FACICODE, CellNo, JailLogNo "
                       "FROM HMLOG ORDER BY WatchLogFKey"));
    // logged collects the watch keys to prove one row for each open watch; numbers collects the
    // log numbers to prove they differ.
    QStringList logged, numbers;
    // Apart from watch key and number the two rows are alike. They still name the dorm and the
    // cell he was in, so those must be known to the release even though it also frees the cell.
    while (log.next()) {
        logged << log.value(0).toString();
        numbers << log.value(9).toString();
        EXPECT_EQ(log.value(1).toString(), QStringLiteral("Watch Closed Automatically Due To Inmate Release"));
        EXPECT_EQ(log.value(2).toString(), QStringLiteral("WCL"));
        EXPECT_EQ(log.value(3).toString(), QStringLiteral("Watch closed"));
        EXPECT_EQ(log.value(4).toString(), QStringLiteral("E100"));
        EXPECT_EQ(log.value(5).toString(), QStringLiteral("D1"));
        EXPECT_EQ(log.value(6).toString(), QStringLiteral("East Dorm"));
        EXPECT_EQ(log.value(7).toString(), QStringLiteral("MAIN"));
        EXPECT_EQ(log.value(8).toString(), QStringLiteral("A101*A1"));
    }
    EXPECT_EQ(logged, (QStringList{QStringLiteral("W1"), QStringLiteral("W2")}));
    // Each log row needs a number of its own, even when both are written within the same release.
    EXPECT_NE(numbers.value(0), numbers.value(1));
    // Two and not three: W0 is complete as well but has no closing officer, so it falls outside
    // the condition.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMWatchLog WHERE Complete = 1 AND WatchEndPerNo = 'E100'")).toInt(), 2);

    // Visits: the list ends; the visit begun at 9:00 ends at 10:00, the one logged for 11:30 at its own start.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ACTIVE || '/' || COMPLETED FROM HMVISIT")).toString(), QStringLiteral("0/1"));
    QSqlQuery v = m_access.admin.exec(QStringLiteral("SELECT UNIQUEKEY, TIMEOUT, TOTALTIME, ACTIVE, COMPLETED FROM HMVSTLOG ORDER BY UNIQUEKEY"));
    // VL1 runs from 9:00 to 10:00, one hour. Ending VL2 at 10:00 would make it last minus ninety
    // minutes, so it ends at its own start with a total of zero.
    const QList<std::pair<QTime, QString>> expected = {{QTime(10, 0), QStringLiteral("01:00:00")}, {QTime(11, 30), QStringLiteral("00:00:00")}};
    for (const auto &[out, total] : expected) {
        ASSERT_TRUE(v.next());
        EXPECT_EQ(plat::Values::fromDb(v.value(1), plat::DataType::DateTime).toDateTime().time(), out);
        EXPECT_EQ(v.value(2).toString(), total);
        EXPECT_EQ(v.value(3).toInt(), 0);
        EXPECT_EQ(v.value(4).toInt(), 1);
    }

    // Each visit the release ended is in the transaction log as a desk's check-out is.
    QSqlQuery ends = m_access.admin.exec(
        QStringLiteral("SELECT KEY1, KEY2, KEY3, EVENT_TABLE, EVENT FROM JAILTRANSLOG WHERE NOTE2 = 'Check Out Visitor'"));
    // Counted by hand because the loop would pass without a single check if the query returned no
    // rows.
    int ended = 0;
    while (ends.next()) {
        ++ended;
        EXPECT_EQ(QStringList({ends.value(0).toString(), ends.value(1).toString(), ends.value(2).toString(), ends.value(3).toString()}),
                  QStringList({QStringLiteral("V1"), QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("HMVISIT")}));
        EXPECT_EQ(ends.value(4).toInt(), int(etCheckOut));
    }
    // One entry for each visit log row, VL1 and VL2, although the visitor stands only once on the
    // inmate's list.
    EXPECT_EQ(ended, 2);

    // Cell and bed free, the reservation cancelled, the movements released.
    EXPECT_EQ(onCell(1), 0);
    EXPECT_EQ(bedFree(11), 1);
    // The bed's link to the booking must go too, or bed 31 would stay reserved for someone no
    // longer in jail.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ReserveBookFKey FROM CFGBED WHERE BEDNO = 31")).isNull());
    // A cancelled reservation is not a completed move, so COMPLETE has to stay 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE DEST LIKE 'Reserve Cell%' AND CANCELED = 1 AND COMPLETE = 0")).toInt(), 1);
    // Covers the reservation's movement and MV99 alike: none may remain unreleased.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE RELEASED = 0")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Cancel Reservation (Cell Assignment)' AND KEY3 = 'C301*C1'")).toInt(), 1);

    // The open check-in is closed with reason -2, where the check-in itself was stored with -1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CheckOutReasonCode FROM CheckInOut")).toInt(), -2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Returned FROM HMIssuedProp")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PROPRELEASE FROM HMIPROP")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT RELEASE FROM HMPITEMS")).toInt(), 1);
}

// A failure early (the person index), in the middle (the officer log), late
// (the history row) or after the steps (the billing period) leaves the
// booking, the index, the cell, the visits and the rest as they were.
TEST_F(Release, FailureAtAnyStepLeavesEverythingAsItWas)
{
    // Taken once, before the first failure; every round is compared with this same text, so damage
    // from one round cannot pass as the starting point of the next.
    const QString before = state();
    struct Point {
        const char *table, *kind;
    };
    // The points follow the order in which the release writes, so each round has more finished
    // work to take back than the one before.
    for (const Point p : {Point{"MNI", "UPDATE"}, Point{"HMLOG", "INSERT"}, Point{"HMHISTO", "INSERT"},
                          Point{"JURISDICTIONHISTORY", "UPDATE"}}) {
        SCOPED_TRACE(p.table);
        refuse(QLatin1String(p.table), QLatin1String(p.kind));
        // Emptied in each round, so the message checked below must come from this failure.
        m_prompt.clear();
        EXPECT_FALSE(release());
        EXPECT_FALSE(m_prompt.texts().isEmpty());
        EXPECT_FALSE(module().xbIsRelease);
        // For the billing period this includes the booking's move to history, which was already
        // done when the update was refused.
        EXPECT_EQ(state(), before);
        // Without this the MNI refusal would still be in force in the next round and stop the
        // release before it reached the later tables.
        allow(QLatin1String(p.table), QLatin1String(p.kind));
    }
    // The booking in hand is still there to release.
    EXPECT_TRUE(release()) << m_prompt.texts().join(u'\n').toStdString();
}

// The release's windows with their texts and steps: the checks, the move to
// history, the unlocking. Each is closed again after a failure in the
// middle, at the move to history, and after the release, and no message
// comes while one is up.
TEST_F(Release, ProgressWindowsCloseAfterFailureAndSuccess)
{
    // In the summary a window appears as "show" with caption, text and three numbers, followed by
    // its steps counted together and its closing.
    const QString caption = QStringLiteral("show Loading Inmate Record...|");
    const QString checks = caption + QStringLiteral(
        "Please while the system validation release data. Interrupting this process may cause errors. (Can take couple of seconds)|");
    const QString toHistory = caption + QStringLiteral(
        "Please wait, inmate release data transfer to history in progress... (Can take couple of seconds, (DON'T INTERRUPT)|");
    // Taken before the first release and emptied before each one, so a summary holds the windows
    // of a single run.
    NotingProgress &progress = watchProgress();
    // The history window steps once for each field of the booking, so the number is read from the
    // dataset and not fixed. With 40 fields the window would be expected as 42/0/1 and the steps
    // as x40.
    const int fields = int(module().tblHoldmark->fieldNames().size());
    // The windows up to and including the move to history. A refused HMHISTO insert ends here, and
    // a successful release begins with the same entries, so both expectations share this list.
    const QStringList untilHistory{checks + QStringLiteral("100/0/10"), QStringLiteral("step x10"), QStringLiteral("close"),
                                   toHistory + QStringLiteral("%1/0/1").arg(fields + 2), QStringLiteral("step x%1").arg(fields),
                                   QStringLiteral("close")};
    const struct {
        const char *table;
        QStringList events;
    } failures[] = {
        // The officer log: after the person index, the movements and the reservation.
        {"HMLOG", {checks + QStringLiteral("100/0/10"), QStringLiteral("step x3"), QStringLiteral("close")}},
        {"HMHISTO", untilHistory},
    };
    // Each failure is lifted again at the end of its round, which leaves the booking ready for the
    // successful release below.
    for (const auto &f : failures) {
        SCOPED_TRACE(f.table);
        refuse(QLatin1String(f.table), QStringLiteral("INSERT"));
        progress.clear();
        m_prompt.clear();
        EXPECT_FALSE(release());
        // A failure in the officer log stops after three of the ten steps, yet the closing must
        // still be recorded.
        EXPECT_EQ(progress.summary(), f.events);
        EXPECT_FALSE(progress.Showing());
        // The window has to be gone before the error message appears, not just by the time the
        // release returns.
        EXPECT_EQ(progress.messagesWhileShown, 0);
        // value(0) yields an empty text if no message came, so the check then fails without
        // reading past the end of the list.
        EXPECT_TRUE(m_prompt.texts().value(0).endsWith(QStringLiteral(" On: TdtmHoldmark.GoReleaseInmate")));
        allow(QLatin1String(f.table), QStringLiteral("INSERT"));
    }
    progress.clear();
    ASSERT_TRUE(release()) << m_prompt.texts().join(u'\n').toStdString();
    // Then the billing period and the booking list under a window of their own.
    const QString updating = caption + QStringLiteral(
        "Please wait while system updates inmate's record. Interrupting this process may cause errors. (Can take couple of seconds)|");
    // After the history window the checks text comes up once more, with its own range and three
    // steps, before the window for updating the record.
    EXPECT_EQ(progress.summary(), untilHistory + QStringList({checks + QStringLiteral("8/0/1"), QStringLiteral("step x3"),
                                                              QStringLiteral("close"), updating + QStringLiteral("10/0/1"),
                                                              QStringLiteral("step x5"), QStringLiteral("close")}));
    EXPECT_FALSE(progress.Showing());
    EXPECT_EQ(progress.messagesWhileShown, 0);
}

// Without the release right nothing happens.
// Two desks with the same booking in hand: the one that comes second is told
// the booking was released already, and nothing changes.
TEST_F(Release, ABookingReleasedAtAnotherDeskIsNotReleasedAgain)
{
    // A connection of its own plays the other desk, while this desk's module still has BK1 loaded
    // from the fixture.
    auto other = m_access.site.newWorkstation();
    {
        plat::Transaction tx(*other);
        // The copy has to come before the delete, since it reads the row from HOLDMARK. Both
        // belong to one transaction, committed before this desk tries its release.
        other->exec(QStringLiteral("INSERT INTO HMHISTO (BOOKNO, VORNID, LNAME, FNAME, NAMERELEAS, UNIQUEKEY) "
                                   "SELECT BOOKNO, VORNID, LNAME, FNAME, 1, UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = 'BK1'"));
        other->exec(QStringLiteral("DELETE FROM HOLDMARK WHERE BOOKNO = 'BK1'"));
        tx.commit();
    }
    // Taken after the other desk's release, so "nothing changes" is measured from the booking
    // already being in history.
    const QString before = state();
    m_prompt.clear();
    EXPECT_FALSE(release());
    // The whole list is compared: exactly one message, naming the booking.
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("The booking BK1 has already been released. On: TdtmHoldmark.ReleaseInmate")});
    EXPECT_EQ(state(), before);
}

// With LA in place of the fixture's FA the release must return false before it writes to any of
// the tables in state().
TEST_F(Release, NeedsTheReleaseRight)
{
    const QString before = state();
    module().xsHMRELAccessLevel = QStringLiteral("LA");
    EXPECT_FALSE(release());
    EXPECT_EQ(state(), before);
}

// Days served count to today while in jail, a half to the even day.
TEST_F(Release, DaysServedCountToTodayAndRoundHalvesToEven)
{
    // A dataset in memory with just the two date fields is enough, as GetDaysServe takes the
    // dataset as an argument.
    plat::Dataset ds;
    ds.addField(QStringLiteral("BookDate"), plat::DataType::DateTime);
    ds.addField(QStringLiteral("RelDate"), plat::DataType::DateTime);
    ds.createDataSet();
    // A null release date stands for an inmate still in jail, so the days run to today.
    const QVariant none(QMetaType::fromType<QDateTime>());
    struct Case {
        QDateTime book;
        QVariant rel;
        int days;
    };
    // Days run to the start of today, 15 June: from noon on 1 June that is 13.5, from noon on 2
    // June 12.5. Rounding halves up would give 14 and 13; the expected 14 and 12 show the even day
    // winning. In the last case the release lies nine days before the booking date, and the result
    // is 9 without a sign.
    const Case cases[] = {
        {QDateTime(QDate(2024, 6, 1), QTime(0, 0)), none, 14},
        {QDateTime(QDate(2024, 6, 1), QTime(12, 0)), none, 14},  // 13.5
        {QDateTime(QDate(2024, 6, 2), QTime(12, 0)), none, 12},  // 12.5
        {QDateTime(QDate(2024, 6, 10), QTime(0, 0)), QDateTime(QDate(2024, 6, 1), QTime(0, 0)), 9},
    };
    for (const Case &c : cases) {
        // The appended row must be the current one, since the method is given the dataset and no
        // row number; the two empty dates leave the row as the only source of values.
        ds.appendRecord({c.book, c.rel});
        EXPECT_EQ(module().GetDaysServe(QDateTime(), QDateTime(), ds), c.days) << c.book.toString(Qt::ISODate).toStdString();
    }
}

// The release predicates on stored data.
TEST_F(Release, PredicatesReadTheBookingAndThePerson)
{
    TdtmHoldmark &m = module();
    EXPECT_FALSE(m.InmateHasWarrants(QStringLiteral("P1")));
    // An unknown person number gives a plain false, not an error.
    EXPECT_FALSE(m.InmateHasWarrants(QStringLiteral("NOBODY")));
    exec(QStringLiteral("UPDATE MNI SET WARACT = 1 WHERE VORNID = 'P1'"));
    EXPECT_TRUE(m.InmateHasWarrants(QStringLiteral("P1")));

    EXPECT_FALSE(m.InmateHasSealedCases(QStringLiteral("BK1")));
    // Takes no booking number: it answers for the booking in hand, BK1 from the fixture.
    EXPECT_FALSE(m.AnyCaseNoBond());
    // One case serves both questions: SEAL makes it sealed, and BONDNONE without CANCEL makes it a
    // case with no bond.
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, SEAL, CANCEL, BONDNONE, UNIQUEKEY) VALUES ('BK1', 'P1', 'CASE0001', 1, 1, 0, 1, 'CS1')"));
    EXPECT_TRUE(m.InmateHasSealedCases(QStringLiteral("BK1")));
    EXPECT_TRUE(m.AnyCaseNoBond());
    // The case keeps its BONDNONE mark, so the change to false comes from the cancellation alone.
    exec(QStringLiteral("UPDATE HMCASE SET CANCEL = 1"));
    EXPECT_FALSE(m.AnyCaseNoBond());

    // BK1 is still a current booking, so it counts among all bookings but not among the released
    // ones.
    EXPECT_EQ(m.GetTimesInJail(TdtmHoldmark::TTimesInJail::AllBookings, QStringLiteral("P1")), 1);
    EXPECT_EQ(m.GetTimesInJail(TdtmHoldmark::TTimesInJail::ReleasedBookings, QStringLiteral("P1")), 0);
}

/*
 * Exercises cell assignment, moves, reservations, keep-away checks and property release against a
 * database. A typical test stores bookings, calls a method of m_cell, and then compares the rows
 * left in HOLDMARK, CfgCell, CFGBED and HMMOVE, partly through fixture helpers such as onCell,
 * bedFree and housing. The steps of a test build on each other: an assignment made early is the
 * starting state for the next one. Prompts are recorded in m_prompt, which is how failures that
 * are answered with a return value are seen. One test needs two concurrent sessions and runs on
 * PostgreSQL only.
 */
#include "booking/utHMCellAssignment.h"
#include "tests/booking/CellSite.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <functional>
#include <memory>

using holdmarktest::CellSite;
using holdmarktest::NotingProgress;

// Into a cell, to another bed of it, to another cell: the counters follow the
// booking, the beds swap their flags and the booking's housing texts follow.
TEST_F(CellSite, AssignmentMovesCountersBedsAndHousingTexts)
{
    store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL")});
    TdtmCell &c = *m_cell;

    // The arguments are the booking, the cell key and the bed number. BED keeps the number 11,
    // while CELLNO joins the cell's text and the bed's label as A101*A1.
    ASSERT_TRUE(c.AssignInmateToCell(QStringLiteral("BK1"), 1, 11));
    EXPECT_EQ(onCell(1), 1);
    EXPECT_EQ(bedFree(11), 0);
    EXPECT_EQ(housing(QStringLiteral("BK1"), "CELLKEY"), QStringLiteral("1"));
    EXPECT_EQ(housing(QStringLiteral("BK1"), "BED"), QStringLiteral("11"));
    EXPECT_EQ(housing(QStringLiteral("BK1"), "CELLNO"), QStringLiteral("A101*A1"));
    EXPECT_EQ(housing(QStringLiteral("BK1"), "CELLLOCATION"), QStringLiteral("Phase 1 Floor 2 Tower A Pod P1 Cell A101 | Bed A1"));
    EXPECT_EQ(housing(QStringLiteral("BK1"), "TOWER"), QStringLiteral("A"));
    EXPECT_EQ(housing(QStringLiteral("BK1"), "FACILITY"), QStringLiteral("Main Jail"));

    // Within one cell the count must stay at 1: the booking is counted once, not once for each bed
    // it has had. Only the bed flags change places.
    ASSERT_TRUE(c.AssignInmateToCell(QStringLiteral("BK1"), 1, 12));
    EXPECT_EQ(onCell(1), 1);
    EXPECT_EQ(bedFree(11), 1);
    EXPECT_EQ(bedFree(12), 0);

    // Across cells both counters move, from 1 and 0 to 0 and 1, and the bed in the old cell
    // becomes free again.
    ASSERT_TRUE(c.AssignInmateToCell(QStringLiteral("BK1"), 2, 21));
    EXPECT_EQ(onCell(1), 0);
    EXPECT_EQ(onCell(2), 1);
    EXPECT_EQ(bedFree(12), 1);
    EXPECT_EQ(bedFree(21), 0);
    // A bed without a label: the cell's text alone, no "*".
    EXPECT_EQ(housing(QStringLiteral("BK1"), "CELLNO"), QStringLiteral("B201"));
    // The long text falls back to the bed number, 21, where the bed has no label.
    EXPECT_EQ(c.GetAssignedCellAndBedLongDescription(QStringLiteral("BK1")), QStringLiteral("Phase 1 Floor 2 Tower B Cell B201 | Bed 21"));

    // Decrementing an empty cell changes nothing.
    c.SubtracInmateFromCell(1);
    // The move to cell 2 had already emptied cell 1, so a plain decrement would leave -1.
    EXPECT_EQ(onCell(1), 0);
}

// A failed post of the booking row leaves the counters and the bed flags as they were.
TEST_F(CellSite, FailedAssignmentChangesNothing)
{
    store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL")});
    ASSERT_TRUE(m_cell->AssignInmateToCell(QStringLiteral("BK1"), 1, 11));
    // Set only after the first assignment, which has to succeed to give the failed one a state to
    // preserve.
    refuse(QStringLiteral("HOLDMARK"));
    // Cleared so that the last text below belongs to the refused assignment.
    m_prompt.clear();

    EXPECT_FALSE(m_cell->AssignInmateToCell(QStringLiteral("BK1"), 2, 21));
    // Still the state of the first assignment: one inmate in cell 1 on bed 11, cell 2 empty and
    // bed 21 free. A counter or flag written without being undone would show here.
    EXPECT_EQ(onCell(1), 1);
    EXPECT_EQ(onCell(2), 0);
    EXPECT_EQ(bedFree(11), 0);
    EXPECT_EQ(bedFree(21), 1);
    EXPECT_EQ(housing(QStringLiteral("BK1"), "CELLKEY"), QStringLiteral("1"));
    ASSERT_FALSE(m_prompt.texts().isEmpty());
    // Only the end of the message is compared, so the wording before the procedure name may vary.
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" / Procedure : TdtmCell.AssignInmateToCell")));
}

// The assignment steps the caller's progress window once when one is open,
// and leaves it to the caller, after a failure too; without one nothing shows.
TEST_F(CellSite, AssignmentStepsAnOpenProgressWindow)
{
    store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL")});
    NotingProgress &progress = watchProgress();
    ASSERT_TRUE(m_cell->AssignInmateToCell(QStringLiteral("BK1"), 1, 11));
    // No window has been shown yet, so the assignment must neither open nor step one.
    EXPECT_TRUE(progress.events.isEmpty());

    progress.Show(QStringLiteral("Loading Inmate Record..."), QStringLiteral("Assigning"), 100, 0, 10);
    ASSERT_TRUE(m_cell->AssignInmateToCell(QStringLiteral("BK1"), 1, 12));
    refuse(QStringLiteral("HOLDMARK"));
    EXPECT_FALSE(m_cell->AssignInmateToCell(QStringLiteral("BK1"), 2, 21));
    // Two assignments ran under the open window, one posted and one refused, and together they
    // leave a single step. No closing event may appear either.
    EXPECT_EQ(progress.summary(), (QStringList{QStringLiteral("show Loading Inmate Record...|Assigning|100/0/10"), QStringLiteral("step x1")}));
    EXPECT_TRUE(progress.Showing());
}

// The move row: the booking's next number, the destination text, a completed
// cell move with the signed-in officer's employee key.
TEST_F(CellSite, CellMoveRowCarriesItsValuesAndTheOfficer)
{
    store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL")});
    // Gives the booking a city and state, which the move row is expected to carry as TAMPA and FL.
    exec(QStringLiteral("UPDATE HOLDMARK SET CITY = 'TAMPA', STATE = 'FL' WHERE BOOKNO = 'BK1'"));
    // The two texts are joined with " - " into DEST, and the last argument ends up in CELLKEY.
    ASSERT_TRUE(m_cell->AddCellMovementToMoveTable(QStringLiteral("BK1"), QStringLiteral("Move To Cell"), QStringLiteral("A101*A1"), 1));

    // The checks below read by position, so the order of these columns is fixed: a new one belongs
    // at the end.
    QSqlQuery q = m_access.admin.exec(
        QStringLiteral("SELECT MOVENO, MOVEInt, VORNID, DEST, MOVETYPE, COMPLETE, CANCELED, TRANSREQ, JUDGE, VEHICLE, COURT, FACICODE, "
                       "CITY, STATE, CELLKEY, CreatedByFKey, DATE, SCHMOVDATE FROM HMMOVE WHERE BOOKNO = 'BK1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("MOV0001"));
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("P1"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Move To Cell - A101*A1"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("C"));
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 0);
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("NONE"));
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("NONE"));
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("NONE"));
    EXPECT_EQ(q.value(11).toString(), QStringLiteral("MAIN"));
    EXPECT_EQ(q.value(12).toString(), QStringLiteral("TAMPA"));
    EXPECT_EQ(q.value(13).toString(), QStringLiteral("FL"));
    EXPECT_EQ(q.value(14).toInt(), 1);
    // The officer is recorded by the UNIQUEKEY of the employee row, not by the personnel number
    // E100.
    EXPECT_EQ(q.value(15).toString(),
              scalar(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = 'E100'")).toString());
    // Without this, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(q.value(15).toString().isEmpty());
    EXPECT_FALSE(q.value(16).isNull());
    EXPECT_FALSE(q.value(17).isNull());
    // One call writes exactly one move row.
    EXPECT_FALSE(q.next());
}

// Keep-away at cell and dorm level: P1's enemy P2 sleeps in cell A; P3,
// also on the list, is released; P4, also on it, has bed 31 of C reserved.
TEST_F(CellSite, KeepAwayAtCellAndDormLevel)
{
    store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL")});
    store({QStringLiteral("BK2"), QStringLiteral("P2"), QStringLiteral("TWO"), QStringLiteral("BO")});
    store({QStringLiteral("BK3"), QStringLiteral("P3"), QStringLiteral("THREE"), QStringLiteral("CY")});
    const QString bk4 = store({QStringLiteral("BK4"), QStringLiteral("P4"), QStringLiteral("FOUR"), QStringLiteral("DI")});
    // Puts P2, P3 and P4 on the list of P1, the inmate for whom the cells are tested.
    for (const char *e : {"P2", "P3", "P4"}) enemyOf(QStringLiteral("P1"), QLatin1String(e));
    ASSERT_TRUE(m_cell->AssignInmateToCell(QStringLiteral("BK2"), 1, 11));
    ASSERT_TRUE(m_cell->AssignInmateToCell(QStringLiteral("BK3"), 2, 21));
    // BK3 keeps its place in cell 2 and is only marked released, so the rows below show that the
    // mark alone takes it out of the count.
    exec(QStringLiteral("UPDATE HOLDMARK SET NAMERELEAS = 1 WHERE BOOKNO = 'BK3'"));
    // A reservation names its booking by the key that store returned, not by the booking number.
    exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = :K WHERE BEDNO = 31"), {{QStringLiteral("K"), bk4}});

    struct Case {
        bool cellLevel;
        int cell;
        bool housed, reserved;
    };
    // The fields are cell level, cell, housed, reserved. At cell level only P2's own cell 1 is
    // housed, as cell 2 has just the released P3. At dorm level cell 2 becomes a conflict too,
    // because P2 sleeps in the same dorm, while cell 3 lies outside it. P4's reservation touches
    // cell 3 alone at either level.
    const Case cases[] = {
        {true, 1, true, false}, {true, 2, false, false}, {true, 3, false, true},
        {false, 1, true, false}, {false, 2, true, false}, {false, 3, false, true},
    };
    for (const Case &k : cases) {
        // The level is a setting on the shared module and not an argument, so it has to be set
        // before each pair of calls.
        module().FKeepFromAtCellLevel = k.cellLevel;
        SCOPED_TRACE(QStringLiteral("cell level %1, cell %2").arg(k.cellLevel).arg(k.cell).toStdString());
        EXPECT_EQ(m_cell->InmateEnemyHouseOnDormCell(k.cell, QStringLiteral("P1"), QStringLiteral("BK1"), QString()), k.housed);
        EXPECT_EQ(m_cell->InmateEnemyReserveOnDormCell(k.cell, QStringLiteral("P1")), k.reserved);
    }
    // The bed the inmate is leaving does not count.
    module().FKeepFromAtCellLevel = true;
    // P2 is the only enemy in cell 1 and sleeps in bed 11, so passing that bed turns the earlier
    // true into false.
    EXPECT_FALSE(m_cell->InmateEnemyHouseOnDormCell(1, QStringLiteral("P1"), QStringLiteral("BK1"), QStringLiteral("11")));
    // Every list naming P2 learns where P2 now lives; other rows keep theirs.
    enemyOf(QStringLiteral("P9"), QStringLiteral("P2"));
    m_cell->UpdateKeepFromListInmateCell(QStringLiteral("P2"), QStringLiteral("Main Jail"), QStringLiteral("A101*A1"));
    // The two rows are those of P1 and P9. The next count, over all rows with a cell, is also 2,
    // so the entries for P3 and P4 were left alone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMKPFROM WHERE KPF_MNINO = 'P2' AND FACILITY = 'Main Jail' AND CELLNO = 'A101*A1'")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMKPFROM WHERE CELLNO IS NOT NULL")).toInt(), 2);
    // Without the list to read, both tests answer a conflict.
    exec(QStringLiteral("ALTER TABLE HMKPFROM RENAME TO HMKPFROM_GONE"));
    m_prompt.clear();
    // Cell 2 gave no conflict at cell level before the table was renamed, so true can only come
    // from the failed read. An unreadable list has to count as a conflict, or an inmate could be
    // housed beside an enemy.
    EXPECT_TRUE(m_cell->InmateEnemyHouseOnDormCell(2, QStringLiteral("P1"), QStringLiteral("BK1"), QString()));
    EXPECT_TRUE(m_cell->InmateEnemyReserveOnDormCell(2, QStringLiteral("P1")));
    // Each failed test reports once and returns its answer instead of throwing.
    ASSERT_EQ(m_prompt.texts().size(), 2);
    EXPECT_TRUE(m_prompt.texts().at(0).endsWith(QStringLiteral(" On: InmateEnemyHouseOnDormCell")));
    EXPECT_TRUE(m_prompt.texts().at(1).endsWith(QStringLiteral(" On: InmateEnemyReserveOnDormCell")));
}

// A reservation move is open until it is completed or cancelled; the bed's
// reservation columns are cleared, the reserving officer stays.
TEST_F(CellSite, ReservationIsCompletedOrCancelled)
{
    const QString key = store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL")});
    // Without a reservation there is nothing to complete, and the answer is false.
    EXPECT_FALSE(m_cell->ReserveComplete(key));

    // Both endings run on the same booking and bed, each with a new move row.
    for (const bool complete : {true, false}) {
        // The returned text is the UNIQUEKEY of the new move row, by which the row is read back
        // and linked to the bed.
        const QString move = m_cell->AddReserveCellMovementRecord(QStringLiteral("BK1"), QStringLiteral("C301*C1"), 3);
        ASSERT_FALSE(move.isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("SELECT COMPLETE FROM HMMOVE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), move}}).toInt(), 0);
        // A reservation leaves the date empty, whereas the completed cell move in the earlier test
        // has it filled.
        EXPECT_TRUE(scalar(QStringLiteral("SELECT SCHMOVDATE FROM HMMOVE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), move}}).isNull());
        // Links bed 31 to the booking and to the move by hand. The description, completion and
        // cancellation called below all start from the booking's key, so they depend on this link.
        exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = :B, ReserveMoveFKey = :M, ReservedByFKey = 'EMP', "
                            "ReserveDateTime = :T WHERE BEDNO = 31"),
             {{QStringLiteral("B"), key}, {QStringLiteral("M"), move}, {QStringLiteral("T"), QDateTime(QDate(2024, 6, 15), QTime(9, 0))}});
        EXPECT_EQ(m_cell->GetReservedCellAndBedShortDescription(key), QStringLiteral("C301*C1"));

        ASSERT_TRUE(complete ? m_cell->ReserveComplete(key) : m_cell->UnreserveCell(key));
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT COMPLETE, CANCELED FROM HMMOVE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), move}});
        ASSERT_TRUE(q.next());
        // Exactly one of the two flags is set: completing gives 1 and 0, cancelling gives 0 and 1.
        EXPECT_EQ(q.value(0).toInt(), complete ? 1 : 0);
        EXPECT_EQ(q.value(1).toInt(), complete ? 0 : 1);
        QSqlQuery b = m_access.admin.exec(
            QStringLiteral("SELECT ReserveBookFKey, ReserveMoveFKey, ReserveDateTime, ReservedByFKey FROM CFGBED WHERE BEDNO = 31"));
        ASSERT_TRUE(b.next());
        EXPECT_TRUE(b.value(0).isNull());
        EXPECT_TRUE(b.value(1).isNull());
        EXPECT_TRUE(b.value(2).isNull());
        EXPECT_EQ(b.value(3).toString(), QStringLiteral("EMP"));
        // The text is found through the bed's reservation, so it is empty once those columns are
        // cleared.
        EXPECT_EQ(m_cell->GetReservedCellAndBedShortDescription(key), QString());
    }
}

// One reservation ended at two workstations at once: the second read the bed
// before the first committed and waits at its write. It then finds the bed no
// longer the booking's and ends nothing: the first's cancellation stands and
// the second's caller writes no log row. (A SQLite transaction holds the site
// from its start: the second reads only after the first committed.)
TEST_F(CellSite, AReservationEndedAtAnotherWorkstationMeanwhileIsNotEndedAgain)
{
    if (m_access.admin.engine() != plat::Engine::PostgreSQL) GTEST_SKIP() << "the second workstation cannot read before the first commits";
    const QString key = store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL")});
    const QString move = m_cell->AddReserveCellMovementRecord(QStringLiteral("BK1"), QStringLiteral("C301*C1"), 3);
    exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = :B, ReserveMoveFKey = :M WHERE BEDNO = 31"),
         {{QStringLiteral("B"), key}, {QStringLiteral("M"), move}});
    plat::Connection &jail = *m_cell->dbJail;
    const QString address = jail.connectionString();
    // The watcher has a connection of its own, because the first one is inside an open transaction
    // while the locks are being observed.
    auto watcher = m_access.site.newWorkstation();
    const auto waitingForALock = [&] {
        // Counts every session of this database that is blocked on a lock, not the second
        // workstation in particular, so nothing else may be waiting there during the test.
        QSqlQuery q = watcher->exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                   "AND wait_event_type = 'Lock'"));
        return q.next() && q.value(0).toInt() > 0;
    };

    // The transaction and the call below share one connection, so the cancellation stays
    // uncommitted and its row locks are held until first.commit().
    plat::Transaction first(jail);
    ASSERT_TRUE(m_cell->UnreserveCell(key, &jail));
    // Minus one means that the call never finished, which keeps a failed thread apart from the
    // answers 0 and 1.
    int secondEnded = -1;
    QString failure;
    // The lambda writes secondEnded and failure by reference, so they may be read only after
    // wait() has returned. Exceptions are turned into text here because none may leave the
    // thread's function.
    std::unique_ptr<QThread> second(QThread::create([&] {
        try {
            // Opened inside the thread, since a Qt database connection may be used only by the
            // thread that created it. The private session keeps its transaction separate from the
            // first.
            plat::Connection other;
            other.setPrivateSession(true);
            other.setConnectionString(address);
            plat::Transaction transaction(other);
            secondEnded = m_cell->ReserveComplete(key, &other) ? 1 : 0;
            transaction.commit();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }));
    second->start();
    // Until the second workstation waits at its write; a bound only against a fault.
    bool waiting = false;
    // Stops as soon as a waiter is seen, and otherwise after 6000 sleeps of 10 ms, about a minute.
    // Committing earlier would let the second read the bed after the change, and the overlap would
    // not be tested.
    for (int i = 0; i < 6000 && !(waiting = waitingForALock()); ++i) QThread::msleep(10);
    // EXPECT and not ASSERT: the test has to go on to the commit and the wait, as returning here
    // would leave the thread blocked on the first transaction.
    EXPECT_TRUE(waiting) << "the second workstation never waited for the first";
    first.commit();
    second->wait();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The second call ran to its end and answered false, with no exception.
    EXPECT_EQ(secondEnded, 0);
    QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT COMPLETE, CANCELED FROM HMMOVE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), move}});
    ASSERT_TRUE(q.next());
    // A second ending that overwrote the first would have left COMPLETE at 1.
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), 1);
}

// Availability and the texts of bookings and beds that lack something.
TEST_F(CellSite, AvailabilityAndDescriptions)
{
    store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL")});
    store({QStringLiteral("BK2"), QStringLiteral("P2"), QStringLiteral("TWO"), QStringLiteral("BO")});
    ASSERT_TRUE(m_cell->AssignInmateToCell(QStringLiteral("BK1"), 1, 11));
    // Cell 1 has two beds: with one taken it is still available, with both taken it is not. An
    // unknown cell such as 99 counts as unavailable.
    EXPECT_TRUE(m_cell->CellAvailable(1));
    ASSERT_TRUE(m_cell->AssignInmateToCell(QStringLiteral("BK2"), 1, 12));
    EXPECT_FALSE(m_cell->CellAvailable(1));
    EXPECT_FALSE(m_cell->CellAvailable(99));
    // ALLOWMANY lifts the limit, so the cell is available again with both beds still taken.
    exec(QStringLiteral("UPDATE CfgCell SET ALLOWMANY = 1 WHERE CELLKEY = 1"));
    EXPECT_TRUE(m_cell->CellAvailable(1));
    // ALLOW = 0 closes a cell even when nobody is in it.
    exec(QStringLiteral("UPDATE CfgCell SET ALLOW = 0 WHERE CELLKEY = 3"));
    EXPECT_FALSE(m_cell->CellAvailable(3));
    EXPECT_FALSE(m_cell->BedAvailable(QStringLiteral("11"), 1));
    EXPECT_TRUE(m_cell->BedAvailable(QStringLiteral("31"), 3));
    EXPECT_EQ(m_cell->InmatesInCellCount(1), 2);

    EXPECT_EQ(m_cell->GetAssignedCellAndBedLongDescription(QStringLiteral("NOSUCH")), QStringLiteral("Cell not assigned"));
    // A bed text that is not a number reads as -1, and the long description then keeps the cell
    // part and ends in "No Bed Assigned".
    exec(QStringLiteral("UPDATE HOLDMARK SET BED = 'X' WHERE BOOKNO = 'BK2'"));
    EXPECT_EQ(m_cell->GetAssignedBed(QStringLiteral("BK2")), -1);
    EXPECT_EQ(m_cell->GetAssignedCellAndBedLongDescription(QStringLiteral("BK2")),
              QStringLiteral("Phase 1 Floor 2 Tower A Pod P1 Cell A101 | No Bed Assigned"));
    EXPECT_EQ(m_cell->GetCellAndBedShortDescription(21), QStringLiteral("B201"));
    // Unknown beds and cells give an empty text, unlike an unknown booking, which gets a sentence
    // of its own.
    EXPECT_EQ(m_cell->GetCellAndBedShortDescription(99), QString());
    EXPECT_EQ(m_cell->GetCellShortDescription(99), QString());
}

// Property released at release: records and items once, containers freed;
// a second release touches nothing.
TEST_F(CellSite, PropertyIsReleasedOnce)
{
    store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL")});
    // Two property records with one item each, which is why the counts further down are all 2.
    for (int i : {1, 2})
        exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, PROPERTYNO, PROPERTYInt, PROPRELEASE, UNIQUEKEY) VALUES ('BK1', :N, :I, 0, :K)"),
             {{QStringLiteral("N"), QStringLiteral("PRP%1").arg(i)}, {QStringLiteral("I"), i}, {QStringLiteral("K"), GetUniqueID()}});
    for (int i : {1, 2})
        exec(QStringLiteral("INSERT INTO HMPITEMS (BOOKNO, PROPERTYNO, PROPITEMNO, PROPITEMInt, CONTAINERID, RELEASE, UNIQUEKEY) "
                            "VALUES ('BK1', :N, 'IT1', 1, 0, 0, :K)"),
             {{QStringLiteral("N"), QStringLiteral("PRP%1").arg(i)}, {QStringLiteral("K"), GetUniqueID()}});
    EXPECT_FALSE(m_cell->InmatePropertyReleased(QStringLiteral("BK1")));

    // The name in the last argument goes to the items as RELEASENAME. The officer's number and the
    // person go to the records as RETOFFNO and RELEASETOMNINO.
    ASSERT_TRUE(m_cell->ReleasePropertyOnInmateRelease(QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("OFFICER PAT"),
                                                       QStringLiteral("E100"), QStringLiteral("ONE, AL")));
    EXPECT_TRUE(m_cell->InmatePropertyReleased(QStringLiteral("BK1")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMPITEMS WHERE RELEASE = 1 AND RELEASENAME = 'ONE, AL'")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMIPROP WHERE RETOFFNO = 'E100' AND RELEASETOMNINO = 'P1'")).toInt(), 2);

    // Marks the released rows, so that a second release which rewrote them would replace FIRST
    // with SOMEONE or E200.
    exec(QStringLiteral("UPDATE HMPITEMS SET RELEASENAME = 'FIRST'"));
    exec(QStringLiteral("UPDATE HMIPROP SET RETOFFNO = 'FIRST'"));
    // Having nothing left to release still counts as success.
    ASSERT_TRUE(m_cell->ReleasePropertyOnInmateRelease(QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("OTHER"),
                                                       QStringLiteral("E200"), QStringLiteral("SOMEONE")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMPITEMS WHERE RELEASENAME = 'FIRST'")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMIPROP WHERE RETOFFNO = 'FIRST'")).toInt(), 2);
}

// A cell's stored availability follows its count inside the move: the last
// bed taken makes it unavailable, a move out available again, and the cell
// assignment colours it by the same state. A cell that allows many stays
// available.
TEST_F(CellSite, AStoredCellFollowsItsCountThroughMovesInAndOut)
{
    for (const char *bookNo : {"BK1", "BK2"})
        store({QLatin1String(bookNo), QStringLiteral("P") + QLatin1String(bookNo), QStringLiteral("ONE"), QStringLiteral("AL")});
    exec(QStringLiteral("UPDATE CfgCell SET ALLOWMANY = 1, ALLOW = 1 WHERE CELLKEY = 3"));
    // Reads the AVAILABLE column as stored, so a value that was merely worked out on reading would
    // not pass.
    const auto stored = [this](int key) {
        return scalar(QStringLiteral("SELECT AVAILABLE FROM CfgCell WHERE CELLKEY = :K"), {{QStringLiteral("K"), key}}).toInt();
    };
    // The look of the cell's status as the cell assignment shows it, from the cell as stored.
    const auto look = [this](int key) {
        // The inner lambda returns a copy of the record, so the row outlives its query. AVAILABLE
        // is not selected: the look is worked out from the count and the settings, which makes it
        // an independent check on the stored value.
        const QSqlRecord row = [&] {
            QSqlQuery q = module().dbJAIL->exec(QStringLiteral("SELECT ALLOW, ALLOWMANY, ONCELL, MaintenanceHold FROM CfgCell WHERE CELLKEY = :K"),
                                                {{QStringLiteral("K"), key}});
            q.next();
            return q.record();
        }();
        return THMCellAssignment::CellLook([&row](const QString &field) { return row.value(field); }, QStringLiteral("Status"));
    };
    TdtmCell &c = *m_cell;
    // Holds the move as a function, so that it runs in the loop and not while the table is built.
    // cell1 and cell3 are the availability expected afterwards.
    struct Step {
        const char *what;
        std::function<bool()> move;
        int cell1, cell3;
    };
    // Each step starts from the state the previous one left. The count of cell 1 goes 1, 2, 1, 2,
    // so its availability goes 1, 0, 1, 0, while cell 3 stays at 1 even with its inmate in it.
    const Step steps[] = {
        {"the first of two beds taken", [&] { return c.AssignInmateToCell(QStringLiteral("BK1"), 1, 11); }, 1, 1},
        {"the last bed taken", [&] { return c.AssignInmateToCell(QStringLiteral("BK2"), 1, 12); }, 0, 1},
        {"one moved out to a cell that allows many", [&] { return c.AssignInmateToCell(QStringLiteral("BK1"), 3, 31); }, 1, 1},
        {"moved back in", [&] { return c.AssignInmateToCell(QStringLiteral("BK1"), 1, 11); }, 0, 1},
    };
    for (const Step &s : steps) {
        // Stops at a failed move, since the later steps would start from the wrong state.
        ASSERT_TRUE(s.move()) << s.what;
        EXPECT_EQ(stored(1), s.cell1) << s.what;
        EXPECT_EQ(look(1), s.cell1 ? TCellLook::Available : TCellLook::InUse) << s.what;
        EXPECT_EQ(stored(3), s.cell3) << s.what;
    }
    // Both bookings end in cell 1, and the stay of BK1 in cell 3 has been counted out again.
    EXPECT_EQ(onCell(1), 2);
    EXPECT_EQ(onCell(3), 0);
}

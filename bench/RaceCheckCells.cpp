// The races over cells: inmates assigned at once to one bed, one bed reserved
// at once for several inmates, and an inmate released while another desk moves
// him to a bed.

#include "bench/RaceCheckHarness.h"
#include "booking/dmHoldmark.h"
#include "booking/utHMCellAssignment.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"

#include <memory>
#include <stdexcept>

namespace racecheck {

namespace {

// Adds the race dorm, its four cells and one bed in each, skipping what is already there, so it
// can be called again by each race. A cell that exists is not updated: a changed figure in the
// table below has no effect on a site that already holds that cell.
void makeRaceCells(plat::Connection &jail)
{
    if (count(jail, QStringLiteral("SELECT COUNT(*) FROM CFGDORMS WHERE FACILITYID = 'MAIN' AND DORMCODE = 'RACE'")) == 0)
        jail.exec(QStringLiteral("INSERT INTO CFGDORMS (FACILITYID, DORMCODE, DORMDESC, UNIQUEKEY) VALUES ('MAIN', 'RACE', 'Race Dorm', :K)"),
                  {{QStringLiteral("K"), GetUniqueID()}});
    // R1 and R2 both allow one inmate but differ in ALLOWMANY, and their losing desks are expected
    // to hear different words: that the cell is full, or that the bed is taken. R3 and R4 allow
    // four, so two desks can't fill them.
    struct Cell {
        int key, allow, many;
        const char *no;
    } cells[] = {{kAssignCell, 1, 0, "R1"}, {kBedCell, 1, 1, "R2"}, {kReserveCell, 4, 0, "R3"}, {kReleaseCell, 4, 1, "R4"}};
    for (const Cell &c : cells) {
        const plat::ParamList p = {{QStringLiteral("C"), c.key}, {QStringLiteral("A"), c.allow}, {QStringLiteral("M"), c.many},
                                   {QStringLiteral("N"), QLatin1String(c.no)}, {QStringLiteral("K"), GetUniqueID()},
                                   {QStringLiteral("B"), bedOf(c.key)}};
        if (count(jail, QStringLiteral("SELECT COUNT(*) FROM CfgCell WHERE CELLKEY = :C"), p) == 0) {
            jail.exec(QStringLiteral("INSERT INTO CfgCell (CELLKEY, FACILITYID, FACILITY, DORMCODE, CELLNO, ALLOW, ALLOWMANY, ONCELL, "
                                     "UNIQUEKEY) VALUES (:C, 'MAIN', 'Main Jail', 'RACE', :N, :A, :M, 0, :K)"),
                      p);
            // The bed is added only together with its cell. Its number comes from bedOf, so cell
            // 990001 gets bed 99000101, the same number runCellDesk later looks for.
            jail.exec(QStringLiteral("INSERT INTO CFGBED (BEDNO, CELLKEY, BEDDESC, AVAILABLE, UNIQUEKEY) VALUES (:B, :C, 'B1', 1, :K)"),
                      {{QStringLiteral("B"), bedOf(c.key)}, {QStringLiteral("C"), c.key}, {QStringLiteral("K"), GetUniqueID()}});
        }
    }
}

// The inmates out of every cell and reservation, the race cells empty.
void emptyRaceCells(plat::Connection &jail, const QStringList &books)
{
    // The book numbers are written into the SQL text, so they go through inList for their quoting.
    const QString in = inList(books);
    // Reservations are found through the inmates' HOLDMARK rows, so a booking that has been
    // released must be restocked before this runs. kAssignCell is the lowest of the race keys, and
    // the >= test therefore covers all four cells; a further race cell needs a higher key, and
    // ordinary cells must stay below it.
    jail.exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = NULL, ReserveMoveFKey = NULL, ReserveDateTime = NULL "
                             "WHERE ReserveBookFKey IN (SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO IN (%1)) OR CELLKEY >= %2")
                  .arg(in)
                  .arg(kAssignCell));
    jail.exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = NULL, BED = NULL, CELLNO = NULL, CELLLOCATION = NULL "
                             "WHERE BOOKNO IN (%1) OR CELLKEY >= %2")
                  .arg(in)
                  .arg(kAssignCell));
    // The counter and the bed flags are stored apart from the inmates' rows, so they are set back
    // by hand to agree with cells that have just been emptied.
    jail.exec(QStringLiteral("UPDATE CfgCell SET ONCELL = 0 WHERE CELLKEY >= %1").arg(kAssignCell));
    jail.exec(QStringLiteral("UPDATE CFGBED SET AVAILABLE = 1 WHERE CELLKEY >= %1").arg(kAssignCell));
    // Every move of these bookings goes, not just the cell moves, so the inmates in the cast must
    // be ones whose moves may be lost.
    jail.exec(QStringLiteral("DELETE FROM HMMove WHERE BOOKNO IN (%1)").arg(in));
    // The percent sign before the bracket is no place marker for arg(), so it reaches the SQL as
    // the wildcard.
    jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE KEY1 IN (%1) AND NOTE2 LIKE '%(Cell Assignment)'").arg(in));
}

// A released booking made current again, out of every cell, for the next round.
void restock(plat::Connection &jail, const QString &bookNo)
{
    const plat::ParamList b{{QStringLiteral("B"), bookNo}};
    // Without a history row the booking was not released in the last round, and there is nothing
    // to bring back.
    if (count(jail, QStringLiteral("SELECT COUNT(*) FROM HMHISTO WHERE BOOKNO = :B"), b) == 0) return;
    // The condition is false for each row, so these queries bring back column names and no data.
    const QStringList current = jail.session().fetchAll(QStringLiteral("SELECT * FROM HOLDMARK WHERE 1 = 0")).names;
    const QStringList history = jail.session().fetchAll(QStringLiteral("SELECT * FROM HMHISTO WHERE 1 = 0")).names;
    QStringList both;
    // Only columns found in both tables can be copied. A column that HOLDMARK alone has is left
    // out of the insert and takes its default.
    for (const QString &c : current)
        if (history.contains(c, Qt::CaseInsensitive)) both << c;
    // The four statements are committed together, so a stop half way doesn't leave the booking in
    // both tables or in neither.
    plat::Transaction tx(jail);
    jail.exec(QStringLiteral("INSERT INTO HOLDMARK (%1) SELECT %1 FROM HMHISTO WHERE BOOKNO = :B").arg(both.join(QStringLiteral(", "))), b);
    jail.exec(QStringLiteral("DELETE FROM HMHISTO WHERE BOOKNO = :B"), b);
    // The copied row still carries what it held at release, so the release mark and the cell are
    // cleared before the next round.
    jail.exec(QStringLiteral("UPDATE HOLDMARK SET NAMERELEAS = 0, CELLKEY = NULL, BED = NULL, CELLNO = NULL, CELLLOCATION = NULL "
                             "WHERE BOOKNO = :B"),
              b);
    // The person is looked up through the HOLDMARK row, so this has to follow the insert.
    jail.exec(QStringLiteral("UPDATE MNI SET HOLDMARK = 1 WHERE VORNID = (SELECT VORNID FROM HOLDMARK WHERE BOOKNO = :B)"), b);
    tx.commit();
}

} // namespace

// Releases the booking at the word, while another desk moves him to a bed.
int runReleaseDesk(const QString &bookNo)
{
    TdtmAccess access;
    dtmAccess = &access;
    TdtmMastCfg mastCfg;
    dtmMastCfg = &mastCfg;
    TdtmJAILCFG jailCfg;
    dtmJAILCFG = &jailCfg;
    TdtmHoldmark hm;
    dtmHoldmark = &hm;
    holdBooking(hm, bookNo);
    hm.xsHMRELAccessLevel = QStringLiteral("FA");
    waitForGo();
    // The release runs after the word and before the report. Its answer is passed on, but the
    // release race's check judges the tables alone.
    report("result", hm.ReleaseInmate(QStringLiteral("OFFICER"), QStringLiteral("E100"), QStringLiteral("RELEASED TO")) ? QStringLiteral("won")
                                                                                                                       : QStringLiteral("lost"));
    return 0;
}

// Assigns or reserves: the booking in hand is `bookNo`, the cell and its bed as given.
int runCellDesk(RacingOfficer &officer, bool reserve, const QString &bookNo, int cell)
{
    TdtmAccess access;
    dtmAccess = &access;
    TdtmHoldmark hm;
    dtmHoldmark = &hm;
    hm.xsHMUserName = kOfficer;
    hm.xsFacilityID = QStringLiteral("MAIN");
    hm.xsFacilityDesc = QStringLiteral("Main Jail");
    hm.xsOverwriteReservedCellAccess = QStringLiteral("FA");
    hm.xsOverrideCellCustodyAssignmentsAccess = QStringLiteral("FA");
    // The unique key is read first because the booking table is reopened on booking number and key
    // together.
    const QString key = text(*hm.dbJAIL, QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = :B"), {{QStringLiteral("B"), bookNo}});
    ReopenWithParam(*hm.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{bookNo, key});
    hm.xsHMNO = bookNo;
    hm.xsHMMNINO = hm.tblHoldmark->fieldByName(QStringLiteral("VORNID")).asString();
    // The module must have its user, facility and booking in hand before the assignment rules are
    // built and opened.
    hm.xsJailTableInUse = hm.tblHoldmark;

    THMCellAssignment rules(reserve ? THMCellAssignment::cvmReservingCell : THMCellAssignment::cvmAssigningCell);
    rules.Open();
    // The lists are walked from the outside in: the dorm row is located before its cells are
    // opened, and the cell row before its beds. Each opening step follows the row just located, so
    // the order can't be changed.
    if (!rules.qryCfgDorms->locate(QStringLiteral("DormCode"), QStringLiteral("RACE"))) throw std::runtime_error("no race dorm");
    rules.OpenCellsOfDorm();
    if (!rules.QryCfgCell->locate(QStringLiteral("CELLKEY"), cell)) throw std::runtime_error("no race cell");
    rules.OpenBedsOfCell();
    if (!rules.qryCfgBed->locate(QStringLiteral("BedNo"), bedOf(cell))) throw std::runtime_error("no race bed");
    // Set only now, so that a question put while the lists were opening could not have used up the
    // word. The flag is not cleared, so each choose() question within AssignButton waits for a go
    // of its own.
    officer.waitsHere = true;
    const THMCellAssignment::TModalResult result = rules.AssignButton();
    report("result", result == THMCellAssignment::mrOK ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

// Builds three races with the same shape: all inmates of the cast go for one bed, and one desk
// must win. They differ in the cell, in assigning or reserving, and in the words a losing desk is
// to hear.
QList<Race> cellRaces(const Cast &cast)
{
    QList<Race> out;
    // The outer lambda holds the cast by reference and is used only inside this function. The
    // closures within it copy what they need, so the races stay usable after the return.
    auto cellRace = [&cast](const QString &name, bool reserve, int cell) {
        Race r;
        r.name = name;
        // Each race has its own pool, shared by prepare and check. It is filled in the first
        // round, which is also when the cells are made.
        auto pool = std::make_shared<QStringList>();
        r.prepare = [=](plat::Connection &jail) {
            if (pool->isEmpty()) {
                *pool = cast.inmates;
                makeRaceCells(jail);
            }
            emptyRaceCells(jail, *pool);
            QList<QStringList> args;
            // There is one desk for each inmate, so the size of the cast sets how many desks race
            // here.
            for (const QString &b : *pool) args << QStringList{name, b};
            return args;
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            // The bed is passed twice, as text for HOLDMARK's BED and as a number for CFGBED's
            // BEDNO: for cell 990002 these are "99000201" and 99000201.
            const plat::ParamList p = {{QStringLiteral("C"), cell}, {QStringLiteral("B"), QString::number(bedOf(cell))},
                                       {QStringLiteral("BN"), bedOf(cell)}};
            const int won = wins(runs);
            if (won != 1) faults << QStringLiteral("%1 desks won, one was to").arg(won);
            if (reserve) {
                // A reservation leaves three traces, the key on the bed, an open move and a log
                // row, and each must be there once. Two open moves with one reserved bed mean that
                // a second desk wrote its move though the bed holds only one booking.
                const int reserved = count(jail, QStringLiteral("SELECT COUNT(*) FROM CFGBED WHERE BEDNO = :BN AND ReserveBookFKey IS NOT NULL"), p);
                const int moves = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMMove WHERE BOOKNO IN (%1) AND DEST LIKE 'Reserve Cell - %' "
                                                            "AND COMPLETE = 0 AND CANCELED = 0")
                                                  .arg(inList(*pool)));
                const int logged = count(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE KEY1 IN (%1) "
                                                             "AND NOTE2 = 'Reserve (Cell Assignment)'")
                                                   .arg(inList(*pool)));
                if (reserved != 1 || moves != 1) faults << QStringLiteral("the bed holds %1 reservation(s), %2 open reservation move(s)").arg(reserved).arg(moves);
                if (logged != moves) faults << QStringLiteral("%1 reservation(s) logged for %2 move(s)").arg(logged).arg(moves);
            } else {
                const int inCell = count(jail, QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE CELLKEY = :C"), p);
                const int inBed = count(jail, QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE CELLKEY = :C AND BED = :B"), p);
                // ONCELL is a stored counter, compared below with the inmates really in the cell.
                // If two desks both read 0 and both write 1, the cell counts 1 and holds 2, and
                // that is reported.
                const int onCell = count(jail, QStringLiteral("SELECT ONCELL FROM CfgCell WHERE CELLKEY = :C"), p);
                const int logged = count(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE KEY1 IN (%1) "
                                                             "AND NOTE2 = 'Assign (Cell Assignment)'")
                                                   .arg(inList(*pool)));
                if (inBed > 1) faults << QStringLiteral("%1 inmates in one bed").arg(inBed);
                if (onCell != inCell) faults << QStringLiteral("the cell counts %1 inmates and holds %2").arg(onCell).arg(inCell);
                if (logged != inCell) faults << QStringLiteral("%1 assignment(s) logged for %2 inmate(s) in the cell").arg(logged).arg(inCell);
            }
            return faults;
        };
        return r;
    };
    Race assign = cellRace(QStringLiteral("assign"), false, kAssignCell);
    assign.loserWords = QStringLiteral("Cell already full. Please pick another one.");
    Race bed = cellRace(QStringLiteral("bed"), false, kBedCell);
    bed.loserWords = QStringLiteral("This cell bed is already taken. Please pick another one.");
    // The reserve cell has room for four, so the refusal has to come from the reservation itself
    // and not from a full cell.
    Race reserve = cellRace(QStringLiteral("reserve"), true, kReserveCell);
    reserve.loserWords = QStringLiteral("The cell is already reserved for another inmate.");
    out << assign << bed << reserve;
    return out;
}

// Builds one race with two desks on the same booking, one releasing it and one moving it to the
// release cell. Either may come first, so no words are set for a loser.
QList<Race> releaseRaces(const Cast &cast)
{
    QList<Race> out;
    {
        Race r;
        r.name = QStringLiteral("release");
        auto booking = std::make_shared<QString>();
        r.prepare = [=](plat::Connection &jail) {
            if (booking->isEmpty()) {
                *booking = cast.inmates.last();
                makeRaceCells(jail);
            }
            // The booking is restocked first, because emptyRaceCells clears cells and reservations
            // through HOLDMARK, where a released booking has no row.
            restock(jail, *booking);
            emptyRaceCells(jail, {*booking});
            jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE KEY1 = :B"), {{QStringLiteral("B"), *booking}});
            jail.exec(QStringLiteral("UPDATE HMWatchLog SET Complete = 1 WHERE BookNo = :B"), {{QStringLiteral("B"), *booking}});
            return QList<QStringList>{{QStringLiteral("release"), *booking}, {QStringLiteral("move"), *booking}};
        };
        // The desks' own results are left unnamed and unread: both orders of release and move can
        // be right, so only what the tables hold afterwards is judged.
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &) {
            QStringList faults;
            const plat::ParamList p{{QStringLiteral("B"), *booking}, {QStringLiteral("C"), kReleaseCell}};
            const bool current = count(jail, QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE BOOKNO = :B"), p) > 0;
            const bool released = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMHISTO WHERE BOOKNO = :B"), p) > 0;
            const int inCell = count(jail, QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE CELLKEY = :C"), p);
            const int onCell = count(jail, QStringLiteral("SELECT ONCELL FROM CfgCell WHERE CELLKEY = :C"), p);
            const int bedsTaken = count(jail, QStringLiteral("SELECT COUNT(*) FROM CFGBED WHERE CELLKEY = :C AND AVAILABLE = 0"), p);
            const int moves = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMMove WHERE BOOKNO = :B AND DEST LIKE 'Move To Cell - %'"), p);
            const int logged = count(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE KEY1 = :B AND NOTE2 = 'Assign (Cell Assignment)'"), p);
            // The booking must be in exactly one of the two tables. Equal flags mean both when
            // true and neither when false, and the message picks its words by that.
            if (current == released) faults << QStringLiteral("the booking is %1").arg(current ? QStringLiteral("both current and released")
                                                                                               : QStringLiteral("neither current nor released"));
            if (onCell != inCell) faults << QStringLiteral("the cell counts %1 inmates and holds %2").arg(onCell).arg(inCell);
            // A bed still marked as taken after its inmate has been released shows up here as 1
            // bed for 0 inmates.
            if (bedsTaken != inCell) faults << QStringLiteral("%1 beds taken for %2 inmates in the cell").arg(bedsTaken).arg(inCell);
            // The log is compared with the moves and not with the cell, since an inmate moved
            // first and released afterwards is no longer in the cell.
            if (logged != moves) faults << QStringLiteral("%1 cell moves logged of %2").arg(logged).arg(moves);
            return faults;
        };
        out << r;
    }
    return out;
}

} // namespace racecheck

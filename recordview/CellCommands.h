#pragma once

#include <QString>
#include <functional>

class TInmateRecord;

// The cell windows as the cell commands reach them without widgets: the cell
// assignment window in assign or reserve mode over the booking in hand, at
// the module's facility in use; true when the officer assigned (reserved).
struct TCellWindows {
    std::function<bool()> ShowCellAssignment;
    std::function<bool()> ShowCellReservation;
};

// The cell commands of the inmate record window on the current booking in
// view: assign, unassign, reserve, unreserve, reserve at or transfer to
// another facility, and the cell history. Whether a command may run is
// TRecordSecurity's; each command asks it again when it runs.
//
// Assigning, unassigning and transferring hold the person's keep-from rows
// (HMKPFROM by VORNID) for the command, so that two workstations cannot place
// the same person at once; the rows are let go on every road.
class TCellCommands {
public:
    TCellCommands(TInmateRecord &Record, TCellWindows Windows);

    // The cell window; afterwards the keep-from rows naming the person take
    // the booking's facility and cell. True when the booking was assigned.
    bool AssignCell();
    // Out of the cell, in one transaction: the "Remove From Cell - <cell>"
    // move, the cell's count, the bed freed, the eight location columns
    // cleared and the keep-from rows naming the person emptied. The booking's
    // housing is read again inside the transaction: a booking without a cell
    // is told so and nothing is written. True when unassigned.
    bool UnassignCell();
    // The cell window to reserve a bed at the facility in use.
    bool ReserveCell();
    // The same at a facility picked from the list; the facility in use is put
    // back afterwards on every road.
    bool ReserveCellAtFacility();
    // The booking's reservation (its text as the Housing page shows it)
    // cancelled after a Yes, with its log row in the same transaction.
    bool UnreserveCell(const QString &ReservedLocation);
    // The cell window at a facility picked from the list. True when the
    // inmate was moved there: the record window then closes.
    bool TransferToFacility();
    // The booking's cell moves, newest first, in a look-up list.
    void CellHistory();

    static const QString kNoFacility;

private:
    // The facility in use is in the facility table.
    bool FacilityConfigured() const;
    // A facility chosen from the list into the module's facility in use; false when none was.
    bool PickFacility();
    // The keep-from rows naming the person take the booking's facility and cell.
    void FollowKeepFrom();

    TInmateRecord &FRecord;
    TCellWindows FWindows;
};

#pragma once

#include "booking/CheckFailure.h"

#include <QObject>
#include <QString>

class TQvCustomConfigInfo;
class TQvSQLDatabase;
namespace plat {
class Connection;
}

// The housing side of a booking: which cell (HOLDMARK.CELLKEY) and bed
// (HOLDMARK.BED, the bed's BEDNO as text) a current booking occupies, the
// occupancy counter of each cell (CfgCell.ONCELL), the in-use flag of each bed
// (CFGBED.AVAILABLE: 1 free, 0 in use), bed reservations, the cell-move rows of
// the booking (HMMOVE, type "C"), the keep-away tests, the release of an
// inmate's property and the display texts of cells and beds. No window.
//
// Operations that take aConnection run their statements on it when given, so
// that they join the caller's transaction; without it on the module's own
// JAIL connection (which shares the site's session, and so any transaction
// open on it). Where it reads the booking module's state (facility in use,
// signed-in user, keep-from level) it takes it from dtmHoldmark.
//
// Display texts: a cell's short description is its CELLNO; its long one
// names phase, floor, tower, pod and cell, each when set, and ends with a
// blank; a bed's long description is "| Bed " and its BEDDESC (its number
// when it has none). So CellLongDesc + BedLongDesc reads
// "Phase 1 Floor 2 Tower A Pod B Cell 101 | Bed B1".
class TdtmCell : public QObject {
    Q_OBJECT
public:
    // With no configuration object the module makes its own from the
    // workstation's settings file.
    explicit TdtmCell(QObject *owner = nullptr, TQvCustomConfigInfo *configInfo = nullptr);
    ~TdtmCell() override;

    TQvCustomConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJail = nullptr;

    // --- occupancy
    // ONCELL - 1, never below 0; nothing for key 0. An error reaches the
    // caller, which tells it (its transaction must not commit).
    void SubtracInmateFromCell(int iCellKey, plat::Connection *aConnection = nullptr);
    // ONCELL + 1; nothing for key 0. Errors as above.
    void AddInmateToCell(int iCellKey, plat::Connection *aConnection = nullptr);
    // "ADD" marks the bed in use, any other text frees it; nothing when either
    // key is 0. Errors as above.
    void UpdateBedOccupancy(int iCellKey, int iBedNo, const QString &sWhatToDo, plat::Connection *aConnection = nullptr);

    // --- assignment
    // With the booking module's facility in use.
    bool AssignInmateToCell(const QString &BookNo, int iSelectedCellKey, int iSelectedBedNo);
    // Frees the old cell and bed, writes the booking's housing columns
    // (CELLKEY, BED, CELLNO, CELLLOCATION, PHASE, FLOOR, TOWER, POD, facility)
    // and occupies the new cell and bed: all in one transaction (joining the
    // caller's when one is open). True when the booking row was written; on an
    // error nothing is changed, a warning is shown and the answer is False.
    // No move row is written here: the caller writes "Remove From Cell" and
    // "Move To Cell".
    bool AssignInmateToCellWithFacility(const QString &BookNo, int iSelectedCellKey, int iSelectedBedNo, const QString &aFaciCode,
                                        const QString &aFaciDesc);

    // --- moves and reservations
    // A completed cell move ("C") of the booking: next move number, today and
    // now, DEST = sMoveType + " - " + sMoveToCell, the facility in use, the
    // signed-in user's employee key. False after a warning when it could not
    // be written (no row is ever written without its number).
    bool AddCellMovementToMoveTable(const QString &BookNo, const QString &sMoveType, const QString &sMoveToCell, int iCellKey,
                                    plat::Connection *aConnection = nullptr);
    // An open reservation move ("Reserve Cell - " + sMoveToCell, COMPLETE 0, no
    // scheduled date); its UNIQUEKEY, empty after a warning. aConnection is an
    // addition: the reservation window writes the move and the bed together.
    QString AddReserveCellMovementRecord(const QString &BookNo, const QString &sMoveToCell, int iCellKey,
                                         plat::Connection *aConnection = nullptr);
    // Close the reservation of the booking (HoldmarkPKey: the booking's
    // UNIQUEKEY): its move row completed (or cancelled) and the bed's
    // reservation columns cleared (ReservedByFKey stays). False and nothing
    // written when the booking has no reserved bed. Errors reach the caller.
    bool ReserveComplete(const QString &HoldmarkPKey, plat::Connection *aConnection = nullptr);
    bool UnreserveCell(const QString &HoldmarkPKey, plat::Connection *aConnection = nullptr);

    // --- availability (errors reach the caller unless said otherwise)
    // No such cell: False; ALLOWMANY: True; else the HOLDMARK rows of the cell
    // below ALLOW (ALLOW 0 is never available). The cell assignment window has
    // its own rule on ONCELL.
    bool CellAvailable(int CellKey);
    // No current booking of the facility in use occupies the bed. An error is
    // shown and answers False.
    bool BedAvailable(const QString &sBedNo, int iCellKey);
    // HOLDMARK rows with that cell key.
    int InmatesInCellCount(int CellKey);

    // --- keep-away
    // Whether someone on the inmate's keep-from list (current booking of the
    // facility in use, not the inmate's own booking, not in bed sExcludeBedNo
    // when given) is housed in the cell, or at dorm level in any cell of its
    // dorm (booking setting KeepFromAtCellLevel). A failed read is shown and
    // answers True: a conflict, never a silent pass.
    bool InmateEnemyHouseOnDormCell(int iCellKey, const QString &sInmateMNINo, const QString &sInmateBookNo,
                                    const QString &sExcludeBedNo);
    // The same for a bed reserved for someone on the list.
    bool InmateEnemyReserveOnDormCell(int iCellKey, const QString &sInmateMNINo);
    // Writes the person's new housing into every keep-from row naming him.
    void UpdateKeepFromListInmateCell(const QString &sMNINo, const QString &sFacility, const QString &sCellNo,
                                      plat::Connection *aConnection = nullptr);

    // --- property at release
    // True when no property record of the booking is unreleased. An error is
    // shown and answers False; with Raise it goes to the caller.
    bool InmatePropertyReleased(const QString &sBookNo, TCheckFailure OnFailure = TCheckFailure::Answer);
    // Every unreleased property record of the booking released to the person
    // (with its items, and its containers freed), each under the shared row
    // locks of its items. True when every record was handled; on any error
    // (locks, record, items, containers) a warning and False, so the caller's
    // transaction rolls back. Released records and items are left alone.
    bool ReleasePropertyOnInmateRelease(const QString &BookNo, const QString &MNINo, const QString &OfficerName,
                                        const QString &OfficerNo, const QString &ReleaseToName,
                                        plat::Connection *aConnection = nullptr);
    // The record's unreleased items marked released. Errors are shown and
    // reach the caller.
    void GoreleasePropertyItems(const QString &sBookno, const QString &sPropertyNo, const QString &sName, const QString &sMNINO,
                                plat::Connection *aConnection = nullptr);
    // Every container used by the booking's items set "AVAILABLE" (when none
    // of its unreleased items is left in it). Errors reach the caller.
    void ClearAllContainersOnPropertyRelease(const QString &sBookNO, plat::Connection *aConnection = nullptr);

    // --- the booking's housing and the display texts
    // The booking's CELLKEY (0 when none); -1 when the booking is not current.
    int GetAssignedCell(const QString &BookNo);
    // The booking's BED as a number; -1 when not found or not numeric.
    int GetAssignedBed(const QString &BookNo);
    // Empty when no such cell or bed exists.
    QString GetCellShortDescription(int CellKey);
    QString GetCellLongDescription(int CellKey);
    QString GetBedLongDescription(int BedKey);
    // The cell's description, then "*" and BEDDESC when the bed has one.
    QString GetCellAndBedShortDescription(int BedKey);
    // The cell's long description followed directly by the bed's.
    QString GetCellAndBedLongDescription(int BedKey);
    // The cell's and bed's long description, "<cell>| No Bed Assigned" without
    // a bed, "Cell not assigned" without a cell (or booking).
    QString GetAssignedCellAndBedLongDescription(const QString &BookNo);
    // Cell and bed text of the bed reserved for the booking; empty when none.
    QString GetReservedCellAndBedShortDescription(const QString &BookUniqueKey);

    // The texts from a cell's (and bed's) columns, as the getters give them.
    static QString CellShortText(const QString &cellNo);
    static QString CellLongText(const QString &phase, const QString &floor, const QString &tower, const QString &pod,
                                const QString &cellNo);
    static QString BedLongText(int bedNo, const QString &bedDesc);

private:
    plat::Connection &on(plat::Connection *aConnection);
    bool ReservationRoutine(const QString &HoldmarkPKey, bool complete, plat::Connection *aConnection);
    // Appends one cell move; errors reach the caller. The new row's key.
    QString AppendCellMove(const QString &BookNo, const QString &dest, int iCellKey, bool completed, plat::Connection &c);
    struct BedRow;
    bool ReadBed(int BedKey, BedRow &bed);
};

// The application's instance, made by its first user and kept for the run.
extern TdtmCell *dtmCell;
// dtmCell, made first when there is none yet (owned by the application).
TdtmCell &CellModule();

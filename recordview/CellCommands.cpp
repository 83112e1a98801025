/*
 * Carries out the cell commands of an inmate record: assigning, unassigning, reserving,
 * unreserving, transferring and showing the history. Each of the first five asks the record's
 * security rule before it acts; the windows come in as functions, and a command whose window is
 * not supplied returns false. The module's current facility steers the windows, so the commands
 * for another facility change it within a scope object. Assigning, unassigning and transferring
 * hold the person's keep-from rows while they run. AssignCell and ReserveCell show a failure as a
 * warning themselves, while the others pass it on through raiseFrom.
 */
#include "recordview/CellCommands.h"

#include "booking/HoldmarkFacility.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmCell.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "recordview/InmateRecord.h"

#include <QScopeGuard>

namespace {

const QString kNoCell = QStringLiteral("Unable to unassign.  No cell has been assigned to this inmate.");
const QString kNoReservation = QStringLiteral("Unable to unreserve.  No cell has been reserved to this inmate.");
const QString kOnlyFacility =
    QStringLiteral("This is the only Facility in the System. \r\n\r\nA transfer to another Facility can't be done.");
const QString kTransferNotice = QStringLiteral(
    "Be aware that when the process of transferring an inmate to another facility is complete, this inmate's record will be closed "
    "and the main Booking window will appear.\r\n\r\n* This record will not be listed on the main window until you access the "
    "correct facility because it no longer belongs to the facility you are viewing.");

// A failure goes on to the command's handler with the routine named; a plain
// error (a server that cannot be reached) goes on as it is.
[[noreturn]] void raiseFrom(const std::exception &e, const char *routine)
{
    // A bare throw passes on the exception being handled, so raiseFrom may be called only from
    // inside a catch block.
    if (plat::Uncaught::isPlainError(e)) throw;
    throw EHoldmarkError(hmsupport::messageOf(e) + QStringLiteral(" / procedure: TfrmHMInmRecView.") + QLatin1String(routine));
}

plat::Dataset &facilityTable()
{
    // Callers get a usable, open table or an exception, so they need no null test of their own.
    if (!dtmJAILCFG) throw EHoldmarkError(QStringLiteral("The jail configuration is not open."));
    plat::Dataset &facilities = *dtmJAILCFG->tblCFGFACI;
    if (!facilities.isActive()) facilities.open();
    return facilities;
}

// The person's keep-from rows, held for the scope of a command.
class KeepFromHold {
public:
    // If the lock throws, the object was never built and its destructor does not run, so nothing
    // is unlocked that was not locked. The connection is kept by reference and must outlive the
    // hold.
    KeepFromHold(plat::Connection &jail, const QString &person) : m_jail(jail), m_where{{QStringLiteral("VORNID"), person}}
    {
        LockRecordsWhere(m_jail, QStringLiteral("HMKPFROM"), m_where);
    }
    ~KeepFromHold()
    {
        // The destructor may run while another exception is on its way, and a second one leaving
        // it would end the program, so a failed unlock is swallowed.
        try {
            UnlockRecordsWhere(m_jail, QStringLiteral("HMKPFROM"), m_where);
        } catch (...) {
        }
    }
    // A copy would unlock the same rows a second time, and too early for the remaining holder.
    KeepFromHold(const KeepFromHold &) = delete;
    KeepFromHold &operator=(const KeepFromHold &) = delete;

private:
    plat::Connection &m_jail;
    TQvColumnValues m_where;
};

} // namespace

const QString TCellCommands::kNoFacility =
    QStringLiteral("Facility was not found on the facility configuration. Please contact your Supervisor.");

TCellCommands::TCellCommands(TInmateRecord &Record, TCellWindows Windows) : FRecord(Record), FWindows(std::move(Windows)) {}

bool TCellCommands::FacilityConfigured() const
{
    plat::Dataset &facilities = facilityTable();
    return facilities.locate(QStringLiteral("FACILITYID"), FRecord.Module().xsFacilityID);
}

// Overwrites the module's facility with the one chosen, so both callers set up a
// THoldmarkFacilityScope first. False means the dialog was cancelled or the table has no rows, and
// the module is then unchanged.
bool TCellCommands::PickFacility()
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &facilities = facilityTable();
    const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(facilities, dtmJAILCFG->dlstSelectFaci);
    if (!chosen.accepted) return false;
    // When several rows are selected the last one counts; with none selected the table's current
    // row is taken.
    if (!chosen.selected.isEmpty()) facilities.gotoBookmark(chosen.selected.last());
    if (facilities.isEmpty()) return false;
    m.xsFacilityID = facilities.fieldByName(QStringLiteral("FACILITYID")).asString().trimmed();
    m.xsFacilityDesc = facilities.fieldByName(QStringLiteral("FACILITYDESC")).asString().trimmed();
    return true;
}

// Copies the facility and cell of the booking row into the person's keep-from entries. It uses the
// row as loaded, so after a change the row must be refreshed first.
void TCellCommands::FollowKeepFrom()
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &booking = *m.tblHoldmark;
    if (!booking.isActive() || booking.isEmpty()) return;
    CellModule().UpdateKeepFromListInmateCell(booking.fieldByName(QStringLiteral("VORNID")).asString(),
                                              booking.fieldByName(QStringLiteral("FACILITY")).asString(),
                                              booking.fieldByName(QStringLiteral("CELLNO")).asString());
}

bool TCellCommands::AssignCell()
{
    if (!FRecord.Security().AssignCell() || !FWindows.ShowCellAssignment) return false;
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &booking = *m.tblHoldmark;
    // Declared outside the try: once the window has assigned a cell the method returns true, even
    // if the refresh or the keep-from update then fails and is told as a warning.
    bool assigned = false;
    try {
        const KeepFromHold hold(*m.dbJAIL, booking.fieldByName(QStringLiteral("VORNID")).asString());
        if (!FacilityConfigured()) {
            plat::Prompt::current().information(kNoFacility);
        } else {
            // The officer's changes are stored before the window writes the booking's housing.
            if (booking.isEditing()) FRecord.PostBooking();
            assigned = FWindows.ShowCellAssignment();
            if (assigned) RefreshDataSet(booking);
        }
        // Runs also when no cell was assigned, and brings the keep-from entries in line with the
        // booking as it stands.
        FollowKeepFrom();
    } catch (const plat::AbortError &) {
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfrmHMInmRecView.actAssingCellExecute")));
    }
    return assigned;
}

// Works from the housing stored on the server, not from the row on screen. The movement record,
// the cell's count, the bed, the booking's housing columns and the keep-from entries change in one
// transaction. Only after it commits are the module's cell key reset, the row read again and the
// commissary vendor told.
bool TCellCommands::UnassignCell()
{
    if (!FRecord.Security().UnassignCell()) return false;
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &booking = *m.tblHoldmark;
    const QString bookNo = m.xsHMNO;
    const QString person = booking.fieldByName(QStringLiteral("VORNID")).asString();
    try {
        const KeepFromHold hold(*m.dbJAIL, person);
        // The officer's changes are stored first: the row is read again afterwards.
        if (booking.isEditing()) FRecord.PostBooking();
        // Carries the finding out of the transaction's block, so the message is shown once the
        // transaction has ended and not while the booking row is held.
        bool noCell = false;
        {
            plat::Transaction transaction(*m.dbJAIL);
            // The housing as stored now: another workstation may have moved the inmate.
            plat::Session &s = m.dbJAIL->session();
            // Held before it is read, so the cell key, cell number and bed used below stay true
            // until the transaction ends.
            plat::holdRows(s, QStringLiteral("HOLDMARK"), QStringLiteral("BOOKNO"), bookNo);
            const plat::Session::Rows stored =
                s.fetchAll(QStringLiteral("SELECT CELLKEY, CELLNO, BED FROM HOLDMARK WHERE BOOKNO = ?"), {bookNo});
            // A missing booking row, a null CELLKEY and a stored 0 all come out as 0, meaning no
            // cell; a stored 17 gives 17.
            const int cellKey = stored.rows.isEmpty() || stored.rows[0].value(0).isNull() ? 0 : stored.rows[0].value(0).toInt();
            if (cellKey == 0) {
                noCell = true;
            } else {
                // The cell number and bed are kept here because the update below sets both columns
                // to null, while the movement record and the bed release need them.
                const QString cellNo = stored.rows[0].value(1).toString();
                const QString bed = stored.rows[0].value(2).toString().trimmed();
                TdtmCell &cells = CellModule();
                // A false answer stops the command without a message: the abort leaves the block
                // before the commit, so nothing is stored, and the handler below returns false.
                if (!cells.AddCellMovementToMoveTable(bookNo, QStringLiteral("Remove From Cell"), cellNo, cellKey, m.dbJAIL))
                    throw plat::AbortError();
                cells.SubtracInmateFromCell(cellKey, m.dbJAIL);
                // An inmate housed without a bed has none to free; otherwise the bed's occupant is
                // set to an empty string.
                if (!bed.isEmpty()) cells.UpdateBedOccupancy(cellKey, bed.toInt(), QString(), m.dbJAIL);
                m.dbJAIL->exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = NULL, CELLLOCATION = NULL, PHASE = NULL, FLOOR = NULL, "
                                              "BED = NULL, TOWER = NULL, POD = NULL, CELLNO = NULL WHERE BOOKNO = :BOOKNO"),
                               {{QStringLiteral("BOOKNO"), bookNo}});
                // Empty facility and cell are passed directly, as the loaded booking row still
                // shows the old cell and FollowKeepFrom would copy that.
                cells.UpdateKeepFromListInmateCell(person, QString(), QString(), m.dbJAIL);
                transaction.commit();
            }
        }
        if (noCell) {
            plat::Prompt::current().information(kNoCell);
            return false;
        }
        // Reached only after the commit, so a rolled-back change leaves the module's cell key
        // alone.
        m.xiGetCellKey = 0;
        RefreshDataSet(booking);
    } catch (const plat::AbortError &) {
        return false;
    } catch (const std::exception &e) {
        raiseFrom(e, "actUnAssignCellExecute");
    }
    // The commissary vendor hears of it once the change is stored.
    m.SynchInmateInfoForCommissaryVendor(bookNo, person, false);
    return true;
}

bool TCellCommands::ReserveCell()
{
    if (!FRecord.Security().ReserveCell() || !FWindows.ShowCellReservation) return false;
    try {
        // The module's facility must be in the configuration before the window opens.
        // ReserveCellAtFacility needs no such test, since its facility is picked from that same
        // table.
        if (!FacilityConfigured()) {
            plat::Prompt::current().information(kNoFacility);
            return false;
        }
        return FWindows.ShowCellReservation();
    } catch (const plat::AbortError &) {
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfrmHMInmRecView.actAssingCellExecute")));
    }
    return false;
}

bool TCellCommands::ReserveCellAtFacility()
{
    if (!FRecord.Security().ReserveCellAtFacility() || !FWindows.ShowCellReservation) return false;
    try {
        // Set up before PickFacility changes the module's facility and kept until the window has
        // closed, so the reservation is made under the facility picked.
        const THoldmarkFacilityScope kept(FRecord.Module());
        if (!PickFacility()) return false;
        return FWindows.ShowCellReservation();
    } catch (const plat::AbortError &) {
        return false;
    } catch (const std::exception &e) {
        raiseFrom(e, "actReserveCellAtFacilityExecute");
    }
}

// ReservedLocation is the text the window shows. It serves as a first test and as the log entry's
// text; whether a reservation still exists is decided by the cell module inside the transaction.
bool TCellCommands::UnreserveCell(const QString &ReservedLocation)
{
    if (!FRecord.Security().UnreserveCell()) return false;
    plat::Prompt &prompt = plat::Prompt::current();
    if (ReservedLocation.trimmed().isEmpty()) {
        prompt.information(kNoReservation);
        return false;
    }
    // Asked before the transaction starts, so none stays open while the user decides.
    if (!prompt.confirm(QStringLiteral("Are you sure you want to unreserve the cell?"))) return false;
    TdtmHoldmark &m = FRecord.Module();
    const plat::Dataset &booking = FRecord.Booking();
    try {
        plat::Transaction transaction(*m.dbJAIL);
        // Cancelled or taken up at another workstation since the window read it.
        if (!CellModule().UnreserveCell(booking.fieldByName(QStringLiteral("UNIQUEKEY")).asString(), m.dbJAIL)) {
            prompt.information(kNoReservation);
            return false;
        }
        // Logged in the same transaction, so a cancelled reservation and its log row are stored
        // together or not at all.
        m.WriteHoldmarkTransLogInTransaction(booking.fieldByName(QStringLiteral("BOOKNO")).asString(),
                                             booking.fieldByName(QStringLiteral("VORNID")).asString(), ReservedLocation,
                                             QStringLiteral("Cancel Reservation (Cell Assignment)"), QStringLiteral("Holdmark/HMHisto"),
                                             etCancel);
        transaction.commit();
        return true;
    } catch (const plat::AbortError &) {
        return false;
    } catch (const std::exception &e) {
        raiseFrom(e, "actUnreserveCellExecute");
    }
}

// Combines PickFacility with the assignment window used by AssignCell. Cancelling either one
// leaves moved false, and the booking row is then not read again. Unlike AssignCell, a failure
// after the move is raised and not returned as a result.
bool TCellCommands::TransferToFacility()
{
    if (!FRecord.Security().TransferToFacility() || !FWindows.ShowCellAssignment) {
        // Run anyway (by code), a single facility is told why nothing happens.
        if (dtmJAILCFG && facilityTable().recordCount() <= 1) plat::Prompt::current().information(kOnlyFacility);
        return false;
    }
    TdtmHoldmark &m = FRecord.Module();
    bool moved = false;
    try {
        // One facility or none leaves nowhere to go: a count of 1 stops here with the message, a
        // count of 2 goes on.
        if (facilityTable().recordCount() <= 1) {
            plat::Prompt::current().information(kOnlyFacility);
            return false;
        }
        const KeepFromHold hold(*m.dbJAIL, m.tblHoldmark->fieldByName(QStringLiteral("VORNID")).asString());
        plat::Prompt::current().information(kTransferNotice);
        {
            // The inner block ends this scope before the booking is refreshed and the keep-from
            // entries follow, so the picked facility applies only to the choice and the window.
            const THoldmarkFacilityScope kept(m);
            if (PickFacility()) moved = FWindows.ShowCellAssignment();
        }
        if (moved) RefreshDataSet(*m.tblHoldmark);
        FollowKeepFrom();
    } catch (const plat::AbortError &) {
        return false;
    } catch (const std::exception &e) {
        raiseFrom(e, "acttransferToFacilityExecute");
    }
    return moved;
}

void TCellCommands::CellHistory()
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &history = *m.qryCellHistory;
    // Closes the list on every way out, including the early return and a raise from the handler. A
    // failing close is swallowed so that it cannot replace the error being raised.
    const auto close = qScopeGuard([&history] {
        try {
            history.close();
        } catch (...) {
        }
    });
    try {
        // The two names pair with the two values by position, so their order must match.
        ReopenAllWithParam({&history}, QStringLiteral("BookNo;VORNID"), QVariantList{m.xsHMNO, m.xsHMMNINO});
        if (history.isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("There is no history available."));
            return;
        }
        // A copy, so the caption set here does not change the module's own request.
        plat::LookupRequest request = m.dlstCellHistory;
        request.caption = QStringLiteral("Cell Movements History");
        plat::LookupDialog::current().execute(history, request);
    } catch (const std::exception &e) {
        raiseFrom(e, "actCellHistoryExecute");
    }
}

/*
 * Feeds a cell-picking window with the facility's dorms, the cells of the current dorm and the
 * beds of the current cell, then assigns the booking to the chosen bed or reserves the bed for it.
 * The three queries form a chain, each reopened from the row current one level up. AssignButton is
 * the way in and branches on the view mode to AssignCell or ReserveCell. Both check the loaded
 * rows and question the user first, then open a transaction in which HousingRefusal reads the rows
 * again before anything is written. The booking, user and access rights come from the shared
 * dtmHoldmark module.
 */
#include "booking/utHMCellAssignment.h"
#include "booking/HoldmarkSupport.h"

#include "booking/dmCell.h"
#include "booking/dmHoldmark.h"
#include "booking/utHM_Lib.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Session.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

using namespace hmsupport;

namespace {

const QString kDormsSql = QStringLiteral(
    "SELECT DormCode, FacilityId, DormDesc, UniqueKey FROM CfgDorms WHERE FacilityId = :FacilityId ORDER BY DormCode, DormDesc");

// ROOMLEFT stands for "ONCELL < ALLOW" in the filters, which compare fields
// with values only.
const QString kCellsSql = QStringLiteral(
    "SELECT c.CELLKEY, c.FACILITYID, c.FACILITY, c.DORMCODE, c.ALLOWMANY, c.ALLOW, c.ONCELL, c.PHASE, c.TOWER, c.FLOOR, "
    "c.POD, c.CELLNO, c.CELLTYPE, c.AVAILABLE, c.UNIQUEKEY, c.MaintenanceHold, c.MaintenanceHoldBy, c.MaintenanceHoldComment, "
    "c.MaintenanceHoldDateTime, c.CfgCustodyLevelsFKey, cl.LevelName, "
    "CASE WHEN c.MaintenanceHold = 1 THEN 'Maintenance Hold' WHEN c.ONCELL >= c.ALLOW AND c.ALLOWMANY = 0 THEN 'Full' "
    "ELSE 'Available' END AS Status, "
    "CASE WHEN c.ONCELL < c.ALLOW THEN 1 ELSE 0 END AS ROOMLEFT, "
    "c.SUN_FROM, c.SUN_TO, c.MON_FROM, c.MON_TO, c.TUE_FROM, c.TUE_TO, c.WED_FROM, c.WED_TO, c.THU_FROM, c.THU_TO, "
    "c.FRI_FROM, c.FRI_TO, c.SAT_FROM, c.SAT_TO "
    "FROM CFGCELL c LEFT JOIN CfgCustodyLevels cl ON c.CfgCustodyLevelsFKey = cl.UniqueKey "
    "WHERE c.FACILITYID = :FACILITYID AND c.DORMCODE = :DORMCODE ORDER BY c.CELLNO");

// The names joined from Holdmark belong to the inmate the bed is reserved for, not to the one
// lying in it. The left joins keep beds without a reservation in the list. A null and an empty
// ReserveBookFKey both count as not reserved.
const QString kBedsSql = QStringLiteral(
    "SELECT cb.CellKey, cb.CellNo, cb.BedNo, cb.BedDesc, cb.Available, cb.UniqueKey, cb.ReserveBookFKey, cb.ReserveMoveFKey, "
    "cb.ReservedByFKey, cb.ReserveDateTime, hm.BookNo, hm.FName, hm.MName, hm.LName, "
    "CASE WHEN E.UNIQUEKEY IS NULL THEN NULL ELSE TRIM(TRIM(COALESCE(E.LNAME, '')) || ' ' || TRIM(COALESCE(E.FNAME, '')) || "
    "' ' || TRIM(COALESCE(E.MNAME, ''))) END AS \"Reserved By\", "
    "CASE WHEN COALESCE(cb.ReserveBookFKey, '') <> '' THEN 'Yes' ELSE 'No' END AS ReservedStatus "
    "FROM CfgBed cb LEFT JOIN Holdmark hm ON cb.ReserveBookFKey = hm.UniqueKey "
    "LEFT JOIN EmpMast E ON cb.ReservedByFKey = E.UniqueKey "
    "WHERE cb.CellKey = :CELLKEY ORDER BY cb.BedDesc");

} // namespace

// Only prepares the queries on the booking module's connection; Open must run before captions,
// filters or buttons have rows to work on. Without the booking module there is no connection to
// use, so the constructor throws.
THMCellAssignment::THMCellAssignment(CellViewMode Mode, QObject *parent) : QObject(parent), FCellViewMode(Mode)
{
    if (!dtmHoldmark) throw EHoldmarkError(QStringLiteral("The booking module is not open."));
    m_db = dtmHoldmark->dbJAIL;
    qryCfgDorms = newQuery(this, "qryCfgDorms", m_db, kDormsSql);
    QryCfgCell = newQuery(this, "QryCfgCell", m_db, kCellsSql);
    qryCfgBed = newQuery(this, "qryCfgBed", m_db, kBedsSql);
}

THMCellAssignment::~THMCellAssignment() = default;

// Reruns the whole chain for the facility set in the booking module at this moment, so it also
// serves after that facility has changed.
void THMCellAssignment::Open()
{
    qryCfgDorms->close();
    qryCfgDorms->params().set(QStringLiteral("FacilityId"), dtmHoldmark->xsFacilityID.trimmed());
    qryCfgDorms->open();
    OpenCellsOfDorm();
}

void THMCellAssignment::Close()
{
    qryCfgBed->close();
    QryCfgCell->close();
    qryCfgDorms->close();
}

// Nothing here follows the dorm query's cursor: whoever moves to another dorm has to call this, or
// the cells and beds stay those of the former one. The filter is read before the close and put
// back after the open, so the user's choice survives the change of dorm.
void THMCellAssignment::OpenCellsOfDorm()
{
    const QString filter = QryCfgCell->filter();
    const bool filtered = QryCfgCell->isFiltered();
    QryCfgCell->close();
    QryCfgCell->params().set(QStringLiteral("FACILITYID"), dtmHoldmark->xsFacilityID.trimmed());
    // With no dorm the parameter is null. An SQL comparison with null matches no row, so the cell
    // list is open but empty.
    QryCfgCell->params().set(QStringLiteral("DORMCODE"),
                             qryCfgDorms->isEmpty() ? QVariant() : qryCfgDorms->fieldByName(QStringLiteral("DormCode")).value());
    QryCfgCell->open();
    QryCfgCell->setFilter(filter);
    QryCfgCell->setFiltered(filtered);
    OpenBedsOfCell();
}

// Has to follow each move of the cell cursor, as OpenCellsOfDorm does for dorms. With no cell the
// key is 0, the number HousingRefusal also uses for a booking without a cell.
void THMCellAssignment::OpenBedsOfCell()
{
    qryCfgBed->close();
    qryCfgBed->params().set(QStringLiteral("CELLKEY"),
                            QryCfgCell->isEmpty() ? QVariant(0) : QryCfgCell->fieldByName(QStringLiteral("CELLKEY")).value());
    qryCfgBed->open();
}

QString THMCellAssignment::DormCaption() const
{
    return QStringLiteral("Dorms On Facility [ ") + dtmHoldmark->xsFacilityDesc + QStringLiteral(" ]");
}

// Dorm "A" described as "North" gives "Cells On Dorm [ A - North ]". Without a dorm the brackets
// and the dash remain around empty texts.
QString THMCellAssignment::CellCaption() const
{
    const bool none = qryCfgDorms->isEmpty();
    return QStringLiteral("Cells On Dorm [ ") + (none ? QString() : qryCfgDorms->fieldByName(QStringLiteral("DormCode")).asString()) +
           QStringLiteral(" - ") + (none ? QString() : qryCfgDorms->fieldByName(QStringLiteral("DormDesc")).asString()) +
           QStringLiteral(" ]");
}

QString THMCellAssignment::BedCaption() const
{
    return QStringLiteral("Beds On Cell [ ") +
           (QryCfgCell->isEmpty() ? QString() : QryCfgCell->fieldByName(QStringLiteral("CELLNO")).asString()) + QStringLiteral(" ]");
}

QString THMCellAssignment::WindowCaption() const
{
    // Both values go into one arg call, which replaces the markers in a single pass, so a "%2"
    // inside a name is not taken for a marker.
    return (FCellViewMode == cvmReservingCell ? QStringLiteral("Cell Reservation / Inmate: [%1] Book No # [%2 ]")
                                              : QStringLiteral("Cell Assignment / Inmate: [%1] Book No # [%2 ]"))
        .arg(dtmHoldmark->xsInmateFullName, dtmHoldmark->xsHMNO);
}

// Turns the text of a filter choice into a dataset filter. A text it does not know gives an empty
// filter, which CellFilter takes as a wish to see all cells of the dorm, so the wording must match
// the menu exactly.
QString THMCellAssignment::FilterOf(const QString &sFilter)
{
    if (sFilter == u"Show Allow Many") return QStringLiteral("ALLOWMANY <> NULL AND ALLOWMANY = TRUE");
    if (sFilter == u"Show Available Cells")
        return QStringLiteral("ALLOW <> NULL AND ONCELL <> NULL AND ALLOWMANY <> NULL AND ROOMLEFT = 1 OR ALLOWMANY = TRUE");
    if (sFilter == u"Show Full Cells") return QStringLiteral("ONCELL <> NULL AND ALLOW <> NULL AND ROOMLEFT = 0");
    return QString();
}

void THMCellAssignment::CellFilter(const QString &sFilter)
{
    const QString filter = FilterOf(sFilter);
    QryCfgCell->setFilter(filter);
    QryCfgCell->setFiltered(!filter.isEmpty());
    // The cell that was current may have been filtered out. Going to the first row and reopening
    // the beds keeps the bed list in step with a cell the user can see.
    QryCfgCell->first();
    OpenBedsOfCell();
}

namespace {

// Each item of the sort menu and its order, ties by the cell's key. The cell
// table keeps no bed, no separate maximum and no visit-range columns: the bed
// order is the cell's first bed label (none first), the maximum is ALLOW and
// a day's range its visiting hours.
const QList<std::pair<QString, QString>> &cellsSortOrders()
{
    // The second text of each pair is an SQL order. The "By Bed" one refers to the cell table as
    // cc, so the statement it is put into must use that alias. Ending on CELLKEY gives cells with
    // equal values a fixed order.
    static const QList<std::pair<QString, QString>> orders = {
        {QStringLiteral("By Facility"), QStringLiteral("FACILITY, CELLKEY")},
        {QStringLiteral("By Phase"), QStringLiteral("PHASE, CELLKEY")},
        {QStringLiteral("By Tower"), QStringLiteral("TOWER, CELLKEY")},
        {QStringLiteral("By Floor"), QStringLiteral("FLOOR, CELLKEY")},
        {QStringLiteral("By Pod"), QStringLiteral("POD, CELLKEY")},
        {QStringLiteral("By Cell No"), QStringLiteral("CELLNO, CELLKEY")},
        {QStringLiteral("By Bed"), QStringLiteral("COALESCE((SELECT MIN(b.BEDDESC) FROM CFGBED b WHERE b.CELLKEY = cc.CELLKEY), ''), CELLKEY")},
        {QStringLiteral("By Cell Type"), QStringLiteral("CELLTYPE, CELLKEY")},
        {QStringLiteral("By Maximum Inmates Allowed in Cell"), QStringLiteral("ALLOW, CELLKEY")},
        {QStringLiteral("By Inmates in Cell"), QStringLiteral("ONCELL, CELLKEY")},
        {QStringLiteral("By Sunday Visit Range"), QStringLiteral("SUN_FROM, SUN_TO, CELLKEY")},
        {QStringLiteral("By Monday Visit Range"), QStringLiteral("MON_FROM, MON_TO, CELLKEY")},
        {QStringLiteral("By Tuesday Visit Range"), QStringLiteral("TUE_FROM, TUE_TO, CELLKEY")},
        {QStringLiteral("By Wednesday Visit Range"), QStringLiteral("WED_FROM, WED_TO, CELLKEY")},
        {QStringLiteral("By Thursday Visit Range"), QStringLiteral("THU_FROM, THU_TO, CELLKEY")},
        {QStringLiteral("By Friday Visit Range"), QStringLiteral("FRI_FROM, FRI_TO, CELLKEY")},
        {QStringLiteral("By Saturday Visit Range"), QStringLiteral("SAT_FROM, SAT_TO, CELLKEY")},
    };
    return orders;
}

} // namespace

// The names are drawn from the same list that holds the orders, so an item added there appears
// here too and always has an order behind it.
const QStringList &THMCellAssignment::CellsSortItems()
{
    static const QStringList items = [] {
        QStringList names;
        for (const auto &[item, order] : cellsSortOrders()) names << item;
        return names;
    }();
    return items;
}

QString THMCellAssignment::CellsSortOrder(const QString &sSortBy)
{
    for (const auto &[item, order] : cellsSortOrders())
        if (item == sSortBy) return order;
    return QString();
}

// The order is set on tblCFGCELL of the jail configuration module; QryCfgCell keeps its own order
// by CELLNO. An unknown item answers false before any table is touched, while a missing
// configuration module throws.
bool THMCellAssignment::CellsSort(const QString &sSortBy)
{
    const QString order = CellsSortOrder(sSortBy);
    if (order.isEmpty()) return false;
    if (!dtmJAILCFG) throw EHoldmarkError(QStringLiteral("The jail configuration is not open."));
    SetDataSetOrderBy(*dtmJAILCFG->tblCFGCELL, order);
    return true;
}

// Reads the row through a callback, so it needs no dataset of its own. Only ALLOWMANY and Status
// get a look other than plain.
TCellLook THMCellAssignment::CellLook(const TRowValue &Cell, const QString &Field)
{
    if (Field.compare(QStringLiteral("ALLOWMANY"), Qt::CaseInsensitive) == 0)
        return Cell(QStringLiteral("ALLOWMANY")).toInt() != 0 ? TCellLook::AllowMany : TCellLook::Plain;
    if (Field.compare(QStringLiteral("Status"), Qt::CaseInsensitive) != 0) return TCellLook::Plain;
    // The hold is tested first, as in the Status column of the cell query, so a cell both full and
    // on hold shows the hold. With ONCELL 4 and ALLOW 4 the cell is in use when ALLOWMANY is 0,
    // and available when it is 1.
    if (Cell(QStringLiteral("MaintenanceHold")).toInt() != 0) return TCellLook::MaintenanceHold;
    if (Cell(QStringLiteral("ONCELL")).toLongLong() >= Cell(QStringLiteral("ALLOW")).toLongLong() &&
        Cell(QStringLiteral("ALLOWMANY")).toInt() == 0)
        return TCellLook::InUse;
    return TCellLook::Available;
}

// The reserved look hangs on the literal "Yes" that the bed query builds for ReservedStatus;
// change the two together.
TCellLook THMCellAssignment::BedLook(const TRowValue &Bed, const QString &Field)
{
    if (Field.compare(QStringLiteral("Available"), Qt::CaseInsensitive) == 0)
        return Bed(QStringLiteral("Available")).toInt() != 0 ? TCellLook::Available : TCellLook::InUse;
    if (Field.compare(QStringLiteral("ReservedStatus"), Qt::CaseInsensitive) == 0)
        return Bed(QStringLiteral("ReservedStatus")).toString() == u"Yes" ? TCellLook::Reserved : TCellLook::Plain;
    return TCellLook::Plain;
}

// An ALLOW of 0 means no limit, and ALLOWMANY lifts the limit as well. With ALLOW 2, a cell
// holding 1 has room and one holding 2 is full. This judges the loaded row, which may be stale;
// HousingRefusal applies the same rule to fresh values.
bool THMCellAssignment::CellAvailable() const
{
    const qlonglong allow = QryCfgCell->fieldByName(QStringLiteral("ALLOW")).asInteger();
    return allow == 0 || QryCfgCell->fieldByName(QStringLiteral("ALLOWMANY")).asBoolean() ||
           QryCfgCell->fieldByName(QStringLiteral("ONCELL")).asInteger() < allow;
}

// Compares two records of the same bed: the current bookings that name it and its own AVAILABLE
// flag. The bed is free only when no booking holds it and the flag is 1. When the two disagree the
// answer is false with the discrepancy message, whichever of them is right.
bool THMCellAssignment::BedAvailable(const QString &sBedNo, int iCellKey, QString &sBedMessage)
{
    const QString discrepancy = QStringLiteral(
        "There is a discrepancy between the Beds configuration and current population, Please contact you Supervisor");
    plat::Dataset &q = *dtmHoldmark->qryGeneric;
    try {
        const auto count = [&](const QString &sql, const QList<QPair<QString, QVariant>> &params) {
            // qryGeneric is shared by the whole booking module, so it is closed before its text
            // changes and again after the number is read.
            q.close();
            q.setSql(sql);
            for (const auto &p : params) q.params().set(p.first, p.second);
            q.open();
            const qlonglong n = q.isEmpty() ? 0 : q.field(0).asInteger();
            q.close();
            return n;
        };
        const qlonglong held = count(QStringLiteral("SELECT COUNT(BOOKNO) FROM HOLDMARK WHERE NAMERELEAS = :NAMERELEAS AND "
                                                    "FACICODE = :FACICODE AND BED = :BEDNO AND CELLKEY = :CELLKEY"),
                                     {{QStringLiteral("NAMERELEAS"), 0},
                                      {QStringLiteral("FACICODE"), dtmHoldmark->xsFacilityID.trimmed()},
                                      {QStringLiteral("BEDNO"), sBedNo},
                                      {QStringLiteral("CELLKEY"), iCellKey}});
        // Counts the bed's row only if its flag agrees with the bookings: 0 is expected when
        // somebody holds the bed, 1 when nobody does. One holder and flag 0 give 1, hence "already
        // taken"; one holder and flag 1 give 0, hence the discrepancy.
        const qlonglong marked =
            count(QStringLiteral("SELECT COUNT(BEDNO) FROM CFGBED WHERE BEDNO = :BEDNO AND CELLKEY = :CELLKEY AND AVAILABLE = :AVAILABLE"),
                  {{QStringLiteral("BEDNO"), sBedNo.toLongLong()}, {QStringLiteral("CELLKEY"), iCellKey}, {QStringLiteral("AVAILABLE"), held > 0 ? 0 : 1}});
        if (held > 0) {
            sBedMessage = marked == 0 ? discrepancy : QStringLiteral("This cell bed is already taken. Please pick another one.");
            return false;
        }
        if (marked == 0) {
            sBedMessage = discrepancy;
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        // The error is shown here and sBedMessage is left as it was. AssignCell passes in an empty
        // text and shows it only when filled, so the user does not get a second message.
        q.close();
        plat::Prompt::current().error(QString::fromStdString(e.what()));
        return false;
    }
}

// Restricts nothing unless the cell has a custody level and the booking carries at least one
// observation flag. Otherwise level 1 goes with high, 2 with close and 3 with low observation.
bool THMCellAssignment::CustodyLevelAllowed()
{
    const QString cellLevel = QryCfgCell->fieldByName(QStringLiteral("CfgCustodyLevelsFKey")).asString().trimmed();
    plat::Dataset *booking = dtmHoldmark->xsJailTableInUse;
    if (cellLevel.isEmpty() || !booking) return true;
    const bool high = booking->fieldByName(QStringLiteral("HIGHOBSERVATION")).asBoolean();
    const bool close = booking->fieldByName(QStringLiteral("CLOSEOBSERVATION")).asBoolean();
    const bool low = booking->fieldByName(QStringLiteral("LOWOBSERVATION")).asBoolean();
    if (!high && !close && !low) return true;
    // One matching flag is enough. A booking flagged both high and low fits cells of level 1 and
    // 3, and only a level 2 cell among the three raises the question.
    if ((cellLevel == u"1" && high) || (cellLevel == u"2" && close) || (cellLevel == u"3" && low)) return true;
    // With several flags set, the message names the highest one.
    const QString bookingLevel = high ? QStringLiteral("Maximum") : close ? QStringLiteral("Medium") : QStringLiteral("Minimum");
    QString levelName = QryCfgCell->fieldByName(QStringLiteral("LevelName")).asString();
    if (levelName.isEmpty()) levelName = QStringLiteral("Unknown");
    const QString classified = QStringLiteral("This Inmate is classified as [") + bookingLevel +
                               QStringLiteral("]. This cell is classified as [") + levelName + QStringLiteral("].");
    // Without "FA" the mismatch is final; with it, the user's answer to the question becomes the
    // result.
    if (dtmHoldmark->xsOverrideCellCustodyAssignmentsAccess != u"FA") {
        plat::Prompt::current().information(classified +
                                            QStringLiteral("  You do not have permission to override and complete this assignment."));
        return false;
    }
    return plat::Prompt::current().confirm(classified + QStringLiteral(" Do you still want to assign the Inmate to this cell?"));
}

// --------------------------------------------------------------- assign and reserve

namespace {

const QString kLogTable = QStringLiteral("Holdmark/HMHisto");

// Gives an empty text when there is no open booking row. A bed without a reservation has an empty
// key too, so callers must rule out an empty booking key before they compare the two.
QString bookingValue(const char *field)
{
    plat::Dataset *row = dtmHoldmark->xsJailTableInUse;
    return row && row->isActive() && !row->isEmpty() ? row->fieldByName(QLatin1String(field)).asString() : QString();
}

} // namespace

QString THMCellAssignment::BookingName() const
{
    plat::Dataset &hm = *dtmHoldmark->tblHoldmark;
    return LastFirstMiddleName(hm.fieldByName(QStringLiteral("LNAME")).asString(), hm.fieldByName(QStringLiteral("FNAME")).asString(),
                               hm.fieldByName(QStringLiteral("MNAME")).asString());
}

// mrNone means the user may pick again, while mrOK and mrCancel end the choice. AssignCell speaks
// in words: "OK" and "RESUME" are handled by name, and both "CANCEL" and "ERROR" fall through to
// the cancel log at the end.
THMCellAssignment::TModalResult THMCellAssignment::AssignButton()
{
    plat::Prompt &prompt = plat::Prompt::current();
    if (!QryCfgCell->isActive() || QryCfgCell->isEmpty()) {
        prompt.information(QStringLiteral("There are no records available to view."));
        return mrNone;
    }
    // Tested before the branch on the mode, so a hold stops reservations as well as assignments.
    if (QryCfgCell->fieldByName(QStringLiteral("MaintenanceHold")).asBoolean()) {
        prompt.information(QStringLiteral("This Cell is currently on Maintenance Hold and can't be assign."));
        return mrNone;
    }
    if (FCellViewMode == cvmReservingCell) return ReserveCell();
    const QString outcome = AssignCell();
    if (outcome == u"RESUME") return mrNone;
    TdtmHoldmark &hm = *dtmHoldmark;
    // Taken from the booking, not from the grid: a cancelled assignment is logged under the cell
    // in the booking's row, not under the one that was picked.
    const QString cellNo = hm.tblHoldmark->fieldByName(QStringLiteral("CELLNO")).asString();
    // "OK" comes back only after the commit, so the vendors are told of moves that stand.
    if (outcome == u"OK") {
        // The "Assign (Cell Assignment)" row was written with the assignment.
        hm.SynchInmateInfoForCommissaryVendor(hm.xsHMNO, hm.xsHMMNINO, false);
        return mrOK;
    }
    hm.WriteHoldmarkTransLog(hm.xsHMNO, hm.xsHMMNINO, cellNo, QStringLiteral("Cancel Assign (Cell Assignment)"), kLogTable, etCancel);
    return mrCancel;
}

// Nothing is written until the user has passed the checks and chosen to assign. A check that fails
// answers "RESUME", and the questions about reservations and custody come after the plain
// refusals, so nobody is asked about a bed that cannot be had.
QString THMCellAssignment::AssignCell()
{
    TdtmHoldmark &hm = *dtmHoldmark;
    TdtmCell &cells = CellModule();
    plat::Prompt &prompt = plat::Prompt::current();
    // Cleared first and set only after the commit, so a value other than 0 afterwards is the key
    // of the cell just assigned.
    hm.xiGetCellKey = 0;

    plat::Dataset &booking = *hm.tblHoldmark;
    const int oldCellKey = booking.fieldByName(QStringLiteral("CELLKEY")).asInt();
    const QString oldBed = booking.fieldByName(QStringLiteral("BED")).asString().trimmed();
    const int cellKey = QryCfgCell->fieldByName(QStringLiteral("CELLKEY")).asInt();
    // A cell without beds gives bed number 0. BedAvailable then refuses it, unless CFGBED really
    // has a free bed 0 for that cell.
    const int bedNo = qryCfgBed->isEmpty() ? 0 : qryCfgBed->fieldByName(QStringLiteral("BedNo")).asInt();

    if (cells.InmateEnemyHouseOnDormCell(cellKey, hm.xsHMMNINO, hm.xsHMNO, QString()) &&
        prompt.message(plat::MessageKind::Warning,
                       QStringLiteral("There are Inmates on this dorm/cell that are on this Inmate Keep Away From List.\n\n Continue ?"),
                       {plat::Button::Yes, plat::Button::No}, plat::Button::No) != plat::Button::Yes)
        return QStringLiteral("RESUME");
    // The booking keeps its bed as text, so the number is turned into text to compare. Both cell
    // and bed must match: another bed in the same cell gets past this check.
    if (cellKey == oldCellKey && QString::number(bedNo) == oldBed) {
        prompt.information(QStringLiteral("Inmate is already assigned to this cell. Please pick another one."));
        return QStringLiteral("RESUME");
    }
    if (!CellAvailable()) {
        prompt.information(QStringLiteral("Cell already full. Please pick another one."));
        return QStringLiteral("RESUME");
    }
    QString bedMessage;
    if (!BedAvailable(QString::number(bedNo), cellKey, bedMessage)) {
        if (!bedMessage.isEmpty()) prompt.information(bedMessage);
        return QStringLiteral("RESUME");
    }
    // Only collects the reservations the user agreed to give up; they are cancelled later, inside
    // the transaction.
    QList<TReservationToCancel> cancels;
    if (HasReservedCell(cancels)) return QStringLiteral("RESUME");
    if (!CustodyLevelAllowed()) return QStringLiteral("RESUME");

    const QString longDesc = cells.GetCellAndBedLongDescription(bedNo);
    const QString shortDesc = cells.GetCellAndBedShortDescription(bedNo);
    const QString name = BookingName();
    const int choice = prompt.choose(plat::MessageKind::Confirmation, QStringLiteral("Cell Assignment"),
                                     QStringLiteral("Link: ") + longDesc + QStringLiteral(" to: ") + name + u'?',
                                     {QStringLiteral(" Cancel Link && E&xit Cell Assignment"), QStringLiteral(" Cancel Link && &Resume "),
                                      QStringLiteral(" &Assign Cell to Inmate ") + name},
                                     3);
    // Answers count the buttons from 1 in the order listed. Anything other than 1 or 3 goes back
    // to the window.
    if (choice == 1) return QStringLiteral("CANCEL");
    if (choice != 3) return QStringLiteral("RESUME");

    const QString ownKey = bookingValue("UNIQUEKEY");
    // A bed reserved for this very booking has its reservation completed by the assignment instead
    // of cancelled. HasReservedCell leaves that one out of the list for the same reason.
    const bool ownReservation = !qryCfgBed->isEmpty() && !ownKey.isEmpty() &&
                                qryCfgBed->fieldByName(QStringLiteral("ReserveBookFKey")).asString() == ownKey;
    QString refused;
    try {
        plat::BusyCursor busy;
        // Closed before the message of a failure.
        HoldmarkProgressWindow progress(hm.HoldmarkProgress);
        progress.Show(QStringLiteral("Please Wait While Inmate Record Is Update ..."), 100, 20, 20);
        progress.StepIt();
        progress.StepIt();
        {
            // The inner block ends the transaction before the booking is refreshed or any refusal
            // is shown, so no message box waits for the user while rows are held.
            plat::Transaction transaction(*m_db);
            // What another desk committed since the window read the cell, the
            // bed and the booking refuses here, in the same words.
            THousing before;
            refused = HousingRefusal(cellKey, bedNo, cancels, before);
            if (!refused.isEmpty()) {
                transaction.rollback();
            } else {
                // From here to the commit the steps belong together: a step that reports failure
                // throws, which skips the commit.
                CancelReservations(cancels);
                // The former cell comes from the row read under the hold, not from the grid, so
                // the movement names the cell the inmate really leaves. A booking without a cell
                // has key 0 and gets no "Remove From Cell" entry.
                if (before.CellKey > 0 &&
                    !cells.AddCellMovementToMoveTable(hm.xsHMNO, QStringLiteral("Remove From Cell"), before.CellNo, before.CellKey))
                    throw plat::AbortError();
                if (!cells.AssignInmateToCell(hm.xsHMNO, cellKey, bedNo)) throw plat::AbortError();
                if (ownReservation && !cells.ReserveComplete(ownKey))
                    throw EHoldmarkError(QStringLiteral("The reservation of the bed could not be completed."));
                if (!cells.AddCellMovementToMoveTable(hm.xsHMNO, QStringLiteral("Move To Cell"), shortDesc, cellKey))
                    throw plat::AbortError();
                // The log rows commit with the moves they record, or neither does.
                LogCancelledReservations(cancels);
                hm.WriteHoldmarkTransLogInTransaction(hm.xsHMNO, hm.xsHMMNINO, shortDesc.left(45),
                                                      QStringLiteral("Assign (Cell Assignment)"), kLogTable, etView);
                transaction.commit();
            }
        }
        if (refused.isEmpty()) {
            // Done after the commit so that the shared booking row shows the new cell;
            // AssignButton reads CELLNO from it next.
            RefreshDataSet(booking);
            hm.xiGetCellKey = cellKey;
            progress.StepIt();
            progress.Close();
            return QStringLiteral("OK");
        }
    } catch (const plat::AbortError &) {
        // AbortError ends the assignment without a message from here, unlike other exceptions. In
        // both cases a booking row left in edit or insert is cancelled, so the shared dataset goes
        // back to browsing.
        if (booking.state() != plat::Dataset::State::Browse) booking.cancel();
        return QStringLiteral("ERROR");
    } catch (const std::exception &e) {
        prompt.error(plat::Uncaught::toldText(e, QStringLiteral(" Location: TfrmHMCellAssigment.AssignCell")));
        if (booking.state() != plat::Dataset::State::Browse) booking.cancel();
        return QStringLiteral("ERROR");
    }
    // Refused after all: the officer sees the grids as they are now and picks again.
    prompt.information(refused);
    RefreshAfterRefusal();
    return QStringLiteral("RESUME");
}

// Answers an empty text when the work may go on, or the words of the refusal. It throws when the
// booking is no longer current or, in assigning, when the cell is gone. It must run inside the
// caller's transaction, ahead of the writes, and fills "before" with the cell the booking has now.
QString THMCellAssignment::HousingRefusal(int cellKey, int bedNo, const QList<TReservationToCancel> &Cancels, THousing &before)
{
    TdtmHoldmark &hm = *dtmHoldmark;
    plat::Session &s = m_db->session();
    // The booking first, then the cell: every desk holds them in this order.
    plat::holdRows(s, QStringLiteral("HOLDMARK"), QStringLiteral("BOOKNO"), hm.xsHMNO);
    // Two desks that took these rows in opposite order could each wait for the other without end.
    plat::holdRows(s, QStringLiteral("CfgCell"), QStringLiteral("CELLKEY"), cellKey);

    // Read after the holds: values read earlier could have changed while this desk was waiting for
    // the rows.
    const plat::Session::Rows booking =
        s.fetchAll(QStringLiteral("SELECT CELLKEY, CELLNO, BED, UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = ?"), {hm.xsHMNO});
    if (booking.rows.isEmpty()) throw EHoldmarkError(QStringLiteral("The booking %1 is not a current booking.").arg(hm.xsHMNO));
    before.CellKey = booking.rows[0].value(0).isNull() ? 0 : booking.rows[0].value(0).toInt();
    before.CellNo = booking.rows[0].value(1).toString();
    const QString bed = booking.rows[0].value(2).toString().trimmed();
    const QString ownKey = booking.rows[0].value(3).toString();
    if (FCellViewMode == cvmAssigningCell && cellKey == before.CellKey && QString::number(bedNo) == bed)
        return QStringLiteral("Inmate is already assigned to this cell. Please pick another one.");

    // The bed is found by BEDNO alone, here and in ReserveCell's UPDATE, so both rely on bed
    // numbers being unique across cells. A bed that is not found reads as not reserved.
    const QString reservedFor =
        s.fetchAll(QStringLiteral("SELECT ReserveBookFKey FROM CfgBed WHERE BEDNO = ?"), {bedNo}).rows.value(0).value(0).toString();
    // A reservation the user agreed to cancel does not refuse. If the bed has meanwhile been
    // reserved for a different booking, that key is not in the list and the refusal stands.
    auto cancelled = [&](const QString &key) {
        for (const TReservationToCancel &c : Cancels)
            if (c.BookingKey == key) return true;
        return false;
    };
    if (!reservedFor.isEmpty() && reservedFor != ownKey && !cancelled(reservedFor))
        return QStringLiteral("The cell is already reserved for another inmate.");

    // A reservation is not checked for room in the cell or for a present occupant, so a bed still
    // in use can be reserved for the next inmate.
    if (FCellViewMode == cvmReservingCell) {
        if (!ownKey.isEmpty() && reservedFor == ownKey) return QStringLiteral("The inmate is already reserved for this cell.");
        const plat::Session::Rows held = s.fetchAll(QStringLiteral("SELECT BEDNO FROM CfgBed WHERE ReserveBookFKey = ?"), {ownKey});
        if (!held.rows.isEmpty() && !cancelled(ownKey))
            return QStringLiteral("The inmate already has cell [") + CellModule().GetReservedCellAndBedShortDescription(ownKey) +
                   QStringLiteral("] reserved.");
        return QString();
    }

    const plat::Session::Rows cell =
        s.fetchAll(QStringLiteral("SELECT ALLOW, ALLOWMANY, ONCELL FROM CfgCell WHERE CELLKEY = ?"), {cellKey});
    if (cell.rows.isEmpty()) throw EHoldmarkError(QStringLiteral("There is no cell with the key %1.").arg(cellKey));
    const qlonglong allow = cell.rows[0].value(0).toLongLong();
    // The rule of CellAvailable on fresh values: ALLOW 2 with ONCELL 2 refuses, unless ALLOWMANY
    // is set.
    if (!(allow == 0 || cell.rows[0].value(1).toInt() != 0 || cell.rows[0].value(2).toLongLong() < allow))
        return QStringLiteral("Cell already full. Please pick another one.");
    // The booking itself is left out of the count, so only other inmates can make the bed taken. A
    // null NAMERELEAS counts as 0 here.
    const qlonglong inBed =
        s.fetchAll(QStringLiteral("SELECT COUNT(BOOKNO) FROM HOLDMARK WHERE COALESCE(NAMERELEAS, 0) = 0 AND FACICODE = ? AND BED = ? "
                                  "AND CELLKEY = ? AND BOOKNO <> ?"),
                   {hm.xsFacilityID.trimmed(), QString::number(bedNo), cellKey, hm.xsHMNO})
            .rows.value(0)
            .value(0)
            .toLongLong();
    if (inBed > 0) return QStringLiteral("This cell bed is already taken. Please pick another one.");
    return QString();
}

// Rereads booking, cells and beds, then goes back to the cell and bed the user was on. The keys
// are noted first because the refresh may move the cursors, and the cell is found before the beds
// are opened, since they depend on it. A failure is shown and goes no further, so the caller can
// still answer that the choice resumes.
void THMCellAssignment::RefreshAfterRefusal()
{
    try {
        const QVariant cell = QryCfgCell->isEmpty() ? QVariant() : QryCfgCell->fieldByName(QStringLiteral("CELLKEY")).value();
        const QVariant bed = qryCfgBed->isEmpty() ? QVariant() : qryCfgBed->fieldByName(QStringLiteral("BedNo")).value();
        RefreshDataSet(*dtmHoldmark->tblHoldmark);
        RefreshDataSet(*QryCfgCell);
        if (cell.isValid()) QryCfgCell->locate(QStringLiteral("CELLKEY"), cell);
        OpenBedsOfCell();
        if (bed.isValid()) qryCfgBed->locate(QStringLiteral("BedNo"), bed);
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e));
    }
}

// True means stop: the user declined or lacks the right. False means go on, with Cancels naming
// what must be given up, which may be nothing, another inmate's claim on this bed, this inmate's
// claim on another bed, or both. After true the list may already hold the first of these, and both
// callers drop it.
bool THMCellAssignment::HasReservedCell(QList<TReservationToCancel> &Cancels)
{
    TdtmHoldmark &hm = *dtmHoldmark;
    plat::Prompt &prompt = plat::Prompt::current();
    const QString ownKey = bookingValue("UNIQUEKEY");
    const QString bedKey = qryCfgBed->isEmpty() ? QString() : qryCfgBed->fieldByName(QStringLiteral("ReserveBookFKey")).asString();
    // The chosen bed is already reserved for this booking, so there is nothing to cancel.
    if (!bedKey.isEmpty() && bedKey == ownKey) return false;
    const QString refused = QStringLiteral("You do not have access rights to overwrite reserved cells.");
    const QString question = QStringLiteral("Do you want to cancel the previous reservation?");
    if (!bedKey.isEmpty()) {
        if (!prompt.confirm(QStringLiteral("The cell is already reserved for another inmate.  ") + question)) return true;
        if (hm.xsOverwriteReservedCellAccess != u"FA") {
            prompt.information(refused);
            return true;
        }
        // The booking that holds the reservation may be current or in the history, so both tables
        // are searched. Its number and person number are needed for the log.
        const plat::Session::Rows other = m_db->session().fetchAll(
            QStringLiteral("SELECT BookNo, VORNID FROM Holdmark WHERE UniqueKey = ? UNION SELECT BookNo, VORNID FROM HMHisto WHERE UniqueKey = ?"),
            {bedKey, bedKey});
        Cancels.append({bedKey, other.rows.value(0).value(0).toString(), other.rows.value(0).value(1).toString(),
                        CellModule().GetReservedCellAndBedShortDescription(bedKey)});
    }
    // Reached only when the chosen bed is not the inmate's own reservation, so a description found
    // here is of a reservation on some other bed.
    const QString own = ownKey.isEmpty() ? QString() : CellModule().GetReservedCellAndBedShortDescription(ownKey);
    if (!own.isEmpty()) {
        if (!prompt.confirm(QStringLiteral("The inmate already has cell [") + own + QStringLiteral("] reserved.  ") + question)) return true;
        if (hm.xsOverwriteReservedCellAccess != u"FA") {
            prompt.information(refused);
            return true;
        }
        Cancels.append({ownKey, hm.xsHMNO, hm.xsHMMNINO, own});
    }
    return false;
}

// Call inside a transaction: the first failure throws, possibly after earlier entries were already
// cancelled, and the caller's missing commit is what keeps that from standing.
void THMCellAssignment::CancelReservations(const QList<TReservationToCancel> &Cancels)
{
    for (const TReservationToCancel &c : Cancels)
        if (!CellModule().UnreserveCell(c.BookingKey))
            throw EHoldmarkError(QStringLiteral("The reservation of %1 could not be cancelled.").arg(c.BookNo));
}

// Each row is logged under the booking that lost its reservation, which may be another inmate's
// and not the one being housed.
void THMCellAssignment::LogCancelledReservations(const QList<TReservationToCancel> &Cancels)
{
    for (const TReservationToCancel &c : Cancels)
        dtmHoldmark->WriteHoldmarkTransLogInTransaction(c.BookNo, c.MNINo, c.Location,
                                                        QStringLiteral("Cancel Reservation (Cell Assignment)"), kLogTable, etCancel);
}

// Runs in the same order as AssignCell: checks on the loaded rows, the user's confirmation, then a
// transaction that starts with HousingRefusal. The reservation is a movement record plus four
// fields on the bed; the booking's own cell is not changed. Plain refusals answer mrNone so the
// user can pick again, while declining a question answers mrCancel.
THMCellAssignment::TModalResult THMCellAssignment::ReserveCell()
{
    TdtmHoldmark &hm = *dtmHoldmark;
    TdtmCell &cells = CellModule();
    plat::Prompt &prompt = plat::Prompt::current();
    if (qryCfgBed->isEmpty()) {
        prompt.information(QStringLiteral("The cell does not have any beds configured."));
        return mrNone;
    }
    const int cellKey = QryCfgCell->fieldByName(QStringLiteral("CELLKEY")).asInt();
    const int bedNo = qryCfgBed->fieldByName(QStringLiteral("BedNo")).asInt();
    const QString ownKey = bookingValue("UNIQUEKEY");
    // A kept-apart inmate with a reservation there refuses outright; one who is housed there now
    // only raises the question further down.
    if (cells.InmateEnemyReserveOnDormCell(cellKey, hm.xsHMMNINO)) {
        prompt.warning(QStringLiteral("There are Inmates with reserved cells on this dorm/cell that are on this Inmate Keep Away From List."));
        return mrNone;
    }
    if (!ownKey.isEmpty() && qryCfgBed->fieldByName(QStringLiteral("ReserveBookFKey")).asString() == ownKey) {
        prompt.information(QStringLiteral("The inmate is already reserved for this cell."));
        return mrNone;
    }
    // Compares the bed without the cell, which again relies on bed numbers being unique across
    // cells.
    if (QString::number(bedNo) == hm.tblHoldmark->fieldByName(QStringLiteral("BED")).asString().trimmed()) {
        prompt.information(QStringLiteral("The inmate is already assinged to this cell."));
        return mrNone;
    }
    if (cells.InmateEnemyHouseOnDormCell(cellKey, hm.xsHMMNINO, hm.xsHMNO, QString()) &&
        prompt.message(plat::MessageKind::Warning,
                       QStringLiteral("There are Inmates on this dorm/cell that are on this Inmate Keep Away From List. Continue ?"),
                       {plat::Button::Yes, plat::Button::No}, plat::Button::No) != plat::Button::Yes)
        return mrCancel;
    QList<TReservationToCancel> cancels;
    // The custody question is skipped once the reservation question has ended the matter.
    if (HasReservedCell(cancels) || !CustodyLevelAllowed()) return mrCancel;

    const QString name = BookingName();
    const int choice = prompt.choose(plat::MessageKind::Confirmation, QStringLiteral("Cell Reservation"),
                                     QStringLiteral("Link: ") + cells.GetCellAndBedLongDescription(bedNo) + QStringLiteral(" to: ") + name + u'?',
                                     {QStringLiteral(" Cancel Reservation && E&xit Cell Reservation"),
                                      QStringLiteral(" &Cancel Reservation && Resume"), QStringLiteral(" &Reserve Cell for Inmate ") + name},
                                     3);
    if (choice == 1) return mrCancel;
    if (choice != 3) return mrNone;

    const QString shortDesc = cells.GetCellAndBedShortDescription(bedNo);
    QString refused;
    try {
        plat::Transaction transaction(*m_db);
        THousing before;
        refused = HousingRefusal(cellKey, bedNo, cancels, before);
        if (!refused.isEmpty()) {
            transaction.rollback();
        } else {
            CancelReservations(cancels);
            // The movement is written before the bed because the bed's ReserveMoveFKey has to hold
            // its key.
            const QString moveKey = cells.AddReserveCellMovementRecord(hm.xsHMNO, shortDesc, cellKey, m_db);
            if (moveKey.isEmpty()) return mrCancel;
            // The login's personnel number is looked up to get the employee's key. If no employee
            // is found, ReservedByFKey is set to a null of text type and the reservation still
            // goes through.
            const QVariant employee =
                m_db->session()
                    .fetchAll(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = ?"), {GetLoginPERNO(hm.xsHMUserName)})
                    .rows.value(0)
                    .value(0);
            m_db->exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = :BOOK, ReserveMoveFKey = :MOVE, ReservedByFKey = :BY, "
                                      "ReserveDateTime = :AT WHERE BEDNO = :BEDNO"),
                       {{QStringLiteral("BOOK"), ownKey},
                        {QStringLiteral("MOVE"), moveKey},
                        {QStringLiteral("BY"), employee.isNull() ? QVariant(QMetaType::fromType<QString>()) : employee},
                        {QStringLiteral("AT"), plat::Clock::current().now()},
                        {QStringLiteral("BEDNO"), bedNo}});
            // The log rows commit with the reservation, or neither does.
            LogCancelledReservations(cancels);
            hm.WriteHoldmarkTransLogInTransaction(hm.xsHMNO, hm.xsHMMNINO, shortDesc, QStringLiteral("Reserve (Cell Assignment)"),
                                                  kLogTable, etView);
            transaction.commit();
        }
    } catch (const std::exception &e) {
        // The window stays open after an error, since mrNone lets the user try again.
        prompt.warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfrmHMCellAssigment.ReserveCell")));
        return mrNone;
    }
    // Shown after the transaction object is gone, so no rows are held while the message waits.
    if (!refused.isEmpty()) {
        prompt.information(refused);
        RefreshAfterRefusal();
        return mrNone;
    }
    // Reads the beds again so that the list shows the new reservation and who made it.
    OpenBedsOfCell();
    return mrOK;
}

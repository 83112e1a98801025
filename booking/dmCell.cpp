/*
 * Keeps the housing of inmates in the jail database: cells and beds, occupancy, moves,
 * reservations, keep-away checks and the release of property. An assignment runs in one
 * transaction that takes the booking out of its old place, rewrites its HOLDMARK row and then
 * counts it into the new place. Many of the writing methods accept a connection, so that a caller
 * can include them in its own transaction; without one they use dbJail. Some methods tell the user
 * of a failure and return false, true or an empty text, while others let the exception through, so
 * check which kind is being called.
 */
#include "booking/dmCell.h"
#include "booking/HoldmarkSupport.h"

#include "booking/dmHoldmark.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QCoreApplication>
#include <QSqlQuery>

TdtmCell *dtmCell = nullptr;

// The first call creates the module with the application object as its owner, so it is deleted
// along with that object; the destructor then clears the pointer.
TdtmCell &CellModule()
{
    if (!dtmCell) dtmCell = new TdtmCell(QCoreApplication::instance());
    return *dtmCell;
}

using namespace hmsupport;

namespace {

// A null that still has the text type, for binding NULL to a text column.
QVariant noCellText() { return QVariant(QMetaType::fromType<QString>()); }
QDateTime cellToday() { return QDateTime(plat::Clock::current().today(), QTime(0, 0)); }
// The time is put on one fixed day instead of today, since the date is stored in a column of its
// own.
QDateTime cellTimeOfDay() { return QDateTime(plat::Values::timeOnlyDay(), plat::Clock::current().now().time()); }

TdtmHoldmark &booking()
{
    if (!dtmHoldmark) throw EHoldmarkError(QStringLiteral("The booking module is not open."));
    return *dtmHoldmark;
}

// The cells of the dorm the cell belongs to (the cell alone at cell level).
QString levelCondition(bool atCellLevel, const QString &column)
{
    // Both forms use the same parameter, :CELLKEY, so a caller binds it once whichever one it
    // gets.
    if (atCellLevel) return column + QStringLiteral(" = :CELLKEY");
    return column + QStringLiteral(" IN (SELECT C.CELLKEY FROM CfgCell C WHERE C.DORMCODE IN "
                                   "(SELECT D.DORMCODE FROM CfgCell D WHERE D.CELLKEY = :CELLKEY))");
}

// "01", "1 " and "1" are the same bed; any other text is no bed (0).
int bedNumber(const QVariant &value)
{
    // A null value reads as empty text and also gives 0, so a caller that must tell "no bed
    // stored" from a bad text has to test isNull() itself.
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// One bed joined with its cell. ReadBed fills it by position, so a change in the order of these
// fields has to be made there too.
struct TdtmCell::BedRow {
    int bedNo = 0, cellKey = 0;
    QString bedDesc, phase, floor, tower, pod, cellNo;
};

// A configuration passed in is used as it is; otherwise one is created as a child of this module.
// It must be set before dbJail is built, because the database object receives it.
TdtmCell::TdtmCell(QObject *owner, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmCell"));
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    dbJail = new TQvSQLDatabase(this, QStringLiteral("dbJail"), QvConfigInfo, QStringLiteral("JAIL"));
}

TdtmCell::~TdtmCell()
{
    // Another instance may exist beside the shared one, and its end must not clear the shared
    // pointer.
    if (dtmCell == this) dtmCell = nullptr;
}

// Inside a caller's transaction its connection has to be passed on; work that falls back to dbJail
// would not be rolled back with a transaction held on another connection.
plat::Connection &TdtmCell::on(plat::Connection *aConnection) { return aConnection ? *aConnection : *dbJail; }

// ------------------------------------------------------------------ occupancy

// The cell's stored availability follows its count in the same statement: a
// cell without "allow many" is available while it holds fewer than it allows.
// The grids of the cell assignment colour a cell by the same rule.
const QString kAvailableAfterCount =
    QStringLiteral("AVAILABLE = CASE WHEN ALLOWMANY = 1 OR ONCELL %1 < ALLOW THEN 1 ELSE 0 END");

// The right-hand sides of an SQL UPDATE see the row as it was before, so the availability test has
// to subtract 1 itself: with ALLOW 4 and ONCELL 4, 4 - 1 < 4 makes the cell available again. The
// condition ONCELL > 0 keeps the count from going negative. Key 0 means no cell and does nothing.
void TdtmCell::SubtracInmateFromCell(int iCellKey, plat::Connection *aConnection)
{
    if (iCellKey == 0) return;
    on(aConnection).exec(QStringLiteral("UPDATE CfgCell SET ONCELL = ONCELL - 1, %1 WHERE CELLKEY = :CellKey AND ONCELL > 0")
                             .arg(kAvailableAfterCount.arg(QStringLiteral("- 1"))),
                         {{QStringLiteral("CellKey"), iCellKey}});
}

// With ALLOW 4 and ONCELL 3, 3 + 1 < 4 is false, so the cell becomes unavailable unless ALLOWMANY
// is 1. The limit is not enforced here; CellAvailable is what answers whether there is room.
void TdtmCell::AddInmateToCell(int iCellKey, plat::Connection *aConnection)
{
    if (iCellKey == 0) return;
    on(aConnection).exec(QStringLiteral("UPDATE CfgCell SET ONCELL = ONCELL + 1, %1 WHERE CELLKEY = :CellKey")
                             .arg(kAvailableAfterCount.arg(QStringLiteral("+ 1"))),
                         {{QStringLiteral("CellKey"), iCellKey}});
}

// Just the exact text "ADD" marks the bed as taken (AVAILABLE 0); any other text frees it. A cell
// or bed of 0 means there is none, and nothing is written.
void TdtmCell::UpdateBedOccupancy(int iCellKey, int iBedNo, const QString &sWhatToDo, plat::Connection *aConnection)
{
    if (iCellKey == 0 || iBedNo == 0) return;
    on(aConnection).exec(QStringLiteral("UPDATE CFGBED SET AVAILABLE = :Available WHERE CELLKEY = :CellKey AND BEDNO = :BedNo"),
                         {{QStringLiteral("Available"), sWhatToDo == u"ADD" ? 0 : 1},
                          {QStringLiteral("CellKey"), iCellKey},
                          {QStringLiteral("BedNo"), iBedNo}});
}

// ------------------------------------------------------------------ assignment

bool TdtmCell::AssignInmateToCell(const QString &BookNo, int iSelectedCellKey, int iSelectedBedNo)
{
    // The booking gets the facility the booking module is working at, which a
    // THoldmarkFacilityScope may have set for the moment. Without the module both facility texts
    // are empty.
    TdtmHoldmark *hm = dtmHoldmark;
    return AssignInmateToCellWithFacility(BookNo, iSelectedCellKey, iSelectedBedNo, hm ? hm->xsFacilityID : QString(),
                                          hm ? hm->xsFacilityDesc : QString());
}

// Compares the stored place with the selected one and touches just the counters and bed flags that
// differ. An exception at any step leaves the block before the commit, so the steps already made
// are undone and the method returns false.
bool TdtmCell::AssignInmateToCellWithFacility(const QString &BookNo, int iSelectedCellKey, int iSelectedBedNo,
                                              const QString &aFaciCode, const QString &aFaciDesc)
{
    try {
        // The counters, the bed flags and the booking row change together or not at all.
        plat::Transaction transaction(*dbJail);
        plat::Session &s = dbJail->session();
        const plat::Session::Rows current =
            s.fetchAll(QStringLiteral("SELECT CELLKEY, BED FROM HOLDMARK WHERE BOOKNO = ?"), {BookNo});
        if (current.rows.isEmpty())
            throw EHoldmarkError(QStringLiteral("The booking %1 is not a current booking.").arg(BookNo));
        const QVariant oldCellValue = current.rows.at(0).value(0);
        const QVariant oldBedValue = current.rows.at(0).value(1);
        const bool hasOldCell = !oldCellValue.isNull();
        const int oldCell = oldCellValue.toInt();
        const int oldBed = bedNumber(oldBedValue);
        // Moving from bed 3 to bed 4 inside cell 12 leaves cellChanged false, so the cell's count
        // stays as it is, while bedChanged is true, so bed 3 is freed and bed 4 taken. A booking
        // with no cell yet counts as changed in both.
        const bool cellChanged = !hasOldCell || oldCell != iSelectedCellKey;
        const bool bedChanged = !hasOldCell || oldBedValue.isNull() || oldBed != iSelectedBedNo;

        // The helpers are called without a connection and so run on dbJail, the one the
        // transaction is on.
        if (hasOldCell && oldCell != iSelectedCellKey) SubtracInmateFromCell(oldCell);
        // A stored bed that is no number became 0 above, and UpdateBedOccupancy ignores it.
        if (hasOldCell && !oldBedValue.isNull() && iSelectedBedNo != oldBed) UpdateBedOccupancy(oldCell, oldBed, QString());

        const plat::Session::Rows cell =
            s.fetchAll(QStringLiteral("SELECT PHASE, FLOOR, TOWER, POD FROM CfgCell WHERE CELLKEY = ?"), {iSelectedCellKey});
        // The old cell may already be counted down at this point; the throw undoes that through
        // the uncommitted transaction.
        if (cell.rows.isEmpty()) throw EHoldmarkError(QStringLiteral("There is no cell with the key %1.").arg(iSelectedCellKey));
        const QList<QVariant> &c = cell.rows.at(0);
        // PHASE, FLOOR, TOWER and POD come from the selected cell, but CELLLOCATION and CELLNO are
        // built from the bed number alone, and are empty when CFGBED has no such bed.
        dbJail->exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = :CELLKEY, CELLLOCATION = :CELLLOCATION, FACICODE = :FACICODE, "
                                    "FACILITY = :FACILITY, PHASE = :PHASE, FLOOR = :FLOOR, BED = :BED, TOWER = :TOWER, POD = :POD, "
                                    "CELLNO = :CELLNO WHERE BOOKNO = :BOOKNO"),
                     {{QStringLiteral("CELLKEY"), iSelectedCellKey},
                      {QStringLiteral("CELLLOCATION"), GetCellAndBedLongDescription(iSelectedBedNo).left(255)},
                      {QStringLiteral("FACICODE"), aFaciCode},
                      {QStringLiteral("FACILITY"), aFaciDesc.left(45)},
                      {QStringLiteral("PHASE"), c.value(0)},
                      {QStringLiteral("FLOOR"), c.value(1)},
                      {QStringLiteral("BED"), QString::number(iSelectedBedNo)},
                      {QStringLiteral("TOWER"), c.value(2)},
                      {QStringLiteral("POD"), c.value(3)},
                      {QStringLiteral("CELLNO"), GetCellAndBedShortDescription(iSelectedBedNo).left(45)},
                      {QStringLiteral("BOOKNO"), BookNo}});
        // The caller's progress window, when one is open.
        HoldmarkProgressWindow(dtmHoldmark ? dtmHoldmark->HoldmarkProgress : nullptr).StepIt();
        // Skipped when the booking stays in its cell, or the inmate would be counted twice.
        if (cellChanged) AddInmateToCell(iSelectedCellKey);
        if (bedChanged) UpdateBedOccupancy(iSelectedCellKey, iSelectedBedNo, QStringLiteral("ADD"));
        transaction.commit();
        return true;
    } catch (const plat::AbortError &) {
        // AbortError ends the work without a message here. GoreleasePropertyItems, for one, throws
        // it after it has given its own warning.
        return false;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmCell.AssignInmateToCell")));
        return false;
    }
}

// ------------------------------------------------------------------ moves and reservations

QString TdtmCell::AppendCellMove(const QString &BookNo, const QString &dest, int iCellKey, bool completed, plat::Connection &c)
{
    // Appends the HMMOVE row of a cell move and returns its UNIQUEKEY. A bed's ReserveMoveFKey
    // refers to a move by that key, which is how ReservationRoutine finds the row again. The
    // facility comes from the booking module, so that has to be open. Errors are thrown; the two
    // public callers turn them into messages.
    TdtmHoldmark &hm = booking();
    const plat::Session::Rows row =
        c.session().fetchAll(QStringLiteral("SELECT VORNID, CITY, STATE FROM HOLDMARK WHERE BOOKNO = ?"), {BookNo});
    if (row.rows.isEmpty()) throw EHoldmarkError(QStringLiteral("The booking %1 is not a current booking.").arg(BookNo));
    // Created when the first move needs a number, with this module as its owner.
    if (!dtmJailGetNextNumber) dtmJailGetNextNumber = new TdtmJailGetNextNumber(this, QvConfigInfo);
    int moveInt = 0;
    // Throws (after its own warning) rather than give no number.
    const QString moveNo = dtmJailGetNextNumber->HMGetNextMoveNo(BookNo, moveInt);
    // Taking value(0) twice gives a null variant when no employee has this number, instead of
    // failing on an empty result; CreatedByFKey is then stored as NULL.
    const QVariant employeeKey = c.session()
                                     .fetchAll(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = ?"),
                                               {GetLoginPERNO(hm.xsHMUserName)})
                                     .rows.value(0)
                                     .value(0);
    const QString key = GetUniqueID();
    const QVariant noDay(QMetaType::fromType<QDateTime>());
    // A completed move gets the present date and time as its schedule and COMPLETE 1. A
    // reservation leaves both schedule columns NULL and COMPLETE 0 until ReservationRoutine
    // settles it.
    c.exec(QStringLiteral("INSERT INTO HMMOVE (MOVENO, MOVEInt, BOOKNO, VORNID, DATE, TIME, SCHMOVDATE, SCHMOVTIME, JUDGE, VEHICLE, "
                          "DEST, CANCELED, COURT, FACICODE, FACILITY, CITY, STATE, TRANSREQ, COMPLETE, MOVETYPE, CELLKEY, "
                          "CreatedByFKey, UNIQUEKEY) VALUES (:MOVENO, :MOVEINT, :BOOKNO, :VORNID, :DATE, :TIME, :SCHMOVDATE, "
                          ":SCHMOVTIME, 'NONE', 'NONE', :DEST, 0, 'NONE', :FACICODE, :FACILITY, :CITY, :STATE, 1, :COMPLETE, 'C', "
                          ":CELLKEY, :CREATEDBY, :UNIQUEKEY)"),
           {{QStringLiteral("MOVENO"), moveNo},
            {QStringLiteral("MOVEINT"), moveInt},
            {QStringLiteral("BOOKNO"), BookNo},
            {QStringLiteral("VORNID"), row.rows.at(0).value(0)},
            {QStringLiteral("DATE"), cellToday()},
            {QStringLiteral("TIME"), cellTimeOfDay()},
            {QStringLiteral("SCHMOVDATE"), completed ? QVariant(cellToday()) : noDay},
            {QStringLiteral("SCHMOVTIME"), completed ? QVariant(cellTimeOfDay()) : noDay},
            {QStringLiteral("DEST"), dest.left(75)},
            {QStringLiteral("FACICODE"), hm.xsFacilityID},
            {QStringLiteral("FACILITY"), hm.xsFacilityDesc.left(45)},
            {QStringLiteral("CITY"), row.rows.at(0).value(1)},
            {QStringLiteral("STATE"), row.rows.at(0).value(2)},
            {QStringLiteral("COMPLETE"), completed ? 1 : 0},
            {QStringLiteral("CELLKEY"), iCellKey},
            {QStringLiteral("CREATEDBY"), employeeKey.isNull() ? noCellText() : employeeKey},
            {QStringLiteral("UNIQUEKEY"), key}});
    return key;
}

// Records a move that has taken place. The destination joins both texts, so "Transfer" and "B12"
// give "Transfer - B12", which AppendCellMove cuts to 75 characters. False means that no row can
// be counted on, whether or not a message was shown.
bool TdtmCell::AddCellMovementToMoveTable(const QString &BookNo, const QString &sMoveType, const QString &sMoveToCell, int iCellKey,
                                          plat::Connection *aConnection)
{
    try {
        AppendCellMove(BookNo, sMoveType + QStringLiteral(" - ") + sMoveToCell, iCellKey, true, on(aConnection));
        return true;
    } catch (const plat::AbortError &) {
        return false;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(messageOf(e));
        return false;
    }
}

// Records a move still to come. An empty result means failure, so it has to be checked before the
// key is stored with the bed.
QString TdtmCell::AddReserveCellMovementRecord(const QString &BookNo, const QString &sMoveToCell, int iCellKey,
                                               plat::Connection *aConnection)
{
    try {
        return AppendCellMove(BookNo, QStringLiteral("Reserve Cell - ") + sMoveToCell, iCellKey, false, on(aConnection));
    } catch (const plat::AbortError &) {
        return QString();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmCell.AddReserveCellMovementRecord")));
        return QString();
    }
}

bool TdtmCell::ReservationRoutine(const QString &HoldmarkPKey, bool complete, plat::Connection *aConnection)
{
    // Ends a booking's reservation by clearing the bed first and then marking its move as
    // completed or canceled. If several beds are reserved for the booking, one call settles the
    // one with the lowest BEDNO. Database errors go to the caller, and false means there was
    // nothing to settle.
    plat::Connection &c = on(aConnection);
    const plat::Session::Rows beds = c.session().fetchAll(
        QStringLiteral("SELECT UNIQUEKEY, ReserveMoveFKey FROM CFGBED WHERE ReserveBookFKey = ? ORDER BY BEDNO"), {HoldmarkPKey});
    if (beds.rows.isEmpty()) return false;
    const QList<QVariant> &bed = beds.rows.at(0);
    // The bed is freed only while it is still this booking's: a reservation
    // another workstation completed or cancelled meanwhile changes nothing
    // here, and the caller writes no log row for it.
    const int freed = c.exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = NULL, ReserveMoveFKey = NULL, ReserveDateTime = NULL "
                                            "WHERE UNIQUEKEY = :UniqueKey AND ReserveBookFKey = :HoldmarkPKey"),
                             {{QStringLiteral("UniqueKey"), bed.value(0)}, {QStringLiteral("HoldmarkPKey"), HoldmarkPKey}})
                          .numRowsAffected();
    if (freed == 0) return false;
    // Runs after the bed was really freed, so a move is not marked for a reservation that someone
    // else settled. A bed without a move key binds NULL; a comparison with NULL matches no row,
    // and the result is still true.
    c.exec(QStringLiteral("UPDATE HMMOVE SET COMPLETE = :Complete, CANCELED = :Canceled WHERE UNIQUEKEY = :UniqueKey"),
           {{QStringLiteral("Complete"), complete ? 1 : 0},
            {QStringLiteral("Canceled"), complete ? 0 : 1},
            {QStringLiteral("UniqueKey"), bed.value(1).isNull() ? noCellText() : bed.value(1)}});
    return true;
}

// The inmate takes the reserved place: the move ends with COMPLETE 1 and CANCELED 0.
bool TdtmCell::ReserveComplete(const QString &HoldmarkPKey, plat::Connection *aConnection)
{
    return ReservationRoutine(HoldmarkPKey, true, aConnection);
}

// The reservation is dropped: the move ends with COMPLETE 0 and CANCELED 1.
bool TdtmCell::UnreserveCell(const QString &HoldmarkPKey, plat::Connection *aConnection)
{
    return ReservationRoutine(HoldmarkPKey, false, aConnection);
}

// ------------------------------------------------------------------ availability

bool TdtmCell::CellAvailable(int CellKey)
{
    // Counts the bookings in the cell afresh instead of reading the stored ONCELL or AVAILABLE. A
    // cell with ALLOW 2 has room with one booking and none with two; ALLOWMANY skips the count. An
    // unknown cell has no room, and a database error reaches the caller.
    const plat::Session::Rows cell =
        dbJail->session().fetchAll(QStringLiteral("SELECT ALLOWMANY, ALLOW FROM CfgCell WHERE CELLKEY = ?"), {CellKey});
    if (cell.rows.isEmpty()) return false;
    if (cell.rows.at(0).value(0).toInt() != 0) return true;
    return InmatesInCellCount(CellKey) < cell.rows.at(0).value(1).toInt();
}

bool TdtmCell::BedAvailable(const QString &sBedNo, int iCellKey)
{
    // Looks for a booking that holds the bed at the module's present facility, and does not read
    // the AVAILABLE flag in CFGBED. After a database error the user is told and the bed counts as
    // taken.
    try {
        const QString facility = dtmHoldmark ? dtmHoldmark->xsFacilityID.trimmed() : QString();
        const QVariant n = dbJail->scalar(
            QStringLiteral("SELECT COUNT(BOOKNO) FROM HOLDMARK WHERE FACICODE = :FaciCode AND BED = :BedNo AND CELLKEY = :CellKey"),
            {{QStringLiteral("FaciCode"), facility}, {QStringLiteral("BedNo"), sBedNo}, {QStringLiteral("CellKey"), iCellKey}});
        return n.toInt() == 0;
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e));
        return false;
    }
}

int TdtmCell::InmatesInCellCount(int CellKey)
{
    return dbJail->scalar(QStringLiteral("SELECT COUNT(BOOKNO) FROM HOLDMARK WHERE CELLKEY = :CellKey"),
                          {{QStringLiteral("CellKey"), CellKey}})
        .toInt();
}

// ------------------------------------------------------------------ keep-away

bool TdtmCell::InmateEnemyHouseOnDormCell(int iCellKey, const QString &sInmateMNINo, const QString &sInmateBookNo,
                                          const QString &sExcludeBedNo)
{
    // Asks whether someone this inmate must be kept from is housed in the same cell or, unless
    // FKeepFromAtCellLevel is set, the same dorm. The inmate's own booking is left out, and so are
    // bookings with NAMERELEAS set; a NULL there counts as not set.
    try {
        TdtmHoldmark &hm = booking();
        plat::ParamList params{{QStringLiteral("CELLKEY"), iCellKey},
                               {QStringLiteral("BOOKNO"), sInmateBookNo},
                               {QStringLiteral("FaciCode"), hm.xsFacilityID},
                               {QStringLiteral("VORNID"), sInmateMNINo}};
        QString sql = QStringLiteral("SELECT J.BOOKNO FROM HOLDMARK J WHERE ") + levelCondition(hm.FKeepFromAtCellLevel, QStringLiteral("J.CELLKEY")) +
                      QStringLiteral(" AND COALESCE(J.NAMERELEAS, 0) = 0 AND J.BOOKNO <> :BOOKNO AND J.FACICODE = :FaciCode");
        if (!sExcludeBedNo.isEmpty()) {
            // The NULL test is needed because in SQL a comparison of NULL with a bed number is not
            // true, so without it a person housed without a bed would escape the check.
            sql += QStringLiteral(" AND (J.BED IS NULL OR J.BED <> :ExcludeBedNo)");
            params.set(QStringLiteral("ExcludeBedNo"), sExcludeBedNo);
        }
        // The list is read in one direction: rows where this inmate is VORNID name the others in
        // KPF_MNINO. An entry made just on the other person's side is not found by this query.
        sql += QStringLiteral(" AND J.VORNID IN (SELECT HMK.KPF_MNINO FROM HMKPFROM HMK WHERE HMK.VORNID = :VORNID)");
        QSqlQuery q = dbJail->exec(sql, params);
        return q.next();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On: InmateEnemyHouseOnDormCell")));
        // A check that could not be made counts as a conflict, so a database error is not mistaken
        // for a clear cell.
        return true;
    }
}

bool TdtmCell::InmateEnemyReserveOnDormCell(int iCellKey, const QString &sInmateMNINo)
{
    // The counterpart for beds that are reserved but not yet occupied: the reservation leads from
    // CFGBED to the booking through its UNIQUEKEY. Unlike the housing check it has no condition on
    // facility or NAMERELEAS. An error again counts as a conflict.
    try {
        TdtmHoldmark &hm = booking();
        QSqlQuery q = dbJail->exec(
            QStringLiteral("SELECT HM.VORNID, B.CELLKEY FROM HOLDMARK HM JOIN CFGBED B ON B.ReserveBookFKey = HM.UNIQUEKEY "
                           "WHERE HM.VORNID IN (SELECT KPF_MNINO FROM HMKPFROM WHERE VORNID = :mniNo) AND ") +
                levelCondition(hm.FKeepFromAtCellLevel, QStringLiteral("B.CELLKEY")),
            {{QStringLiteral("mniNo"), sInmateMNINo}, {QStringLiteral("CELLKEY"), iCellKey}});
        return q.next();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On: InmateEnemyReserveOnDormCell")));
        return true;
    }
}

// Writes where this inmate is now into the keep-away entries that name them in KPF_MNINO, that is,
// into the lists of other people rather than the inmate's own.
void TdtmCell::UpdateKeepFromListInmateCell(const QString &sMNINo, const QString &sFacility, const QString &sCellNo,
                                            plat::Connection *aConnection)
{
    on(aConnection).exec(QStringLiteral("UPDATE HMKPFROM SET FACILITY = :Facility, CELLNO = :CellNo WHERE KPF_MNINO = :MNINo"),
                         {{QStringLiteral("Facility"), sFacility}, {QStringLiteral("CellNo"), sCellNo}, {QStringLiteral("MNINo"), sMNINo}});
}

// ------------------------------------------------------------------ property at release

bool TdtmCell::InmatePropertyReleased(const QString &sBookNo, TCheckFailure OnFailure)
{
    // Looks for one property record not yet released, with a NULL PROPRELEASE counting as not
    // released. A booking without property records therefore gives true.
    try {
        QSqlQuery q = dbJail->exec(
            QStringLiteral("SELECT BOOKNO FROM HMIPROP WHERE BOOKNO = :BookNo AND COALESCE(PROPRELEASE, 0) = 0"),
            {{QStringLiteral("BookNo"), sBookNo}});
        return !q.next();
    } catch (const std::exception &e) {
        // With Raise the original exception goes on to the caller, who can then tell a failed
        // check from property still held; otherwise both come back as false.
        if (OnFailure == TCheckFailure::Raise) throw;
        plat::Prompt::current().error(plat::Uncaught::toldText(e, QStringLiteral(" Error On InmatePropertyReleased")));
        return false;
    }
}

// Goes through the booking's property records in turn: lock the items, release the record, its
// items and the containers, then unlock. No transaction is opened here, so records finished before
// a failure are undone only if the caller holds one on the same connection. No records at all
// gives true.
bool TdtmCell::ReleasePropertyOnInmateRelease(const QString &BookNo, const QString &MNINo, const QString &OfficerName,
                                              const QString &OfficerNo, const QString &ReleaseToName, plat::Connection *aConnection)
{
    plat::Connection &c = on(aConnection);
    // Points to items while a lock is held and is null otherwise, which tells the handler whether
    // there is a lock to give back. Both variables stand outside the try block so that they still
    // exist in the handler.
    const TQvColumnValues *locked = nullptr;
    TQvColumnValues items;
    try {
        const plat::Session::Rows records = c.session().fetchAll(
            QStringLiteral("SELECT PROPERTYNO, PROPRELEASE FROM HMIPROP WHERE BOOKNO = ? ORDER BY PROPERTYInt"), {BookNo});
        for (const QList<QVariant> &record : records.rows) {
            const QString propertyNo = record.value(0).toString();
            items = {{QStringLiteral("BOOKNO"), BookNo}, {QStringLiteral("PROPERTYNO"), propertyNo}};
            LockRecordsWhere(c, QStringLiteral("HMPITEMS"), items);
            locked = &items;
            // A record released earlier keeps its return date, officer and receiver; it is just
            // locked and unlocked again.
            if (record.value(1).toInt() == 0) {
                c.exec(QStringLiteral("UPDATE HMIPROP SET RETDATE = :RETDATE, RETTIME = :RETTIME, RETOFFNO = :RETOFFNO, "
                                      "RETOFFNAME = :RETOFFNAME, RELEASETOMNINO = :RELEASETOMNINO, RELEASETONAME = :RELEASETONAME, "
                                      "PROPRELEASE = 1 WHERE BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO"),
                       {{QStringLiteral("RETDATE"), cellToday()},
                        {QStringLiteral("RETTIME"), cellTimeOfDay()},
                        {QStringLiteral("RETOFFNO"), OfficerNo},
                        {QStringLiteral("RETOFFNAME"), OfficerName.left(72)},
                        {QStringLiteral("RELEASETOMNINO"), MNINo},
                        {QStringLiteral("RELEASETONAME"), ReleaseToName.left(72)},
                        {QStringLiteral("BOOKNO"), BookNo},
                        {QStringLiteral("PROPERTYNO"), propertyNo}});
                GoreleasePropertyItems(BookNo, propertyNo, ReleaseToName, MNINo, &c);
                ClearAllContainersOnPropertyRelease(BookNo, &c);
            }
            // Cleared before the unlock, so that if the unlock itself throws, the handler does not
            // attempt it a second time.
            locked = nullptr;
            UnlockRecordsWhere(c, QStringLiteral("HMPITEMS"), items);
        }
        return true;
    } catch (const std::exception &e) {
        if (locked) {
            // A second failure while unlocking is swallowed, so that the message below still tells
            // the first one.
            try {
                UnlockRecordsWhere(c, QStringLiteral("HMPITEMS"), *locked);
            } catch (...) {
            }
        }
        // GoreleasePropertyItems warns before it throws AbortError, and a second message would
        // repeat it.
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" Error On:ReleasePropertyOnInmateRelease")));
        return false;
    }
}

// Items released earlier are excluded by the last condition and keep their own receiver and time.
// A failure is told here and then thrown as AbortError, which stops the loop of the calling
// release instead of letting it go on with the next record.
void TdtmCell::GoreleasePropertyItems(const QString &sBookno, const QString &sPropertyNo, const QString &sName,
                                      const QString &sMNINO, plat::Connection *aConnection)
{
    try {
        on(aConnection).exec(QStringLiteral("UPDATE HMPITEMS SET RELEASE = 1, RELEASENAME = :RELEASENAME, RELEASETOMNI = :RELEASETOMNI, "
                                            "ReleasedDateTime = :ReleasedDateTime WHERE BOOKNO = :BOOKNO AND PROPERTYNO = :PROPERTYNO "
                                            "AND COALESCE(RELEASE, 0) = 0"),
                             {{QStringLiteral("RELEASENAME"), sName.left(72)},
                              {QStringLiteral("RELEASETOMNI"), sMNINO},
                              {QStringLiteral("ReleasedDateTime"), plat::Clock::current().now()},
                              {QStringLiteral("BOOKNO"), sBookno},
                              {QStringLiteral("PROPERTYNO"), sPropertyNo}});
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" Location :  GoReleasePropertyItems")));
        throw plat::AbortError();
    }
}

void TdtmCell::ClearAllContainersOnPropertyRelease(const QString &sBookNO, plat::Connection *aConnection)
{
    // Works on the whole booking, not on one property record. DISTINCT gives one call for each
    // pair of location and container, however many items lie in it; items with container 0 or no
    // location are passed over.
    plat::Connection &c = on(aConnection);
    const plat::Session::Rows used = c.session().fetchAll(
        QStringLiteral("SELECT DISTINCT LOCKEY, CONTAINERID FROM HMPITEMS WHERE BOOKNO = ? AND CONTAINERID <> 0 AND LOCKEY IS NOT NULL"),
        {sBookNO});
    if (used.rows.isEmpty()) return;
    // Checked after the query, so a booking without containers does not need the configuration
    // module.
    if (!dtmJAILCFG) throw EHoldmarkError(QStringLiteral("The jail configuration is not open."));
    for (const QList<QVariant> &row : used.rows)
        dtmJAILCFG->UpdateContainerStatus(row.value(0).toInt(), row.value(1).toInt(), QStringLiteral("AVAILABLE"), sBookNO, &c);
}

// ------------------------------------------------------------------ housing and display texts

QString TdtmCell::CellShortText(const QString &cellNo) { return cellNo.trimmed(); }

// Leaves out blank parts with their labels: phase "1", no floor or tower, pod "B" and cell "104"
// give "Phase 1 Pod B Cell 104 ". The blank at the end is kept because the bed text is appended
// directly after it.
QString TdtmCell::CellLongText(const QString &phase, const QString &floor, const QString &tower, const QString &pod,
                               const QString &cellNo)
{
    QString text;
    const std::pair<const char *, QString> parts[] = {
        {"Phase", phase}, {"Floor", floor}, {"Tower", tower}, {"Pod", pod}, {"Cell", cellNo}};
    for (const auto &[label, value] : parts)
        if (!value.trimmed().isEmpty()) text += QLatin1String(label) + u' ' + value.trimmed() + u' ';
    return text;
}

// Bed 7 reads "| Bed 7" without a description and "| Bed Lower" when it is described as "Lower".
QString TdtmCell::BedLongText(int bedNo, const QString &bedDesc)
{
    return QStringLiteral("| Bed ") + (bedDesc.trimmed().isEmpty() ? QString::number(bedNo) : bedDesc.trimmed());
}

// Looks the bed up by BEDNO alone and takes the first row. The LEFT JOIN still finds a bed whose
// cell is missing, with empty cell texts. When it returns false, bed is left untouched.
bool TdtmCell::ReadBed(int BedKey, BedRow &bed)
{
    const plat::Session::Rows rows = dbJail->session().fetchAll(
        QStringLiteral("SELECT B.BEDNO, B.CELLKEY, B.BEDDESC, C.PHASE, C.FLOOR, C.TOWER, C.POD, C.CELLNO FROM CFGBED B "
                       "LEFT JOIN CfgCell C ON C.CELLKEY = B.CELLKEY WHERE B.BEDNO = ?"),
        {BedKey});
    if (rows.rows.isEmpty()) return false;
    const QList<QVariant> &r = rows.rows.at(0);
    bed = {r.value(0).toInt(),     r.value(1).toInt(),     r.value(2).toString(), r.value(3).toString(),
           r.value(4).toString(), r.value(5).toString(), r.value(6).toString(), r.value(7).toString()};
    return true;
}

// Gives -1 for an unknown booking and 0 for a booking whose CELLKEY is NULL, so callers test for a
// value above 0.
int TdtmCell::GetAssignedCell(const QString &BookNo)
{
    const plat::Session::Rows rows =
        dbJail->session().fetchAll(QStringLiteral("SELECT CELLKEY FROM HOLDMARK WHERE BOOKNO = ?"), {BookNo});
    if (rows.rows.isEmpty()) return -1;
    return rows.rows.at(0).value(0).toInt();
}

// Gives -1 for an unknown booking as well as for a bed that is missing or is not a number.
int TdtmCell::GetAssignedBed(const QString &BookNo)
{
    const plat::Session::Rows rows = dbJail->session().fetchAll(QStringLiteral("SELECT BED FROM HOLDMARK WHERE BOOKNO = ?"), {BookNo});
    if (rows.rows.isEmpty()) return -1;
    bool ok = false;
    const int bed = rows.rows.at(0).value(0).toString().trimmed().toInt(&ok);
    return ok ? bed : -1;
}

QString TdtmCell::GetCellShortDescription(int CellKey)
{
    const plat::Session::Rows rows =
        dbJail->session().fetchAll(QStringLiteral("SELECT CELLNO FROM CfgCell WHERE CELLKEY = ?"), {CellKey});
    return rows.rows.isEmpty() ? QString() : CellShortText(rows.rows.at(0).value(0).toString());
}

QString TdtmCell::GetCellLongDescription(int CellKey)
{
    const plat::Session::Rows rows = dbJail->session().fetchAll(
        QStringLiteral("SELECT PHASE, FLOOR, TOWER, POD, CELLNO FROM CfgCell WHERE CELLKEY = ?"), {CellKey});
    if (rows.rows.isEmpty()) return QString();
    const QList<QVariant> &r = rows.rows.at(0);
    return CellLongText(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                        r.value(4).toString());
}

QString TdtmCell::GetBedLongDescription(int BedKey)
{
    BedRow bed;
    return ReadBed(BedKey, bed) ? BedLongText(bed.bedNo, bed.bedDesc) : QString();
}

// Cell "104" with a bed described as "Lower" gives "104*Lower", and just "104" without a
// description. Without a cell number the text stays empty, even if the bed has a description.
QString TdtmCell::GetCellAndBedShortDescription(int BedKey)
{
    BedRow bed;
    if (!ReadBed(BedKey, bed)) return QString();
    QString text = CellShortText(bed.cellNo);
    if (!text.isEmpty() && !bed.bedDesc.trimmed().isEmpty()) text += u'*' + bed.bedDesc.trimmed();
    return text;
}

// For example "Phase 1 Cell 104 | Bed 7". When the cell gives no text the bed is left out too, so
// the result is empty.
QString TdtmCell::GetCellAndBedLongDescription(int BedKey)
{
    BedRow bed;
    if (!ReadBed(BedKey, bed)) return QString();
    QString text = CellLongText(bed.phase, bed.floor, bed.tower, bed.pod, bed.cellNo);
    if (!text.isEmpty()) text += BedLongText(bed.bedNo, bed.bedDesc);
    return text;
}

// The values -1 and 0 from GetAssignedCell both read as not assigned. Cell and bed are looked up
// separately, so a booking with a cell but no bed still shows its cell.
QString TdtmCell::GetAssignedCellAndBedLongDescription(const QString &BookNo)
{
    const int cell = GetAssignedCell(BookNo);
    if (cell <= 0) return QStringLiteral("Cell not assigned");
    const int bed = GetAssignedBed(BookNo);
    return GetCellLongDescription(cell) + (bed > 0 ? GetBedLongDescription(bed) : QStringLiteral("| No Bed Assigned"));
}

// Expects the booking's UNIQUEKEY, not its BOOKNO. Among several reserved beds it shows the lowest
// BEDNO, the same one ReservationRoutine would settle next.
QString TdtmCell::GetReservedCellAndBedShortDescription(const QString &BookUniqueKey)
{
    const plat::Session::Rows rows = dbJail->session().fetchAll(
        QStringLiteral("SELECT BEDNO FROM CFGBED WHERE ReserveBookFKey = ? ORDER BY BEDNO"), {BookUniqueKey});
    return rows.rows.isEmpty() ? QString() : GetCellAndBedShortDescription(rows.rows.at(0).value(0).toInt());
}

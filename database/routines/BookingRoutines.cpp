// The jail database's routines of the booking side. Each runs in the
// transaction Routines::call opens: all of its writes or none.
#include "database/routines/ServerRoutines.h"

#include "platform/db/DbError.h"
#include "platform/db/Routine.h"

namespace parlane {

namespace {

plat::Param param(const char *name, plat::DataType type, plat::ParamDirection direction = plat::ParamDirection::Input)
{
    plat::Param p;
    p.name = QLatin1String(name);
    p.direction = direction;
    p.type = type;
    return p;
}

QString text(const plat::RoutineCall &call, const char *name) { return call.value(QLatin1String(name)).toString().trimmed(); }

// Removes one check-in/out row of a booking (the row must be of that booking)
// and sets the booking's CHECKEDIN from what is left: checked in while its
// latest remaining row has no check-out. CheckOutTime, when given, must be the
// row's own: a row that was changed since the caller read it is not removed.
void deleteCheckInOutRecord(plat::Session &session, plat::RoutineCall &call)
{
    const QString key = text(call, "CheckInOutUniqueKey");
    const QString bookNo = text(call, "BookNo");
    const QVariant checkOut = call.value(QStringLiteral("CheckOutTime"));
    if (key.isEmpty() || bookNo.isEmpty()) throw plat::DbError(QStringLiteral("A check-in/out row is named by its key and its booking."));
    const QSqlQuery removed =
        checkOut.isNull() || !checkOut.isValid()
            ? session.exec(QStringLiteral("DELETE FROM CheckInOut WHERE UniqueKey = ? AND BookNo = ?"), {key, bookNo})
            : session.exec(QStringLiteral("DELETE FROM CheckInOut WHERE UniqueKey = ? AND BookNo = ? AND CheckOutTime = ?"),
                           {key, bookNo, checkOut});
    call.setReturnValue(removed.numRowsAffected() > 0 ? 0 : 1);
    if (removed.numRowsAffected() <= 0) return;
    const plat::Session::Rows latest = session.fetchAll(
        QStringLiteral("SELECT CASE WHEN CheckOutTime IS NULL THEN 1 ELSE 0 END FROM CheckInOut WHERE BookNo = ? "
                       "ORDER BY CheckInTime DESC LIMIT 1"),
        {bookNo});
    const int checkedIn = latest.rows.isEmpty() ? 0 : latest.rows.first().first().toInt();
    session.exec(QStringLiteral("UPDATE HOLDMARK SET CHECKEDIN = ? WHERE BOOKNO = ?"), {checkedIn, bookNo});
}

// Takes an inmate off the work program: one removal row (Uniquekey) with who,
// when and why; the inmate's open program assignments end with the same
// values; the booking row (current or released) is no longer cleared for work.
void programUnassign(plat::Session &session, plat::RoutineCall &call)
{
    const QString key = text(call, "Uniquekey");
    const QString inmate = text(call, "InmateFkey");
    const QVariant removedBy = call.value(QStringLiteral("RemovedBy"));
    const QVariant removedAt = call.value(QStringLiteral("RemovedDateTime"));
    const QVariant reason = call.value(QStringLiteral("RemovalReason"));
    if (key.isEmpty() || inmate.isEmpty()) throw plat::DbError(QStringLiteral("A program removal needs its key and the inmate's key."));
    if (removedBy.toString().trimmed().isEmpty()) throw plat::DbError(QStringLiteral("A program removal needs the employee who removed the inmate."));
    session.exec(QStringLiteral("INSERT INTO InmateProgramRemoval (UniqueKey, InmateFKey, RemovedBy, RemovedDateTime, RemovalReason) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {key, inmate, removedBy, removedAt, reason});
    session.exec(QStringLiteral("UPDATE InmateProgramAssignment SET RemovedBy = ?, RemovedDateTime = ?, RemovalReason = ? "
                                "WHERE InmateFKey = ? AND RemovedDateTime IS NULL"),
                 {removedBy, removedAt, reason, inmate});
    for (const char *table : {"HOLDMARK", "HMHISTO"})
        session.exec(QStringLiteral("UPDATE %1 SET ClearForWorkProgram = 0, ClearForWorkProgramTimeStamp = NULL WHERE UNIQUEKEY = ?")
                         .arg(QLatin1String(table)),
                     {inmate});
    call.setReturnValue(0);
}

// Moves a keep-from row to the history with who deleted it (and his name from
// the employee master), why and when; the row leaves the list. An unknown key
// changes nothing and answers 1.
void deleteKeepFromRecord(plat::Session &session, plat::RoutineCall &call)
{
    const QString key = text(call, "KeepFromKey");
    const QString perNo = text(call, "DeletedByPerno");
    if (key.isEmpty()) throw plat::DbError(QStringLiteral("A keep-from row is named by its key."));
    if (perNo.isEmpty()) throw plat::DbError(QStringLiteral("A keep-from row is deleted by a named person."));
    const QSqlQuery copied = session.exec(
        QStringLiteral("INSERT INTO KeepFromHistory (BOOKNO, VORNID, KPF_BOOKNO, KPF_MNINO, LNAME, FNAME, MNAME, FACILITY, CELLNO, "
                       "KPFROM_INM_PIC, KPFROM_COMMENTS, VIC_UPDATE, KeepFromType, DeletedByPerno, DeletedByName, Comment, "
                       "DeleteDate, UNIQUEKEY) "
                       "SELECT K.BOOKNO, K.VORNID, K.KPF_BOOKNO, K.KPF_MNINO, K.LNAME, K.FNAME, K.MNAME, K.FACILITY, K.CELLNO, "
                       "K.KPFROM_INM_PIC, K.KPFROM_COMMENTS, K.VIC_UPDATE, K.KeepFromType, ?, "
                       "(SELECT E.NAME FROM EmpMast E WHERE E.PERNO = ?), ?, ?, K.UNIQUEKEY FROM HMKPFROM K WHERE K.UNIQUEKEY = ?"),
        {perNo, perNo, call.value(QStringLiteral("Comment")), call.value(QStringLiteral("DeleteDate")), key});
    if (copied.numRowsAffected() <= 0) {
        call.setReturnValue(1);
        return;
    }
    session.exec(QStringLiteral("DELETE FROM HMKPFROM WHERE UNIQUEKEY = ?"), {key});
    call.setReturnValue(0);
}

} // namespace

void registerBookingRoutines()
{
    using plat::DataType;
    const plat::Param result = param("RETURN_VALUE", DataType::Integer, plat::ParamDirection::Result);

    plat::Routine checkInOut;
    checkInOut.name = QStringLiteral("spqv_DeleteCheckInOutRecord");
    checkInOut.params = {result, param("CheckInOutUniqueKey", DataType::String), param("BookNo", DataType::String),
                         param("CheckOutTime", DataType::DateTime)};
    checkInOut.body = deleteCheckInOutRecord;
    plat::Routines::add(checkInOut);

    plat::Routine unassign;
    unassign.name = QStringLiteral("spqv_ProgramUnassignJMS");
    unassign.params = {result,
                       param("Uniquekey", DataType::String),
                       param("InmateFkey", DataType::String),
                       param("RemovedBy", DataType::String),
                       param("RemovedDateTime", DataType::DateTime),
                       param("RemovalReason", DataType::String)};
    unassign.body = programUnassign;
    plat::Routines::add(unassign);

    plat::Routine keepFrom;
    keepFrom.name = QStringLiteral("spqv_DeleteKeepFromRecord");
    keepFrom.params = {result, param("DeletedByPerno", DataType::String), param("KeepFromKey", DataType::String),
                       param("Comment", DataType::String), param("DeleteDate", DataType::DateTime)};
    keepFrom.body = deleteKeepFromRecord;
    plat::Routines::add(keepFrom);
}

} // namespace parlane

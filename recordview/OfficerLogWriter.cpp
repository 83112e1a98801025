/*
 * Writes rows of the officer log HMLOG from an entry that the caller has filled. FillBookingDorm
 * can first add the dorm of the booking's cell; AppendOfficerLogEntry then draws a log number,
 * adds the module's facility and inserts the row. Neither opens or commits a transaction, so the
 * row stands or falls with the caller's own work.
 */
#include "recordview/OfficerLogWriter.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"

#include <QSqlQuery>

namespace {

// A null that still carries the string type, so that the parameter is bound as text.
QVariant noText() { return QVariant(QMetaType::fromType<QString>()); }

// A text cut to its column, or a typed null for an empty one.
QVariant textOrNull(const QString &text, int length)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? noText() : QVariant(t.left(length));
}

} // namespace

void FillBookingDorm(TdtmHoldmark &Holdmark, const QString &BookNo, const QVariant &CellKey, TOfficerLogEntry &Entry)
{
    // Both are reset first, so each early return below leaves nulls and not the dorm of an earlier
    // call.
    Entry.DormCode = Entry.DormDesc = noText();
    if (CellKey.isNull() || CellKey.toString().trimmed().isEmpty()) return;
    // Cell and dorm are matched by facility as well as by key or code, so a dorm code that two
    // facilities share finds the one of the booking's facility.
    QSqlQuery dorm = Holdmark.dbJAIL->exec(
        QStringLiteral("SELECT b.DORMCODE, c.DORMDESC FROM HOLDMARK a JOIN CfgCell b ON b.CELLKEY = a.CELLKEY AND "
                       "b.FACILITYID = a.FACICODE JOIN CFGDORMS c ON c.DORMCODE = b.DORMCODE AND c.FACILITYID = b.FACILITYID "
                       "WHERE a.BOOKNO = :BookNo"),
        {{QStringLiteral("BookNo"), BookNo}});
    if (!dorm.next()) return;
    Entry.DormCode = dorm.value(0);
    Entry.DormDesc = dorm.value(1);
}

QString AppendOfficerLogEntry(TdtmHoldmark &Holdmark, const TOfficerLogEntry &Entry)
{
    if (!dtmMastCfg) throw EHoldmarkError(QStringLiteral("The agency configuration is not open."));
    const QString logNo = dtmMastCfg->GetNextNumberOrAbort(QStringLiteral("JLG"));
    const QDateTime now = plat::Clock::current().now();
    // An entry without a moment of its own is taken to happen now; its occurrence and entry times
    // are then the same.
    const QDateTime occurred = Entry.Occurred.isValid() ? Entry.Occurred : now;
    // The occurrence is stored whole and also in parts. For 5 March 14:30, Date gets 5 March
    // 00:00, Time gets 14:30 on the fixed day of timeOnlyDay(), and OccurrenceDateTime gets both.
    // Officer, user name, facility and cell are cut to the lengths given here; codes and dorm
    // values that were never set go in as typed nulls.
    Holdmark.dbJAIL->exec(
        QStringLiteral("INSERT INTO HMLOG (JailLogNo, Date, Time, OccurrenceDateTime, EntryDateTime, LogEntry, Officer, PerNo, UserName, "
                       "Priority, LogCode, CodeDesc, FACICODE, Facility, DOORMSCODE, DoormsDesc, WatchLogFKey, CellNo, UNIQUEKEY) "
                       "VALUES (:No, :D, :T, :O, :E, :Entry, :Officer, :PerNo, :UserName, 0, :Code, :CodeDesc, :FC, :FD, :DC, :DD, "
                       ":W, :Cell, :K)"),
        {{QStringLiteral("No"), logNo},
         {QStringLiteral("D"), QDateTime(occurred.date(), QTime(0, 0))},
         {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), occurred.time())},
         {QStringLiteral("O"), occurred},
         {QStringLiteral("E"), now},
         {QStringLiteral("Entry"), Entry.LogEntry.isEmpty() ? noText() : QVariant(Entry.LogEntry)},
         {QStringLiteral("Officer"), Entry.Officer.left(72)},
         {QStringLiteral("PerNo"), Entry.PerNo},
         {QStringLiteral("UserName"), Entry.UserName.left(30)},
         {QStringLiteral("Code"), Entry.LogCode.isValid() ? Entry.LogCode : noText()},
         {QStringLiteral("CodeDesc"), Entry.CodeDesc.isValid() ? Entry.CodeDesc : noText()},
         {QStringLiteral("FC"), textOrNull(Holdmark.xsFacilityID, 10)},
         {QStringLiteral("FD"), textOrNull(Holdmark.xsFacilityDesc, 45)},
         {QStringLiteral("DC"), Entry.DormCode.isValid() ? Entry.DormCode : noText()},
         {QStringLiteral("DD"), Entry.DormDesc.isValid() ? Entry.DormDesc : noText()},
         {QStringLiteral("W"), Entry.WatchLogFKey.isEmpty() ? noText() : QVariant(Entry.WatchLogFKey)},
         {QStringLiteral("Cell"), textOrNull(Entry.CellNo, 10)},
         {QStringLiteral("K"), GetUniqueID()}});
    return logNo;
}

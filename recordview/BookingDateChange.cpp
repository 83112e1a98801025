/*
 * Moves a booking to a new book date and time and carries the moment into its check-in and
 * jurisdiction rows. ChangeBookDate first goes through the right, the refusals, the question and
 * the entry, with no transaction waiting on the user. It then repeats the refusals inside one
 * transaction and calls the three step methods, which report failure by throwing. The steps share
 * the booking row and the jail connection of the record's module and open no transaction of their
 * own, so a direct caller must supply one.
 */
#include "recordview/BookingDateChange.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJurisdictionHistory.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"

#include <QSqlQuery>

const QString TBookingDateChange::kCheckOuts = QStringLiteral("System can't change the booking date for inmates with check outs.");
const QString TBookingDateChange::kConfirm =
    QStringLiteral("Changing the Book Date/Time may affect sentencing information.\r\n\r\nAre you sure you want to continue?");
const QString TBookingDateChange::kFuture = QStringLiteral("The Booking date and time may not be set in the future.");
const QString TBookingDateChange::kInvalid = QStringLiteral("Date and time entered is invalid.\r\nThe Book date and time was not changed.");
const QString TBookingDateChange::kMultipleJurisdictions =
    QStringLiteral("System can't change the booking date for inmates with multiple Jurisdiction records.");

namespace {

// Seconds and below do not count: the entry is made to the minute.
QDateTime toTheMinute(const QDateTime &t)
{
    // With the clock at 10:15:03, an entry of 10:15:42 is cut to 10:15 on both sides and does not
    // count as future; 10:16 does.
    const QTime time = t.time();
    return QDateTime(t.date(), QTime(time.hour(), time.minute()));
}

} // namespace

TBookingDateChange::TBookingDateChange(TInmateRecord &Record) : FRecord(Record) {}

QString TBookingDateChange::BookNo() const
{
    // Read from the current row at each call, so the row must stay on the same booking throughout
    // the change.
    return FRecord.Module().tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString().trimmed();
}

// Works by counting rows. No row gives false, one row with a null CheckOutTime gives false, one
// row with a time gives true, and two or more give true even when all are open. checkedOut holds
// the state of the last row read, which decides only when there is a single row.
bool TBookingDateChange::HasCheckOuts()
{
    QSqlQuery rows = FRecord.Module().dbJAIL->exec(QStringLiteral("SELECT CheckOutTime FROM CheckInOut WHERE BookNo = :bookNo"),
                                                   {{QStringLiteral("bookNo"), BookNo()}});
    int count = 0;
    bool checkedOut = false;
    while (rows.next()) {
        ++count;
        checkedOut = !rows.value(0).isNull();
    }
    return count > 1 || (count == 1 && checkedOut);
}

bool TBookingDateChange::HasMultipleJurisdictionRecords()
{
    return FRecord.Module()
               .dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM JurisdictionHistory WHERE BookNo = :bookNo"),
                               {{QStringLiteral("bookNo"), BookNo()}})
               .toInt() > 1;
}

bool TBookingDateChange::ChangeBookDate(const TTimeStampEntry &Entry)
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Prompt &prompt = plat::Prompt::current();
    // Without the full right the command ends without a message. The right is asked for again
    // through AccessLevel once the transaction is open.
    if (m.xsCanEditBookDate != u"FA") return false;
    if (HasCheckOuts()) {
        prompt.warning(kCheckOuts);
        return false;
    }
    if (prompt.message(plat::MessageKind::Information, kConfirm, {plat::Button::Yes, plat::Button::No}, plat::Button::Yes) !=
        plat::Button::Yes)
        return false;
    QDateTime T;
    if (!Entry(T)) return false;
    // An empty entry leaves T invalid and passes over this test, to be refused with its own
    // message below.
    if (T.isValid() && toTheMinute(T) > toTheMinute(plat::Clock::current().now())) {
        prompt.warning(QStringLiteral("You entered ") + T.toString(QvDateTimeFormats::ShortDateTime()) + QStringLiteral("\r\n") + kFuture);
        return false;
    }
    if (!T.isValid()) {
        prompt.warning(kInvalid);
        return false;
    }
    if (HasMultipleJurisdictionRecords()) {
        prompt.warning(kMultipleJurisdictions);
        return false;
    }

    plat::Dataset &booking = *m.tblHoldmark;
    // What the officer entered and has not saved, to put back should the change not commit.
    const TInmateRecord::TEnteredValues entered = TInmateRecord::EnteredValues(booking);
    try {
        // Built inside the try, so a throw destroys it and rolls the uncommitted work back before
        // the handler below restores the row from the server.
        plat::Transaction transaction(*m.dbJAIL);
        // Another workstation may have checked the inmate out, added a
        // jurisdiction period or taken the right away since the questions.
        if (FRecord.AccessLevel(QStringLiteral("HOLDMARK"), QStringLiteral("Modify_Booking_Date")) != u"FA" ||
            !FRecord.RightToChangeStands())
            throw EHoldmarkError(QStringLiteral("Insufficient rights to change the booking date."));
        if (HasCheckOuts()) throw EHoldmarkError(kCheckOuts);
        if (HasMultipleJurisdictionRecords()) throw EHoldmarkError(kMultipleJurisdictions);
        SetBookingTimeStamp(T);
        UpdateCheckInTime(T);
        UpdateJurisdictionStart(T);
        m.WriteHoldmarkTransLogInTransaction(BookNo(), booking.fieldByName(QStringLiteral("VORNID")).asString().trimmed(), QString(),
                                             QStringLiteral("Change Booking Number"), QStringLiteral("HOLDMARK"), etUpdate);
        transaction.commit();
    } catch (...) {
        // The row shows what the server holds again, with the officer's unsaved values.
        hmsupport::restoreStoredRow(&booking);
        // Must follow the restore, which would otherwise overwrite the values put back.
        TInmateRecord::PutBack(booking, entered);
        throw;
    }
    return true;
}

// Stores one moment in three forms that must agree. For a day D at 14:30, BOOKTIMESTAMP takes D
// 14:30, BOOKDATE takes D at 00:00, and BOOKTIME takes 14:30 on the fixed day of timeOnlyDay().
void TBookingDateChange::SetBookingTimeStamp(const QDateTime &T)
{
    plat::Dataset &booking = *FRecord.Module().tblHoldmark;
    // An edit already open is carried on, so the officer's unsaved values are posted together with
    // the new time.
    if (!booking.isEditing()) booking.edit();
    try {
        booking.fieldByName(QStringLiteral("BOOKTIMESTAMP")).setValue(T);
        booking.fieldByName(QStringLiteral("BOOKDATE")).setValue(QDateTime(T.date(), QTime(0, 0)));
        booking.fieldByName(QStringLiteral("BOOKTIME")).setValue(QDateTime(plat::Values::timeOnlyDay(), T.time()));
    } catch (...) {
        booking.post();
        throw;
    }
    booking.post();
}

// Expects exactly one row with reason code -1. With none, or with two or more, it throws, and the
// caller's rollback then also takes back the booking time already posted.
void TBookingDateChange::UpdateCheckInTime(const QDateTime &T)
{
    const QSqlQuery updated = FRecord.Module().dbJAIL->exec(
        QStringLiteral("UPDATE CheckInOut SET CheckInTime = :newCheckInTime WHERE BookNo = :bookingNumber AND CheckInReasonCode = -1"),
        {{QStringLiteral("newCheckInTime"), T}, {QStringLiteral("bookingNumber"), BookNo()}});
    const int count = updated.numRowsAffected();
    if (count != 1)
        throw EHoldmarkError(QStringLiteral("Failed to update check in date for the booking record. [RowsAffected = %1]").arg(count));
}

// Collects the keys of the periods to move, then updates them. With T at 10:00, a period begun at
// 08:00 that day moves to 10:00, while one begun at 10:00 or 12:00 stays. Finding no earlier
// period is no error, unlike a missing check-in row.
void TBookingDateChange::UpdateJurisdictionStart(const QDateTime &T)
{
    TdtmHoldmark &m = FRecord.Module();
    // A period moves only when it started before T (the date of StartDate
    // and the time of day of StartTime); it never moves earlier.
    QStringList earlier;
    QSqlQuery periods = m.dbJAIL->exec(QStringLiteral("SELECT UNIQUEKEY, StartDate, StartTime FROM JurisdictionHistory WHERE BookNo = :bookNo"),
                                       {{QStringLiteral("bookNo"), BookNo()}});
    while (periods.next()) {
        const QDateTime start = TdtmJurisdictionHistory::Combined(plat::Values::fromDb(periods.value(1), plat::DataType::DateTime),
                                                                  plat::Values::fromDb(periods.value(2), plat::DataType::DateTime));
        if (start.isValid() && start < T) earlier << periods.value(0).toString();
    }
    // The reading query is released before the updates run on the same connection.
    periods.finish();
    // The number told is that of the periods found, not of rows updated: the test stands before
    // the first update, so a refusal here leaves every period as it was. ChangeBookDate has
    // already refused several periods; this covers a direct call.
    if (earlier.size() > 1)
        throw EHoldmarkError(QStringLiteral("Failed to update jurisdiction date for the booking record. [RowsAffected = %1]").arg(earlier.size()));
    for (const QString &key : std::as_const(earlier))
        m.dbJAIL->exec(QStringLiteral("UPDATE JurisdictionHistory SET StartDate = :startDate, StartTime = :startTime WHERE UNIQUEKEY = :key"),
                       {{QStringLiteral("startDate"), TdtmJurisdictionHistory::DayOf(T)},
                        {QStringLiteral("startTime"), TdtmJurisdictionHistory::TimeOf(T)},
                        {QStringLiteral("key"), key}});
}

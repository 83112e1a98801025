/*
 * Keeps the periods during which a jurisdiction is responsible for a booking; a period is open
 * while its EndDate is NULL. The select query supplies the rows for display, while the update and
 * insert queries only hold SQL text, which ClosePeriods and InsertPeriod run on the caller's
 * connection or on dbJAIL. A moment is stored as a day and a time in separate columns, split by
 * DayOf and TimeOf and joined again by Combined. On a change of jurisdiction the old period must
 * be closed before the new one is inserted, or the update would end both.
 */
#include "booking/dmJurisdictionHistory.h"
#include "booking/HoldmarkSupport.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/utDateTimeFormat.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <memory>

TdtmJurisdictionHistory *dtmJurisdictionHistory = nullptr;

using namespace hmsupport;


TdtmJurisdictionHistory::TdtmJurisdictionHistory(QObject *owner, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmJurisdictionHistory"));
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    dbJAIL = new TQvSQLDatabase(this, QStringLiteral("dbJAIL"), QvConfigInfo, QStringLiteral("JAIL"));
    qryJurisdictionHistory_Select =
        newQuery(this, "qryJurisdictionHistory_Select", dbJAIL,
                 QStringLiteral("SELECT * FROM JURISDICTIONHISTORY WHERE BookNo = :BookNo ORDER BY StartDate, StartTime"));
    qryJurisdictionHistory_Select->setUpdateTable(QStringLiteral("JURISDICTIONHISTORY"));
    // Dates with the short date format, times with the short time format; a
    // cell editor takes the same kind.
    for (const char *name : {"StartDate", "EndDate"})
        qryJurisdictionHistory_Select->addField(QLatin1String(name), plat::DataType::DateTime)
            .setDisplayFormat(QtDateTimeFormat(QStringLiteral("ddddd")));
    for (const char *name : {"StartTime", "EndTime"})
        qryJurisdictionHistory_Select->addField(QLatin1String(name), plat::DataType::DateTime)
            .setDisplayFormat(QtDateTimeFormat(QStringLiteral("t")));
    dsJurisdictionHistory = new plat::DataSource(qryJurisdictionHistory_Select, this);
    dsJurisdictionHistory->setObjectName(QStringLiteral("dsJurisdictionHistory"));
    // The parameter names must match those ClosePeriods passes. The EndDate condition keeps the
    // ends of earlier periods as they are.
    qryJurisdictionHistory_Update =
        newQuery(this, "qryJurisdictionHistory_Update", dbJAIL,
                 QStringLiteral("UPDATE JURISDICTIONHISTORY SET EndDate = :EndDate, EndTime = :EndTime "
                                "WHERE BookNo = :BookingNumber AND EndDate IS NULL"));
    // Sets no end columns, which leaves the new period open for the update above to find.
    qryJurisdictionHistory_Insert = newQuery(
        this, "qryJurisdictionHistory_Insert", dbJAIL,
        QStringLiteral("INSERT INTO JURISDICTIONHISTORY (BookNo, MNINo, StartDate, StartTime, JurisdictionCode, Jurisdiction, "
                       "Comments, UNIQUEKEY) VALUES (:BookingNumber, :MNINumber, :StartDate, :StartTime, :JurisdictionCode, "
                       ":Jurisdiction, :Comments, :UniqueKey)"));
}

TdtmJurisdictionHistory::~TdtmJurisdictionHistory()
{
    // CloseBillingRecord uses this pointer whenever it is set, so it must not outlive its module.
    // Another instance going away leaves it alone.
    if (dtmJurisdictionHistory == this) dtmJurisdictionHistory = nullptr;
}

// Keeps the day and sets midnight: 3 May 14:35:20 becomes 3 May 00:00.
QDateTime TdtmJurisdictionHistory::DayOf(const QDateTime &at) { return QDateTime(at.date(), QTime(0, 0)); }

QDateTime TdtmJurisdictionHistory::TimeOf(const QDateTime &at)
{
    const QTime t = at.time();
    // The clock time goes on the fixed day that stands for "time only", and milliseconds are
    // dropped: 14:35:20.750 is stored as 14:35:20.
    return QDateTime(plat::Values::timeOnlyDay(), QTime(t.hour(), t.minute(), t.second()));
}

// Takes the day from the first value and the clock from the second, whose own day is ignored: 3
// May 00:00 and a time-only 14:35:20 give 3 May 14:35:20.
QDateTime TdtmJurisdictionHistory::Combined(const QVariant &date, const QVariant &time)
{
    const QDateTime day = date.toDateTime();
    // Without a valid date the result is invalid, whatever the time says; callers test isValid().
    if (!day.isValid()) return {};
    const QDateTime clock = time.toDateTime();
    // A missing time counts as midnight at the start of the day.
    return QDateTime(day.date(), clock.isValid() ? clock.time() : QTime(0, 0));
}

void TdtmJurisdictionHistory::OpenPeriods(const QString &BookNo)
{
    ReopenWithParam(*qryJurisdictionHistory_Select, QStringLiteral("BookNo"), BookNo);
}

// Gives every open period of the booking the same end. With none open it changes nothing and
// raises no error, so a second call leaves the first end in place.
void TdtmJurisdictionHistory::ClosePeriods(const QString &BookingNumber, const QDateTime &EndAt, plat::Connection *Connection)
{
    // On the caller's connection the update belongs to the caller's transaction and is undone with
    // it.
    plat::Connection &db = Connection ? *Connection : *dbJAIL;
    db.exec(qryJurisdictionHistory_Update->sql(), {{QStringLiteral("EndDate"), DayOf(EndAt)},
                                                   {QStringLiteral("EndTime"), TimeOf(EndAt)},
                                                   {QStringLiteral("BookingNumber"), BookingNumber}});
}

// Does not look for a period still open; the caller closes that first. Each call stores a new row
// under a fresh key.
void TdtmJurisdictionHistory::InsertPeriod(const QString &BookingNumber, const QString &MNINumber, const QDateTime &StartAt,
                                           const QString &JurisdictionCode, const QString &Jurisdiction, const QString &Comments,
                                           plat::Connection *Connection)
{
    plat::Connection &db = Connection ? *Connection : *dbJAIL;
    db.exec(qryJurisdictionHistory_Insert->sql(), {{QStringLiteral("BookingNumber"), BookingNumber},
                                                   {QStringLiteral("MNINumber"), MNINumber},
                                                   {QStringLiteral("StartDate"), DayOf(StartAt)},
                                                   {QStringLiteral("StartTime"), TimeOf(StartAt)},
                                                   {QStringLiteral("JurisdictionCode"), JurisdictionCode},
                                                   {QStringLiteral("Jurisdiction"), Jurisdiction},
                                                   {QStringLiteral("Comments"), Comments},
                                                   {QStringLiteral("UniqueKey"), GetUniqueID()}});
}

// Reads on the same connection as the update, so a release the caller has stored but not yet
// committed is already seen.
QDateTime TdtmJurisdictionHistory::BillingEndOf(const QString &BookingNumber, plat::Connection *Connection)
{
    plat::Connection &db = Connection ? *Connection : *dbJAIL;
    // The released row, wherever the caller's release has got to: read from
    // the released bookings by number, not from a row in hand.
    const plat::Session::Rows rows =
        db.session().fetchAll(QStringLiteral("SELECT RELDATE, RELTIME FROM HMHISTO WHERE BOOKNO = ? AND RELDATE IS NOT NULL"),
                              {BookingNumber});
    if (!rows.rows.isEmpty()) {
        // A release with a date but no time ends the billing at 00:00 of that day.
        const QDateTime released = Combined(rows.rows.first().value(0), rows.rows.first().value(1));
        if (released.isValid()) return released;
    }
    // Reached when the booking has no dated release: the period then ends now.
    return plat::Clock::current().now();
}

// With a connection given it returns true or throws; false comes back only without one, after the
// warning has been shown.
bool CloseBillingRecord(const QString &BookingNumber, plat::Connection *Connection)
{
    static const QString kRoutine = QStringLiteral("TfrmChangeJurisdiction.CloseBillingRecord");
    try {
        // The window's module when it is shown; else one of its own, freed here.
        std::unique_ptr<TdtmJurisdictionHistory> own;
        TdtmJurisdictionHistory *module = dtmJurisdictionHistory;
        if (!module) {
            // Made inside the try, so a failure to set up the module is logged and reported like a
            // failed update.
            own = std::make_unique<TdtmJurisdictionHistory>();
            module = own.get();
        }
        // The end is worked out before the update runs, and both use the same connection.
        module->ClosePeriods(BookingNumber, module->BillingEndOf(BookingNumber, Connection), Connection);
        return true;
    } catch (const plat::AbortError &) {
        throw;
    } catch (const std::exception &e) {
        // Logged before the choice below, so the entry is written even when the error goes on to
        // the caller.
        WriteErrorLog(QStringLiteral("N/A"), messageOf(e) + QStringLiteral(" / procedure : ") + kRoutine, 0, kRoutine);
        // Inside the caller's transaction the caller rolls back and shows it.
        if (Connection) throw;
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: ") + kRoutine));
        return false;
    }
}

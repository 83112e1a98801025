/*
 * Wraps one print of the booking in hand in fixed steps and leaves the layout itself to the
 * caller's callbacks. The booking module is opened first, then the job's Open runs, the row is
 * read again if asked for, the print is logged, and Print gets the module and the row. The row
 * lives in the module's shared generic query, so it holds only until that query is closed or used
 * again.
 */
#include "reports/booking/utBookingInHandPrint.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QScopeGuard>

namespace {

// The whole row of the booking in hand, the address's quadrant with it.
plat::Dataset &rereadBooking(TdtmHoldmark &m)
{
    const QString bookNo = m.xsJailDataSourceInUse->value(QStringLiteral("BOOKNO")).toString();
    const QString table = TdtmHMInmateDetailsBase::BookingTableName(TdtmHMInmateDetailsBase::BookingInUseIsCurrent()
                                                                         ? TdtmHMInmateDetailsBase::TBookingTable::Current
                                                                         : TdtmHMInmateDetailsBase::TBookingTable::Released);
    TQvMSQuery &q = *m.qryGeneric;
    q.close();
    q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE FACICODE = :FACICODE AND BOOKNO = :BOOKNO").arg(TdtmHoldmark::BookingRowColumns(), table));
    q.params().set(QStringLiteral("FACICODE"), m.xsFacilityID.trimmed());
    q.params().set(QStringLiteral("BOOKNO"), bookNo);
    q.open();
    return q;
}

} // namespace

void PrintBookingInHand(const TBookingInHandPrint &Job)
{
    try {
        plat::BusyCursor busy;
        TdtmHoldmark &m = OpenHoldmark();
        if (Job.Open) Job.Open();
        // Set before the query is filled, so it is closed after a normal end and after an
        // exception alike. The module is looked up again and tested, in case it is gone by then.
        const auto closeAfter = qScopeGuard([] {
            if (dtmHoldmark) hmsupport::closeQuietly(dtmHoldmark->qryGeneric);
        });
        // Must come before rereadBooking, which uses this data source without testing it.
        if (!m.xsJailDataSourceInUse) throw plat::DbError(QStringLiteral("No booking is in hand."));
        plat::Dataset *row = Job.ReadBooking ? &rereadBooking(m) : nullptr;
        const plat::Dataset *booking = m.xsJailTableInUse ? m.xsJailTableInUse.data() : m.xsJailDataSourceInUse.data();
        // Logged before Print runs, so a print that fails in its layout has still been logged.
        m.WriteHoldmarkTransLog(booking->value(QStringLiteral("BOOKNO")).toString(), booking->value(QStringLiteral("VORNID")).toString(),
                                QString(), Job.Note, QStringLiteral("HOLDMARK"), etPrint);
        Job.Print(m, row);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        plat::Prompt::current().error(plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmHMInmRecView.") +
                                      Job.Handler));
    }
}

/*
 * Reads single values from the desk's datasets and points its lists at a facility or an inmate.
 * The ban reading rests on the small read helpers, which give null for a closed or empty dataset.
 * Nothing is stored here: the facility code and the booking number travel as query parameters of
 * the TdtmVisit passed in.
 */
#include "visitation/desk/PXDeskLists.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/os/Clock.h"
#include "visitation/commands/PXBanRules.h"
#include "visitation/dmVisit.h"

bool hasRows(const plat::Dataset *ds) { return ds && ds->isActive() && !ds->isEmpty(); }

QVariant currentValue(const plat::Dataset *ds, const QString &field)
{
    if (!hasRows(ds)) return {};
    const plat::Field *f = ds->findField(field);
    return f ? f->value() : QVariant();
}

int EffectiveVisitorStatus(const plat::Dataset *visitor)
{
    // No row, no such field and an empty STATUS all arrive here as null and leave as -1, before
    // toInt could turn them into a real-looking 0.
    const QVariant status = currentValue(visitor, QStringLiteral("STATUS"));
    if (status.isNull()) return -1;
    return TPXBanRules::EffectiveStatus(status.toInt(), currentValue(visitor, QStringLiteral("PERMANENTBAN")).toBool(),
                                        currentValue(visitor, QStringLiteral("EXPIRED")).toDateTime(), plat::Clock::current().now());
}

void TakeFacility(TdtmVisit &visit, const plat::Dataset &facilities)
{
    visit.xsFACICODE = facilities.fieldByName(QStringLiteral("FACILITYID")).asString();
    visit.xsFACIDESC = facilities.fieldByName(QStringLiteral("FACILITYDESC")).asString();
    visit.xsFACIUKey = facilities.fieldByName(QStringLiteral("UniqueKey")).asString();
}

void MoveListsToFacility(TdtmVisit &visit, const QString &code)
{
    for (TQvMSQuery *list : {visit.qryAllVisitors, visit.qryBanVisitors}) list->params().set(QStringLiteral("FACICODE"), code);
    visit.tblVisit->close();
    visit.tblVisit->open();
    visit.qryCurrentlyVisiting->close();
    visit.qryCurrentlyVisiting->params().set(QStringLiteral("FACICODE"), code);
    visit.qryCurrentlyVisiting->open();
    visit.SetInmateFacility(*visit.qryJailHistory, code);
    visit.qryJailHistory->open();
    visit.SetInmateFacility(*visit.tblHoldmark, code);
    visit.tblHoldmark->open();
    visit.qryWaitingList->close();
    visit.qryWaitingList->params().set(QStringLiteral("FaciCode"), code);
}

void ReopenInmateVisitors(TdtmVisit &visit, plat::Dataset *inmates, const QString &visitingFilter)
{
    // Read before anything is closed. Without an inmate row it is null, and the null goes on as
    // the parameter.
    const QVariant bookNo = currentValue(inmates, QStringLiteral("BOOKNO"));
    visit.qryFilteredVisit->close();
    // The macro is set while the query is closed, so the reopening below runs with the new filter
    // and the new booking number together.
    visit.qryFilteredVisit->setMacro(QStringLiteral("IsVisitingFilter"), visitingFilter);
    ReopenAllWithParam({visit.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), bookNo);
    visit.qryFilteredVisit->first();
    // The restrictions shown are those of the same inmate, whichever list was re-read last.
    if (inmates == visit.xtTableInUse && dtmHoldmark && dtmHoldmark->qryHMVisitRestrictionLog)
        ReopenAllWithParam({dtmHoldmark->qryHMVisitRestrictionLog}, QStringLiteral("BookNo"), bookNo);
}

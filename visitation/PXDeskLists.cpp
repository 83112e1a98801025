/*
 * Null-tolerant reads of a dataset's current row, and the re-read of one inmate's visitor list,
 * where the filter macro is set while the query is closed and the reopening supplies the inmate's
 * booking number.
 */
#include "visitation/PXDeskLists.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "visitation/dmVisit.h"

bool hasRows(const plat::Dataset *ds) { return ds && ds->isActive() && !ds->isEmpty(); }

QVariant currentValue(const plat::Dataset *ds, const QString &field)
{
    // No dataset, a closed or empty one and an unknown field all give an invalid QVariant, so
    // callers cannot tell them apart.
    if (!hasRows(ds)) return {};
    const plat::Field *f = ds->findField(field);
    return f ? f->value() : QVariant();
}

void ReopenInmateVisitors(TdtmVisit &visit, plat::Dataset *inmates, const QString &visitingFilter)
{
    const QVariant bookNo = currentValue(inmates, QStringLiteral("BOOKNO"));
    visit.qryFilteredVisit->close();
    visit.qryFilteredVisit->setMacro(QStringLiteral("IsVisitingFilter"), visitingFilter);
    ReopenAllWithParam({visit.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), bookNo);
    visit.qryFilteredVisit->first();
    // The restrictions shown are those of the same inmate, whichever list was re-read last.
    if (inmates == visit.xtTableInUse && dtmHoldmark && dtmHoldmark->qryHMVisitRestrictionLog)
        ReopenAllWithParam({dtmHoldmark->qryHMVisitRestrictionLog}, QStringLiteral("BookNo"), bookNo);
}

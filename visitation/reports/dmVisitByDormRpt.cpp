/*
 * Prints visitor lists by dorm for current or released inmates in a fixed order: check for
 * inmates, read the visitor rows, write the log row, print. Both reads go through the module's
 * Query(), so the second takes the place of the first.
 */
#include "visitation/reports/dmVisitByDormRpt.h"

#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "visitation/reports/PXReportQueries.h"
#include "visitation/reports/fmParlaneReports.h"

void TdtmVisitByDormRpt::ByDorm(bool bActive)
{
    Run([&](TfrmParlaneReports &reports) {
        plat::Prompt &prompt = plat::Prompt::current();
        // This test is given no facility, unlike the read below, so inmates of another facility
        // satisfy it; a facility with none of its own then gets the no-visitors message.
        if (!InmatesListed(Query(), bActive)) {
            prompt.information(QStringLiteral("There is not an inmate on the list to print."));
            return;
        }
        OpenVisitorList(Query(), bActive, xsFacilityID, true);
        if (Query().isEmpty()) {
            prompt.information(bActive ? QStringLiteral("No visitors were found for active inmates.")
                                       : QStringLiteral("No visitors were found for inactive inmates."));
            return;
        }
        // The released list's row keeps the note the by-inmate list writes.
        WriteParlaneTransLog(QString(), QString(), QString(),
                             bActive ? QStringLiteral("Reports, Visitors, Active, Order By Dorm")
                                     : QStringLiteral("Reports, Visitors, InActive, Order By Inmate"),
                             QStringLiteral("HMVISIT"), etPrint);
        reports.Print(bActive ? QStringLiteral("rptAllInmVisByDorm") : QStringLiteral("rptRelAllInmVisByDorm"));
    });
}

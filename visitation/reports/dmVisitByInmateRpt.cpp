/*
 * Prints visitor lists by inmate, with bActive choosing the rows read, the messages, the log note
 * and the layout together. Each early return comes before the log row, so only a list that has
 * rows is logged and sent to print.
 */
#include "visitation/reports/dmVisitByInmateRpt.h"

#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "visitation/reports/PXReportQueries.h"
#include "visitation/reports/fmParlaneReports.h"

void TdtmVisitByInmateRpt::ByInmate(bool bActive)
{
    Run([&](TfrmParlaneReports &reports) {
        plat::Prompt &prompt = plat::Prompt::current();
        if (!InmatesListed(Query(), bActive)) {
            prompt.information(QStringLiteral("There is not an inmate on the list to print."));
            return;
        }
        // The final false asks for the order by inmate instead of by dorm; no dorm range is
        // passed, so every dorm is covered.
        OpenVisitorList(Query(), bActive, xsFacilityID, false);
        if (Query().isEmpty()) {
            prompt.information(bActive ? QStringLiteral("No visitors were found for active inmates.")
                                       : QStringLiteral("No visitors were found for inactive inmates."));
            return;
        }
        WriteParlaneTransLog(QString(), QString(), QString(),
                             bActive ? QStringLiteral("Reports, Visitors, Active, Order By Inmate")
                                     : QStringLiteral("Reports, Visitors, InActive, Order By Inmate"),
                             QStringLiteral("HMVISIT"), etPrint);
        reports.Print(bActive ? QStringLiteral("rptAllInmVisitors") : QStringLiteral("rptRelAllInmVisitors"));
    });
}

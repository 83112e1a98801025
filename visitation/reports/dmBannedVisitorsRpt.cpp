/*
 * Opens the banned-visitor rows for the report number, facility and day range set beforehand on
 * the module, and prints them inside Run. With no rows it shows a message and returns before the
 * log row is written.
 */
#include "visitation/reports/dmBannedVisitorsRpt.h"

#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "visitation/reports/PXReportQueries.h"
#include "visitation/reports/fmParlaneReports.h"

void TdtmBannedVisitorsRpt::AllBannedVisitors()
{
    Run([&](TfrmParlaneReports &reports) {
        OpenBannedVisitors(Query(), xsFacilityID, xiReportNo, xdEntryStartDate, xdEntryEndDate);
        if (Query().isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("No banned visitors were found ."));
            return;
        }
        // Number 2 has a layout of its own; 1 and 3 share the other and differ in the
        // permanent-ban line.
        const QString layout = xiReportNo == 2 ? QStringLiteral("rptBannedVisitorsByEntry") : QStringLiteral("rptBannedVisitors");
        reports.ReportTitle = xsReportTitle;
        reports.Layout(layout).showPermanentBan = xiReportNo != 3;
        WriteParlaneTransLog(QString(), QString(), QString(), QStringLiteral("Reports, Visitors, Banned, Order By Inmate"),
                             QStringLiteral("HMVISIT"), etPrint);
        reports.Print(layout);
    });
}

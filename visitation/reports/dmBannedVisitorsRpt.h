#pragma once

#include "visitation/reports/PXReportModule.h"

#include <QDate>

// The banned visitors of the facility, each person once however many lists
// ban him.
class TdtmBannedVisitorsRpt : public TPXReportModule {
public:
    using TPXReportModule::TPXReportModule;

    // 1 all banned visitors, 2 those entered in the day range, 3 those whose
    // ban expires in it (whole days, the last one to its end).
    int xiReportNo = 1;
    // The line under the list's heading.
    QString xsReportTitle;
    QDate xdEntryStartDate, xdEntryEndDate;

    // Prints the list xiReportNo selects (by entry date for 2; without the
    // permanent-ban line for 3); says so when nobody is banned.
    void AllBannedVisitors();
};

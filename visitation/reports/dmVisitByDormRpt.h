#pragma once

#include "visitation/reports/PXReportModule.h"

// The visitor lists of the facility's inmates ordered by dorm.
class TdtmVisitByDormRpt : public TPXReportModule {
public:
    using TPXReportModule::TPXReportModule;

    // Prints the list of current (true) or released (false) inmates; says so
    // when there is no inmate or no visitor, and then writes no log row.
    void ByDorm(bool bActive);
};

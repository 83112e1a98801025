#pragma once

#include <QString>
#include <functional>

// The booking side's windows as the desk opens them. The desk cannot reach
// the record view (a layer above it): app/ fills these at start-up; an empty
// one leaves its command disabled.
struct TPXBookingWindows {
    // The booking main window of the desk's facility.
    std::function<void(const QString &FacilityCode, const QString &FacilityName)> ShowBookings;
    // The inmate record window over one booking, current or released.
    std::function<void(const QString &BookNo, const QString &UniqueKey, bool Released)> ViewInmateRecord;
};

// The program's one table.
TPXBookingWindows &PXBookingWindows();

#pragma once

#include <QPointer>
#include <QString>

class TdtmHoldmark;
namespace plat {
class Dataset;
}

// A facility as the booking module works at it: its code and its name.
struct THoldmarkFacility {
    QString Code, Name;
};

// The facility a booking row is at: its FACICODE, named as the facility
// configuration names it (the row's own FACILITY where the configuration
// has no such facility). Nothing without a row.
THoldmarkFacility FacilityOfBooking(TdtmHoldmark &Module, const plat::Dataset &Row);

// The booking module's facility (xsFacilityID, xsFacilityDesc) while the
// scope lasts: the reports select the booking by it, and what is written
// of the booking (log rows, cell moves, child records) carries it. The
// facility the module had before is put back at the end, where the module
// is still there.
class THoldmarkFacilityScope {
public:
    // Keeps the module's facility as it is, to be put back.
    explicit THoldmarkFacilityScope(TdtmHoldmark &Module);
    // Works at `Facility` until the end.
    THoldmarkFacilityScope(TdtmHoldmark &Module, const THoldmarkFacility &Facility);
    ~THoldmarkFacilityScope();
    THoldmarkFacilityScope(const THoldmarkFacilityScope &) = delete;
    THoldmarkFacilityScope &operator=(const THoldmarkFacilityScope &) = delete;

private:
    QPointer<TdtmHoldmark> m_module;
    THoldmarkFacility m_before;
};

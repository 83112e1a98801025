#pragma once

#include "recordview/RecordSecurity.h"

#include <QString>
#include <functional>

class TInmateRecord;
namespace plat {
class Dataset;
}

// Adding a case from the Cases tab: the new case (a proposed number, new key)
// is completed in the case frame. Its first save, whichever of the frame's
// commands makes it, draws its number and writes its log row and the
// booking's automatic pending first-appearance move linked to the case
// (unless one is pending already: at most one per booking) in the case's own
// transaction (TdtmHoldmark::InsertNewCase). The move is numbered within the
// booking, also for a released booking.
class TCaseCommands {
public:
    explicit TCaseCommands(TInmateRecord &Record) : FRecord(Record) {}

    // OpenCaseFrame shows the case frame over the new case row and answers
    // its modal result (2: cancelled). The cases list's own before-edit
    // handler is in place while the frame is open, and the sealed-case guard
    // again afterwards on every road. True when the case was stored, also by a
    // Save So Far before the frame was cancelled.
    bool AddCase(const std::function<int()> &OpenCaseFrame);

    // The current case of the list as the case commands see it; ViewSealed:
    // the user may see sealed cases.
    static TCaseRow CurrentCase(const plat::Dataset &Cases, bool ViewSealed);

    // The current case left out of (or taken back into) the live-scan
    // transmission, when its rule allows. Leaving a case out leaves out every
    // charge of it; taking it back leaves the charges as they are, as each
    // charge has its own box. One transaction; the lists are read again,
    // keeping their rows. False when the rule refused.
    bool SetExcludeFromLiveScan(bool Exclude);

private:
    TInmateRecord &FRecord;
};

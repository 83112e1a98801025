#pragma once

#include <QString>
#include <functional>

class TInmateRecord;

// What the release of an inmate asks of the record window: the release
// rules over its Release tab (false when the inmate must not go; the officer
// has been told) and its Release Sheet command, run for the booking still a
// current one. A sheet that cannot be read or printed raises its failure
// (or plat::AbortError once it has told the officer), which stops the release.
struct TInmateReleaseSteps {
    std::function<bool()> InmateCanBeReleased;
    std::function<void()> PrintReleaseSheet;
};

// The release of the current booking in view of the record window, as the
// "Release Inmate" command runs it. The person in the name index, the
// booking's movements and its booking row are locked for the whole command
// and let go on every path. The officer needs AUTH_RELEASE "FA"; then the
// release rules, the commissary vendors (when the site feeds them at a
// release) and the release sheet, asked before the release's transaction
// starts. The release itself is the booking module's one transaction
// (TdtmHoldmark::ReleaseInmate), which writes the sheet's log row too: a
// failure anywhere in it leaves every row as it was and no log row. The
// sheet is printed (or signed) after the release is stored and its rows are
// free again, read from the released bookings; a release that failed prints
// nothing.
class TInmateRelease {
public:
    TInmateRelease(TInmateRecord &Record, TInmateReleaseSteps Steps);

    // True when the inmate was released (the window then closes). False when
    // the release was refused or failed; the officer has been told.
    bool Release();

    static const QString kNoRightText, kPrintQuestion;

private:
    // Whether the sheet is printed now, by the site's setting (and the officer's answer).
    static bool SheetWanted();

    TInmateRecord &FRecord;
    TInmateReleaseSteps FSteps;
};

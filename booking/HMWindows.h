#pragma once

class TdtmHoldmark;

// Puts the booking module's progress window behind its seam: the window of
// its long work (a new booking, a release, an expungement, an import, a cell
// assignment). The inmate record window is the record view's
// (InstallRecordViewWindows).
void InstallHoldmarkWindows(TdtmHoldmark &Holdmark);

#pragma once

class TdtmHoldmark;

// Puts the booking module's windows behind its seams: the inmate record
// window (TfrmHMInmRecView) and the progress window of its long work (a new
// booking, a release, an expungement, an import, a cell assignment).
void InstallHoldmarkWindows(TdtmHoldmark &Holdmark);

#pragma once

class TdtmHoldmark;

// Puts the booking module's windows behind its seams: the inmate record
// window (TfrmHMInmRecView) and the progress window of a new booking.
void InstallHoldmarkWindows(TdtmHoldmark &Holdmark);

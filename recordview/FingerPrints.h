#pragma once

#include <QString>
#include <functional>

class TInmateRecord;

// The record window's fingerprint commands and the fingerprint check before
// a release, over the booking in view. Two shared settings switch them on:
// FingerPrintInterface / FingerPrintEnabled the hand-over to the agency's
// transmission library, Holdmark / CaptureFingerPrints the capture and the
// check. The libraries are reached through the booking side's links; a
// library that cannot be used raises "Error loading " and its path, which the
// command shows.
class TFingerPrints {
public:
    explicit TFingerPrints(TInmateRecord &Record) : FRecord(Record) {}

    // "Fingerprint &Interface": offered at all (Active), then never in view
    // mode or while the person is still to be added (AddInmateEnabled), else
    // with the booking and fingerprint levels "FA" on a current booking, or a
    // released one with EDIT_RELEASED "FA".
    bool InterfaceEnabled(bool Active, bool AddInmateEnabled) const;
    // Its caption: "N/A" where the site does not use it.
    static QString InterfaceCaption(bool Active);
    // "&Fingerprints": capture on (Capture), booking and book-inmate levels
    // "FA", a current booking not in view mode with its person.
    bool CaptureEnabled(bool Capture, bool AddInmateEnabled) const;
    // What would enable each; empty while it is enabled.
    QString InterfaceWhy(bool Active, bool AddInmateEnabled) const;
    QString CaptureWhy(bool Capture, bool AddInmateEnabled) const;

    // Hands the booking to the transmission library after the officer says
    // Yes, the booking row posted first; a booking without its person is
    // refused with the linking warning. ReopenTab runs after the hand-over.
    void FingerPrintInterface(const std::function<void()> &ReopenTab);
    // Captures the inmate's prints and matches them against those on file.
    void CapturePrints();
    // The check of the person who walks out (TReleaseRules).
    bool VerifyReleasePrints(bool CaptureFingerPrints);

    static const QString kLinkFirst, kNoPrintsOnFile, kPrintNotMatched;

private:
    QString LibraryPath() const;
    QString OfficerPerNo() const;
    TInmateRecord &FRecord;
};

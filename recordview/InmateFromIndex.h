#pragma once

#include <QString>

class TInmateRecord;

// The person of a new booking, chosen from the person index and copied into
// the booking ("Add Inmate From MNI"), and the person's index record shown
// and the booking brought up to it ("View Inmate MNI").
class TInmateFromIndex {
public:
    explicit TInmateFromIndex(TInmateRecord &Record) : FRecord(Record) {}

    // What adding the person came to.
    enum class TAddResult {
        Added,     // the booking is stored with its person
        NotAdded,  // refused or nothing chosen (logged)
        Stopped    // the officer stopped the booking (fingerprints, warrants): nothing logged
    };
    // Picks the person and completes the new booking: refused when the booking
    // has a person or the person is in jail already; the fingerprint capture
    // when CaptureFingerPrints; the warrant question. The booking, its ICE
    // flag, the skills of the person's earlier bookings and the log row are
    // stored together. The busy cursor ends on every road.
    TAddResult AddInmate(bool CaptureFingerPrints);
    // Shows the person's index record and brings the booking up to it; the
    // view is logged also for a new booking without a person.
    void ViewInmate();

    // The place-of-birth code names a country other than the United States.
    bool IsImmigrationCase(const QString &Code) const;
    // Inside the caller's transaction: every skill of the person's released
    // bookings linked once to the booking in hand, when the site brings
    // skills forward.
    void BringSkillsForward();

    // The caption the person index is shown with.
    static const QString kIndexDescription;

private:
    bool CaptureFingerPrint(const QString &Person);
    TInmateRecord &FRecord;
};

#pragma once

#include <QString>
#include <functional>

class TdtmHoldmark;
namespace plat {
class Dataset;
} // namespace plat

// A print of the booking in hand from the record window's Inmate Reports menu
// (a booking form, the card count, the property tag), run one way: the busy
// cursor; the booking module open and a booking in hand, or the print fails;
// with ReadBooking, the booking's whole row read again (from the current or
// the released table, the address's quadrant with it) into the booking
// module's generic query, which is closed again when the print ends; the
// print logged against the booking (Note); then Print lays it out and prints
// it, given the row read again (null without ReadBooking). A failure is told
// naming the record window's handler; an abort tells nothing.
struct TBookingInHandPrint {
    QString Note;
    QString Handler;
    bool ReadBooking = true;
    // Makes the layout's window, before anything is read.
    std::function<void()> Open;
    std::function<void(TdtmHoldmark &Module, plat::Dataset *Booking)> Print;
};
void PrintBookingInHand(const TBookingInHandPrint &Job);

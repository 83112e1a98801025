#pragma once

#include "legal/incidents/InvolvedPerson.h"

#include <QString>

namespace plat {
class Connection;
}

// The incident whose persons are mirrored: its number, its own inmate's
// booking and person number, and the event it is linked to (number and key).
struct TIncidentLink {
    QString IncidentNo, BookNo, VornId, EventNo, EventUniqueKey;
};

// The persons added to an incident that is linked to an event are written
// into the event's persons too (marked as generated from both sides) unless
// the event lists them already, and an inmate among them receives a copy of
// the event on his own booking, linked back to it. The caller runs these
// inside the transaction that writes the person's incident row, so the three
// rows are stored together or not at all; every failure is thrown.
class TLinkedEventMirror {
public:
    TLinkedEventMirror(plat::Connection &Jail, TIncidentLink Link);

    bool IncidentHasLinkedEvent() const;
    // Whether the event lists the person already. A failed lookup is thrown:
    // nobody is mirrored on a guess.
    bool PersonInLinkedEventPersonList(const QString &EventUniqueKey, const QString &PersonId);
    // The person's row in the event's persons.
    void AddPersonToLinkedEvent(const TInvolvedPerson &Person);
    // A copy of the event on the inmate's booking, with the booking's next
    // event number; false when the event no longer exists (nothing copied).
    bool AddEventToInmateBeingLinked(const QString &PersonId, const QString &BookNo, const QString &EventUniqueKey);
    // All of it for one added person: nothing when the incident has no event
    // or the event lists the person already.
    void Mirror(const TInvolvedPerson &Person);

private:
    plat::Connection &FJail;
    TIncidentLink FLink;
};

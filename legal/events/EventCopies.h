#pragma once

#include <QString>
#include <QStringList>

class TdtmHoldmark;
namespace plat {
class Connection;
}

// A person's copy of the event SourceKey: on BookNo with its event number (an
// inmate's), or with an empty booking and number (0); reported now and linked
// back to the event, whose facts it takes over column by column with their
// types. Nothing is written when the event is gone; answers whether a copy was
// written.
bool InsertEventCopy(plat::Connection &Jail, const QString &SourceKey, const QString &BookNo, const QString &VornId, const QString &EventNo,
                     int EventInt);

// An event's copy to each of its involved persons: every person of the event
// (the booking module's qryEvnPer) whose copy was not made yet gets an HMEVENT
// row of his own carrying the event's facts and linked back to it; an inmate
// on his current booking with its next "EVN" number, an officer or a visitor
// without a booking and number. When the event has an incident report, the
// officer is asked whether to add the person to it as well.
//
// Per person the copy and the marks on his row are written in one
// transaction: a person row that cannot be told apart ("No record found in
// HMEVNPER database", "More than one record found.") or a person who is no
// longer found (no current booking, employee or visitor row) is warned about
// and gets no copy, so that no copy is left without its owner or made twice.
// The incident person and its mark are a second transaction of their own.
// A database failure stops the walk, keeping the persons done so far, and is
// thrown to the caller.
class TEventCopies {
public:
    explicit TEventCopies(TdtmHoldmark &Holdmark);

    // The copies for the persons the module lists; the list is read again and
    // put on its first row afterwards.
    void Export();

    // What the last Export wrote.
    int Copies() const { return FCopies; }
    int IncidentPersons() const { return FIncidentPersons; }

    static const QString kNoPersonRow, kMoreThanOne;
    // A person who is no longer found; %1 the person's number, %2 his name.
    static const QString kPersonNotFound;

private:
    struct TPerson {
        QString RowKey, Type, Id, Name;
        bool EventGenerated = false, IncidentGenerated = false;
    };
    struct TSource {
        QString Key, EventNo, BookNo, OwnerId;
    };
    bool CopyFor(const TSource &Source, const TPerson &Person, QString &InmateBookNo);
    void OfferIncident(const TSource &Source, const TPerson &Person, const QString &InmateBookNo);

    TdtmHoldmark &FHoldmark;
    int FCopies = 0, FIncidentPersons = 0;
};

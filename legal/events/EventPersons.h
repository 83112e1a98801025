#pragma once

#include "legal/incidents/InvolvedPerson.h"

#include <QString>

class TdtmHoldmark;
namespace plat {
class Dataset;
}

// Adding one person to the event in hand (the booking module's qryEvent and
// qryEvnPer): the list of each type of person to choose from, the person
// copied from it, the duplicate test and the new row.
class TEventPersons {
public:
    enum class TPersonType { Inmate, Officer, Visitor };

    TEventPersons(TdtmHoldmark &Holdmark, QString EventUniqueKey);

    // Opens the list of that type: the facility's current inmates (the
    // booking module's qryEvntPersonSelect, the facility bound), the employee
    // list, or the visitors' names; answers it.
    plat::Dataset &OpenSearch(TPersonType Type);
    // The person of the list's current row; an officer read again by his
    // personnel number, a visitor from his index record with his first
    // current address ("HOUSENU QUAD STREET") and main phone.
    TInvolvedPerson PersonFromSearch(TPersonType Type);
    // The id of the list's current row (VORNID, PERNO or VVORNID).
    QString ChosenId(TPersonType Type);
    // Whether the event lists a person of that id already (any type).
    bool PersonAlreadyOnList(const QString &PersonId) const;
    // The person's row in the event's persons; false when the event lists
    // him meanwhile (checked again inside the write). Errors reach the caller.
    bool AddSelectedPerson(const TInvolvedPerson &Person);
    // Closes the search list.
    void CloseSearch();

    static const QString kAlreadyOnList;

private:
    TdtmHoldmark &FHoldmark;
    QString FxsEvent_UniqueKey;
};

#pragma once

#include "legal/incidents/InvolvedPerson.h"
#include "legal/incidents/LinkedEventMirror.h"

#include <QString>

class TdtmHMIncident;
namespace plat {
class Dataset;
}

// Adding one person to the incident in work (the incident module's
// tblIncide): the person copied from the list the officer chose from, the
// duplicate test, the primary-inmate question with its right, and the
// mirroring into the linked event, all written in one transaction.
class TIncidentPersons {
public:
    explicit TIncidentPersons(TdtmHMIncident &Incident);

    // The person of the current row of the inmate list (tblHoldmark), the
    // employee list (tblEmpMast) or, for a visitor, his index record and
    // first current address ("HOUSENU STREET") with his main phone.
    static TInvolvedPerson InmateFromList(const plat::Dataset &Row);
    static TInvolvedPerson OfficerFromList(const plat::Dataset &Row);
    static TInvolvedPerson VisitorFromIndex(const QString &VisitorMNINo);

    // The incident in work as the mirroring sees it.
    TIncidentLink Link() const;
    // Whether the incident lists a person of that id already (any type).
    bool PersonAlreadyListed(const QString &PersonId) const;
    // Adds the person; answers the new row's key, empty when nothing was
    // added (a person without an id, a refusal, a failure: each told).
    QString AddSelectedPerson(const TInvolvedPerson &Person);
    // The officer left the dialog without adding anybody.
    void LogCancel();

    static const QString kAlreadyListed;

private:
    TdtmHMIncident &FIncident;
};

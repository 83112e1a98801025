#pragma once

#include "recordview/RecordSecurity.h"
#include "visitation/commands/PXVisitRestrictions.h"

#include <functional>
#include <memory>

class TInmateRecord;

// The visitation commands of the inmate record window: the Visitors tab's
// allow and disallow on the booking module's visitor list (qryVisit, the
// same HMVISIT rows the desk works on; its view, add and delete are rows of
// TChildRecordActions' table), and the Specials
// page's visitation restrictions over the desk's own restriction routines, on
// the current booking row (tblHoldmark) and the booking's restriction log
// (qryHMVisitRestrictionLog). ALLOWVISIT is the flag the desk reads.
//
// Each command asks its rule (TRecordSecurity) again when it runs. A
// restriction's log row commits with the restriction; a declined dialog
// writes nothing.
class TRecordVisitorCommands {
public:
    TRecordVisitorCommands(TInmateRecord &Record, TVisitRestrictionDialogs Dialogs);
    ~TRecordVisitorCommands();

    // The current row of the visitor list.
    TVisitorRow CurrentVisitor() const;
    // The restriction list stands on an active restriction.
    bool ActiveRestrictionCurrent() const;

    void AllowVisitor();
    void DisallowVisitor();
    // "Schedule Visits" for the visitor in front: a banned visitor and one
    // disallowed from this inmate are refused with a warning; otherwise the
    // desk's scheduled visits of the row, after which the list is read again
    // on the same row.
    void ScheduleVisits();
    // The desk's scheduled-visits window (visitor-list row key, view only).
    std::function<void(const QString &VisitUniqueKey, bool ViewOnly)> ShowScheduledVisits;

    static const QString BannedVisitorWarning, DisallowedVisitorWarning;

    // Refused while a visitor of the booking is visiting. True when added.
    bool AddVisitRestriction();
    bool EditVisitRestriction();
    bool CancelVisitRestriction();

private:
    TRestrictionWork Logged(const QString &Note, int Event) const;
    QString OfficerPerNo() const;

    TInmateRecord &FRecord;
    std::unique_ptr<TVisitRestrictions> FRestrictions;
};

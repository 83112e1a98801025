#pragma once

#include "legal/events/EventRecordRules.h"
#include "legal/incidents/dmHMIncident.h"

#include <QString>

class TdtmHoldmark;
namespace plat {
class Dataset;
}

// What the event frame's commands reach outside the event: the incident
// report made from the event or linked to it, and the sentencing library's
// adjustment of gain and loss days for the booking. No widgets: the frame
// checks the event's minimal information and shows what these throw.
class TEventLinks {
public:
    explicit TEventLinks(TdtmHoldmark &Holdmark);

    // The stored text of a memo as plain text (rich text loses its markup).
    static QString PlainText(const QString &Stored);
    // Where the inmate was treated: the first place ticked of jail hospital,
    // E.M.S., hospital E.R. and medical clinic, else "N/A".
    static QString TreatmentPlace(bool JailHospital, bool EMS, bool HospitalER, bool MedicalClinic);
    // The incident's narrative made of the event row: ten headed sections,
    // separated by two line breaks.
    static QString IncidentNarrative(const plat::Dataset &Event);
    // The event in hand as the incident module takes it.
    TIncidentFromEvent IncidentFromEvent() const;

    // Whether an incident report is made from the event, asked afresh.
    bool IncidentLinked() const;
    // "&Add Incident Report": after "Add New Incident Report To Global
    // Incidents?" the event is posted and the incident module makes the report
    // (or offers the one linked meanwhile); logged, also when it fails, and
    // the persons read again. Answers whether a report is linked now.
    bool AddIncident();
    // "View Linked Incident Report": the report of the event shown; logged,
    // also when it fails.
    void ViewIncident();

    // "Adjust Gain Or Loss Days": never on a view-only record; on a released
    // booking with EDIT_RELEASED, the booking level and ADJUST_SENTENCE all
    // "FA"; on a current one with the booking level and ADJUST_SENTENCE "FA".
    static bool AdjustmentAllowed(const TEventFrameState &State, const QString &EditReleasedLevel, const QString &AdjustSentenceLevel);
    // What would allow the adjustment; empty while it is allowed.
    static QString AdjustmentWhy(const TEventFrameState &State, const QString &EditReleasedLevel, const QString &AdjustSentenceLevel);
    // The library's adjustment screen for the booking in hand: 0, the booking
    // number, an empty case and the booking user. False when there is no
    // booking or the library cannot be used (the loader says why).
    bool AdjustGainDays();

    static const QString kAddQuestion, kNoInmate, kViewNote;

private:
    void Log(const QString &Note, const QString &Table, int Event, const QString &Key3 = {});

    TdtmHoldmark &FHoldmark;
};

#pragma once

#include <QString>
#include <optional>

// What the inmate record window may change, worked out from the record's
// state and the booking user's levels alone. Only "FA" allows; the few
// commands that allow any level but "XX" say so.
struct TRecordSecurityInput {
    // --- the record
    bool ViewMode = false;
    bool Released = false;
    // The current booking row (tblHoldmark) is a new row not stored yet.
    bool InsertState = false;
    // The booking row in use holds changes (edit or insert).
    bool BookingEditing = false;
    // The module's insert mode: a new booking being made.
    bool InsertMode = false;
    bool KeepFromRows = false;
    bool AllowVisit = false;
    bool VisitorRows = false;
    int Facilities = 0;
    bool WorkRelease = false;
    bool InmateWorker = false;

    // --- the levels ("XX", "LA", "FA")
    QString Module;          // xsHMAccessLevel
    QString Classification;  // xsHMCLASSIAccessLevel
    QString Release;         // xsHMRELAccessLevel
    QString BookInmate;      // xsBookInmateAccess
    QString EditReleased;    // xsEditReleasedInmate
    QString MakeRecordPublic;
    QString CanEditBookDate;
    QString EditKeepFrom;
    QString InmateHold;
    QString AddVisitors;
    QString AddSpecialRequirements;
    QString TransferInmate;
    QString ViewAssessment;
    QString SuicideTest;
};

class TRecordSecurity {
public:
    explicit TRecordSecurity(TRecordSecurityInput In) : m(std::move(In)) {}

    static bool Full(const QString &Level) { return Level == QLatin1String("FA"); }
    // Any level but none: the commands that only look at the record.
    static bool AnyButNone(const QString &Level) { return !Level.isEmpty() && Level != QLatin1String("XX"); }

    // The booking may be changed at all: not view only, the booking level
    // full, and a current booking or a released one with EDIT_RELEASED full.
    bool RecordEditable() const;

    // --- the Info tab when the window is made
    // Adult, Juvenile, Federal, ICE, DOC, mug-shot type, ICE country,
    // Booked/Search/Photo/Prints By, religion, marital status.
    bool InfoEditors() const;
    // The jurisdiction, the ICE number and the SID (also on a released booking).
    bool JurisdictionEditors() const;
    // "Pick" where the jurisdiction may be changed, else "View".
    QString JurisdictionCaption() const;
    bool ChangeBookingDate() const;

    // --- re-evaluated as the commands update
    bool AddInmateFromMNI() const;
    bool BookingGroup() const;
    bool PublicRecordLabel() const;

    // --- the Classification tab
    bool KeepFromComments() const;
    bool ClassificationGroups() const;
    bool WorkReleaseType() const { return m.WorkRelease; }
    bool InmateWorkerGroup() const { return m.InmateWorker; }
    // "Classification Interview" and "Suicide Test": no answer in view mode,
    // where they keep the state they have.
    std::optional<bool> ClassificationInterview() const;
    std::optional<bool> SuicideTest() const;

    // --- the Release tab
    bool HoldBoxes() const { return Full(m.InmateHold); }
    bool ReleaseInformation() const;
    bool ReleaseButton() const;
    bool ReleaseComments() const { return ReleaseInformation(); }

    // --- the window's commands
    bool SaveCommands() const;
    bool PrintInmateRecord() const;
    bool ScheduleVisits() const;
    bool AddSpecialRequirement() const;
    bool TransferToFacility() const;
    // The required status and jurisdiction check runs when the window closes.
    bool RequiredFieldsChecked() const;

private:
    TRecordSecurityInput m;
};

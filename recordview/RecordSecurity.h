#pragma once

#include <QString>
#include <optional>

// The current case of the Cases tab, as its state commands see it.
struct TCaseRow {
    bool Current = false;  // a case is current
    bool Viewable = true;  // not sealed, or the user may see sealed cases
    bool Active = false;
    bool Cancel = false;
    QString State;         // CASE_STATE
    bool FirstAppearanceDone = false;
};

// The case state commands of the Cases tab's menu, in the menu's order, with
// the code each hands to OpenCloseOrCancelCase.
enum class TCaseCommand { Close = 1, Active = 0, Dismissed = 2, BondSatisfied = 3, FineSatisfied = 4, FirstAppearanceDone = 5 };

// The current row of the visitor list.
struct TVisitorRow {
    bool Current = false;
    bool Visiting = false; // ACTIVE
    bool Allowed = false;  // ALLOWED
};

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
    QString EnableKeepFrom;  // ENABLE_KEEPFROM
    QString InmateHold;
    QString AddVisitors;
    QString AddSpecialRequirements;
    QString TransferInmate;
    QString DeleteVisitors;   // DELETE_VISITORS
    QString AllowDisallow;    // ALLOW_DISALLOW
    QString EditRestriction;  // EDITRESTRICTION
    QString AddEditCases;     // ADD_EDIT_CASES
    QString OpenCases;        // OPEN_CASES
    QString CloseCases;       // CLOSE_CASES
    QString CancelCases;      // CANCEL_CASES
    QString CellAssignments;  // ASSIGN_CELL
    QString ReserveCell;      // RESERVE
    QString UnreserveCell;    // UNRESERVE
    QString ViewAssessment;
    QString SuicideTest;
    QString ChangeJurisdiction; // CHANGE_JURIS
    QString ViewScreening;      // VIEW_SCREENING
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
    // What would make it changeable; empty while it is.
    QString RecordEditableWhy() const;

    // --- the Info tab when the window is made
    // Adult, Juvenile, Federal, ICE, DOC, mug-shot type, ICE country,
    // Booked/Search/Photo/Prints By, religion, marital status.
    bool InfoEditors() const;
    // The jurisdiction, the ICE number and the SID (also on a released booking).
    bool JurisdictionEditors() const;
    // "Pick" where the jurisdiction may be changed, else "View".
    QString JurisdictionCaption() const;
    bool ChangeBookingDate() const;
    // What would enable Change Booking Date; empty while it is enabled.
    QString ChangeBookingDateWhy() const;
    // The jurisdiction window: any level but "XX" (it applies its own rights).
    bool ChangeJurisdiction() const { return AnyButNone(m.ChangeJurisdiction); }

    // --- re-evaluated as the commands update
    bool AddInmateFromMNI() const;
    // What would enable Add Inmate From MNI; empty while it is enabled.
    QString AddInmateFromMNIWhy() const;
    // "View Inmate MNI": any booking level but "XX", on a booking row that is stored.
    bool ViewInmateMNI() const { return AnyButNone(m.Module) && !m.InsertState; }
    QString ViewInmateMNIWhy() const;
    bool BookingGroup() const;
    bool PublicRecordLabel() const;

    // --- the Classification tab
    bool KeepFromComments() const;
    // The "Enable Keep From" box: ENABLE_KEEPFROM "FA", a current booking not
    // shown for viewing, and a list with an entry.
    bool EnableKeepFrom() const;
    bool ClassificationGroups() const;
    bool WorkReleaseType() const { return m.WorkRelease; }
    bool InmateWorkerGroup() const { return m.InmateWorker; }
    // "Classification Interview" and "Suicide Test": no answer in view mode,
    // where they keep the state they have.
    std::optional<bool> ClassificationInterview() const;
    std::optional<bool> SuicideTest() const;
    // What would enable each; empty while it is enabled.
    QString ClassificationInterviewWhy() const;
    QString SuicideTestWhy() const;

    // --- the Release tab
    bool HoldBoxes() const { return Full(m.InmateHold); }
    bool ReleaseInformation() const;
    // What would make the release information (and its comments) editable.
    QString ReleaseInformationWhy() const;
    bool ReleaseButton() const;
    // What would enable Release Inmate; empty while it is enabled.
    QString ReleaseButtonWhy() const;
    bool ReleaseComments() const { return ReleaseInformation(); }

    // --- the window's commands
    bool SaveCommands() const;
    // While the save commands are disabled: what would enable them.
    QString SaveCommandsWhy() const;
    bool PrintInmateRecord() const;
    QString PrintInmateRecordWhy() const;
    // The record's printed forms, identifications and reports: any booking
    // level but "XX" (they only look at the record).
    bool RecordPrints() const { return AnyButNone(m.Module); }
    QString RecordPrintsWhy() const;
    // The record's medical screenings: that, and VIEW_SCREENING "FA".
    bool ScreeningPrints() const { return RecordPrints() && Full(m.ViewScreening); }
    QString ScreeningPrintsWhy() const;
    bool ScheduleVisits() const;
    QString ScheduleVisitsWhy() const;
    bool AddSpecialRequirement() const;
    bool TransferToFacility() const;
    QString TransferToFacilityWhy() const;

    // --- the Cases tab's state menu. View mode disables every command; a
    // released booking needs EDIT_RELEASED "FA" as well.
    bool CaseCommand(TCaseCommand Command, const TCaseRow &Case) const;
    // What would enable the command; empty while it is enabled.
    QString CaseCommandWhy(TCaseCommand Command, const TCaseRow &Case) const;
    // "&Add Record" of the Cases tab.
    bool AddCase() const { return RecordEditable() && Full(m.AddEditCases); }
    QString AddCaseWhy() const;
    // The "Exclude From LiveScan" box of the current case: changed only
    // where a case may be added, on a case the user may see.
    bool ExcludeFromLiveScan(const TCaseRow &Case) const { return AddCase() && Case.Current && Case.Viewable; }

    // --- the Visitors tab's menu and the visitation restrictions (Specials
    // page; the list's view, add and delete follow TChildRecordActions).
    // Editable: a current booking not shown for viewing. Allow and Disallow
    // take any level but "XX"; the others "FA".
    bool AllowVisitor(const TVisitorRow &Visitor) const;
    bool DisallowVisitor(const TVisitorRow &Visitor) const;
    bool AddVisitRestriction() const;
    // On the restriction list's current row: only an active one (Status 0).
    bool ChangeVisitRestriction(bool ActiveRestrictionCurrent) const;
    // What would enable each; empty while it is enabled.
    QString AddVisitRestrictionWhy() const;
    QString ChangeVisitRestrictionWhy(bool ActiveRestrictionCurrent) const;
    QString AllowVisitorWhy(const TVisitorRow &Visitor) const;
    QString DisallowVisitorWhy(const TVisitorRow &Visitor) const;

    // --- the cell commands (Classification tab, "Cell/Transfer Options"; Options menu)
    // Each needs a current booking not shown for viewing, the booking level
    // "FA" and its own right "FA"; the facility commands a second facility.
    bool AssignCell() const;
    bool UnassignCell() const { return AssignCell(); }
    bool ReserveCell() const;
    bool UnreserveCell() const;
    bool ReserveCellAtFacility() const { return TransferToFacility(); }
    // What would enable each; empty while it is enabled.
    QString AssignCellWhy() const;
    QString UnassignCellWhy() const { return AssignCellWhy(); }
    QString ReserveCellWhy() const;
    QString UnreserveCellWhy() const;
    QString ReserveCellAtFacilityWhy() const { return TransferToFacilityWhy(); }
    // The required status and jurisdiction check runs when the window closes.
    bool RequiredFieldsChecked() const;

private:
    // Why a change of a current booking is refused: the view, the release,
    // the booking level, then the command's own right; empty when none is.
    QString ChangeWhy(const QString &Right, const QString &Denied) const;
    // Why Allow or Disallow is refused for the visitor in front, before his own state.
    QString VisitorChangeWhy(const TVisitorRow &Visitor) const;

    TRecordSecurityInput m;
};

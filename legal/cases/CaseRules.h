#pragma once

#include "foundation/utWindowLeave.h"

#include <QObject>
#include <functional>
#include <QString>

class TdtmHoldmark;

// What the case frame's commands are enabled by: the booking module's modes
// and the booking user's levels. Only "FA" grants a right.
struct TCaseFrameState {
    bool ViewMode = false;  // the record window shows the booking for viewing only
    bool IsRelease = false; // the booking is a released one
    QString HMAccessLevel, Add_EditCasesAccess, EditReleasedInmate;
    bool Editing = false; // the case, a disposition or a victim is being edited or inserted
    QString Add_EditChargesAccess, DeleteChargesAccess, ImportArrestChargesAccess;
    bool HasCharges = false;
    int ImportOffenseCharges = 0;   // Holdmark / ImportOffenseCharges: 0 imports arrest reports here
    bool HaveArrestReports = false; // the person has arrest reports
};

// The rules of the case frame on the booking module's current case
// (qryCases) with its charges, dispositions and victims: no widgets, so they
// are tested without a screen.
class TCaseRules : public QObject {
    Q_OBJECT
public:
    explicit TCaseRules(TdtmHoldmark &Holdmark, QObject *owner = nullptr);

    // The frame's pages, by index.
    enum Page { pgCaseRecord = 0, pgBondOptions = 1, pgFirstAppearance = 2, pgDisposition = 3, pgVictims = 4, pgComments = 5 };

    // --- enabling
    // "&Edit Case Record": not view only; a released booking also needs EDIT_RELEASED.
    static bool EditEnabled(const TCaseFrameState &s);
    static bool SaveEnabled(const TCaseFrameState &s) { return s.Editing; }
    // The close button reads "&Cancel" (result 2) while anything is being
    // edited, else "&Close" (result 3).
    static bool CloseIsCancel(const TCaseFrameState &s) { return s.Editing; }
    // The frame's editing buttons and the option groups are opened for a
    // current booking shown for working on it, with the booking level "FA".
    static bool WorkingOnBooking(const TCaseFrameState &s);
    // The "FAD" box: as above, and the cases level "FA".
    static bool FirstAppearanceEnabled(const TCaseFrameState &s);
    // Edit mode opens the frame's groups only with the cases level "FA".
    static bool MayEditCase(const TCaseFrameState &s) { return s.Add_EditCasesAccess == u"FA"; }
    TCaseFrameState ModuleState() const;
    // While a command under that rule is disabled: the first thing that,
    // changed alone, would enable it (the booking shown for viewing only, a
    // released booking, nothing changed yet, no charges, no arrest reports
    // found, a right of the login); empty when enabled or none alone would.
    static QString Why(const std::function<bool(const TCaseFrameState &)> &Rule, const TCaseFrameState &s);
    // The frame's groups and record panels stay read-only until edit mode:
    // what opens them ("Choose Edit Case Record first.", or why that
    // command is off).
    static QString LockedWhy(const TCaseFrameState &s);
    // "&View Charge": the case has charges.
    static bool ViewChargeEnabled(const TCaseFrameState &s) { return s.HasCharges; }
    // "Spell Chec&k" works on the memo of the page shown: the disposition
    // comments always, the bond conditions and the case comments while the
    // case is being edited, a victim's message while the victim is. Its
    // reason takes LockedWhy while the frame is not in edit mode (else empty).
    static bool SpellCheckEnabled(int Page, bool CaseEditing, bool VictimEditing);
    static QString SpellCheckWhy(int Page, bool CaseEditing, bool VictimEditing, const QString &Locked);
    // "Seal Case" is off without the SEAL right.
    static QString SealWhy() { return QStringLiteral("You do not have the right to seal cases."); }
    // "&Add Charge" and "Delete Charge" (this one only with charges): not view
    // only, the charges right and the booking level "FA", and EDIT_RELEASED
    // for a released booking.
    static bool AddChargeEnabled(const TCaseFrameState &s);
    static bool DeleteChargeEnabled(const TCaseFrameState &s);
    // "Sca&n Arrest Reports": the cases and import rights and the booking
    // level "FA" on a current booking not shown for viewing.
    static bool ScanArrestReportsEnabled(const TCaseFrameState &s);
    // "&Import Arrest Charges": as the scan, where the site imports here and
    // the person has reports.
    static bool ImportArrestChargesEnabled(const TCaseFrameState &s);

    // --- the case in hand
    QString CaseNo() const;
    // "Case Record # [C1] / Inmate: [name] Book No # [B1 ]".
    QString Caption() const;
    // Takes the case as the module's case in hand and reads its victims,
    // charges and dispositions (bound booking and case), and the person's
    // arrest reports.
    void OpenCaseDatasets();
    // The booking user's victim and juvenile levels into the module; the
    // charge in hand is cleared.
    void LoadRights();
    // The charges, victims and dispositions read again, unless being edited.
    void RefreshCaseInfo();
    bool CaseHasCharges() const;

    // --- charges and arrest reports
    // The person has arrest reports (the last scan), and the import's caption.
    bool xbInmateHaveArrestReports = false;
    QString ImportArrestChargesCaption = QStringLiteral("Import Arrest Charges");
    // Holdmark / ImportOffenseCharges (0: charges come from arrest reports here).
    static int ImportOffenseCharges();
    // Looks for the person's arrest reports (qryArrest read again). Asked
    // ("IN") with the progress window and the found or not-found message, and
    // when reports are found and the officer wants to, Import runs; silent
    // otherwise ("OUT"). A failure is told (the progress window closed first).
    void CheckIfAnyArrestReport(const QString &sMNINO, const QString &sInOrOut, const std::function<void()> &Import = {});
    // The Scan command: asks first.
    void ScanArrestReports(const std::function<void()> &Import);
    // The import's step after the case was saved: a closed or cancelled case
    // is told and nothing opens; else the window. The charges are read again.
    void GoImportCharges(const std::function<void()> &OpenWindow);
    // "Exclude From Livescan" checked on the case: every charge of the case is
    // excluded, in one statement.
    void ExcludeEveryCharge();
    // A charge's exclusion box clicked to this state: saved at once; a charge
    // taken back into the submission clears the case's own mark.
    void ChargeExclusionClicked(bool Excluded);

    // --- the case level
    // A level is chosen, or the site does not require one (Booking /
    // CaseLevelMandatory, on by default).
    static bool IsCaseLevelOk(const QString &level);
    // The level is missing while the case has charges: the officer is told
    // (kCaseLevelRequired) and kept on the case.
    bool CaseLevelBlocks(const QString &level) const;
    static const QString kCaseLevelRequired;

    // --- saving and closing
    // Saves the case: an empty court case number becomes "000-0000", the
    // officer numbers of empty officer names are cleared, the totals are taken
    // from the charges where the site does not let them be typed, and the
    // case, its victims and dispositions are posted in one transaction, the
    // cases right asked again inside it. False after a refusal or a shown
    // failure (the edits stay).
    bool SaveCaseRecord();
    // The case, its victims or a disposition hold edits not stored (a save
    // that failed keeps them).
    bool EditsPending() const;
    // The window closes with that result: Cancel (2) drops the pending edits
    // and closes; any other result posts them, unless a missing level with
    // charges keeps the window open (told). Nothing pending closes.
    bool CloseQuery(int ContainerModalResult, const QString &level);
    // The case as the officer leaves the window: its pending edits, the
    // required values they lack (the level with charges, a disposition's
    // officer), whether the officer may save them.
    TLeaveFacts LeaveFacts(const QString &level) const;
    // After the window has gone: the booking's cases-pending flag, the case
    // lists closed and the cases read again.
    void AfterHide();

    // --- sealing and the case's own fields
    bool IsCaseSealed() const;
    void ToggleSeal();
    // An officer drop-down closed up: the number column follows the name of
    // the employee picked, or is cleared when the name is no employee's.
    void OfficerChosen(const QString &nameColumn, const QString &numberColumn, const QString &text, const QString &pickedName,
                       const QString &pickedPerNo);
    // The arresting agency closed up: its abbreviation, or none.
    void AgencyChosen(const QString &text, const QString &abbreviation);
    // A case level chosen: its description, and the case saved at once.
    bool CaseLevelChosen(const QString &code, const QString &description);
    // Checking one box of an exclusive pair clears the other ("Will Retain
    // Private Attorney" / "Public Defender Assigned", "Probable cause" / "No
    // probable cause").
    void CheckedExclusive(const QString &column);
    // The attorney name is open while a private attorney or the public
    // defender is chosen; otherwise a name of a case being edited is cleared.
    bool AttorneyNameOpen();
    // "FAD" checked: the booking's pending first-appearance movements complete.
    bool MarkFirstAppearanceDone();

private:
    void SetCaseValue(const QString &column, const QVariant &value);
    void EditCase();
    bool RightToEditStands() const;

    TdtmHoldmark &FHoldmark;
};

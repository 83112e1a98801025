#pragma once

#include "foundation/utWindowLeave.h"
#include "platform/db/Value.h"

#include <QObject>
#include <QString>

class TdtmHoldmark;

// What the charge editor's commands are enabled by. Only "FA" grants a right.
struct TChargeEditorState {
    bool ViewMode = false;  // the record window shows the booking for viewing only
    bool IsRelease = false; // the booking is a released one
    QString HMAccessLevel, Add_EditChargesAccess, EditReleasedInmate, MakeRecordPublic;
    bool Editing = false;     // the charge is being edited or inserted
    bool CommentsTab = false; // "Charge Comments" is the page shown
};

// A statute of the statute table picked for a charge.
struct TStatute {
    QString FSN, FSDESC, FCICCODEV, ChargeNum, ACL, ACD, AON;
};

// The rules of the charge editor on the booking module's charges of the
// case in hand (qryCharges, on the charge) and the case (qryCases): no
// widgets, so they are tested without a screen.
class TChargeRules : public QObject {
    Q_OBJECT
public:
    explicit TChargeRules(TdtmHoldmark &Holdmark, QObject *owner = nullptr);

    // --- enabling
    // The charge may change: not view only; the booking and charges levels
    // "FA", and for a released booking EDIT_RELEASED too.
    static bool MayChange(const TChargeEditorState &s);
    static bool PublicRecordEnabled(const TChargeEditorState &s) { return MayChange(s) && s.MakeRecordPublic == u"FA"; }
    static bool SpellCheckEnabled(const TChargeEditorState &s) { return s.Editing && s.CommentsTab; }
    // What would enable each; empty while it is enabled.
    static QString MayChangeWhy(const TChargeEditorState &s);
    static QString SpellCheckWhy(const TChargeEditorState &s);
    // The charge's own fields and their buttons, read-only until "&Edit Charge Record".
    static QString ChargeFieldsWhy() { return QStringLiteral("Choose Edit Charge Record first."); }
    TChargeEditorState ModuleState() const;

    // "Charge # [CHRG0001] / Inmate: [name] Book No # [B1 ]", of the charge shown.
    QString Caption() const;
    // The case's LEO or judge bond and whether its amount agrees with the
    // charges, worked out again for this case (never another case's flags).
    void RecomputeCaseBondFlags();

    // --- the statute
    // Another charge of the case carries the statute (the charge itself does not count).
    bool ChargeAlreadyOnCase(const QString &fsn) const;
    // The statute picked: refused with a warning when the case has it and the
    // site allows no duplicates (Booking / AllowDuplicateChargesOnCase);
    // otherwise the charge takes it. True when taken.
    bool SelectStatute(const TStatute &statute);
    static const QString kDuplicateCharge;
    // "FELONY", "MISDEMEANOR"; "FIRST DEGREE" ... "THIRD DEGREE"; else empty.
    static QString LevelName(const QString &acl);
    static QString DegreeName(const QString &acd);

    // --- the charge's own fields
    void GeneralCodeChosen(const QString &code, const QString &description);
    void StatusChosen(const QString &code, const QString &description);
    // The bond amount left lower than before: "Bond amount has been decreased." (nothing is blocked).
    static bool WarnIfDecreased(plat::Money before, plat::Money after);
    // "Exclude from Livescan" ticked on a charge: the case no longer excludes itself.
    void ExcludeFromLiveScanTicked();
    // The public-record mark turned over and the charge stored.
    void TogglePublicRecord();

    // --- saving
    enum class TSaveResult { Saved, StatuteMissing, CountsMissing, NothingToSave, Failed };
    // "You must enter a Charge for this Charge # : ... before entering another.",
    // of the charge in hand.
    QString StatuteMissingText() const;
    // Stores the charge in one transaction (the charges right and, where the
    // site allows no duplicates, the statute asked again inside it; a new
    // charge draws its number there, once more if another workstation took
    // it), then brings the case's bond type and amount in line with the
    // charges' bond total. A charge without its statute, and empty counts
    // where the site requires them (Booking / ChargeCountsMandatory), save
    // nothing and are told.
    TSaveResult SaveRecord();
    // "Add Another Charge": the charge in hand saved, then, after a Yes, a
    // new charge with the case's next number appended for the editor. True
    // when appended. A failure creates nothing and is told.
    bool AddAnotherCharge();
    // Cancel: the pending edit of the charge dropped (a new one leaves no row).
    void CancelRecord();
    // The charge as the officer leaves the window: its changes, the values
    // they lack (the counts, where the site requires them), whether the
    // officer may save them.
    TLeaveFacts LeaveFacts() const;

    // The bond total of the case's charges, as the totals query reads it.
    plat::Money TotalBonds() const;

private:
    void PostCharge();
    void SyncCaseBond();
    bool RightToChangeStands() const;
    void EditCharge();
    QString BookNo() const;

    TdtmHoldmark &FHoldmark;
};

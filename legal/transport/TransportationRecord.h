#pragma once

#include <QObject>
#include <QString>

class TdtmHoldmark;
class TQvMSQuery;

// What the transportation frame's commands are enabled by: the six levels of
// the user and whether the record is locked (a released booking or a record
// opened for viewing only). Only "FA" grants.
struct TTransportationSecurity {
    QString FJailMoveRunAccessLevel = QStringLiteral("XX");  // JAILTRANS / RUN
    QString FEditMoveAccessLevel = QStringLiteral("XX");     // JAILTRANS / EDIT
    QString FCompleteMoveAccess = QStringLiteral("XX");      // JAILTRANS / MARK_COMPLETE
    QString FCancelMoveAccess = QStringLiteral("XX");        // JAILTRANS / MARK_CANCEL
    QString FViewJuvenileInfoAccessLevel = QStringLiteral("XX"); // ALL_APPS / VIEWJUV
    QString FHoldmarkRunAccessLevel = QStringLiteral("XX");  // HOLDMARK / RUN
    bool FInmateIsRelease = false; // the record is locked for editing
    bool FCallerIsHoldmark = true;
    QString FCallerUserName;

    // "&Edit Transportation": EDIT "FA" and not locked, then HOLDMARK RUN
    // "FA" when the booking module is the caller, else JAILTRANS RUN "FA".
    bool EditEnabled() const;
    // What would enable it; empty while it is enabled.
    QString EditWhy() const;
    // While the move is not being edited, what would open it (Edit, or the rights).
    QString EditingWhy(bool Editing) const;
    static QString EditFirstWhy() { return QStringLiteral("Click \"Edit Transportation\" first."); }
    bool CompletedEnabled() const { return FCompleteMoveAccess == u"FA"; }
    bool CanceledEnabled() const { return FCancelMoveAccess == u"FA"; }
    // A keep-from row's details open view only unless JAILTRANS RUN is "FA"
    // and the record is not locked.
    bool KeepFromViewOnly() const { return FJailMoveRunAccessLevel != u"FA" || FInmateIsRelease; }
    // A juvenile keep-from row is masked for a VIEWJUV level of "XX".
    bool MasksJuvenile(bool Juvenile) const { return Juvenile && FViewJuvenileInfoAccessLevel == u"XX"; }
};

// The escape, medication and suicide warnings of the booking of a move.
struct TMoveWarnings {
    bool EscapeRisk = false, MedicationsNeeded = false, SuicideRisk = false;
};

// One transportation (move) record of a booking, HMMOVE of type "O", with
// its booking's person data and the inmate's keep-from list: adding,
// viewing, the exclusive completed and canceled marks, the court's city and
// state, and saving. No widgets, so it is tested without a screen.
class TTransportationRecord : public QObject {
    Q_OBJECT
public:
    explicit TTransportationRecord(TdtmHoldmark &Holdmark, QObject *owner = nullptr);

    // The move row (one HMMOVE row by its key), the booking's person data
    // and the person's keep-from list with the owner booking's JUVENILE.
    TQvMSQuery *qrySelectedInmateMoveRecord, *qryHoldmark_HMHisto_View_SelectOne, *qryInmateKeepFromList;
    TTransportationSecurity Security;

    // "Add new MOVE record?"; Yes appends a new move row of type "O" (in
    // insert state until a save) with a new key and the booking's next move
    // number, which come back. No, or a number that cannot be drawn, creates
    // nothing and answers false; any other failure is shown with
    // " / Procedure : TfraTrasportation.AddTransportationRecord".
    bool AddTransportationRecord(const QString &sBookNo, const QString &sInmateMNINo, const QString &sFacicode,
                                 const QString &sFacility, QString &sNewHMMOVENO, QString &sNewUniqueKey);
    // The move of that key with its booking and keep-from list; a failure is
    // shown and answers false.
    bool InitializeMoveRecordForViewing(const QString &sSelectedInmateMoveRecordUniqueKey, const QString &sBookNo,
                                        const QString &sInmateMNINo);
    // The user's six levels and the lock.
    void InitializeMoveRecordSecurity(const QString &sUserName, bool bInmateIsRelease, bool bViewOnlyMode, bool bCallerIsHoldmark);

    // The booking's warnings, from its person data.
    TMoveWarnings Warnings() const;
    bool Editing() const;
    // The move row goes into edit (a new one stays inserted).
    void Edit();
    // A court chosen: the move takes its city and state.
    void CourtChosen(const QString &Court, const QString &City, const QString &State);
    // "Completed" or "Canceled" set by the officer: the other mark goes off
    // when this one is ticked.
    void SetCompleted(bool Ticked);
    void SetCanceled(bool Ticked);

    enum class TSaveResult { Saved, NothingToSave, Declined };
    // A schedule before now asks "Move date is in the past, are you sure you
    // want to continue?" (No: Declined, the row stays as it is); then the row
    // is posted. A new move draws its number again inside the save's
    // transaction, once more when another workstation stored it meanwhile.
    // A failure throws and leaves the row with its edits.
    TSaveResult SaveMoveRecord();
    // The pending changes dropped (a new move leaves no row).
    void CancelRecord();
    // The move number shown (a new move's may change as it is saved).
    QString MoveNo() const;

    static const QString kPastDate;

private:
    void OpenKeepFrom(const QString &MNINo);
    void PostNew();

    TdtmHoldmark &FHoldmark;
};

#pragma once

#include <QObject>
#include <QString>

class TdtmHoldmark;

// What the warnings list and the warning window are enabled by: the booking
// user's booking, incident and classification levels and the record's modes.
// Only "FA" grants.
struct TWarningState {
    QString HMAccessLevel, INSIDAccessLevel, CLASSIAccessLevel;
    bool IsRelease = false; // a released booking
    bool ViewMode = false;  // the record window shows the booking for viewing only
};

// The minor infraction warnings of the event in hand: the booking module's
// qryHMTickets, opened for the booking and the event by the event's detail
// window. No widgets, so the rules are tested without a screen.
//
// A new warning is appended with the event's next "TCK" number and reaches
// the warning window unstored; storing it draws the number again inside the
// storing transaction, so two workstations adding at once never store the
// same number (the unique index on the booking, event and number refuses a
// duplicate, which is drawn once more).
class TMinorWarningRules : public QObject {
    Q_OBJECT
public:
    explicit TMinorWarningRules(TdtmHoldmark &Holdmark, QObject *owner = nullptr);

    TWarningState ModuleState() const;
    // The list's Add and Delete: booking and incident levels "FA", a current
    // booking, not view only.
    static bool CanAddOrDelete(const TWarningState &s);
    // "&Edit" of a stored warning: the classification level "FA", a current
    // booking, not view only.
    static bool CanEdit(const TWarningState &s);
    // Saving: a current booking, not view only.
    static bool CanSave(const TWarningState &s);
    // What would enable each; empty while it is enabled.
    static QString CanAddOrDeleteWhy(const TWarningState &s);
    static QString CanSaveWhy(const TWarningState &s);
    // The warning window's commands: Edit of a stored warning (none pending),
    // and the saves and spell check of a pending one.
    static QString EditWhy(const TWarningState &s, bool Pending);
    static QString SaveWhy(const TWarningState &s, bool Pending);

    // --- the list
    // The event's next number first: a number that cannot be drawn is shown
    // and ends the command (plat::AbortError) with nothing appended. Then a
    // new row filled from the booking row, the event and the facility, not
    // stored.
    void AppendWarning();
    // The current warning, logged first, deleted without a question; false
    // (told) when the list is empty.
    bool DeleteWarning();
    // A row of the list's log: Key1 and Key2 the booking's number and person.
    void LogList(const QString &Note, int Event, const QString &Key3 = {});

    // --- the warning window
    // A row of the window's log: Key1 the booking's number, Key2 the
    // warning's number, Key3 its event.
    void LogWarning(const QString &Note, int Event);
    // The pending warning stored with its log row (etUpdate, Note) in one
    // transaction; nothing pending: nothing written.
    void Save(const QString &Note);
    // The pending changes dropped with the log row "Cancel (Minor Infraction
    // Warning)"; nothing pending: nothing written.
    void Cancel();
    bool Pending() const;
    // The completed warning goes to signing: a current booking, the site
    // captures signatures and signature report "14" is used.
    bool SignedPrint() const;

    QString CurrentNumber() const;

    static const QString kNoRecordsToView, kNoRecordsToDelete, kUnsavedChanges, kSaveBeforePrint, kNoComments;

private:
    QString BookingText(const char *Field) const;
    void PostNew();

    TdtmHoldmark &FHoldmark;
};

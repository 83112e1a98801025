#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class TdtmHoldmark;

// What the dispositions of the case in hand (the booking module's
// qryHMDispo) and its court transmission answer for the case frame: every
// saved disposition has one "Disposition Move" of the inmate, made at its
// first save and kept in step after; the frame only marks a case for the
// court (status 1 to 2), the court interface moves it on. No widgets.
class TCaseDispositions {
public:
    explicit TCaseDispositions(TdtmHoldmark &Holdmark);

    static const QString kOfficerNeeded;

    // --- enabling, by the cases level "FA", a disposition being edited, rows listed
    struct TState {
        bool CasesFull = false, Editing = false, HasRows = false;
    };
    TState State() const;
    static bool AddEnabled(const TState &s) { return s.CasesFull && !s.Editing; }
    static bool SaveEnabled(const TState &s) { return s.Editing; }
    static bool DeleteEnabled(const TState &s) { return s.CasesFull && s.HasRows && !s.Editing; }
    static bool SortEnabled(const TState &s) { return s.HasRows && !s.Editing; }
    static bool PanelEnabled(const TState &s) { return s.CasesFull && s.HasRows; }
    // What would enable each; empty while it is enabled. The record panel's
    // is its tool tip while it is read-only.
    static QString AddWhy(const TState &s);
    static QString SaveWhy(const TState &s);
    static QString DeleteWhy(const TState &s);
    static QString SortWhy(const TState &s);
    static QString PanelWhy(const TState &s);

    // --- the commands
    // Asks, saves an edited case, and appends a disposition of the case; false after a No.
    bool AddNewDisposition();
    // The officer or code drop-down closed up: its number or description follows.
    void OfficerChosen(const QString &Name, const QString &PerNo);
    void CodeChosen(const QString &Code, const QString &Description);
    // A disposition being edited has no officer.
    bool OfficerMissing() const;
    // Saves the disposition and makes or updates its move, in one
    // transaction (a new move's facility asked first, its number drawn inside).
    // Without an officer kOfficerNeeded is told and the row stays in its edit
    // state; a failure is told and stores neither. True when saved.
    bool SaveDispo();
    void CancelDisposition();
    // Asks twice; the disposition and its move go together. Errors reach the caller.
    bool DeleteDisposition();
    // The disposition has its move (bound key).
    bool CheckForMovementRecord(const QString &sUniqueKey);

    // --- sorting: the "Sort" menu's items, each sorting descending by its field
    struct TSortItem {
        QString Caption, Field;
    };
    static QList<TSortItem> SortItems();
    // The sort definitions of the list's alternative sorts.
    static QStringList AltSortDefs();
    // The item checked after a sort by this field (GridAfterSort); -1 for none.
    static int SortItemFor(const QString &SortField);

    // --- court transmission (CourtInterface / Enabled, on by default)
    static bool CourtInterfaceEnabled();
    // The case's status: null and 0 count as 1 ("Unsent"); 2 "Pending"; 3 "Sent".
    static int Status(const QVariant &TransmitStatusKey);
    static QColor StatusColour(int Status);
    // Transmit To Court may run: never for viewing; a released booking only
    // while unsent with charges and EDIT_RELEASED; both with the cases and
    // booking levels "FA".
    struct TCourtState {
        bool ViewMode = false, IsRelease = false, HasCharges = false;
        QString HMAccessLevel, Add_EditCasesAccess, EditReleasedInmate;
        int Status = 1;
    };
    static bool TransmitEnabled(const TCourtState &s);
    static QString TransmitWhy(const TCourtState &s);
    TCourtState CourtState() const;
    // Marks the case for the court after the officer's answer: the tracking
    // number first where the site requires it; a case on its way refuses.
    void TransmitToCourt();
    // After a save that closes: an unsent case with charges is offered to the
    // court; Yes runs Transmit (its own question follows).
    void CheckCaseNeedsToBESendToCourt(const std::function<void()> &Transmit);

private:
    TdtmHoldmark &FHoldmark;
};

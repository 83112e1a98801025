#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TdtmVisit;
namespace plat {
class Dataset;
}

// What the check-in walk needs of the desk's window; an empty function stands
// for a window without that part (nothing shown, nothing ticked).
struct TCheckInDesk {
    // Whether the waiting list is the page in front of the officer.
    std::function<bool()> WaitingPageShown;
    // The waiting rows ticked on that page, in the list's order (UniqueKey).
    std::function<QStringList()> TickedWaitingRows;
    // Unticks one waiting row; an empty key unticks them all.
    std::function<void(const QString &key)> Untick;
    // Shows the current inmates (not the released ones) on the inmate page.
    std::function<void()> ShowCurrentInmates;
    // Finds a booking the inmate list does not show (the inmate search by booking number).
    std::function<void(const QString &bookNo)> SearchInmate;
    // The walk that searched an inmate has ended: the officer's own search comes back.
    std::function<void()> RestoreInmateSearch;
    // The waiting list was read again (its count may have changed).
    std::function<void()> WaitingListRead;
    // Runs the check-outs of one command (the window pauses its list timers around them).
    std::function<void(const std::function<void()> &checkOuts)> WhileCheckingOut;
    // A check-out is done: the lists that show who is visiting follow.
    std::function<void()> CheckedOut;
};

// Check-in and check-out at the desk: the visitor in front of the officer, the
// waiting list's ticked rows (all into the booth the first one chose), the
// waiting visitors offered after a check-out, and Check Out All. Every question
// goes through the prompt, every booth and time through the data module's
// check-in dialogs; the window is reached only through TCheckInDesk. A failure
// is reported as an uncaught error and ends the walk, which then holds no
// waiting-row lock.
class TCheckInWalk {
public:
    TCheckInWalk(TdtmVisit &visit, TCheckInDesk desk);
    ~TCheckInWalk();
    TCheckInWalk(const TCheckInWalk &) = delete;
    TCheckInWalk &operator=(const TCheckInWalk &) = delete;

    // Checks in the current visitor of the visitor list, the ticked rows of the
    // waiting page (or its current row), or with AfterCheckOut the waiting row
    // the walk holds locked. True when at least one visitor was checked in.
    bool CheckInVisitor(bool AfterCheckOut);
    // Checks the current visitor out; with OfferNextWaiting the next waiting
    // visitor is offered afterwards.
    void CheckOutVisitor(bool OfferNextWaiting);
    // Asks, then checks out every visit listed now and offers the waiting
    // visitors one after another until the officer declines.
    void CheckOutAll();

    // The one waiting row the walk may hold locked while its visitor is checked in.
    bool LockWaitingListRow();
    bool UnlockWaitingListRow();
    QString LockedWaitingListKey() const { return m_lockedWaitingListKey; }
    // Locks the first waiting row whose visitor can be seated now and that no
    // other workstation holds; the list stays on it.
    bool LockNextWaitingVisitor();
    // Asks whether the visitor of the locked waiting row is to be checked in.
    bool ConfirmNextWaitingVisitor();
    // Re-reads the waiting list (opening it when closed).
    void RereadWaitingList();

    // Puts the visitor of the visitor list's current row on the waiting list;
    // refused when the visitor waits already or is kept from the inmate (and
    // the shared setting does not allow it). True when a row was added.
    bool AddToWaitingList();
    // Asks, then removes the ticked waiting rows (or the current one) in one
    // transaction; a row another officer is checking in stays.
    void RemoveFromWaitingList();

private:
    // Finds the inmate and the visitor of the current waiting row.
    bool LocateWaitingVisitor();
    bool PassesCheckInChecks(bool several);
    // Whether the visitor of tblVisit's row is on the keep-from list of the
    // inmate; nullopt when the test could not answer (it has shown why).
    std::optional<bool> KeptFromInmate();
    QString KeptFromText() const;
    bool CheckOutCurrentVisitor();
    void OfferWaitingVisitors(bool repeat);
    bool WaitingPageShown() const { return m_desk.WaitingPageShown && m_desk.WaitingPageShown(); }
    // False, with the reason shown, when the site was found unwritable at start-up.
    bool SiteTakesWrites() const;
    void Untick(const QString &key);
    void WhileCheckingOut(const std::function<void()> &checkOuts);

    TdtmVisit &m_visit;
    TCheckInDesk m_desk;
    QString m_lockedWaitingListKey;
    // The walk replaced the officer's inmate search to find a booking.
    bool m_searchedInmate = false;
};

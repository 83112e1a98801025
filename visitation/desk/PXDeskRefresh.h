#pragma once

#include <QString>
#include <functional>

class TdtmVisit;

// What the refresh needs of the desk's window; an empty function stands for
// a window without that part.
struct TPXRefreshDesk {
    // The list page in front (0 inmates .. 4 waiting list).
    std::function<int()> Page;
    // A command's dialog is open: the lists are left as they are until it closes.
    std::function<bool()> Busy;
    // Runs the re-reads keeping what the officer sees where it was (scroll positions).
    std::function<void(const std::function<void()> &reread)> KeepingView;
    // The waiting list was read again: its count and ticks follow.
    std::function<void()> RereadWaitingList;
    // The grids paint again (the blink's colours).
    std::function<void()> Repaint;
};

// The desk's lists follow the other workstations: every 60 seconds the
// lists of the page in front and the waiting list are read again keeping
// their current rows (a row another workstation removed is dropped without a
// word); on the currently-visiting page a one-second tick blinks the used-up
// visit time and reads that list again every 59 ticks. A re-read that fails
// (the database gone) is told once per outage; the desk goes on when the
// database answers again. The window's timers call the ticks; tests call them
// directly, with the clock seam holding the time.
class TPXDeskRefresh {
public:
    TPXDeskRefresh(TdtmVisit &visit, TPXRefreshDesk desk);

    // The 60-second re-read.
    void VisitorsAndInmatesTick();
    // The one-second blink on the currently-visiting page.
    void BlinkVisitTimeTodayTick();

    bool BlinkVisitTimeToday() const;
    int RefreshVisitTabCounter() const { return m_counter; }
    // 59 re-reads the currently-visiting list at once (keeping its row) and
    // starts the count again.
    void SetRefreshVisitTabCounter(int value);
    // Whether the last re-read failed (and the officer was told).
    bool InOutage() const { return m_outage; }

private:
    // Runs the re-read; a failure is told once until a re-read succeeds again.
    void Guarded(const std::function<void()> &reread);
    void KeepingView(const std::function<void()> &reread);

    TdtmVisit &m_visit;
    TPXRefreshDesk m_desk;
    int m_counter = 0;
    bool m_outage = false;
};

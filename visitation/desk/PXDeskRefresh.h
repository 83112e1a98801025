#pragma once

#include "platform/db/ChangeWatch.h"

#include <QDate>
#include <QString>
#include <functional>
#include <map>

class TdtmVisit;
namespace plat {
class Dataset;
}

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
//
// A list is read again only when a table it reads was written since its last
// re-read (plat::ChangeWatch), when a new day began (the lists bind the day),
// and, for the visits under way, while anybody is visiting (the time left
// runs; the inmate list then takes the running times from that list without
// a read of its own); a list that is read again moves the lists that follow
// its row once, not for every row it passes.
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
    // Whether a list must be read again at this tick.
    bool Due(plat::Dataset &list);
    plat::ChangeWatch &Watch(plat::Dataset &list);
    // Reads a list again keeping its current row; its row handler (the lists
    // that follow it) runs once afterwards as `follow` says. True when the
    // row moved.
    enum class Follow { Never, WhenMoved, Always };
    bool Reread(plat::Dataset &list, Follow follow);
    // Nothing the inmate list reads was written, but visits run: their
    // remaining times follow the currently-visiting list read at this tick.
    // True when the inmate list had to be read again and its row moved.
    bool RunningTimes();
    // The selected inmate's visitors and the visit log that follows them.
    void FollowersOfVisitors();
    // The lists a list's row handler reads again.
    QList<plat::Dataset *> Followers(const plat::Dataset &list) const;

    TdtmVisit &m_visit;
    TPXRefreshDesk m_desk;
    int m_counter = 0;
    bool m_outage = false;
    std::map<const plat::Dataset *, plat::ChangeWatch> m_watches;
    // The changes known when the tick began, before it read anything.
    plat::ChangeStamps m_now;
    // The day of the last re-read, and whether this tick is on another.
    QDate m_day;
    bool m_newDay = true;
};

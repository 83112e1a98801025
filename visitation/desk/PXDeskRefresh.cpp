/*
 * Reads the desk's lists again on two timer ticks, using change stamps of their tables to spare
 * reads that would bring nothing new. The slower tick takes the stamps once, asks Due about the
 * lists and leaves the reading, the row handler and the marking of followers to Reread. On the
 * inmate page the visits come first, then the inmates who show their times, then the visitors and
 * the log. Both ticks read inside Guarded, which turns a failure into a warning, and both leave
 * the lists alone while the desk is busy.
 */
#include "visitation/desk/PXDeskRefresh.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/desk/PXGridLook.h"
#include "visitation/dmVisit.h"

TPXDeskRefresh::TPXDeskRefresh(TdtmVisit &visit, TPXRefreshDesk desk) : m_visit(visit), m_desk(std::move(desk)) {}

bool TPXDeskRefresh::BlinkVisitTimeToday() const { return pxlook::DeskLookState().blink; }

void TPXDeskRefresh::KeepingView(const std::function<void()> &reread)
{
    if (m_desk.KeepingView) m_desk.KeepingView(reread);
    else reread();
}

void TPXDeskRefresh::Guarded(const std::function<void()> &reread)
{
    try {
        KeepingView(reread);
        // Reached only when nothing was thrown, so repeated failures stay quiet after the first
        // and a success lets the next failure be told again.
        m_outage = false;
    } catch (const std::exception &e) {
        // What was read and what not is unknown: the next tick reads everything.
        for (auto &[list, watch] : m_watches) watch.forget();
        // While this is set Due says yes to any list, also to one that has no watch yet. It is set
        // before the return below, so a repeated failure has the same effect as the first.
        m_newDay = true;
        if (m_outage) return;
        m_outage = true;
        const auto *db = dynamic_cast<const plat::DbError *>(&e);
        plat::Prompt::current().warning(QStringLiteral("The lists could not be read again: ") +
                                        (db ? db->message() : QString::fromStdString(e.what())) +
                                        QStringLiteral("\r\nThey are read again as soon as the database answers."));
    }
}

plat::ChangeWatch &TPXDeskRefresh::Watch(plat::Dataset &list)
{
    // The list's address is the key, and its tables are asked for once, at first use. Adding to a
    // std::map leaves references to its other entries valid, so a watch handed out earlier stays
    // usable.
    auto it = m_watches.find(&list);
    if (it == m_watches.end()) it = m_watches.emplace(&list, plat::ChangeWatch(m_visit.ListTables(&list))).first;
    return it->second;
}

bool TPXDeskRefresh::Due(plat::Dataset &list)
{
    plat::ChangeWatch &watch = Watch(list);
    // A list whose tables are not known is read every time.
    return m_newDay || watch.tables().isEmpty() || watch.changed(m_now);
}

QList<plat::Dataset *> TPXDeskRefresh::Followers(const plat::Dataset &list) const
{
    // This must match what the lists' row handlers really read. Reread marks these lists as read,
    // so one named here but not read by the handler would miss its change.
    TdtmVisit &v = m_visit;
    if (&list == v.qryFilteredVisit) return {v.qryVSTLog};
    if (&list == v.tblHoldmark || &list == v.qryJailHistory || &list == v.qryCurrentlyVisiting) {
        QList<plat::Dataset *> out{v.qryFilteredVisit, v.qryVSTLog};
        if (&list != v.qryCurrentlyVisiting && dtmHoldmark && dtmHoldmark->qryHMVisitRestrictionLog)
            out << dtmHoldmark->qryHMVisitRestrictionLog;
        return out;
    }
    return {};
}

bool TPXDeskRefresh::Reread(plat::Dataset &list, Follow follow)
{
    if (!list.isActive()) return false;
    // Marked with the stamps taken before the tick read anything: a write that comes in during the
    // read is newer than the mark and is found at the next tick.
    Watch(list).read(m_now);
    const QVariant before = currentValue(&list, QStringLiteral("UNIQUEKEY"));
    // The handler is off while the refresh passes over rows and is put back on both ways out;
    // otherwise an exception would leave the list without it.
    const plat::Dataset::Event handler = list.afterScroll;
    list.afterScroll = nullptr;
    try {
        RefreshDataSet(list);
    } catch (...) {
        list.afterScroll = handler;
        throw;
    }
    list.afterScroll = handler;
    const QVariant after = currentValue(&list, QStringLiteral("UNIQUEKEY"));
    // Null is compared apart, since a null and an empty text both give an empty string. A list
    // that was empty and now has a row has moved, as has one going from key 12 to 15; without a
    // UNIQUEKEY field it never counts as moved.
    const bool moved = before.isNull() != after.isNull() || before.toString() != after.toString();
    if (handler && (follow == Follow::Always || (follow == Follow::WhenMoved && moved))) {
        // Marked before the handler reads them, so that Due does not have them read a second time
        // in this tick.
        for (plat::Dataset *follower : Followers(list)) Watch(*follower).read(m_now);
        handler(list);
    }
    return moved;
}

bool TPXDeskRefresh::RunningTimes()
{
    TdtmVisit &v = m_visit;
    plat::Dataset &inmates = *v.tblHoldmark;
    // The inmates in a booth show the times of the currently-visiting list,
    // just read: where the inmate list holds only inmates of that list's
    // facility, its other rows are as the database has them and nothing is
    // read again.
    const plat::Param *inmatesFacility = inmates.params().find(QStringLiteral("FACICODE"));
    const plat::Param *visitingFacility = v.qryCurrentlyVisiting->params().find(QStringLiteral("FACICODE"));
    // The parameter alone does not prove that the list is filtered, so the final SQL must hold the
    // facility filter too. Codes are compared trimmed and without case: "main " and "MAIN" are the
    // same.
    const bool sameFacility = inmatesFacility && visitingFacility && !inmatesFacility->value.isNull() &&
                              inmates.finalSql().contains(TdtmVisit::kFacilityFilter) &&
                              inmatesFacility->value.toString().trimmed().compare(visitingFacility->value.toString().trimmed(),
                                                                                  Qt::CaseInsensitive) == 0;
    if (!sameFacility || inmates.isEditing()) return Reread(inmates, Follow::WhenMoved);
    inmates.recalculate();
    return false;
}

void TPXDeskRefresh::FollowersOfVisitors()
{
    TdtmVisit &v = m_visit;
    plat::Dataset &visitors = *v.qryFilteredVisit;
    plat::Dataset &log = *v.qryVSTLog;
    // The visit log follows the visitor row: read with it, or alone when only it changed.
    if (visitors.isActive() && Due(visitors)) Reread(visitors, Due(log) ? Follow::Always : Follow::WhenMoved);
    else if (log.isActive() && Due(log)) Reread(log, Follow::Never);
}

void TPXDeskRefresh::VisitorsAndInmatesTick()
{
    if (m_desk.Busy && m_desk.Busy()) return;
    TdtmVisit &v = m_visit;
    const int page = m_desk.Page ? m_desk.Page() : 0;
    const QDate today = plat::Clock::current().today();
    m_newDay = m_newDay || today != m_day;
    Guarded([&] {
        m_now = v.dbJail->session().changes();
        plat::Dataset &visitors = *v.qryFilteredVisit;
        const QVariant visitor = currentValue(&visitors, QStringLiteral("UNIQUEKEY"));
        if (page == 0) {
            // The inmate page's visitors follow the inmate, not the visit under way.
            plat::Dataset &visiting = *v.qryCurrentlyVisiting;
            // Asked before the read: when the last visit has just ended, the list is empty
            // afterwards, but the inmate list must still follow once more to drop its time.
            const bool visitsRan = hasRows(&visiting);
            if (visiting.isActive() && (visitsRan || Due(visiting))) Reread(visiting, Follow::Never);
            // While anybody is visiting, the time left runs.
            const bool timeRuns = visitsRan || hasRows(&visiting);
            plat::Dataset *inmates = v.xtTableInUse;
            bool moved = false;
            if (inmates && inmates->isActive()) {
                if (Due(*inmates)) moved = Reread(*inmates, Follow::WhenMoved);
                else if (inmates == v.tblHoldmark && timeRuns) moved = RunningTimes();
            }
            // Another inmate in front has had his visitors and logs read.
            if (!moved) {
                FollowersOfVisitors();
                if (dtmHoldmark && dtmHoldmark->qryHMVisitRestrictionLog && Due(*dtmHoldmark->qryHMVisitRestrictionLog))
                    Reread(*dtmHoldmark->qryHMVisitRestrictionLog, Follow::Never);
            }
        } else {
            // The page's own visitor list; the other pages show the selected inmate's visitors.
            TQvMSQuery *list = page == 1 ? v.qryAllVisitors : page == 2 ? v.qryBanVisitors : v.qryFilteredVisit;
            // A ban runs out at its time: the banned list is read every time.
            if (list != v.qryFilteredVisit && list->isActive() && (list == v.qryBanVisitors || Due(*list))) Reread(*list, Follow::WhenMoved);
            FollowersOfVisitors();
        }
        // A row handler may have read the visitors again and left them on another row, so the
        // officer's visitor is looked up by key.
        if (!visitor.isNull() && hasRows(&visitors)) visitors.locate(QStringLiteral("UNIQUEKEY"), visitor);
        if (m_desk.RereadWaitingList && Due(*v.qryWaitingList)) {
            Watch(*v.qryWaitingList).read(m_now);
            m_desk.RereadWaitingList();
        }
        // Reached only when no read failed; until then the new-day mark stays set and later ticks
        // go on reading everything.
        m_day = today;
        m_newDay = false;
    });
}

void TPXDeskRefresh::BlinkVisitTimeTodayTick()
{
    pxlook::DeskLookState().blink = !pxlook::DeskLookState().blink;
    SetRefreshVisitTabCounter(m_counter + 1);
    if (m_desk.Repaint) m_desk.Repaint();
}

void TPXDeskRefresh::SetRefreshVisitTabCounter(int value)
{
    m_counter = value;
    // Counting from 0, the 59th tick reads the list and sets the count back. If the desk is busy
    // the read is left out but the count still starts again, so the next try comes 59 ticks later.
    if (value != 59) return;
    if (!(m_desk.Busy && m_desk.Busy())) {
        plat::Dataset &visiting = *m_visit.qryCurrentlyVisiting;
        Guarded([&] { RefreshQuery(visiting, true); });
    }
    m_counter = 0;
}

#include "visitation/desk/PXDeskRefresh.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DbError.h"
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
        m_outage = false;
    } catch (const std::exception &e) {
        if (m_outage) return;
        m_outage = true;
        const auto *db = dynamic_cast<const plat::DbError *>(&e);
        plat::Prompt::current().warning(QStringLiteral("The lists could not be read again: ") +
                                        (db ? db->message() : QString::fromStdString(e.what())) +
                                        QStringLiteral("\r\nThey are read again as soon as the database answers."));
    }
}

void TPXDeskRefresh::VisitorsAndInmatesTick()
{
    if (m_desk.Busy && m_desk.Busy()) return;
    TdtmVisit &v = m_visit;
    const int page = m_desk.Page ? m_desk.Page() : 0;
    Guarded([&] {
        const QVariant visitor = currentValue(v.qryFilteredVisit, QStringLiteral("UNIQUEKEY"));
        if (page == 0) {
            if (v.qryCurrentlyVisiting->isActive()) RefreshDataSet(*v.qryCurrentlyVisiting);
            // Moving the inmate row reopens his visitors on their first row.
            if (v.xtTableInUse && v.xtTableInUse->isActive()) RefreshDataSet(*v.xtTableInUse);
            RefreshDataSet(*v.qryFilteredVisit);
        } else {
            // The page's own visitor list; the other pages show the selected inmate's visitors.
            TQvMSQuery *list = page == 1 ? v.qryAllVisitors : page == 2 ? v.qryBanVisitors : v.qryFilteredVisit;
            if (list->isActive()) RefreshDataSet(*list);
            if (list != v.qryFilteredVisit && v.qryFilteredVisit->isActive()) RefreshDataSet(*v.qryFilteredVisit);
        }
        if (!visitor.isNull() && hasRows(v.qryFilteredVisit)) v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), visitor);
        if (m_desk.RereadWaitingList) m_desk.RereadWaitingList();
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
    if (value != 59) return;
    if (!(m_desk.Busy && m_desk.Busy())) {
        plat::Dataset &visiting = *m_visit.qryCurrentlyVisiting;
        Guarded([&] { RefreshQuery(visiting, true); });
    }
    m_counter = 0;
}

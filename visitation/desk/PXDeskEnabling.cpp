#include "visitation/desk/PXDeskEnabling.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/dmVisit.h"

QString KnownAccessLevel(const QString &level)
{
    const QString l = level.trimmed().toUpper();
    return l == u"LA" || l == u"FA" ? l : QStringLiteral("XX");
}

TDeskEnabling DeskEnabling(const TDeskFacts &f)
{
    using P = TDeskFacts;
    TDeskEnabling e;
    auto fa = [](const QString &level) { return KnownAccessLevel(level) == u"FA"; };
    auto some = [](const QString &level) { return KnownAccessLevel(level) != u"XX"; };
    const bool moduleFull = fa(f.module);
    // "Not limited": full; an unknown module level opens nothing.
    const bool moduleNotLimited = moduleFull;
    const bool juvenilesHidden = !some(f.viewJuvenile);
    // The inmate in front may be shown, and so may the visitor row's inmate.
    const bool inmateShown = !juvenilesHidden || !(f.inmateRow && f.inmateJuvenile);
    const bool visitorShown = !juvenilesHidden || !(f.visitorRow && f.visitorJuvenile);
    const bool firstTab = f.detailTab == P::InmateVisitors;
    const bool inmateVisits = f.currentInmates && f.inmateRow && f.inmateAllowVisit;

    switch (f.page) {
    case P::Inmates: {
        const bool details = f.detailOpen && firstTab && inmateShown;
        e.view = f.visitorRow && details;
        e.add = fa(f.addVisitors) && moduleNotLimited && inmateVisits && inmateShown && firstTab;
        e.del = some(f.deleteVisitors) && moduleNotLimited && details && f.currentInmates && f.visitorRow && !f.visitorActive &&
                !f.visitLogRows;
        const bool checks = inmateVisits && details && f.visitorRow;
        e.checkIn = fa(f.checkIn) && moduleFull && checks && f.visitorStatus == 1 && !f.visitorActive;
        e.checkOut = fa(f.checkOut) && moduleFull && checks && f.visitorActive;
        const bool allowDisallow = fa(f.allowDisallow) && moduleFull && f.currentInmates && f.visitorRow && !f.visitorActive &&
                                   inmateShown && f.detailOpen;
        e.allowVisitor = allowDisallow && f.visitorStatus != 1 && f.inmateVisitorRows;
        e.disallowVisitor = allowDisallow && f.visitorStatus != 0;
        e.addToWaitList = e.checkIn && f.inmateVisitorRows && moduleFull;
        break;
    }
    case P::AllVisitors: {
        e.view = visitorShown && f.visitorRow;
        e.checkOut = fa(f.checkOut) && moduleFull && f.currentInmates && f.visitorRow && f.visitorActive && visitorShown;
        const bool allowDisallow = fa(f.allowDisallow) && moduleFull && f.currentInmates && f.visitorRow && !f.visitorActive &&
                                   visitorShown;
        e.allowVisitor = allowDisallow && f.visitorStatus != 1;
        e.disallowVisitor = allowDisallow && f.visitorStatus != 0;
        break;
    }
    case P::BanVisitors:
        e.view = visitorShown && f.visitorRow;
        e.add = fa(f.addVisitors) && moduleFull;
        e.del = fa(f.deleteVisitors) && moduleFull;
        break;
    case P::CurrentlyVisiting:
        e.view = f.visitorRow && f.detailOpen && firstTab && inmateShown;
        e.checkOut = some(f.checkOut) && moduleNotLimited && f.visitorRow && firstTab;
        // Checking everybody out needs the same rights as checking one out here.
        e.checkOutAll = some(f.checkOut) && moduleNotLimited && f.visitingRows;
        break;
    case P::WaitingList:
        e.checkIn = some(f.checkIn) && moduleNotLimited && f.waitingRows;
        e.removeFromWaitList = f.waitingRows && moduleFull;
        break;
    case P::Other: break;
    }

    // The inmate's restriction, from the inmate grid's menu on any page.
    const bool restriction = some(f.editRestriction) && moduleNotLimited && f.currentInmates && f.inmateRow && inmateShown;
    e.allowInmate = restriction && !f.inmateAllowVisit;
    e.disallowInmate = restriction && f.inmateAllowVisit;

    if ((f.page == P::Inmates || f.page == P::CurrentlyVisiting) && f.detailOpen) {
        if (f.detailTab == P::VisitorLog) {
            e.editCaption = QStringLiteral("Edit Comment");
            e.editComment = fa(f.addVisitors) && moduleFull && f.visitLogRows;
        } else if (f.detailTab == P::RestrictionLog) {
            e.editCaption = QStringLiteral("Edit Restriction");
            e.editRestriction = fa(f.editRestriction) && moduleFull && f.restrictionLogRows && f.restrictionStatus == 0;
        }
    }

    e.reports = !juvenilesHidden;
    e.options = inmateShown;
    e.changeFacility = f.facilities >= 2;
    return e;
}

TDeskFacts ReadDeskFacts(const TdtmVisit &v, const plat::Dataset *inmates, const QString &editRestriction)
{
    TDeskFacts f;
    f.module = v.xsPXAccessLevel;
    f.addVisitors = v.xsAddVisitorsAccess;
    f.deleteVisitors = v.xsDeleteVisitorsAccess;
    f.allowDisallow = v.xsAllowOrDisallowAccess;
    f.checkIn = v.xsCheckInVisitorsAccess;
    f.checkOut = v.xsCheckOutVisitorsAccess;
    f.editRestriction = editRestriction;
    f.viewJuvenile = v.xsHMViewJuvenileInfoAccessLevel;

    f.inmateRow = hasRows(inmates);
    f.inmateAllowVisit = currentValue(inmates, QStringLiteral("ALLOWVISIT")).toBool();
    f.inmateJuvenile = currentValue(inmates, QStringLiteral("JUVENILE")).toBool();

    const plat::Dataset *visitor = v.tblVisit;
    f.visitorRow = hasRows(visitor);
    f.visitorActive = currentValue(visitor, QStringLiteral("ACTIVE")).toBool();
    f.visitorJuvenile = currentValue(visitor, QStringLiteral("JUVENILE")).toBool();
    f.visitorStatus = EffectiveVisitorStatus(visitor);

    f.inmateVisitorRows = hasRows(v.qryFilteredVisit);
    f.visitLogRows = hasRows(v.qryVSTLog);
    f.waitingRows = hasRows(v.qryWaitingList);
    f.visitingRows = hasRows(v.qryCurrentlyVisiting);
    const plat::Dataset *restrictions = dtmHoldmark ? dtmHoldmark->qryHMVisitRestrictionLog : nullptr;
    f.restrictionLogRows = hasRows(restrictions);
    const QVariant restriction = currentValue(restrictions, QStringLiteral("Status"));
    f.restrictionStatus = restriction.isNull() ? -1 : restriction.toInt();
    return f;
}

QString ReadDeskRights(TdtmVisit &v)
{
    const QString suite = QStringLiteral("JAIL"), desk = QStringLiteral("PARLANE");
    auto level = [&](const QString &module, const char *section) {
        return dtmAccess->GetAccessLevel(v.xsPXLoginName, suite, module, QLatin1String(section));
    };
    v.xsAddVisitorsAccess = level(desk, "ADD_VISITORS");
    v.xsDeleteVisitorsAccess = level(desk, "DELETE_VISITORS");
    v.xsAllowOrDisallowAccess = level(desk, "ALLOW_DISALLOW");
    v.xsCheckInVisitorsAccess = level(desk, "CHECKIN_VISITOR");
    v.xsCheckOutVisitorsAccess = level(desk, "CHECKOUTVISITOR");
    v.xsHMViewJuvenileInfoAccessLevel = level(QStringLiteral("ALL_APPS"), "VIEWJUV");
    return level(desk, "EDITRESTRICTION");
}

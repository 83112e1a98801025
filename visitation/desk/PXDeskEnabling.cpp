/*
 * Turns the user's rights and the current rows of the desk's lists into the commands he may use,
 * and into a sentence for those he may not. ReadDeskRights runs first and puts the levels into the
 * data module; ReadDeskFacts then copies them with the row states into a TDeskFacts, to which the
 * caller adds the page, the tabs and the facility count. DeskEnabling and DeskDisabledReason work
 * from that snapshot alone. The second calls the first and then walks the same conditions again to
 * find the one that failed, so a rule changed in one has to be changed in the other.
 */
#include "visitation/desk/PXDeskEnabling.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/dmVisit.h"

// Trims and uppercases before comparing, so " fa " counts as "FA" while "FULL" falls to "XX". The
// rules below compare levels through this function, so an unknown level closes commands instead of
// opening them.
QString KnownAccessLevel(const QString &level)
{
    const QString l = level.trimmed().toUpper();
    return l == u"LA" || l == u"FA" ? l : QStringLiteral("XX");
}

// Starts with everything off, and each page's case switches on just what it offers. A command a
// case does not mention, such as Check In on the All Visitors page, therefore stays off there
// whatever the rights.
TDeskEnabling DeskEnabling(const TDeskFacts &f)
{
    using P = TDeskFacts;
    TDeskEnabling e;
    // The two thresholds of a right: fa wants "FA", some is content with "LA" as well.
    auto fa = [](const QString &level) { return KnownAccessLevel(level) == u"FA"; };
    auto some = [](const QString &level) { return KnownAccessLevel(level) != u"XX"; };
    // A module level of "LA" opens no more than "XX" does, because moduleNotLimited is this same
    // value.
    const bool moduleFull = fa(f.module);
    // "Not limited": full; an unknown module level opens nothing.
    const bool moduleNotLimited = moduleFull;
    const bool juvenilesHidden = !some(f.viewJuvenile);
    // The inmate in front may be shown, and so may the visitor row's inmate.
    const bool inmateShown = !juvenilesHidden || !(f.inmateRow && f.inmateJuvenile);
    // With no row in front these two flags are true, so a rule that needs a row has to test for
    // the row as well.
    const bool visitorShown = !juvenilesHidden || !(f.visitorRow && f.visitorJuvenile);
    const bool firstTab = f.detailTab == P::InmateVisitors;
    const bool inmateVisits = f.currentInmates && f.inmateRow && f.inmateAllowVisit;

    switch (f.page) {
    case P::Inmates: {
        const bool details = f.detailOpen && firstTab && inmateShown;
        e.view = f.visitorRow && details;
        // Add wants the first tab selected but not the details open, as the list may still be
        // without a visitor.
        e.add = fa(f.addVisitors) && moduleNotLimited && inmateVisits && inmateShown && firstTab;
        // "LA" on the delete right is enough here, while the Banned Visitors page asks for "FA". A
        // visitor who is visiting, or rows in the visit log, block the deletion.
        e.del = some(f.deleteVisitors) && moduleNotLimited && details && f.currentInmates && f.visitorRow && !f.visitorActive &&
                !f.visitLogRows;
        const bool checks = inmateVisits && details && f.visitorRow;
        // Check In and Check Out exclude each other through visitorActive. Only Check In looks at
        // the status, so a visitor who lost his permission during a visit can still be checked
        // out.
        e.checkIn = fa(f.checkIn) && moduleFull && checks && f.visitorStatus == 1 && !f.visitorActive;
        e.checkOut = fa(f.checkOut) && moduleFull && checks && f.visitorActive;
        const bool allowDisallow = fa(f.allowDisallow) && moduleFull && f.currentInmates && f.visitorRow && !f.visitorActive &&
                                   inmateShown && f.detailOpen;
        // A banned visitor (status 2) is neither 1 nor 0, so both Allow and Disallow are offered
        // for him; status 1 leaves Disallow alone, status 0 leaves Allow alone.
        e.allowVisitor = allowDisallow && f.visitorStatus != 1 && f.inmateVisitorRows;
        e.disallowVisitor = allowDisallow && f.visitorStatus != 0;
        // Builds on e.checkIn, so it has to come after that line; every condition of Check In
        // holds here too.
        e.addToWaitList = e.checkIn && f.inmateVisitorRows && moduleFull;
        break;
    }
    case P::AllVisitors: {
        // This page has no detail tab to respect, and the juvenile test uses the visitor row's own
        // flag instead of the inmate page's.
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
        // Rights alone decide Add and Delete on this page.
        e.add = fa(f.addVisitors) && moduleFull;
        e.del = fa(f.deleteVisitors) && moduleFull;
        break;
    case P::CurrentlyVisiting:
        e.view = f.visitorRow && f.detailOpen && firstTab && inmateShown;
        // "LA" on the check-out right is enough on this page; the Inmates and All Visitors pages
        // want "FA".
        e.checkOut = some(f.checkOut) && moduleNotLimited && f.visitorRow && firstTab;
        // Checking everybody out needs the same rights as checking one out here.
        e.checkOutAll = some(f.checkOut) && moduleNotLimited && f.visitingRows;
        break;
    case P::WaitingList:
        // The waiting list's own rows count here, not the visitor row. Removing somebody asks for
        // no right beyond the module level.
        e.checkIn = some(f.checkIn) && moduleNotLimited && f.waitingRows;
        e.removeFromWaitList = f.waitingRows && moduleFull;
        break;
    case P::Other: break;
    }

    // The inmate's restriction, from the inmate grid's menu on any page.
    const bool restriction = some(f.editRestriction) && moduleNotLimited && f.currentInmates && f.inmateRow && inmateShown;
    // The allow flag splits one condition in two, so at most one of the pair is on.
    e.allowInmate = restriction && !f.inmateAllowVisit;
    e.disallowInmate = restriction && f.inmateAllowVisit;

    // The caption follows the tab even when the right is missing, so the command keeps its name
    // while it is off. On the visitors tab it stays empty.
    if ((f.page == P::Inmates || f.page == P::CurrentlyVisiting) && f.detailOpen) {
        if (f.detailTab == P::VisitorLog) {
            e.editCaption = QStringLiteral("Edit Comment");
            e.editComment = fa(f.addVisitors) && moduleFull && f.visitLogRows;
        } else if (f.detailTab == P::RestrictionLog) {
            e.editCaption = QStringLiteral("Edit Restriction");
            // Status 0 is an active restriction; the -1 that stands for an empty status keeps the
            // command off.
            e.editRestriction = fa(f.editRestriction) && moduleFull && f.restrictionLogRows && f.restrictionStatus == 0;
        }
    }

    // "LA" on the juvenile right is enough for the reports, but the export below wants "FA".
    e.reports = !juvenilesHidden;
    e.options = inmateShown;
    e.changeFacility = f.facilities >= 2;
    e.exportInmates = fa(f.viewJuvenile);
    return e;
}

// Works by elimination: once the command is known to be off, the first condition found unmet
// supplies the text. The order is rights, inmate, page, visitor row, tab, visitor state. For Check
// In on the Inmates page with full rights, a selected inmate who may have visits and a visitor of
// status 2, the earlier steps pass and the answer is "The visitor is banned."
QString DeskDisabledReason(const TDeskFacts &f, TDeskCommand c)
{
    using P = TDeskFacts;
    using C = TDeskCommand;
    const TDeskEnabling e = DeskEnabling(f);
    const bool enabled = [&] {
        // Left without a default so that a compiler which checks enum switches can point out a new
        // command that has no case.
        switch (c) {
        case C::View: return e.view;
        case C::Add: return e.add;
        case C::Delete: return e.del;
        case C::CheckIn: return e.checkIn;
        case C::CheckOut: return e.checkOut;
        case C::CheckOutAll: return e.checkOutAll;
        case C::AllowVisitor: return e.allowVisitor;
        case C::DisallowVisitor: return e.disallowVisitor;
        case C::AllowInmate: return e.allowInmate;
        case C::DisallowInmate: return e.disallowInmate;
        case C::AddToWaitList: return e.addToWaitList;
        case C::RemoveFromWaitList: return e.removeFromWaitList;
        case C::Reports: return e.reports;
        case C::ExportInmates: return e.exportInmates;
        // One command serves both log tabs; at most one of the two flags is on, since each belongs
        // to its own tab.
        case C::EditLog: return e.editComment || e.editRestriction;
        }
        return false;
    }();
    if (enabled) return {};

    const auto level = [](const QString &l) { return KnownAccessLevel(l); };
    // True means the officer lacks the level. With the module at "FA", a right of "LA" makes
    // needsFull true and needsSome false.
    const auto needsFull = [&](const QString &right) { return level(right) != u"FA" || level(f.module) != u"FA"; };
    const auto needsSome = [&](const QString &right) { return level(right) == u"XX" || level(f.module) != u"FA"; };
    const QString noRight = QStringLiteral("Your access level does not allow this command.");
    const bool juvenilesHidden = level(f.viewJuvenile) == u"XX";
    const bool visitorList = f.page == P::Inmates || f.page == P::AllVisitors || f.page == P::BanVisitors || f.page == P::CurrentlyVisiting;

    // Answered completely here, because its reason depends on the tab before the rights; the later
    // switch lists it only to be complete.
    if (c == C::EditLog) {
        const bool onLogTab = (f.page == P::Inmates || f.page == P::CurrentlyVisiting) && f.detailOpen && f.detailTab != P::InmateVisitors;
        if (!onLogTab)
            return QStringLiteral("Edit a comment on the tab Selected Visitor Log, a restriction on the tab Inmate Visitation Restriction Log.");
        // With the rights in order and the command off, missing rows are the only cause left.
        if (f.detailTab == P::VisitorLog)
            return needsFull(f.addVisitors) ? noRight : QStringLiteral("The visitor log has no visit.");
        if (needsFull(f.editRestriction)) return noRight;
        return f.restrictionLogRows ? QStringLiteral("Only an active restriction is edited.") : QStringLiteral("The restriction log has no restriction.");
    }

    // Rights first: whatever else is on the screen, they decide.
    switch (c) {
    case C::Add:
        // Both branches come to the same test: known levels are "FA", "LA" and "XX", so ruling out
        // the last two leaves "FA".
        if (f.page == P::Inmates ? level(f.addVisitors) != u"FA" || level(f.module) == u"LA" || level(f.module) == u"XX"
                                 : needsFull(f.addVisitors))
            return noRight;
        break;
    case C::Delete:
        // The page picks the threshold here and in the next two cases; these choices have to match
        // the fa and some calls in DeskEnabling.
        if (f.page == P::BanVisitors ? needsFull(f.deleteVisitors) : needsSome(f.deleteVisitors)) return noRight;
        break;
    case C::CheckIn:
        if (f.page == P::WaitingList ? needsSome(f.checkIn) : needsFull(f.checkIn)) return noRight;
        break;
    case C::CheckOut:
    case C::CheckOutAll:
        if (f.page == P::CurrentlyVisiting ? needsSome(f.checkOut) : needsFull(f.checkOut)) return noRight;
        break;
    case C::AllowVisitor:
    case C::DisallowVisitor:
        if (needsFull(f.allowDisallow)) return noRight;
        break;
    case C::AllowInmate:
    case C::DisallowInmate:
        if (needsSome(f.editRestriction)) return noRight;
        break;
    case C::AddToWaitList:
        if (needsFull(f.checkIn)) return noRight;
        break;
    case C::RemoveFromWaitList:
        if (level(f.module) != u"FA") return noRight;
        break;
    case C::Reports:
        // The juvenile right is the only condition on the reports, so no row needs to be looked
        // at.
        return QStringLiteral("Your access level does not allow juvenile records, and so the reports.");
    case C::ExportInmates:
        return QStringLiteral("Your access level does not allow full access to juvenile records, and so the export of the inmate list.");
    case C::View:
    case C::EditLog: break;
    }

    // Then what the rows say.
    const bool inmateCommand = c == C::AllowInmate || c == C::DisallowInmate;
    // The inmate commands work from any page, so their inmate is checked everywhere; the other
    // three depend on the inmate row only on the Inmates page. The row is tested first, since the
    // flags describe nobody without it.
    if (inmateCommand || ((c == C::Add || c == C::CheckIn || c == C::AddToWaitList) && f.page == P::Inmates)) {
        if (!f.inmateRow) return QStringLiteral("No inmate is selected.");
        if (!f.currentInmates) return QStringLiteral("A released inmate takes no visits.");
        if (juvenilesHidden && f.inmateJuvenile) return QStringLiteral("The inmate's juvenile record is not shown to you.");
        // Everything else these commands need has passed by now, so the flag itself is the cause:
        // Allow is off because visits are allowed, Disallow because they are restricted.
        if (inmateCommand)
            return f.inmateAllowVisit ? QStringLiteral("The inmate's visits are allowed.")
                                      : QStringLiteral("The inmate is restricted from visitation already.");
        if (!f.inmateAllowVisit) return QStringLiteral("The inmate is restricted from visitation.");
    }
    switch (c) {
    case C::CheckIn:
        // Returns here because the visitor row tested further down plays no part in checking in
        // from the waiting list.
        if (f.page == P::WaitingList) return f.waitingRows ? QString() : QStringLiteral("Nobody is waiting.");
        if (f.page != P::Inmates) return QStringLiteral("Check in from the Inmate Selection page or the Waiting List page.");
        break;
    case C::AddToWaitList:
        if (f.page != P::Inmates) return QStringLiteral("Add to the waiting list from the Inmate Selection page.");
        break;
    case C::CheckOut:
        if (f.page == P::BanVisitors || f.page == P::WaitingList) return QStringLiteral("Check out from the Currently Visiting page.");
        if (f.page == P::AllVisitors && !f.currentInmates) return QStringLiteral("A released inmate's visitor is not visiting.");
        break;
    case C::CheckOutAll:
        // On its own page the rights have passed, so an empty list is the only cause left; the
        // next case reasons the same way.
        return f.page == P::CurrentlyVisiting ? QStringLiteral("Nobody is visiting.") : QStringLiteral("Check out all from the Currently Visiting page.");
    case C::RemoveFromWaitList:
        return f.page == P::WaitingList ? QStringLiteral("Nobody is waiting.") : QStringLiteral("Remove from the Waiting List page.");
    case C::AllowVisitor:
    case C::DisallowVisitor:
        if (f.page != P::Inmates && f.page != P::AllVisitors) return QStringLiteral("Allow or disallow from the Inmate Selection or All Visitors page.");
        if (!f.currentInmates) return QStringLiteral("A released inmate's visitors are not changed.");
        break;
    case C::Add:
        if (f.page != P::Inmates && f.page != P::BanVisitors) return QStringLiteral("Add from the Inmate Selection or Banned Visitors page.");
        break;
    case C::Delete:
        if (f.page != P::Inmates && f.page != P::BanVisitors) return QStringLiteral("Delete from the Inmate Selection or Banned Visitors page.");
        if (f.page == P::Inmates && !f.currentInmates) return QStringLiteral("A released inmate's visitors are not deleted.");
        break;
    case C::View:
        if (!visitorList) return QStringLiteral("View from a list of visitors.");
        break;
    default: break;
    }
    if (!f.visitorRow) return QStringLiteral("No visitor is selected.");
    // On the All Visitors page the inmate page's row has no bearing on the visitor in front, so
    // its flag is left out.
    if (juvenilesHidden && (f.visitorJuvenile || (f.page != P::AllVisitors && f.inmateJuvenile)))
        return QStringLiteral("The inmate's juvenile record is not shown to you.");
    // Allow and Disallow are exempt because DeskEnabling does not tie them to the visitors tab.
    if ((f.page == P::Inmates || f.page == P::CurrentlyVisiting) && c != C::AllowVisitor && c != C::DisallowVisitor &&
        (!f.detailOpen || f.detailTab != P::InmateVisitors))
        return QStringLiteral("Show the tab Selected Inmate Visitors first.");
    switch (c) {
    case C::CheckIn:
    case C::AddToWaitList:
        // Tested before the general case, which would also catch status 2 and hide the ban.
        if (f.visitorStatus == 2) return QStringLiteral("The visitor is banned.");
        if (f.visitorStatus != 1) return QStringLiteral("The visitor is not allowed to visit.");
        if (f.visitorActive) return QStringLiteral("The visitor is visiting already.");
        if (c == C::AddToWaitList && !f.inmateVisitorRows) return QStringLiteral("The inmate's visitor list is empty.");
        break;
    case C::CheckOut:
        if (!f.visitorActive) return QStringLiteral("The visitor is not visiting.");
        break;
    case C::AllowVisitor:
        if (f.visitorActive) return QStringLiteral("The visitor is visiting.");
        if (f.visitorStatus == 1) return QStringLiteral("The visitor is allowed already.");
        break;
    case C::DisallowVisitor:
        if (f.visitorActive) return QStringLiteral("The visitor is visiting.");
        if (f.visitorStatus == 0) return QStringLiteral("The visitor is disallowed already.");
        break;
    case C::Delete:
        if (f.visitorActive) return QStringLiteral("A visitor who is visiting cannot be deleted.");
        if (f.visitLogRows) return QStringLiteral("A visitor with visits in the log cannot be deleted.");
        break;
    default: break;
    }
    // An empty text can also come from a command that is off: Allow on the Inmates page with a
    // visitor of status 0 and the details closed ends here. Whether a command is on has to be
    // asked of DeskEnabling.
    return {};
}

// Leaves page, detailTab, detailOpen, currentInmates and facilities at their defaults for the
// caller to set; with page still Other, no page's commands open. The values belong to the rows
// current at the time of the call, so they have to be read again after a list moves or changes.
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
    // A null QVariant converts to 0, which would pass for an active restriction, hence the
    // separate -1.
    f.restrictionStatus = restriction.isNull() ? -1 : restriction.toInt();
    return f;
}

// Needs dtmAccess and the login name in place. The module level xsPXAccessLevel is not read here,
// though ReadDeskFacts relies on it.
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
    // Asked under ALL_APPS, not under the desk's own module like the others.
    v.xsHMViewJuvenileInfoAccessLevel = level(QStringLiteral("ALL_APPS"), "VIEWJUV");
    return level(desk, "EDITRESTRICTION");
}

QString DeskRowCommandWhy(TDeskFacts::TPage page, bool inmateRow, TDeskRowCommand command)
{
    using P = TDeskFacts;
    using C = TDeskRowCommand;
    // Relies on the order of TPage: the four pages with a visitor list come first, before
    // WaitingList and Other.
    if (command == C::VisitorLog)
        return page <= P::CurrentlyVisiting ? QString() : QStringLiteral("Print a visitor's log from a list of visitors.");
    if (page != P::Inmates)
        return command == C::InmateRecord ? QStringLiteral("Open an inmate's record from the Inmate Selection page.")
                                          : QStringLiteral("Print an inmate's reports from the Inmate Selection page.");
    // The inmate's visitor log and the visitation form are not held back by a missing inmate row.
    if ((command == C::InmateVisitorList || command == C::InmateRecord) && !inmateRow) return QStringLiteral("No inmate is selected.");
    return {};
}

/*
 * Builds the desk's actions, ties each command to its handler and enabling rule, and carries out
 * the change of facility and the window's part in check-in and check-out. A triggered action runs
 * a lambda that passes the work to the check-in walk, the visitor or restriction commands, the
 * panels or the booking windows. Its enabled state goes the other way: Facts() gathers page, tab,
 * rows and rights, and Enabling() turns them into one flag per command. Several handlers run
 * inside WithRefreshStopped, so the list timer cannot fire while they work. BuildActions has to
 * come before the other methods that use FActions.
 */
#include "visitation/desk/fmPXMainMenu.h"

#include "booking/utHM_Lib.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/fmAbout.h"
#include "visitation/desk/PXBookingWindows.h"
#include "visitation/desk/PXDeskHelp.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/desk/PXDeskPanels.h"
#include "visitation/desk/PXDeskRefresh.h"
#include "visitation/desk/faPXWaitingListPage.h"
#include "visitation/dialogs/fmPXVisitLog.h"
#include "visitation/dmVisit.h"

#include <QActionGroup>
#include <QScopeGuard>

#include <optional>

// The desk's commands: the actions with their handlers and enabling rules,
// the change of facility, help, and check-in and check-out as the window
// takes part in them (the walk itself is TCheckInWalk).

void TfrmPXMainMenu::BuildActions()
{
    // The actions are created first and bound further down, because bind takes the pointer a
    // member holds at that moment. An action bound before its add call would not exist yet.
    FActions = new plat::ActionList(this);
    const auto alt = [](Qt::Key key) { return QKeySequence(Qt::ALT | key); };
    PXViewVisitor = FActions->add("PXViewVisitor", QStringLiteral("View"), alt(Qt::Key_V));
    PXAddVisitor = FActions->add("PXAddVisitor", QStringLiteral("Add Visitor"), alt(Qt::Key_A));
    PXDeleteVisitor = FActions->add("PXDeleteVisitor", QStringLiteral("Delete Visitor"), alt(Qt::Key_D));
    PXCheckIn = FActions->add("PXCheckIn", QStringLiteral("Check In"), alt(Qt::Key_I));
    PXCheckOut = FActions->add("PXCheckOut", QStringLiteral("Check Out"), alt(Qt::Key_O));
    actCheckOutAll = FActions->add("actCheckOutAll", QStringLiteral("Check Out A&ll"));
    actAllowVisitorToVisit = FActions->add("actAllowVisitorToVisit", QStringLiteral("Allow Visitor"));
    actDisallowVisitor = FActions->add("actDisallowVisitor", QStringLiteral("Disallow Visitor"));
    actAllowInmateVisit = FActions->add("actAllowInmateVisit", QStringLiteral("Allow Visits"));
    actDisallowInamteVisits = FActions->add("actDisallowInamteVisits", QStringLiteral("Disallow Visits"));
    actEditLogCommentOrInmateRestriction = FActions->add("actEditLogCommentOrInmateRestriction", QStringLiteral("Edit Log Comment"));
    actAddToWaitList = FActions->add("actAddToWaitList", QStringLiteral("&Add to Waiting List"));
    actRemoveFromWaitList = FActions->add("actRemoveFromWaitList", QStringLiteral("&Remove from Waiting List"));
    actReports = FActions->add("actReports", QStringLiteral("Reports"));
    actOptions = FActions->add("actOptions", QStringLiteral("Record Options"));
    // Alt+H; F1 (shown by the menu item) is the help key of the whole desk (TPXDeskHelp).
    PXHelp = FActions->add("PXHelp", QStringLiteral("Visitation Help"), alt(Qt::Key_H));
    PXAbout = FActions->add("PXAbout", QStringLiteral("About.."));
    PXChangeFacility = FActions->add("PXChangeFacility", QStringLiteral("Change Facility"));
    PXCloseMainForm = FActions->add("PXCloseMainForm", QStringLiteral("Close"), alt(Qt::Key_C));
    actFind = FActions->add("actFind", QStringLiteral("&Find"));
    // Space is the menu item's shortcut, Alt+F the action's.
    actFind->setShortcuts({QKeySequence(Qt::Key_Space), alt(Qt::Key_F)});

    actSortByBookNo = FActions->add("actSortByBookNo", QStringLiteral("By Book No"));
    actSortByMNINo = FActions->add("actSortByMNINo", QStringLiteral("By MNI No"));
    actSortByFullName = FActions->add("actSortByFullName", QStringLiteral("By Full Name"));
    actSortByLastName = FActions->add("actSortByLastName", QStringLiteral("By Last Name"));
    actSortByFirstName = FActions->add("actSortByFirstName", QStringLiteral("By First Name"));
    actSortByMiddleName = FActions->add("actSortByMiddleName", QStringLiteral("By Middle Name"));
    actSortByCellNo = FActions->add("actSortByCellNo", QStringLiteral("By Cell No"));
    actSortByEntryDate = FActions->add("actSortByEntryDate", QStringLiteral("By Entry Date"));
    actSortByBanExpiration = FActions->add("actSortByBanExpiration", QStringLiteral("By Ban Expiration Date"));
    actByInmateLastName = FActions->add("actByInmateLastName", QStringLiteral("By Inmate Last Name"));
    actByInmateFirstName = FActions->add("actByInmateFirstName", QStringLiteral("By Inmate First Name"));
    actByInmateMiddleName = FActions->add("actByInmateMiddleName", QStringLiteral("By Inmate Middle Name"));
    // A QActionGroup is exclusive by default, so checking one sort unchecks the one before it. The
    // loop reads the members through actSortBy(), so all twelve sort actions must exist by now.
    auto *sorts = new QActionGroup(this);
    for (QAction *a : actSortBy()) {
        a->setCheckable(true);
        sorts->addAction(a);
    }
    // The starting choice matches the LNAME that GridSortOrder() answers while FSort is still
    // null.
    actSortByLastName->setChecked(true);

    actVisitorLog = FActions->add("actVisitorLog", QStringLiteral("Visitor [XX] Log"));
    actInmateVisitorLog = FActions->add("actInmateVisitorLog", QStringLiteral("Inmate [XX] Visitor Log"));
    actInmateVisitationForm = FActions->add("actInmateVisitationForm", QStringLiteral("Inmate [XX] Visitation Form"));
    actInmateVisitorList = FActions->add("actInmateVisitorList", QStringLiteral("Inmate [XX] Visitor List"));

    // The commands of the desk's later work are here with their captions and
    // keys, and stay disabled until that work gives them their handlers.
    for (QAction *a : actions()) a->setEnabled(a == PXCloseMainForm);
    // Each command as the enabling rules allow it (TDeskEnabling).
    // A disabled command says why in its tool tip and the status bar (its status tip).
    const auto rule = [this](QAction *a, std::function<void()> run, bool TDeskEnabling::*allowed,
                             std::optional<TDeskCommand> command = std::nullopt) {
        // `allowed` is a pointer to one bool member of TDeskEnabling, so a single lambda serves
        // every rule: with &TDeskEnabling::view it returns Enabling().view. The flags are worked
        // out afresh at each call and nothing is cached, so a rule follows the page, the rows and
        // the rights as they are then.
        FActions->bind(a, std::move(run), [this, allowed] { return Enabling().*allowed; });
        // Change Facility and Record Options pass no command and so get no reason text. The
        // explaining lambda tests dtmVisit itself because Facts() dereferences it.
        if (command)
            FActions->explain(a, [this, command] { return dtmVisit ? DeskDisabledReason(Facts(), *command) : QString(); });
    };
    rule(PXChangeFacility, [this] { PXChangeFacilityExecute(); }, &TDeskEnabling::changeFacility);
    // The visitor record window, with the list timer stopped while it is open.
    rule(PXViewVisitor, [this] {
        // Only the list timer is stopped here; the blink timer runs on, unlike in
        // WithRefreshStopped.
        tmrVisitorsAndInmates->stop();
        // The scope guard starts the timer again on every way out of the handler, an exception
        // included.
        const auto restart = qScopeGuard([this] { tmrVisitorsAndInmates->start(); });
        ViewVisitorRecord(*dtmVisit, pgeInmatesAndAllVisitors->currentIndex() == pgBanVisitors);
    }, &TDeskEnabling::view, TDeskCommand::View);
    // False because this check-in is the officer's own command and does not follow a check-out.
    rule(PXCheckIn, [this] { CheckInVisitor(false); }, &TDeskEnabling::checkIn, TDeskCommand::CheckIn);
    rule(PXCheckOut, [this] { CheckOutVisitor(true); }, &TDeskEnabling::checkOut, TDeskCommand::CheckOut);
    rule(actCheckOutAll, [this] { actCheckOutAllExecute(); }, &TDeskEnabling::checkOutAll, TDeskCommand::CheckOutAll);
    // FWalk is looked up when the command runs, not when it is bound, so the walk may be created
    // after the actions.
    rule(actAddToWaitList, [this] { FWalk->AddToWaitingList(); }, &TDeskEnabling::addToWaitList, TDeskCommand::AddToWaitList);
    rule(actRemoveFromWaitList, [this] { FWalk->RemoveFromWaitingList(); }, &TDeskEnabling::removeFromWaitList,
         TDeskCommand::RemoveFromWaitList);
    rule(PXAddVisitor, [this] {
        // The page is read once, before the details are opened and before any dialog, and captured
        // by value. AddVisitor therefore works for the page on which the command was given.
        const bool banPage = pgeInmatesAndAllVisitors->currentIndex() == pgBanVisitors;
        if (pgeInmatesAndAllVisitors->currentIndex() == pgInmates) {
            // On the inmates page the detail area is opened first, in case the user has hidden it.
            // ShowDetails runs even when there are no panels.
            if (FPanels) FPanels->SetInmateVisitorsVisible(true);
            ShowDetails(true);
        }
        WithRefreshStopped([this, banPage] { FCommands->AddVisitor(banPage); });
    }, &TDeskEnabling::add, TDeskCommand::Add);
    rule(PXDeleteVisitor, [this] { FCommands->DeleteVisitor(pgeInmatesAndAllVisitors->currentIndex() == pgBanVisitors); }, &TDeskEnabling::del,
         TDeskCommand::Delete);
    rule(actAllowVisitorToVisit, [this] { FCommands->AllowVisitor(); }, &TDeskEnabling::allowVisitor, TDeskCommand::AllowVisitor);
    rule(actDisallowVisitor, [this] { FCommands->DisallowVisitor(); }, &TDeskEnabling::disallowVisitor, TDeskCommand::DisallowVisitor);
    rule(actOptions, [] {}, &TDeskEnabling::options);
    // The inmate's visitation restriction, with the list timer stopped while its dialogs are open.
    const auto restriction = [this](bool (TPXRestrictionCommands::*command)()) {
        // The command is a pointer to a member function, so adding, cancelling and editing a
        // restriction share this one path. The unique_ptr is dereferenced first because it has no
        // ->* operator. Without FRestrictions nothing happens.
        if (FRestrictions) WithRefreshStopped([this, command] { ((*FRestrictions).*command)(); });
    };
    rule(actDisallowInamteVisits, [restriction] { restriction(&TPXRestrictionCommands::AddRestriction); }, &TDeskEnabling::disallowInmate,
         TDeskCommand::DisallowInmate);
    rule(actAllowInmateVisit, [restriction] { restriction(&TPXRestrictionCommands::CancelRestriction); }, &TDeskEnabling::allowInmate,
         TDeskCommand::AllowInmate);
    // A comment of the visit log, or the restriction of the restriction log's tab.
    FActions->bind(actEditLogCommentOrInmateRestriction, [this, restriction] {
        // The detail tab in front alone decides between the two edits. This action is bound
        // directly, not through `rule`, because it depends on two flags and also sets a caption.
        if (pgctrlVisitorsAndLog->currentIndex() == dtRestrictionLog) restriction(&TPXRestrictionCommands::EditRestriction);
        else FCommands->EditLogComment();
    }, [this] {
        // This rule has a side effect: it keeps the button's caption in step with what would be
        // edited. The text is set only when it differs, since the rule runs at each update, and an
        // empty caption leaves the old one standing.
        const TDeskEnabling e = Enabling();
        if (!e.editCaption.isEmpty() && btnEditLogComment->text() != e.editCaption) btnEditLogComment->setText(e.editCaption);
        return e.editComment || e.editRestriction;
    });
    FActions->bind(PXHelp, [this] { PXHelpExecute(); }, [] { return true; });
    FActions->bind(PXAbout, [] { ShowAbout(); }, [] { return true; });
    FActions->bind(PXCloseMainForm, [this] { PXCloseMainFormExecute(); });
    FActions->bind(actFind, [this] { if (FPanels) FPanels->actFindExecute(); }, [this] { return FPanels != nullptr; });

    // The booking side's windows, where the program has them.
    actBookings = FActions->add("actBookings", QStringLiteral("Bookings"));
    // ShowBookings may be unset. The rule tests it, and dtmVisit, before the handler may use
    // either.
    FActions->bind(actBookings, [] { PXBookingWindows().ShowBookings(dtmVisit->xsFACICODE, dtmVisit->xsFACIDESC); },
                   [] { return dtmVisit && static_cast<bool>(PXBookingWindows().ShowBookings); });
    actInmateRecord = FActions->add("actInmateRecord", QStringLiteral("Inmate Record"));
    FActions->bind(actInmateRecord, [this] {
        WithRefreshStopped([] {
            // The record is that of the current row of whichever inmate list is in use. The last
            // argument is true when that list is qryJailHistory.
            plat::Dataset *inmates = dtmVisit->xtTableInUse;
            PXBookingWindows().ViewInmateRecord(inmates->fieldByName(QStringLiteral("BOOKNO")).asString(),
                                                inmates->fieldByName(QStringLiteral("UNIQUEKEY")).asString(),
                                                inmates == dtmVisit->qryJailHistory);
        });
    }, [this] {
        // The handler reads the current row without tests of its own, so this rule has to ensure
        // an open list with at least one row. The null and isActive tests come before isEmpty.
        const plat::Dataset *inmates = dtmVisit ? dtmVisit->xtTableInUse.data() : nullptr;
        return PXBookingWindows().ViewInmateRecord && pgeInmatesAndAllVisitors->currentIndex() == pgInmates && inmates &&
               inmates->isActive() && !inmates->isEmpty();
    });
}

// ---------------------------------------------------------------- change of facility

void TfrmPXMainMenu::PXChangeFacilityExecute()
{
    if (!dtmVisit || !dtmJAILCFG) return;
    TdtmVisit &v = *dtmVisit;
    plat::ActionList::guard([&] {
        // Leaving the lookup without a choice returns here, before anything of the present
        // facility has changed.
        if (!v.ExecuteLookupDialog(v.dlstSelectFaci, *dtmJAILCFG->tblCFGFACI)) return;
        // The QPointer turns null if the window is destroyed early, and deleting null does
        // nothing, so the guard below cannot delete it twice.
        QPointer<TfrmJail_Progress> progress = ShowProgress(QStringLiteral("Please wait while facility settings load."), 45);
        const auto closeProgress = qScopeGuard([&] { delete progress.data(); });

        // The facility is taken over first, because the next step reads its code from the data
        // module to move the lists.
        TakeFacility(v, *dtmJAILCFG->tblCFGFACI);
        // With the stride of 45 percent given above, two steps reach 90 and the third passes 100.
        for (int i = 0; i < 3; ++i) progress->prgJAIL->stepIt();
        MoveListsToFacility(v, v.xsFACICODE.trimmed());
        // Panels, waiting list and page follow only after the lists have moved, so they work on
        // the new facility's rows.
        if (FPanels) FPanels->UpdateFACIChange();
        RefreshWaitingListTab();
        // The page's own lists follow its rules again (the visitors of the inmate shown, of the visiting inmate).
        pgeInmatesAndAllVisitorsChange();
        setWindowTitle(VisitorsTitle());
    });
}

// ---------------------------------------------------------------- enabling, help
void TfrmPXMainMenu::UpdateActions() { FActions->update(); }

// Without the data module a default TDeskEnabling is returned, because Facts() must not be called
// then.
TDeskEnabling TfrmPXMainMenu::Enabling() const { return dtmVisit ? DeskEnabling(Facts()) : TDeskEnabling(); }

// Needs dtmVisit; both callers test it first. The facts from the data come from ReadDeskFacts, and
// the window then adds what only it knows.
TDeskFacts TfrmPXMainMenu::Facts() const
{
    TDeskFacts f = ReadDeskFacts(*dtmVisit, dbgActiveInmates->dataSet(), FEditInmateVisitRestrictionAccess);
    // The tab index is cast straight to the enum, so the order of the tabs must match the
    // enumerators: 0 for inmates up to 4 for the waiting list. The detail tabs below depend on
    // their order in the same way.
    f.page = TDeskFacts::TPage(pgeInmatesAndAllVisitors->currentIndex());
    f.detailTab = TDeskFacts::TDetailTab(pgctrlVisitorsAndLog->currentIndex());
    // isVisibleTo(this) tells whether the tabs would show if the window did, so the answer also
    // holds before the window is on screen.
    f.detailOpen = InmateVisitorsVisible() && pgctrlVisitorsAndLog->isVisibleTo(this);
    f.currentInmates = FActiveInmatesSelected;
    const plat::Dataset *facilities = dtmJAILCFG ? dtmJAILCFG->tblCFGFACI : nullptr;
    // A missing or closed facility table counts as 0 facilities.
    f.facilities = facilities && facilities->isActive() ? facilities->recordCount() : 0;
    return f;
}

void TfrmPXMainMenu::PXHelpExecute() { TPXDeskHelp::ShowContents(); }

// ---------------------------------------------------------------- check-in and check-out

TCheckInDesk TfrmPXMainMenu::CheckInDesk()
{
    // The walk reaches the window only through these callbacks. They capture `this` and read the
    // widgets when called, so they must not outlive the window.
    TCheckInDesk desk;
    desk.WaitingPageShown = [this] { return pgeInmatesAndAllVisitors->currentIndex() == pgWaitingList; };
    desk.TickedWaitingRows = [this] { return dbgWaitingList->markedKeys(); };
    // An empty key clears all the ticks; any other key unticks just that row.
    desk.Untick = [this](const QString &key) {
        if (key.isEmpty()) dbgWaitingList->clearMarks();
        else dbgWaitingList->setMarked(key, false);
    };
    desk.ShowCurrentInmates = [this] { SetActiveInmatesSelected(true); };
    desk.SearchInmate = [this](const QString &bookNo) {
        if (FPanels) FPanels->SearchInmateByBookNo(bookNo);
    };
    desk.RestoreInmateSearch = [this] {
        if (FPanels) FPanels->RestoreInmateSearch();
    };
    // The caption follows the list by itself (ShowWaitingListCount); the ticks are counted again.
    desk.WaitingListRead = [this] { FWaitingListPage->ShowSelectedCount(); };
    desk.WhileCheckingOut = [this](const std::function<void()> &checkOuts) { WithRefreshStopped(checkOuts); };
    desk.CheckedOut = [this] { AfterCheckOut(); };
    return desk;
}

// Returns false without starting when the data module or the walk is missing, otherwise the walk's
// own result. The commands are updated whether or not the check-in succeeded.
bool TfrmPXMainMenu::CheckInVisitor(bool AfterCheckOut)
{
    if (!dtmVisit || !FWalk) return false;
    const bool result = FWalk->CheckInVisitor(AfterCheckOut);
    FActions->scheduleUpdate();
    return result;
}

// No update of the commands is asked for here: WithRefreshStopped, which the walk receives as
// WhileCheckingOut, schedules it.
void TfrmPXMainMenu::CheckOutVisitor(bool OfferNextWaiting) { if (dtmVisit && FWalk) FWalk->CheckOutVisitor(OfferNextWaiting); }

void TfrmPXMainMenu::actCheckOutAllExecute() { if (dtmVisit && FWalk) FWalk->CheckOutAll(); }

// Despite the parameter's name, adding a visitor, the restriction commands and the inmate record
// run through here too. Calls run `checkOuts` before returning, so lambdas passed in may capture
// locals.
void TfrmPXMainMenu::WithRefreshStopped(const std::function<void()> &checkOuts)
{
    tmrBlinkVisitTimeToday->stop();
    tmrVisitorsAndInmates->stop();
    checkOuts();
    // Starting the timer begins a full interval again. The blink timer stays stopped; here only
    // AfterCheckOut starts it.
    tmrVisitorsAndInmates->start();
    FActions->scheduleUpdate();
}

void TfrmPXMainMenu::AfterCheckOut()
{
    if (!dtmVisit || pgeInmatesAndAllVisitors->currentIndex() != pgCurrentlyVisiting) return;
    // 59 leaves the counter one short of 60, so the 60-second re-read falls due almost at once
    // instead of up to a minute later. Without FRefresh the query is re-read directly.
    if (FRefresh) FRefresh->SetRefreshVisitTabCounter(59);
    else RefreshQuery(*dtmVisit->qryCurrentlyVisiting, true);
    // Needed because WithRefreshStopped stopped the blinking before the check-outs.
    tmrBlinkVisitTimeToday->start();
}

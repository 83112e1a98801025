/*
 * Checks the rules that decide which commands the visitation desk offers and what it says about
 * those it withholds. The facts (page, rows, rights) are filled in by hand, so no window or
 * database is set up. Apart from the row commands, the tests start from one baseline with
 * everything granted and change a few facts, so that a difference in the answer comes from these
 * alone. The flags of DeskEnabling are turned into a list of names, while DeskDisabledReason and
 * DeskRowCommandWhy answer with a sentence, where an empty one means that nothing stands in the
 * way.
 */
#include "visitation/desk/PXDeskEnabling.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// The enabling rules of the desk's commands as one table: page by page with
// full rights, then what each right and row takes away.
namespace {

using F = TDeskFacts;

// Full rights, a current inmate who may have visits, an allowed visitor who is
// not visiting and has no visits logged; someone waits and someone visits.
F fullRights(F::TPage page)
{
    // Facts not set below keep the defaults of TDeskFacts, and the cases lean on them:
    // currentInmates has to start true, since the released cases switch it off, and visitorActive,
    // visitLogRows and the two juvenile facts have to start false.
    F f;
    f.page = page;
    f.detailOpen = true;
    // One level goes to all eight rights. The cases lower single ones to LA, which they call
    // limited, or to XX, which they call no right; an unknown code such as ZZ has to count like no
    // right.
    f.module = f.addVisitors = f.deleteVisitors = f.allowDisallow = f.checkIn = f.checkOut = f.editRestriction = f.viewJuvenile =
        QStringLiteral("FA");
    f.inmateRow = f.inmateAllowVisit = true;
    f.visitorRow = true;
    // The cases use 1 for an allowed visitor, 0 for a disallowed one and 2 for a banned one.
    f.visitorStatus = 1;
    // The lists have rows whatever the page, so that the page itself decides and not an empty
    // list.
    f.inmateVisitorRows = f.waitingRows = f.visitingRows = true;
    f.facilities = 1;
    return f;
}

// The commands enabled, by name, in a fixed order.
QStringList enabled(const TDeskEnabling &e)
{
    // The order here is the order of the names in the result, so the expected strings have to
    // follow it. A flag added to TDeskEnabling stays invisible to the table tests until it is
    // entered here.
    const std::pair<const char *, bool> all[] = {
        {"view", e.view}, {"add", e.add}, {"delete", e.del}, {"checkIn", e.checkIn}, {"checkOut", e.checkOut},
        {"checkOutAll", e.checkOutAll}, {"allowVisitor", e.allowVisitor}, {"disallowVisitor", e.disallowVisitor},
        {"allowInmate", e.allowInmate}, {"disallowInmate", e.disallowInmate}, {"editComment", e.editComment},
        {"editRestriction", e.editRestriction}, {"addToWaitList", e.addToWaitList}, {"removeFromWaitList", e.removeFromWaitList},
        {"reports", e.reports}, {"options", e.options}, {"changeFacility", e.changeFacility}};
    QStringList out;
    for (const auto &[name, on] : all)
        if (on) out << QLatin1String(name);
    return out;
}

// Skipping empty parts makes an empty string an empty list, which is how a case expects no command
// at all. Stray blanks in the expected text do no harm either.
QStringList names(const char *list) { return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts); }

struct Case {
    const char *what;
    F::TPage page;
    // An empty function stands for the unchanged baseline. Calling one would throw
    // std::bad_function_call, so the loop asks first.
    std::function<void(F &)> change;
    const char *expected;
};

TEST(DeskEnabling, ThePartsTablePageByPage)
{
    // Each row names the whole set of enabled commands, so one that wrongly appears fails the case
    // just as a missing one does. Read a row against the baseline of its page: with visits logged,
    // the inmates page loses delete and nothing else; with a disallowed visitor it loses checkIn,
    // disallowVisitor and addToWaitList but gains allowVisitor.
    const QList<Case> cases{
        // Full rights on each page.
        {"inmates", F::Inmates, {}, "view add delete checkIn disallowVisitor disallowInmate addToWaitList reports options"},
        {"all visitors", F::AllVisitors, {}, "view disallowVisitor disallowInmate reports options"},
        {"banned visitors", F::BanVisitors, {}, "view add delete disallowInmate reports options"},
        {"currently visiting", F::CurrentlyVisiting, {}, "view checkOut checkOutAll disallowInmate reports options"},
        {"waiting list", F::WaitingList, {}, "checkIn disallowInmate removeFromWaitList reports options"},
        {"other page", F::Other, {}, "disallowInmate reports options"},
        // Rows.
        {"visiting visitor of the inmate", F::Inmates, [](F &f) { f.visitorActive = true; },
         "view add checkOut disallowInmate reports options"},
        {"disallowed visitor of the inmate", F::Inmates, [](F &f) { f.visitorStatus = 0; },
         "view add delete allowVisitor disallowInmate reports options"},
        {"visitor with visits logged", F::Inmates, [](F &f) { f.visitLogRows = true; },
         "view add checkIn disallowVisitor disallowInmate addToWaitList reports options"},
        {"inmate without visits", F::Inmates, [](F &f) { f.inmateAllowVisit = false; },
         "view delete disallowVisitor allowInmate reports options"},
        {"released inmates", F::Inmates, [](F &f) { f.currentInmates = false; }, "view reports options"},
        {"detail tabs closed", F::Inmates, [](F &f) { f.detailOpen = false; }, "add disallowInmate reports options"},
        {"visiting visitor on all visitors", F::AllVisitors, [](F &f) { f.visitorActive = true; },
         "view checkOut disallowInmate reports options"},
        {"nobody waits", F::WaitingList, [](F &f) { f.waitingRows = false; }, "disallowInmate reports options"},
        {"nobody visits", F::CurrentlyVisiting, [](F &f) { f.visitingRows = false; }, "view checkOut disallowInmate reports options"},
        {"two facilities", F::Other, [](F &f) { f.facilities = 2; }, "disallowInmate reports options changeFacility"},
        // Rights.
        {"limited check-in: only from the waiting list", F::Inmates, [](F &f) { f.checkIn = QStringLiteral("LA"); },
         "view add delete disallowVisitor disallowInmate reports options"},
        {"limited check-in on the waiting list", F::WaitingList, [](F &f) { f.checkIn = QStringLiteral("LA"); },
         "checkIn disallowInmate removeFromWaitList reports options"},
        {"limited check-out: only from the visits", F::AllVisitors,
         [](F &f) {
             // Both facts are needed: without a visiting visitor checkOut is off on this page
             // anyway, and the case would say nothing about the right. With full rights the same
             // visitor can be checked out, as the case of the visiting visitor on all visitors
             // shows.
             f.checkOut = QStringLiteral("LA");
             f.visitorActive = true;
         },
         "view disallowInmate reports options"},
        {"limited check-out on the visits", F::CurrentlyVisiting, [](F &f) { f.checkOut = QStringLiteral("LA"); },
         "view checkOut checkOutAll disallowInmate reports options"},
        {"no check-out right: nobody checked out at once either", F::CurrentlyVisiting, [](F &f) { f.checkOut = QStringLiteral("XX"); },
         "view disallowInmate reports options"},
        {"limited delete on the inmates", F::Inmates, [](F &f) { f.deleteVisitors = QStringLiteral("LA"); },
         "view add delete checkIn disallowVisitor disallowInmate addToWaitList reports options"},
        {"limited delete on the banned", F::BanVisitors, [](F &f) { f.deleteVisitors = QStringLiteral("LA"); },
         "view add disallowInmate reports options"},
        {"an unknown level counts for nothing", F::BanVisitors, [](F &f) { f.addVisitors = QStringLiteral("ZZ"); },
         "view delete disallowInmate reports options"},
        {"limited restriction right", F::Other, [](F &f) { f.editRestriction = QStringLiteral("LA"); }, "disallowInmate reports options"},
        {"no restriction right", F::Other, [](F &f) { f.editRestriction = QStringLiteral("XX"); }, "reports options"},
        // Juveniles without the right to see them.
        {"juvenile inmate hidden", F::Inmates,
         [](F &f) {
             // A juvenile inmate in front with the right withheld takes away everything, even
             // options, which every other case of this table keeps.
             f.viewJuvenile = QStringLiteral("XX");
             f.inmateJuvenile = true;
         },
         ""},
        {"juvenile visitor row hidden", F::AllVisitors,
         [](F &f) {
             // What concerns the visitor row goes, view and disallowVisitor; the inmate is no
             // juvenile, so disallowInmate stays. The reports go with the right itself, as the
             // next case shows with adult rows.
             f.viewJuvenile = QStringLiteral("XX");
             f.visitorJuvenile = true;
         },
         "disallowInmate options"},
        {"adult rows with the right withheld", F::AllVisitors, [](F &f) { f.viewJuvenile = QStringLiteral("XX"); },
         "view disallowVisitor disallowInmate options"},
    };
    for (const Case &c : cases) {
        F f = fullRights(c.page);
        if (c.change) c.change(f);
        // Joined into one string, a failure prints both lists in full, and the order of the names
        // counts as well.
        EXPECT_EQ(enabled(DeskEnabling(f)).join(u' ').toStdString(), names(c.expected).join(u' ').toStdString()) << c.what;
    }
}

// The edit command follows the detail tab in front: its caption and its right.
TEST(DeskEnabling, TheEditCommandFollowsTheDetailTab)
{
    // A case sets the rows of both logs, so that it can fill a log whose tab is not in front and
    // show that this enables nothing.
    struct EditCase {
        const char *what;
        F::TDetailTab tab;
        bool logRows, restrictionRows;
        // Status of the restriction row: 0 holds and may be edited, 1 is cancelled; the visit log
        // cases put -1, as they have no restriction row.
        int restrictionStatus;
        // The caption belongs to the tab and stays when the command is off: the empty visit log
        // still reads Edit Comment.
        const char *caption;
        bool comment, restriction;
    };
    const QList<EditCase> cases{
        {"visitors tab", F::InmateVisitors, true, true, 0, "", false, false},
        {"visit log", F::VisitorLog, true, false, -1, "Edit Comment", true, false},
        {"empty visit log", F::VisitorLog, false, false, -1, "Edit Comment", false, false},
        {"restriction holding", F::RestrictionLog, false, true, 0, "Edit Restriction", false, true},
        {"restriction cancelled", F::RestrictionLog, false, true, 1, "Edit Restriction", false, false},
    };
    for (const EditCase &c : cases) {
        F f = fullRights(F::Inmates);
        f.detailTab = c.tab;
        f.visitLogRows = c.logRows;
        f.restrictionLogRows = c.restrictionRows;
        f.restrictionStatus = c.restrictionStatus;
        const TDeskEnabling e = DeskEnabling(f);
        EXPECT_EQ(e.editCaption, QLatin1String(c.caption)) << c.what;
        EXPECT_EQ(e.editComment, c.comment) << c.what;
        EXPECT_EQ(e.editRestriction, c.restriction) << c.what;
        // Only the page changes, the tab and its rows stay as they were; where an edit command was
        // on, leaving the inmates page has to turn it off.
        f.page = F::AllVisitors;
        EXPECT_FALSE(DeskEnabling(f).editComment || DeskEnabling(f).editRestriction) << c.what << " on all visitors";
    }
}

// A limited module level leaves no command that writes on any page, whatever the rows.
TEST(DeskEnabling, ALimitedModuleLevelWritesNothingAnywhere)
{
    for (F::TPage page : {F::Inmates, F::AllVisitors, F::BanVisitors, F::CurrentlyVisiting, F::WaitingList, F::Other}) {
        // The three low bits of the counter run through all eight combinations of the row facts.
        // For rows = 5, binary 101, the inmate may have visits, the visitor is not visiting and
        // his status is 0, disallowed.
        for (int rows = 0; rows < 8; ++rows) {
            F f = fullRights(page);
            // Only the module level drops; the single rights stay full and must not make up for
            // it.
            f.module = QStringLiteral("LA");
            f.inmateAllowVisit = rows & 1;
            f.visitorActive = rows & 2;
            f.visitorStatus = rows & 4 ? 0 : 1;
            const QStringList on = enabled(DeskEnabling(f));
            // These names have to be spelled as in enabled(): one that does not occur there would
            // pass without testing anything.
            for (const char *writes : {"add", "delete", "checkIn", "checkOut", "checkOutAll", "allowVisitor", "disallowVisitor",
                                       "allowInmate", "disallowInmate", "addToWaitList", "removeFromWaitList"})
                EXPECT_FALSE(on.contains(QLatin1String(writes))) << writes << " on page " << page << ", rows " << rows;
        }
    }
}

// The Reports menu's reports of the inmate or visitor in front and the
// inmate's record say which page (or row) they need.
TEST(DeskEnabling, TheRowCommandsSayWhichPageTheyNeed)
{
    using R = TDeskRowCommand;
    // Rights are not passed in here, only the page, the inmate row and the command. In the
    // refusals from another page the inmate row is present, so the page alone is the cause. On the
    // inmates page the visitation form goes through without a row, while the visitor list and the
    // record need one.
    const struct {
        const char *what;
        F::TPage page;
        bool inmateRow;
        R command;
        const char *reason;
    } cases[] = {
        {"visitor log on the inmates", F::Inmates, true, R::VisitorLog, ""},
        {"visitor log on the waiting list", F::WaitingList, true, R::VisitorLog, "Print a visitor's log from a list of visitors."},
        {"visitation form on the inmates", F::Inmates, false, R::InmateVisitationForm, ""},
        {"visitation form elsewhere", F::AllVisitors, true, R::InmateVisitationForm, "Print an inmate's reports from the Inmate Selection page."},
        {"visitor list without an inmate", F::Inmates, false, R::InmateVisitorList, "No inmate is selected."},
        {"record elsewhere", F::CurrentlyVisiting, true, R::InmateRecord, "Open an inmate's record from the Inmate Selection page."},
        {"record without an inmate", F::Inmates, false, R::InmateRecord, "No inmate is selected."},
    };
    for (const auto &c : cases) EXPECT_EQ(DeskRowCommandWhy(c.page, c.inmateRow, c.command), QString::fromLatin1(c.reason)) << c.what;
}

} // namespace

namespace {

// A disabled command says why: the officer's rights first, then what the rows
// say (a restricted inmate, a banned or disallowed visitor); an enabled one
// says nothing.
TEST(DeskEnabling, ADisabledCommandSaysWhy)
{
    using C = TDeskCommand;
    // A case without a change relies on the baseline itself: its visitor is not visiting, so
    // CheckOut is refused at once. This test compares the text and not the flag, so a rule that
    // changes needs its cases here as well as in the table of enabled commands.
    const struct {
        const char *what;
        F::TPage page;
        std::function<void(F &)> change;
        C command;
        const char *reason;
    } cases[] = {
        {"enabled", F::Inmates, {}, C::CheckIn, ""},
        {"restricted inmate", F::Inmates, [](F &f) { f.inmateAllowVisit = false; }, C::CheckIn, "The inmate is restricted from visitation."},
        {"restricted inmate, add", F::Inmates, [](F &f) { f.inmateAllowVisit = false; }, C::Add, "The inmate is restricted from visitation."},
        {"banned visitor", F::Inmates, [](F &f) { f.visitorStatus = 2; }, C::CheckIn, "The visitor is banned."},
        {"disallowed visitor", F::Inmates, [](F &f) { f.visitorStatus = 0; }, C::CheckIn, "The visitor is not allowed to visit."},
        {"limited module", F::Inmates, [](F &f) { f.module = QStringLiteral("LA"); }, C::CheckIn,
         "Your access level does not allow this command."},
        {"no check-in right", F::WaitingList, [](F &f) { f.checkIn = QStringLiteral("XX"); }, C::CheckIn,
         "Your access level does not allow this command."},
        {"not visiting", F::Inmates, {}, C::CheckOut, "The visitor is not visiting."},
        {"visiting", F::Inmates, [](F &f) { f.visitorActive = true; }, C::CheckIn, "The visitor is visiting already."},
        {"logged visits", F::Inmates, [](F &f) { f.visitLogRows = true; }, C::Delete, "A visitor with visits in the log cannot be deleted."},
        {"released", F::Inmates, [](F &f) { f.currentInmates = false; }, C::CheckIn, "A released inmate takes no visits."},
        {"nobody waiting", F::WaitingList, [](F &f) { f.waitingRows = false; }, C::CheckIn, "Nobody is waiting."},
        {"juvenile", F::Inmates, [](F &f) { f.viewJuvenile = QStringLiteral("XX"); }, C::Reports,
         "Your access level does not allow juvenile records, and so the reports."},
        {"restricted already", F::Inmates, [](F &f) { f.inmateAllowVisit = false; }, C::DisallowInmate,
         "The inmate is restricted from visitation already."},
        {"no restriction right", F::Inmates, [](F &f) { f.editRestriction = QStringLiteral("XX"); }, C::DisallowInmate,
         "Your access level does not allow this command."},
        {"export, juveniles full", F::Inmates, {}, C::ExportInmates, ""},
        {"export, juveniles limited", F::Inmates, [](F &f) { f.viewJuvenile = QStringLiteral("LA"); }, C::ExportInmates,
         "Your access level does not allow full access to juvenile records, and so the export of the inmate list."},
        {"waiting list, someone waiting", F::WaitingList, {}, C::AddToWaitList, "Add to the waiting list from the Inmate Selection page."},
        {"no visitor list", F::Inmates, [](F &f) { f.inmateVisitorRows = false; }, C::AddToWaitList, "The inmate's visitor list is empty."},
        {"edit, first tab", F::Inmates, {}, C::EditLog,
         "Edit a comment on the tab Selected Visitor Log, a restriction on the tab Inmate Visitation Restriction Log."},
        {"edit, no visits", F::Inmates, [](F &f) { f.detailTab = F::VisitorLog; }, C::EditLog, "The visitor log has no visit."},
        {"edit, cancelled restriction", F::Inmates,
         [](F &f) {
             // All three facts lead to this reason: the tab picks the restriction, the row makes
             // one exist, and status 1 cancels it. With status 0 the same facts would enable the
             // edit.
             f.detailTab = F::RestrictionLog;
             f.restrictionLogRows = true;
             f.restrictionStatus = 1;
         },
         C::EditLog, "Only an active restriction is edited."},
        {"edit, no restriction right", F::Inmates,
         [](F &f) {
             // No restriction row is set up here, since the right is asked before the rows.
             f.detailTab = F::RestrictionLog;
             f.editRestriction = QStringLiteral("XX");
         },
         C::EditLog, "Your access level does not allow this command."},
    };
    for (const auto &c : cases) {
        F f = fullRights(c.page);
        if (c.change) c.change(f);
        EXPECT_EQ(DeskDisabledReason(f, c.command), QString::fromLatin1(c.reason)) << c.what;
    }
}

} // namespace

// The enabling of the watch and special-requirement commands, the end date
// that never lies before the start, and the watch report's range of minutes.
#include "recordview/specials/SpecialRequirements.h"
#include "recordview/watches/WatchCommands.h"
#include "recordview/watches/WatchLogReport.h"

#include <QList>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace {

// The starting point from which each case takes something away, so a changed answer points to that
// one change. Status is not set here and keeps its default, for which the first case expects all
// five commands and the plain caption.
TWatchRulesInput allFull()
{
    TWatchRulesInput in;
    in.Module = in.Suspend = in.Complete = QStringLiteral("FA");
    in.HasWatch = true;
    return in;
}

// add, edit, suspend, complete, print
QString watchCommands(const TWatchRules &r)
{
    QString s;
    // The position in the string stands for the command, so the calls must keep this order.
    // "10001" reads as add and print enabled, with edit, suspend and complete disabled.
    for (bool on : {r.AddWatch(), r.EditWatch(), r.SuspendWatch(), r.CompleteWatch(), r.PrintWatch()}) s += on ? u'1' : u'0';
    return s;
}

} // namespace

// Checks the five commands and the caption of the suspend command together, since the caption
// depends on the watch's status and on whether the command can be used.
TEST(WatchRules, CommandsFollowTheWatchTheRecordAndTheRights)
{
    struct Case {
        const char *what;
        // Works on a copy of the full input, before the rules are built from it.
        std::function<void(TWatchRulesInput &)> change;
        const char *enabled;
        const char *caption;
    };
    // A completed watch or an empty list still lets a new watch be added, "10001" and "10000",
    // whereas release, view mode and a limited booking level take adding away too. Printing needs
    // a watch but no full booking level. A limited suspend or complete right clears its own digit
    // alone: "11011" and "11101".
    const QList<Case> cases{
        {"active watch, every right", [](TWatchRulesInput &) {}, "11111", "S&uspend"},
        {"suspended watch", [](TWatchRulesInput &in) { in.Status = TWatchStatus::Suspended; }, "11111", "UnS&uspend"},
        {"completed watch: only printed", [](TWatchRulesInput &in) { in.Status = TWatchStatus::Complete; }, "10001", "S&uspend"},
        {"no watch: only added", [](TWatchRulesInput &in) { in.HasWatch = false; }, "10000", "S&uspend"},
        {"released booking: only printed", [](TWatchRulesInput &in) { in.Released = true; }, "00001", "S&uspend"},
        {"view mode: only printed, a suspended watch keeps the plain caption",
         [](TWatchRulesInput &in) {
             // Both are set because a suspended watch would otherwise carry "UnS&uspend"; the row
             // shows that view mode wins over the status.
             in.ViewMode = true;
             in.Status = TWatchStatus::Suspended;
         },
         "00001", "S&uspend"},
        {"booking level limited", [](TWatchRulesInput &in) { in.Module = QStringLiteral("LA"); }, "00001", "S&uspend"},
        {"suspend right limited", [](TWatchRulesInput &in) { in.Suspend = QStringLiteral("LA"); }, "11011", "S&uspend"},
        {"complete right none", [](TWatchRulesInput &in) { in.Complete = QStringLiteral("XX"); }, "11101", "S&uspend"},
    };
    for (const Case &c : cases) {
        // Taken anew for each row, so that no change carries over to the next one.
        TWatchRulesInput in = allFull();
        c.change(in);
        const TWatchRules rules{in};
        EXPECT_EQ(watchCommands(rules), QLatin1String(c.enabled)) << c.what;
        EXPECT_EQ(rules.SuspendCaption(), QLatin1String(c.caption)) << c.what;
    }
}

// Add, edit and delete are compared one by one, because they do not hang on the same right: the
// input has a level for adding and one for deleting, and none is set for editing.
TEST(SpecialRequirementRules, ViewModeAndReleaseLeaveNothingToChange)
{
    struct Case {
        const char *what;
        std::function<void(TSpecialRequirementRulesInput &)> change;
        bool add, edit, remove;
    };
    // Editing follows the add right: with Add at "LA" both are refused and delete stays. Delete at
    // "XX" takes only itself away, and a missing row leaves adding open.
    const QList<Case> cases{
        {"every right, a row", [](TSpecialRequirementRulesInput &) {}, true, true, true},
        {"no row: only added", [](TSpecialRequirementRulesInput &in) { in.HasRow = false; }, true, false, false},
        {"view mode", [](TSpecialRequirementRulesInput &in) { in.ViewMode = true; }, false, false, false},
        {"released booking", [](TSpecialRequirementRulesInput &in) { in.Released = true; }, false, false, false},
        {"add right limited: delete only", [](TSpecialRequirementRulesInput &in) { in.Add = QStringLiteral("LA"); }, false, false, true},
        {"delete right none", [](TSpecialRequirementRulesInput &in) { in.Delete = QStringLiteral("XX"); }, true, true, false},
        {"booking level limited", [](TSpecialRequirementRulesInput &in) { in.Module = QStringLiteral("LA"); }, false, false, false},
    };
    for (const Case &c : cases) {
        TSpecialRequirementRulesInput in;
        in.Module = in.Add = in.Delete = QStringLiteral("FA");
        // Without a row editing and deleting would be off in every case, whatever the rights.
        in.HasRow = true;
        c.change(in);
        const TSpecialRequirementRules rules{in};
        EXPECT_EQ(rules.AddRecord(), c.add) << c.what;
        EXPECT_EQ(rules.EditRecord(), c.edit) << c.what;
        EXPECT_EQ(rules.DeleteRecord(), c.remove) << c.what;
    }
}

// Every watch and special-requirement command that is disabled says what
// would enable it, and one that is enabled says nothing.
TEST(RecordListRules, DisabledCommandsSayWhatWouldEnableThem)
{
    // One change works on both inputs, so a condition such as view mode is checked on watches and
    // requirements in the same row. An empty text means the command is expected to be enabled.
    const struct {
        const char *what;
        std::function<void(TWatchRulesInput &, TSpecialRequirementRulesInput &)> change;
        const char *editWatch, *suspendWatch, *deleteRequirement;
    } cases[] = {
        {"every right, a row", [](TWatchRulesInput &, TSpecialRequirementRulesInput &) {}, "", "", ""},
        {"view mode",
         [](TWatchRulesInput &w, TSpecialRequirementRulesInput &r) { w.ViewMode = r.ViewMode = true; },
         "The booking is open for viewing only.", "The booking is open for viewing only.", "The booking is open for viewing only."},
        {"released",
         [](TWatchRulesInput &w, TSpecialRequirementRulesInput &r) { w.Released = r.Released = true; },
         "The inmate is released already.", "The inmate is released already.", "The inmate is released already."},
        {"no row",
         [](TWatchRulesInput &w, TSpecialRequirementRulesInput &r) {
             w.HasWatch = false;
             r.HasRow = false;
         },
         "The list has no watch.", "The list has no watch.", "The list has no record."},
        {"a completed watch, no delete right",
         [](TWatchRulesInput &w, TSpecialRequirementRulesInput &r) {
             // A finished watch gives its own reason for edit and suspend, although every watch
             // right is full.
             w.Status = TWatchStatus::Complete;
             r.Delete = QStringLiteral("LA");
         },
         "The watch is complete.", "The watch is complete.", "Your access level does not allow deleting special requirements."},
        {"no suspend right, no row to delete and no right either",
         [](TWatchRulesInput &w, TSpecialRequirementRulesInput &r) {
             w.Suspend = QStringLiteral("XX");
             // Two reasons hold at once here, no right and no row. The expected text names the
             // right, so the right is asked before the list.
             r.Delete = QStringLiteral("XX");
             r.HasRow = false;
         },
         "", "Your access level does not allow suspending watches.", "Your access level does not allow deleting special requirements."},
        {"booking level limited",
         [](TWatchRulesInput &w, TSpecialRequirementRulesInput &r) { w.Module = r.Module = QStringLiteral("LA"); },
         "Your login may not change bookings.", "Your login may not change bookings.", "Your login may not change bookings."},
    };
    for (const auto &c : cases) {
        // Both inputs start with every right and a row, so the texts come from the row's change
        // alone.
        TWatchRulesInput watchIn = allFull();
        TSpecialRequirementRulesInput requirementIn;
        requirementIn.Module = requirementIn.Add = requirementIn.Delete = QStringLiteral("FA");
        requirementIn.HasRow = true;
        c.change(watchIn, requirementIn);
        const TWatchRules watch{watchIn};
        const TSpecialRequirementRules requirement{requirementIn};
        // The wording is fixed for these three commands; the pairs below compare the other
        // commands only by whether a text is there.
        EXPECT_EQ(watch.EditWatchWhy(), QLatin1String(c.editWatch)) << c.what;
        EXPECT_EQ(watch.SuspendWatchWhy(), QLatin1String(c.suspendWatch)) << c.what;
        EXPECT_EQ(requirement.DeleteRecordWhy(), QLatin1String(c.deleteRequirement)) << c.what;
        // All eight commands with their reasons, taken from the same two rules objects so that
        // both halves of a pair answer for the same input.
        const std::pair<bool, QString> each[] = {
            {watch.AddWatch(), watch.AddWatchWhy()},           {watch.EditWatch(), watch.EditWatchWhy()},
            {watch.SuspendWatch(), watch.SuspendWatchWhy()},   {watch.CompleteWatch(), watch.CompleteWatchWhy()},
            {watch.PrintWatch(), watch.PrintWatchWhy()},       {requirement.AddRecord(), requirement.AddRecordWhy()},
            {requirement.EditRecord(), requirement.EditRecordWhy()}, {requirement.DeleteRecord(), requirement.DeleteRecordWhy()},
        };
        // Fails in both directions: a disabled command without a reason, and an enabled one that
        // still gives a reason.
        for (const auto &[enabled, why] : each) EXPECT_EQ(enabled, why.isEmpty()) << c.what << ": " << why.toStdString();
    }
}

// The start is the first argument, the end the second, and the result is the end to use. For a
// start of 15 June an end of 14 June becomes 15 June, while 15 and 16 June stay. An invalid QDate
// sorts before every valid one, so an open end would be moved up by a bare comparison and has to
// be told apart.
TEST(SpecialRequirementRules, AnEndBeforeTheStartMovesUpToTheStart)
{
    const QDate start(2024, 6, 15);
    EXPECT_EQ(TSpecialRequirements::EndNotBeforeStart(start, QDate(2024, 6, 14)), start);
    EXPECT_EQ(TSpecialRequirements::EndNotBeforeStart(start, QDate(2024, 6, 16)), QDate(2024, 6, 16));
    EXPECT_EQ(TSpecialRequirements::EndNotBeforeStart(start, start), start);
    // An open end stays open; without a start nothing moves.
    EXPECT_FALSE(TSpecialRequirements::EndNotBeforeStart(start, QDate()).isValid());
    EXPECT_EQ(TSpecialRequirements::EndNotBeforeStart(QDate(), QDate(2024, 6, 1)), QDate(2024, 6, 1));
}

// The start loses its seconds and the end is filled up to the last millisecond of its minute, so
// an entry at 14:30:40 still falls into a range that ends at 14:30.
TEST(WatchLogRange, TheRangeTakesWholeMinutes)
{
    TWatchLogRange range;
    // 42.3 seconds would round up to 8:16; the expected 8:15:00 shows that the start is cut, not
    // rounded.
    range.TimeStart = QTime(8, 15, 42, 300);
    range.TimeEnd = QTime(14, 30, 5, 10);
    // The normalised range is a separate value, and it is the one compared below.
    const TWatchLogRange r = range.Normalised();
    EXPECT_EQ(r.TimeStart, QTime(8, 15, 0, 0));
    EXPECT_EQ(r.TimeEnd, QTime(14, 30, 59, 999));
}

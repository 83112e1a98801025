/*
 * Feeds access levels and the state of a booking into TRecordSecurity and compares which commands,
 * editors and captions come out open. The tests start from an input that grants the rights in
 * question, mostly everythingFull(), change a few fields, and only then build the rules object,
 * because it takes the input when constructed. Where a set of commands belongs together, the
 * answers are packed into one struct or a string of 0 and 1, so that a single comparison covers
 * them. The later tests also hold each command against its reason text, which must be empty
 * exactly when the command is enabled.
 */
#include "recordview/RecordSecurity.h"

#include <QList>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace {

// Every level full, a current booking being looked at.
TRecordSecurityInput everythingFull()
{
    // Flags such as Released, ViewMode, InsertState and BookingEditing are left at their defaults,
    // which here means a stored booking that is open for work but not being edited.
    TRecordSecurityInput in;
    // Pointers to the members let one loop fill them all. Levels missing from this list, such as
    // ChangeJurisdiction, AddEditCases, AllowDisallow and EditRestriction, keep their defaults,
    // and a test that asks about them has to set them itself. A level added to the input needs a
    // place here or in its test.
    for (QString *level : {&in.Module, &in.Classification, &in.Release, &in.BookInmate, &in.EditReleased, &in.MakeRecordPublic,
                           &in.CanEditBookDate, &in.EditKeepFrom, &in.EnableKeepFrom, &in.InmateHold, &in.AddVisitors, &in.AddSpecialRequirements,
                           &in.TransferInmate, &in.CellAssignments, &in.ReserveCell, &in.UnreserveCell, &in.ViewAssessment,
                           &in.SuicideTest})
        *level = QStringLiteral("FA");
    in.KeepFromRows = in.AllowVisit = in.VisitorRows = true;
    // Two is the smallest number that opens the facility commands; with one facility they are
    // refused.
    in.Facilities = 2;
    return in;
}

// What the window shows for a record: the answers a test compares at once.
struct Shown {
    // The order of the members matters: shown() and the rows of the table below both fill them by
    // position, and neighbouring bools swapped by mistake would still compile.
    bool info, jurisdiction;
    QString caption;
    bool bookingDate, group, label, releaseInfo, releaseButton, classification, keepFrom;
    // Compares member by member, so one wrong answer fails the whole row; the printed form then
    // tells which.
    bool operator==(const Shown &) const = default;
};

Shown shown(const TRecordSecurityInput &in)
{
    // All ten answers come from one rules object, listed in the order in which Shown declares its
    // members.
    const TRecordSecurity s(in);
    return {s.InfoEditors(),        s.JurisdictionEditors(), s.JurisdictionCaption(), s.ChangeBookingDate(),   s.BookingGroup(),
            s.PublicRecordLabel(),  s.ReleaseInformation(),  s.ReleaseButton(),       s.ClassificationGroups(), s.KeepFromComments()};
}

// GoogleTest finds this operator through the namespace of Shown and uses it for both sides of a
// failed comparison; without it the report would show raw bytes.
std::ostream &operator<<(std::ostream &out, const Shown &s)
{
    return out << "info " << s.info << " jurisdiction " << s.jurisdiction << " caption " << s.caption.toStdString() << " date "
               << s.bookingDate << " group " << s.group << " label " << s.label << " release " << s.releaseInfo << "/"
               << s.releaseButton << " classification " << s.classification << " keep-from " << s.keepFrom;
}

} // namespace

// A released booking: with EDIT_RELEASED only the jurisdiction, ICE number
// and SID open, "Pick", no booking date, release information without the
// button; without it "View" and nothing at all. A classification level short
// of full keeps the groups closed. View mode closes everything.
TEST(RecordSecurity, ReleasedAndViewOnlyRecordsOpenOnlyWhatTheirRightsAllow)
{
    // The caption tells what the jurisdiction editors allow: in the rows below "Pick" goes with
    // open editors and "View" with closed ones.
    const QString pick = QStringLiteral("Pick"), view = QStringLiteral("View");
    struct Case {
        const char *name;
        std::function<void(TRecordSecurityInput &)> set;
        // Read in the order of Shown: info editors, jurisdiction editors, caption, booking date,
        // booking group, public label, release information, release button, classification,
        // keep-from comments.
        Shown expected;
    };
    // A limited booking level is not the same as view mode: the booking group, fifth value, stays
    // open under "LA" and closes for viewing. An empty keep-from list closes the last value alone,
    // and a limited booking date right the fourth alone.
    const QList<Case> cases{
        {"current, full", [](TRecordSecurityInput &) {}, {true, true, pick, true, true, true, true, true, true, true}},
        {"current, booking date limited", [](TRecordSecurityInput &in) { in.CanEditBookDate = QStringLiteral("LA"); },
         {true, true, pick, false, true, true, true, true, true, true}},
        {"released, EDIT_RELEASED full", [](TRecordSecurityInput &in) { in.Released = true; },
         {false, true, pick, false, true, true, true, false, true, true}},
        {"released, EDIT_RELEASED limited",
         [](TRecordSecurityInput &in) {
             in.Released = true;
             // Released alone leaves the jurisdiction, group and release information open, as the
             // row before shows; losing this right as well closes them all and turns the caption
             // to "View".
             in.EditReleased = QStringLiteral("LA");
         },
         {false, false, view, false, false, false, false, false, false, false}},
        {"released, classification limited",
         [](TRecordSecurityInput &in) {
             in.Released = true;
             // Against the plain released row only the ninth value changes, the classification
             // groups.
             in.Classification = QStringLiteral("LA");
         },
         {false, true, pick, false, true, true, true, false, false, true}},
        {"released, no public-record right",
         [](TRecordSecurityInput &in) {
             in.Released = true;
             // Only the sixth value changes here, the public record label.
             in.MakeRecordPublic = QStringLiteral("XX");
         },
         {false, true, pick, false, true, false, true, false, true, true}},
        {"view only", [](TRecordSecurityInput &in) { in.ViewMode = true; },
         {false, false, view, false, false, false, false, false, false, false}},
        {"current, booking level limited", [](TRecordSecurityInput &in) { in.Module = QStringLiteral("LA"); },
         {false, false, view, false, true, false, false, false, false, false}},
        {"empty keep-from list", [](TRecordSecurityInput &in) { in.KeepFromRows = false; },
         {true, true, pick, true, true, true, true, true, true, false}},
    };
    for (const Case &c : cases) {
        // The copy is changed before shown() builds the rules from it, and it is thrown away after
        // the row.
        TRecordSecurityInput in = everythingFull();
        c.set(in);
        EXPECT_EQ(shown(in), c.expected) << c.name;
    }
}

// "LA" refuses like "XX" everywhere but in the commands that only look at the
// record; the holds follow their right alone, also in view mode; in view mode
// a ticked "Work Release?" still opens its type.
TEST(RecordSecurity, LimitedRefusesLikeNoneButForTheCommandsThatOnlyLook)
{
    // Both levels run through the same expectations; the two commands that look at the record are
    // the place where they part.
    for (const QString &level : {QStringLiteral("LA"), QStringLiteral("XX")}) {
        TRecordSecurityInput in = everythingFull();
        in.Module = level;
        // With an edit under way SaveCommands is open at full rights, as the stored booking in a
        // later test shows, so the refusal here comes from the booking level.
        in.BookingEditing = true;
        const TRecordSecurity s(in);
        EXPECT_FALSE(s.RecordEditable()) << level.toStdString();
        EXPECT_FALSE(s.SaveCommands()) << level.toStdString();
        EXPECT_FALSE(s.ScheduleVisits()) << level.toStdString();
        EXPECT_FALSE(s.AddSpecialRequirement()) << level.toStdString();
        EXPECT_FALSE(s.TransferToFacility()) << level.toStdString();
        // Comparing with the level itself expects true for "LA" and false for "XX" in one line.
        EXPECT_EQ(s.PrintInmateRecord(), level == u"LA") << level.toStdString();
        EXPECT_EQ(s.ViewInmateMNI(), level == u"LA") << level.toStdString();
    }
    // The two questions a level can be asked. "LA" passes AnyButNone and fails Full, and that is
    // the whole difference between commands that look and commands that change.
    EXPECT_TRUE(TRecordSecurity::AnyButNone(QStringLiteral("LA")));
    EXPECT_FALSE(TRecordSecurity::AnyButNone(QStringLiteral("XX")));
    EXPECT_FALSE(TRecordSecurity::Full(QStringLiteral("LA")));

    TRecordSecurityInput viewOnly = everythingFull();
    // Every level stays full, so whatever is refused below is refused by view mode and not by a
    // right.
    viewOnly.ViewMode = true;
    viewOnly.WorkRelease = true;
    // The hold boxes do not ask for view mode; further down the same input with InmateHold at "LA"
    // is refused.
    EXPECT_TRUE(TRecordSecurity(viewOnly).HoldBoxes());
    EXPECT_TRUE(TRecordSecurity(viewOnly).WorkReleaseType());
    // The answer is an optional with three outcomes: enable, disable, or no decision. A caller has
    // to test for a value before using it, and on an empty one must not touch the control.
    EXPECT_FALSE(TRecordSecurity(viewOnly).ClassificationInterview().has_value()) << "left as it is in view mode";
    viewOnly.InmateHold = QStringLiteral("LA");
    // A new rules object is built for each question, so the change to the input on the line above
    // takes effect.
    EXPECT_FALSE(TRecordSecurity(viewOnly).HoldBoxes());
}

// The jurisdiction window opens for any CHANGE_JURIS level but "XX", also on
// a released booking or one shown for viewing (it applies its own rights);
// "View Inmate MNI" waits until the new booking row is stored.
TEST(RecordSecurity, JurisdictionWindowAndPersonIndexViewOnlyLook)
{
    // Two commands in one table, because they fail for different reasons: the first depends on its
    // own level, the second on whether the booking row is stored.
    struct Case {
        const char *name;
        std::function<void(TRecordSecurityInput &)> set;
        bool jurisdiction, viewPerson;
    };
    // A cleared level, "not granted", refuses the window in the same way as "XX". The person index
    // view never depends on ChangeJurisdiction and stays open in those rows.
    const QList<Case> cases{
        {"full", [](TRecordSecurityInput &in) { in.ChangeJurisdiction = QStringLiteral("FA"); }, true, true},
        {"limited", [](TRecordSecurityInput &in) { in.ChangeJurisdiction = QStringLiteral("LA"); }, true, true},
        {"none", [](TRecordSecurityInput &in) { in.ChangeJurisdiction = QStringLiteral("XX"); }, false, true},
        {"not granted", [](TRecordSecurityInput &in) { in.ChangeJurisdiction.clear(); }, false, true},
        {"released, view only, booking level limited",
         [](TRecordSecurityInput &in) {
             in.ChangeJurisdiction = QStringLiteral("LA");
             // Release, view mode and the limited levels are piled up on purpose: none of them
             // closes either command as long as ChangeJurisdiction is "LA" and the booking level
             // is not "XX".
             in.Released = in.ViewMode = true;
             in.EditReleased = in.Module = QStringLiteral("LA");
         },
         true, true},
        {"new booking row",
         [](TRecordSecurityInput &in) {
             in.ChangeJurisdiction = QStringLiteral("FA");
             // The unstored row holds back the person index view, although the rights are full,
             // and leaves the jurisdiction window alone.
             in.InsertState = in.InsertMode = true;
         },
         true, false},
    };
    for (const Case &c : cases) {
        TRecordSecurityInput in = everythingFull();
        c.set(in);
        const TRecordSecurity s(in);
        EXPECT_EQ(s.ChangeJurisdiction(), c.jurisdiction) << c.name;
        EXPECT_EQ(s.ViewInmateMNI(), c.viewPerson) << c.name;
    }
}

// A new booking: "Add Inmate From MNI" only while the new row is unstored and
// the officer may book; saving waits for the person even for an officer who
// may not book; the required fields are checked only on a current booking
// being worked on with both levels full.
TEST(RecordSecurity, ANewBookingIsCompletedOnlyThroughItsPerson)
{
    TRecordSecurityInput in = everythingFull();
    // A new row that is being edited but has no person yet. Every level is full, so the refusals
    // that follow come from the state of the record.
    in.InsertState = in.InsertMode = in.BookingEditing = true;
    EXPECT_TRUE(TRecordSecurity(in).AddInmateFromMNI());
    EXPECT_FALSE(TRecordSecurity(in).BookingGroup());
    // Being in edit is not enough to save: the same rights and BookingEditing on a stored booking
    // answer true further down.
    EXPECT_FALSE(TRecordSecurity(in).SaveCommands());
    EXPECT_FALSE(TRecordSecurity(in).PrintInmateRecord());
    EXPECT_FALSE(TRecordSecurity(in).RequiredFieldsChecked());
    // The right to book closes the last command that was open; saving stays refused as before, so
    // the missing person weighs on its own.
    in.BookInmate = QStringLiteral("LA");
    EXPECT_FALSE(TRecordSecurity(in).AddInmateFromMNI());
    EXPECT_FALSE(TRecordSecurity(in).SaveCommands()) << "a booking without its person is never saved";

    // A second input beside the new booking: the insert flags are off here, which is what opens
    // saving and the required fields.
    TRecordSecurityInput stored = everythingFull();
    stored.BookingEditing = true;
    EXPECT_TRUE(TRecordSecurity(stored).SaveCommands());
    EXPECT_TRUE(TRecordSecurity(stored).RequiredFieldsChecked());
    // The booking level is still full, so this shows that the check of the required fields asks
    // for the classification level too.
    stored.Classification = QStringLiteral("LA");
    EXPECT_FALSE(TRecordSecurity(stored).RequiredFieldsChecked());
    // Starting again from full rights drops the limited classification level before release is
    // looked at.
    stored = everythingFull();
    stored.Released = true;
    EXPECT_FALSE(TRecordSecurity(stored).RequiredFieldsChecked());
    // Taken back so that the single facility is all that stands against the transfer.
    stored.Released = false;
    stored.Facilities = 1;
    EXPECT_FALSE(TRecordSecurity(stored).TransferToFacility());
}

// The cell commands: assign, unassign, reserve, unreserve, reserve at a
// facility, transfer ("1" enabled). Each needs its own right and the booking
// level full on a current booking not shown for viewing; the two facility
// commands a second facility.
TEST(RecordSecurity, CellCommandsFollowTheirOwnRights)
{
    // Builds the rules once and reads the six commands in the order the comment above gives, so
    // position five is reserving at a facility and position six the transfer.
    const auto cell = [](const TRecordSecurityInput &in) {
        const TRecordSecurity s(in);
        QString out;
        for (bool on : {s.AssignCell(), s.UnassignCell(), s.ReserveCell(), s.UnreserveCell(), s.ReserveCellAtFacility(), s.TransferToFacility()})
            out += on ? u'1' : u'0';
        return out;
    };
    // The lambdas in the table hold this by reference, so it must live as long as the table does.
    const QString limited = QStringLiteral("LA");
    // CellAssignments covers both assign and unassign: limited, it gives "001111". ReserveCell
    // closes position three only; reserving at a facility hangs on TransferInmate, like the
    // transfer itself, so "111100" comes from a limited transfer right as well as from a single
    // facility.
    const QList<std::pair<const char *, std::function<void(TRecordSecurityInput &)>>> cases{
        {"111111", [](TRecordSecurityInput &) {}},
        {"000000", [](TRecordSecurityInput &in) { in.ViewMode = true; }},
        {"000000", [](TRecordSecurityInput &in) { in.Released = true; }},
        {"000000", [&](TRecordSecurityInput &in) { in.Module = limited; }},
        {"001111", [&](TRecordSecurityInput &in) { in.CellAssignments = limited; }},
        {"110111", [&](TRecordSecurityInput &in) { in.ReserveCell = limited; }},
        {"111011", [&](TRecordSecurityInput &in) { in.UnreserveCell = limited; }},
        {"111100", [&](TRecordSecurityInput &in) { in.TransferInmate = limited; }},
        {"111100", [](TRecordSecurityInput &in) { in.Facilities = 1; }},
    };
    // The rows have no names, so a failure is reported by its place in the table, counted from 0.
    int row = 0;
    for (const auto &[expected, set] : cases) {
        // Starts from full rights each time; otherwise view mode from the second row would hold
        // for all that follow.
        TRecordSecurityInput in = everythingFull();
        set(in);
        EXPECT_EQ(cell(in), QLatin1String(expected)) << "case " << row;
        ++row;
    }
}

// The state commands ("1" enabled: Close, Active, Dismissed, Bond, Fine,
// First Appearance Done) for a case, a record and the rights.
TEST(CaseStateRules, FollowTheCaseTheRecordAndTheRights)
{
    // Takes the rights and the case apart, since each row may change either one. The digits follow
    // the order of the commands in the loop.
    const auto menu = [](const TRecordSecurityInput &in, const TCaseRow &c) {
        const TRecordSecurity s(in);
        QString out;
        for (TCaseCommand command : {TCaseCommand::Close, TCaseCommand::Active, TCaseCommand::Dismissed, TCaseCommand::BondSatisfied,
                                     TCaseCommand::FineSatisfied, TCaseCommand::FirstAppearanceDone})
            out += s.CaseCommand(command, c) ? u'1' : u'0';
        return out;
    };
    // Not everythingFull(): only these six levels are granted, so the open commands in the table
    // show that no other level is needed for them.
    TRecordSecurityInput full;
    for (QString *level : {&full.Module, &full.Classification, &full.EditReleased, &full.OpenCases, &full.CloseCases, &full.CancelCases})
        *level = QStringLiteral("FA");
    // Filled by position, so a field moved in TCaseRow would shift these values without an error
    // as long as the types fit.
    TCaseRow active{true, true, true, false, QStringLiteral("ACTIVE"), false};
    // Differs from the active case in the third flag and the state text, and replaces the whole
    // case in the second row below.
    TCaseRow closed{true, true, false, false, QStringLiteral("Close"), false};
    struct Case {
        const char *expected;
        std::function<void(TRecordSecurityInput &, TCaseRow &)> set;
    };
    // The active case gives "101111", since it cannot be made active again. The closed one gives
    // "010110": it can be reopened, and bond and fine still marked. A limited classification level
    // gives "101000", which takes away bond, fine and first appearance, while CloseCases at "XX"
    // clears the first digit alone.
    const QList<Case> cases{
        {"101111", [](TRecordSecurityInput &, TCaseRow &) {}},
        {"010110", [&](TRecordSecurityInput &, TCaseRow &c) { c = closed; }},
        {"101110", [](TRecordSecurityInput &, TCaseRow &c) { c.FirstAppearanceDone = true; }},
        {"100111", [](TRecordSecurityInput &, TCaseRow &c) { c.Cancel = true; }},
        {"000000", [](TRecordSecurityInput &in, TCaseRow &) { in.ViewMode = true; }},
        {"000000", [](TRecordSecurityInput &, TCaseRow &c) { c.Viewable = false; }},
        {"000000", [](TRecordSecurityInput &, TCaseRow &c) { c.Current = false; }},
        {"101111", [](TRecordSecurityInput &in, TCaseRow &) { in.Released = true; }},
        {"000000", [](TRecordSecurityInput &in, TCaseRow &) {
             in.Released = true;
             // Release by itself changes nothing while EditReleased is full, as the row before
             // shows; together with this level it closes all six.
             in.EditReleased = QStringLiteral("LA");
         }},
        {"101000", [](TRecordSecurityInput &in, TCaseRow &) { in.Classification = QStringLiteral("LA"); }},
        {"001111", [](TRecordSecurityInput &in, TCaseRow &) { in.CloseCases = QStringLiteral("XX"); }},
    };
    int row = 0;
    for (const Case &c : cases) {
        // Rights and case are both copied, because a row's function may change either of them.
        TRecordSecurityInput in = full;
        TCaseRow r = active;
        c.set(in, r);
        EXPECT_EQ(menu(in, r), QLatin1String(c.expected)) << "case " << row;
        ++row;
    }
}

// The visitor list's menu and the restrictions ("1" enabled: allow,
// disallow, add restriction, change restriction) over a current visitor who
// is allowed and not visiting and an active restriction. Allow and Disallow
// take "LA"; the others need "FA". (The list's add and delete are rows of
// the child-record table.)
TEST(RecordSecurity, VisitorAndRestrictionCommands)
{
    // The restriction command is asked with true throughout this table; the other value is covered
    // by the last test.
    const auto commands = [](const TRecordSecurityInput &in, const TVisitorRow &v) {
        const TRecordSecurity s(in);
        QString out;
        for (bool on : {s.AllowVisitor(v), s.DisallowVisitor(v), s.AddVisitRestriction(), s.ChangeVisitRestriction(true)})
            out += on ? u'1' : u'0';
        return out;
    };
    TRecordSecurityInput full = everythingFull();
    // everythingFull() does not set these three, and without them the visitor commands would be
    // refused from the start.
    full.DeleteVisitors = full.AllowDisallow = full.EditRestriction = QStringLiteral("FA");
    // Already allowed, so Allow is off and Disallow on in the first row, "0111"; taking Allowed
    // away turns the two round to "1011".
    const TVisitorRow allowed{true, false, true};
    struct Case {
        const char *expected;
        std::function<void(TRecordSecurityInput &, TVisitorRow &)> set;
    };
    // A visit in progress closes both Allow and Disallow but leaves the restrictions, "0011".
    // Release closes everything here although EditReleased is full, unlike the case commands. With
    // a limited booking level only Disallow stays, "0100".
    const QList<Case> cases{
        {"0111", [](TRecordSecurityInput &, TVisitorRow &) {}},
        {"1011", [](TRecordSecurityInput &, TVisitorRow &v) { v.Allowed = false; }},
        {"0011", [](TRecordSecurityInput &, TVisitorRow &v) { v.Visiting = true; }},
        {"0111", [](TRecordSecurityInput &in, TVisitorRow &) { in.AllowDisallow = QStringLiteral("LA"); }},
        {"0011", [](TRecordSecurityInput &in, TVisitorRow &) { in.AllowDisallow = QStringLiteral("XX"); }},
        {"0111", [](TRecordSecurityInput &in, TVisitorRow &) { in.Classification = QStringLiteral("LA"); }},
        {"0100", [](TRecordSecurityInput &in, TVisitorRow &) {
             // Either level opens the restrictions: with Classification limited alone the row
             // above still reads "0111". They close when EditRestriction is limited as well.
             in.Classification = QStringLiteral("LA");
             in.EditRestriction = QStringLiteral("LA");
         }},
        {"0000", [](TRecordSecurityInput &in, TVisitorRow &) { in.ViewMode = true; }},
        {"0000", [](TRecordSecurityInput &in, TVisitorRow &) { in.Released = true; }},
        {"0100", [](TRecordSecurityInput &in, TVisitorRow &) { in.Module = QStringLiteral("LA"); }},
    };
    int row = 0;
    for (const Case &c : cases) {
        // Fresh copies, so that neither a visitor's flag nor a level survives into the next row.
        TRecordSecurityInput in = full;
        TVisitorRow v = allowed;
        c.set(in, v);
        EXPECT_EQ(commands(in, v), QLatin1String(c.expected)) << "case " << row;
        ++row;
    }
}

// "Enable Keep From" asks its own right, a current booking not shown for
// viewing and a list with an entry; the comment editor's rights do not
// matter to it, nor it to them.
// Release Inmate and Change Booking Date, disabled, say what would enable them.
TEST(RecordSecurity, ReleaseAndBookingDateSayWhyTheyAreOff)
{
    const struct {
        // The first row gives {} instead of a function, so a reader of this table must expect an
        // empty one.
        const char *what;
        std::function<void(TRecordSecurityInput &)> change;
        // The two expected texts double as the expected state: "" stands for an enabled command.
        const char *release, *bookingDate;
    } cases[] = {
        {"a current booking, full rights", {}, "", ""},
        {"viewing only", [](TRecordSecurityInput &in) { in.ViewMode = true; }, "The booking is open for viewing only.",
         "The booking is open for viewing only."},
        {"released", [](TRecordSecurityInput &in) { in.Released = true; }, "The inmate is released already.",
         "A released booking keeps its booking date."},
        {"no release right", [](TRecordSecurityInput &in) { in.Release = QStringLiteral("LA"); },
         "Your access level does not allow releasing an inmate.", ""},
        {"no booking date right", [](TRecordSecurityInput &in) { in.CanEditBookDate = QStringLiteral("XX"); }, "",
         "Your access level does not allow changing the booking date."},
        {"limited module", [](TRecordSecurityInput &in) { in.Module = QStringLiteral("LA"); },
         "Your access level does not allow releasing an inmate.", "Your access level does not allow changing the booking date."},
    };
    // A limited booking level gives the same text here as the command's own missing right, whereas
    // the cell commands further down name the login instead.
    for (const auto &c : cases) {
        TRecordSecurityInput in = everythingFull();
        // Calling an empty std::function throws std::bad_function_call, and the first row holds
        // one.
        if (c.change) c.change(in);
        const TRecordSecurity s(in);
        // The full text is compared, so a change of wording in the rules must be made in the table
        // too.
        EXPECT_EQ(s.ReleaseButtonWhy(), QLatin1String(c.release)) << c.what;
        EXPECT_EQ(s.ChangeBookingDateWhy(), QLatin1String(c.bookingDate)) << c.what;
        // Ties the button to its text: enabled exactly where no reason is expected, so the two
        // cannot drift apart.
        EXPECT_EQ(s.ReleaseButton(), QLatin1String(c.release).isEmpty()) << c.what;
        EXPECT_EQ(s.ChangeBookingDate(), QLatin1String(c.bookingDate).isEmpty()) << c.what;
    }
}

// Two neighbouring controls over the same list, each with its own right. The table shows that
// limiting one leaves the other open in both directions.
TEST(RecordSecurity, EnableKeepFromFollowsItsOwnRight)
{
    struct Case {
        const char *name;
        std::function<void(TRecordSecurityInput &)> set;
        bool box, comments;
    };
    // Release separates the two: the comments stay open with EditReleased full, while the box
    // closes. View mode and an empty list close both.
    const QList<Case> cases{
        {"every right", [](TRecordSecurityInput &) {}, true, true},
        {"ENABLE_KEEPFROM limited", [](TRecordSecurityInput &in) { in.EnableKeepFrom = QStringLiteral("LA"); }, false, true},
        {"EDIT_KEEP_FROM none", [](TRecordSecurityInput &in) { in.EditKeepFrom = QStringLiteral("XX"); }, true, false},
        {"released with EDIT_RELEASED", [](TRecordSecurityInput &in) { in.Released = true; }, false, true},
        {"view only", [](TRecordSecurityInput &in) { in.ViewMode = true; }, false, false},
        {"empty list", [](TRecordSecurityInput &in) { in.KeepFromRows = false; }, false, false},
    };
    for (const Case &c : cases) {
        TRecordSecurityInput in = everythingFull();
        c.set(in);
        // One rules object answers for both controls, so they are compared for the same rights and
        // record.
        const TRecordSecurity s(in);
        EXPECT_EQ(s.EnableKeepFrom(), c.box) << c.name;
        EXPECT_EQ(s.KeepFromComments(), c.comments) << c.name;
    }
}

// The "Exclude From LiveScan" box of a case changes only under ADD_EDIT_CASES
// and the booking level, never in view mode, for a released booking only
// with EDIT_RELEASED, and only on a case in front that the user may see.
TEST(CaseStateRules, TheLiveScanExclusionBox)
{
    TRecordSecurityInput full = everythingFull();
    // Has to be added, because everythingFull() leaves this level unset and the box would then be
    // off in every row.
    full.AddEditCases = QStringLiteral("FA");
    // An active case in front that the user may see; filled by position like the cases of the test
    // before.
    const TCaseRow visible{true, true, true, false, QStringLiteral("ACTIVE"), false};
    struct Case {
        const char *what;
        std::function<void(TRecordSecurityInput &, TCaseRow &)> set;
        bool editable;
    };
    // A cleared level is refused just like "LA", so a right that was never loaded leaves the box
    // closed. A case's state does not matter, but its being in front and viewable does.
    const QList<Case> cases{
        {"every right on a current booking", [](TRecordSecurityInput &, TCaseRow &) {}, true},
        {"a closed case too", [](TRecordSecurityInput &, TCaseRow &c) { c.State = QStringLiteral("CLOSE"); }, true},
        {"view mode", [](TRecordSecurityInput &in, TCaseRow &) { in.ViewMode = true; }, false},
        {"ADD_EDIT_CASES limited", [](TRecordSecurityInput &in, TCaseRow &) { in.AddEditCases = QStringLiteral("LA"); }, false},
        {"ADD_EDIT_CASES not asked", [](TRecordSecurityInput &in, TCaseRow &) { in.AddEditCases.clear(); }, false},
        {"booking level limited", [](TRecordSecurityInput &in, TCaseRow &) { in.Module = QStringLiteral("LA"); }, false},
        {"released with EDIT_RELEASED", [](TRecordSecurityInput &in, TCaseRow &) { in.Released = true; }, true},
        {"released without EDIT_RELEASED",
         [](TRecordSecurityInput &in, TCaseRow &) {
             in.Released = true;
             // Needed beside Released: with EditReleased full the row before expects the box to
             // stay editable.
             in.EditReleased = QStringLiteral("LA");
         },
         false},
        {"a sealed case the user may not see", [](TRecordSecurityInput &, TCaseRow &c) { c.Viewable = false; }, false},
        {"no case in front", [](TRecordSecurityInput &, TCaseRow &c) { c.Current = false; }, false},
    };
    for (const Case &c : cases) {
        TRecordSecurityInput in = full;
        TCaseRow row = visible;
        // Changes the rights and the case before either reaches the rules.
        c.set(in, row);
        EXPECT_EQ(TRecordSecurity(in).ExcludeFromLiveScan(row), c.editable) << c.what;
    }
}

// The record window's own commands, disabled, say what would enable them:
// the view, the release and the booking level come before a command's own right.
TEST(RecordSecurity, WindowCommandsSayWhyTheyAreOff)
{
    const struct {
        const char *what;
        std::function<void(TRecordSecurityInput &)> change;
        // In the order of the comparisons below: assign a cell, transfer, view the person, print,
        // add from the MNI. An empty text again means enabled.
        const char *assign, *transfer, *viewMni, *print, *addFromMni;
    } cases[] = {
        {"a stored current booking, full rights", {}, "", "", "", "",
         "The booking has its person already; only a new booking takes one from the MNI."},
        {"viewing only", [](TRecordSecurityInput &in) { in.ViewMode = true; }, "The booking is open for viewing only.",
         "The booking is open for viewing only.", "", "", "The booking is open for viewing only."},
        {"released", [](TRecordSecurityInput &in) { in.Released = true; }, "The inmate is released already.",
         "The inmate is released already.", "", "", "The inmate is released already."},
        {"no cell or transfer right",
         [](TRecordSecurityInput &in) {
             // One right is limited and the other missing, and both refuse: for commands that
             // change the record "LA" is worth no more than "XX".
             in.CellAssignments = QStringLiteral("LA");
             in.TransferInmate = QStringLiteral("XX");
         },
         "Your access level does not allow assigning cells.", "Your access level does not allow transferring inmates.", "", "",
         "The booking has its person already; only a new booking takes one from the MNI."},
        {"one facility", [](TRecordSecurityInput &in) { in.Facilities = 1; }, "", "The agency has no other facility.", "", "",
         "The booking has its person already; only a new booking takes one from the MNI."},
        {"no booking level", [](TRecordSecurityInput &in) { in.Module = QStringLiteral("XX"); }, "Your login may not change bookings.",
         "Your login may not change bookings.", "Your access level does not allow looking at bookings.",
         "Your access level does not allow looking at bookings.", "The booking has its person already; only a new booking takes one from the MNI."},
        {"a new booking without its person", [](TRecordSecurityInput &in) { in.InsertState = true; }, "", "",
         "Add the inmate from the MNI first.", "Add the inmate from the MNI first.", ""},
    };
    for (const auto &c : cases) {
        // A stored current booking with two facilities, so adding from the MNI is already off in
        // the first row, and its reason is that the booking has its person.
        TRecordSecurityInput in = everythingFull();
        in.Facilities = 2;
        // The first row has no function to call.
        if (c.change) c.change(in);
        const TRecordSecurity s(in);
        // The order of the reasons shows in the table: view mode and release are named before the
        // person the booking already has. A missing booking level reads as "may not change" for
        // assigning and transferring, but as "does not allow looking" for viewing and printing.
        EXPECT_EQ(s.AssignCellWhy(), QLatin1String(c.assign)) << c.what;
        EXPECT_EQ(s.TransferToFacilityWhy(), QLatin1String(c.transfer)) << c.what;
        EXPECT_EQ(s.ViewInmateMNIWhy(), QLatin1String(c.viewMni)) << c.what;
        EXPECT_EQ(s.PrintInmateRecordWhy(), QLatin1String(c.print)) << c.what;
        // InsertState turns the answers round: adding from the MNI opens, while viewing and
        // printing wait for the person. Assigning and transferring do not ask for it and keep
        // their empty text.
        EXPECT_EQ(s.AddInmateFromMNIWhy(), QLatin1String(c.addFromMni)) << c.what;
        // Holds the answers against the same texts; the print command's answer is paired with its
        // reason in the next test.
        EXPECT_EQ(s.AssignCell(), QLatin1String(c.assign).isEmpty()) << c.what;
        EXPECT_EQ(s.TransferToFacility(), QLatin1String(c.transfer).isEmpty()) << c.what;
        EXPECT_EQ(s.ViewInmateMNI(), QLatin1String(c.viewMni).isEmpty()) << c.what;
        EXPECT_EQ(s.AddInmateFromMNI(), QLatin1String(c.addFromMni).isEmpty()) << c.what;
    }
}

// Whatever keeps a command of the record's tabs off, it says so, and an
// enabled command says nothing.
TEST(RecordSecurity, EveryTabCommandOffSaysWhy)
{
    // No expected answers are listed: the test asks only that answer and reason agree. A row is
    // therefore worth having when it switches some command off in a new way, and several changes
    // may share a row.
    const std::function<void(TRecordSecurityInput &, TVisitorRow &)> changes[] = {
        [](TRecordSecurityInput &, TVisitorRow &) {},
        [](TRecordSecurityInput &in, TVisitorRow &) { in.ViewMode = true; },
        [](TRecordSecurityInput &in, TVisitorRow &) { in.Released = true; },
        [](TRecordSecurityInput &in, TVisitorRow &) { in.Released = true; in.EditReleased = QStringLiteral("XX"); },
        [](TRecordSecurityInput &in, TVisitorRow &) { in.Module = QStringLiteral("LA"); },
        [](TRecordSecurityInput &in, TVisitorRow &v) { in.AllowDisallow = QStringLiteral("XX"); v.Visiting = true; },
        [](TRecordSecurityInput &, TVisitorRow &v) { v.Current = false; },
        [](TRecordSecurityInput &, TVisitorRow &v) { v.Allowed = true; },
        [](TRecordSecurityInput &in, TVisitorRow &) { in.AllowVisit = false; in.AddEditCases = QStringLiteral("LA"); },
        [](TRecordSecurityInput &in, TVisitorRow &) { in.VisitorRows = false; in.Release = QStringLiteral("XX"); },
        [](TRecordSecurityInput &in, TVisitorRow &) { in.Classification = in.EditRestriction = QStringLiteral("LA"); },
    };
    int n = 0;
    for (const auto &change : changes) {
        TRecordSecurityInput in = everythingFull();
        // Set here because everythingFull() leaves them out, and rows that limit one of them need
        // a granted starting point.
        in.AllowDisallow = in.EditRestriction = in.AddEditCases = QStringLiteral("FA");
        // A current visitor who is neither visiting nor allowed, so Disallow is off even in the
        // row without a change; the row that sets Allowed turns this round and has Allow explain
        // itself.
        TVisitorRow visitor{true, false, false};
        change(in, visitor);
        const TRecordSecurity s(in);
        // Each pair puts a command beside its own reason, asked with the same argument. Changing a
        // restriction appears twice, since it answers for true and for false. A new command with a
        // reason text belongs in this list.
        const std::pair<bool, QString> each[] = {
            {s.AllowVisitor(visitor), s.AllowVisitorWhy(visitor)},
            {s.DisallowVisitor(visitor), s.DisallowVisitorWhy(visitor)},
            {s.AddVisitRestriction(), s.AddVisitRestrictionWhy()},
            {s.ChangeVisitRestriction(true), s.ChangeVisitRestrictionWhy(true)},
            {s.ChangeVisitRestriction(false), s.ChangeVisitRestrictionWhy(false)},
            {s.ScheduleVisits(), s.ScheduleVisitsWhy()},
            {s.AddCase(), s.AddCaseWhy()},
            {s.RecordEditable(), s.RecordEditableWhy()},
            {s.ReleaseInformation(), s.ReleaseInformationWhy()},
            {s.ReserveCell(), s.ReserveCellWhy()},
            {s.UnreserveCell(), s.UnreserveCellWhy()},
            {s.PrintInmateRecord(), s.PrintInmateRecordWhy()},
            {s.ScreeningPrints(), s.ScreeningPrintsWhy()},
        };
        // Counts the pairs from 0 in the order of the list: command 6 in a failure is AddCase,
        // command 12 the screening prints.
        int command = 0;
        for (const auto &[enabled, why] : each) {
            // Catches a command that is off without a reason and one that is on but still gives a
            // reason; the text itself is not compared, only printed.
            EXPECT_EQ(enabled, why.isEmpty()) << "case " << n << ", command " << command << ": " << why.toStdString();
            ++command;
        }
        // Moves on with the changes, which have no names, so "case 1" in a failure is the row that
        // sets view mode.
        ++n;
    }
}

// The child-record commands of the record window as a table: when each is
// enabled, and the order of its log row, question and operation.
#include "recordview/ChildRecordActions.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The baseline that the cases of the first test start from: a current row, visits allowed and full
// rights throughout. Each case then spoils one thing or a few related ones, so a command that
// drops out of the result does so because of that change.
TChildRecordState everyRight()
{
    // Released, ViewMode, Visiting and CurrentIsJuvenile are not set here, so they keep the
    // defaults of the struct. The first case, which expects the whole table enabled, holds only
    // while those defaults switch nothing off.
    TChildRecordState s;
    s.HasRow = s.CaseViewable = s.AllowVisit = true;
    // The loop goes through pointers so that it writes into the fields of s itself. A new level
    // added to the state has to join this list, or the baseline leaves it at its default and the
    // commands that ask for it start out disabled.
    for (QString *level : {&s.Module, &s.Incidents, &s.Transportation, &s.AddEditCases, &s.DeleteCases, &s.EditReleased, &s.AddProperty,
                           &s.DeleteProperty, &s.ViewProperty, &s.ReleaseProperty, &s.AddScreening, &s.DeleteScreening, &s.ViewScreening,
                           &s.AddVisitors, &s.DeleteVisitors, &s.AddKeepFrom, &s.DeleteKeepFrom, &s.ViewVictim, &s.ViewJuvenile})
        *level = QStringLiteral("FA");
    return s;
}

// The names of the table's commands enabled in that state.
QStringList enabledIn(const TChildRecordState &s)
{
    // The names come out in table order, and QStringList compares element by element, so an
    // expected list must follow that order too. allBut does this by walking the same table; a list
    // written out by hand, as in the case for booking level LA, has to be kept in step when rows
    // move.
    QStringList names;
    for (const TChildRecordAction &row : TChildRecordActions::Table())
        if (row.Enabled(s)) names << QLatin1String(row.Name);
    return names;
}

// The expected side of a case: the whole table less the names given, whatever order they are given
// in. A name that matches no row is ignored without notice, so a command that is renamed must be
// renamed in the cases as well, or it stays in the expected list where it should be missing.
QStringList allBut(const QStringList &off)
{
    QStringList names;
    for (const TChildRecordAction &row : TChildRecordActions::Table())
        if (!off.contains(QLatin1String(row.Name))) names << QLatin1String(row.Name);
    return names;
}

} // namespace

TEST(ChildRecordRules, EachCommandFollowsTheRecordTheRowAndItsRights)
{
    // The commands that go off both in view mode and on a released booking, even with
    // EDIT_RELEASED. Deleting a case and the keep-from commands stay out of this list because the
    // two situations treat them differently; the cases name them where they apply.
    const QStringList changes{"actAddEvent", "actDeleteEvent", "actAddMove", "actDeleteMove", "actAddMedicalScreening",
                              "actDeleteMedicalScreening", "actAddProperty", "actDeleteProperty", "actAddIssuedProperty",
                              "actDeleteIssuedProperty", "actChangeReturnedStatus", "actAddVisitor", "actDeleteVisitor"};
    // A case gives the text shown on failure, the change made to the baseline, and the complete
    // list of commands that must remain. Since the list is complete, a change that switches off
    // one command too many fails just as one too few does.
    struct Case {
        const char *what;
        std::function<void(TChildRecordState &)> change;
        QStringList enabled;
    };
    // The levels are not simply on or off. LA still lets an officer view at booking level, and
    // view victims and juveniles, but it is not enough to add or delete; XX stops the viewing too.
    const QList<Case> cases{
        {"every right on a current booking", [](TChildRecordState &) {}, allBut({})},
        {"view mode: viewing only, and the screening not even that",
         [](TChildRecordState &s) { s.ViewMode = true; },
         allBut(changes + QStringList{"actDeleteCases", "actViewMedicalScreening", "actAddKeepFrom", "actDeleteKeepFrom"})},
        {"released: no changes; a screening is not viewed even with the right; the case and a keep-from entry need EDIT_RELEASED",
         [](TChildRecordState &s) {
             // The baseline holds FA for EDIT_RELEASED, so it must be lowered here to show what
             // the release alone takes away. Deleting a keep-from entry is not in the list below:
             // it stays enabled on a released booking even at LA, while adding one does not.
             s.Released = true;
             s.EditReleased = QStringLiteral("LA");
         },
         allBut(changes + QStringList{"actDeleteCases", "actViewMedicalScreening", "actAddKeepFrom"})},
        {"released with EDIT_RELEASED: the case may still be deleted",
         [](TChildRecordState &s) { s.Released = true; }, allBut(changes + QStringList{"actViewMedicalScreening"})},
        {"no current row: what needs a row is off, adding and deleting events and moves is not",
         [](TChildRecordState &s) { s.HasRow = s.CaseViewable = false; },
         allBut({"actViewCases", "actViewMedicalScreening", "actDeleteMedicalScreening", "actViewProperty", "actDeleteProperty",
                 "actViewIssuedProperty", "actDeleteIssuedProperty", "actChangeReturnedStatus", "actViewKeepFromRec", "actDeleteKeepFrom",
                 "actViewVisitor", "actDeleteVisitor"})},
        {"a sealed case is not viewed", [](TChildRecordState &s) { s.CaseViewable = false; }, allBut({"actViewCases"})},
        {"booking level LA: viewing, and the returned status, which asks only ADD_PROPERTY",
         [](TChildRecordState &s) { s.Module = QStringLiteral("LA"); },
         QStringList{"actViewCases", "actViewEvent", "actViewMove", "actViewMedicalScreening", "actViewProperty", "actViewIssuedProperty",
                     "actChangeReturnedStatus", "actViewKeepFromRec"} +
             QStringList{"actViewVisitor", "actViewIncident", "actViewDeletedKeepFrom", "actViewOfficerLog", "acViewVictimRec"}},
        {"incidents level LA: events are not added or deleted",
         [](TChildRecordState &s) { s.Incidents = QStringLiteral("LA"); }, allBut({"actAddEvent", "actDeleteEvent"})},
        {"transportation level XX: movements are not added or deleted",
         [](TChildRecordState &s) { s.Transportation = QStringLiteral("XX"); }, allBut({"actAddMove", "actDeleteMove"})},
        {"no VIEW_PROPERTY: neither list of property is viewed",
         [](TChildRecordState &s) { s.ViewProperty = QStringLiteral("XX"); }, allBut({"actViewProperty", "actViewIssuedProperty"})},
        {"no ADD_PROPERTY: nothing added, returns not marked",
         [](TChildRecordState &s) { s.AddProperty = QStringLiteral("LA"); },
         allBut({"actAddProperty", "actAddIssuedProperty", "actChangeReturnedStatus"})},
        {"no DELETE_PROPERTY", [](TChildRecordState &s) { s.DeleteProperty = {}; }, allBut({"actDeleteProperty", "actDeleteIssuedProperty"})},
        {"screening rights one by one: none",
         [](TChildRecordState &s) { s.ViewScreening = s.AddScreening = s.DeleteScreening = QStringLiteral("XX"); },
         allBut({"actViewMedicalScreening", "actAddMedicalScreening", "actDeleteMedicalScreening"})},
        {"no DELETE_CASES", [](TChildRecordState &s) { s.DeleteCases = QStringLiteral("LA"); }, allBut({"actDeleteCases"})},
        {"keep-from rights one by one", [](TChildRecordState &s) { s.AddKeepFrom = QStringLiteral("LA"); }, allBut({"actAddKeepFrom"})},
        {"no DELETE_KEEPFROM", [](TChildRecordState &s) { s.DeleteKeepFrom = QStringLiteral("XX"); }, allBut({"actDeleteKeepFrom"})},
        {"XX on victims: no victim is viewed", [](TChildRecordState &s) { s.ViewVictim = QStringLiteral("XX"); }, allBut({"acViewVictimRec"})},
        {"LA on victims views them", [](TChildRecordState &s) { s.ViewVictim = QStringLiteral("LA"); }, allBut({})},
        {"XX on juvenile information: a juvenile victim is not viewed",
         [](TChildRecordState &s) {
             // Both lines are needed: XX on juvenile information only matters when the current
             // victim is a juvenile. The next case keeps XX without the flag, and the victim can
             // be viewed.
             s.ViewJuvenile = QStringLiteral("XX");
             s.CurrentIsJuvenile = true;
         },
         allBut({"acViewVictimRec"})},
        {"XX on juvenile information: an adult victim is",
         [](TChildRecordState &s) { s.ViewJuvenile = QStringLiteral("XX"); }, allBut({})},
        {"LA on juvenile information: a juvenile victim is",
         [](TChildRecordState &s) {
             // The lowest level that still shows a juvenile victim, which puts the boundary
             // between XX and LA, as for victims in general.
             s.ViewJuvenile = QStringLiteral("LA");
             s.CurrentIsJuvenile = true;
         },
         allBut({})},
        {"visits restricted: no new visitor", [](TChildRecordState &s) { s.AllowVisit = false; }, allBut({"actAddVisitor"})},
        {"a visitor visiting now is not deleted", [](TChildRecordState &s) { s.Visiting = true; }, allBut({"actDeleteVisitor"})},
        {"ADD_VISITORS limited, DELETE_VISITORS not asked",
         [](TChildRecordState &s) {
             // LA is too little to add a visitor, and an empty level grants nothing, just as an
             // empty DELETE_PROPERTY switches off both property deletions above.
             s.AddVisitors = QStringLiteral("LA");
             s.DeleteVisitors.clear();
         },
         allBut({"actAddVisitor", "actDeleteVisitor"})},
    };
    for (const Case &c : cases) {
        // A fresh baseline for every case, so that no change carries over into the next one and
        // the cases can be reordered freely.
        TChildRecordState s = everyRight();
        c.change(s);
        EXPECT_EQ(enabledIn(s), c.enabled) << c.what;
    }
}

// A delete writes its log row before anything can stop it (its question, a
// refusal), so a declined delete is still on record, except a visitor's,
// which is asked first and whose row commits with the delete; a question the
// runner asks has its text in the table; names are unique.
TEST(ChildRecordRules, DeletesLogFirstAndEveryQuestionHasItsText)
{
    QSet<QString> names;
    for (const TChildRecordAction &row : TChildRecordActions::Table()) {
        EXPECT_FALSE(names.contains(QLatin1String(row.Name))) << row.Name;
        names.insert(QLatin1String(row.Name));
        // This one is an ASSERT because the check below calls first(), which must not be called on
        // an empty list.
        ASSERT_FALSE(row.Steps.isEmpty()) << row.Name;
        // A keep-from deletion writes its two log rows inside its transaction, with the entries.
        // A visitor's deletion writes its log row in the deletion's transaction.
        if (row.Command == TChildCommand::Delete && row.List != TChildList::KeepFrom && row.List != TChildList::Visitors) {
            // Only the first step is checked; the order of the question and the operation after it
            // is left to the row.
            EXPECT_EQ(row.Steps.first().What, TChildStep::Log) << row.Name;
        }
        if (row.Command == TChildCommand::Delete && row.List == TChildList::KeepFrom) {
            for (const TChildStep &step : row.Steps) EXPECT_NE(step.What, TChildStep::Log) << row.Name;
        }
        for (const TChildStep &step : row.Steps) {
            if (step.What == TChildStep::Confirm) {
                // The question's text belongs to the row, not to the step, and both a null pointer
                // and an empty text fail here.
                EXPECT_TRUE(row.Confirmation && *row.Confirmation) << row.Name;
            }
            if (step.What == TChildStep::Log) {
                EXPECT_TRUE(step.Table && step.Note) << row.Name;
            }
            if (step.What == TChildStep::Operation || step.What == TChildStep::Window) {
                // These two kinds of step do their work through Run, so a row that leaves it unset
                // would have nothing to carry out.
                EXPECT_TRUE(static_cast<bool>(step.Run)) << row.Name;
            }
        }
    }
    // The lists with a detail window are their tabs.
    EXPECT_EQ(TChildRecordActions::DetailKind(TChildList::Events), 7);
    // The numbers are written out instead of taken from the tab constants, so renumbering the tabs
    // shows up here.
    EXPECT_EQ(TChildRecordActions::DetailKind(TChildList::Movements), 8);
    EXPECT_EQ(TChildRecordActions::DetailKind(TChildList::Cases), 5);
    EXPECT_EQ(TChildRecordActions::DetailKind(TChildList::Victims), 12);
    EXPECT_EQ(TChildRecordActions::DetailKind(TChildList::Visitors), 4);
    // A list without a detail window answers -1, which cannot be mistaken for a tab.
    EXPECT_EQ(TChildRecordActions::DetailKind(TChildList::Incidents), -1);
}

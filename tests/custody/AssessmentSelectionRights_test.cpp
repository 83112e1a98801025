#include "custody/classification/AssessmentSelection.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Every level "FA" on a current booking, the window editable.
TAssessmentSelectionRights allGranted()
{
    TAssessmentSelectionRights r;
    for (QString *level : {&r.Module, &r.Classification, &r.ViewAssessment, &r.AddEditAssessment, &r.DeleteAssessment, &r.PrintAssessment,
                           &r.ViewCustody, &r.AddEditCustody, &r.DeleteCustody, &r.EditReleased})
        *level = QStringLiteral("FA");
    return r;
}

struct Enabling {
    bool add, view, del, copy, custodyAdd, custodyView, custodyDelete;
};

Enabling enablingOf(const TAssessmentSelectionRights &r, bool custodyRow = true)
{
    return {r.AddRecord(),        r.ViewRecord(),
            r.DeleteRecord(),     r.CopyRecord(),
            r.AddCustodyRecord(), r.ViewCustodyRecord(custodyRow),
            r.DeleteCustodyRecord(custodyRow)};
}

} // namespace

// The commands' enabling, as a table over the booking's state and the user's
// levels: only "FA" grants; a released booking takes no new or deleted
// assessment records, and its custody assessments need the right to edit
// released inmates; view mode leaves viewing only; custody view and delete
// need a row.
TEST(AssessmentSelectionRights, EnablingTable)
{
    struct Case {
        const char *name;
        std::function<void(TAssessmentSelectionRights &)> change;
        bool custodyRow;
        Enabling expected;
    };
    const Case cases[] = {
        {"current, every right", [](TAssessmentSelectionRights &) {}, true, {true, true, true, true, true, true, true}},
        {"released without the right to edit released inmates",
         [](TAssessmentSelectionRights &r) {
             r.Released = true;
             r.EditReleased = QStringLiteral("XX");
         },
         true,
         {false, true, false, false, false, true, false}},
        {"released with the right to edit released inmates", [](TAssessmentSelectionRights &r) { r.Released = true; }, true,
         {false, true, false, false, true, true, true}},
        // The released custody add asks the released right instead of the module's.
        {"released, edit-released but no module right",
         [](TAssessmentSelectionRights &r) {
             r.Released = true;
             r.Module = QStringLiteral("LA");
         },
         true,
         {false, true, false, false, true, true, false}},
        {"view mode", [](TAssessmentSelectionRights &r) { r.ViewMode = true; }, true, {false, true, false, false, false, true, false}},
        {"delete but no add/edit right",
         [](TAssessmentSelectionRights &r) {
             r.AddEditAssessment = QStringLiteral("LA");
             r.AddEditCustody = QString();
         },
         true,
         {false, true, true, false, false, true, true}},
        {"no module right on a current booking", [](TAssessmentSelectionRights &r) { r.Module = QStringLiteral("LA"); }, true,
         {false, true, false, false, false, true, false}},
        {"no view rights", [](TAssessmentSelectionRights &r) { r.ViewAssessment = r.ViewCustody = QStringLiteral("XX"); }, true,
         {true, false, true, true, true, false, true}},
        {"empty custody list", [](TAssessmentSelectionRights &) {}, false, {true, true, true, true, true, false, false}},
        // Levels compare trimmed.
        {"levels with blanks", [](TAssessmentSelectionRights &r) { r.AddEditAssessment = QStringLiteral(" FA "); }, true,
         {true, true, true, true, true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAssessmentSelectionRights r = allGranted();
        c.change(r);
        const Enabling e = enablingOf(r, c.custodyRow);
        EXPECT_EQ(e.add, c.expected.add);
        EXPECT_EQ(e.view, c.expected.view);
        EXPECT_EQ(e.del, c.expected.del);
        EXPECT_EQ(e.copy, c.expected.copy);
        EXPECT_EQ(e.custodyAdd, c.expected.custodyAdd);
        EXPECT_EQ(e.custodyView, c.expected.custodyView);
        EXPECT_EQ(e.custodyDelete, c.expected.custodyDelete);
    }
}

// A stored form edits its row only for the add/edit right on a booking that
// may be edited, and prints only for the print right; Add New Record runs
// only for the classification right, whatever enables its button.
TEST(AssessmentSelectionRights, FormAndClassificationRights)
{
    struct Case {
        const char *name;
        std::function<void(TAssessmentSelectionRights &)> change;
        bool edit, print, classification;
    };
    const Case cases[] = {
        {"every right", [](TAssessmentSelectionRights &) {}, true, true, true},
        {"view mode", [](TAssessmentSelectionRights &r) { r.ViewMode = true; }, false, true, true},
        {"released, no edit-released",
         [](TAssessmentSelectionRights &r) {
             r.Released = true;
             r.EditReleased = QStringLiteral("LA");
         },
         false, true, true},
        {"released with edit-released", [](TAssessmentSelectionRights &r) { r.Released = true; }, true, true, true},
        {"view right only", [](TAssessmentSelectionRights &r) { r.AddEditAssessment = r.PrintAssessment = QStringLiteral("XX"); }, false, false,
         true},
        {"limited classification", [](TAssessmentSelectionRights &r) { r.Classification = QStringLiteral("LA"); }, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAssessmentSelectionRights r = allGranted();
        c.change(r);
        EXPECT_EQ(r.FormMayEdit(), c.edit);
        EXPECT_EQ(r.FormMayPrint(), c.print);
        EXPECT_EQ(r.MayAddAssessment(), c.classification);
        // The add button does not ask the classification right.
        if (!c.classification) {
            EXPECT_TRUE(r.AddRecord());
        }
    }
}

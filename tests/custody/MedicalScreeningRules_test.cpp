/*
 * Checks the screening rules as plain functions, with no form and no database behind them. The
 * command test turns each table row into one state record and asks five questions of it. The note
 * test compares whole lists for a page, and the mask test runs strings through two yes-or-no
 * checks. Nothing is shared between the tests, so they can run in any order.
 */
#include "custody/screening/MedicalScreeningRules.h"

#include <gtest/gtest.h>

using R = TMedicalScreeningRecord;

// Which commands a record allows, as a table of the access, the booking's
// state, the view mode, the dataset's state and the page in front.
TEST(MedicalScreeningRules, CommandsByAccessBookingAndState)
{
    // The last four flags are the expected answers. The confidential pages need no column of their
    // own, since they are expected to follow the access flag in each row.
    struct Case {
        const char *what;
        bool access, released, view;
        // One number sets three flags of the state, so a row cannot claim to browse and edit at
        // once.
        int state; // 0 browse, 1 edit, 2 insert
        int page;
        bool edit, save, print, spell;
    };
    const QList<Case> cases{
        {"browsing a current booking with access", true, false, false, 0, mpGeneralInfo, true, false, true, false},
        {"without the medical access nothing but close", false, false, false, 0, mpGeneralInfo, false, false, false, false},
        {"a record just appended without access may be saved", false, false, false, 2, mpGeneralInfo, false, true, false, false},
        {"a released booking is never edited or saved", true, true, false, 0, mpGeneralInfo, false, false, true, false},
        {"a released booking's record being edited is not saved", true, true, false, 1, mpGeneralInfo, false, false, true, false},
        {"view mode: no edit, print stays", true, false, true, 0, mpGeneralInfo, false, false, true, false},
        {"being edited: saves, no second edit", true, false, false, 1, mpMedicalScreening, false, true, true, false},
        {"spell check on the comments page while editing", true, false, false, 1, mpMedicalComments, false, true, true, true},
        {"spell check on the comments page while inserting", true, false, false, 2, mpMedicalComments, false, true, true, true},
        {"no spell check on the comments page while browsing", true, false, false, 0, mpMedicalComments, true, false, true, false},
        {"no spell check on another page", true, false, false, 1, mpMedicalContinued, false, true, true, false},
    };
    for (const Case &c : cases) {
        // The expectations below are the same lines for each row, so only this trace tells which
        // row failed.
        SCOPED_TRACE(c.what);
        TMedicalScreeningState s;
        s.HasMedicalAccess = c.access;
        s.IsReleased = c.released;
        s.ViewMode = c.view;
        s.Browsing = c.state == 0;
        // An insert counts as editing too: state 2 gives Browsing false, Editing true and
        // Inserting true.
        s.Editing = c.state != 0;
        s.Inserting = c.state == 2;
        s.ActivePage = c.page;
        EXPECT_EQ(R::EditEnabled(s), c.edit);
        EXPECT_EQ(R::SaveEnabled(s), c.save);
        EXPECT_EQ(R::PrintEnabled(s), c.print);
        EXPECT_EQ(R::SpellCheckEnabled(s), c.spell);
        EXPECT_EQ(R::ConfidentialPagesShown(s), c.access);
    }
}

// An edit writes the page's own row first on the general and comments
// pages, then the common one; on the medical pages only the common one.
TEST(MedicalScreeningRules, EditNotesByPage)
{
    // List equality includes the order, so the page's own note must come first. The extra
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(R::EditNotes(mpGeneralInfo), (QStringList{QStringLiteral("Edit Medical Screening (General Tab)"), QStringLiteral("Edit Medical Screening")}));
    EXPECT_EQ(R::EditNotes(mpMedicalComments),
              (QStringList{QStringLiteral("Edit Medical Screening (Comments Tab)"), QStringLiteral("Edit Medical Screening")}));
    EXPECT_EQ(R::EditNotes(mpMedicalScreening), QStringList{QStringLiteral("Edit Medical Screening")});
    EXPECT_EQ(R::EditNotes(mpMedicalContinued), QStringList{QStringLiteral("Edit Medical Screening")});
}

// The telephone and zip masks: the exact forms fit, anything near them does not.
TEST(MedicalScreeningRules, TelephoneAndZipMasks)
{
    // An extension is a space, an x and one to four digits, so "x1234" fits and "x12345" does not.
    // The last row uses full-width digits, which a check for any Unicode digit would let through.
    const QList<std::pair<const char *, bool>> phones{
        {"(555) 123-4567", true},       {"(555) 123-4567 x1", true},     {"(555) 123-4567 x1234", true},
        {"(555) 123-4567 x12345", false}, {"(555) 123-4567 x", false},     {"(555) 123-4567x12", false},
        {"555-123-4567", false},        {"(555)123-4567", false},        {" (555) 123-4567", false},
        {"(555) 123-45678", false},     {"(55a) 123-4567", false},       {"(555) 123-4567 ext 12", false},
        {"(５５５) 123-4567", false},
    };
    for (const auto &[text, fits] : phones) {
        SCOPED_TRACE(text);
        // Decoding as UTF-8 matters for the full-width row; read as Latin-1 its digits would
        // become other characters and the row would prove nothing about digits.
        EXPECT_EQ(R::PhoneFits(QString::fromUtf8(text)), fits);
    }
    // Five digits, alone or followed by a hyphen and exactly four more.
    const QList<std::pair<const char *, bool>> zips{{"32301", true},       {"32301-1234", true}, {"3230", false},  {"323011", false},
                                                    {"32301-123", false},  {"32301-", false},    {"32301 1234", false},
                                                    {"3230A", false},      {"32301-12345", false}};
    for (const auto &[text, fits] : zips) {
        SCOPED_TRACE(text);
        EXPECT_EQ(R::ZipFits(QString::fromUtf8(text)), fits);
    }
}

#include "legal/cases/CaseDispositions.h"
#include "legal/cases/CaseRules.h"
#include "legal/charges/ChargeRules.h"

#include <gtest/gtest.h>

// Who may edit a case and its first appearance: only "FA" grants; a released
// booking needs EDIT_RELEASED too; view-only mode never.
TEST(CaseEnabling, EditingTheCaseNeedsEveryRightAtFull)
{
    struct Row {
        bool viewMode, released;
        const char *hm, *cases, *editReleased;
        bool edit, fad;
    };
    const QList<Row> rows{
        {false, false, "FA", "FA", "XX", true, true},
        {false, false, "FA", "LA", "FA", false, false},
        {false, false, "LA", "FA", "FA", false, false},
        {true, false, "FA", "FA", "FA", false, false},
        {false, true, "FA", "FA", "LA", false, false},
        {false, true, "FA", "FA", "FA", true, false}, // the first appearance is a current booking's
    };
    for (const Row &r : rows) {
        TCaseFrameState s;
        s.ViewMode = r.viewMode;
        s.IsRelease = r.released;
        s.HMAccessLevel = QLatin1String(r.hm);
        s.Add_EditCasesAccess = QLatin1String(r.cases);
        s.EditReleasedInmate = QLatin1String(r.editReleased);
        EXPECT_EQ(TCaseRules::EditEnabled(s), r.edit) << r.hm << r.cases << r.editReleased << r.viewMode << r.released;
        EXPECT_EQ(TCaseRules::FirstAppearanceEnabled(s), r.fad) << r.hm << r.cases << r.editReleased << r.viewMode << r.released;
    }
}

TEST(CaseEnabling, ChangingAChargeNeedsEveryRightAtFull)
{
    struct Row {
        bool viewMode, released;
        const char *hm, *charges, *editReleased, *makePublic;
        bool change, publicLabel;
    };
    const QList<Row> rows{
        {false, false, "FA", "FA", "XX", "FA", true, true},
        {false, false, "FA", "FA", "XX", "LA", true, false},
        {false, false, "FA", "LA", "FA", "FA", false, false},
        {true, false, "FA", "FA", "FA", "FA", false, false},
        {false, true, "FA", "FA", "LA", "FA", false, false},
        {false, true, "FA", "FA", "FA", "FA", true, true},
    };
    for (const Row &r : rows) {
        TChargeEditorState s;
        s.ViewMode = r.viewMode;
        s.IsRelease = r.released;
        s.HMAccessLevel = QLatin1String(r.hm);
        s.Add_EditChargesAccess = QLatin1String(r.charges);
        s.EditReleasedInmate = QLatin1String(r.editReleased);
        s.MakeRecordPublic = QLatin1String(r.makePublic);
        EXPECT_EQ(TChargeRules::MayChange(s), r.change) << r.hm << r.charges << r.editReleased << r.viewMode << r.released;
        EXPECT_EQ(TChargeRules::PublicRecordEnabled(s), r.publicLabel) << r.makePublic;
    }
}

TEST(CaseEnabling, LevelAndDegreeInWords)
{
    EXPECT_EQ(TChargeRules::LevelName(QStringLiteral("F")), QStringLiteral("FELONY"));
    EXPECT_EQ(TChargeRules::LevelName(QStringLiteral("m")), QStringLiteral("MISDEMEANOR"));
    EXPECT_TRUE(TChargeRules::LevelName(QStringLiteral("X")).isEmpty());
    EXPECT_EQ(TChargeRules::DegreeName(QStringLiteral("A")), QStringLiteral("FIRST DEGREE"));
    EXPECT_EQ(TChargeRules::DegreeName(QStringLiteral("B")), QStringLiteral("SECOND DEGREE"));
    EXPECT_EQ(TChargeRules::DegreeName(QStringLiteral("C")), QStringLiteral("THIRD DEGREE"));
    EXPECT_TRUE(TChargeRules::DegreeName(QString()).isEmpty());
}

// The charge commands of the case frame: only "FA" grants, a released booking
// needs EDIT_RELEASED besides, view-only never; the arrest reports only on a
// current booking, the import where the site imports here and reports exist.
TEST(CaseEnabling, ChargeAndArrestReportCommands)
{
    struct Row {
        bool viewMode, released;
        const char *hm, *charges, *deleteCharges, *editReleased, *cases, *import;
        bool hasCharges;
        int importOffense;
        bool haveReports;
        bool add, del, scan, importReports;
    };
    const QList<Row> rows{
        {false, false, "FA", "FA", "FA", "XX", "FA", "FA", true, 0, true, true, true, true, true},
        {false, false, "FA", "LA", "FA", "XX", "FA", "FA", false, 0, false, false, false, true, false},
        {false, false, "LA", "FA", "FA", "FA", "FA", "FA", true, 0, true, false, false, false, false},
        {true, false, "FA", "FA", "FA", "FA", "FA", "FA", true, 0, true, false, false, false, false},
        {false, true, "FA", "FA", "FA", "LA", "FA", "FA", true, 0, true, false, false, false, false},
        {false, true, "FA", "FA", "FA", "FA", "FA", "FA", true, 0, true, true, true, false, false},
        {false, false, "FA", "FA", "LA", "XX", "LA", "FA", true, 0, true, true, false, false, false},
        {false, false, "FA", "FA", "FA", "XX", "FA", "LA", true, 0, true, true, true, false, false},
        {false, false, "FA", "FA", "FA", "XX", "FA", "FA", true, 1, true, true, true, true, false},
    };
    for (const Row &r : rows) {
        TCaseFrameState s;
        s.ViewMode = r.viewMode;
        s.IsRelease = r.released;
        s.HMAccessLevel = QLatin1String(r.hm);
        s.Add_EditChargesAccess = QLatin1String(r.charges);
        s.DeleteChargesAccess = QLatin1String(r.deleteCharges);
        s.EditReleasedInmate = QLatin1String(r.editReleased);
        s.Add_EditCasesAccess = QLatin1String(r.cases);
        s.ImportArrestChargesAccess = QLatin1String(r.import);
        s.HasCharges = r.hasCharges;
        s.ImportOffenseCharges = r.importOffense;
        s.HaveArrestReports = r.haveReports;
        const std::string what = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                                     .arg(r.viewMode)
                                     .arg(r.released)
                                     .arg(QLatin1String(r.hm), QLatin1String(r.charges), QLatin1String(r.deleteCharges),
                                          QLatin1String(r.editReleased), QLatin1String(r.cases), QLatin1String(r.import))
                                     .arg(r.importOffense)
                                     .toStdString();
        EXPECT_EQ(TCaseRules::AddChargeEnabled(s), r.add) << what;
        EXPECT_EQ(TCaseRules::DeleteChargeEnabled(s), r.del) << what;
        EXPECT_EQ(TCaseRules::ScanArrestReportsEnabled(s), r.scan) << what;
        EXPECT_EQ(TCaseRules::ImportArrestChargesEnabled(s), r.importReports) << what;
    }
}

// Transmit To Court: never for viewing; on a released booking only while
// unsent with charges and EDIT_RELEASED; a current booking judges the status
// when it runs.
TEST(CaseEnabling, TransmitToCourt)
{
    struct Row {
        bool viewMode, released, hasCharges;
        const char *cases, *hm, *editReleased;
        int status;
        bool enabled;
    };
    const QList<Row> rows{
        {false, false, false, "FA", "FA", "XX", 3, true},  {false, false, true, "LA", "FA", "XX", 1, false},
        {true, false, true, "FA", "FA", "FA", 1, false},   {false, true, true, "FA", "FA", "FA", 1, true},
        {false, true, true, "FA", "FA", "FA", 2, false},   {false, true, false, "FA", "FA", "FA", 1, false},
        {false, true, true, "FA", "FA", "LA", 1, false},
    };
    for (const Row &r : rows) {
        TCaseDispositions::TCourtState s;
        s.ViewMode = r.viewMode;
        s.IsRelease = r.released;
        s.HasCharges = r.hasCharges;
        s.Add_EditCasesAccess = QLatin1String(r.cases);
        s.HMAccessLevel = QLatin1String(r.hm);
        s.EditReleasedInmate = QLatin1String(r.editReleased);
        s.Status = r.status;
        EXPECT_EQ(TCaseDispositions::TransmitEnabled(s), r.enabled) << r.viewMode << r.released << r.cases << r.status;
    }
    EXPECT_EQ(TCaseDispositions::Status(QVariant()), 1);
    EXPECT_EQ(TCaseDispositions::Status(0), 1);
    EXPECT_EQ(TCaseDispositions::Status(2), 2);
}

// The Sort menu follows every sort: its own items, and a title click on the
// entry or next-disposition day.
TEST(CaseEnabling, DispositionSortMenuFollowsTheSort)
{
    const QList<QPair<const char *, int>> rows{{"DISPODESC", 0}, {"Entry", 1},         {"ENTRYDATE", 1}, {"Next Disposition", 2},
                                               {"nextdispoday", 2}, {"ENTRYBYOFF", 3}, {"OFFICERNO", 4}, {"DISPOCODE", 5},
                                               {"DISPOCODEDESC", 6}, {"ENTRYTIME", -1}};
    for (const auto &[field, item] : rows) EXPECT_EQ(TCaseDispositions::SortItemFor(QLatin1String(field)), item) << field;
}

// A disabled command says what would enable it; kept off by two things at
// once, it names the first of them that must change.
TEST(CaseEnabling, ADisabledCommandSaysWhatWouldEnableIt)
{
    TCaseFrameState s;
    s.HMAccessLevel = s.Add_EditCasesAccess = s.Add_EditChargesAccess = s.DeleteChargesAccess = QStringLiteral("FA");
    s.HasCharges = true;
    EXPECT_EQ(TCaseRules::Why(&TCaseRules::DeleteChargeEnabled, s), QString());
    s.DeleteChargesAccess = QStringLiteral("LA");
    EXPECT_EQ(TCaseRules::Why(&TCaseRules::DeleteChargeEnabled, s), QStringLiteral("Your login does not have the right for it."));
    s.HasCharges = false;
    EXPECT_EQ(TCaseRules::Why(&TCaseRules::DeleteChargeEnabled, s), QStringLiteral("The case has no charges."));
    s.ViewMode = true;
    EXPECT_EQ(TCaseRules::Why(&TCaseRules::DeleteChargeEnabled, s), QStringLiteral("The booking is shown for viewing only."));
}

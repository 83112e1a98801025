/*
 * Exercises the rules that switch the case, charge, disposition and victim commands on or off, and
 * the texts that explain a command that is off. The rule functions are called without an object: a
 * test fills a plain state struct with modes, rights and counts, passes it in and compares the
 * answer. Yes-or-no rules return a bool, while the reason functions return a text that is empty
 * when nothing stands in the way. Most tests walk a table with a fresh state for each row, so rows
 * can't affect each other. Where one state is changed step by step instead, the order of the steps
 * is part of the test.
 */
#include "legal/cases/CaseDispositions.h"
#include "legal/cases/CaseRules.h"
#include "legal/cases/CaseVictims.h"
#include "legal/charges/ChargeRules.h"

#include <gtest/gtest.h>

// Who may edit a case and its first appearance: only "FA" grants; a released
// booking needs EDIT_RELEASED too; view-only mode never.
TEST(CaseEnabling, EditingTheCaseNeedsEveryRightAtFull)
{
    // Inputs come first, then the two expected answers. "XX" stands where the right must not
    // matter: EDIT_RELEASED is not asked for a booking that is not released.
    struct Row {
        bool viewMode, released;
        const char *hm, *cases, *editReleased;
        bool edit, fad;
    };
    // Each refusing row for edit holds back a single condition and leaves the other rights at
    // "FA", so a failure points at one rule. "LA" in cases refuses just as "LA" in hm does: a
    // partial level counts as no right here. The last two rows differ only in editReleased, which
    // turns edit from false to true but leaves the first appearance closed.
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
        // The streamed values are printed only when the comparison fails; they tell which row it
        // was.
        EXPECT_EQ(TCaseRules::EditEnabled(s), r.edit) << r.hm << r.cases << r.editReleased << r.viewMode << r.released;
        EXPECT_EQ(TCaseRules::FirstAppearanceEnabled(s), r.fad) << r.hm << r.cases << r.editReleased << r.viewMode << r.released;
    }
}

TEST(CaseEnabling, ChangingAChargeNeedsEveryRightAtFull)
{
    // makePublic feeds publicLabel alone. The label also needs whatever lets the charge change, so
    // it is a narrower answer than change.
    struct Row {
        bool viewMode, released;
        const char *hm, *charges, *editReleased, *makePublic;
        bool change, publicLabel;
    };
    // The first two rows differ only in makePublic: at "LA" the charge may still change, but the
    // public label goes off. The next three keep makePublic at "FA" and still expect the label
    // off, because the charge itself may not change.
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
    // The code is matched without regard to case, as the lower-case "m" shows. A code that is not
    // known, such as "X", or a null string gives an empty name and not the code itself.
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
    // Seven inputs beyond the two modes and the hm level decide four commands, and each command
    // reads a different part of them. Keep the order of the fields and of the row values in step:
    // neighbours of the same type can be swapped without an error from the compiler.
    struct Row {
        bool viewMode, released;
        const char *hm, *charges, *deleteCharges, *editReleased, *cases, *import;
        bool hasCharges;
        int importOffense;
        bool haveReports;
        bool add, del, scan, importReports;
    };
    // The first row grants everything; the others show what each command depends on. With charges
    // "LA" and no charges or reports, scanning stays on, so it needs neither. With deleteCharges
    // and cases both "LA", adding stays on while deleting, scanning and importing go off. With
    // import "LA" scanning goes off as well as importing. The last row changes only importOffense,
    // from 0 to 1: importing goes off and scanning stays on.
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
        // Each arg call fills the lowest-numbered marker still left, so the order of the calls is
        // the order of the text: two flags, six levels in one call, then importOffense, nine in
        // all. The result becomes a std::string because gtest's message stream can print that but
        // has no output operator for QString.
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
    // The first row is a current booking without charges and with status 3, and the command is
    // still on: for a current booking neither is looked at here. The fourth row is the one
    // released booking that passes; the three after it each spoil one of its conditions, namely
    // status 2, no charges, and EDIT_RELEASED at "LA".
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
    // A null or zero status reads as 1, the value that counts as unsent above, so a case with no
    // status stored can still be transmitted from a released booking. A stored 2 is kept.
    EXPECT_EQ(TCaseDispositions::Status(QVariant()), 1);
    EXPECT_EQ(TCaseDispositions::Status(0), 1);
    EXPECT_EQ(TCaseDispositions::Status(2), 2);
}

// The Sort menu follows every sort: its own items, and a title click on the
// entry or next-disposition day.
TEST(CaseEnabling, DispositionSortMenuFollowsTheSort)
{
    // Two names can lead to one item: "Entry" and "ENTRYDATE" both give 1, "Next Disposition" and
    // "nextdispoday" both give 2, the latter in lower case. A sort field without an item of its
    // own, such as ENTRYTIME, gives -1.
    const QList<QPair<const char *, int>> rows{{"DISPODESC", 0}, {"Entry", 1},         {"ENTRYDATE", 1}, {"Next Disposition", 2},
                                               {"nextdispoday", 2}, {"ENTRYBYOFF", 3}, {"OFFICERNO", 4}, {"DISPOCODE", 5},
                                               {"DISPOCODEDESC", 6}, {"ENTRYTIME", -1}};
    for (const auto &[field, item] : rows) EXPECT_EQ(TCaseDispositions::SortItemFor(QLatin1String(field)), item) << field;
}

// A disabled command says what would enable it; kept off by two things at
// once, it names the first of them that must change.
TEST(CaseEnabling, ADisabledCommandSaysWhatWouldEnableIt)
{
    // One state is used throughout and obstacles are added without taking the earlier ones away,
    // so each later expectation also proves which reason wins. The modes are left at their
    // defaults, which must not refuse, or the first expectation would fail.
    TCaseFrameState s;
    s.HMAccessLevel = s.Add_EditCasesAccess = s.Add_EditChargesAccess = s.DeleteChargesAccess = QStringLiteral("FA");
    s.HasCharges = true;
    // Why takes the enabling rule itself as its first argument, so the text is asked for the same
    // rule that switches the command. An empty answer means the command is on.
    EXPECT_EQ(TCaseRules::Why(&TCaseRules::DeleteChargeEnabled, s), QString());
    s.DeleteChargesAccess = QStringLiteral("LA");
    EXPECT_EQ(TCaseRules::Why(&TCaseRules::DeleteChargeEnabled, s), QStringLiteral("Your login does not have the right for it."));
    // The delete right is still "LA" here, so two things are wrong; the missing charges are named
    // before the right.
    s.HasCharges = false;
    EXPECT_EQ(TCaseRules::Why(&TCaseRules::DeleteChargeEnabled, s), QStringLiteral("The case has no charges."));
    // Now three things are wrong, and the viewing mode is named ahead of both others.
    s.ViewMode = true;
    EXPECT_EQ(TCaseRules::Why(&TCaseRules::DeleteChargeEnabled, s), QStringLiteral("The booking is shown for viewing only."));
}

// The disposition commands say what would enable them: a disposition being
// written first, then the list's rows, then the cases right.
TEST(CaseEnabling, DispositionCommandsSayWhatWouldEnableThem)
{
    const QString rights = QStringLiteral("You do not have the right to add or change cases.");
    const QString open = QStringLiteral("Save or cancel the disposition being changed first.");
    const QString none = QStringLiteral("The case has no dispositions.");
    // The strings are the expected reasons, in which an empty one means the command is available.
    struct Row {
        bool casesFull, editing, hasRows;
        QString add, save, del, sort, panel;
    };
    // Editing outranks the rest: in the last row both the right and the rows are missing, yet
    // adding, deleting and sorting all ask to save or cancel first. Saving is the reverse and is
    // refused only while nothing is being edited. Sorting needs rows but no right, as the fourth
    // row shows. The panel ignores editing and names missing rows before the missing right.
    const QList<Row> rows{
        {true, false, true, {}, QStringLiteral("No disposition is being added or changed."), {}, {}, {}},
        {true, false, false, {}, QStringLiteral("No disposition is being added or changed."), none, none,
         QStringLiteral("The case has no dispositions: choose Add New Disposition.")},
        {true, true, true, open, {}, open, open, {}},
        {false, false, true, rights, QStringLiteral("No disposition is being added or changed."), rights, {}, rights},
        {false, true, false, open, {}, open, open, QStringLiteral("The case has no dispositions: choose Add New Disposition.")},
    };
    for (const Row &r : rows) {
        // The three flags are set by position, so they must follow the order of the members in
        // TState. All are bools, and a swapped pair would compile and quietly test the wrong
        // thing.
        const TCaseDispositions::TState s{r.casesFull, r.editing, r.hasRows};
        const std::string what = QStringLiteral("full %1 editing %2 rows %3").arg(r.casesFull).arg(r.editing).arg(r.hasRows).toStdString();
        EXPECT_EQ(TCaseDispositions::AddWhy(s), r.add) << what;
        EXPECT_EQ(TCaseDispositions::SaveWhy(s), r.save) << what;
        EXPECT_EQ(TCaseDispositions::DeleteWhy(s), r.del) << what;
        EXPECT_EQ(TCaseDispositions::SortWhy(s), r.sort) << what;
        EXPECT_EQ(TCaseDispositions::PanelWhy(s), r.panel) << what;
    }
}

// Transmit To Court says what would enable it, the rights before the
// released booking's status and charges.
TEST(CaseEnabling, TransmitToCourtSaysWhatWouldEnableIt)
{
    struct Row {
        bool viewMode, released, hasCharges;
        const char *cases, *editReleased;
        int status;
        const char *why;
    };
    // An empty why means the command is on, even with status 3 and no charges on a current
    // booking. The third row lacks both rights and expects the cases right to be named, which
    // fixes their order. The status and charges texts appear only once both rights are "FA".
    const QList<Row> rows{
        {false, false, false, "FA", "XX", 3, ""},
        {true, false, true, "FA", "FA", 1, "The booking is shown for viewing only."},
        {false, true, true, "LA", "LA", 1, "You do not have the right to add or change cases."},
        {false, true, true, "FA", "LA", 1, "The booking is released."},
        {false, true, true, "FA", "FA", 2, "The booking is released and the case has been sent to the court already."},
        {false, true, false, "FA", "FA", 1, "The case has no charges."},
    };
    for (const Row &r : rows) {
        TCaseDispositions::TCourtState s;
        s.ViewMode = r.viewMode;
        s.IsRelease = r.released;
        s.HasCharges = r.hasCharges;
        s.Add_EditCasesAccess = QLatin1String(r.cases);
        // Held at "FA" for all rows, so that no expected text can come from this level.
        s.HMAccessLevel = QStringLiteral("FA");
        s.EditReleasedInmate = QLatin1String(r.editReleased);
        s.Status = r.status;
        EXPECT_EQ(TCaseDispositions::TransmitWhy(s), QLatin1String(r.why)) << r.viewMode << r.released << r.cases << r.status;
    }
}

// The victim commands say what would enable them: the booking's mode, the
// record panel (what opens it), the list's rows, then the rights.
TEST(CaseEnabling, VictimCommandsSayWhatWouldEnableThem)
{
    // The caller supplies the text for a closed record panel; AddWhy and DeleteWhy give it back
    // when PanelEnabled is false. ViewWhy does not take it, since viewing does not need the panel.
    const QString locked = QStringLiteral("Choose Edit Case Record first.");
    struct Row {
        bool viewMode, released, panel, hasRow, juvenile;
        const char *hm, *editReleased, *view, *add, *del, *viewJuvenile;
        const char *addWhy, *deleteWhy, *viewWhy;
    };
    // Viewing survives view-only mode, a released booking and a closed panel, and "LA" is enough
    // for it, whereas adding and deleting need "FA". In the sixth row the booking level is "LA"
    // and stops adding and deleting, while viewing is refused for its own right, "XX". The last
    // row has a juvenile victim and no juvenile right: adding stays open, but deleting and viewing
    // are each refused with a text of their own.
    const QList<Row> rows{
        {false, false, true, true, false, "FA", "XX", "FA", "FA", "FA", "FA", "", "", ""},
        {true, false, true, true, false, "FA", "FA", "FA", "FA", "FA", "FA", "The booking is shown for viewing only.",
         "The booking is shown for viewing only.", ""},
        {false, true, true, true, false, "FA", "LA", "FA", "FA", "FA", "FA", "The booking is released.", "The booking is released.", ""},
        {false, false, false, true, false, "FA", "XX", "FA", "FA", "FA", "FA", "Choose Edit Case Record first.",
         "Choose Edit Case Record first.", ""},
        {false, false, true, false, false, "FA", "XX", "FA", "FA", "FA", "FA", "", "The case has no victims.", ""},
        {false, false, true, true, false, "LA", "XX", "XX", "FA", "FA", "FA", "You do not have the right to change this booking.",
         "You do not have the right to change this booking.", "You do not have the right to view victims."},
        {false, false, true, true, false, "FA", "XX", "LA", "LA", "LA", "FA", "You do not have the right to add victims.",
         "You do not have the right to delete victims.", ""},
        {false, false, true, true, true, "FA", "XX", "FA", "FA", "FA", "XX", "",
         "Deleting a victim needs the right to juvenile information.",
         "The victim is a juvenile: you do not have the right to juvenile information."},
    };
    for (const Row &r : rows) {
        TCaseVictims::TState s;
        s.ViewMode = r.viewMode;
        s.IsRelease = r.released;
        s.PanelEnabled = r.panel;
        s.HasRow = r.hasRow;
        // Viewing depends on whether the current victim is a juvenile. Deleting asks for the
        // juvenile right with an adult too, which VictimsOfTheCase in the CaseFrame tests checks.
        s.CurrentIsJuvenile = r.juvenile;
        s.HMAccessLevel = QLatin1String(r.hm);
        s.EditReleasedInmate = QLatin1String(r.editReleased);
        s.ViewVictim = QLatin1String(r.view);
        s.AddVictim = QLatin1String(r.add);
        s.DeleteVictim = QLatin1String(r.del);
        s.ViewJuvenile = QLatin1String(r.viewJuvenile);
        // Four flags and then five levels in one call fill the nine markers in order.
        const std::string what = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                                     .arg(r.viewMode)
                                     .arg(r.released)
                                     .arg(r.panel)
                                     .arg(r.hasRow)
                                     .arg(QLatin1String(r.hm), QLatin1String(r.view), QLatin1String(r.add), QLatin1String(r.del),
                                          QLatin1String(r.viewJuvenile))
                                     .toStdString();
        EXPECT_EQ(TCaseVictims::AddWhy(s, locked), QLatin1String(r.addWhy)) << what;
        EXPECT_EQ(TCaseVictims::DeleteWhy(s, locked), QLatin1String(r.deleteWhy)) << what;
        EXPECT_EQ(TCaseVictims::ViewWhy(s), QLatin1String(r.viewWhy)) << what;
    }
}

// Spell Check by the page shown, the frame's read-only groups, View Charge
// and the import say what would enable them.
TEST(CaseEnabling, SpellCheckTheGroupsAndTheChargesSayWhatWouldEnableThem)
{
    const QString elsewhere = QStringLiteral("Spell Check works on the bond conditions, the disposition comments, a victim's message and "
                                             "the case comments: open their page.");
    const QString locked = QStringLiteral("Choose Edit Case Record first.");
    struct Row {
        int page;
        bool caseEditing, victimEditing;
        QString locked, why;
    };
    // The page decides which input counts. The case record and first appearance pages are refused
    // even with both editing flags set. The disposition page is open even when a lock text is
    // given, whereas bond options hand that text back. Comments need caseEditing; victims need
    // victimEditing, and caseEditing alone does not help.
    const QList<Row> rows{
        {TCaseRules::pgCaseRecord, true, true, {}, elsewhere},
        {TCaseRules::pgFirstAppearance, true, true, {}, elsewhere},
        {TCaseRules::pgDisposition, false, false, locked, {}},
        {TCaseRules::pgBondOptions, false, false, locked, locked},
        {TCaseRules::pgComments, false, false, {}, QStringLiteral("Nothing has been changed.")},
        {TCaseRules::pgComments, true, false, {}, {}},
        {TCaseRules::pgVictims, true, false, {}, QStringLiteral("Spell Check works on a victim's message while the victim is changed.")},
        {TCaseRules::pgVictims, false, true, {}, {}},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(TCaseRules::SpellCheckWhy(r.page, r.caseEditing, r.victimEditing, r.locked), r.why) << r.page;
        // The yes-or-no rule is not given the lock text, so it must reach the same verdict from
        // the page and the two flags. This keeps a command from being off without a reason, or on
        // with one.
        EXPECT_EQ(TCaseRules::SpellCheckEnabled(r.page, r.caseEditing, r.victimEditing), r.why.isEmpty()) << r.page;
    }

    // A fresh state with full rights and no charges or reports set. With nothing else in the way,
    // LockedWhy falls back to telling the user to choose Edit Case Record.
    TCaseFrameState s;
    s.HMAccessLevel = s.Add_EditCasesAccess = s.ImportArrestChargesAccess = QStringLiteral("FA");
    EXPECT_EQ(TCaseRules::LockedWhy(s), locked);
    EXPECT_EQ(TCaseRules::Why(&TCaseRules::ViewChargeEnabled, s), QStringLiteral("The case has no charges."));
    // The import right is held, so the reason moves on to the missing reports and names the
    // command that finds them.
    EXPECT_EQ(TCaseRules::Why(&TCaseRules::ImportArrestChargesEnabled, s),
              QStringLiteral("No arrest reports were found for the person: choose Scan Arrest Reports."));
    // From here obstacles pile up on the same state: the missing right replaces the edit hint, and
    // the viewing mode then replaces the missing right, although that right is still "LA".
    s.Add_EditCasesAccess = QStringLiteral("LA");
    EXPECT_EQ(TCaseRules::LockedWhy(s), QStringLiteral("Your login does not have the right for it."));
    s.ViewMode = true;
    EXPECT_EQ(TCaseRules::LockedWhy(s), QStringLiteral("The booking is shown for viewing only."));
}

/*
 * Drives the window that imports arrest reports into an inmate case, from the list of a person's
 * reports to the charges, victims and log rows stored. SetUp seeds four reports and opens them in
 * a TdtmJailArrest, which the window shares with the test, so moving to a report there also
 * decides what the window shows. A typical test opens the cases, creates the window, chooses a
 * report and charge rows, clicks a button, and then compares the messages, the window's result and
 * the database. Case data must be in place before openCases(), and window() must run before
 * choose(), which uses its grid.
 */
#include "booking/dmJailArrest.h"
#include "legal/charges/fmHMArrestReports.h"
#include "platform/ui/DataGrid.h"
#include "tests/legal/CaseSite.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPushButton>

using legaltest::CaseSite;

// The person P1 (ADAMS, JOHN) is named by four reports: A-1 a finished
// arrest with three charges and two victims (one 15 on the day of the
// offence), A-2 an unfinished arrest, W-1 an unserved warrant and N-1 a notice
// to appear, never finished, with one charge. The officer may import.
class ArrestReports : public CaseSite {
protected:
    using CaseSite::charge;
    void SetUp() override
    {
        CaseSite::SetUp();
        grant("HOLDMARK", "IMPORT_CHARGES");
        // With this level the user lacks the right to see juveniles, which is what masks the
        // second victim in the import test.
        module().xsHMViewJuvenileInfoAccessLevel = QStringLiteral("XX");
        // Group 1 gives the report types their descriptions and group 2 the warrant status, so U
        // reads as Not Served in the list.
        exec(QStringLiteral("INSERT INTO CfgArrType (GroupId, TypeID, ArrestType, WarStatus, LongDescription, ShortDescription, "
                            "BasePaperType, Include, UNIQUEKEY) VALUES "
                            "(1, 1, 'A', NULL, 'Arrest Report', 'Arrest', 'A', 1, 'T-1'), (1, 2, 'W', NULL, 'Warrant', 'Warrant', 'W', 1, 'T-2'), "
                            "(1, 3, 'N', NULL, 'Notice To Appear', 'NTA', 'N', 1, 'T-3'), "
                            "(2, 1, NULL, 'U', 'Not Served', 'Unserved', NULL, 1, 'T-4')"));
        // The dates fall one day at a time from May 30 to May 27, so newest first gives A-1, A-2,
        // W-1, N-1.
        report(QStringLiteral("A-1"), "A", "X", "", QDate(2024, 5, 30));
        report(QStringLiteral("A-2"), "A", "", "", QDate(2024, 5, 29));
        report(QStringLiteral("W-1"), "W", "", "U", QDate(2024, 5, 28));
        report(QStringLiteral("N-1"), "N", "", "", QDate(2024, 5, 27));
        charge(QStringLiteral("A-1"), "1", "784.03", "BATTERY");
        charge(QStringLiteral("A-1"), "2", "810.02", "BURGLARY");
        charge(QStringLiteral("A-1"), "3", "893.13", "POSSESSION");
        // One charge each, so that row 0 can be chosen and a refusal is not about a missing
        // selection.
        for (const char *arrestNo : {"A-2", "W-1", "N-1"}) charge(QLatin1String(arrestNo), "1", "812.014", "PETIT THEFT");
        victim(QStringLiteral("A-1"), "V1", "BAKER", "ANN", QDate(1980, 3, 1));
        // Born on January 2, 2009, she had turned 15 by the offence on May 30, 2024; the other
        // victim was 44.
        victim(QStringLiteral("A-1"), "V2", "CRUZ", "LIA", QDate(2009, 1, 2));
        m_arrest = std::make_unique<TdtmJailArrest>();
        // The global pointer is set before the reports are opened and cleared again in TearDown.
        dtmJailArrest = m_arrest.get();
        m_arrest->OpenPersonReports(QStringLiteral("P1"));
    }
    // Takes things down in reverse: the window refers to the arrest module, the global pointer
    // must not outlast that module, and the base fixture goes last.
    void TearDown() override
    {
        m_window.reset();
        dtmJailArrest = nullptr;
        m_arrest.reset();
        CaseSite::TearDown();
    }

    // Stores the report and its arrested person, always P1. One date is bound to both ARR_DATE and
    // OCCUR_DATE, so the day given here is also the offence day by which a victim's age counts.
    void report(const QString &arrestNo, const char *type, const char *finished, const char *warStatus, const QDate &day)
    {
        exec(QStringLiteral("INSERT INTO Arrest (ARRESTNO, REPORTTYPE, FINISHED, WARSTATUS, VORNID, OFFENSENO, ARR_DATE, OCCUR_DATE, UNIQUEKEY) "
                            "VALUES (:A, :T, :F, :W, 'P1', :O, :D, :D, :K)"),
             {{QStringLiteral("A"), arrestNo},
              {QStringLiteral("T"), QLatin1String(type)},
              {QStringLiteral("F"), QLatin1String(finished)},
              {QStringLiteral("W"), QLatin1String(warStatus)},
              {QStringLiteral("O"), QStringLiteral("OFF-") + arrestNo},
              {QStringLiteral("D"), QDateTime(day, QTime(0, 0))},
              {QStringLiteral("K"), GetUniqueID()}});
        exec(QStringLiteral("INSERT INTO Arr_Per (ARRESTNO, Code, VORNID, LNAME, FNAME, UNIQUEKEY) VALUES (:A, 'A', 'P1', 'ADAMS', 'JOHN', :K)"),
             {{QStringLiteral("A"), arrestNo}, {QStringLiteral("K"), GetUniqueID()}});
    }
    // Adds a charge to an arrest report. The base class has a charge() of its own for charges of
    // the case; the using-declaration above keeps it visible beside this one.
    void charge(const QString &arrestNo, const char *number, const char *fsn, const char *description)
    {
        exec(QStringLiteral("INSERT INTO Arr_Afss (ARRESTNO, CHARGENUM, FSN, FSDESC, COUNTS, UNIQUEKEY) VALUES (:A, :N, :F, :D, 1, :K)"),
             {{QStringLiteral("A"), arrestNo},
              {QStringLiteral("N"), QLatin1String(number)},
              {QStringLiteral("F"), QLatin1String(fsn)},
              {QStringLiteral("D"), QLatin1String(description)},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // Victims share Arr_Per with the arrested person and are told apart by Code, V here and A in
    // report().
    void victim(const QString &arrestNo, const char *vornid, const char *last, const char *first, const QDate &dob)
    {
        exec(QStringLiteral("INSERT INTO Arr_Per (ARRESTNO, Code, VORNID, LNAME, FNAME, DOB, UNIQUEKEY) VALUES (:A, 'V', :V, :L, :F, :B, :K)"),
             {{QStringLiteral("A"), arrestNo},
              {QStringLiteral("V"), QLatin1String(vornid)},
              {QStringLiteral("L"), QLatin1String(last)},
              {QStringLiteral("F"), QLatin1String(first)},
              {QStringLiteral("B"), QDateTime(dob, QTime(0, 0))},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // The new window is built before the assignment destroys the previous one, so for a moment
    // both exist over the same arrest module.
    TfrmHMArrestReports &window()
    {
        m_window = std::make_unique<TfrmHMArrestReports>(module(), *m_arrest);
        m_window->show();
        return *m_window;
    }
    // Reads by row number from the dataset, not from the window, so it also works before a window
    // is created and after it has closed.
    QStringList listed()
    {
        QStringList numbers;
        plat::Dataset &reports = *m_arrest->qryArrest;
        for (int row = 0; row < reports.recordCount(); ++row)
            numbers << reports.valueAt(row, reports.fieldByName(QStringLiteral("ARRESTNO")).index()).toString();
        return numbers;
    }
    // The window on the report with these charge rows chosen in its list.
    void choose(const QString &arrestNo, const QList<int> &rows)
    {
        // A failed ASSERT leaves just this helper, not the calling test, which then goes on with
        // whatever was selected before.
        ASSERT_TRUE(m_arrest->LocateArrestReport(arrestNo));
        plat::DataGrid &grid = *m_window->dgrdArrestCharges;
        // Rows are added to the selection one by one in the order given, so an old selection has
        // to go first, and {2, 0} differs from {0, 2}.
        grid.clearSelection();
        for (int row : rows)
            grid.selectionModel()->select(grid.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The number is bound as a value, so a quote or a null reaches the column unchanged.
    void setCaseArrestNo(const QString &caseNo, const QVariant &arrestNo)
    {
        exec(QStringLiteral("UPDATE HMCASE SET ARRESTNO = :A WHERE CASENO = :C"), {{QStringLiteral("A"), arrestNo}, {QStringLiteral("C"), caseNo}});
    }
    QStringList logNotes()
    {
        // Rows with equal stamps are sorted by note descending, which puts Start before End.
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT NOTE2 FROM JAILTRANSLOG WHERE NOTE2 LIKE 'Import Arrest Reports - %' "
                                                         "ORDER BY EVENT_STAMP, NOTE2 DESC"));
        QStringList notes;
        while (q.next()) notes << q.value(0).toString();
        return notes;
    }

    std::unique_ptr<TdtmJailArrest> m_arrest;
    std::unique_ptr<TfrmHMArrestReports> m_window;
};

// The list: the reports newest first with their type; the case's own report
// hidden (compared by value, a quote in the number included) until "Show
// Imported Records"; closing lists every report again.
TEST_F(ArrestReports, ListHidesTheCasesOwnReportByValue)
{
    const QStringList all{QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("W-1"), QStringLiteral("N-1")};
    EXPECT_EQ(listed(), all);
    m_arrest->qryArrest->first();
    EXPECT_EQ(m_arrest->qryArrest->fieldByName(QStringLiteral("ArrTypeLongLookup")).asString(), QStringLiteral("Arrest Report"));
    // A-1 has no warrant status, so the lookup finds nothing and reads as empty text.
    EXPECT_EQ(m_arrest->qryArrest->fieldByName(QStringLiteral("WarStatusLookup")).asString(), QString());
    ASSERT_TRUE(m_arrest->LocateArrestReport(QStringLiteral("W-1")));
    EXPECT_EQ(m_arrest->qryArrest->fieldByName(QStringLiteral("WarStatusLookup")).asString(), QStringLiteral("Not Served"));

    struct Row {
        QVariant caseArrestNo;
        QStringList shown;
    };
    // Lower case and a trailing blank still match W-1. The number with quotes equals no report, so
    // nothing is hidden; pasted into a filter as text it would change the condition. A null number
    // hides nothing either.
    const QList<Row> rows = {
        {QStringLiteral("w-1 "), {QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("N-1")}},
        {QStringLiteral("A-1' OR ''='"), all},
        {QVariant(QMetaType::fromType<QString>()), all},
    };
    for (const Row &r : rows) {
        // Set before the cases are opened, so that the window finds the new number in the case it
        // is given.
        setCaseArrestNo(QStringLiteral("CASE0001"), r.caseArrestNo);
        openCases();
        TfrmHMArrestReports &w = window();
        EXPECT_EQ(listed(), r.shown) << r.caseArrestNo.toString().toStdString();
        w.chkShowImported->click();
        EXPECT_EQ(listed(), all);
        w.chkShowImported->click();
        EXPECT_EQ(listed(), r.shown);
        w.bbClose->click();
        EXPECT_EQ(w.result(), 3);
        // The hiding acts on qryArrest, which outlives the window, so closing has to lift it for
        // the next user of the list.
        EXPECT_EQ(listed(), all);
    }
}

// The refusals, in their order, each with nothing written.
TEST_F(ArrestReports, RefusalsWriteNothing)
{
    // A second case already holds N-1, which makes that report count as imported elsewhere.
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, ARRESTNO, ACTIVE, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'P1', 'CASE0002', 2, 'N-1', 1, 'CA-2')"));
    openCases();
    TfrmHMArrestReports &w = window();
    struct Row {
        const char *arrestNo;
        QList<int> rows;
        const char *told;
        bool warning;
    };
    // W-1 and N-1 are unfinished too, yet neither is refused for that: the warrant is stopped for
    // not being served, and the notice gets as far as the check for another case.
    const QList<Row> rows = {
        {"A-1", {}, "You must select an Arrest Charge or click Cancel to \r\nreturn to the Charges list.", false},
        {"A-2", {0}, "Report has to be finished before import.", false},
        {"W-1", {0}, "Report has to be served before import", false},
        {"N-1", {0}, "Arrest No N-1has been previously \r\nimported into another Inmate Case. \r\n\nImport Aborted!", true},
    };
    for (const Row &r : rows) {
        m_prompt.clear();
        choose(QLatin1String(r.arrestNo), r.rows);
        w.BitBtnImportArrestCharges->click();
        ASSERT_EQ(m_prompt.calls().size(), 1) << r.arrestNo;
        EXPECT_EQ(m_prompt.last().text, QLatin1String(r.told));
        EXPECT_EQ(m_prompt.last().messageKind, r.warning ? plat::MessageKind::Warning : plat::MessageKind::Information);
        // Result 0 means the window has not closed, so the next row can go on using it.
        EXPECT_EQ(w.result(), 0) << r.arrestNo;
    }
    EXPECT_EQ(charges(), 0);
    EXPECT_TRUE(logNotes().isEmpty());

    // A report without charges, and Select ALL on it.
    exec(QStringLiteral("DELETE FROM Arr_Afss WHERE ARRESTNO = 'A-2'"));
    // Moving to another report and back makes the charge list of A-2 load again after the
    // deletion.
    ASSERT_TRUE(m_arrest->LocateArrestReport(QStringLiteral("A-1")));
    ASSERT_TRUE(m_arrest->LocateArrestReport(QStringLiteral("A-2")));
    m_prompt.clear();
    w.bbSelectAllCharges->click();
    w.BitBtnImportArrestCharges->click();
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("No charges to select from."),
                                             QStringLiteral("No Charges to import available on selected Arrest report.\r\n\nPlease select "
                                                            "another report from top grid.")}));
    EXPECT_EQ(charges(), 0);
}

// Two chosen charges of A-1 become the case's next charges, both victims
// come along, the Start and End rows are written, and the window closes.
// The juvenile victim is masked in the list for a user without the right.
TEST_F(ArrestReports, ImportTakesChosenChargesAndEveryVictim)
{
    // The case already has CHRG0001, so the imported charges must continue at CHRG0002.
    charge(1, QStringLiteral("812.014"), 0);
    openCases();
    TfrmHMArrestReports &w = window();
    ASSERT_TRUE(m_arrest->LocateArrestReport(QStringLiteral("A-1")));
    plat::DataGrid &victims = *w.dgrVictimsToImport;
    ASSERT_EQ(victims.model()->rowCount(), 2);
    QStringList shown;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) shown << victims.model()->index(row, column).data().toString();
    // Cells are collected row by row, four to a victim. The juvenile's person number is masked as
    // well as the names, while the adult's empty fourth cell stays empty.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("V1"), QStringLiteral("BAKER"), QStringLiteral("ANN"), QString(),
                                  QStringLiteral("[JUVENILE]"), QStringLiteral("[JUVENILE]"), QStringLiteral("[JUVENILE]"),
                                  QStringLiteral("[JUVENILE]")}));
    // Reading the cells of both rows has left the dataset on its first victim.
    EXPECT_EQ(m_arrest->qryArr_Per_Victims->fieldByName(QStringLiteral("VORNID")).asString(), QStringLiteral("V1"));

    choose(QStringLiteral("A-1"), {2, 0}); // by statute: 784.03, 810.02, 893.13
    w.BitBtnImportArrestCharges->click();
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.result(), 1);
    QSqlQuery c = m_access.admin.exec(QStringLiteral("SELECT CHARGENO, FSN FROM HMCHARGE WHERE CASENO = 'CASE0001' ORDER BY CHARGEInt"));
    QStringList rows;
    while (c.next()) rows << c.value(0).toString() + u' ' + c.value(1).toString();
    // Numbers follow the order of choosing, not the list: row 2 (893.13) was selected first and
    // becomes CHRG0002, row 0 (784.03) becomes CHRG0003.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("CHRG0001 812.014"), QStringLiteral("CHRG0002 893.13"), QStringLiteral("CHRG0003 784.03")}));
    // Both victims arrive although one of the three charges was left out, and the masking in the
    // list does not keep the juvenile back.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVICTIM WHERE CASENO = 'CASE0001' AND ARRESTNO = 'A-1'")), 2);
    EXPECT_EQ(logNotes(), (QStringList{QStringLiteral("Import Arrest Reports - Start"), QStringLiteral("Import Arrest Reports - End")}));
    // The import stores the report's number in the case, the same column by which the list hides
    // the case's own report.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ARRESTNO FROM HMCASE WHERE CASENO = 'CASE0001'")).toString(), QStringLiteral("A-1"));
}

// A failure half-way (a victim without a person number, after the charges)
// leaves no new charge and no End row.
TEST_F(ArrestReports, AFailureLeavesNoChargeAndNoEndRow)
{
    exec(QStringLiteral("INSERT INTO Arr_Per (ARRESTNO, Code, VORNID, LNAME, UNIQUEKEY) VALUES ('A-1', 'V', NULL, 'ZED', 'P-X')"));
    openCases();
    TfrmHMArrestReports &w = window();
    choose(QStringLiteral("A-1"), {0, 1, 2});
    w.BitBtnImportArrestCharges->click();
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" Error On: TdtmHoldmark.ImportArrestCharges")));
    EXPECT_EQ(charges(), 0);
    // The two victims with a person number are not kept either.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVICTIM")), 0);
    // The Start row survives the failure, so it must not be written inside the work that is rolled
    // back.
    EXPECT_EQ(logNotes(), QStringList{QStringLiteral("Import Arrest Reports - Start")});
    // Unlike a refusal, which leaves the window open with 0, a failure closes it with the same
    // result as the Close button.
    EXPECT_EQ(w.result(), 3);
}

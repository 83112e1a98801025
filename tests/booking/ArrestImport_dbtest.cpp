/*
 * Runs TdtmHoldmark::ImportArrestCharges against a test database and checks the case, charges,
 * victims, log rows and stamp it leaves behind. The fixture makes a booking with one case and
 * signs in an officer; report, charge and victim then fill the arrest tables by plain SQL. onCase
 * puts the case list on the case to be written, and import opens the person's reports, finds one
 * and hands over bookmarks of the chosen charges. Rows must be inserted before the list that shows
 * them is opened, and the case must be current before the import runs.
 */
#include "booking/dmHoldmark.h"
#include "booking/dmJailArrest.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "tests/booking/HoldmarkSite.h"

using holdmarktest::HoldmarkSite;
using holdmarktest::NotingProgress;

namespace {

// The members are in the order the tests leave them out: {"A2", flags, "250.25"} changes the
// officer's bond and keeps the rest. The two bonds differ (500 and 900) so that an amount found in
// the case tells which side it came from.
struct Report {
    QString arrestNo;
    QStringList flags;
    const char *leoBond = "500";
    const char *judgeBond = "900";
    QVariant courtCase = QStringLiteral("24-CF-100");
    QVariant obts = QStringLiteral("OB-77");
};

} // namespace

// P1's booking B24-0001 in hand with its case CASE0001; the officer POFFICER
// (right IMPORT_CHARGES "FA") is signed in; the agency LCSO is on file.
class ArrestImport : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        // Points the program name ARREST at the test site's own arrest database. The row is in
        // place before the access module and the arrest module are set up.
        m_access.admin.exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES ('ARREST', :C, 0)"),
                            {{QStringLiteral("C"), m_access.site.connectionString(QStringLiteral("ARREST"))}});
        withAccessModule();
        m_access.grant(QStringLiteral("E100"), QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("IMPORT_CHARGES"),
                       QStringLiteral("FA"));
        m_access.addAgency(QStringLiteral("LCSO"), QStringLiteral("Lake County Sheriff"), QStringLiteral("FL"), true);
        store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        TdtmHoldmark &m = module();
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
        addCase(1);
        m_arrest = std::make_unique<TdtmJailArrest>();
        // The global is a plain alias of the object that m_arrest owns. ImportArrestCharges is
        // given bookmarks and no report, so the arrest module has to stand on the right report
        // when it is called.
        dtmJailArrest = m_arrest.get();
    }
    void TearDown() override
    {
        // The global goes first so that it does not point at a destroyed module, and the arrest
        // module goes before the base fixture takes down the site it was set up on.
        dtmJailArrest = nullptr;
        m_arrest.reset();
        HoldmarkSite::TearDown();
    }

    // The defaults are null variants that still carry the string type, so the columns are bound as
    // NULL and not as empty text. The number is padded to four digits: 2 gives CASENO CASE0002 and
    // CASEInt 2.
    void addCase(int number, const QVariant &courtCase = QVariant(QMetaType::fromType<QString>()),
                 const QVariant &obts = QVariant(QMetaType::fromType<QString>()))
    {
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, COURTCASENUM, OBTS, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :C, :I, :CC, :O, :K)"),
             {{QStringLiteral("C"), QStringLiteral("CASE%1").arg(number, 4, 10, QChar(u'0'))},
              {QStringLiteral("I"), number},
              {QStringLiteral("CC"), courtCase},
              {QStringLiteral("O"), obts},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // The case list open on the case the import writes.
    void onCase(int number)
    {
        TdtmHoldmark &m = module();
        // Reopened and not merely searched, because addCase inserts by SQL and a list opened
        // earlier would not hold the new row.
        ReopenWithParam(*m.qryCases, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
        // A failed ASSERT returns from this helper only; the test that called it runs on.
        ASSERT_TRUE(m.qryCases->locate(QStringLiteral("CASENO"), QStringLiteral("CASE%1").arg(number, 4, 10, QChar(u'0'))));
    }
    // Inserts a finished report of P1 with its arrested person. The judge's name stands in
    // RCVDJUDGE while SENTJUDGE is empty, so a JUDGE RAY seen in a case was taken from RCVDJUDGE.
    void report(const Report &r)
    {
        QString columns = QStringLiteral("ARRESTNO, REPORTTYPE, FINISHED, VORNID, OFFENSENO, ARROFFNAME, ARROFFNO, REPOFFAGENCY, "
                                         "ARR_DATE, LEOBOND, JUDBOND, SENTJUDGE, RCVDJUDGE, OBTS, COURTCASE, UNIQUEKEY");
        QString values = QStringLiteral(":A, 'A', 'X', 'P1', 'OFF-9', 'SGT STONE', 'E555', 'LCSO', :D, :LB, :JB, '', 'JUDGE RAY', :O, :CC, :K");
        // Each flag is used as a column name and gets the constant 1, and both lists grow together
        // so that columns and values stay in step. LEO_ROR gives "..., UNIQUEKEY, LEO_ROR" and
        // "..., :K, 1"; a name that is no column of Arrest makes the insert fail.
        for (const QString &flag : r.flags) {
            columns += QStringLiteral(", ") + flag;
            values += QStringLiteral(", 1");
        }
        exec(QStringLiteral("INSERT INTO Arrest (%1) VALUES (%2)").arg(columns, values),
             {{QStringLiteral("A"), r.arrestNo},
              {QStringLiteral("D"), QDateTime(QDate(2024, 6, 14), QTime(0, 0))},
              {QStringLiteral("LB"), QVariant::fromValue(plat::Money::parse(QLatin1String(r.leoBond)))},
              {QStringLiteral("JB"), QVariant::fromValue(plat::Money::parse(QLatin1String(r.judgeBond)))},
              {QStringLiteral("O"), r.obts},
              {QStringLiteral("CC"), r.courtCase},
              {QStringLiteral("K"), GetUniqueID()}});
        // The arrested person is one of the report's persons.
        exec(QStringLiteral("INSERT INTO Arr_Per (ARRESTNO, Code, VORNID, LNAME, FNAME, UNIQUEKEY) VALUES (:A, 'A', 'P1', 'ADAMS', 'JOHN', :K)"),
             {{QStringLiteral("A"), r.arrestNo}, {QStringLiteral("K"), GetUniqueID()}});
    }
    // Counts 2 and DV 1 are the same for all charges; number, FSN and bond are what tell them
    // apart in the results.
    void charge(const QString &arrestNo, const QString &number, const QString &fsn, const char *bond)
    {
        exec(QStringLiteral("INSERT INTO Arr_Afss (ARRESTNO, CHARGENUM, FSN, FSDESC, COUNTS, DV, BONDAMT, UNIQUEKEY) "
                            "VALUES (:A, :N, :F, 'BATTERY', 2, 1, :B, :K)"),
             {{QStringLiteral("A"), arrestNo},
              {QStringLiteral("N"), number},
              {QStringLiteral("F"), fsn},
              {QStringLiteral("B"), QVariant::fromValue(plat::Money::parse(QLatin1String(bond)))},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // Victims share Arr_Per with the arrested person and differ by Code 'V'. The person number is
    // a variant so that a test can pass NULL, which is how the tests make an import fail after it
    // has begun writing.
    void victim(const QString &arrestNo, const QVariant &vornid)
    {
        exec(QStringLiteral("INSERT INTO Arr_Per (ARRESTNO, Code, VORNID, UNIQUEKEY) VALUES (:A, 'V', :V, :K)"),
             {{QStringLiteral("A"), arrestNo}, {QStringLiteral("V"), vornid}, {QStringLiteral("K"), GetUniqueID()}});
    }
    // The report's charges with these numbers, in this order.
    QList<qint64> chosen(const QStringList &numbers)
    {
        // The import takes bookmarks, which belong to the open charge list. The report must
        // therefore have been located first, and the list must not be reopened between this call
        // and the import.
        QList<qint64> marks;
        plat::Dataset &charges = *m_arrest->qryArr_Afss;
        for (const QString &n : numbers) {
            // A number that is not found fails the test but does not stop the loop, so the
            // bookmark added next is then that of whatever row is current.
            EXPECT_TRUE(charges.locate(QStringLiteral("CHARGENUM"), n));
            marks << charges.bookmark();
        }
        return marks;
    }
    // Opens the reports anew on each call so that rows inserted since the last one are seen, then
    // locates the report, then collects its bookmarks. With no charges named the import still gets
    // an empty list and deals with the case and the victims. The result is the import's own; a
    // report that is not found shows as a failed expectation.
    bool import(const QString &arrestNo, const QStringList &charges = {})
    {
        m_arrest->OpenPersonReports(QStringLiteral("P1"));
        EXPECT_TRUE(m_arrest->LocateArrestReport(arrestNo));
        return module().ImportArrestCharges(chosen(charges));
    }
    // Reads the case by separate SQL into one line, for example "leo 1 jud 0 none 0 / 500.00 - /
    // cash 0 ror 1 / " for an officer's bond of 500 with release flag. The last part is the
    // judge's name, so the line ends in a blank when there is none.
    QString caseState(int number)
    {
        QSqlQuery q = m_access.admin.exec(
            QStringLiteral("SELECT BONDLEO, BONDJUD, BONDNONE, BONDLEOAMOUNT, BONDJUDGEAMOUNT, BONDCASH, LEO_ROR, BONJUDNAME FROM HMCASE "
                           "WHERE CASEInt = :I"),
            {{QStringLiteral("I"), number}});
        if (!q.next()) return QStringLiteral("gone");
        // A NULL amount reads "-" and so differs from a stored 0.00. The flags have no such
        // distinction: toInt gives 0 for NULL as well.
        auto money = [&](int i) {
            return q.value(i).isNull() ? QStringLiteral("-")
                                       : plat::Values::fromDb(q.value(i), plat::DataType::Money).value<plat::Money>().toString();
        };
        return QStringLiteral("leo %1 jud %2 none %3 / %4 %5 / cash %6 ror %7 / %8")
            .arg(q.value(0).toInt())
            .arg(q.value(1).toInt())
            .arg(q.value(2).toInt())
            .arg(money(3), money(4))
            .arg(q.value(5).toInt())
            .arg(q.value(6).toInt())
            .arg(q.value(7).toString());
    }
    qlonglong count(const QString &sql) { return scalar(sql).toLongLong(); }

    std::unique_ptr<TdtmJailArrest> m_arrest;
};

// The officer's bond wins over the judge's; no bond clears both, whatever was copied.
TEST_F(ArrestImport, BondFlagsDecideTheBondImported)
{
    struct Row {
        QStringList flags;
        const char *expected;
    };
    // The amount follows the side that has a flag, and the bond flag is decided apart from it.
    // JUDNONE counts as a judge's bond, so 900.00 and the judge's name are copied while only
    // "none" is set. LEO_NONE does the same with 500.00 and keeps JUDCASH out altogether. With no
    // flag nothing is copied, although the report holds both amounts.
    const QList<Row> rows = {
        {{QStringLiteral("LEO_ROR"), QStringLiteral("JUDCASH")}, "leo 1 jud 0 none 0 / 500.00 - / cash 0 ror 1 / "},
        {{QStringLiteral("JUDCASH")}, "leo 0 jud 1 none 0 / - 900.00 / cash 1 ror 0 / JUDGE RAY"},
        {{QStringLiteral("JUDNONE")}, "leo 0 jud 0 none 1 / - 900.00 / cash 0 ror 0 / JUDGE RAY"},
        {{QStringLiteral("LEO_NONE"), QStringLiteral("JUDCASH")}, "leo 0 jud 0 none 1 / 500.00 - / cash 0 ror 0 / "},
        {{}, "leo 0 jud 0 none 0 / - - / cash 0 ror 0 / "},
    };
    int number = 1;
    for (const Row &r : rows) {
        // SetUp has already made case 1. Each later row gets a case and a report of its own, so no
        // result can be left over from the row before.
        if (number > 1) addCase(number);
        const QString arrestNo = QStringLiteral("A%1").arg(number);
        report({arrestNo, r.flags});
        onCase(number);
        EXPECT_TRUE(import(arrestNo)) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_EQ(caseState(number), QLatin1String(r.expected)) << r.flags.join(u',').toStdString();
        ++number;
    }
}

// With the case frame's bond flag a second report adds its bond to the case's.
TEST_F(ArrestImport, CaseBondFlagAddsTheAmount)
{
    report({QStringLiteral("A1"), {QStringLiteral("LEO_ROR")}, "500"});
    report({QStringLiteral("A2"), {QStringLiteral("LEO_ROR")}, "250.25"});
    onCase(1);
    ASSERT_TRUE(import(QStringLiteral("A1")));
    // Set after the first import, so that A1 writes its 500 and A2 is added to it: 500 + 250.25 =
    // 750.25.
    module().xbCaseBond = true;
    ASSERT_TRUE(import(QStringLiteral("A2")));
    EXPECT_TRUE(caseState(1).startsWith(QStringLiteral("leo 1 jud 0 none 0 / 750.25 -")));
}

// The placeholder court case and an empty OBTS are filled; other values stay.
TEST_F(ArrestImport, CourtCaseAndObtsFillOnlyEmptyOrPlaceholder)
{
    struct Row {
        QVariant courtCase, obts;
        const char *expected;
    };
    // First row: both columns are NULL and both are filled. Second: the placeholder 000-0000 is
    // replaced, while OB-1 stays. Third: the real number 23-MM-5 stays, and an OBTS of empty text
    // is filled just like a NULL one.
    const QList<Row> rows = {
        {QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QString>()), "24-CF-100|OB-77"},
        {QStringLiteral("000-0000"), QStringLiteral("OB-1"), "24-CF-100|OB-1"},
        {QStringLiteral("23-MM-5"), QStringLiteral(""), "23-MM-5|OB-77"},
    };
    // Starts at 2 because CASE0001 is there from SetUp.
    int number = 2;
    for (const Row &r : rows) {
        addCase(number, r.courtCase, r.obts);
        const QString arrestNo = QStringLiteral("A%1").arg(number);
        report({arrestNo, {}});
        onCase(number);
        ASSERT_TRUE(import(arrestNo));
        // In SQL, joining anything to NULL gives NULL, so a column left unfilled turns the whole
        // text empty and the comparison fails.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COURTCASENUM || '|' || OBTS FROM HMCASE WHERE CASEInt = :I"), {{QStringLiteral("I"), number}})
                      .toString(),
                  QLatin1String(r.expected));
        ++number;
    }
}

// The chosen charges in the chosen order, the victims (one already listed is
// brought up to date), the agency's name, the log rows and the booking number
// stamped on the report.
TEST_F(ArrestImport, ChargesVictimsAndStamp)
{
    report({QStringLiteral("A1"), {QStringLiteral("JUDCASH")}});
    charge(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("784.03"), "100");
    charge(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("810.02"), "2500.50");
    charge(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("893.13"), "10");
    victim(QStringLiteral("A1"), QStringLiteral("V1"));
    victim(QStringLiteral("A1"), QStringLiteral("V2"));
    // V1 is already a victim of this case, with a relationship and the notify mark set, so the
    // import has to update a row as well as insert one.
    exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, CASENO, VICVORNID, RELATIONSHIP, NOTIFYOFREL, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'P1', 'CASE0001', 'V1', 'FRIEND', 1, 'VIC-1')"));
    onCase(1);
    // Charge 3 is named before 1 and charge 2 is left out, which tests both the choice and the
    // order.
    ASSERT_TRUE(import(QStringLiteral("A1"), {QStringLiteral("3"), QStringLiteral("1")}));

    QSqlQuery c = m_access.admin.exec(QStringLiteral("SELECT CHARGENO, CHARGECATNUM, FSN, COUNTS, DV, BondChargeAmount, CASENO, VORNID "
                                                     "FROM HMCHARGE ORDER BY CHARGEInt"));
    QStringList charges;
    while (c.next())
        charges << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(c.value(0).toString(), c.value(1).toString(), c.value(2).toString())
                       .arg(c.value(3).toInt())
                       .arg(c.value(4).toInt())
                       .arg(plat::Values::fromDb(c.value(5), plat::DataType::Money).value<plat::Money>().toString(), c.value(6).toString(),
                            c.value(7).toString());
    // Charge 3 became CHRG0001 and charge 1 CHRG0002: the new numbers follow the order of
    // choosing, while the report's own number is kept in CHARGECATNUM. Next come FSN, counts, DV
    // and the bond, so "10" reads back as 10.00.
    EXPECT_EQ(charges, (QStringList{QStringLiteral("CHRG0001 3 893.13 2 1 10.00 CASE0001 P1"),
                                    QStringLiteral("CHRG0002 1 784.03 2 1 100.00 CASE0001 P1")}));

    QSqlQuery v = m_access.admin.exec(
        QStringLiteral("SELECT VICVORNID, ARRESTNO, VIC_UPDATE, NOTIFYOFREL, RELATIONSHIP, CASENO FROM HMVICTIM ORDER BY VICVORNID"));
    QStringList victims;
    while (v.next())
        victims << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(v.value(0).toString(), v.value(1).toString())
                       .arg(v.value(2).toInt())
                       .arg(v.value(3).toInt())
                       .arg(v.value(4).toString(), v.value(5).toString());
    // V1 appears once, so it was updated and not added again: its notify mark went from 1 to 0 and
    // FRIEND was kept. V2 has no relationship, hence the two blanks before its case number.
    EXPECT_EQ(victims, (QStringList{QStringLiteral("V1 A1 1 0 FRIEND CASE0001"), QStringLiteral("V2 A1 1 0  CASE0001")}));

    // The report holds the agency code LCSO alone; the name comes from the agency put on file in
    // SetUp.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ARRESTNO || '|' || AGENCY || '|' || AGENCYNAME || '|' || ARROFFNAME FROM HMCASE")).toString(),
              QStringLiteral("A1|LCSO|Lake County Sheriff|SGT STONE"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT HOLDMARKNO FROM Arrest WHERE ARRESTNO = 'A1'")).toString(), QStringLiteral("B24-0001"));
    QSqlQuery log = m_access.admin.exec(QStringLiteral("SELECT EVENT_TABLE, NOTE2 FROM JAILTRANSLOG WHERE EVENT = 3 ORDER BY EVENT_STAMP, NOTE2"));
    QStringList notes;
    while (log.next()) notes << log.value(0).toString() + u' ' + log.value(1).toString();
    // One row for the case, two for the charges and two for the victims. A charge is logged by its
    // FSN and not by its number.
    EXPECT_EQ(notes.size(), 5);
    EXPECT_TRUE(notes.contains(QStringLiteral("HMCase Import Arrest Reports: ArestNo #A1")));
    EXPECT_TRUE(notes.contains(QStringLiteral("HMCharge Import Arrest Reports: Charge # 893.13")));
    EXPECT_TRUE(notes.contains(QStringLiteral("HMVictims Import Arrest Reports: Victim # V2")));
}

// An error half-way (a victim without a person number, after the case and the
// charges were written) leaves no imported row, no log row and no stamp.
TEST_F(ArrestImport, AnErrorLeavesNothingImported)
{
    report({QStringLiteral("A1"), {QStringLiteral("LEO_ROR")}});
    charge(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("784.03"), "100");
    // A sound victim beside the faulty one, so that a victim row too could be written and would
    // have to be taken back.
    victim(QStringLiteral("A1"), QStringLiteral("V1"));
    victim(QStringLiteral("A1"), QVariant(QMetaType::fromType<QString>()));
    onCase(1);
    EXPECT_FALSE(import(QStringLiteral("A1"), {QStringLiteral("1")}));
    ASSERT_FALSE(m_prompt.calls().isEmpty());
    // Only the end of the message is compared, because what comes before it is the text of the
    // error itself.
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" Error On: TdtmHoldmark.ImportArrestCharges")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVICTIM")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE ARRESTNO IS NOT NULL OR BONDLEO = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE EVENT = 3")), 0);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT HOLDMARKNO FROM Arrest")).isNull());
    // Taking back the tables is not enough: the open case list must also have left edit mode and
    // show the old values, or a later post could write the imported ones after all.
    EXPECT_FALSE(module().qryCases->isEditing());
    EXPECT_TRUE(module().qryCases->fieldByName(QStringLiteral("ARRESTNO")).isNull());
}

// The arrest reports window shows the progress window before an import: the
// import steps it and leaves it to that window when done; an error frees it
// before the error is told.
TEST_F(ArrestImport, TheCallersProgressWindowIsSteppedAndFreedOnAnError)
{
    NotingProgress &progress = watchProgress();
    // The way the recorder notes a Show call: caption, text and the three numbers passed to it
    // below.
    const QString shown = QStringLiteral("show Loading Inmate Record...|Importing|100/0/10");
    report({QStringLiteral("A1"), {QStringLiteral("LEO_ROR")}});
    charge(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("784.03"), "100");
    victim(QStringLiteral("A1"), QStringLiteral("V1"));
    onCase(1);
    progress.Show(QStringLiteral("Loading Inmate Record..."), QStringLiteral("Importing"), 100, 0, 10);
    EXPECT_TRUE(import(QStringLiteral("A1"), {QStringLiteral("1")})) << m_prompt.texts().join(u'\n').toStdString();
    // Six steps for a case with one charge and one victim. There is no "close" after them, since
    // on success the window stays with the caller, here the test, which closes it itself.
    EXPECT_EQ(progress.summary(), (QStringList{shown, QStringLiteral("step x6")}));
    EXPECT_TRUE(progress.Showing());
    progress.Close();

    // A victim without a person number fails the import after its case and charges.
    addCase(2);
    report({QStringLiteral("A2"), {QStringLiteral("LEO_ROR")}});
    victim(QStringLiteral("A2"), QVariant(QMetaType::fromType<QString>()));
    onCase(2);
    // Window record and messages are both emptied, so that what is compared below belongs to the
    // second import alone.
    progress.clear();
    m_prompt.clear();
    progress.Show(QStringLiteral("Loading Inmate Record..."), QStringLiteral("Importing"), 100, 0, 10);
    EXPECT_FALSE(import(QStringLiteral("A2")));
    // This report has no charge and fails at its victim, so the import gets four steps far before
    // it closes the window.
    EXPECT_EQ(progress.summary(), (QStringList{shown, QStringLiteral("step x4"), QStringLiteral("close")}));
    EXPECT_FALSE(progress.Showing());
    // Counts messages told while the window was up; zero shows that the close came before the
    // error message.
    EXPECT_EQ(progress.messagesWhileShown, 0);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" Error On: TdtmHoldmark.ImportArrestCharges")));
}

// Without the right nothing is imported.
TEST_F(ArrestImport, RefusedWithoutTheRight)
{
    m_access.addEmployee({QStringLiteral("E200"), QStringLiteral("LEE"), QString(), QStringLiteral("CLERK"), QString(), QString(),
                          QString(), QString(), QString(), QString(), QString()});
    m_access.addLogin({QStringLiteral("LCLERK"), QStringLiteral("E200"), QString()});
    // Replaces POFFICER as the signed-in user. LCLERK belongs to E200, and SetUp granted the right
    // to E100.
    module().SignIn(QStringLiteral("LCLERK"));
    report({QStringLiteral("A1"), {QStringLiteral("LEO_ROR")}});
    onCase(1);
    EXPECT_FALSE(import(QStringLiteral("A1")));
    // The whole list is compared, so a second message would fail the test too.
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("You do not have the right to import arrest charges. Error On: TdtmHoldmark.ImportArrestCharges")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE ARRESTNO IS NOT NULL")), 0);
}

// Each bond question answers by its own flags only; the "none" flag of a side
// counts as a bond of that side, and a report that is not there has none.
TEST_F(ArrestImport, BondQuestionsFollowTheirFlags)
{
    const QStringList noBond{QStringLiteral("JUDNONE"), QStringLiteral("LEO_NONE")};
    const QStringList judge{QStringLiteral("JUDNONE"),    QStringLiteral("JUDCASH"),    QStringLiteral("JUDANY"),
                            QStringLiteral("JUDPRO"),     QStringLiteral("JUDPTRIQ"),   QStringLiteral("JUDPTR"),
                            QStringLiteral("JUDRORSIGN"), QStringLiteral("JUDOPTION8"), QStringLiteral("JUDOPTION9"),
                            QStringLiteral("JUDOPTION10"), QStringLiteral("LJBONDFLAG")};
    QStringList leo{QStringLiteral("LEO_NONE"), QStringLiteral("LEO_ROR")};
    // Adds LEO_OPTION3 to LEO_OPTION10; LEO_NONE and LEO_ROR are named above, and there is no
    // option 1 or 2 in the list.
    for (int i = 3; i <= 10; ++i) leo << QStringLiteral("LEO_OPTION%1").arg(i);
    // JUDPURGE belongs to no question.
    QStringList every = judge + leo + QStringList{QStringLiteral("JUDPURGE")};
    every.removeDuplicates();

    // Asks all three questions about one report and joins the answers, so that a flag wrongly
    // counted by another question shows at once.
    auto answers = [this](const QString &arrestNo) {
        return QStringLiteral("none %1 judge %2 leo %3")
            .arg(int(m_arrest->ArrestHasNoBond(arrestNo)))
            .arg(int(m_arrest->ArrestHasJudgeBond(arrestNo)))
            .arg(int(m_arrest->ArrestHasLEOBond(arrestNo)));
    };
    int n = 0;
    // Each flag gets a report that carries nothing else, F1, F2 and so on, and the expected answer
    // is read from the lists. JUDNONE is in two of them and gives "none 1 judge 1 leo 0"; JUDPURGE
    // is in none and gives zeros.
    for (const QString &flag : std::as_const(every)) {
        const QString arrestNo = QStringLiteral("F%1").arg(++n);
        report({arrestNo, {flag}});
        const QString expected = QStringLiteral("none %1 judge %2 leo %3")
                                     .arg(int(noBond.contains(flag)))
                                     .arg(int(judge.contains(flag)))
                                     .arg(int(leo.contains(flag)));
        EXPECT_EQ(answers(arrestNo), expected) << flag.toStdString();
    }

    struct Row {
        QString arrestNo;
        QStringList flags;
        const char *expected;
    };
    // Here the answers are written out by hand, so a mistake in the flag lists above does not pass
    // unnoticed.
    const QList<Row> rows = {
        {QStringLiteral("R1"), {QStringLiteral("LJBONDFLAG")}, "none 0 judge 1 leo 0"},
        {QStringLiteral("R2"), {QStringLiteral("LEO_NONE")}, "none 1 judge 0 leo 1"},
        {QStringLiteral("R3"), {QStringLiteral("JUDNONE")}, "none 1 judge 1 leo 0"},
        {QStringLiteral("R4"), {QStringLiteral("LEO_OPTION7")}, "none 0 judge 0 leo 1"},
        {QStringLiteral("R5"), {}, "none 0 judge 0 leo 0"},
    };
    for (const Row &r : rows) {
        report({r.arrestNo, r.flags});
        EXPECT_EQ(answers(r.arrestNo), QLatin1String(r.expected)) << r.arrestNo.toStdString();
    }
    EXPECT_EQ(answers(QStringLiteral("NO-SUCH")), QStringLiteral("none 0 judge 0 leo 0"));
    // The questions share this query and must leave it closed, also when the report was not found.
    EXPECT_FALSE(m_arrest->qryBondInfo->isActive());
}

// An arrest database that does not answer is no report without a bond: the
// question fails with the database's error and the import stops with it
// before anything is written.
TEST_F(ArrestImport, AnUnreachableArrestDatabaseStopsTheImport)
{
    report({QStringLiteral("A1"), {QStringLiteral("LEO_ROR")}});
    charge(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("784.03"), "100");
    onCase(1);
    // The steps of import are taken one by one here, so that the bond question can be asked
    // directly before the import is run.
    m_arrest->OpenPersonReports(QStringLiteral("P1"));
    ASSERT_TRUE(m_arrest->LocateArrestReport(QStringLiteral("A1")));
    plat::Connection gone;
    gone.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=%1/no-such-site;Initial Catalog=ARREST").arg(m_access.tmp.path()));
    // Only the bond query is moved to the dead connection. Reports and charges still come from the
    // real database, so the import gets as far as its bond question and fails there.
    m_arrest->qryBondInfo->setConnection(&gone);

    // An exception and not a plain false: false would read as "no officer's bond" and let the
    // import go on with a wrong answer.
    EXPECT_ANY_THROW(m_arrest->ArrestHasLEOBond(QStringLiteral("A1")));
    EXPECT_FALSE(m_arrest->qryBondInfo->isActive());

    EXPECT_FALSE(module().ImportArrestCharges(chosen({QStringLiteral("1")})));
    // One message in all: the direct question threw without telling the user, and the import told
    // its failure once.
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" Error On: TdtmHoldmark.ImportArrestCharges")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE ARRESTNO IS NOT NULL OR BONDLEO = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE EVENT = 3")), 0);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT HOLDMARKNO FROM Arrest")).isNull());
    // The connection is a local of this test, while the query lives on until TearDown, so the
    // query is put back before the connection is destroyed.
    m_arrest->qryBondInfo->setConnection(m_arrest->dbArrest);
}

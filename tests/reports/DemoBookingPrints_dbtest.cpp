// The booking side's prints of the demo site's filled bookings: what a
// booking holds is what its prints show, whole, on every page.

#include "booking/BookingNeighbours.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "platform/db/Value.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/inmatedetails/dmHMInmateDetailsReleaseReport.h"
#include "tests/support/DemoPrintSite.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace {

using DemoBookingPrints = testsupport::DemoBookingPrintSite;


// The face sheet shows the booking's people, ids and demanding agency.
TEST_F(DemoBookingPrints, FaceSheetShowsTheBookingsFields)
{
    // An empty result from show ends the test here, so the print is not run with no booking behind
    // it.
    ASSERT_FALSE(show(false).isEmpty());
    // at() picks the print by its enum value and the last pair of parentheses runs it. The pages
    // are read straight afterwards, so what is checked below comes from this print.
    BookingNeighbours().PrintBookingReport.at(TBookingReport::FaceSheet)();
    const QStringList pages = printedPages();
    // The face sheet must fit one page. A layout that spills onto a second page fails here, before
    // its values are compared.
    ASSERT_EQ(pages.size(), 1);
    // The expected texts are named by table and column instead of being written out, so the check
    // follows the booking that show picked. No condition is given, so the rows are chosen by the
    // default one of values.
    expectShown(pages,
                values(QStringLiteral("HOLDMARK"),
                       {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("LNAME"), QStringLiteral("FNAME"),
                        QStringLiteral("PHONENO"), QStringLiteral("SSN"), QStringLiteral("EMPLOYER"), QStringLiteral("EMPLOYERPHONE"),
                        QStringLiteral("OCCUPATION"), QStringLiteral("CITIZENSHIP"), QStringLiteral("PLACEOFBIRTH"), QStringLiteral("FBI_ID"),
                        QStringLiteral("DRIVERLICENSENO"), QStringLiteral("SID"), QStringLiteral("OBTS"), QStringLiteral("BOOKBY"),
                        QStringLiteral("SEARCHBY"), QStringLiteral("PHOTOBY"), QStringLiteral("PRINTBY"), QStringLiteral("RELDEMANDAGNCYDESC"),
                        QStringLiteral("CELLNO")}),
                "face sheet");
}

// The release sheet shows the release, the case with its court, charges,
// bonds and disposition.
TEST_F(DemoBookingPrints, ReleaseSheetShowsTheReleaseAndTheBonds)
{
    // With true the booking is a released one, which is why its row is looked up in HMHISTO below
    // and not in HOLDMARK as in the face sheet test.
    ASSERT_FALSE(show(true).isEmpty());
    // The module is only used inside the callback, through the reference passed in. The pages are
    // collected after the callback has returned.
    WithReportModule(dtmHMInmateDetailsReleaseReport, [](TdtmHMInmateDetailsReleaseReport &r) { r.PrintReleaseReport(); });
    const QStringList pages = printedPages();
    // No page count is fixed here, unlike the face sheet: it is enough that something was printed,
    // and the values may stand on different pages.
    ASSERT_FALSE(pages.isEmpty());
    expectShown(pages, values(QStringLiteral("HMHISTO"), {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("RELCOMMENT")}),
                "release sheet");
    expectShown(pages, values(QStringLiteral("HMCASE"), {QStringLiteral("CASENO"), QStringLiteral("COURTCASENUM")}), "release sheet");
    expectShown(pages, values(QStringLiteral("HMCHARGE"), {QStringLiteral("FSN"), QStringLiteral("FCICCODEV"), QStringLiteral("FSDESC")}),
                "release sheet");
    expectShown(pages, values(QStringLiteral("HMDISPO"), {QStringLiteral("DISPODESC")}), "release sheet");
    // The bonds are gathered by hand because the sheet shows them as currency text. The raw column
    // value is first read as Money and then put through FormatCurrency, giving the wording to look
    // for on the page.
    QStringList bonds;
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT BondChargeAmount FROM HMCHARGE WHERE BOOKNO = :B"), {{QStringLiteral("B"), m_bookNo}});
    while (q.next()) bonds << FormatCurrency(plat::Values::fromDb(q.value(0), plat::DataType::Money).value<plat::Money>());
    // With no charge rows the list would be empty and the check after it would have nothing to
    // look for, so an empty list counts as a failure.
    ASSERT_FALSE(bonds.isEmpty());
    expectShown(pages, bonds, "release sheet");
}

// The completed disciplinary report shows the site's wording of items 3 and
// 6, the hearing's texts, and the whole booking number at the head of every
// page; the blank form the row's heading and the same wording.
TEST_F(DemoBookingPrints, DisciplinaryReportShowsTheChecklistAndWholeHeaders)
{
    // The disciplinary forms are printed for a booking still in hand, so its records are read with
    // show(false).
    ASSERT_FALSE(show(false).isEmpty());
    TdtmHoldmark &m = *m_holdmark;
    TQvMSQuery &report = *m.qryHMDispln;
    // The query must be open on the booking's HMDISPLN event before either form is printed. Both
    // prints below work from this one opening, and the assertion after it stops the test if there
    // is no row.
    openAtTheEvent(report, QStringLiteral("HMDISPLN"));
    ASSERT_FALSE(report.isEmpty());
    // Looks up a wording in the JailIncident section of the shared settings, with an empty string
    // as the fallback. A missing entry therefore turns up as an empty text in the two checks
    // below.
    auto question = [](const char *id) {
        return dtmSharedINI->GetStringValue(QStringLiteral("JailIncident"), QLatin1String(id), QString());
    };
    const QString q3 = question("DisciplinaryCheckListQuestion3"), q6 = question("DisciplinaryCheckListQuestion6");
    // These are EXPECT checks, so a missing wording is reported and the prints still run. The
    // later search for "3. " plus the wording would then look for little more than the number,
    // which is why emptiness is checked on its own.
    EXPECT_FALSE(q3.isEmpty());
    EXPECT_FALSE(q6.isEmpty());
    // The two wordings are passed in by the caller, so the printed items can be compared with
    // exactly the texts that were handed over.
    JailForms().GoPrintDispReptWithData(q3, q6);
    const QStringList pages = printedPages();
    // At least two pages are needed, because the header check below is meant to prove that the
    // booking number is repeated after the first page.
    ASSERT_GE(pages.size(), 2);
    expectShown(pages, {QStringLiteral("3. ") + q3, QStringLiteral("6. ") + q6}, "disciplinary report");
    // Long texts such as the statement of facts and the committee findings are among these
    // columns, so text cut off by the layout would show up here.
    expectShown(pages,
                values(QStringLiteral("HMDISPLN"),
                       {QStringLiteral("INMATE_NAME"), QStringLiteral("CELLNO"), QStringLiteral("EVENTNO"), QStringLiteral("MNINO"),
                        QStringLiteral("RULE_NUM"), QStringLiteral("RULE_CHARGE"), QStringLiteral("STMT_OF_FACTS"), QStringLiteral("REPT_BY"),
                        QStringLiteral("DELIV_BY_OFFNAME"), QStringLiteral("INMATE_STATEMENT"), QStringLiteral("OTHER_FACTS"),
                        QStringLiteral("INVESTIGATED_BY"), QStringLiteral("INMATE_ASSISTANCE_WHO"), QStringLiteral("INFO_RESTRICTED_REASONS"),
                        QStringLiteral("INMATE_CMTS_TOCOMM"), QStringLiteral("COMMITTEE_FINDINGS"), QStringLiteral("ACTIONS_PRIVILEGESUSP"),
                        QStringLiteral("ADDITIONAL_CMTS"), QStringLiteral("DIRECTOR_GAINTIMEFORT_CMTS"), QStringLiteral("CHAIRPERSON_NAME"),
                        QStringLiteral("COMMITTEEMEMBER_NAME"), QStringLiteral("COMMITTEEMEMBER2_NAME"), QStringLiteral("SHIFTCOMMREVIEW_CMTS"),
                        QStringLiteral("SHIFTCOMMREVIEW_NAME")}),
                "disciplinary report");
    // The number is escaped so that its characters are matched literally, and it must be followed
    // by white space or the end of the page text. For a booking 123, "Booking No. 123 " matches,
    // while "Booking No. 12" and "Booking No. 1234" do not. The \s+ lets the label and the number
    // be split by a line break.
    const QRegularExpression header(QStringLiteral("Booking No\\.\\s+") + QRegularExpression::escape(m_bookNo) + QStringLiteral("(\\s|$)"));
    // EXPECT lets the loop go on, so one run reports all the pages with a bad header. The message
    // counts pages from 1 and quotes the first 600 characters, where the header should be.
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(pages.at(p).contains(header)) << "page " << p + 1 << ":\n" << pages.at(p).left(600).toStdString();

    // The blank form: the row's heading and the site's wording of items 3 and 6.
    JailForms().GoPrintDispRptBlank(q3, q6);
    // The pages are read anew after the second print, so the blank form is judged by its own
    // output and not by that of the completed report.
    const QStringList blank = printedPages();
    ASSERT_FALSE(blank.isEmpty());
    expectShown(blank, {QStringLiteral("3. ") + q3, QStringLiteral("6. ") + q6}, "blank disciplinary report");
    // The blank form's heading also has to show DISPLNNO and BOOKNO, which the column list of the
    // completed report leaves out.
    expectShown(blank,
                values(QStringLiteral("HMDISPLN"),
                       {QStringLiteral("INMATE_NAME"), QStringLiteral("CELLNO"), QStringLiteral("DISPLNNO"), QStringLiteral("EVENTNO"),
                        QStringLiteral("BOOKNO"), QStringLiteral("MNINO")}),
                "blank disciplinary report");
}

// The other prints of the booking in hand show what they name of the booking
// and its records, each value whole.
TEST_F(DemoBookingPrints, EveryPrintOfTheBookingShowsItsRecords)
{
    ASSERT_FALSE(show(false).isEmpty());
    // The columns that several prints have in common. Adding another list with + makes a new list,
    // so this one stays unchanged from entry to entry.
    const QStringList person{QStringLiteral("BOOKNO"), QStringLiteral("LNAME"), QStringLiteral("FNAME")};
    // One print to try: the name labels its failures, run carries it out, and shows says which
    // record values must then be found on its pages.
    struct Print {
        const char *name;
        std::function<void()> run;
        // Per table, the columns of the booking's rows: the rows where its
        // BOOKNO is the booking's, or where the condition after a blank holds.
        QList<QPair<QString, QStringList>> shows;
    };
    TBookingNeighbours &n = BookingNeighbours();
    // These two helpers only build a callable; nothing is printed until the loop calls run. The
    // enum value is captured by copy because the parameter is gone by then, while n refers to an
    // object that outlives the list.
    auto form = [&n](TBookingForm f) { return [&n, f] { n.PrintBookingForm(f); }; };
    auto report = [&n](TBookingReport r) { return [&n, r] { n.PrintBookingReport.at(r)(); }; };
    // Ordering by Description before taking one row makes the choice of label printer repeatable.
    // Its key is passed to the arm band print.
    const QString labelPrinter = text(QStringLiteral("SELECT UniqueKey FROM CfgLabelPrinters ORDER BY Description LIMIT 1"));
    const QList<Print> prints{
        {"card count", [&n] { n.PrintCardCount(); },
         {{QStringLiteral("HOLDMARK"), person + QStringList{QStringLiteral("VORNID"), QStringLiteral("RACE"), QStringLiteral("SEX")}}}},
        {"property tag", [&n] { n.PrintPropertyTag(); }, {{QStringLiteral("HOLDMARK"), person}}},
        {"arm band",
         [&n, this, labelPrinter] {
             // The answers are queued before the call because the print asks its questions while
             // it runs. They are given in this order, "0" first and then "1", and the check after
             // the loop makes sure that both were used.
             m_prompt.answerText(QStringLiteral("0")).answerText(QStringLiteral("1"));
             n.PrintArmBandLabels(labelPrinter);
         },
         {{QStringLiteral("HOLDMARK"), person + QStringList{QStringLiteral("VORNID")}}}},
        {"inmate visitation form", form(TBookingForm::InmateVisitation),
         {{QStringLiteral("HOLDMARK"), {QStringLiteral("LNAME"), QStringLiteral("FNAME"), QStringLiteral("VORNID"), QStringLiteral("CELLNO")}}}},
        {"physical information", form(TBookingForm::PhysicalInformation),
         {{QStringLiteral("HOLDMARK"),
           {QStringLiteral("LNAME"), QStringLiteral("STREET"), QStringLiteral("CITY"), QStringLiteral("ZIP"), QStringLiteral("PHONENO"),
            QStringLiteral("OCCUPATION"), QStringLiteral("EMPLOYER"), QStringLiteral("PLACEOFBIRTH"), QStringLiteral("SSN"),
            QStringLiteral("CITIZENSHIP")}}}},
        {"classification interview", form(TBookingForm::ClassificationInterview),
         {{QStringLiteral("HOLDMARK"), {QStringLiteral("LNAME"), QStringLiteral("SEX"), QStringLiteral("RACE"), QStringLiteral("AGE")}}}},
        {"medical receiving screening", form(TBookingForm::MedicalReceivingScreening),
         {{QStringLiteral("HOLDMARK"), {QStringLiteral("LNAME"), QStringLiteral("VORNID"), QStringLiteral("SSN"), QStringLiteral("SEX")}}}},
        {"property report", report(TBookingReport::Property),
         {{QStringLiteral("HOLDMARK"), person + QStringList{QStringLiteral("VORNID"), QStringLiteral("CELLNO")}},
          {QStringLiteral("HMIPROP"), {QStringLiteral("PROPERTYNO"), QStringLiteral("RECOFFNAME"), QStringLiteral("LOCATION")}},
          {QStringLiteral("HMPITEMS"), {QStringLiteral("PROPITEMNO"), QStringLiteral("DESCRIPTION")}}}},
        {"medical screening", report(TBookingReport::MedicalScreening),
         {{QStringLiteral("HMMEDI"),
           {QStringLiteral("MEDICALNO"), QStringLiteral("MEDICALHISTBY"), QStringLiteral("MEDICALHISTBYNO"), QStringLiteral("LASTTETANUS"),
            QStringLiteral("PULSE"), QStringLiteral("BLOODPRESSURE"), QStringLiteral("INMATEDOCNAME"), QStringLiteral("HEALTHINSNAME"),
            QStringLiteral("HEALTHINSNO"), QStringLiteral("KINADDRESS"), QStringLiteral("KINPHONENO"), QStringLiteral("NextOfKinRelationship"),
            QStringLiteral("EMERGCONTADDRESS"), QStringLiteral("EMERGCONTCITY"), QStringLiteral("EMERGCONTPHONE"),
            QStringLiteral("EmergencyContactRelationship")}}}},
        {"issued property", report(TBookingReport::IssuedProperty), {{QStringLiteral("HMIssuedProp BookNo = :B"), {QStringLiteral("Item")}}}},
        {"visitor list", report(TBookingReport::VisitorList),
         {{QStringLiteral("HMVISIT INM_BOOKNO = :B"),
           {QStringLiteral("VVORNID"), QStringLiteral("LNAME"), QStringLiteral("FNAME"), QStringLiteral("PHONENUMBER")}}}},
        {"incident report", report(TBookingReport::Events),
         {{QStringLiteral("HMEVENT"),
           {QStringLiteral("EVENTNO"), QStringLiteral("REPOFFNAME"), QStringLiteral("REPOFFNO"), QStringLiteral("SUPOFFNAME"),
            QStringLiteral("SUPOFFNO"), QStringLiteral("COMMENTS")}}}},
        {"classification", report(TBookingReport::Classification), {{QStringLiteral("HOLDMARK"), person + QStringList{QStringLiteral("CELLNO")}}}},
        {"movements", report(TBookingReport::Movements),
         {{QStringLiteral("HMMOVE"), {QStringLiteral("MOVENO"), QStringLiteral("DEST")}},
          {QStringLiteral("HMMOVE BOOKNO = :B AND COURT IS NOT NULL"), {QStringLiteral("COURT"), QStringLiteral("COMMENTS")}}}},
    };
    // The prints run one after another for the same booking. The trace puts the print's name on
    // failures raised inside expectShown and values, where the loop position would otherwise be
    // lost.
    for (const Print &p : prints) {
        SCOPED_TRACE(p.name);
        p.run();
        const QStringList pages = printedPages();
        // ASSERT leaves the whole test, so a print without pages also keeps the entries after it
        // from running.
        ASSERT_FALSE(pages.isEmpty()) << p.name;
        for (const auto &[table, columns] : p.shows) {
            // Everything after the first blank is the condition. "HMMOVE BOOKNO = :B AND COURT IS
            // NOT NULL" gives the table HMMOVE and the condition "BOOKNO = :B AND COURT IS NOT
            // NULL". Plain "HOLDMARK" gives an empty condition, so "BOOKNO = :B" is used. Tables
            // that name the booking in another column, such as HMVISIT with INM_BOOKNO, must spell
            // the condition out.
            const QString where = table.section(u' ', 1);
            expectShown(pages, values(table.section(u' ', 0, 0), columns, where.isEmpty() ? QStringLiteral("BOOKNO = :B") : where), p.name);
        }
    }
    // An answer left over would mean that the arm band print asked fewer questions than were
    // prepared for it.
    EXPECT_EQ(m_prompt.pendingAnswers(), 0);
}

// The released booking's prints of the booking row read it from the released
// bookings, whole, its release date on the face sheet and the card.
TEST_F(DemoBookingPrints, TheReleasedBookingsPrintsAreWhole)
{
    ASSERT_FALSE(show(true).isEmpty());
    // The expected date goes the way of a printed one: the stored value is read as DateTime,
    // toDate drops the time of day, and the default locale writes it in the short date format.
    const QString released = QLocale().toString(
        plat::Values::fromDb(m_jail.scalar(QStringLiteral("SELECT RELDATE FROM HMHISTO WHERE BOOKNO = :B"), {{QStringLiteral("B"), m_bookNo}}),
                             plat::DataType::DateTime)
            .toDate(),
        QvDateTimeFormats::ShortDate());
    TBookingNeighbours &n = BookingNeighbours();
    // The calls are the same as for a booking in hand; only show(true) above differs. That shows
    // whether each of these prints finds the row once the booking is released.
    const QList<std::pair<const char *, std::function<void()>>> prints{
        {"face sheet", [&n] { n.PrintBookingReport.at(TBookingReport::FaceSheet)(); }},
        {"card count", [&n] { n.PrintCardCount(); }},
        {"property tag", [&n] { n.PrintPropertyTag(); }},
        {"classification", [&n] { n.PrintBookingReport.at(TBookingReport::Classification)(); }}};
    for (const auto &[name, run] : prints) {
        SCOPED_TRACE(name);
        run();
        const QStringList pages = printedPages();
        ASSERT_FALSE(pages.isEmpty());
        // The expected values come from HMHISTO, the table that holds the released booking.
        expectShown(pages, values(QStringLiteral("HMHISTO"), {QStringLiteral("BOOKNO"), QStringLiteral("LNAME"), QStringLiteral("FNAME")}), name);
        // qstrcmp compares the characters of the names, where == would compare pointers. The
        // property tag and the classification are not checked for a release date.
        if (qstrcmp(name, "face sheet") == 0 || qstrcmp(name, "card count") == 0) expectShown(pages, {released}, name);
    }
}

} // namespace

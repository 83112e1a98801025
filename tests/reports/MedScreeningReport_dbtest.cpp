/*
 * Checks the medical screening report in two ways: through MedScreenPrint() for one or all
 * screenings of a booking, and through PrintBookingMedicalScreenings(), the record window's print
 * with its access check and log row. booking() stores the booking and makes it the module's
 * current one, screening() adds rows to HMMEDI, and print() calls the report module directly. The
 * base fixture turns the output into PDFs listed in m_printed or m_signed. printedText() accepts a
 * single PDF from both lists together, so tests empty m_printed before they print again.
 */
#include "foundation/QvUniqueID.h"
#include "reports/inmatedetails/dmHMInmateDetailsMedScreening.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QLocale>

using inmatedetailstest::InmateDetailsSite;

namespace {

const QVariant kNull(QMetaType::fromType<QString>());

} // namespace

// Booking B24-0001 of ADAMS, JOHN at the main jail (no cell, no house
// number, no telephone) and the site's medical text.
class MedScreeningReport : public InmateDetailsSite {
protected:
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        // The default locale belongs to the whole process; fixing it keeps the printed texts
        // independent of the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        customText(TdtmHMInmateDetailsMedScreening::kMedicalTextKey, QStringLiteral("<p>MEDICAL RELEASE OF INFORMATION</p>"));
    }
    void TearDown() override
    {
        // Without this, tests that run later in the same process would inherit the US locale.
        QLocale::setDefault(m_locale);
        InmateDetailsSite::TearDown();
    }
    void booking(bool released = false)
    {
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        if (released) b.released = QDateTime(QDate(2024, 6, 10), QTime(8, 0));
        const QString key = store(b);
        TdtmHoldmark &m = module();
        TQvMSQuery *row = released ? m.qryHMHisto : m.tblHoldmark;
        // The query may still be open on an earlier row; it is closed so that open() runs it again
        // with the new parameters.
        row->close();
        row->params().set(QStringLiteral("BOOKNO"), b.bookNo);
        row->params().set(QStringLiteral("UNIQUEKEY"), key);
        row->open();
        m.xsJailTableInUse = row;
        m.xsJailDataSourceInUse = row;
        m.xbIsRelease = released;
        // PrintBookingMedicalScreenings() takes no arguments, so it depends on what is set in the
        // module here; its log row is later checked for B24-0001 and P1.
        m.xsHMNO = b.bookNo;
        m.xsHMMNINO = b.vornid;
    }
    // A screening; the columns given are set, the rest left empty.
    void screening(const QString &no, const QList<std::pair<QString, QVariant>> &values = {})
    {
        // These five columns are filled for every screening and match the parameters C0 to C4
        // below by position.
        QStringList names{QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("MEDICALNO"), QStringLiteral("MEDICALInt"),
                          QStringLiteral("UNIQUEKEY")};
        // The number column is taken from the last four characters of the screening number:
        // MED0002 gives "0002", stored as 2.
        plat::ParamList params{{QStringLiteral("C0"), QStringLiteral("B24-0001")},
                               {QStringLiteral("C1"), QStringLiteral("P1")},
                               {QStringLiteral("C2"), no},
                               {QStringLiteral("C3"), no.right(4).toInt()},
                               {QStringLiteral("C4"), GetUniqueID()}};
        for (const auto &[name, value] : values) {
            // The parameter is named before its column is appended, so name and position agree:
            // with five columns present, the first extra value becomes C5 and its column is the
            // sixth in the list.
            params.set(QStringLiteral("C%1").arg(names.size()), value);
            names << name;
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i) marks << QStringLiteral(":C%1").arg(i);
        // Column names cannot be bound as parameters, so they are joined into the statement, while
        // the values are bound through the markers.
        exec(QStringLiteral("INSERT INTO HMMEDI (%1) VALUES (%2)").arg(names.join(u", "), marks.join(u", ")), params);
    }
    // Prints one screening as the frame does, or all as the record window does.
    bool print(bool released, const QString &one = {})
    {
        bool printed = false;
        WithReportModule(dtmHMInmateDetailsMedScreening, [&](TdtmHMInmateDetailsMedScreening &r) {
            r.xsHMUserName = QStringLiteral("NURSE RATCHED");
            r.xsFacilityID = QStringLiteral("MAIN");
            // An empty `one` turns on the flag for all screenings; otherwise only the screening of
            // that number is asked for.
            printed = r.MedScreenPrint(released, one.isEmpty(), one, QStringLiteral("B24-0001"), QStringLiteral("MAIN"));
        });
        return printed;
    }
    QString printedText()
    {
        // Plain and signed prints are counted together, so a caller need not know which way the
        // report went, but a second PDF left over from an earlier print fails the check.
        const QStringList all = m_printed + m_signed;
        EXPECT_EQ(all.size(), 1);
        return all.isEmpty() ? QString() : textOf(all.last());
    }

    // Built with the fixture, before SetUp() changes the default, so it holds the locale that
    // TearDown() puts back.
    QLocale m_locale;
};

// What a screening holding nothing prints in place of each missing value,
// and what a filled one prints instead.
TEST_F(MedScreeningReport, MissingValuesPrintTheirTexts)
{
    booking();
    screening(QStringLiteral("MED0001"));
    // The second screening is there from the start, so the first print must also leave it out.
    screening(QStringLiteral("MED0002"),
              {{QStringLiteral("RESPIRATION"), QStringLiteral("16/MIN")},
               {QStringLiteral("PULSE"), QStringLiteral("72")},
               {QStringLiteral("TEMPERATURE"), QStringLiteral("98.6F")},
               {QStringLiteral("BLOODPRESSURE"), QStringLiteral("120/80")},
               {QStringLiteral("KINLNAME"), QStringLiteral("ADAMS")},
               {QStringLiteral("KINFNAME"), QStringLiteral("MARY")},
               {QStringLiteral("KINMNAME"), QStringLiteral("ANN")},
               {QStringLiteral("MEDICATIONUSED"), QStringLiteral("INSULIN TWICE DAILY")},
               {QStringLiteral("ABNORMALDESC"), QStringLiteral("   ")},
               {QStringLiteral("MOBILITY_RESTRICTEDEXPLAIN"), QStringLiteral("CAST ON LEFT LEG")},
               {QStringLiteral("MEDICATIONINFO"), QStringLiteral("Seen by the nurse at intake.")}});

    ASSERT_TRUE(print(false, QStringLiteral("MED0001")));
    const QString empty = printedText();
    struct Case {
        const char *caption, *missing;
    };
    // Each entry pairs a caption with the full text expected when the value is missing; the
    // caption only labels a failure and finds the line to show. "How Often?" and "HowOften?" are
    // two different captions on the report.
    const QList<Case> cases{
        {"Respiration:", "Respiration: N/A"},
        {"Pulse:", "Pulse: N/A"},
        {"Temperature:", "Temperature: N/A"},
        {"Blood Pressure:", "Blood Pressure: N/A"},
        {"How Often?", "How Often? N/A"},
        {"HowOften?", "HowOften? N/A"},
        {"Cell Assigned:", "Cell Assigned: No Cell Assigned"},
        {"Telephone Number:", "Telephone Number: N/A"},
        {"Current Medications:", "Current Medications: There are no medications being taken at this time."},
        {"Allergic To:", "Allergic To: There are no allergies."},
        {"Diet Information:", "Diet Information: There are no diet requirements."},
        {"Placement Remarks:", "Placement Remarks: Not applicable."},
        {"Medical Comments:", "No comments available."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        // simplified() turns line breaks and runs of spaces into one space, so a caption and its
        // value match even where the PDF text separates them.
        EXPECT_TRUE(empty.simplified().contains(QLatin1String(c.missing))) << lineWith(empty, QLatin1String(c.caption)).toStdString();
    }
    // Both names are "N/A"; the psychiatric and explanation texts have theirs.
    EXPECT_EQ(empty.count(QStringLiteral("Name: N/A")), 2);
    EXPECT_TRUE(empty.contains(QStringLiteral("There are no medical or psychiatric problems.")));
    // Several fields share this text, Placement Remarks among them, so the check sets a lower
    // limit instead of an exact number.
    EXPECT_GE(empty.count(QStringLiteral("Not applicable.")), 12);
    EXPECT_TRUE(empty.contains(QStringLiteral("Address: N/A")));
    EXPECT_TRUE(empty.contains(QStringLiteral("MEDICAL RELEASE OF INFORMATION")));
    EXPECT_TRUE(empty.contains(QStringLiteral("User Name: NURSE RATCHED")));
    EXPECT_TRUE(empty.contains(QStringLiteral("NOTE: Medical screening information needs to be kept separate from inmate file for confidentiality.")));
    EXPECT_FALSE(empty.contains(QStringLiteral("MED0002")));

    // Cell, house number and telephone belong to the booking, not to the screening, so they are
    // filled in HOLDMARK. The test does not reopen the module's row after this update.
    exec(QStringLiteral("UPDATE HOLDMARK SET CELLNO = 'A-101*1', HOUSENO = '12', PHONENO = '(850) 555-0100'"));
    m_printed.clear();
    ASSERT_TRUE(print(false, QStringLiteral("MED0002")));
    const QString filled = printedText().simplified();
    for (const char *shown : {"Respiration: 16/MIN", "Pulse: 72", "Temperature: 98.6F", "Blood Pressure: 120/80", "Name: ADAMS, MARY ANN",
                              "Current Medications: INSULIN TWICE DAILY", "CAST ON LEFT LEG", "Seen by the nurse at intake.", "A-101*1",
                              "Telephone Number: (850) 555-0100", "Address: 12"}) {
        SCOPED_TRACE(shown);
        EXPECT_TRUE(filled.contains(QLatin1String(shown)));
    }
    // A blank explanation is none.
    EXPECT_FALSE(filled.contains(QStringLiteral("No Cell Assigned")));
    // The kin columns now print as "ADAMS, MARY ANN"; the other of the two names has no value in
    // this screening and keeps its "N/A".
    EXPECT_EQ(filled.count(QStringLiteral("Name: N/A")), 1);
}

// All screenings of the booking print one after the other; one prints alone.
TEST_F(MedScreeningReport, OneOrAllScreeningsOfTheBooking)
{
    booking();
    screening(QStringLiteral("MED0001"), {{QStringLiteral("MEDICALHISTBY"), QStringLiteral("PAT OFFICER")}});
    screening(QStringLiteral("MED0002"), {{QStringLiteral("MEDICALHISTBY"), QStringLiteral("LEE NURSE")}});
    // Another booking's screening never prints under this one.
    exec(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, MEDICALHISTBY, UNIQUEKEY) "
                        "VALUES ('B24-0002', 'P2', 'MED0001', 1, 'OTHER SCREENER', 'K-OTHER')"));
    // The other booking's screening is also numbered MED0001, so a number identifies a screening
    // only together with its booking.
    ASSERT_TRUE(print(false));
    const QString all = printedText();
    EXPECT_LT(all.indexOf(QStringLiteral("PAT OFFICER")), all.indexOf(QStringLiteral("LEE NURSE")));
    // If the first name were missing, its position of -1 would still pass the comparison above;
    // this check rules that out.
    EXPECT_GE(all.indexOf(QStringLiteral("PAT OFFICER")), 0);
    EXPECT_FALSE(all.contains(QStringLiteral("OTHER SCREENER")));

    m_printed.clear();
    ASSERT_TRUE(print(false, QStringLiteral("MED0002")));
    const QString one = printedText();
    EXPECT_TRUE(one.contains(QStringLiteral("LEE NURSE")));
    EXPECT_FALSE(one.contains(QStringLiteral("PAT OFFICER")));
}

// The record window's print writes its log row first: without screenings
// the row stays, then the message, and no report; a print writes one more.
TEST_F(MedScreeningReport, TheRecordWindowsPrintLogsFirst)
{
    booking();
    // With "FA" the print goes ahead; further down, "LA" refuses it.
    module().xsViewMedicalScreening = QStringLiteral("FA");
    m_prompt.clear();
    EXPECT_FALSE(PrintBookingMedicalScreenings());
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("This inmate does not have any medical information available.")));
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Medical Screening")), 1);

    screening(QStringLiteral("MED0001"));
    EXPECT_TRUE(PrintBookingMedicalScreenings());
    EXPECT_EQ(m_printed.size(), 1);
    // Two rows are expected: one from the attempt without screenings and one from the real print.
    // Unlike logRows(), this query also checks the table, both keys and the event number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Inmate Reports, Medical Screening' AND "
                                    "EVENT_TABLE = 'HMMEDI' AND KEY1 = 'B24-0001' AND KEY2 = 'P1' AND EVENT = 17"))
                  .toInt(),
              2);

    // Without the right to view screenings nothing is read or printed.
    module().xsViewMedicalScreening = QStringLiteral("LA");
    m_prompt.clear();
    EXPECT_FALSE(PrintBookingMedicalScreenings());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("No Access To View Medical Screening")});
    // The counts of PDFs and log rows are the same as before, so access is checked before the log
    // row is written.
    EXPECT_EQ(m_printed.size(), 1);
    EXPECT_EQ(logRows(QStringLiteral("Inmate Reports, Medical Screening")), 2);
}

// A released inmate's screening is read with the released booking and
// prints plainly even where key "1" is signed; a current one is signed.
TEST_F(MedScreeningReport, ReleasedPrintsPlainlyCurrentIsSigned)
{
    // Signing is on for the whole test, so only the booking's release can explain the plain print.
    captureSignatures(true);
    signatureReport(QStringLiteral("1"), true);
    booking(true);
    screening(QStringLiteral("MED0001"));
    ASSERT_TRUE(print(true, QStringLiteral("MED0001")));
    EXPECT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_signed.isEmpty());
    EXPECT_FALSE(m_calls.join(u'\n').contains(QStringLiteral("ReportsUsed")));

    // The current table has no such booking: nothing is printed.
    m_prompt.clear();
    EXPECT_FALSE(print(false, QStringLiteral("MED0001")));
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("The booking record could not be found.")));

    // The released row goes before the same booking is stored as a current one. The screening in
    // HMMEDI is left in place and serves both prints.
    exec(QStringLiteral("DELETE FROM HMHISTO"));
    booking(false);
    m_printed.clear();
    ASSERT_TRUE(print(false, QStringLiteral("MED0001")));
    EXPECT_TRUE(m_printed.isEmpty());
    ASSERT_EQ(m_signed.size(), 1);
    // The hook joins its name, the caption, the report key and the owner with bars; the owner is
    // the booking number.
    EXPECT_TRUE(m_calls.contains(QStringLiteral("RunBuiltInReport|Jail Signature Reports|1|B24-0001")));
}

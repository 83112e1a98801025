// The printed booking forms, the disciplinary report and the days-worked
// report, on both engines.
#include "booking/BookingNeighbours.h"
#include "reports/booking/dmInmateWrkLog.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/booking/fmInMateDaysWorked.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QLocale>
#include <QSet>

using namespace inmatedetailstest;

namespace {

// Bookings at the main jail: ADAMS, JOHN (B24-0001, in hand) living at 12
// MAIN ST without a quadrant, with one disciplinary report of event E1.
class BookingForms : public InmateDetailsSite {
protected:
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("UPDATE HOLDMARK SET HOUSENO = '12', QUAD = NULL, STREET = 'MAIN ST', CELLNO = 'A-1*2', "
                            "TRUSTYSTATUS = 'T1' WHERE BOOKNO = 'B24-0001'"));
        inHand(QStringLiteral("B24-0001"), m_key);
        m_screen = ReportScreen();
        ReportScreen() = [this](const plat::report::Document &doc) {
            m_documents.push_back(doc);
            m_screen(doc);
        };
    }
    void TearDown() override
    {
        ReportScreen() = m_screen;
        delete frmJailForms.data();
        QLocale::setDefault(m_locale);
        InmateDetailsSite::TearDown();
    }
    void inHand(const QString &bookNo, const QString &key, bool released = false)
    {
        TdtmHoldmark &m = module();
        TQvMSQuery *row = released ? m.qryHMHisto : m.tblHoldmark;
        row->close();
        row->params().set(QStringLiteral("BOOKNO"), bookNo);
        row->params().set(QStringLiteral("UNIQUEKEY"), key);
        row->open();
        m.xsJailTableInUse = row;
        m.xsJailDataSourceInUse = row;
        m.xbIsRelease = released;
        m.xsHMNO = bookNo;
    }
    // The disciplinary report of the booking in hand, as the disciplinary screens hold it.
    void disciplinary(const QVariant &statement)
    {
        exec(QStringLiteral("INSERT INTO HMDISPLN (BOOKNO, VORNID, EVENTNO, DISPLNNO, INMATE_NAME, MNINO, CELLNO, RULE_NUM, RULE_CHARGE, "
                            "STMT_OF_FACTS, INMATE_STATEMENT, OTHER_FACTS, \"24HRS_EXPIRED\", INMATE_PLEA_GUILTY, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', 'E1', 'D1', 'ADAMS, JOHN', 'P1', 'A-1', 'R12', 'FIGHTING', "
                            "'Struck another inmate.', :S, 'Seen by two officers.', 1, 1, :K)"),
             {{QStringLiteral("S"), statement}, {QStringLiteral("K"), GetUniqueID()}});
        TQvMSQuery &q = *module().qryHMDispln;
        q.close();
        q.params().set(QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
        q.params().set(QStringLiteral("EventNo"), QStringLiteral("E1"));
        q.open();
    }
    // Where the texts starting with `text` lie on the last document's pages.
    QList<QPointF> placesOf(const QString &text) const
    {
        QList<QPointF> places;
        for (const plat::report::Page &page : m_documents.back().pages)
            for (const plat::report::PageItem &i : page.items)
                if (i.text.startsWith(text)) places << i.rect.topLeft();
        return places;
    }
    void workDay(const QDateTime &when)
    {
        exec(QStringLiteral("INSERT INTO WorkLog (BookNo, VORNID, WORKLOGDATE, UNIQUEKEY) VALUES ('B24-0001', 'P1', :D, :K)"),
             {{QStringLiteral("D"), when}, {QStringLiteral("K"), GetUniqueID()}});
    }

    QString m_key;
    QLocale m_locale;
    TReportScreen m_screen;
    std::vector<plat::report::Document> m_documents;
};

} // namespace

// ---------------------------------------------------------------- the seven forms

// Each form of "&File > Forms" opens in the preview with its title and writes
// its log note; one window serves them all.
TEST_F(BookingForms, EachFormPrintsAndLogsItsNote)
{
    struct Case {
        TBookingForm form;
        const char *title, *note;
    };
    const Case cases[] = {
        {TBookingForm::ClassificationInterview, "CLASSIFICATION INTERVIEW FORM", "Inmate Reports, Forms, Classification Interview"},
        {TBookingForm::InmateVisitation, "INMATE VISITATION FORM", "Inmate Reports, Forms, Inmate Visitation Form"},
        {TBookingForm::PhysicalInformation, "ADDITIONAL PHYSICAL INFORMATION", "Inmate Reports, Forms, Physical Information"},
        {TBookingForm::MedicalReceivingScreening, "RECEIVING SCREENING", "Inmate Reports, Forms, Medical Receiving Screening"},
        {TBookingForm::IntakeReleaseInformation, "TYPE OF RELEASE", "Inmate Reports, Forms, Intake/Release Information"},
        {TBookingForm::Protective, "PROTECTIVE CONFINEMENT PLACEMENT FORM", "Inmate Reports, Forms, Confinement Placement, Protective"},
        {TBookingForm::Administrative, "ADMINISTRATIVE CONFINEMENT PLACEMENT FORM",
         "Inmate Reports, Forms, Confinement Placement, Administrative"},
    };
    const TBookingNeighbours saved = BookingNeighbours();
    InstallBookingForms();
    QPointer<TfrmJailForms> first;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.note);
        BookingNeighbours().PrintBookingForm(c.form);
        ASSERT_EQ(m_printed.size(), int(&c - cases) + 1) << m_prompt.texts().join(u'|').toStdString();
        EXPECT_TRUE(textOf(m_printed.last()).contains(QLatin1String(c.title)));
        EXPECT_EQ(logRows(QLatin1String(c.note)), 1);
        if (!first) first = frmJailForms;
        EXPECT_EQ(frmJailForms, first) << "the second form reuses the window";
        EXPECT_FALSE(module().qryGeneric->isActive());
    }
    BookingNeighbours() = saved;
    EXPECT_EQ(m_calls.count(QStringLiteral("AddSignatureDataSets 7")), 1) << "registered once, when the window was made";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE KEY1 = 'B24-0001' AND KEY2 = 'P1' AND EVENT_TABLE = 'HOLDMARK'"))
                  .toInt(),
              7);
}

// The booking's data on the forms: the name, the local address without a
// quadrant, the cell; the visitation form's custom text, or nothing.
TEST_F(BookingForms, FormsPrintTheBookingsData)
{
    PrintBookingForm(TBookingForm::PhysicalInformation);
    ASSERT_EQ(m_printed.size(), 1) << m_prompt.texts().join(u'|').toStdString();
    QString text = textOf(m_printed.last());
    EXPECT_TRUE(text.contains(QStringLiteral("LOCAL ADDRESS: 12 MAIN ST"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NAME: ADAMS, JOHN"))) << text.toStdString();

    PrintBookingForm(TBookingForm::InmateVisitation);
    ASSERT_EQ(m_printed.size(), 2);
    text = textOf(m_printed.last());
    EXPECT_TRUE(text.contains(QStringLiteral("CELL NUMBER:")) && text.contains(QStringLiteral("A-1*2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Visits are"))) << "no custom text, an empty area";

    customText(QStringLiteral("24Zkm|AfeLndVzeLYd95{b"), QStringLiteral("Visits are held on weekends."));
    PrintBookingForm(TBookingForm::InmateVisitation);
    ASSERT_EQ(m_printed.size(), 3);
    EXPECT_TRUE(textOf(m_printed.last()).contains(QStringLiteral("Visits are held on weekends.")));
}

// ---------------------------------------------------------------- the disciplinary report

// Signed only when the booking is current, the site captures signatures and
// key "42" is used; the signed print registers the window's seven datasets
// again, also after a detail report registered its own.
TEST_F(BookingForms, DisciplinaryReportSignedOrPlain)
{
    disciplinary(QStringLiteral("I did not start it."));
    struct Case {
        const char *what;
        bool capture, released, keyUsed, signedPrint;
    };
    // A detail report's own datasets, registered between the prints.
    plat::Dataset other;
    for (const Case &c : {Case{"capture off", false, false, true, false}, Case{"released booking", true, true, true, false},
                          Case{"key 42 unused", true, false, false, false}, Case{"all three", true, false, true, true}}) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM CfgSignatureReports"));
        captureSignatures(c.capture);
        signatureReport(QStringLiteral("42"), c.keyUsed);
        if (c.released) {
            showReleased();
        } else {
            inHand(QStringLiteral("B24-0001"), m_key);
        }
        TfrmJailForms &forms = JailForms();
        if (const auto &add = SignedReportRunner().AddSignatureDataSets) add({&other});
        QList<plat::Dataset *> registered;
        const auto add = SignedReportRunner().AddSignatureDataSets;
        SignedReportRunner().AddSignatureDataSets = [&](const QList<plat::Dataset *> &sets) {
            registered = sets;
            add(sets);
        };
        const int printed = m_printed.size(), signedCount = m_signed.size();
        forms.GoPrintDispReptWithData(QStringLiteral("Was the hearing held within five days?"), QString());
        SignedReportRunner().AddSignatureDataSets = add;
        EXPECT_EQ(m_signed.size() - signedCount, c.signedPrint ? 1 : 0);
        EXPECT_EQ(m_printed.size() - printed, c.signedPrint ? 0 : 1);
        if (c.signedPrint) {
            EXPECT_EQ(m_calls.last(), QStringLiteral("RunBuiltInReport|Jail Signature Reports|42|B24-0001"));
            EXPECT_EQ(registered, forms.SignatureDataSets());
            const QString text = textOf(m_signed.last());
            EXPECT_TRUE(text.contains(QStringLiteral("Inmate Disciplinary Report"))) << text.toStdString();
        }
    }
}

// The completed report: the row's data and memos, the site's wording of
// items 3 and 6 ("3." and seven blanks when the site has none), a null
// statement taking no more room than one line; the blank form shows the
// row's heading and is never signed.
TEST_F(BookingForms, DisciplinaryReportCompletedAndBlank)
{
    disciplinary(QVariant(QMetaType::fromType<QString>()));
    TfrmJailForms &forms = JailForms();
    forms.GoPrintDispReptWithData(QString(), QStringLiteral("Was the investigation begun within 24 hours?"));
    ASSERT_EQ(m_printed.size(), 1) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(forms.lblDisciplinaryQuestion3, QStringLiteral("3.       "));
    EXPECT_EQ(forms.lblDisciplinaryQuestion6, QStringLiteral("6.       Was the investigation begun within 24 hours?"));
    const QString text = textOf(m_printed.last());
    EXPECT_TRUE(text.contains(QStringLiteral("Inmate Name ADAMS, JOHN"))) << "the first page's header shows the row";
    for (const char *part : {"Inmate Disciplinary Report", "Struck another inmate.", "Seen by two officers.", "FIGHTING", "R12",
                             "Was the investigation begun within 24 hours?", "COMMITTEE DR PROCESS REVIEW:", "SHIFT COMMANDER"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << " in " << text.toStdString();
    // The null statement: the next section follows one line below its caption.
    const double gapNull = placesOf(QStringLiteral("OTHER FACTS:")).value(0).y() - placesOf(QStringLiteral("INMATE STATEMENT:")).value(0).y();

    exec(QStringLiteral("UPDATE HMDISPLN SET INMATE_STATEMENT = :S"),
         {{QStringLiteral("S"), QStringLiteral("Line one.\nLine two.\nLine three.\nLine four.\nLine five.\nLine six.")}});
    module().qryHMDispln->refresh();
    forms.GoPrintDispReptWithData(QString(), QString());
    const double gapText = placesOf(QStringLiteral("OTHER FACTS:")).value(0).y() - placesOf(QStringLiteral("INMATE STATEMENT:")).value(0).y();
    EXPECT_GT(gapNull, 0);
    EXPECT_LT(gapNull, 15);
    EXPECT_GT(gapText, gapNull + 10) << "a statement of six lines takes their room";

    captureSignatures(true);
    signatureReport(QStringLiteral("42"), true);
    forms.GoPrintDispRptBlank(QStringLiteral("Held within five days?"), QString());
    EXPECT_TRUE(m_signed.isEmpty()) << "the blank form is never signed";
    ASSERT_EQ(m_printed.size(), 3);
    const QString blank = textOf(m_printed.last());
    for (const char *part : {"Inmate Disciplinary Report Form", "ADAMS, JOHN", "D1", "E1", "B24-0001", "Held within five days?", "User Name:"})
        EXPECT_TRUE(blank.contains(QLatin1String(part))) << part << " in " << blank.toStdString();
    EXPECT_EQ(forms.lblDisciplinaryQuestion6Blank, QStringLiteral("6.       "));
}

// ---------------------------------------------------------------- days worked

// No day in the range: the message and no preview. Twelve days: five to a
// line and their count. A one-day range counts that day's rows whatever
// their time, and none of the next day.
TEST_F(BookingForms, DaysWorked)
{
    PrintInmateDaysWorked(QDate(2024, 6, 1), QDate(2024, 6, 30));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("No work days found for Book Number B24-0001")});
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_FALSE(dtmInmateWrkLog) << "the work-log module lives for one print";

    for (int day = 1; day <= 12; ++day) workDay(QDateTime(QDate(2024, 6, day), QTime(8, 0)));
    workDay(QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    exec(QStringLiteral("INSERT INTO CFGTRUSTYSTATUS (TRUSTY_STATUS, TRUSTY_STATUS_DESC, UNIQUEKEY) VALUES ('T1', 'Kitchen worker', 'TS1')"));
    PrintInmateDaysWorked(QDate(2024, 6, 1), QDate(2024, 6, 30));
    ASSERT_EQ(m_printed.size(), 1) << m_prompt.texts().join(u'|').toStdString();
    const QString text = textOf(m_printed.last());
    for (const char *part : {"Total Days Worked: 12", "Book Number: B24-0001", "MNI: P1", "Cell No: A-1*2", "Trusty Status: T1",
                             "Trusty Status Desc: Kitchen worker", "User Name: POFFICER", "ADAMS, JOHN"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << " in " << text.toStdString();
    // The days above the total (the print date below is a June day too).
    const double totalAt = placesOf(QStringLiteral("Total Days Worked:")).value(0).y();
    QSet<int> columns;
    for (const QPointF &at : placesOf(QStringLiteral("6/")))
        if (at.y() < totalAt) columns.insert(qRound(at.x()));
    EXPECT_EQ(columns.size(), 5) << text.toStdString();

    // One day: its first moment, a shift late in the day, not the next day.
    workDay(QDateTime(QDate(2024, 6, 30), QTime(0, 0)));
    workDay(QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59, 500)));
    PrintInmateDaysWorked(QDate(2024, 6, 30), QDate(2024, 6, 30));
    ASSERT_EQ(m_printed.size(), 2);
    EXPECT_TRUE(textOf(m_printed.last()).contains(QStringLiteral("Total Days Worked: 2"))) << textOf(m_printed.last()).toStdString();
}

#include "platform/db/Value.h"
#include "platform/seam/ScriptedPrompt.h"
#include "reports/utQvCrystalEx.h"
#include "tests/reports/LibraryWorkstation.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSite.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using testsupport::TestSite;

namespace {

// The visit log of a facility from a day on, grouped by inmate with a count
// per inmate.
const char *const kVisitLog = R"({
  "title": "Visit log",
  "description": "Visits of a facility from a day on",
  "parameters": [{"name": "FaciCode", "prompt": "Facility"}, {"name": "FromDate", "type": "date", "prompt": "From"}],
  "sql": ["SELECT BOOKNO, ILNAME, VLNAME, VFNAME, DATE, BOOTH FROM HMVSTLOG",
          "WHERE FACICODE = :FaciCode AND DATE >= :FromDate ORDER BY BOOKNO, DATE"],
  "columns": [{"title": "Visitor", "field": "VLNAME", "width": 40},
              {"title": "First", "field": "VFNAME", "width": 30},
              {"title": "Date", "field": "DATE", "type": "datetime", "format": "yyyy-MM-dd", "width": 30},
              {"title": "Booth", "field": "BOOTH", "width": 20}],
  "groups": [{"field": "BOOKNO", "title": "Inmate {BOOKNO} {ILNAME}", "count": true}],
  "total": true
})";

// The visits of one booking on a page narrower than their texts: a name and
// a pass number (one word) longer than their columns, a remark of sentences
// and lines, a group heading longer than the page, and the values the report
// was run with, a list of keys without a blank.
const char *const kNarrowPage = R"({
  "title": "Visit remarks",
  "page": {"width": 120},
  "parameters": [{"name": "Visits", "prompt": "Visits"}],
  "sql": ["SELECT BOOKNO, ILNAME, FACILITY, VLNAME, PASSID, COMMENT FROM HMVSTLOG WHERE BOOKNO = 'B500' ORDER BY VLNAME"],
  "columns": [{"title": "Visitor", "field": "VLNAME", "width": 22},
              {"title": "Pass", "field": "PASSID", "width": 12},
              {"title": "Remark", "field": "COMMENT", "width": 50}],
  "groups": [{"field": "BOOKNO", "title": "Inmate {ILNAME} at {FACILITY}"}]
})";

// The printed text with its blanks and line ends dropped: a text wrapped
// over lines, or broken inside a word too long for its place, still reads
// as its letters in order.
QString printedLetters(QString text) { return text.remove(QRegularExpression(QStringLiteral(R"(\s)"))); }

// Every text found whole among the PDF's letters, and nothing on its pages
// cut, drawn over another text or outside the margins.
void expectPrintedWhole(const QString &pdf, const QStringList &texts)
{
    const QString letters = printedLetters(testsupport::pdfPages(pdf).join(u'\n'));
    for (const QString &t : texts) EXPECT_TRUE(letters.contains(printedLetters(t))) << "not printed whole: " << t.toStdString();
    const QStringList cut = testsupport::cutWords(pdf, 10);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// The report engine we ship, in the library folder of a workstation of a
// fresh site, reading that site's visit log.
class CrystalEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ws.install(PARLANE_CRYSTAL_FILE, QStringLiteral("libCrystal.so"));
        m_template = writeFile(QStringLiteral("VisitLog.rpt"), kVisitLog);

        auto ws = m_site.newWorkstation();
        int key = 0;
        auto visit = [&](const char *book, const char *inmate, const char *visitor, const char *facility, const QDateTime &at) {
            // As the desk logs a visit: the day in LOGENTRYDATE, the time of day in TIMEIN.
            ws->exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, ILNAME, VLNAME, VFNAME, DATE, LOGENTRYDATE, TIMEIN, BOOTH, FACICODE, "
                                    "UNIQUEKEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {QLatin1String(book), QLatin1String(inmate), QLatin1String(visitor), QStringLiteral("Ann"), at,
                      QDateTime(at.date(), QTime(0, 0)), QDateTime(plat::Values::timeOnlyDay(), at.time()), QStringLiteral("B1"),
                      QLatin1String(facility), QStringLiteral("K%1").arg(++key)});
        };
        const QDateTime day(QDate(2026, 3, 2), QTime(10, 0));
        visit("B100", "ADAMS", "VISITORA", "MAIN", day);
        visit("B100", "ADAMS", "VISITORB", "MAIN", day.addDays(1));
        visit("B100", "ADAMS", "VISITOROLD", "MAIN", day.addDays(-10));
        visit("B200", "BAKER", "VISITORC", "MAIN", day);
        visit("B300", "CRUZ", "VISITOROTHER", "OTHER", day);
        visit("B400", "DIAZ", "VISITORQUOTE", "O'K", day);
        ws->exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, VVORNID, LNAME, FNAME, FACICODE, UNIQUEKEY) "
                                "VALUES ('B100', 'V1', 'SCHEDULEDVISIT', 'Bo', 'MAIN', 'HV1')"));
        ws->exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, UniqueKey) VALUES ('HV1', ?, 'S1')"),
                 {day.addDays(2)});
    }
    QString writeFile(const QString &name, const char *text)
    {
        const QString file = m_ws.path() + u'/' + name;
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return file;
    }
    // Exports the visit log to a PDF and answers its text.
    QString exportedText(TQvCrystalEx &engine, const QString &facility)
    {
        const QString pdf = m_ws.path() + QStringLiteral("/out.pdf");
        QFile::remove(pdf);
        engine.PassParamsAndExport(nullptr, {}, m_template, pdf, AdobeAcrobatPDF, QStringLiteral("FaciCode;FromDate"),
                                   QStringList{facility, QStringLiteral("2026-03-01")});
        return testsupport::pdfPages(pdf).join(u'\f');
    }
    TQvCrystalEx &engine()
    {
        if (!m_engine) {
            m_engine = std::make_unique<TQvCrystalEx>();
            m_engine->SetConnectionString(m_site.connectionString(QStringLiteral("JAIL")));
        }
        return *m_engine;
    }

    TestSite m_site;
    LibraryWorkstation m_ws{m_site.connectionString(QStringLiteral("QVADMIN"))};
    QString m_template;
    plat::ScriptedPrompt m_prompt;
    plat::PromptScope m_scope{m_prompt};
    std::unique_ptr<TQvCrystalEx> m_engine;
};

// The exported PDF is complete when the call returns and holds the
// facility's visits from the day on, grouped and counted.
TEST_F(CrystalEngine, ExportsTheTemplatesRowsToPdf)
{
    const QString text = exportedText(engine(), QStringLiteral("MAIN"));
    EXPECT_TRUE(text.contains(QStringLiteral("Visit log")));
    // The day the report was run from shows as the desk shows days, however it was handed over.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(Facility: MAIN\s+From: 3/1/2026\n)"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(Inmate B100 ADAMS\n(.*\n)*.*VISITORA\s+Ann\s+2026-03-02\s+B1\n)"
                                                                R"(.*VISITORB\s+Ann\s+2026-03-03\s+B1\n.*Count:\s+2\n)"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(Inmate B200 BAKER\n(.*\n)*.*VISITORC.*\n.*Count:\s+1\n)"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(Total:\s+3\n)"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
    for (const char *absent : {"VISITOROLD", "VISITOROTHER", "VISITORQUOTE"}) EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
}

// A value with a quote is bound: it finds its own row and cannot widen the
// query.
TEST_F(CrystalEngine, ParameterValuesAreBoundNotSpliced)
{
    EXPECT_TRUE(exportedText(engine(), QStringLiteral("O'K")).contains(QStringLiteral("VISITORQUOTE")));
    const QString widened = exportedText(engine(), QStringLiteral("MAIN' OR '1'='1"));
    EXPECT_TRUE(widened.contains(QRegularExpression(QStringLiteral(R"(Total:\s+0\n)"))));
    EXPECT_FALSE(widened.contains(QStringLiteral("VISITOR")));
}

// Failures come back to the caller as errors with the engine's words, and
// leave no file.
TEST_F(CrystalEngine, RefusalsReachTheCaller)
{
    const QString pdf = m_ws.path() + QStringLiteral("/refused.out");
    const QString writes = writeFile(QStringLiteral("Writes.rpt"), R"({"title": "x", "sql": "DELETE FROM HMVSTLOG",
                                                                       "columns": [{"field": "BOOKNO"}]})");
    const QString twoStatements = writeFile(QStringLiteral("Two.rpt"), R"({"title": "x",
        "sql": "SELECT BOOKNO FROM HMVSTLOG; DELETE FROM HMVSTLOG", "columns": [{"field": "BOOKNO"}]})");
    const struct {
        QString report;
        TQvCrExportType type;
        QString names;
        QVariant values;
        QString error;
    } cases[] = {
        {m_template, MSWord, QStringLiteral("FaciCode;FromDate"), QStringList{"MAIN", "2026-03-01"},
         QStringLiteral("The report engine cannot export to MSWord; it exports to AdobeAcrobatPDF, HTML32, HTML40, MSExcel (.xlsx), "
                        "RichText, SeparatedValues, TabSeparatedText, TextFormat and XML1.")},
        {m_template, AdobeAcrobatPDF, QStringLiteral("FaciCode"), QStringLiteral("MAIN"),
         QStringLiteral("The report parameter FromDate has no value.")},
        {m_template, AdobeAcrobatPDF, QStringLiteral("FaciCode;FromDate"), QStringList{"MAIN", "someday"},
         QStringLiteral("The report parameter FromDate must be a date.")},
        {writes, AdobeAcrobatPDF, {}, {}, QStringLiteral("The report template %1 cannot be used: its query must be a SELECT.").arg(writes)},
        {twoStatements, AdobeAcrobatPDF, {}, {},
         QStringLiteral("The report template %1 cannot be used: its query must be a single statement.").arg(twoStatements)},
    };
    for (const auto &c : cases) {
        QString error = QStringLiteral("<no error>");
        try {
            engine().PassParamsAndExport(nullptr, {}, c.report, pdf, c.type, c.names, c.values);
        } catch (const EQvCrystalError &e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // A workbook is never written under the older format's name.
    const QString xls = m_ws.path() + QStringLiteral("/refused.xls");
    try {
        engine().PassParamsAndExport(nullptr, {}, m_template, xls, MSExcel, QStringLiteral("FaciCode;FromDate"),
                                     QStringList{"MAIN", "2026-03-01"});
        ADD_FAILURE() << "an .xls file was written";
    } catch (const EQvCrystalError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Spreadsheets are written as Excel workbooks (.xlsx); a .xls file cannot be written."));
    }
    EXPECT_FALSE(QFile::exists(xls));
    // The refused statements did not run.
    QSqlQuery count = m_site.newWorkstation()->exec(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 6);
    EXPECT_EQ(engine().GetReportDescription(m_template), QStringLiteral("Visits of a facility from a day on"));
}

// Every export type the engine writes gives a file of its kind with the
// template's rows; rich text is what a signed report of a template set up for
// RTF stores.
TEST_F(CrystalEngine, EachExportTypeWritesItsKind)
{
    const struct {
        TQvCrExportType type;
        const char *ending;
        QByteArray start;
        QByteArray row;
    } cases[] = {
        {RichText, "rtf", "{\\rtf1", "VISITORA"},
        {SeparatedValues, "csv", {}, "\"VISITORA\""},
        {TabSeparatedText, "tsv", {}, "VISITORA\t"},
        {HTML32, "htm", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">", "<td>VISITORA</td>"},
        {HTML40, "html", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"", "<td>VISITORA</td>"},
        {XML1, "xml", "<?xml", ">VISITORA</text>"},
        {MSExcel, "xlsx", "PK", {}},
    };
    for (const auto &c : cases) {
        const QString file = m_ws.path() + QStringLiteral("/out.") + QLatin1String(c.ending);
        engine().PassParamsAndExport(nullptr, {}, m_template, file, c.type, QStringLiteral("FaciCode;FromDate"),
                                     QStringList{QStringLiteral("MAIN"), QStringLiteral("2026-03-01")});
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.ending;
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith(c.start)) << c.ending << ": " << bytes.left(60).toStdString();
        EXPECT_TRUE(c.row.isEmpty() || bytes.contains(c.row)) << c.ending;
    }
}

// A text wider than its place goes on over more lines within it, its row
// growing with it: a value, a word longer than its column, a group's heading
// and the values the report was run with are printed whole, and nothing runs
// into its neighbour or off the page.
TEST_F(CrystalEngine, TextsWiderThanTheirPlaceWrapWithinIt)
{
    const QString file = writeFile(QStringLiteral("Narrow.rpt"), kNarrowPage);
    const QString remark = QStringLiteral("Brought the signed visiting rules back and asked for the later session on Saturdays.\n"
                                          "Second line: her son waits in the lobby.");
    const QString facility = QStringLiteral("LAKESIDE COUNTY DETENTION CENTER, NORTH ANNEX");
    auto ws = m_site.newWorkstation();
    ws->exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, ILNAME, FACILITY, VLNAME, PASSID, COMMENT, FACICODE, UNIQUEKEY) VALUES "
                            "('B500', 'WASHINGTON-HALL', ?, 'AVERY', NULL, ?, 'MAIN', 'W1'), "
                            "('B500', 'WASHINGTON-HALL', ?, 'BELL', '4827319056', NULL, 'MAIN', 'W2'), "
                            "('B500', 'WASHINGTON-HALL', ?, 'MONTGOMERY-WARD', NULL, NULL, 'MAIN', 'W3')"),
             {facility, remark, facility, facility});
    const QString keys = QStringLiteral("2nNBcebib7YB1P4qgjsEBs,0vZXrkOf66BL0fJCgYCPi,3HzwD2yzX74uWGEJLgUxP,"
                                        "1lClgLh1DecIHQYg7lb4q,5X2mLCNop9r7ue4Uz6W1s0,");
    const QString pdf = m_ws.path() + QStringLiteral("/narrow.pdf");
    engine().PassParamsAndExport(nullptr, {}, file, pdf, AdobeAcrobatPDF, QStringLiteral("Visits"), keys);
    expectPrintedWhole(pdf, {QStringLiteral("Visits: ") + keys, QStringLiteral("Inmate WASHINGTON-HALL at ") + facility, remark,
                             QStringLiteral("BELL 4827319056"), QStringLiteral("MONTGOMERY-WARD")});
}

// The templates the demo site's catalogue ships run on a site of either
// engine with the catalogue's parameters (facility, first day, day after the
// last, dates in ISO 8601).
TEST_F(CrystalEngine, TheDemoSitesTemplatesRun)
{
    // A visit and a scheduled visit with names as long as the demo's
    // booking numbers and the columns hold.
    auto ws = m_site.newWorkstation();
    ws->exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, ILNAME, VLNAME, VFNAME, DATE, LOGENTRYDATE, TIMEIN, TIMEOUT, BOOTH, FACICODE, "
                            "UNIQUEKEY) VALUES ('LCSO26HMN000272', 'WASHINGTON-HALL', 'FITZGERALD-ROSS', 'CHRISTOPHERSON', ?, ?, ?, ?, "
                            "'B1', 'MAIN', 'KL')"),
             {QDateTime(QDate(2026, 3, 5), QTime(22, 45)), QDateTime(QDate(2026, 3, 5), QTime(0, 0)),
              QDateTime(plat::Values::timeOnlyDay(), QTime(22, 45)), QDateTime(plat::Values::timeOnlyDay(), QTime(23, 50))});
    ws->exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, VVORNID, LNAME, FNAME, RELATIONSHIP, FACICODE, UNIQUEKEY) "
                            "VALUES ('LCSO26HMN000272', 'V2', 'FITZGERALD-ROSS', 'CHRISTOPHERSON', 'STEPGRANDDAUGHTER', 'MAIN', 'HV2')"));
    ws->exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, UniqueKey) VALUES ('HV2', ?, 'S2')"),
             {QDateTime(QDate(2026, 3, 5), QTime(22, 45))});
    const struct {
        const char *file;
        QStringList expected;
    } cases[] = {
        {"ScheduledVisitors.rpt",
         {"Scheduled Visitors", "Booking B100", "SCHEDULEDVISIT", "3/4/2026 10:00 AM", "Booking LCSO26HMN000272", "3/5/2026 10:45 PM",
          "FITZGERALD-ROSS", "CHRISTOPHERSON", "STEPGRANDDAUGHTER"}},
        {"VisitLog.rpt",
         {"Visit Log", "B1", "VISITORA", "VISITORB", "VISITORC", "10:45 PM", "11:50 PM", "LCSO26HMN000272", "WASHINGTON-HALL",
          "FITZGERALD-ROSS", "CHRISTOPHERSON"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString pdf = m_ws.path() + QStringLiteral("/demo.pdf");
        QFile::remove(pdf);
        engine().PassParamsAndExport(nullptr, {}, QStringLiteral(PARLANE_DEMO_REPORTS_DIR "/") + QLatin1String(c.file), pdf,
                                     AdobeAcrobatPDF, QStringLiteral("FaciCode;StartDate;EndDate"),
                                     QStringList{QStringLiteral("MAIN"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-10")});
        const QString text = testsupport::pdfPages(pdf).join(u'\f');
        for (const QString &e : c.expected) EXPECT_TRUE(text.contains(e)) << e.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("VISITOROLD")));
        expectPrintedWhole(pdf, {});
    }
}

// The demo site's user-defined forms print the answers of their one
// assessment (UKEY, not printed) and of no other, each answer whole: also one as long as
// its column holds, and remarks of lines and more than 2,000 letters.
TEST_F(CrystalEngine, TheDemoFormsPrintTheirAssessment)
{
    auto ws = m_site.newWorkstation();
    ws->exec(QStringLiteral("INSERT INTO HMASSES (BOOKNO, VORNID, LNAME, FNAME, ASSESSDATE, INTERVIEWEDBY, ASSESSBYNO, OCCUPAT, EMPLOYER, "
                            "SUPERVIS, PREJOBTIME, SPECSKILLS, COMMENTS, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'ADAMS', 'JOHN', ?, 'PAT OFFICER', 'E100', 'LINE COOK', 'HARBOR DINER', 'ROSA DIAZ', "
                            "'3 YEARS', 'FOOD HANDLER CARD', 'Kitchen crew', 'AS1'), "
                            "('B24-0002', 'P2', 'OTHER', 'ONE', ?, NULL, NULL, 'WELDER', NULL, NULL, NULL, NULL, 'Another', 'AS2')"),
             {QDateTime(QDate(2026, 3, 4), QTime(0, 0)), QDateTime(QDate(2026, 3, 5), QTime(0, 0))});
    QString remarks;
    for (int day = 1; day <= 30; ++day)
        remarks += QStringLiteral("Day %1: works steadily on the kitchen line and keeps his station clean. ").arg(day);
    remarks += QStringLiteral("\nRecommended for the kitchen crew on the day shift, not the yard crew until his knee heals.");
    ASSERT_GT(remarks.size(), 2000);
    const QString last = QStringLiteral("MONTGOMERY-WASHINGTON HOLLOWAY"), first = QStringLiteral("MAXIMILIAN ALEXANDER FREDERICK"),
                  booking = QStringLiteral("LCSO26HMN000272"), by = QStringLiteral("CHRISTOPHER JM MONTGOMERY");
    ws->exec(QStringLiteral("INSERT INTO HMASSES (BOOKNO, VORNID, LNAME, FNAME, ASSESSDATE, INTERVIEWEDBY, ASSESSBYNO, OCCUPAT, EMPLOYER, "
                            "SUPERVIS, PREJOBTIME, SPECSKILLS, COMMENTS, UNIQUEKEY) VALUES "
                            "(?, 'P3', ?, ?, ?, ?, '1001', 'WAREHOUSE SUPERVISOR', 'HARBOR VIEW SEAFOOD GRILL', 'DOUGLAS MCALLISTER-BROWNE', "
                            "'18 MONTHS', 'CDL CLASS B, FORKLIFT, WELDING, SPANISH', ?, 'AS3')"),
             {booking, last, first, QDateTime(QDate(2026, 12, 28), QTime(22, 45)), by, remarks});
    const struct {
        const char *file;
        QStringList expected, longAnswers;
    } cases[] = {
        {"Housing Interview.rpt",
         {"Housing Interview", "B24-0001", "ADAMS", "JOHN", "3/4/2026", "PAT OFFICER", "Kitchen crew"},
         {last, first, booking, QStringLiteral("12/28/2026 10:45 PM"), QStringLiteral("Interviewed by ") + by, remarks}},
        {"Worker Interview.rpt",
         {"Worker Interview", "B24-0001", "ADAMS", "JOHN", "3/4/2026", "Interviewed by", "PAT OFFICER", "Occupation", "LINE COOK", "HARBOR DINER",
          "ROSA DIAZ", "3 YEARS", "FOOD HANDLER CARD", "Work assignment recommended", "Kitchen crew"},
         {last, first, booking, QStringLiteral("12/28/2026 10:45 PM"), QStringLiteral("Interviewed by ") + by, QStringLiteral("WAREHOUSE SUPERVISOR"),
          QStringLiteral("HARBOR VIEW SEAFOOD GRILL"), QStringLiteral("DOUGLAS MCALLISTER-BROWNE"), QStringLiteral("18 MONTHS"),
          QStringLiteral("CDL CLASS B, FORKLIFT, WELDING, SPANISH"), remarks}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString pdf = m_ws.path() + QStringLiteral("/form.pdf");
        QFile::remove(pdf);
        engine().PassParamsAndExport(nullptr, {}, QStringLiteral(PARLANE_DEMO_REPORTS_DIR "/") + QLatin1String(c.file), pdf, AdobeAcrobatPDF,
                                     QStringLiteral("UKEY"), QStringList{QStringLiteral("AS1")});
        const QString text = testsupport::pdfPages(pdf).join(u'\f');
        for (const QString &e : c.expected) EXPECT_TRUE(text.contains(e)) << e.toStdString() << " in " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("OTHER")));
        EXPECT_FALSE(text.contains(QStringLiteral("WELDER")));
        // The assessment's key picks it and is not printed.
        EXPECT_FALSE(text.contains(QStringLiteral("AS1")));
        expectPrintedWhole(pdf, {});

        QFile::remove(pdf);
        engine().PassParamsAndExport(nullptr, {}, QStringLiteral(PARLANE_DEMO_REPORTS_DIR "/") + QLatin1String(c.file), pdf, AdobeAcrobatPDF,
                                     QStringLiteral("UKEY"), QStringList{QStringLiteral("AS3")});
        expectPrintedWhole(pdf, c.longAnswers);
    }
}

// The demo site's bond forms list only the chosen charges of the case (keys
// matched whole, a "_" or "%" in a key taken as itself), under the inmate, the
// county and, on the state form, the court date and time.
TEST_F(CrystalEngine, TheDemoSitesBondFormsListTheChosenCharges)
{
    auto ws = m_site.newWorkstation();
    ws->exec(QStringLiteral("INSERT INTO HOLDMARK (BOOKNO, VORNID, LNAME, FNAME, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'ADAMS', 'JOHN', 'HM1')"));
    ws->exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, COURTCASENUM, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'CASE0001', 1, '24-CF-0101', 'CA_1'), ('B24-0001', 'P1', 'CASE0002', 2, NULL, 'CA%2')"));
    ws->exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, FSN, FSDESC, COUNTS, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'CASE0001', 'CHRG0001', 1, '812.014', 'THEFT', 1, 'K_1'), "
                            "('B24-0001', 'P1', 'CASE0001', 'CHRG0002', 2, '893.13', 'DRUGS', 2, 'KX1'), "
                            "('B24-0001', 'P1', 'CASE0001', 'CHRG0003', 3, '784.03', 'BATTERY', 1, 'K%3'), "
                            "('B24-0001', 'P1', 'CASE0002', 'CHRG0001', 1, '810.09', 'TRESPASS', 1, 'K9')"));
    const struct {
        const char *file, *names;
        QStringList values, expected, whole;
    } cases[] = {
        {"StateBondForm.rpt", "CaseKey;CourtDateTime;County;ChargeKeys", {"CA_1", "2026-12-17 09:00", "HARBOR", "K_1,K%3,"},
         {"State Bond Form", "ADAMS JOHN", "Case CASE0001", "County HARBOR", "Court 2026-12-17 09:00", "THEFT", "BATTERY"}, {}},
        {"SuperiorBondForm.rpt", "CaseKey;County;ChargeKeys", {"CA_1", "HARBOR", "K_1,"},
         {"Superior Court Bond Form", "Case CASE0001", "County HARBOR", "THEFT"}, {}},
        // A county court's whole name makes the heading and the values the
        // form was run with longer than the page is wide.
        {"StateBondForm.rpt", "CaseKey;CourtDateTime;County;ChargeKeys", {"CA_1", "2026-12-17 09:00", "LAKESIDE COUNTY CIRCUIT COURT", "K_1,K%3,"},
         {"State Bond Form", "ADAMS JOHN", "THEFT", "BATTERY"},
         {"County LAKESIDE COUNTY CIRCUIT COURT   Court 2026-12-17 09:00", "Court date and time: 2026-12-17 09:00   County court: LAKESIDE COUNTY CIRCUIT COURT"}},
        {"SuperiorBondForm.rpt", "CaseKey;County;ChargeKeys", {"CA_1", "LAKESIDE COUNTY SUPERIOR COURT", "K_1,K%3,"},
         {"Superior Court Bond Form", "ADAMS JOHN", "THEFT", "BATTERY"},
         {"Case CASE0001   County LAKESIDE COUNTY SUPERIOR COURT", "County court: LAKESIDE COUNTY SUPERIOR COURT"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString pdf = m_ws.path() + QStringLiteral("/bond.pdf");
        QFile::remove(pdf);
        engine().PassParamsAndExport(nullptr, {}, QStringLiteral(PARLANE_DEMO_REPORTS_DIR "/") + QLatin1String(c.file), pdf, AdobeAcrobatPDF,
                                     QLatin1String(c.names), c.values);
        const QString text = testsupport::pdfPages(pdf).join(u'\f');
        for (const QString &e : c.expected) EXPECT_TRUE(text.contains(e)) << e.toStdString() << " in " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("DRUGS")));
        EXPECT_FALSE(text.contains(QStringLiteral("TRESPASS")));
        // The case and charges are picked by their keys, which mean nothing on paper.
        EXPECT_FALSE(text.contains(QStringLiteral("CA_1")) || text.contains(QStringLiteral("K_1"))) << text.toStdString();
        expectPrintedWhole(pdf, c.whole);
    }
}

// Without a parent the report shows in a window of its own, and the call
// returns only once that window is closed.
TEST_F(CrystalEngine, ShowWithoutParentReturnsWhenTheWindowCloses)
{
    bool returned = false;
    bool shownWhileRunning = false;
    QString pageLabel;
    QTimer::singleShot(50, [&] {
        // The engine's own copy of the preview class: found by its name.
        QWidget *preview = QApplication::activeModalWidget();
        if (!preview) return;
        shownWhileRunning = preview->objectName() == u"ReportPreview" && !returned &&
                            (preview->windowState() & Qt::WindowMaximized);
        pageLabel = preview->windowTitle();
        preview->close();
    });
    engine().PassParamsAndOpen(nullptr, {}, m_template, QStringLiteral("FaciCode;FromDate"),
                               QStringList{QStringLiteral("MAIN"), QStringLiteral("2026-03-01")});
    returned = true;
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_EQ(pageLabel, QStringLiteral("Visit log"));
}

// With a parent the viewer sits inside it, follows its size, and stays
// until CancelViewer.
TEST_F(CrystalEngine, ViewerInsideAParentUntilCancelled)
{
    QWidget panel;
    panel.resize(400, 300);
    engine().PassParamsAndOpen(&panel, {}, m_template, QStringLiteral("FaciCode;FromDate"),
                               QStringList{QStringLiteral("MAIN"), QStringLiteral("2026-03-01")});
    auto *viewer = panel.findChild<QWidget *>(QStringLiteral("ReportPreview"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->size(), QSize(400, 300));
    panel.resize(500, 350);
    engine().ResizeViewer();
    EXPECT_EQ(viewer->size(), QSize(500, 350));
    engine().CancelViewer();
    EXPECT_EQ(panel.findChild<QWidget *>(QStringLiteral("ReportPreview")), nullptr);
    engine().CancelReport();
    engine().CancelViewer();
}

} // namespace

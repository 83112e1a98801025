/*
 * Tallies the stored answers of one questionnaire and lays out and prints a report of them. The
 * constructor builds the layout once, with callbacks that look up names, totals and row values
 * when the report runs. Open positions the shared summary dataset on the current test, narrows the
 * shared answer dataset to it and fills FTotals, which the text methods and the report callbacks
 * then read. Run binds both datasets to the report's pipelines, so it needs Open first, and Close
 * afterwards to widen the answers to the whole booking again. ReadTotals is static and queries the
 * database directly, so it works without that sequence.
 */
#include "custody/screening/SuicideResults.h"

#include "booking/dmHoldmark.h"
#include "booking/utHM_Lib.h"
#include "custody/screening/SuicideTest.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/os/Clock.h"
#include "reports/ReportScreen.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

using plat::report::Band;
using plat::report::Item;

// Run looks up the site's closing text under this key, so a changed value asks for a different
// text.
const QString TSuicideResults::kCustomTextKey = QStringLiteral("0KAgzCFC11kvEjQcXGg1SK");

namespace {

QString S(const char *name) { return QLatin1String(name); }

// Height shared by the text items. Lines of the detail band start 6 apart (1, 7, 13), which leaves
// a gap of 1 between them.
constexpr double kResultRow = 5;

Item resultText(double x, double y, double width, const QString &t, bool bold = false, double points = 9)
{
    Item i = plat::report::label(QRectF(x, y, width, kResultRow), t);
    i.font.setPointSizeF(points);
    i.font.setBold(bold);
    return i;
}

// A bold caption as wide as its text; answers where its value starts.
double captionAt(Band &b, double x, double y, const QString &t)
{
    // The width starts at 0 because it can be measured only once the item has its bold font. With
    // x = 0 and a measured text of 16, the caption becomes 16.5 wide and the value starts at 18.
    Item c = resultText(x, y, 0, t, true);
    c.rect.setWidth(plat::report::textWidth(c.font, t) + 0.5);
    b.items.push_back(c);
    return c.rect.right() + 1.5;
}

Item resultValue(plat::report::Pipeline *p, const char *f, double x, double y, double width, const QString &format = {})
{
    Item i = plat::report::field(QRectF(x, y, width, kResultRow), p, QLatin1String(f));
    i.displayFormat = format;
    return i;
}

// A square of 3.5 set 0.75 down, which centres it in a row of 5 (0.75 + 3.5 + 0.75).
Item box(double x, double y)
{
    Item b = plat::report::label(QRectF(x, y + 0.75, 3.5, 3.5), QString());
    b.kind = Item::Kind::CheckBox;
    return b;
}

Item resultRule(double x, double y, double width)
{
    Item line;
    line.kind = Item::Kind::Line;
    line.rect = QRectF(x, y, width, 0);
    return line;
}

// The rows of one test; the rules of the screen and the print read the same rows.
const char *const kTestRows = " FROM HMSURRES WHERE BOOKNO = ? AND SURVEYDATE = ? AND SURVEYTIME = ?";

// Condition is appended directly to the WHERE clause, so it must be empty or start with " AND".
// Test fills the three placeholders by position: booking number, date, start time.
int countOf(plat::Session &session, const QString &Condition, const QVariantList &Test)
{
    return session.fetchAll(QStringLiteral("SELECT COUNT(*)") + QLatin1String(kTestRows) + Condition, Test).rows.value(0).value(0).toInt();
}

} // namespace

// The layout's callbacks capture this, so they stay tied to this very object; a copy would carry
// callbacks that read the original. Holdmark is held by reference and must outlive the object.
TSuicideResults::TSuicideResults(TdtmHoldmark &Holdmark) : m(Holdmark) { BuildLayout(); }

// Each figure is a query over the same test rows. Take three rows as (HIGHRISK, CORRECT, ANSWER,
// POINTS): (1,1,1,5), (1,0,1,3) and (0,1,0,2). They give Questions 3, TriggerQuestions 2,
// Triggered 1, Score 5 and ScoredAnswers 1, since the score needs both CORRECT and ANSWER set.
TSuicideTotals TSuicideResults::ReadTotals(TdtmHoldmark &Holdmark, const QString &BookNo, const QDateTime &Day, const QDateTime &Start,
                                          bool HighRiskTest, const QVariant &TestId)
{
    plat::Session &session = Holdmark.dbJAIL->session();
    const QVariantList test{BookNo, Day, Start};
    TSuicideTotals t;
    t.HighRiskTest = HighRiskTest;
    t.Questions = countOf(session, QString(), test);
    t.TriggerQuestions = countOf(session, QStringLiteral(" AND HIGHRISK = 1"), test);
    t.Triggered = countOf(session, QStringLiteral(" AND HIGHRISK = 1 AND CORRECT = 1"), test);
    // SUM over no rows is NULL in SQL, hence the COALESCE to 0. COUNT(*) counts the matching rows
    // whatever their POINTS hold.
    const auto points = session.fetchAll(QStringLiteral("SELECT COALESCE(SUM(POINTS), 0), COUNT(*)") + QLatin1String(kTestRows) +
                                             QStringLiteral(" AND CORRECT = 1 AND ANSWER = 1"),
                                         test);
    t.Score = points.rows.value(0).value(0).toInt();
    t.ScoredAnswers = points.rows.value(0).value(1).toInt();
    // Without a test id, or with an id that has no configuration row, RangeKnown stays false; the
    // zero bounds must then not be read as a real range, which is what RangeText guards.
    if (!TestId.isNull()) {
        const auto range =
            session.fetchAll(QStringLiteral("SELECT LOW_RANGE, HIGH_RANGE FROM CFGSUICTEST WHERE SUIC_ID = ?"), {TestId.toLongLong()});
        if (!range.rows.isEmpty()) {
            t.RangeKnown = true;
            t.LowRange = range.rows.first().value(0).toInt();
            t.HighRange = range.rows.first().value(1).toInt();
        }
    }
    return t;
}

// CurrentTestDate, CurrentTestStartTime and CurrentTestId must be set beforehand. The summary is
// handled first because the kind of test is taken from its located row.
void TSuicideResults::Open()
{
    plat::Dataset &answers = *m.qryAnswer, &summary = *m.qrySuiSummary;
    if (!summary.isActive()) ReopenWithParam(summary, S("BookNo"), m.xsHMNO);
    else RefreshDataSet(summary);
    // The test shown is the summary's current row.
    summary.locate(S("SURVEYDATE;SURVEYTIMESTART"), {CurrentTestDate, CurrentTestStartTime});
    SetQueryWhereAndReopen(answers, S("BookNo = :BookNo AND SurveyTime = :SurveyTime AND SurveyDate = :SurveyDate"));
    // The new condition names three parameters, so their values are set after it is in place, and
    // the query is opened again to fetch with them.
    answers.close();
    answers.params().set(S("BookNo"), m.xsHMNO);
    answers.params().set(S("SurveyTime"), CurrentTestStartTime);
    answers.params().set(S("SurveyDate"), CurrentTestDate);
    answers.open();
    // Reads the row located above, so this can't move ahead of the locate. An empty summary counts
    // as a test based on points.
    const bool highRisk = !summary.isEmpty() && summary.value(S("HIGH_RISK")).toInt() != 0;
    FTotals = ReadTotals(m, m.xsHMNO, CurrentTestDate, CurrentTestStartTime, highRisk, CurrentTestId);
}

// Undoes the narrowing done by Open: the condition goes back to the booking alone, then the query
// is reopened for the booking in hand. Other users of the shared qryAnswer would otherwise see one
// test's answers.
void TSuicideResults::Close()
{
    plat::Dataset &answers = *m.qryAnswer;
    SetQueryWhereAndReopen(answers, S("BookNo = :BookNo"));
    ReopenWithParam(answers, S("BookNo"), m.xsHMNO);
}

// Depends on FTotals, so before Open it gives the text for a test based on points.
QString TSuicideResults::TestTypeText() const
{
    return FTotals.HighRiskTest ? QStringLiteral("Results For Test Type [ High Risk ]") : QStringLiteral("Test Type [ Based On Points ]");
}

QString TSuicideResults::RangeText(bool High) const
{
    if (!FTotals.RangeKnown) return QStringLiteral("not recorded");
    return QString::number(High ? FTotals.HighRange : FTotals.LowRange);
}

// ---------------------------------------------------------------- the report

void TSuicideResults::BuildLayout()
{
    // Runs once, before any data is known. Whatever changes between tests therefore goes through a
    // pipeline field, a report variable or an onGetText callback and not a fixed text.
    plat::report::Report &r = rptSuiResults;
    r.title = QStringLiteral("Suicide Results");
    r.margins = QMarginsF(10, 10, 10, 10);
    // The answers drive the report, while the summary has its own pipeline that Run sets to a
    // single row.
    r.pipeline = &ppAnswer;
    const double w = r.contentWidth();
    plat::report::Pipeline *s = &ppSummary;

    // The title: logo, agency, the kind of test, the inmate and the test's times.
    Band &t = r.titleBand;
    t.height = 44;
    t.items.push_back(plat::report::picture(QRectF(0, 0, 30, 22), HoldmarkReportTexts::AgencyLogoAsJpeg()));
    // Starting at 35 with a width of w - 70 leaves 35 free on both sides, so the text clears the
    // logo, 30 wide, and is still centred on the page.
    Item agency = resultText(35, 0, w - 70, QString(), true, 13);
    agency.alignment = Qt::AlignCenter;
    agency.onGetText = [this](QString &v) { v = FAgencyName; };
    t.items.push_back(agency);
    Item title = resultText(35, 7, w - 70, QString(), true, 12);
    title.alignment = Qt::AlignCenter;
    title.onGetText = [this](QString &v) {
        v = FTotals.HighRiskTest ? QStringLiteral("Suicide Test - High Risk") : QStringLiteral("Suicide Test - Based On Points");
    };
    t.items.push_back(title);
    Item inmate = resultText(35, 14, w - 70, QString(), false, 11);
    inmate.alignment = Qt::AlignCenter;
    inmate.onGetText = [this](QString &v) { v = FInmateName; };
    t.items.push_back(inmate);
    t.items.push_back(resultText(0, 25, 25, QStringLiteral("Survey Date:"), true));
    t.items.push_back(resultValue(s, "SURVEYDATE", 25, 25, 35, QvDateTimeFormats::ShortDate()));
    t.items.push_back(resultText(65, 25, 22, QStringLiteral("Start Time:"), true));
    t.items.push_back(resultValue(s, "SURVEYTIMESTART", 87, 25, 35, QStringLiteral("h:mm:ss AP")));
    t.items.push_back(resultText(127, 25, 20, QStringLiteral("End Time:"), true));
    t.items.push_back(resultValue(s, "SURVEYTIMEEND", 147, 25, 35, QStringLiteral("h:mm:ss AP")));
    t.items.push_back(resultRule(0, 42, w));

    // The page header: the booking.
    Band &h = r.pageHeader;
    h.height = 7;
    h.items.push_back(resultText(0, 0, 24, QStringLiteral("Booking No:"), true));
    h.items.push_back(resultValue(s, "BOOKNO", 24, 0, 50));
    h.items.push_back(resultText(90, 0, 18, QStringLiteral("MNI No:"), true));
    h.items.push_back(resultValue(s, "VORNID", 108, 0, 50));

    // One answer: its number, the question, the answer's boxes, the comment and its result.
    r.variables.push_back({S("QuestionNo"), plat::report::Variable::Calc::Count});
    plat::report::Variable trigger;
    trigger.name = S("TriggerQuestions");
    trigger.calc = plat::report::Variable::Calc::Custom;
    // v carries the running count from row to row; an unset value converts to 0, so the first row
    // needs no special case.
    trigger.onCalc = [this](QVariant &v) { v = v.toInt() + (ppAnswer.value(S("HIGHRISK")).toInt() != 0 ? 1 : 0); };
    r.variables.push_back(trigger);
    // The copy keeps the Custom calculation; the name and the callback must both be replaced.
    plat::report::Variable triggered = trigger;
    triggered.name = S("Triggered");
    // Uses the same condition as Triggered in ReadTotals. Change both together, or the screen and
    // the print will disagree.
    triggered.onCalc = [this](QVariant &v) {
        v = v.toInt() + (ppAnswer.value(S("HIGHRISK")).toInt() != 0 && ppAnswer.value(S("CORRECT")).toInt() != 0 ? 1 : 0);
    };
    r.variables.push_back(triggered);

    Band &d = r.detail;
    d.height = 26;
    d.items.push_back(resultText(0, 1, 18, QStringLiteral("Question "), true));
    Item number = plat::report::variableItem(QRectF(18, 1, 10, kResultRow), S("QuestionNo"), Qt::AlignLeft | Qt::AlignVCenter);
    number.font.setBold(true);
    d.items.push_back(number);
    Item question = plat::report::memo(QRectF(30, 1, w - 30, kResultRow), &ppAnswer, S("QUESTDESC"));
    question.stretch = true;
    d.items.push_back(question);
    d.items.push_back(resultText(0, 7, 18, QStringLiteral("Answer:"), true));
    // The position is kept, not a pointer, because later push_back calls may move the items. It
    // must be taken just before the box is added.
    FYesBox = d.items.size();
    d.items.push_back(box(20, 7));
    d.items.push_back(resultText(25, 7, 10, QStringLiteral("Yes")));
    FNoBox = d.items.size();
    d.items.push_back(box(37, 7));
    d.items.push_back(resultText(42, 7, 10, QStringLiteral("No")));
    Item result = resultText(90, 7, w - 90, QString(), true);
    // On a points test the row's POINTS are shown whatever the answer was, so the printed values
    // need not add up to the score: a No with 2 points prints "Point Value: 2" but adds nothing.
    result.onGetText = [this](QString &v) {
        if (FTotals.HighRiskTest)
            v = ppAnswer.value(S("CORRECT")).toInt() != 0 && ppAnswer.value(S("HIGHRISK")).toInt() != 0 ? QStringLiteral("High Risk") : QString();
        else
            v = QStringLiteral("Point Value: ") + QString::number(ppAnswer.value(S("POINTS")).toInt());
    };
    d.items.push_back(result);
    const double commentAt = captionAt(d, 0, 13, QStringLiteral("Comment:"));
    Item comment = plat::report::memo(QRectF(commentAt, 13, w - commentAt, kResultRow), &ppAnswer, S("COMMENTS"));
    comment.stretch = true;
    // Replaces a comment that is empty or only blanks, so the caption never stands alone.
    comment.onGetText = [](QString &v) {
        if (v.trimmed().isEmpty()) v = QStringLiteral("No Comment Entered.");
    };
    d.items.push_back(comment);
    d.items.push_back(resultRule(0, 24, w));
    // Used as a hook for each row: it sets the check boxes, which have no field of their own,
    // before the band is printed. Returning true keeps every answer in the report.
    d.printIf = [this] {
        LoadRow();
        return true;
    };

    // The summary: the counts, the result and the site's closing text.
    Band &y = r.summary;
    y.height = 30;
    y.items.push_back(resultText(0, 2, 30, QStringLiteral("Total Questions:"), true));
    Item total = plat::report::variableItem(QRectF(32, 2, 20, kResultRow), S("QuestionNo"), Qt::AlignLeft | Qt::AlignVCenter);
    // Shows 0 when the count arrives as empty text.
    total.onGetText = [](QString &v) {
        if (v.isEmpty()) v = QStringLiteral("0");
    };
    y.items.push_back(total);
    Item triggers = plat::report::variableItem(QRectF(0, 8, w, kResultRow), S("TriggerQuestions"), Qt::AlignLeft | Qt::AlignVCenter);
    triggers.onGetText = [](QString &v) { v = QStringLiteral("Total of Trigger Questions Answered: ") + QString::number(v.toInt()); };
    y.items.push_back(triggers);
    Item line = plat::report::variableItem(QRectF(0, 14, w, kResultRow), S("Triggered"), Qt::AlignLeft | Qt::AlignVCenter);
    line.font.setBold(true);
    // On a points test the variable's own value is dropped in favour of FTotals. A score of 12
    // with a range of 10 to 20 prints "Score: 12.  Scores with the range of 10 to 20 indicate
    // Suicidal Tendencies"; the score is not compared with the range here.
    line.onGetText = [this](QString &v) {
        if (FTotals.HighRiskTest)
            v = QStringLiteral("Total of High Risk Questions Triggered: ") + QString::number(v.toInt());
        else
            v = QStringLiteral("Score: ") + QString::number(FTotals.Score) + QStringLiteral(".  Scores with the range of ") + RangeText(false) +
                QStringLiteral(" to ") + RangeText(true) + QStringLiteral(" indicate Suicidal Tendencies");
    };
    y.items.push_back(line);
    // The closing text is HTML, so it needs the rich text kind, and it stretches because its
    // length is set by the site.
    Item custom;
    custom.kind = Item::Kind::RichText;
    custom.rect = QRectF(0, 21, w, kResultRow);
    custom.stretch = true;
    custom.onGetText = [this](QString &v) { v = FCustomText; };
    y.items.push_back(custom);

    // The footer: when, by whom, who finished the test, the page.
    Band &f = r.pageFooter;
    f.height = 12;
    f.items.push_back(resultRule(0, 0.5, w));
    f.items.push_back(resultText(0, 1.5, 22, QStringLiteral("Printed On:"), true));
    Item printed = plat::report::systemItem(Item::Kind::PrintDate, QRectF(22, 1.5, 45, kResultRow));
    printed.displayFormat = QvDateTimeFormats::ShortDateTime();
    f.items.push_back(printed);
    f.items.push_back(resultText(70, 1.5, 22, QStringLiteral("Printed By:"), true));
    Item user = resultText(92, 1.5, 45, QString());
    user.onGetText = [this](QString &v) { v = m.xsHMUserName; };
    f.items.push_back(user);
    f.items.push_back(plat::report::systemItem(Item::Kind::PageNofM, QRectF(w - 35, 1.5, 35, kResultRow), Qt::AlignRight | Qt::AlignVCenter));
    // The name starts where the measured caption ends, as with the comment in the detail band.
    const double completedAt = captionAt(f, 0, 6.5, QStringLiteral("Completed By:"));
    f.items.push_back(resultValue(s, "FullName", completedAt, 6.5, 90));
}

// A null answer leaves both boxes empty, 0 checks No and any other number checks Yes. Both boxes
// are set on every call, so nothing carries over from the row before.
void TSuicideResults::LoadRow()
{
    const QVariant answer = ppAnswer.value(S("ANSWER"));
    rptSuiResults.detail.items[FYesBox].checked = !answer.isNull() && answer.toInt() != 0;
    rptSuiResults.detail.items[FNoBox].checked = !answer.isNull() && answer.toInt() == 0;
}

// Throws when the summary is closed or has no rows; a test without answers does not throw here.
// The names and the closing text are fetched anew on each run.
plat::report::Document TSuicideResults::Run()
{
    plat::Dataset &summary = *m.qrySuiSummary;
    if (!summary.isActive() || summary.isEmpty()) throw plat::DbError(QStringLiteral("There is no suicide test to print."));
    ppAnswer.setDataset(m.qryAnswer);
    ppSummary.setDataset(&summary);
    // recNo counts from 1 and the pipeline's rows from 0, so record 3 becomes row 2. This fixes
    // the title, header and footer fields to the test that Open located.
    ppSummary.setRow(summary.recNo() - 1);
    // Without the configuration modules the agency name and the closing text are left empty, and
    // the report still prints.
    FAgencyName = dtmMastCfg ? dtmMastCfg->GetAgencyInfo(S("NAME")).trimmed() : QString();
    FInmateName = m.xsInmateFullName;
    FCustomText = dtmJAILCFG ? TdtmHMInmateDetailsBase::CustomTextAsHtml(dtmJAILCFG->GetCustomReportText(kCustomTextKey)) : QString();
    return rptSuiResults.run(plat::Clock::current().now());
}

void TSuicideResults::Print() { ShowReport(Run()); }

/*
 * Exercises the suicide screening questionnaire against a database, from the start of a test to
 * its printed results. The fixture configures the tests, hands out one questionnaire at a time and
 * queues replies on a prompt double, so a reply has to be queued before the call that asks for it.
 * Most checks then read the summary table HMSUISUM, the answer table HMSURRES and the log
 * directly, not just what the questionnaire reports. Start times come from the fixture's clock,
 * which moves only when a test advances it. The last two tests drive the real windows over the
 * same rules.
 */
#include "custody/property/PropertyItemCommon.h"
#include "custody/screening/SuicideResults.h"
#include "custody/screening/SuicideTest.h"
#include "custody/screening/fmCFGSuicTestOptions.h"
#include "custody/screening/fmSuiQuestions.h"
#include "custody/screening/fmSuicideResults.h"
#include "foundation/QvDataSetLib.h"
#include "platform/ui/DataGrid.h"
#include "tests/custody/PropertySite.h"
#include "tests/platform/UiDriver.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using plat::Button;

namespace {

// The booking B24-0001 in hand with three configured tests: "Intake" scored
// by high-risk questions (question 2 triggered by Yes, question 3 by No,
// question 1 an ordinary one), "Scale" scored by points (2, 0 and 5 points,
// range 4 to 9) and "Empty" without questions. The clock stands at
// 15 June 2024 10:00:00.
class SuicideScreening : public propertytest::PropertySite {
protected:
    void SetUp() override
    {
        // The base goes first because the inserts made by test() run on the site it sets up.
        PropertySite::SetUp();
        intake = test(QStringLiteral("Intake"), true, 0, 0,
                      {{QStringLiteral("Drinking today?"), false, 0, QString()},
                       {QStringLiteral("Thinking of killing yourself?"), true, 0, QStringLiteral("Yes")},
                       {QStringLiteral("Reasons to go on living?"), true, 0, QStringLiteral("No")}});
        scale = test(QStringLiteral("Scale"), false, 4, 9,
                     {{QStringLiteral("Jailed before?"), false, 2, QString()},
                      {QStringLiteral("Employed?"), false, 0, QString()},
                      {QStringLiteral("Feeling hopeless?"), false, 5, QString()}});
        empty = test(QStringLiteral("Empty"), false, 0, 0, {});
        // The 750 milliseconds make the cut to whole seconds visible: a start time stored as it
        // stands would not equal the 10:00:00 the tests expect.
        m_clock.set(QDateTime(QDate(2024, 6, 15), QTime(10, 0, 0, 750)));
    }
    void TearDown() override
    {
        // The questionnaire was built on module() and the jail configuration, so it is destroyed
        // before the base takes the site down. Left to the fixture's destructor, it would outlive
        // that step.
        m_test.reset();
        PropertySite::TearDown();
    }

    // One configured question. An empty answer is stored as NULL, meaning that no triggering
    // answer is configured, and points go to LOWPOINTS whatever the kind of test.
    struct Question {
        QString text;
        bool highRisk;
        int points;
        QString answer;
    };
    // Configures one active test with its questions and returns its SUIC_ID, which the questions
    // carry as MODULE_NUM. The two scoring flags are written as opposites, so a test made here is
    // scored either by high risk or by points, never by both or neither.
    qlonglong test(const QString &name, bool highRisk, int low, int high, const QList<Question> &questions)
    {
        const QString key = GetUniqueID();
        exec(QStringLiteral("INSERT INTO CFGSUICTEST (SUIC_TEST_DESC, HIGHRISK, POINTS, ACTIVE, LOW_RANGE, HIGH_RANGE, UNIQUEKEY) "
                            "VALUES (:N, :H, :P, 1, :L, :R, :K)"),
             {{QStringLiteral("N"), name},
              {QStringLiteral("H"), highRisk ? 1 : 0},
              {QStringLiteral("P"), highRisk ? 0 : 1},
              {QStringLiteral("L"), low},
              {QStringLiteral("R"), high},
              {QStringLiteral("K"), key}});
        // The insert does not supply SUIC_ID, so the row is found again by the unique key just
        // written. The description would not do as a key, since nothing here keeps two tests from
        // sharing one.
        const qlonglong id = scalar(QStringLiteral("SELECT SUIC_ID FROM CFGSUICTEST WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}).toLongLong();
        // Question ids go up in tens, so the three questions of "Intake" get 10, 20 and 30. This
        // keeps the stored id apart from the position on screen: the first question shows counter
        // 1 but is saved as QUESTION 10.
        int qid = 0;
        for (const Question &q : questions)
            exec(QStringLiteral("INSERT INTO CFGCTQ (MODULE_NUM, QID, ACTIVE, QUESTION, ANSWER, HIGHRISK, LOWPOINTS, UNIQUEKEY) "
                                "VALUES (:M, :Q, 1, :T, :A, :H, :P, :K)"),
                 {{QStringLiteral("M"), id},
                  {QStringLiteral("Q"), (++qid) * 10},
                  {QStringLiteral("T"), q.text},
                  {QStringLiteral("A"), q.answer.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(q.answer)},
                  {QStringLiteral("H"), q.highRisk ? 1 : 0},
                  {QStringLiteral("P"), q.points},
                  {QStringLiteral("K"), GetUniqueID()}});
        return id;
    }

    // The questionnaire on a test, as the window makes it.
    TSuicideTest &open(qlonglong id, bool isNew = true)
    {
        // Each call replaces the questionnaire held by the fixture, so a reference returned by an
        // earlier open() dangles from here on. Finish all checks on the old one before opening the
        // next.
        m_test = std::make_unique<TSuicideTest>(module(), *m_jailCfg);
        m_test->LoadBooking();
        m_test->SetUp(id, isNew);
        return *m_test;
    }
    // Answers the questions shown one after the other (Next between them) and finishes.
    void take(TSuicideTest &t, const QList<bool> &answers)
    {
        // Three answers make two moves with Next, and Finish saves the third. Pass one answer for
        // each question: with fewer, Finish asks about the remaining questions and needs a queued
        // reply. A failing ASSERT leaves only this helper, so the calling test still runs on.
        for (qsizetype i = 0; i < answers.size(); ++i) {
            t.SetAnswer(answers[i]);
            if (i + 1 < answers.size()) {
                ASSERT_TRUE(t.Next());
            }
        }
        ASSERT_TRUE(t.Finish());
    }
    int rows(const QString &sql) { return scalar(sql).toInt(); }
    // Answer rows whose test (booking, day and start time) has a summary row.
    int linkedAnswers()
    {
        // The count equals the number of answer rows only when each answer matches exactly one
        // summary. An answer with a different start time drops out, while two summaries sharing a
        // start time count their answers twice: two tests with one answer each would give 4
        // instead of 2.
        return rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES A JOIN HMSUISUM S ON S.BOOKNO = A.BOOKNO AND S.SURVEYDATE = A.SURVEYDATE "
                                   "AND S.SURVEYTIMESTART = A.SURVEYTIME"));
    }

    qlonglong intake = 0, scale = 0, empty = 0;
    std::unique_ptr<TSuicideTest> m_test;
};

} // namespace

TEST_F(SuicideScreening, StartWritesOneSummaryAndOneAnswerRowAtTheSameWholeSecond)
{
    TSuicideTest &t = open(intake);
    ASSERT_TRUE(t.Start());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSUISUM")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES")), 1);
    EXPECT_EQ(linkedAnswers(), 1);
    // The start time is kept on a fixed time-only day and the date goes to SURVEYDATE at midnight,
    // so the two columns have to be compared separately.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SURVEYTIMESTART FROM HMSUISUM")).toDateTime(),
              QDateTime(plat::Values::timeOnlyDay(), QTime(10, 0, 0)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SURVEYDATE FROM HMSUISUM")).toDateTime(), QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT HIGH_RISK FROM HMSUISUM")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUIC_ID FROM HMSUISUM")).toLongLong(), intake);
    EXPECT_EQ(scalar(QStringLiteral("SELECT QUESTDESC FROM HMSURRES")).toString(), QStringLiteral("Drinking today?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT QUESTION FROM HMSURRES")).toInt(), 10);
    EXPECT_EQ(logRows(QStringLiteral("Start (Suicide Test)")), 1);
    EXPECT_EQ(t.CounterText(), QStringLiteral("1"));
    EXPECT_EQ(t.TotalText(), QStringLiteral("3"));
    EXPECT_FALSE(t.CanStart());

    // A second test 30 seconds later, and a third in the same second as the second: each keeps its own answers.
    take(t, {true, false, true});
    // The clock now reads 10:00:30.750, so the second test is stored at 10:00:30.
    m_clock.advanceSecs(30);
    ASSERT_TRUE(t.Start());
    // Only the first of three questions has been reached, so Finish asks whether to stop early and
    // takes this Yes.
    m_prompt.answerButton(Button::Yes);
    ASSERT_TRUE(t.Finish());
    // The clock has not moved since the second start, so this test would also fall on 10:00:30. It
    // is expected one second later, at 10:00:31, because booking, day and start time are all that
    // tie answers to their test.
    ASSERT_TRUE(t.Start());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT SURVEYTIMESTART) FROM HMSUISUM")), 3);
    EXPECT_EQ(linkedAnswers(), rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(SURVEYTIMESTART) FROM HMSUISUM")).toDateTime(),
              QDateTime(plat::Values::timeOnlyDay(), QTime(10, 0, 31)));
}

TEST_F(SuicideScreening, ATestWithoutQuestionsInformsAndWritesNothing)
{
    // Start has to find out that there are no questions before it writes: it returns false with a
    // message, and the summary, the answers and the log all stay empty.
    TSuicideTest &t = open(empty);
    EXPECT_FALSE(t.Start());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("No questions have been configured for this Suicide Test Template."));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSUISUM")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")), 0);
    // The window stays idle: Start may be tried again, the answer controls stay locked.
    EXPECT_FALSE(t.Running());
    EXPECT_TRUE(t.CanStart());
    EXPECT_EQ(t.TotalText(), QStringLiteral("?"));
    // Viewing only (test 0) offers no Start at all.
    EXPECT_FALSE(open(0, false).CanStart());
}

// Start and the question commands say why they are off: before the start,
// while the test runs, and where previous results are only viewed.
TEST_F(SuicideScreening, TheCommandsOffSayWhy)
{
    const QString viewOnly =
        QStringLiteral("Previous results are only viewed here; a new test is started with \"New Suicide Test\" on the inmate's record.");
    TSuicideTest &t = open(intake);
    EXPECT_EQ(t.StartWhy(), QString());
    EXPECT_EQ(t.QuestionsWhy(), QStringLiteral("Press Start to begin the test."));
    ASSERT_TRUE(t.Start());
    EXPECT_EQ(t.StartWhy(), QStringLiteral("The test is under way."));
    EXPECT_EQ(t.QuestionsWhy(), QString());
    // Opening the viewer destroys the questionnaire behind t, which is why the checks on t come
    // before it.
    TSuicideTest &viewer = open(0, false);
    EXPECT_EQ(viewer.StartWhy(), viewOnly);
    EXPECT_EQ(viewer.QuestionsWhy(), viewOnly);
}

TEST_F(SuicideScreening, MovingBetweenQuestionsKeepsOneAnswerRowEach)
{
    TSuicideTest &t = open(intake);
    ASSERT_TRUE(t.Start());
    // Next needs an answer.
    EXPECT_FALSE(t.Next());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("You must select an answer before continuing."));
    EXPECT_EQ(t.CurrentQuestion(), 1);
    // Previous on the first question moves nothing but is logged.
    EXPECT_FALSE(t.Previous());
    EXPECT_EQ(logRows(QStringLiteral("Previous (Suicide Test Question)")), 1);

    // The moves from here are 1 to 2, back to 1, then to 2 and 3. Each leaves a question whose
    // answer has to survive, and coming back must update the existing row rather than add another.
    t.SetAnswer(true);
    t.SetComments(QStringLiteral("Smells of beer"));
    ASSERT_TRUE(t.Next());
    EXPECT_EQ(t.QuestionText(), QStringLiteral("Thinking of killing yourself?"));
    // A question reached for the first time has no answer at all, which is different from No. That
    // is what lets Next refuse to go on until one is chosen.
    EXPECT_FALSE(t.Answer().has_value());
    t.SetAnswer(false);
    ASSERT_TRUE(t.Previous());
    // The first answer shows as stored; the second was kept by the move.
    EXPECT_EQ(t.CurrentQuestion(), 1);
    EXPECT_EQ(t.Answer(), std::optional<bool>(true));
    EXPECT_EQ(t.Comments(), QStringLiteral("Smells of beer"));
    t.SetAnswer(false);
    ASSERT_TRUE(t.Next());
    EXPECT_EQ(t.Answer(), std::optional<bool>(false));
    t.SetAnswer(true);
    ASSERT_TRUE(t.Next());
    ASSERT_EQ(t.CurrentQuestion(), 3);
    // Next on the last question only informs.
    t.SetAnswer(false);
    EXPECT_FALSE(t.Next());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("This is the last question of this test. To complete the test, click Finish"));
    // Five questions were shown in the course of the moves, yet there is one row for each of the
    // three. Question 10 holds the later No, not the Yes given first.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES")), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES WHERE QUESTION = 10 AND ANSWER = 0")), 1);
    // On a high-risk test CORRECT marks a triggered question, not a right answer: question 20 is
    // configured with Yes and was finally answered Yes.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES WHERE QUESTION = 20 AND ANSWER = 1 AND HIGHRISK = 1 AND CORRECT = 1")), 1);
    // The last answer is saved and scored by Finish: "Reasons to go on living?" answered No triggers it.
    ASSERT_TRUE(t.Finish());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES WHERE QUESTION = 30 AND ANSWER = 0 AND HIGHRISK = 1 AND CORRECT = 1")), 1);
    // The single row left is the ordinary question 10. It can trigger nothing, and a high-risk
    // test stores no points, so POINTS is NULL and not 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES WHERE HIGHRISK = 0 AND CORRECT = 0 AND POINTS IS NULL")), 1);
    // Next was called five times, but only the three calls that moved are logged. The one without
    // an answer and the one on the last question leave no entry, unlike a Previous that cannot
    // move.
    EXPECT_EQ(logRows(QStringLiteral("Next (Suicide Test Question)")), 3);
}

TEST_F(SuicideScreening, FinishBeforeTheLastQuestionAsksFirst)
{
    TSuicideTest &t = open(scale);
    ASSERT_TRUE(t.Start());
    t.SetAnswer(true);
    // Declining leaves the test running with no end time, so the same Finish can be repeated
    // below.
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(t.Finish());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("There are questions remaining.\r\n\r\n  Do you still want to finish the test?"));
    EXPECT_TRUE(t.Running());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT SURVEYTIMEEND FROM HMSUISUM")).isNull());

    // 95 seconds after 10:00:00.750 is 10:01:35.750, and the end time is cut to the whole second
    // just as the start time is.
    m_clock.advanceSecs(95);
    m_prompt.answerButton(Button::Yes);
    ASSERT_TRUE(t.Finish());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SURVEYTIMEEND FROM HMSUISUM")).toDateTime(),
              QDateTime(plat::Values::timeOnlyDay(), QTime(10, 1, 35)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CompletedByNo FROM HMSUISUM")).toString(), QStringLiteral("E100"));
    EXPECT_EQ(logRows(QStringLiteral("Finish (Suicide Test)")), 1);
    // The history shows the finishing officer; the window is idle again and may start another test.
    EXPECT_EQ(module().qrySuiSummary->value(QStringLiteral("FullName")).toString(), QStringLiteral("OFFICER PAT"));
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(t.CounterText(), QStringLiteral("1"));
    EXPECT_EQ(t.TotalText(), QStringLiteral("?"));
    EXPECT_TRUE(t.CanStart());
    // The answer given was saved and scored.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES WHERE ANSWER = 1 AND POINTS = 2 AND CORRECT = 1")), 1);
}

TEST_F(SuicideScreening, AnAnswerTheDatabaseRefusesStopsNextAndFinish)
{
    TSuicideTest &t = open(intake);
    ASSERT_TRUE(t.Start());
    // From here writes to HMSURRES fail until allow() is called, while the other tables still
    // accept them. The checks below can therefore show that nothing else moved ahead of the failed
    // answer.
    refuse(QStringLiteral("HMSURRES"));
    t.SetAnswer(true);
    // The database error is shown as a message, which needs its acknowledgement queued beforehand.
    m_prompt.acknowledge();
    EXPECT_FALSE(t.Next());
    EXPECT_TRUE(m_prompt.texts().last().contains(QStringLiteral("row locked for audit")));
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" / procedure: TfrmSuiQuestions.bbNextClick")));
    // Next must save before it moves. If it moved first, the officer would stand on question 2
    // while the answer to question 1 was lost.
    EXPECT_EQ(t.CurrentQuestion(), 1);
    EXPECT_EQ(t.QuestionText(), QStringLiteral("Drinking today?"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES")), 1);
    EXPECT_EQ(logRows(QStringLiteral("Next (Suicide Test Question)")), 0);

    t.SetAnswer(true);
    // Two prompts follow in this order: the question about the remaining questions, answered Yes,
    // and then the error from the refused save. Finish must stop there, so neither an end time nor
    // a log entry is written.
    m_prompt.answerButton(Button::Yes).acknowledge();
    EXPECT_FALSE(t.Finish());
    EXPECT_TRUE(t.Running());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT SURVEYTIMEEND FROM HMSUISUM")).isNull());
    EXPECT_EQ(logRows(QStringLiteral("Finish (Suicide Test)")), 0);

    // Once the answer can be saved the test goes on from where it was.
    allow(QStringLiteral("HMSURRES"));
    t.SetAnswer(true);
    ASSERT_TRUE(t.Next());
    EXPECT_EQ(t.CurrentQuestion(), 2);
}

TEST_F(SuicideScreening, ClosingAsksOnlyAboutATestStartedInTheWindow)
{
    // An unfinished test in the history: a window that only shows the history closes freely.
    {
        // This test is left running on purpose of the history: its summary row stays without an
        // end time when the viewer below replaces the questionnaire. The inner scope keeps the
        // dangling reference from being used later.
        TSuicideTest &t = open(scale);
        ASSERT_TRUE(t.Start());
    }
    TSuicideTest &viewer = open(0, false);
    // Comparing the number of prompts before and after shows that closing asked nothing at all,
    // which the return value alone would not.
    const qsizetype before = m_prompt.calls().size();
    EXPECT_TRUE(viewer.CloseQuery());
    EXPECT_EQ(m_prompt.calls().size(), before);

    TSuicideTest &t = open(scale);
    ASSERT_TRUE(t.Start());
    t.SetAnswer(true);
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(t.CloseQuery());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Test is not complete. If you exit, only answered question will be saved. Exit anyway?"));
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(t.CloseQuery());
    // Leaving with Yes completes the second test, so one of the two summaries has an end time. The
    // unfinished one from the first block is not touched.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSUISUM WHERE SURVEYTIMEEND IS NOT NULL")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES WHERE ANSWER = 1")), 1);
}

TEST_F(SuicideScreening, ResultsOfAPointsTestAnsweredNoThroughout)
{
    TSuicideTest &t = open(scale);
    ASSERT_TRUE(t.Start());
    // With No throughout, the score is 0 and no answer counts as scored, although all three
    // questions still count as questions.
    take(t, {false, false, false});
    // Unfinished tests and an empty history show no results.
    ASSERT_TRUE(t.PrepareResults());
    TSuicideResults r(module());
    r.Open();
    EXPECT_EQ(r.Totals().Questions, 3);
    EXPECT_EQ(r.Totals().Score, 0);
    EXPECT_EQ(r.Totals().ScoredAnswers, 0);
    EXPECT_FALSE(r.Totals().HighRiskTest);
    EXPECT_EQ(r.RangeText(false), QStringLiteral("4"));
    EXPECT_EQ(r.RangeText(true), QStringLiteral("9"));
    EXPECT_EQ(r.TestTypeText(), QStringLiteral("Test Type [ Based On Points ]"));
    r.Print();
    const QString printed = textOf(m_printed.last());
    EXPECT_TRUE(printed.contains(QStringLiteral("Suicide Test - Based On Points")));
    // Text taken from a printed page may be broken across lines or spaced out, so the white space
    // is collapsed before the sentence is looked for.
    EXPECT_TRUE(printed.simplified().contains(QStringLiteral("Score: 0. Scores with the range of 4 to 9 indicate Suicidal Tendencies")));
    // The 5 points belong to a question answered No: its point value is printed although it adds
    // nothing to the score.
    EXPECT_TRUE(printed.contains(QStringLiteral("Point Value: 5")));
    r.Close();
}

TEST_F(SuicideScreening, PointsAddOnlyTheYesAnswersAndTheRangeIsThatOfTheTestTaken)
{
    TSuicideTest &t = open(scale);
    ASSERT_TRUE(t.Start());
    take(t, {true, true, false});
    // On a points test CORRECT says that the question carries points, not that it was answered
    // Yes. "Feeling hopeless?" is therefore marked although its answer is No, and a total has to
    // look at ANSWER as well.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES WHERE POINTS = 5 AND CORRECT = 1 AND ANSWER = 0")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES WHERE POINTS = 0 AND CORRECT = 0 AND ANSWER = 1")), 1);
    ASSERT_TRUE(t.PrepareResults());
    TSuicideTotals totals = TSuicideResults::ReadTotals(module(), QStringLiteral("B24-0001"), CurrentTestDate, CurrentTestStartTime, false,
                                                        CurrentTestId);
    // The answers are Yes for 2 points, Yes for 0 points and No for 5, so the score is 2 + 0 = 2.
    // Only one answer counts as scored because a question of 0 points does not.
    EXPECT_EQ(totals.Score, 2);
    EXPECT_EQ(totals.ScoredAnswers, 1);
    EXPECT_TRUE(totals.RangeKnown);
    // A test that does not record which configured test it was, or whose test is gone, has no known range.
    exec(QStringLiteral("UPDATE HMSUISUM SET SUIC_ID = NULL"));
    EXPECT_FALSE(TSuicideResults::ReadTotals(module(), QStringLiteral("B24-0001"), CurrentTestDate, CurrentTestStartTime, false, QVariant())
                     .RangeKnown);
    EXPECT_FALSE(TSuicideResults::ReadTotals(module(), QStringLiteral("B24-0001"), CurrentTestDate, CurrentTestStartTime, false, 9999)
                     .RangeKnown);
}

TEST_F(SuicideScreening, TheScreensCountsAreThePrintedOnesAndNumberingRestartsOnEveryPrint)
{
    customText(TSuicideResults::kCustomTextKey, QStringLiteral("Notify the shift supervisor of every high-risk result."));
    // Another test of the booking first, so that the answers of the booking are more than those shown.
    TSuicideTest &t = open(intake);
    ASSERT_TRUE(t.Start());
    // Yes to question 3 does not trigger it, so this first test triggers one question and the
    // second triggers two. If answers of both tests were mixed, the totals below would be 4
    // trigger questions and 3 triggered instead of 2 and 2.
    take(t, {true, true, true});
    m_clock.advanceSecs(120);
    ASSERT_TRUE(t.Start());
    t.SetComments(QStringLiteral("Calm, cooperative"));
    take(t, {true, true, false});
    const int all = rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES"));
    ASSERT_EQ(all, 6);
    ASSERT_TRUE(t.PrepareResults());

    TSuicideResults r(module());
    r.Open();
    // While results are open the shared answer query holds the 3 answers of the selected test, not
    // the 6 of the booking.
    EXPECT_EQ(module().qryAnswer->recordCount(), 3);
    EXPECT_TRUE(r.Totals().HighRiskTest);
    EXPECT_EQ(r.Totals().Questions, 3);
    EXPECT_EQ(r.Totals().TriggerQuestions, 2);
    EXPECT_EQ(r.Totals().Triggered, 2);
    r.Print();
    // The second print comes from the same object, so a question counter that was not reset would
    // number its questions from 4.
    r.Print();
    for (const QString &pdf : m_printed) {
        SCOPED_TRACE(pdf.toStdString());
        const QString printed = textOf(pdf);
        EXPECT_TRUE(printed.contains(QStringLiteral("Suicide Test - High Risk")));
        EXPECT_TRUE(printed.contains(QStringLiteral("Harbor County Sheriff")));
        EXPECT_TRUE(printed.contains(QStringLiteral("ADAMS, JOHN")));
        for (int n : {1, 2, 3}) EXPECT_TRUE(printed.contains(QStringLiteral("Question %1").arg(n)));
        EXPECT_FALSE(printed.contains(QStringLiteral("Question 4")));
        EXPECT_TRUE(lineWith(printed, QStringLiteral("Total Questions:")).contains(QStringLiteral("3")));
        EXPECT_TRUE(printed.contains(QStringLiteral("Total of Trigger Questions Answered: %1").arg(r.Totals().TriggerQuestions)));
        EXPECT_TRUE(printed.contains(QStringLiteral("Total of High Risk Questions Triggered: %1").arg(r.Totals().Triggered)));
        EXPECT_TRUE(printed.contains(QStringLiteral("Calm, cooperative")));
        // Only the first question of this test got a comment, so the placeholder appears for the
        // other two.
        EXPECT_EQ(printed.count(QStringLiteral("No Comment Entered.")), 2);
        EXPECT_TRUE(printed.contains(QStringLiteral("Notify the shift supervisor")));
        EXPECT_TRUE(lineWith(printed, QStringLiteral("Completed By:")).contains(QStringLiteral("OFFICER PAT")));
        EXPECT_TRUE(lineWith(printed, QStringLiteral("Printed By:")).contains(QStringLiteral("POFFICER")));
    }
    // Closing gives the questionnaire every answer of the booking back.
    r.Close();
    // The questionnaire reads the same query, so results that closed without restoring it would
    // leave the questionnaire with 3 answers instead of 6.
    EXPECT_EQ(module().qryAnswer->recordCount(), all);
}

// Results of an earlier test looked at while a test runs: the running test
// goes on at its question with what the officer had entered.
TEST_F(SuicideScreening, ViewingResultsMidTestKeepsTheRunningTest)
{
    TSuicideTest &t = open(intake);
    ASSERT_TRUE(t.Start());
    take(t, {true, true, true});
    m_clock.advanceSecs(60);
    ASSERT_TRUE(t.Start());
    // Answer and comment are only entered here, not saved, since neither Next nor Finish follows
    // before the results are opened. A plain reload of the row afterwards would lose them.
    t.SetAnswer(false);
    t.SetComments(QStringLiteral("Quiet"));
    // Choosing the 10:00:00 test moves the shared summary cursor away from the running test of
    // 10:01:00. ShowResults has to bring it back once its callback returns.
    ASSERT_TRUE(module().qrySuiSummary->locate(QStringLiteral("SURVEYTIMESTART"), QDateTime(plat::Values::timeOnlyDay(), QTime(10, 0, 0))));
    ASSERT_TRUE(t.PrepareResults());
    t.ShowResults([this] {
        TSuicideResults r(module());
        r.Open();
        EXPECT_EQ(r.Totals().Questions, 3);
        r.Close();
    });
    EXPECT_EQ(t.Answer(), std::optional<bool>(false));
    EXPECT_EQ(t.Comments(), QStringLiteral("Quiet"));
    ASSERT_TRUE(t.Next());
    const QDateTime running(plat::Values::timeOnlyDay(), QTime(10, 1, 0));
    // The running test has its first answer and the row for the question Next moved to. Had the
    // cursor stayed on the earlier test, the answer and its comment would have gone there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMSURRES WHERE SURVEYTIME = :T"), {{QStringLiteral("T"), running}}).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COMMENTS FROM HMSURRES WHERE SURVEYTIME = :T AND QUESTION = 10"), {{QStringLiteral("T"), running}})
                  .toString(),
              QStringLiteral("Quiet"));
    EXPECT_EQ(linkedAnswers(), rows(QStringLiteral("SELECT COUNT(*) FROM HMSURRES")));
}

TEST_F(SuicideScreening, ResultsNeedAFinishedTest)
{
    TSuicideTest &viewer = open(0, false);
    EXPECT_FALSE(viewer.PrepareResults());
    EXPECT_TRUE(m_prompt.texts().last().startsWith(QStringLiteral("This test has never been taken by this inmate.")));
    // A test that is still running is refused with a different message from an empty history.
    TSuicideTest &t = open(scale);
    ASSERT_TRUE(t.Start());
    EXPECT_FALSE(t.PrepareResults());
    EXPECT_TRUE(m_prompt.texts().last().startsWith(QStringLiteral("No statistical results can be generated.")));
}

// The windows over the same rules, as an officer uses them.
TEST_F(SuicideScreening, TheQuestionnaireAndTheResultsWindows)
{
    TfrmSuiQuestions window;
    window.SetUp(intake, true);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Suicide Test For Inmate: [ADAMS, JOHN] Book No # [B24-0001 ]"));
    EXPECT_EQ(window.lblStartAmountOfQuestion->text(), QStringLiteral("1"));
    EXPECT_EQ(window.lblAmountOfQuestions->text(), QStringLiteral("?"));
    EXPECT_FALSE(window.bbNext->isEnabled());
    EXPECT_TRUE(window.memComments->isReadOnly());
    window.bbStart->click();
    EXPECT_EQ(window.lblAmountOfQuestions->text(), QStringLiteral("3"));
    EXPECT_EQ(window.lblQuestion->text(), QStringLiteral("Drinking today?"));
    EXPECT_FALSE(window.bbStart->isEnabled());
    EXPECT_FALSE(window.memComments->isReadOnly());
    // There are three clicks on Next for three questions. The third only informs that this is the
    // last one, so the counter stays at 3 and Finish has no remaining questions to ask about.
    for (QRadioButton *answer : {window.rbYes, window.rbYes, window.rbNo}) {
        answer->click();
        window.bbNext->click();
    }
    EXPECT_EQ(window.lblStartAmountOfQuestion->text(), QStringLiteral("3"));
    window.bbFinish->click();
    EXPECT_EQ(window.lblAmountOfQuestions->text(), QStringLiteral("?"));
    EXPECT_TRUE(window.bbStart->isEnabled());
    EXPECT_FALSE(window.rgAnswer->isEnabled());

    TfrmSuicideResults results;
    EXPECT_EQ(results.lblTotQuestions->text(), QStringLiteral("3"));
    // Both counts are 2: questions 2 and 3 can trigger, and the answers Yes and No given above
    // trigger both.
    EXPECT_EQ(results.lblCorrAnswer->text(), QStringLiteral("2"));
    EXPECT_EQ(results.lblHighRisk->text(), QStringLiteral("2"));
    EXPECT_EQ(results.Label1->text(), QStringLiteral("Results For Test Type [ High Risk ]"));
    EXPECT_TRUE(results.gbHighRisk->isEnabled());
    EXPECT_FALSE(results.gbPoints->isEnabled());
    EXPECT_EQ(module().qryAnswer->recordCount(), 3);
    // Shown, the answers stand in view beside the questions, without scrolling.
    results.show();
    // Pending events are handled first so that the grid has its final layout before columns are
    // measured.
    QCoreApplication::processEvents();
    plat::DataGrid *grid = results.dbgrdSuicideQuestionResults;
    const QStringList fields = grid->visibleFields();
    for (const char *field : {"ANSWER", "HIGHRISK"}) {
        const int col = fields.indexOf(QLatin1String(field));
        // indexOf gives -1 for a field the grid does not show, and the position checks mean
        // nothing for such a column.
        ASSERT_GE(col, 0) << field;
        // The column's right edge has to lie within the viewport, and its left edge may not start
        // before the width of the first column, give or take one pixel.
        EXPECT_LE(grid->columnViewportPosition(col) + grid->columnWidth(col), grid->viewport()->width()) << field;
        EXPECT_GE(grid->columnViewportPosition(col), grid->columnWidth(0) - 1) << field;
    }
    results.bbClose->click();
    EXPECT_EQ(module().qryAnswer->recordCount(), 3);
    // The booking has just this one test, so the query returns 3 rows whether or not it was
    // restored. Only its SQL text shows that it selects by booking again.
    EXPECT_TRUE(module().qryAnswer->sql().contains(QStringLiteral("BookNo = :BookNo ORDER BY"), Qt::CaseInsensitive));
}

// "Show Suicide Test" lists the site's tests and opens the questionnaire of
// the one chosen; OK without a choice is refused with its warning.
TEST_F(SuicideScreening, TheTestChoiceOpensTheChosenQuestionnaire)
{
    QStringList offered;
    QString firstQuestion;
    // The handler is registered before ViewSuicideTestOptions, which blocks while its dialog is
    // open. It runs inside that call, so the locals it captures by reference are still alive.
    uitest::onModal([&](QWidget *dialog) {
        auto *choice = qobject_cast<TfrmCFGSuicTestOptions *>(dialog);
        ASSERT_NE(choice, nullptr) << "the test choice is not shown";
        for (int i = 0; i < choice->dlcbTests->count(); ++i) offered << choice->dlcbTests->itemText(i);
        choice->dlcbTests->setCurrentIndex(-1);
        choice->Button1->click();
        EXPECT_TRUE(choice->isVisible()) << "no test chosen";
        // The click on Button1 further down opens the questionnaire and returns only when that
        // closes, so the inner handler has to be in place before it.
        uitest::onModal([&](QWidget *questions) {
            auto *q = qobject_cast<TfrmSuiQuestions *>(questions);
            ASSERT_NE(q, nullptr) << "the questionnaire is not shown";
            q->bbStart->click();
            firstQuestion = q->lblQuestion->text();
            // A test begun and answered asks before the window closes.
            q->rbYes->click();
            // The reply is queued before bbExit is clicked, because the prompt comes up during the
            // click.
            m_prompt.answerButton(Button::Yes);
            q->bbExit->click();
        });
        choice->dlcbTests->setCurrentIndex(choice->dlcbTests->findText(QStringLiteral("Scale")));
        choice->Button1->click();
    });
    ViewSuicideTestOptions(true);
    EXPECT_TRUE(offered.contains(QStringLiteral("Intake")) && offered.contains(QStringLiteral("Scale"))) << offered.join(u',').toStdString();
    // A failed ASSERT inside a handler ends only that handler. An empty text here would then show
    // that the questionnaire was never reached.
    EXPECT_EQ(firstQuestion, QStringLiteral("Jailed before?"));
    EXPECT_EQ(m_prompt.texts().value(0), QStringLiteral("You must select a Questionaire to view."));
    EXPECT_EQ(m_prompt.texts().value(1), QStringLiteral("Test is not complete. If you exit, only answered question will be saved. Exit anyway?"));
    // No reply is left over, so the question on closing was really asked and took the Yes.
    EXPECT_EQ(m_prompt.pendingAnswers(), 0);
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'|').toStdString();
}

#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class TdtmHoldmark;
class TdtmJAILCFG;
namespace plat {
class Dataset;
}

// Suicide screening (docs/suicide-screening.md): a configured test (a row of
// CFGSUICTEST with its CFGCTQ questions) taken by the booking in hand one
// question at a time. A test taken is one HMSUISUM row; each question asked
// is one HMSURRES row, tied to its test by the booking, the test's day and
// its start time (whole seconds, on the time-only day).

// The test being taken, or the finished test whose results are shown: its
// day, start and end time, and the configured test (null when the summary
// row does not record it).
extern QDateTime CurrentTestDate;
extern QDateTime CurrentTestStartTime;
extern QDateTime CurrentTestEndTime;
extern QVariant CurrentTestId;

// How one answer is scored.
struct TSuicideAnswerScore {
    bool HighRisk = false; // the question is a high-risk question
    bool Correct = false;  // the answer counts: a triggered high-risk question, or a question with points
    QVariant Points;       // the question's points (points tests); null otherwise
};

// The questionnaire's states and commands, without a window: the questionnaire
// window shows what this holds and calls its commands. It works on the
// booking module's qrySuiSummary and qryAnswer and on the jail configuration's
// qrySelectedSuicideTest and tblCFGCTQ, which it opens, keeps positioned on
// the current test, question and answer row, and closes. Every message goes
// through the prompt; every write commits with its log row or not at all.
class TSuicideTest {
public:
    TSuicideTest(TdtmHoldmark &Holdmark, TdtmJAILCFG &JailCfg);

    // --- set-up
    // The booking in hand (its number and person number), its tests taken
    // (qrySuiSummary at its first row) and all its answers (qryAnswer).
    void LoadBooking();
    // The test to give (0: none, only the history is shown) and whether a
    // new test may be started here.
    void SetUp(qlonglong TestId, bool NewSuicidalTest);
    // Closes the question list and the booking's tests and answers.
    void CloseDataSets();

    // --- what the window shows
    QString BookNo() const { return FBookNo; }
    QString MNINo() const { return FMNINo; }
    bool NewSuicidalTest() const { return FNewSuicidalTest; }
    // A test started in this window and not finished.
    bool Running() const { return FRunning; }
    bool CanStart() const { return FNewSuicidalTest && !FRunning; }
    // Why Start, and why the question commands (Previous, Next, Finish, the
    // answer, the spelling check), are off; empty when they are on.
    QString StartWhy() const;
    QString QuestionsWhy() const;
    int QuestionCount() const;
    // The position of the question shown, from 1.
    int CurrentQuestion() const { return iCurrentQuestion; }
    // The counter's two texts: "1" and "?" while no test runs.
    QString CounterText() const;
    QString TotalText() const;
    // The question shown, and its stored answer row's answer and comment.
    QString QuestionText() const;
    std::optional<bool> Answer() const;
    QString Comments() const;

    // --- the officer's input on the current answer row (kept until saved)
    void SetAnswer(bool Yes);
    void SetComments(const QString &Text);

    // --- commands; each answers whether it did what it was asked
    bool Start();
    bool Next();
    bool Previous();
    // Asks first when questions remain; No leaves the test running.
    bool Finish();
    // Ends the running test: the answer shown saved and scored, the end time
    // and the finishing officer on the summary row, the log row. False (and
    // nothing finished) when it cannot be.
    bool FinishSuicidalTest();
    // Whether the history's selected test has results to show; sets the
    // current test's values from it.
    bool PrepareResults();
    // Shows the results (Show) and then the running test again at its
    // question, with the answer and comment not yet saved.
    void ShowResults(const std::function<void()> &Show);
    // The log row of a results view.
    void LogViewResults();
    // Asked when the window closes: true when it may close. Only a test
    // started in this window is asked about (and finished on Yes).
    bool CloseQuery();

    // --- rules
    // Whether an answer triggers a high-risk question: it equals the
    // question's configured ANSWER ("Yes"/"No", "Y"/"N", "True"/"False",
    // "1"/"0", any case), or is Yes when that column is empty or names
    // neither.
    static bool Triggers(const QVariant &ConfiguredAnswer, bool Answer);
    // The score of an answer to a question of a high-risk test, a points
    // test, or (nullopt) a test with neither flag, which stores no score.
    static std::optional<TSuicideAnswerScore> Score(bool TestHighRisk, bool TestPoints, bool QuestionHighRisk,
                                                    const QVariant &LowPoints, const QVariant &ConfiguredAnswer, bool Answer);
    // The day and the start time of a test started at that moment: the day
    // at midnight, the time cut to whole seconds on the time-only day.
    static QDateTime TestDay(const QDateTime &Now);
    static QDateTime TestTime(const QDateTime &Now);

private:
    plat::Dataset &Summary() const;
    plat::Dataset &Answers() const;
    plat::Dataset &Questions() const;
    plat::Dataset &SelectedTest() const;
    // Scores and posts the current answer row (inside the caller's
    // transaction); errors reach the caller.
    void SaveAnswer();
    // Shows question n (from 1) and its answer row, appended when there is none.
    void GoToQuestion(int n);
    bool LocateAnswerRow();
    void AppendAnswerRow();
    // After a failed write: the stored rows again, the question shown kept.
    void Resync();
    void LogRow(const QString &Key3, const QString &Note, const QString &Table, int Event);
    void Fail(const std::exception_ptr &Error, const char *Routine);
    bool LocateSummary();
    void Resume(const std::optional<QVariantList> &Input);

    TdtmHoldmark &m;
    TdtmJAILCFG &FJailCfg;
    QString FBookNo, FMNINo;
    qlonglong FTestID = 0;
    bool FNewSuicidalTest = false;
    bool FRunning = false;
    int iCurrentQuestion = 1;
    QString FSummaryKey;
    // The running test's day and start time: its answer rows' link.
    QDateTime FTestDate, FTestStart;
};

/*
 * Takes one booking through a suicide test, using the datasets of the chosen test, its questions,
 * the summary rows and the answer rows. LoadBooking and SetUp open these first. Start then stores
 * a summary row and the first answer row, Next and Previous save and score the answer shown before
 * moving, and FinishSuicidalTest stamps the end time. FRunning and iCurrentQuestion change only
 * after a commit, so after a failed write Fail can use them to bring the cursors back to the
 * question shown. The question cursor and the answer cursor must always move together, because
 * scoring reads both.
 */
#include "custody/screening/SuicideTest.h"

#include "booking/HoldmarkTransLog.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

// These four are set together by Start, FinishSuicidalTest and PrepareResults. The end time is
// null from Start until the test is finished.
QDateTime CurrentTestDate;
QDateTime CurrentTestStartTime;
QDateTime CurrentTestEndTime;
QVariant CurrentTestId;

namespace {

const QString kSummaryTable = QStringLiteral("HMSUISUM");
const QString kAnswerTable = QStringLiteral("HMSURRES");

QString fieldName(const char *name) { return QLatin1String(name); }

// A configured answer read as Yes or No; nullopt when it names neither.
std::optional<bool> answerWord(const QVariant &Configured)
{
    // A null column becomes an empty string here, matches neither list and ends as nullopt, just
    // as a word like "Maybe" does.
    const QString word = Configured.toString().trimmed().toUpper();
    if (word == u"YES" || word == u"Y" || word == u"TRUE" || word == u"T" || word == u"1") return true;
    if (word == u"NO" || word == u"N" || word == u"FALSE" || word == u"F" || word == u"0") return false;
    return std::nullopt;
}

} // namespace

TSuicideTest::TSuicideTest(TdtmHoldmark &Holdmark, TdtmJAILCFG &JailCfg) : m(Holdmark), FJailCfg(JailCfg) {}

// The accessors go through the data modules on each call and cache nothing, so both modules must
// outlive this object. They are const but return a changeable dataset, which lets the const
// readers below share them.
plat::Dataset &TSuicideTest::Summary() const { return *m.qrySuiSummary; }
plat::Dataset &TSuicideTest::Answers() const { return *m.qryAnswer; }
plat::Dataset &TSuicideTest::Questions() const { return *FJailCfg.tblCFGCTQ; }
plat::Dataset &TSuicideTest::SelectedTest() const { return *FJailCfg.qrySelectedSuicideTest; }

// ---------------------------------------------------------------- rules

bool TSuicideTest::Triggers(const QVariant &ConfiguredAnswer, bool Answer)
{
    // Configured "No" with answer No compares false with false and triggers; configured "Yes" with
    // answer No does not. Without a usable configured word the answer itself decides, so only Yes
    // triggers.
    const std::optional<bool> configured = answerWord(ConfiguredAnswer);
    return configured ? *configured == Answer : Answer;
}

// The high-risk flag is looked at first, so a test with both flags set is scored as a high-risk
// test and its Points stay null.
std::optional<TSuicideAnswerScore> TSuicideTest::Score(bool TestHighRisk, bool TestPoints, bool QuestionHighRisk,
                                                        const QVariant &LowPoints, const QVariant &ConfiguredAnswer, bool Answer)
{
    TSuicideAnswerScore score;
    if (TestHighRisk) {
        score.HighRisk = QuestionHighRisk;
        // With a high-risk question configured "No", answer No gives Correct true and answer Yes
        // gives false. A question that is not high-risk is never Correct in such a test, whatever
        // the answer.
        score.Correct = QuestionHighRisk && Triggers(ConfiguredAnswer, Answer);
        return score;
    }
    if (TestPoints) {
        // The points are stored for either answer; the score adds only the Yes answers.
        score.Points = LowPoints.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(LowPoints.toInt());
        // A null column converts to 0, so it gives Correct false while Points stays null and not
        // 0. LowPoints 3 gives Points 3 and Correct true for Yes and No alike.
        score.Correct = LowPoints.toInt() > 0;
        return score;
    }
    // SaveAnswer takes nullopt as a sign to leave the row's three score fields untouched.
    return std::nullopt;
}

QDateTime TSuicideTest::TestDay(const QDateTime &Now) { return QDateTime(Now.date(), QTime(0, 0)); }

QDateTime TSuicideTest::TestTime(const QDateTime &Now)
{
    // The milliseconds must go because the start time is compared for equality, both in Start's
    // count query and in LocateAnswerRow: 14:07:31.250 becomes 14:07:31.
    const QTime t = Now.time();
    return QDateTime(plat::Values::timeOnlyDay(), QTime(t.hour(), t.minute(), t.second()));
}

// ---------------------------------------------------------------- set-up

void TSuicideTest::LoadBooking()
{
    // The numbers are copied, so rows written later stay with this booking even if the module's
    // own fields change while the window is open.
    FBookNo = m.xsHMNO;
    FMNINo = m.xsHMMNINO;
    ReopenWithParam(Summary(), fieldName("BookNo"), FBookNo);
    Summary().first();
    ReopenWithParam(Answers(), fieldName("BookNo"), FBookNo);
}

namespace {
QString viewOnlyWhy()
{
    return QStringLiteral("Previous results are only viewed here; a new test is started with \"New Suicide Test\" on the inmate's record.");
}
} // namespace

QString TSuicideTest::StartWhy() const
{
    if (!FNewSuicidalTest) return viewOnlyWhy();
    // An empty text goes with exactly the case in which CanStart is true, so the two conditions
    // must be changed together.
    return FRunning ? QStringLiteral("The test is under way.") : QString();
}

QString TSuicideTest::QuestionsWhy() const
{
    if (FRunning) return {};
    return FNewSuicidalTest ? QStringLiteral("Press Start to begin the test.") : viewOnlyWhy();
}

// Must run before Start, which stores FTestID and reads the selected test. Both datasets are
// opened with the same id because SaveAnswer combines the test's flags with the flags of the
// current question.
void TSuicideTest::SetUp(qlonglong TestId, bool NewSuicidalTest)
{
    FTestID = TestId;
    FNewSuicidalTest = NewSuicidalTest;
    ReopenWithParam(SelectedTest(), fieldName("TestId"), TestId);
    ReopenWithParam(Questions(), fieldName("TestId"), TestId);
}

void TSuicideTest::CloseDataSets()
{
    for (plat::Dataset *d : {&Questions(), &Answers(), &Summary()})
        if (d->isActive()) {
            // Input not yet saved is dropped explicitly before the close. The selected test's
            // dataset is not in this list and stays open.
            if (d->isEditing()) d->cancel();
            d->close();
        }
}

// ---------------------------------------------------------------- what is shown

int TSuicideTest::QuestionCount() const { return Questions().isActive() ? Questions().recordCount() : 0; }

QString TSuicideTest::CounterText() const { return QString::number(FRunning ? iCurrentQuestion : 1); }

QString TSuicideTest::TotalText() const { return FRunning ? QString::number(QuestionCount()) : QStringLiteral("?"); }

// This text is also part of what identifies an answer row: AppendAnswerRow stores it and
// LocateAnswerRow searches for it. Changing its format here would keep stored rows from being
// found.
QString TSuicideTest::QuestionText() const
{
    if (!Questions().isActive() || Questions().isEmpty()) return {};
    return Questions().value(fieldName("QUESTION")).toString();
}

// A null ANSWER means not answered yet and is kept apart from a stored 0, which is No. Next
// depends on this difference to refuse an unanswered question.
std::optional<bool> TSuicideTest::Answer() const
{
    if (!FRunning || !Answers().isActive() || Answers().isEmpty()) return std::nullopt;
    const QVariant v = Answers().value(fieldName("ANSWER"));
    if (v.isNull()) return std::nullopt;
    return v.toInt() != 0;
}

QString TSuicideTest::Comments() const
{
    if (!FRunning || !Answers().isActive() || Answers().isEmpty()) return {};
    return Answers().value(fieldName("COMMENTS")).toString();
}

void TSuicideTest::SetAnswer(bool Yes)
{
    if (!FRunning) return;
    // The first input opens the edit and later input continues in it. Nothing is posted until
    // SaveAnswer runs.
    if (!Answers().isEditing()) Answers().edit();
    Answers().fieldByName(fieldName("ANSWER")).setValue(Yes ? 1 : 0);
}

void TSuicideTest::SetComments(const QString &Text)
{
    // Text that equals the stored comment returns early, so it does not put the row into edit mode
    // for nothing.
    if (!FRunning || Text == Comments()) return;
    if (!Answers().isEditing()) Answers().edit();
    // An empty comment is stored as null. Comments() reads that back as an empty string, so the
    // comparison above still finds the two equal.
    Answers().fieldByName(fieldName("COMMENTS")).setValue(Text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Text));
}

// ---------------------------------------------------------------- rows

bool TSuicideTest::LocateSummary()
{
    // The key is empty until a test has been started, and again after a failed Start; no search is
    // made then.
    return !FSummaryKey.isEmpty() && Summary().locate(fieldName("UNIQUEKEY"), FSummaryKey);
}

bool TSuicideTest::LocateAnswerRow()
{
    // The dataset holds all answers of the booking, so the day and start time are needed to keep
    // an earlier test's row for the same question from matching. Questions() must already stand on
    // the wanted question, as its id and text are read here.
    return Answers().locate(fieldName("BOOKNO;VORNID;SURVEYDATE;SURVEYTIME;QUESTION;QUESTDESC"),
                            {FBookNo, FMNINo, FTestDate, FTestStart, Questions().value(fieldName("QID")), QuestionText()});
}

// Copies the id and text of the current question, so the question cursor has to be placed first.
// ANSWER is not set here. The row is posted at once, which lets later input edit a stored row.
void TSuicideTest::AppendAnswerRow()
{
    plat::Dataset &a = Answers();
    a.append();
    a.fieldByName(fieldName("BOOKNO")).setValue(FBookNo);
    a.fieldByName(fieldName("VORNID")).setValue(FMNINo);
    a.fieldByName(fieldName("SURVEYDATE")).setValue(FTestDate);
    a.fieldByName(fieldName("SURVEYTIME")).setValue(FTestStart);
    a.fieldByName(fieldName("QUESTDESC")).setValue(QuestionText());
    a.fieldByName(fieldName("QUESTION")).setValue(Questions().value(fieldName("QID")));
    a.post();
}

// Call SaveAnswer before this: once the question cursor has moved, the old answer would be scored
// against the new question's settings. A question visited before finds its row again, so going
// back and forth adds no second row.
void TSuicideTest::GoToQuestion(int n)
{
    Questions().setRecNo(n);
    if (!LocateAnswerRow()) AppendAnswerRow();
}

void TSuicideTest::SaveAnswer()
{
    plat::Dataset &a = Answers();
    // The commands normally hold the row in edit mode already; this covers the case where they do
    // not, since the post below needs it.
    if (!a.isEditing()) a.edit();
    const QVariant answer = a.value(fieldName("ANSWER"));
    // Previous may leave a question unanswered. The row is then posted with its comment alone and
    // without touching the score fields.
    if (!answer.isNull()) {
        const plat::Dataset &test = SelectedTest();
        const std::optional<TSuicideAnswerScore> score =
            Score(test.value(fieldName("HIGHRISK")).toInt() != 0, test.value(fieldName("POINTS")).toInt() != 0, Questions().value(fieldName("HIGHRISK")).toInt() != 0,
                  Questions().value(fieldName("LOWPOINTS")), Questions().value(fieldName("ANSWER")), answer.toInt() != 0);
        if (score) {
            a.fieldByName(fieldName("HIGHRISK")).setValue(score->HighRisk ? 1 : 0);
            a.fieldByName(fieldName("CORRECT")).setValue(score->Correct ? 1 : 0);
            a.fieldByName(fieldName("POINTS")).setValue(score->Points);
        }
    }
    a.post();
}

void TSuicideTest::Resync()
{
    try {
        // Pending edits are dropped before the rows are read again. The cursors are then placed by
        // key and by iCurrentQuestion, which a failed move has not yet changed, so the user is
        // back on the question that was shown.
        for (plat::Dataset *d : {&Answers(), &Summary()})
            if (d->isEditing()) d->cancel();
        RefreshDataSet(Summary());
        LocateSummary();
        RefreshDataSet(Answers());
        if (FRunning && !Questions().isEmpty()) {
            Questions().setRecNo(iCurrentQuestion);
            LocateAnswerRow();
        }
    } catch (...) {
        // The failure that brought us here is the one reported.
    }
}

// Call this while the caller's transaction is open, so that the log row is committed together with
// the change it describes.
void TSuicideTest::LogRow(const QString &Key3, const QString &Note, const QString &Table, int Event)
{
    WriteHoldmarkTransLogInTransaction(m, FBookNo, FMNINo, Key3, Note, Table, TqvTransEventType(Event));
}

// Called from catch blocks, where the Transaction declared in the try block has already been
// destroyed, so Resync reads outside it. The error is logged and then shown once the datasets are
// back in place.
void TSuicideTest::Fail(const std::exception_ptr &Error, const char *Routine)
{
    Resync();
    const QString message = plat::Uncaught::messageOf(Error);
    const QString where = QStringLiteral("TfrmSuiQuestions.") + QLatin1String(Routine);
    const QString user = m.xsHMUserName.trimmed().isEmpty() ? QStringLiteral("N/A") : m.xsHMUserName;
    WriteErrorLog(user, message + QStringLiteral(" / procedure : ") + where, 0);
    plat::Prompt::current().warning(plat::Uncaught::toldText(Error, QStringLiteral(" / procedure: ") + where));
}

// ---------------------------------------------------------------- commands

bool TSuicideTest::Start()
{
    if (!CanStart()) return false;
    // Nothing changes for a test without questions.
    if (QuestionCount() == 0 || SelectedTest().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("No questions have been configured for this Suicide Test Template."));
        return false;
    }
    try {
        // Covers the summary row, its log row and the first answer row, so a test is never stored
        // with only some of them.
        plat::Transaction transaction(*m.dbJAIL);
        // The clock is read once for both values. Two readings around midnight could pair one day
        // with a start time of the next.
        const QDateTime now = plat::Clock::current().now();
        const QDateTime day = TestDay(now);
        QTime start = TestTime(now).time();
        // Two tests of one booking started in the same second would share their answers:
        // the later one starts a second on.
        plat::Session &session = m.dbJAIL->session();
        // If tests already exist at 10:15:20 and 10:15:21, a start at 10:15:20 counts one row
        // twice, moves on each time, and settles on 10:15:22.
        for (int tries = 0; tries < 60; ++tries) {
            const auto taken = session.fetchAll(QStringLiteral("SELECT COUNT(*) FROM HMSUISUM WHERE BOOKNO = ? AND SURVEYDATE = ? AND "
                                                               "SURVEYTIMESTART = ?"),
                                                {FBookNo, day, QDateTime(plat::Values::timeOnlyDay(), start)});
            if (taken.rows.value(0).value(0).toInt() == 0) break;
            start = start.addSecs(1);
        }
        FTestDate = day;
        FTestStart = QDateTime(plat::Values::timeOnlyDay(), start);

        plat::Dataset &s = Summary();
        if (s.isEditing()) s.cancel();
        s.append();
        // The test's flag is copied into the summary row as 0 or 1, so the row keeps the value
        // that held when the test was started.
        s.fieldByName(fieldName("HIGH_RISK")).setValue(SelectedTest().value(fieldName("HIGHRISK")).toInt() != 0 ? 1 : 0);
        s.fieldByName(fieldName("BOOKNO")).setValue(FBookNo);
        s.fieldByName(fieldName("VORNID")).setValue(FMNINo);
        s.fieldByName(fieldName("SURVEYDATE")).setValue(FTestDate);
        s.fieldByName(fieldName("SURVEYTIMESTART")).setValue(FTestStart);
        s.fieldByName(fieldName("SUIC_ID")).setValue(FTestID);
        s.post();
        // UNIQUEKEY is not set by this code, so it can be read only after the post. LocateSummary
        // needs it to find this row again after a refresh.
        FSummaryKey = s.value(fieldName("UNIQUEKEY")).toString();
        LogRow(QString(), QStringLiteral("Start (Suicide Test)"), kSummaryTable, etAdd);
        // The cursor must be on the first question before AppendAnswerRow copies its id and text.
        Questions().first();
        if (Answers().isEditing()) Answers().cancel();
        AppendAnswerRow();
        transaction.commit();
    } catch (...) {
        // Cleared before Fail, because Resync calls LocateSummary and would otherwise search for a
        // row that was not kept.
        FSummaryKey.clear();
        Fail(std::current_exception(), "bbStartClick");
        return false;
    }
    // Set only after the commit, so a failed start leaves these values and the not-running state
    // as they were.
    CurrentTestDate = FTestDate;
    CurrentTestStartTime = FTestStart;
    CurrentTestEndTime = QDateTime();
    CurrentTestId = FTestID;
    FRunning = true;
    iCurrentQuestion = 1;
    return true;
}

bool TSuicideTest::Next()
{
    if (!FRunning) return false;
    if (!Answer()) {
        plat::Prompt::current().warning(QStringLiteral("You must select an answer before continuing."));
        return false;
    }
    // With five questions Next moves on from 1 to 4. On question 5 nothing is posted: the answer
    // waits in the edit buffer until Finish saves it.
    if (iCurrentQuestion >= QuestionCount()) {
        plat::Prompt::current().information(QStringLiteral("This is the last question of this test. To complete the test, click Finish"));
        return false;
    }
    try {
        // The row is taken (and its record lock with it) before the writes begin.
        if (!Answers().isEditing()) Answers().edit();
        plat::Transaction transaction(*m.dbJAIL);
        // The answer is scored while the question cursor still stands on its question; only then
        // does the cursor move.
        SaveAnswer();
        GoToQuestion(iCurrentQuestion + 1);
        // Read after the move, so the log row carries the id of the question now shown.
        LogRow(Answers().value(fieldName("QUESTION")).toString(), QStringLiteral("Next (Suicide Test Question)"), kAnswerTable, etUpdate);
        transaction.commit();
    } catch (...) {
        Fail(std::current_exception(), "bbNextClick");
        return false;
    }
    // Raised only after the commit, because Resync uses the old number to return to the question
    // that could not be saved.
    ++iCurrentQuestion;
    return true;
}

// Unlike Next, this does not ask for an answer first, so an unanswered question can be left and
// SaveAnswer posts it unscored.
bool TSuicideTest::Previous()
{
    if (!FRunning) return false;
    try {
        if (iCurrentQuestion > 1 && !Answers().isEditing()) Answers().edit();
        plat::Transaction transaction(*m.dbJAIL);
        if (iCurrentQuestion > 1) {
            // The answer shown is kept, scored as Next scores it.
            SaveAnswer();
            GoToQuestion(iCurrentQuestion - 1);
        }
        LogRow(Answers().value(fieldName("QUESTION")).toString(), QStringLiteral("Previous (Suicide Test Question)"), kAnswerTable, etUpdate);
        transaction.commit();
    } catch (...) {
        Fail(std::current_exception(), "bbPreviousClick");
        return false;
    }
    if (iCurrentQuestion == 1) return false;
    --iCurrentQuestion;
    return true;
}

bool TSuicideTest::Finish()
{
    if (!FRunning) return false;
    // The check goes by position and not by unanswered rows: on question 3 of 5 the officer is
    // asked, on question 5 of 5 not.
    if (iCurrentQuestion < QuestionCount() &&
        !plat::Prompt::current().confirm(QStringLiteral("There are questions remaining.\r\n\r\n  Do you still want to finish the test?")))
        return false;
    plat::BusyCursor busy;
    return FinishSuicidalTest();
}

// Reached from Finish and from CloseQuery, so it checks its own preconditions and does not rely on
// either caller.
bool TSuicideTest::FinishSuicidalTest()
{
    if (QuestionCount() == 0) {
        plat::Prompt::current().information(QStringLiteral("Cannot finish. \r\n\r\nNo test has been giveen to the inmate."));
        return false;
    }
    if (!FRunning) return false;
    QDateTime end;
    try {
        if (!Answers().isEditing()) Answers().edit();
        plat::Dataset &s = Summary();
        if (s.isEditing()) s.cancel();
        // Thrown inside the try block so that a missing summary row takes the same path through
        // Fail as a failed write. Without a row to stamp, the test could not be marked as
        // finished.
        if (!LocateSummary()) throw plat::DbError(QStringLiteral("The test being taken is no longer stored."));
        s.edit();
        plat::Transaction transaction(*m.dbJAIL);
        // The answer shown first: a test whose last answer cannot be saved is not finished.
        SaveAnswer();
        // Kept in a variable outside the try block, because the current test's end time is set
        // from it only after the commit.
        end = TestTime(plat::Clock::current().now());
        s.fieldByName(fieldName("SURVEYTIMEEND")).setValue(end);
        s.fieldByName(fieldName("CompletedByNo")).setValue(GetLoginPERNO(m.xsHMUserName));
        s.post();
        LogRow(QString(), QStringLiteral("Finish (Suicide Test)"), kSummaryTable, etUpdate);
        transaction.commit();
    } catch (...) {
        Fail(std::current_exception(), "FinishSuicidalTest");
        return false;
    }
    // The test just finished is the current one, whatever results were viewed meanwhile.
    CurrentTestDate = FTestDate;
    CurrentTestStartTime = FTestStart;
    CurrentTestEndTime = end;
    CurrentTestId = FTestID;
    FRunning = false;
    iCurrentQuestion = 1;
    try {
        // The refresh can lose the position in the history, so the finished test is located again;
        // PrepareResults then reads this test if the results are opened next.
        RefreshDataSet(Summary());
        LocateSummary();
        Questions().first();
    } catch (...) {
        // The test is finished and stored; the history shows it at the next refresh.
    }
    return true;
}

// Works on the row where the summary dataset stands. While a test is running this can replace the
// current values set by Start, which is why FinishSuicidalTest sets them again.
bool TSuicideTest::PrepareResults()
{
    plat::Dataset &s = Summary();
    if (!s.isActive() || s.isEmpty()) {
        plat::Prompt::current().warning(
            QStringLiteral("This test has never been taken by this inmate. \r\n\r\n        No previous result are available."));
        return false;
    }
    // An end time is written only when a test is finished, so null marks both the running test and
    // one that was abandoned.
    if (s.value(fieldName("SURVEYTIMEEND")).isNull()) {
        plat::Prompt::current().warning(QStringLiteral(
            "No statistical results can be generated. \r\n\r\nif you are running a new test, it is incomplete (not all questions "
            "\r\nhave been answered).     \r\n\r\nif you are viewing previous test results, the test was never \r\nfinished and is "
            "incomplete. "));
        return false;
    }
    CurrentTestDate = s.value(fieldName("SURVEYDATE")).toDateTime();
    CurrentTestStartTime = s.value(fieldName("SURVEYTIMESTART")).toDateTime();
    CurrentTestEndTime = s.value(fieldName("SURVEYTIMEEND")).toDateTime();
    CurrentTestId = s.value(fieldName("SUIC_ID"));
    return true;
}

void TSuicideTest::ShowResults(const std::function<void()> &Show)
{
    // The answer and comment not yet saved survive the results, which read the answers anew.
    std::optional<QVariantList> input;
    plat::Dataset &a = Answers();
    // The optional stays empty when no edit is open. That differs from a list of two nulls, which
    // means that an open edit with no answer and no comment has to be restored.
    if (FRunning && a.isEditing()) {
        input = QVariantList{a.value(fieldName("ANSWER")), a.value(fieldName("COMMENTS"))};
        a.cancel();
    }
    try {
        Show();
    } catch (...) {
        // Runs on the failure path too, so the running test is back at its question before the
        // error reaches the caller.
        Resume(input);
        throw;
    }
    Resume(input);
}

// Puts the saved input back into the edit buffer without posting it, so it is again unsaved input
// for Next, Previous or Finish to store. The answers are reopened first if showing the results
// closed them.
void TSuicideTest::Resume(const std::optional<QVariantList> &Input)
{
    if (!FRunning) return;
    if (!Answers().isActive()) ReopenWithParam(Answers(), fieldName("BookNo"), FBookNo);
    Questions().setRecNo(iCurrentQuestion);
    if (!LocateAnswerRow() || !Input) return;
    Answers().edit();
    Answers().fieldByName(fieldName("ANSWER")).setValue(Input->value(0));
    Answers().fieldByName(fieldName("COMMENTS")).setValue(Input->value(1));
}

void TSuicideTest::LogViewResults()
{
    // Uses the module's own log call and not LogRow, since viewing opens no transaction for the
    // log row to join.
    m.WriteHoldmarkTransLog(FBookNo, FMNINo, QString(), QStringLiteral("View Results (Suicide Test)"), kAnswerTable, etView);
}

bool TSuicideTest::CloseQuery()
{
    if (!FRunning) return true;
    // No is the default button, so the test is finished only when Yes is actually chosen.
    if (plat::Prompt::current().message(plat::MessageKind::Warning,
                                        QStringLiteral("Test is not complete. If you exit, only answered question will be saved. Exit anyway?"),
                                        {plat::Button::Yes, plat::Button::No}, plat::Button::No) != plat::Button::Yes)
        return false;
    // If finishing fails this returns false, which keeps the window open with the test still
    // running.
    return FinishSuicidalTest();
}

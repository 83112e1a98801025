/*
 * Shows the suicide questionnaire and passes the user's actions to a TSuicideTest, which holds the
 * state of the test. Clicks and edits go through Run, which reports errors and then calls
 * ShowState to redraw the widgets from that state, so the widgets never decide what is true.
 * FShowing keeps this redraw from being taken for typing. ViewSuicidalQuestions builds, sets up
 * and runs the form, and closing passes through done, which may refuse.
 */
#include "custody/screening/fmSuiQuestions.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "custody/screening/SuicideTest.h"
#include "custody/screening/fmCFGSuicTestOptions.h"
#include "custody/screening/fmSuicideResults.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/QvDateTimeFormats.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NamedEditors.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A time of day as the history shows it.
plat::GridColumn::Display timeOfDay()
{
    // Only the display text is supplied here; other roles get nullopt. A null value, such as the
    // end of an unfinished test, shows as blank, and 14:05:09 shows as "2:05:09 PM".
    return [](const QVariant &v, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return v.isNull() ? QString() : v.toDateTime().time().toString(QStringLiteral("h:mm:ss AP"));
    };
}

plat::GridColumn::Display dayOnly()
{
    // Shows the date part alone, as the stored day carries a midnight time that would mean nothing
    // to the reader.
    return [](const QVariant &v, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return v.isNull() ? QString() : v.toDateTime().date().toString(QvDateTimeFormats::ShortDate());
    };
}

} // namespace

TfrmSuiQuestions::TfrmSuiQuestions(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmSuiQuestions"));
    // Checked before the pointers are dereferenced, because TSuicideTest keeps references to both
    // modules. The error is caught and shown by ViewSuicidalQuestions.
    if (!dtmHoldmark || !dtmJAILCFG) throw plat::DbError(QStringLiteral("The booking data module is not open."));
    FTest = std::make_unique<TSuicideTest>(*dtmHoldmark, *dtmJAILCFG);
    // Must come before the window title, which uses BookNo(), and before the history grid is
    // attached to the dataset opened here.
    FTest->LoadBooking();
    setWindowTitle(QStringLiteral("Suicide Test For Inmate: [") + dtmHoldmark->xsInmateFullName + QStringLiteral("] Book No # [") +
                   FTest->BookNo() + QStringLiteral(" ]"));

    lblQuestion = new QLabel(this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    lblQuestion->setMinimumHeight(60);
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont big = lblQuestion->font();
    big.setPointSizeF(big.pointSizeF() + 3);
    big.setBold(true);
    lblQuestion->setFont(big);
    lblStartAmountOfQuestion = new QLabel(this);
    lblStartAmountOfQuestion->setObjectName(QStringLiteral("lblStartAmountOfQuestion"));
    lblAmountOfQuestions = new QLabel(this);
    lblAmountOfQuestions->setObjectName(QStringLiteral("lblAmountOfQuestions"));

    rgAnswer = new QGroupBox(QStringLiteral("Answer"), this);
    rgAnswer->setObjectName(QStringLiteral("rgAnswer"));
    rbYes = new QRadioButton(QStringLiteral("Yes"), rgAnswer);
    rbNo = new QRadioButton(QStringLiteral("No"), rgAnswer);
    FAnswers = new QButtonGroup(this);
    // The ids match the stored values, 1 for Yes and 0 for No; the handler below compares the id
    // with 1.
    FAnswers->addButton(rbYes, 1);
    FAnswers->addButton(rbNo, 0);
    auto *answerLayout = new QHBoxLayout(rgAnswer);
    answerLayout->addWidget(rbYes);
    answerLayout->addWidget(rbNo);
    answerLayout->addStretch();
    // idClicked is sent for the user's clicks and not for setChecked, so ShowState can set the
    // buttons without writing an answer.
    connect(FAnswers, &QButtonGroup::idClicked, this, [this](int id) {
        Run("rgAnswerClick", [this, id] { FTest->SetAnswer(id == 1); });
    });

    memComments = new QPlainTextEdit(this);
    memComments->setObjectName(QStringLiteral("memComments"));
    connect(memComments, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged is also sent when ShowState replaces the text. Without this check, merely
        // showing a question's comment would be handled as input.
        if (FShowing) return;
        // The caret stays, the selection goes.
        QTextCursor c = memComments->textCursor();
        if (c.hasSelection()) {
            c.clearSelection();
            memComments->setTextCursor(c);
        }
        Run("memCommentsChange", [this] { FTest->SetComments(memComments->toPlainText()); });
    });

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    bbStart = button("bbStart", QStringLiteral("&Start"));
    bbPrevious = button("bbPrevious", QStringLiteral("&Previous"));
    bbNext = button("bbNext", QStringLiteral("&Next"));
    bbFinish = button("bbFinish", QStringLiteral("&Finish"));
    bbViewResults = button("bbViewResults", QStringLiteral("&View Results"));
    pbNarrSpell = button("pbNarrSpell", QStringLiteral("&Spell Check"));
    bbExit = button("bbExit", QStringLiteral("E&xit"));
    connect(bbStart, &QPushButton::clicked, this, [this] { bbStartClick(); });
    connect(bbNext, &QPushButton::clicked, this, [this] { bbNextClick(); });
    connect(bbPrevious, &QPushButton::clicked, this, [this] { bbPreviousClick(); });
    connect(bbFinish, &QPushButton::clicked, this, [this] { bbFinishClick(); });
    connect(bbViewResults, &QPushButton::clicked, this, [this] { bbViewResultsClick(); });
    connect(pbNarrSpell, &QPushButton::clicked, this, [this] { pbNarrSpellClick(); });
    connect(bbExit, &QPushButton::clicked, this, [this] { done(2); });

    dbgHistory = new plat::DataGrid(QStringLiteral("dbgHistory"),
                                    {{QStringLiteral("BOOKNO"), QStringLiteral("Book No"), {}, plat::GridColumn::Text, 15},
                                     {QStringLiteral("VORNID"), QStringLiteral("MNI No."), {}, plat::GridColumn::Text, 12},
                                     {QStringLiteral("SURVEYDATE"), QStringLiteral("Date Given"), {}, plat::GridColumn::Text, 10, dayOnly()},
                                     {QStringLiteral("SURVEYTIMESTART"), QStringLiteral("Test Start"), {}, plat::GridColumn::Text, 12, timeOfDay()},
                                     {QStringLiteral("SURVEYTIMEEND"), QStringLiteral("Test End"), {}, plat::GridColumn::Text, 12, timeOfDay()},
                                     {QStringLiteral("HIGH_RISK"), QStringLiteral("High Risk Test"), {}, plat::GridColumn::Check},
                                     {QStringLiteral("FullName"), QStringLiteral("Full Name"), QStringLiteral("Completed By"), plat::GridColumn::Text, 30},
                                     {QStringLiteral("CompletedByNo"), QStringLiteral("Per No."), QStringLiteral("Completed By")}},
                                    this);
    dbgHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid and FTest work on the same dataset, so PrepareResults needs no row passed to it: it
    // reads the row where the dataset stands.
    dbgHistory->setDataSet(dtmHoldmark->qrySuiSummary);
    connect(dbgHistory, &plat::DataGrid::rowActivated, this, [this] { bbViewResultsClick(); });

    auto *counter = new QHBoxLayout;
    counter->addWidget(new QLabel(QStringLiteral("Question Number"), this));
    counter->addWidget(lblStartAmountOfQuestion);
    counter->addWidget(new QLabel(QStringLiteral("of"), this));
    counter->addWidget(lblAmountOfQuestions);
    counter->addStretch();
    auto *questionBox = new QGroupBox(QStringLiteral("Question"), this);
    auto *questionLayout = new QVBoxLayout(questionBox);
    questionLayout->addLayout(counter);
    questionLayout->addWidget(lblQuestion);
    questionLayout->addWidget(rgAnswer);
    questionLayout->addWidget(plat::labelFor(QStringLiteral("Comments"), memComments));
    questionLayout->addWidget(memComments, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bbStart, bbPrevious, bbNext, bbFinish, bbViewResults, pbNarrSpell}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bbExit);
    auto *historyBox = new QGroupBox(QStringLiteral("Test History"), this);
    auto *historyLayout = new QVBoxLayout(historyBox);
    historyLayout->addWidget(dbgHistory);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(questionBox, 3);
    layout->addLayout(buttons);
    layout->addWidget(historyBox, 2);
    resize(900, 640);
}

TfrmSuiQuestions::~TfrmSuiQuestions()
{
    try {
        // The grid lets go of the dataset before it is closed, so it is not left showing rows of a
        // closed one. Nothing may be thrown out of a destructor, hence the empty catch.
        dbgHistory->setDataSet(nullptr);
        FTest->CloseDataSets();
    } catch (...) {
    }
}

// The try block covers building, setting up and running the form, so an error in the constructor
// also ends in a warning. The result 3 marks that case, while leaving through Exit gives 2.
int TfrmSuiQuestions::ViewSuicidalQuestions(qlonglong TestID, bool NewSuicidalTest)
{
    try {
        TfrmSuiQuestions form(DialogOwner());
        form.SetUp(TestID, NewSuicidalTest);
        return form.exec();
    } catch (const std::exception &) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmSuiQuestions.ViewSuicidalQuestions")));
        return 3;
    }
}

void TfrmSuiQuestions::SetUp(qlonglong TestID, bool NewSuicidalTest)
{
    FTest->SetUp(TestID, NewSuicidalTest);
    // The constructor leaves the labels empty and the buttons in their default state, so this
    // first call is what makes the form match the test.
    ShowState();
}

void TfrmSuiQuestions::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // Goes through Run so that a spell checker that fails to start gives a warning and the
    // questionnaire can still be used.
    Run("FormShow", [this] { TdtmSpellCheck::InitializeSpellChecker(dtmHoldmark->xsHMUserName, memComments); });
}

// Catches what the command throws, because an exception must not escape into Qt's event loop.
// Routine is only the name shown in the message.
void TfrmSuiQuestions::Run(const char *Routine, const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const std::exception &) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmSuiQuestions.") + QLatin1String(Routine)));
    }
    // Runs after success and failure alike. If an answer could not be taken, the radio button just
    // clicked goes back to what FTest holds.
    ShowState();
}

void TfrmSuiQuestions::ShowState()
{
    TSuicideTest &t = *FTest;
    const bool running = t.Running();
    // Raised while the widgets are filled, so the comment editor's change handler ignores these
    // updates.
    FShowing = true;
    lblQuestion->setText(t.QuestionText());
    lblStartAmountOfQuestion->setText(t.CounterText());
    lblAmountOfQuestions->setText(t.TotalText());
    const std::optional<bool> answer = t.Answer();
    // An exclusive group does not let its checked button be unchecked. Turning that off for a
    // moment allows both buttons to be cleared for an unanswered question.
    FAnswers->setExclusive(false);
    rbYes->setChecked(answer.has_value() && *answer);
    rbNo->setChecked(answer.has_value() && !*answer);
    FAnswers->setExclusive(true);
    // Run calls this after every keystroke in the comment. Setting equal text again would move the
    // caret to the start and discard the undo history, so the text is replaced only when it
    // differs.
    if (memComments->toPlainText() != t.Comments()) memComments->setPlainText(t.Comments());
    FShowing = false;
    bbStart->setEnabled(t.CanStart());
    bbStart->setToolTip(t.StartWhy());
    // The tool tip tells why these are off, and it is empty while a test runs. The comment editor
    // is made read-only instead of being disabled.
    for (QWidget *w : std::initializer_list<QWidget *>{bbPrevious, bbNext, bbFinish, rgAnswer, pbNarrSpell}) {
        w->setEnabled(running);
        w->setToolTip(t.QuestionsWhy());
    }
    memComments->setReadOnly(!running);
}

void TfrmSuiQuestions::bbStartClick()
{
    Run("bbStartClick", [this] { FTest->Start(); });
}

void TfrmSuiQuestions::bbNextClick()
{
    Run("bbNextClick", [this] { FTest->Next(); });
}

void TfrmSuiQuestions::bbPreviousClick()
{
    Run("bbPreviousClick", [this] { FTest->Previous(); });
}

void TfrmSuiQuestions::bbFinishClick()
{
    Run("bbFinishClick", [this] { FTest->Finish(); });
}

void TfrmSuiQuestions::bbViewResultsClick()
{
    Run("bbViewResultsClick", [this] {
        // False means that the user has already been told why there is nothing to show, so neither
        // the results nor the log row follow.
        if (!FTest->PrepareResults()) return;
        // ShowResults wraps the results window so that a running test gets back its question and
        // unsaved input afterwards. If showing fails, the exception skips the log row below and
        // Run reports it.
        FTest->ShowResults([this] { TfrmSuicideResults::ShowResults(this); });
        FTest->LogViewResults();
    });
}

void TfrmSuiQuestions::pbNarrSpellClick()
{
    Run("pbNarrSpellClick", [this] {
        // FTest can be asked in place of the editor because each change of the text is passed to
        // it at once. Corrections made in the editor reach it in the same way.
        if (FTest->Comments().isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
            return;
        }
        if (!memComments->isReadOnly()) TdtmSpellCheck::CheckSpelling(memComments);
    });
}

void TfrmSuiQuestions::done(int Result)
{
    // Starts as true so that an exception from CloseQuery, which Run reports, does not trap the
    // user in the window. Only a false answer from CloseQuery, given on No or when finishing
    // fails, keeps it open.
    bool close = true;
    Run("FormClose", [this, &close] { close = FTest->CloseQuery(); });
    if (close) TQelThemeForm::done(Result);
}

// Escape arrives here. Sending it to done with 2 gives it the same question and the same result as
// the Exit button.
void TfrmSuiQuestions::reject() { done(2); }

// Fills two entries of the booking module's table of calls, through which these screens are
// opened. It has to run before either entry is used.
void InstallSuicideTestScreens()
{
    TBookingNeighbours &n = BookingNeighbours();
    n.ViewSuicideTestOptions = [](bool NewSuicidalTest) { return ViewSuicideTestOptions(NewSuicidalTest); };
    n.ViewSuicidalQuestions = [](qlonglong TestID, bool NewSuicidalTest) { return TfrmSuiQuestions::ViewSuicidalQuestions(TestID, NewSuicidalTest); };
}

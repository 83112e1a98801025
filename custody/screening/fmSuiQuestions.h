#pragma once

#include "foundation/utThemeSupport.h"

#include <functional>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TSuicideTest;
namespace plat {
class DataGrid;
}

// "Suicide Test": the booking's suicide screening questionnaire, one
// question at a time, with its tests taken ("Test History") and their
// results. The window shows what TSuicideTest holds and runs its commands.
class TfrmSuiQuestions : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmSuiQuestions(QWidget *parent = nullptr);
    ~TfrmSuiQuestions() override;

    // Shows the questionnaire for the test (0: only the history) modally;
    // answers the modal result, 3 after a failure (shown as a warning).
    static int ViewSuicidalQuestions(qlonglong TestID, bool NewSuicidalTest);

    QLabel *lblQuestion, *lblStartAmountOfQuestion, *lblAmountOfQuestions;
    QGroupBox *rgAnswer;
    QRadioButton *rbYes, *rbNo;
    QButtonGroup *FAnswers;
    QPlainTextEdit *memComments;
    QPushButton *bbStart, *bbPrevious, *bbNext, *bbFinish, *bbViewResults, *pbNarrSpell, *bbExit;
    plat::DataGrid *dbgHistory;

    void SetUp(qlonglong TestID, bool NewSuicidalTest);
    TSuicideTest &Test() { return *FTest; }

    void bbStartClick();
    void bbNextClick();
    void bbPreviousClick();
    void bbFinishClick();
    void bbViewResultsClick();
    void pbNarrSpellClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Every way out (Exit, Esc, the close box) asks about a running test first.
    void done(int Result) override;
    void reject() override;

private:
    // The question, its answer and comment, the counter and the buttons as the test stands.
    void ShowState();
    void Run(const char *Routine, const std::function<void()> &Command);

    std::unique_ptr<TSuicideTest> FTest;
    bool FShowing = false;
};

// The record window's suicide screens in the booking side's table of neighbours.
void InstallSuicideTestScreens();

#pragma once

#include "foundation/utThemeSupport.h"

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class TSuicideResults;
namespace plat {
class DataGrid;
}

// "Suicide Results": one finished suicide test of the booking in hand (the
// questionnaire's current test values), its answers, its totals by the
// high-risk or the points rule, and its print. While open the booking
// module's answers hold that test only; closing gives them back whole.
class TfrmSuicideResults : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmSuicideResults(QWidget *parent = nullptr);
    ~TfrmSuicideResults() override;

    // Shows the results of the current test modally; a failure to open them
    // is shown as a warning.
    static void ShowResults(QWidget *Owner);

    QLabel *lblBookNo, *lblMNINo, *lblSurveyDate, *lblStartTime, *lblEndTime, *lblHighRiskTest;
    QLabel *lblTotQuestions, *lblCorrAnswer, *Label1, *lblHighRisk, *lblHighRiskCorr, *lblTotPts, *lblLowRange, *lblHighRange;
    QGroupBox *gbHighRisk, *gbPoints;
    plat::DataGrid *dbgrdSuicideQuestionResults;
    QPushButton *bbClose, *bbPrint;
    TSuicideResults &Results() { return *FResults; }

    void bbPrintClick();

protected:
    void done(int Result) override;

private:
    void FormCreate();
    std::unique_ptr<TSuicideResults> FResults;
    bool FOpen = false;
};

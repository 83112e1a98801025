#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <QVariant>

class TdtmHoldmark;

// The outcome of one suicide screening test (docs/suicide-screening.md).
struct TSuicideTotals {
    bool HighRiskTest = false; // scored by counting triggered high-risk questions; else by points
    int Questions = 0;         // answer rows of the test
    int TriggerQuestions = 0;  // rows of high-risk questions (HIGHRISK set)
    int Triggered = 0;         // high-risk questions triggered (HIGHRISK and CORRECT set)
    int Score = 0;             // points of the Yes answers that carry points
    int ScoredAnswers = 0;     // Yes answers that carry points
    // The configured test's range; not known when the test taken is not recorded or no longer configured.
    bool RangeKnown = false;
    int LowRange = 0, HighRange = 0;
};

// The results of the test of CurrentTestDate and CurrentTestStartTime of the
// booking in hand, without a window: while open, the booking module's
// qryAnswer holds only that test's answers (and gets its booking-wide
// condition back on Close); the totals are read from the stored rows; the
// report rptSuiResults prints them.
class TSuicideResults {
public:
    explicit TSuicideResults(TdtmHoldmark &Holdmark);

    static const QString kCustomTextKey;

    // Refreshes the booking's tests and answers, keeps the test shown as the
    // current summary row, narrows qryAnswer to its answers and reads the totals.
    void Open();
    // qryAnswer with every answer of the booking again.
    void Close();
    const TSuicideTotals &Totals() const { return FTotals; }
    // The totals of one stored test.
    static TSuicideTotals ReadTotals(TdtmHoldmark &Holdmark, const QString &BookNo, const QDateTime &Day, const QDateTime &Start,
                                     bool HighRiskTest, const QVariant &TestId);

    // The screen's texts.
    QString TestTypeText() const;
    QString RangeText(bool High) const; // a bound of the range, "not recorded" when unknown

    // Lays the report out (the custom closing text read now); the caller
    // shows it. Every print counts and numbers from the start.
    plat::report::Document Run();
    // Prints to the report screen; errors reach the caller.
    void Print();

    plat::report::Report rptSuiResults;
    plat::report::Pipeline ppAnswer, ppSummary;

private:
    void BuildLayout();
    void LoadRow();

    TdtmHoldmark &m;
    TSuicideTotals FTotals;
    QString FAgencyName, FCustomText, FInmateName;
    size_t FYesBox = 0, FNoBox = 0;
};

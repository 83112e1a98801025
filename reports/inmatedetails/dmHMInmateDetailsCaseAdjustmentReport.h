#pragma once

#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QPointer>
#include <tuple>

// The case adjustment report: each case of the booking with its sentence time
// figures (length, time served, time worked, gain time credited, credit for
// time served, time remaining) and the gain time earned or lost recorded
// against it; letter landscape; signature report key "3".
class TdtmHMInmateDetailsCaseAdjustmentReport : public TdtmHMInmateDetailsBase {
    Q_OBJECT
public:
    explicit TdtmHMInmateDetailsCaseAdjustmentReport(QObject *Owner = nullptr);

    // Prints the cases and adjustments of the booking the booking data module
    // shows. A booking not found, without cases or without adjustments is
    // told and nothing is printed or logged. A failure is shown as a warning.
    void PrintCaseAdjustmentReport();

    // A duration given in days as "%dd %dh %dm", rounded to the minute; a
    // negative one with "-" before its parts.
    static QString DaysHoursMinutesText(double Days);
    // A duration given in days as hours and minutes, "%dh %dm".
    static QString HoursMinutesText(double Days);
    // The text of an adjustment kind; a kind without one prints its number.
    static QString AdjustmentKindText(const QVariant &Kind);

    plat::report::Report &rptCaseAdjustments;
    // Cases under the booking, the links of adjustments under each case, the
    // adjustments under each link.
    plat::report::Pipeline ppCases, ppSentAdjCaseList, ppSentAdj;
    plat::report::Report rptCases, rptSentAdjCaseList, rptSentAdj;

    // --- handlers: the durations of a case and of an adjustment, the kind,
    // the comments; the weekender's time per week shows with its box.
    void ppDBText538GetText(QString &Text) { Duration("ppDBText538GetText", ppCases, "CaseLength", Text); }
    void ppDBText549GetText(QString &Text) { Duration("ppDBText549GetText", ppCases, "CaseTimeServed", Text); }
    void ppDBText560GetText(QString &Text);
    void ppDBText540GetText(QString &Text) { Duration("ppDBText540GetText", ppCases, "CaseTimeCredited", Text); }
    void ppDBText561GetText(QString &Text) { Duration("ppDBText561GetText", ppCases, "CaseCreditForTimeServed", Text); }
    void ppDBText546GetText(QString &Text) { Duration("ppDBText546GetText", ppCases, "CaseTimeRemaining", Text); }
    void ppDBText564GetText(QString &Text) { Duration("ppDBText564GetText", ppCases, "CaseTimePerWeek", Text); }
    void dbchkWeekenderPrint();
    void ppDBText567GetText(QString &Text) { Duration("ppDBText567GetText", ppSentAdj, "AdjustmentAmount", Text); }
    void ppDBText568GetText(QString &Text);
    void ppDBMemo7GetMemo(QString &Text);

private:
    void BuildLayout();
    void Duration(const char *Handler, plat::report::Pipeline &Pipeline, const char *Field, QString &Text);

    // The indexes in the case header of the time-per-week caption and value.
    std::vector<size_t> FTimePerWeekItems;
};

// The module of the print under way.
inline QPointer<TdtmHMInmateDetailsCaseAdjustmentReport> dtmHMInmateDetailsCaseAdjustmentReport;

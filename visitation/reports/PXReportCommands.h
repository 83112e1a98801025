#pragma once

#include "visitation/reports/PXReportQueries.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class TfrmPXMainMenu;
namespace plat {
class ActionList;
class Dataset;
}

// The Reports menu's commands that print the desk's own layouts
// (TfrmParlaneReports): the visit logs over a date and time range, the
// visitor lists of a dorm range, and the reports of the selected visitor or
// inmate (the visitor's log, the inmate's visitor log and visitation form).
// Each command reads its rows into the data module's scratch queries, writes
// one print row to the transaction log when there is something to print, and
// shows the layout; an empty result says so and prints nothing.
class TPXReportCommands : public QObject {
    Q_OBJECT
public:
    TPXReportCommands(TfrmPXMainMenu &AWindow, plat::ActionList &AActions, QObject *owner = nullptr);

    // Asks for the range of a command; nothing when cancelled. The range dialog unless replaced.
    std::function<std::optional<TPXReportRange>(TPXRangeMode)> AskRange;
    // Asks for a day range (the date-range dialog unless replaced); false when cancelled.
    std::function<bool(const QString &caption, const QString &instructions, QDate &start, QDate &end)> AskDates;

    // --- the Reports menu
    QMenu *mnuVisitors = nullptr, *mnuVisitorsActive = nullptr, *mnuVisitorsInactive = nullptr;
    QMenu *mnuLogs = nullptr, *mnuBannedVisitors = nullptr;

    // One visit log over a range (VisitLogCommands()).
    void VisitLog(const TPXVisitLogCommand &command);
    // The visitor list of a dorm range, of current or released inmates.
    void SpecifyDorm(bool active);
    // The visitor lists of the facility's current or released inmates, by
    // inmate or by dorm (TdtmVisitByInmateRpt, TdtmVisitByDormRpt).
    void ByInmate(bool active);
    void ByDorm(bool active);
    // The banned visitors (TdtmBannedVisitorsRpt): 1 all, 2 by entry date
    // range, 3 by expiration date range (the two ranges are asked for).
    void BannedVisitors(int reportNo);

    void actVisitorLogExecute();
    void actInmateVisitorLogExecute();
    void actInmateVisitationFormExecute();
    // Each sets its command's caption and answers whether it is enabled.
    bool actVisitorLogUpdate();
    bool actInmateVisitorLogUpdate();
    bool actInmateVisitationFormUpdate();

    // "LAST, FIRST MIDDLE" of the inmate list's row, "NO NAME" when all three are empty.
    static QString InmateCaptionName(plat::Dataset *inmates);
    // "LAST, FIRST MIDDLE" of the visitor's row, "NO NAME" when all three are empty.
    static QString VisitorCaptionName(plat::Dataset *visitors);
    static QString CaptionName(const QString &last, const QString &first, const QString &middle);

private:
    // Runs a command: its errors are shown as a warning; the scratch queries
    // are closed and the report window freed however it ends.
    void Guarded(const std::function<void()> &command);
    bool InmatesPageShown() const;

    TfrmPXMainMenu &FWindow;
};

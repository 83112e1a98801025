#pragma once

#include "foundation/utTransLog.h"

#include <QString>
#include <functional>

namespace plat {
class Dataset;
}
class TdtmVisit;
class TfrmParlaneReports;

// What the visitor-list report modules share: the desk user and facility
// they are given, their own transaction-log writer and the way a report
// routine runs. A module lives for one report. Its rows are read into the
// desk's scratch query (qryGeneric), which the layouts of TfrmParlaneReports
// print; the query is closed again however the routine ends.
class TPXReportModule {
public:
    explicit TPXReportModule(TdtmVisit &visit);
    virtual ~TPXReportModule() = default;
    TPXReportModule(const TPXReportModule &) = delete;
    TPXReportModule &operator=(const TPXReportModule &) = delete;

    // The desk user (printed in the footer and written as the log's user) and the facility.
    QString xsHMUserName;
    QString xsFacilityID;

    // One JAILTRANSLOG row of the module: NOTE1 "Jail Reports Module", the
    // user's employee number as USER_KEY.
    void WriteParlaneTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                              const QString &Event_Table, TqvTransEventType Event);

protected:
    // Runs a report routine with the busy cursor and the desk's report window
    // (frmParlaneReports while it runs): an error is shown as a warning; the
    // query is closed in every case.
    void Run(const std::function<void(TfrmParlaneReports &reports)> &routine);
    plat::Dataset &Query() const;

    TdtmVisit &FVisit;
};

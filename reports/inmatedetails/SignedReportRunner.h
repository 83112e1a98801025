#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace plat {
class Dataset;
namespace report {
class Report;
}
} // namespace plat

// The signed road of the booking side's reports: the signatures module and
// the signed-report window live in devices/, above the reports, so a report
// reaches them through these entries, which devices' installer fills
// (InstallSignedReportRunner) and tests replace with recorders. An empty
// entry takes no part: the report is not signed (ReportsUsed), nothing is
// registered, and a signed print of an empty entry is refused.
struct TSignedReportRunner {
    // Whether the signature report key's configuration row exists and is marked used.
    std::function<bool(const QString &ReportKey)> ReportsUsed;
    // The report's in-memory signature datasets become the ones the captured
    // signatures are written to (a later registration replaces them).
    std::function<void(const QList<plat::Dataset *> &DataSets)> AddSignatureDataSets;
    // Shows a built-in report in the signed-report window under the caption,
    // for the owner's key (a booking number); returns when the window closes.
    std::function<void(const QString &Caption, const QString &ReportKey, plat::report::Report *Report, const QString &OwnerKey,
                       const std::vector<int> &ExcludedPositions)>
        RunBuiltInReport;
    // The same for a template of the report engine with its parameters.
    std::function<void(const QString &Caption, const QString &ReportKey, const QString &ReportLocation, const QString &ParamNames,
                       const QVariant &ParamValues, const QString &OwnerKey, const std::vector<int> &ExcludedPositions)>
        RunEngineReport;
};

// The program's runner.
TSignedReportRunner &SignedReportRunner();

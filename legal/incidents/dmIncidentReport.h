#pragma once

#include "platform/report/Report.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class TQvConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;
namespace plat {
class Dataset;
}

// The printed incident reports: the facts of each selected incident with its
// institutional charges, its persons with their statements, its narratives
// and the signature block whose role captions the site configures. The
// incident numbers are kept as a list and reach the statements bound.
class TdtmIncidentReport : public QObject {
    Q_OBJECT
public:
    explicit TdtmIncidentReport(QObject *Owner = nullptr);
    ~TdtmIncidentReport() override;

    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJail = nullptr;
    // The incidents, their persons, charges and narratives.
    TQvMSQuery *QryGeneric = nullptr, *qryGeneric2 = nullptr, *qryGeneric3 = nullptr, *qryGeneric4 = nullptr;
    plat::report::Pipeline ppIncident, ppIncPer, ppIncChrg, ppIncNar;
    // The incident's own row again, for its signature block below its records.
    plat::report::Pipeline ppSignatures;
    plat::report::Report rptSelectedIncidents;
    // Its charges, persons and narratives under each incident.
    plat::report::Report rptCharges, rptPersons, rptNarratives, rptSignatures;

    int FIncidentCount = 0;
    // The conditions on the incident number of each statement (aliases I, P,
    // C and N), with a placeholder per number; FIncidentNumbers the values.
    QString FIIncidentSQL, FPIncidentSQL, FCIncidentSQL, FNIncidentSQL;
    QStringList FIncidentNumbers;
    QString FUserName;
    QString FReportingOfficerSignatureLabel, FSupervisorSignatureLabel, FSecuritySergeantSignatureLabel, FShiftCommanderSignatureLabel,
        FLieutenantSignatureLabel, FDivisionCommanderSignatureLabel, FDepartmentDirectorSignatureLabel, FBureauSupervisorSignatureLabel;
    // The title and its second line as the layout prints them.
    QString FTitle, FSecondLine;

    void ResetIncidentNumbers();
    void AddIncidentNumber(const QString &AIncidentNo);
    // Opens the four statements for the numbers added; false (and nothing to
    // print) without numbers or when no incident was found, which is told.
    bool LoadReportData();
    // The eight role captions: reporting officer, supervisor, security
    // sergeant, shift commander, lieutenant, division commander, department
    // director, bureau supervisor.
    void SetLabels(const QString &ReportingOfficer, const QString &Supervisor, const QString &SecuritySergeant, const QString &ShiftCommander,
                   const QString &Lieutenant, const QString &DivisionCommander, const QString &DepartmentDirector,
                   const QString &BureauSupervisor);
    void SetUserName(const QString &AUserName);
    // The report laid out in its two passes.
    plat::report::Document Run();
    void CloseQueries();

    // "INITIAL", "SUPPLEMENT", "INVESTIGATIVE", "PROBABLE CAUSE" or "UNKNOWN".
    static QString NarrativeTypeText(const QString &Type);
    // A role's caption as printed: "NOT APPLICABLE" when the site gives none.
    static QString SignatureCaption(const QString &Label);

private:
    void Build();
    void OpenQuery(TQvMSQuery &Query, const QString &Sql, const QString &Condition);
};

// The module while a print runs; empty otherwise.
extern QPointer<TdtmIncidentReport> dtmIncidentReport;

// Prints the incident reports of the selected rows (positions in the list's
// order) of an incident list: nothing with rows but no selection; "You must
// select a record or records for this report!" for an empty list. A failure
// is shown as a warning. The module lives for the print.
void PrintSelectedIncidentReports(const plat::Dataset &List, QList<int> SelectedRows, const QString &UserName,
                                  const QString &ReportingOfficer, const QString &Supervisor, const QString &SecuritySergeant,
                                  const QString &ShiftCommander, const QString &Lieutenant, const QString &DivisionCommander,
                                  const QString &DepartmentDirector, const QString &BureauSupervisor);

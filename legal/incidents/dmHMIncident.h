#pragma once

#include "foundation/utTransLog.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

class TQvConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;
namespace plat {
class Connection;
class Dataset;
} // namespace plat

// An inmate event that becomes an incident report: the event, the booking
// and its inmate, the place and officers, the inmate's person data for the
// report's first person, the facility and the times.
struct TIncidentFromEvent {
    QString EventUniqueKey, BookNo, MNINo, EventNo, INSIDAccessLevel, UserName;
    QString InmateLName, InmateFName, InmateMName;
    QString Location, LocationKey;
    QString ReportingOfficerName, ReportingOfficerNo, SupervisorName, SupervisorNo;
    QString Address, City, State, Zip, Phone, Race, Sex, Height, Hair, Eyes, SSN;
    QString FacilityID, FacilityName, Narrative;
    int Weight = 0;
    QDateTime ReportDate, ReportTime, FromDate, FromTime, ToDate, ToTime;
};

// The windows the incident module opens: the incident report window over
// the incident in work (tblIncide). The ui library's installer fills it; while
// it is empty an incident is made or found but no window is shown.
struct TIncidentWindows {
    std::function<int()> ShowIncidentReport;
};
TIncidentWindows &IncidentWindows();

// The incident report module: the incident in work with its persons,
// institutional charges and narratives, the lists the incident screens look
// up, the caller's context (user, level, booking, person, event, facility),
// the making and opening of an incident from an event or the record window,
// and the incident side's transaction-log rows.
class TdtmHMIncident : public QObject {
    Q_OBJECT
public:
    explicit TdtmHMIncident(QObject *owner = nullptr);
    ~TdtmHMIncident() override;

    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJail = nullptr;
    TQvSQLDatabase *dbEmpMast = nullptr;

    // The incident in work and what hangs off it: once tblIncide is open on an
    // incident, its persons, charges and narratives show that incident's rows.
    TQvMSQuery *tblIncide = nullptr, *qryIncPer = nullptr, *qryIncChrg = nullptr, *qryIncNar = nullptr;
    TQvMSQuery *tblCFGINCHRG = nullptr, *tblCfgIncidentTypes = nullptr, *tblCfgIncidentTypesForSearch = nullptr, *qryCfgMove = nullptr;
    TQvMSQuery *tblEmpMast = nullptr, *tblHoldmark = nullptr, *qrySelectVisitorNames = nullptr, *qryJailTransLog = nullptr;
    TQvMSQuery *qryMainGridDispln = nullptr;
    TQvMSQuery *tblEVNPer = nullptr, *tblEventx = nullptr, *qryJailHistory = nullptr, *qryInmateEvents = nullptr;
    TQvMSQuery *QryGeneric = nullptr, *qryGeneric2 = nullptr, *qryGeneric3 = nullptr, *qryGeneric4 = nullptr;

    // The caller's context.
    QString xsIncidentNo, xsFacilityID, xsUserName, xsINSIDAccessLevel, xsDelPrimaryInmAccess, xsAddPrimaryInmAccess;
    QString xsBookNo, xsMNINo, xsEventNo;
    // The report is shown for editing: one just made from an event, or one the
    // officer chose to view for edit. Viewing an incident clears it.
    bool xbOpenForEdit = false;
    // The captions of the eight signature roles of a report.
    QString xsReportingOfficerSignatureLabel, xsSupervisorSignatureLabel, xsSecuritySergeantSignatureLabel,
        xsShiftCommanderSignatureLabel, xsLieutenantSignatureLabel, xsDivisionCommanderSignatureLabel,
        xsDepartmentDirectorSignatureLabel, xsBureauSupervisorSignatureLabel;

    // Opens the charge, charge type, event person and employee lists the
    // incident screens use (employees without hidden ones and apparatus).
    // A failure goes to the local error log only.
    void SetTablesActive();
    // The facility's inmates to choose from (current bookings, or current and
    // released ones), checked in or out, expunged names left out, by name.
    void LoadInmateLookup(bool IncludeReleased);
    // The persons of the incident, filtered client-side.
    void FilterIncidentPersons(const QString &Filter);
    // The incident made from that event, if any. A failed lookup is shown and
    // answers false.
    bool CheckIfInmateEventIsLinkToAInmate(const QString &EventUniqueKey, QString &IncidentNo);
    // An incident report of the event: an existing one is offered for edit
    // (false when declined); otherwise a new "JIN" number, the report row, the
    // inmate as first person and, when the officer wants them, the event's
    // other persons are written together, then the report is shown. A failed
    // number or write stores nothing, is shown and answers false.
    bool AddIncidentFromOutside(const TIncidentFromEvent &Event);
    // The event's inmate row ("I") marked as taken over by the incident and
    // copied as its first person; none: nothing added, still true. A failure
    // is shown and answers false.
    bool ExportInmateAsDefaultPersonInvolve(const TIncidentFromEvent &Event, const QString &IncidentNo);
    // The event's other persons marked as taken over and copied to the
    // incident, under record locks of the event's person rows.
    void ExportPersonsInvolveOnEventToIncident(const QString &BookNo, const QString &EventUniqueKey, const QString &MNINo,
                                               const QString &IncidentNo);
    // The incident of the event on that booking (or the given number without
    // an event key) shown in the report window, and the view logged.
    void ViewIncidentFromOutside(const QString &UserName, const QString &BookNo, const QString &MNINo, const QString &FacilityID,
                                 const QString &INSIDAccessLevel, const QString &EventUniqueKey, const QString &IncidentNo);
    // The report's primary person; false (shown) on failure.
    bool GoUpdatePrimaryInmateOnIncidentReport(const QString &VornId, const QString &BookNo, const QString &LName, const QString &FName,
                                               const QString &MName, const QString &PrimaryType, const QString &IncidentNo);
    // Every person row of the incident linked to that inmate and booking; false (shown) on failure.
    bool GoUpdateIncidentPersonsLink(const QString &IncidentNo, const QString &LinkInMNI, const QString &LinkToHM);
    // The same two updates inside the open transaction of the write they
    // belong to: a failure is thrown so that the write is rolled back with it.
    void UpdatePrimaryInmateInTransaction(const QString &VornId, const QString &BookNo, const QString &LName, const QString &FName,
                                          const QString &MName, const QString &PrimaryType, const QString &IncidentNo);
    void UpdateIncidentPersonsLinkInTransaction(const QString &IncidentNo, const QString &LinkInMNI, const QString &LinkToHM);
    // One transaction-log row of the incident side ("Jail Incident Module");
    // a failure goes to the local error log only.
    void WriteJailIncidentTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                   const QString &Event_Table, TqvTransEventType Event);
    // The same row inside the open transaction of the write it records: a
    // failure is thrown so that the write is rolled back with it.
    void WriteJailIncidentTransLogInTransaction(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                                const QString &Event_Table, TqvTransEventType Event);

    // The incident in work (tblIncide) and its lists opened on that number.
    void OpenIncident(const QString &IncidentNo);

    static const QString kModuleName;

private:
    bool offerExisting(const QString &IncidentNo);
    bool showReport();
    void writeIncident(const TIncidentFromEvent &e, const QString &IncidentNo);
    void exportInmate(const TIncidentFromEvent &e, const QString &IncidentNo);
    int exportOthers(const QString &BookNo, const QString &EventUniqueKey, const QString &MNINo, const QString &IncidentNo);
    TqvTransEvent logRow(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2, const QString &Event_Table,
                         TqvTransEventType Event) const;
};

// The application's incident module, made on first use.
TdtmHMIncident *dtmHMIncident();
// Frees it (the program's end, and tests between sites).
void FreeHMIncident();

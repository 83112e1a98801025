#pragma once

#include "booking/CheckFailure.h"
#include "booking/CicServiceInterface.h"
#include "booking/HoldmarkProgress.h"
#include "booking/ReportMasterInterface.h"
#include "booking/TransactionLogInterface.h"
#include "booking/UserInformationInterface.h"
#include "foundation/utTransLog.h"
#include "platform/db/Params.h"
#include "platform/db/Value.h"
#include "platform/seam/LookupDialog.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QTimer;
class TQvMSSearchQuery;
class TQvMSStoredProc;
class TQvConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;
class TdtmJailGetNextNumber;
namespace plat {
class Connection;
class DataSource;
class Dataset;
}

// A booking-module rule that refused the work: no signed-in user, a
// condition or table name the module does not take, a log file it cannot write.
class EHoldmarkError : public std::runtime_error {
public:
    explicit EHoldmarkError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The inmate record window as the booking module reaches it: shown modally
// over a new booking row, which it completes (through AppendInmateFromMNI)
// or leaves to be cancelled. The record view implements it; app/ installs it.
class IInmateRecordView {
public:
    virtual ~IInmateRecordView() = default;
    // The window's modal result: 3 after "&Close", 2 after "&Cancel"; a
    // failure is shown by the window itself and answers 3 too.
    virtual int ViewInmateRecord() = 0;
};

// The parts of the booking main window that show the inmate counts: five
// inmate tabs with captions and a selectable index, and a status bar of at
// least five panels.
class IInmateCountView {
public:
    virtual ~IInmateCountView() = default;
    virtual void SetTabCaption(int Index, const QString &Caption) = 0;
    virtual void SetStatusPanelText(int Index, const QString &Text) = 0;
    virtual void SelectTab(int Index) = 0;
    // The inmate tab shown now.
    virtual int CurrentTab() const { return 0; }
};

// What adding a visitor from the booking side hands the visitation desk: the
// inmate, the facility and the user with his two visitor rights.
struct THMVisitorToAdd {
    QString BookingNumber, Mni, FullName, CellAssign;
    int CellKey = 0;
    QString FacilityCode, FacilityName;
    QString UserName;
    bool CanAddVictimAsVisitor = false, CanAllowOrDisallowVisitor = false;
};

// The booking data module: the connection to the jail database, the current
// and released bookings, the child datasets of a booking, the booking in hand
// and the user working on it. One application-wide instance, dtmHoldmark,
// made at start-up after the jail configuration and kept for the whole run.
//
// Every row inserted through one of its datasets gets a fresh UNIQUEKEY at
// once; the booking rows get the day and the signed-in user stamped before
// every post. Nothing is written for an empty user: the user comes from the
// desk's authenticated login (SignIn, run after every login).
class TdtmHoldmark : public QObject, public IUserInformation, public ITransLogData, public IReportMaster {
    Q_OBJECT
public:
    // Reads the workstation's settings file (EIniFileException when there is
    // none) and looks up the jail database's connection string.
    explicit TdtmHoldmark(QObject *owner = nullptr);
    ~TdtmHoldmark() override;

    // --- components
    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJAIL = nullptr;
    // 400 ms after the last scroll of the main list the details follow it.
    QTimer *tmrMasterDetailRefresh = nullptr;

    // The list of bookings: one outer select over an inner select of the table
    // named by the macro TableName, so that search conditions can test the
    // inner select's aliased columns. Ordered by FullName, BookNo.
    TQvMSQuery *qryHoldmark_MainGrid = nullptr;
    // One booking row (parameters BOOKNO and UNIQUEKEY), current or released.
    TQvMSQuery *tblHoldmark = nullptr;
    TQvMSQuery *qryHMHisto = nullptr;
    // One current booking by BookNo.
    TQvMSQuery *QryHoldmark_SelectOne = nullptr;
    // FullName of a booking, current or released (BookNo).
    TQvMSQuery *qryGetInmateFullName = nullptr;
    // The person's released bookings, the latest release first (VORNID).
    TQvMSQuery *qryPrevBookings = nullptr;
    // The charges of a booking with their case's state (BOOKNO).
    TQvMSQuery *qryInmatesCharges = nullptr;
    // The person's unreleased bookings at a facility (FACICODE, VORNID).
    TQvMSQuery *qryGetBookNoFromHMAndHMHisto = nullptr;
    // The visitor list of a booking (BOOKNO) and the visits of the booking (BookNo).
    TQvMSQuery *qryVisit = nullptr;
    TQvMSQuery *qryVstLog = nullptr;
    // Visitation restrictions of a booking (BookNo).
    TQvMSQuery *qryHMVisitRestrictionLog = nullptr;
    // Scheduled visits of one visitor-list row (HMVisitFKey), newest first.
    TQvMSQuery *qryScheduledVisits = nullptr;
    // The medical screenings of a booking (BookNo).
    TQvMSQuery *qryMedical = nullptr;
    // Keep-from lists. The list of one person (VORNID), by last and first
    // name, with the JUVENILE flag of the booking it was written in, the
    // adding officer's NAME (read-only) and the calculated calcInJail.
    TQvMSQuery *qryKpFrom = nullptr;
    // The deleted entries of one person's list (VORNID), with who deleted them.
    TQvMSQuery *qryDeletedKeepFrom = nullptr;
    // The types of keep-from entries; new rows get their key and entry day and time.
    TQvMSQuery *qryKeepFromTypes = nullptr;
    // The other current inmates (BOOKNO: the booking in hand), the rows of dlstKpFromInm.
    TQvMSQuery *qryHoldmarkInm = nullptr;
    // The list AppendToKPFROMList offers, shown through plat::LookupDialog.
    plat::LookupRequest dlstKpFromInm;
    // --- the child records of a booking (key parameters as named; see
    // dmHoldmarkDatasets.cpp for what each reads)
    // Cases (BookNo) with the bond payer's name, and their charges (BookNo, CaseNo).
    TQvMSQuery *qryCases = nullptr, *qryCharges = nullptr, *qrySelectedCharges = nullptr, *qryAllCurrentCharges = nullptr;
    // TotalFines and TotalBonds of a case (0 when none); TOTALFINES of a case.
    TQvMSQuery *qryGetTotalFinesAndBonds = nullptr, *qryCalcTotalFines = nullptr;
    // Dispositions of a case, the next date first; new rows get their entry day and time.
    TQvMSQuery *qryHMDispo = nullptr;
    // Victims of a booking with their names and address from the person index
    // and the latest frontal mug shot. The macro Where takes only a condition
    // built by SetVictimsWhere (bound values).
    TQvMSQuery *qryVictims = nullptr;
    // Events (BookNo) with their movement's description; the persons of an
    // event (EVNT_UNIQUEKEY); its tickets and disciplines (BookNo, EventNo).
    TQvMSQuery *qryEvent = nullptr, *qryEvnPer = nullptr, *qryHMTickets = nullptr, *qryHMDispln = nullptr;
    TQvMSQuery *qryInsertEvent = nullptr, *qryAddEvent = nullptr, *qryAddEventPer = nullptr, *qryGetOrigialFromHMEvent = nullptr;
    // Property records (BOOKNO), their items (BookNo, PropertyNo) with a picture, pictures by owner key.
    TQvMSQuery *qryProperty = nullptr, *qryPropItems = nullptr, *qryHMImages = nullptr;
    // Jail property issued to the booking (BOOKNO), the latest first.
    TQvMSQuery *qryHMIssuedProp = nullptr;
    // Movements (BookNo) with the booking's names and the creating employee; cell moves only.
    TQvMSQuery *qryHMMove = nullptr, *qryCellHistory = nullptr;
    // The booking's cell moves to look through (over qryCellHistory).
    plat::LookupRequest dlstCellHistory;
    // Group visit scheduling: inmates of a facility with visitor lists, and one inmate's visitors.
    TQvMSQuery *qryGroupScheduleVisitInmates = nullptr, *qryGroupScheduleVisitVisitors = nullptr;
    // Screenings and assessments (BookNo).
    TQvMSQuery *qryAnswer = nullptr, *qrySuiSummary = nullptr, *qryAsses = nullptr, *qryHMCUSTODYASSESS = nullptr;
    // Officer log entries (JailLogNo) and those naming the booking (BOOKNO).
    TQvMSQuery *qryOfficerLog = nullptr, *qryJL_HM_XRef = nullptr;
    // Watches (BookNo): open ones first; special requirements (BookNo, ActiveIndex).
    TQvMSQuery *qryHMWatchLog = nullptr, *qrySpecialRequirements = nullptr;
    TQvMSQuery *qryInmateTracking = nullptr, *qryInmateTracking_Select = nullptr, *qryTrackingHist = nullptr;
    // Check-in/out rows of a booking (BOOKNO) and the current bookings by CHECKEDIN (FACICODE, CHECKEDIN).
    TQvMSSearchQuery *qryCheckInOut = nullptr, *qryCheckInOutLog = nullptr;
    TQvMSQuery *qryGroupCheckInOut = nullptr;
    // Cells and beds of a range with their occupants (FACICODE, BeginCell, EndCell); reserved beds (FACICODE).
    TQvMSQuery *qryBedStatus = nullptr, *qryReservedCells = nullptr;
    TQvMSQuery *qrySentenceAdjCaseList = nullptr, *qrySentenceAdjustments = nullptr, *qryHeadCountDescrepancy = nullptr;
    TQvMSQuery *qryDOCTemp = nullptr, *qryDOCTotals = nullptr;
    // The person's released bookings with their open cases and prior-counting charges (VORNID).
    TQvMSQuery *qryPriorConvictions = nullptr;
    // The skills of an inmate (InmateID: the booking row's key) and those he has not got.
    TQvMSQuery *qryInmateSkills = nullptr, *qryInmateAvailibleSkills = nullptr;
    TQvMSQuery *qryDeleteCaseVictims = nullptr, *qryDeleteCaseCharges = nullptr, *qryDeleteDispo_Movement_Link = nullptr;
    // State-query requests of the inmate (inmateUniqueKey) with their replies, the latest first.
    TQvMSQuery *qryCicReplies = nullptr;
    TQvMSSearchQuery *qryEvntPersonSelect = nullptr;
    // A choice's long description, on the configuration connection.
    TQvMSQuery *qryGetPropertyType = nullptr;
    // Scratch queries of the booking screens: the operations write their SQL each time.
    TQvMSQuery *qryHeadCount = nullptr, *qryHighestCase = nullptr, *qryInmateCountRefresh = nullptr, *qryGetTimesInJail = nullptr,
               *qrySuicidalTest = nullptr, *qryLookupWorkReleaseColor = nullptr, *qryReleasedCases = nullptr,
               *qryReleasedHM = nullptr, *qryCalculateBonds = nullptr, *qryCalculateFines = nullptr,
               *qryHasNoBondCases = nullptr, *qryHasIncompleteBondInfo = nullptr;
    // The jail database's routines.
    TQvMSStoredProc *spqvDeleteCheckInOutRecord = nullptr, *spqvProgramUnassignJMS = nullptr, *spqvCopyToKeepFromHistory = nullptr;
    // Data sources the screens bind.
    plat::DataSource *dtsHoldmark = nullptr, *dtsJailHistory = nullptr, *dtsqryHoldmark_MainGrid = nullptr, *dtsCases = nullptr,
                     *dtsCharges = nullptr, *dtsEvent = nullptr, *dtsProperty = nullptr, *dtsPropItems = nullptr,
                     *dtsVisit = nullptr, *dtsVstLog = nullptr, *dtsKpFrom = nullptr, *dsHMVisitRestrictionLog = nullptr;
    // The medical records and movements of the booking, for the generic grid.
    plat::DataSource *dtsMedical = nullptr, *dtsHMMove = nullptr;
    // The other child lists the record screens bind.
    plat::DataSource *dtsVictims = nullptr, *dtsEVNPer = nullptr, *dtsHMDispo = nullptr, *dtsSelectedCharges = nullptr,
                     *dtsHMDispln = nullptr, *dtsHMTickets = nullptr, *dtsDeletedKeepFrom = nullptr,
                     *dtsSpecialRequirements = nullptr, *dsHMWatchLog = nullptr, *dsCicReplies = nullptr,
                     *dtsOfficerLog = nullptr, *dtsJL_HM_XRef = nullptr, *dtsHMIssuedProp = nullptr, *dtsInmateSkills = nullptr,
                     *dtsInmateAvailibleSkills = nullptr, *dtsGeneric = nullptr, *dtsGeneric2 = nullptr, *dtsGeneric3 = nullptr,
                     *dtsGeneric4 = nullptr;

    // Opened only to append rows to.
    TQvMSQuery *qryJailTransLog = nullptr;
    TQvMSQuery *qryErrorLog = nullptr;
    // Scratch: the operations write their SQL and parameters each time.
    TQvMSQuery *qryGeneric = nullptr;
    TQvMSQuery *qryGeneric2 = nullptr;
    TQvMSQuery *qryGeneric3 = nullptr;
    TQvMSQuery *qryGeneric4 = nullptr;

    // --- the booking in hand
    QString xsHMNO;
    QString xsHMMNINO;
    // The login of the booking user, set by SignIn from the authenticated login.
    QString xsHMUserName;
    QString xsFacilityID;
    QString xsFacilityDesc;
    // The dataset that holds the booking row in hand (tblHoldmark or qryHMHisto).
    QPointer<plat::Dataset> xsJailTableInUse;
    // The master of the detail datasets; tblHoldmark after creation.
    QPointer<plat::Dataset> xsJailDataSourceInUse;

    // --- the booking user's levels ("XX", "LA", "FA"). SignIn reads the six
    // sign-in levels; the screens that need the others read them.
    QString xsHMAccessLevel, xsHMINSIDAccessLevel, xsHMINFIRMAccessLevel, xsHMTRANSAccessLevel, xsHMCLASSIAccessLevel,
        xsJailCFGAccessLevel, xsHMVISITAccessLevel, xsHMSENTEAccessLevel, xsHMRELAccessLevel, xsCancelMoveAccess,
        xsCompleteMoveAccess, xsEditMoveAccess, xsAddKeepFromAccess, xsDeleteKeepFromAccess, xsEnableKeepFromAccess,
        xsViewAssessmentAccess, xsAddEditAssessmentAccess, xsDeleteAssessmentAccess, xsPrintAssessmentAccess,
        xsTransferInmateAccess, xsEditKeepFromAccess, xsSuicideTestAccess, xsAddVisitorsAccess, xsDeleteVisitorsAccess,
        xsAllowOrDisallowAccess, xsChangeJurisdictionAccess, xsEditJurisdictionHistoryAccess, xsEditWorkLogAccess,
        xsApproveDisapproveOverride, xsAdd_EditCasesAccess, xsDeleteCasesAccess, xsCloseCasesAccess,
        xsOverrideRecommendedCustodyLevel, xsOpenCasesAccess, xsCancelCasesAccess, xsImportArrestChargesAccess,
        xsAdd_EditChargesAccess, xsDeleteChargesAccess, xsCellAssignmentsAccess, xsOverrideCellCustodyAssignmentsAccess,
        xsReserveCellAccess, xsUnReserveCellAccess, xsOverwriteReservedCellAccess, xsBookInmateAccess, xsExpungementAccess,
        xsDeleteProperty, xsAddProperty, xsHousingUnit, xsReleaseProperty, xsViewProperty, xsFingerPrint,
        xsAddMedicalScreening, xsDeleteMedicalScreening, xsImportOffenseCharges, xsViewMedicalScreening,
        xsHeadCountDiscrepAccess, xHMsArchiveInmatesAccess, xsPrepareForDiscrepAccess, xsHMViewJuvenileInfoAccessLevel,
        xsViewVictimAccessLevel, xsDeleteCustodyAssess, xsAddEditCustodyAssess, xsViewCustodyAssess,
        xsHMUnArchiveInmatesAccess, xsAddSpecialRequirementsAccess, xsEditSpecialRequirementsAccess,
        xsDeleteSpecialRequirementsAccess, xsAddVictimAccessLevel, xsDeleteVictimAccessLevel, xsEditReleasedInmate,
        xsInmateHoldAccessLevel, xsCanEditBookDate;
    // The right "AddVisitorAsVic" of module HOLDMARK, written by the desk's main window.
    QString xsAddVisitorAsVictim;

    // --- sub-record numbers in hand
    QString xsPROPITEMNO, xsPROPERTYNO, xsHMCASENO, xsHMCHARGENO, xsHMMEDNO, xsHMEVNNO, xsVICMNINO, xsVISMNINO,
        xsEVNT_UNIQUEKEY;
    // The last sort expression given to SetSort.
    QString xsActualIndex;
    QString xsInmateRecordUniqueKey, xsInmateFullName, xsInmateName, xsCELLNO, xsMakeRecordPublic, xsCurrentOrder;
    // Property location state.
    QString xsActualLocDesc, xsActualLocCode, xsContainderDesc, xsActualContainerDesc;
    int xiActualLocKey = 0, xiActualLocationKey = 0, xiActualContainerKey = 0, xiContainderID = 0;
    // Account and report state.
    QString xsACCTNO, xsBankAccountNo, xsTransNo, xsBankName, xsTypeOfCheck, xsAccountNo, xsCellNORangeStart,
        xsCellNORangeEnd, xsRangeTimeStart, xsRangeTimeEnd;
    double xdInmateBalance = 0, xdBondOutAmount = 0, xdOutstandingBalance = 0, xdBondAmountLeftInAcct = 0;
    int xiInmatesCount = 0, xiLabelsAmount = 0, xiRowToStart = 0, xiColumnStart = 0, xiBankUniquekey = 0,
        xiInmatesOnJail = 0, xiGetCellKey = 0;
    plat::Money xcFedPaymentRange, xcCountPaymentRange;
    bool xbAllCells = false, xbIsRelease = false, xbCaseInserted = false, xbChargeInserted = false, xbLeoBond = false,
         xbJudgeBond = false, xbCaseBond = false, xbNewSuicidalTest = false, xbViewMode = false, xbInsertMode = false,
         xbPressok = false, xbBondOut = false, xbSubtractBondFromAccount = false, xbBuiltWithDBConnected = false,
         xbNewAssessment = false, xbNewAssessmentModify = false, xbCustodyAssessment = false, xbCustodyReClass = false,
         xbAllowNonWeekenersInmatesCkeckInOut = false;
    QByteArray xbToBeRelease;
    // The tables an expungement re-keys, in order (30 entries; two appear twice).
    std::array<QString, 30> aTablesToBeExpungment;
    // Shared setting Booking / KeepFromAtCellLevel, read at creation.
    bool FKeepFromAtCellLevel = true;
    // Whether the inmate-detail reports print the witness signature, its line
    // and its caption; False at creation and set by no command of the program.
    bool ShowWitnessSignatures = false;
    // The state query service the record window made on its Release tab;
    // none while it could not be made.
    std::shared_ptr<ICicService> cicService;
    bool JailDetailEnabled = false;

    // --- the signed-in user
    // Takes the authenticated login as the booking user and reads its booking
    // levels. An empty login is refused. Runs after every login of the access
    // module once both exist.
    void SignIn(const QString &ALoginName);
    // Forgets the user: nothing is written until the next SignIn.
    void SignOut();

    // --- operations
    // Posts tblHoldmark, then qryHMHisto, each only while editing or inserting.
    // An error is shown and gives False.
    bool SaveInmateRecord();
    // Orders the dataset by the expression: column names, each optionally
    // followed by ASC or DESC, separated by commas (anything else is refused).
    void SetSort(plat::Dataset &DataSet, const QString &Expression);
    // New rows start with these bits False.
    void SetHoldmarkLogicals();
    void SetMedLogicals();
    // FIRSTAPPEAR is True exactly while a new booking is being entered.
    void SetEventLogicals();
    void SetMoveLogicals();
    // Takes the booking in hand (tblHoldmark) off the work program: one
    // removal row with the user's employee key, now and the reason; the
    // inmate's open assignments are closed. Errors reach the caller.
    void CallProgramUnassignJMS(const QString &RemovalReason);
    // The victims list of the booking in hand: BOOKNO = :BOOKNO, and the case when given.
    void SetVictimsWhere(const QString &BookNo, const QString &CaseNo = QString());
    // Writes CASESPEND / CHECKEDIN of one booking; an error is shown.
    void SetInmateCasePendingFlag(bool Value, const QString &MNINo, const QString &BookNo);
    void SetInmateCheckedINorOUTStatusFlag(bool bSetFlag, const QString &sMNINo, const QString &sBookNo);
    // Reopens the main list's details: the charges and the released bookings of its current row.
    void RefreshDetailTablesInUse();
    // Links a detail dataset to a master by the master's fields (";"-separated
    // names that are the detail's parameters), when the link differs.
    // sIndex orders the detail only when it is a query that knows an index of that name.
    void SetupMasterDetail(plat::Dataset &dDataSet, const QString &sIndex, const QString &sField,
                           plat::Dataset *dsDataSource);
    // Links the child datasets to their masters: the cases, property, events,
    // victims, keep-from list, medical, movements, assessments and visitors
    // to the booking row in use; charges and dispositions to the case; the
    // event's persons and tickets to the event; the visits to the visitor.
    void SetJailMasterFields2();
    void TurnOnHMTables() {}
    // The columns of a booking row, current or released, in the order of the
    // table: the select list of every statement that reads a whole booking row.
    static const QString &BookingRowColumns();
    // Opens the agency configuration's logo, employee (visible persons only,
    // by name), agency and choice tables that the booking screens look up.
    void TurnOnMastCFGTables();

    // The main list reads the current bookings ("HOLDMARK") or the released
    // ones ("HMHISTO"); no other table name is taken.
    void SetMainGridTableName(const QString &TableName);
    // The search condition of the main list: empty, or conditions each
    // beginning with AND over the list's columns whose values are all bound
    // parameters (`:NAME`, given in Values). Quoted text, comments, statement
    // separators and macros are refused, so no typed value can reach the SQL.
    void SetMainGridUserFilter(const QString &Condition, const plat::ParamList &Values = {});

    // --- keep-from lists
    // Whether sEnemyMNINo is on the keep-from list of sInmateMNINo: a row of
    // the inmate's own list (VORNID) naming that person (KPF_MNINO), written
    // in any booking. One direction only: a row on the other person's list
    // naming the inmate does not count. Callers set xsHMMNINO to the inmate
    // first.
    //
    // Fails closed. The desk asks this before it admits a visitor (check-in,
    // the waiting list, adding a visitor), so a failed read must never pass
    // for "not on the list": a database error is shown as a warning (the
    // error's text + " On : TdtmHoldmark.EnemyExistOnInmateKeepFromList") and
    // plat::AbortError is thrown, which ends the calling command refused. The
    // answer is never False because of an error.
    bool EnemyExistOnInmateKeepFromList(const QString &sInmateMNINo, const QString &sEnemyMNINo);
    // Puts another current inmate, chosen in dlstKpFromInm, on the list of
    // the inmate in hand (xsHMNO, xsHMMNINO): one row, stamped with the
    // signed-in user and the time. Refusals (no other inmates, an empty
    // booking number, a booking already on the list) are shown and answer
    // True; an inmate of the same cell is added only after a Yes. False when
    // the officer said No or an error was shown.
    bool AppendToKPFROMList();
    // Puts a person picked in the person index on the list of the inmate in
    // hand and the inmate on the person's list, and marks the person's
    // current booking KPFROM: all three or nothing, in one transaction on
    // dbJAIL. The inmate himself and a person already on the list are
    // refused; an inmate of the same cell is added only after a Yes. Errors
    // are shown.
    // InTransaction runs inside the add's transaction, before its writes (the
    // caller's right asked again, the caller's own writes); a throw there
    // stores nothing and is shown as a failure.
    void AddKpFromFromMNI(const std::function<void()> &InTransaction = {});
    // Whether the person has a current booking; BookNo is not used. An error
    // is shown and answers False.
    bool CurrentlyInJail(const QString &BookNo, const QString &MNINo);
    // calcInJail of qryKpFrom and qryDeletedKeepFrom. It runs while a grid
    // paints, so an error is only logged (local error log), never shown.
    void qryKpFromCalcFields(plat::Dataset &DataSet);

    // --- look-ups and checks
    // Guards (a refused action follows a True or False answer): a database
    // error is shown and plat::AbortError thrown, so the guarded action is
    // refused and never allowed by a failed read.
    bool ExistOnInmatesList(const QString &sMNINo);
    bool ExistInJailBefore(const QString &sAddMni);
    bool ExistOnInmateVictimsList(const QString &sVictimMniNo, const QString &sInmateMNINo);
    bool ExistOnInmateVisitList(const QString &sVisitorMniNo, const QString &sInmateBookNo);
    bool InmateVisitorsAreCurrentlyVisiting(const QString &sBookNo);
    bool InmateVisitorsHadVisitationLogs(const QString &sBookNo, const QString &sVisitorMnino);
    // Release checks: True when nothing is outstanding (no issued item still
    // out; no victim to notify). False after an error (shown), so the release
    // warning shows; with Raise the error goes to the caller instead.
    bool IssuedPropertyReturned(const QString &sBookNo, TCheckFailure OnFailure = TCheckFailure::Answer);
    bool InmateVictimsNeedToBeNotify(const QString &sBookNo, TCheckFailure OnFailure = TCheckFailure::Answer);
    // Single values; empty after an error (shown).
    QString GetInmateCellNo(const QString &sBookNo, const QString &sFacicode);
    QString GetInmateFullName(const QString &sBookNo);
    QString GetPropertyType(const QString &sGroupID);
    QString GetLastReclassDate(const QString &sBookno);
    // The sum of the field over the open dataset (nulls count 0); left at its end.
    static qlonglong GetFieldIntSum(plat::Dataset &sTable, const QString &sFieldName);

    // --- child records of the booking in hand (xsHMNO, xsHMMNINO)
    // The add operations ask "Add new <kind> record?", number the new row
    // and leave it in insert state for the screen to complete and post
    // (AddEventRec and AddDispositionMove post their rows). A refusal, a No or
    // a shown error answers False. Every cascade of a delete runs in one
    // transaction on dbJAIL after the last Yes: all of it or nothing.
    bool AddCaseRec();
    // The first save of a new case (qryCases in insert, whichever command
    // posts it): its number drawn again inside the save's transaction (the
    // one shown since Add was a proposal) and once more when another
    // workstation took it, with its "Add Case Record" log row and, when the
    // booking has no pending one, its first-appearance move, all in the case's
    // own transaction.
    void InsertNewCase(plat::Dataset &Cases, const std::function<void()> &Write);
    static const QString kFirstAppearanceDest;
    bool AddCharges();
    bool DeleteCharges();
    // Errors reach the caller.
    bool DeleteDispo();
    // The disposition move of the disposition in hand (qryHMDispo): the
    // facility first (asked when the booking has none; false when the
    // officer picked none), then the move in a transaction of its own,
    // numbered inside it. A failure is shown and answers false.
    bool AddDispositionMove(const QString &sBookNo, const QString &sMNINo);
    // The facility a disposition move gets: the booking's, or one the officer
    // picks (the booking row takes it too). False when none was picked.
    bool DispositionMoveFacility(QVariant &FaciCode, QVariant &Facility);
    // The disposition move written inside the caller's transaction, its number
    // drawn there and again when another workstation took it. Errors reach
    // the caller.
    void WriteDispositionMove(const QString &sBookNo, const QString &sMNINo, const QVariant &FaciCode, const QVariant &Facility);
    // Asks every question first (the charges question only when the case has
    // charges), then deletes the case with its charges, victims, dispositions
    // and the movements linked to them and to the case; recomputes CASESPEND.
    bool DeleteCaseRecord(const QString &sBookno, const QString &sCaseNo);
    // The bare statements; errors reach the caller.
    void DeleteCaseVictims(const QString &sBookno, const QString &sCaseno);
    void DeleteCaseCharges(const QString &sBookno, const QString &sCaseno);
    // Posts the event and the inmate as its first person together.
    bool AddEventRec();
    // Deletes the event in hand; refuses one with persons. True when it went.
    bool DeleteEventRec();
    // One person of the event in hand, or, for the event's own inmate, the
    // whole event: its persons, incident and the events generated from it.
    // After the questions, one transaction: InTransaction (the caller's
    // right checked again, its log row and follow-up deletions) runs first
    // inside it, and a throw there stores nothing. Errors reach the caller.
    bool DeleteIncPerson(const std::function<void()> &InTransaction = {});
    bool AddMedScreeningRec();
    bool DeleteMedScreeningRec();
    bool AddPropertyRec();
    bool AddPropItems(bool ShowMessage);
    // Refused while the record has items; frees one place of its storage location.
    bool DeletePropertyRec();
    bool DeleteTransportationRec();
    // Refused while the visitor is visiting (as stored, not only as shown).
    void DeleteVisitorRec();
    // True when the current case is cancelled or no longer active; sMessage
    // then holds the supervisor text. An error counts as closed.
    bool CaseCloseOrCancel(QString &sMessage);
    // Writes the booking's CASESPEND from its open cases; True when any is
    // open. An error is shown and answers False; with Raise it goes to the caller.
    bool CheckIfCasesPending(TCheckFailure OnFailure = TCheckFailure::Answer);
    // Completes the booking's pending first-appearance movements.
    bool SetPendingInmMovesDone(const QString &sHMNO, const QString &sMNINO);
    int GetAmountOfTickets(const QString &sBookno, const QString &sEventNo);

    // --- victims and visitors from the person index
    // The victim picked in the person index onto the victims list of the case
    // in hand, with the relationship chosen in lkpdlgRelationship.
    bool AddVictimFromMNI();
    // Appends and posts the victim row; a cancelled relationship list leaves no row (False).
    bool AppendVictimFromMNI(const QString &sVictimMNINO);
    void ViewVictimMNIRecord();
    // The visitor picked in the person index onto the inmate's visitor list,
    // through the visitation desk's AddVisitor (AddVisitorService).
    void AddVisitorRec(const QString &sCaller, const QString &sUserName, const QString &sDescription,
                       const QString &sInmateMNINo);
    // Whether the person has a ban row (the strongest one counts: permanent,
    // else the latest expiry). A guard: a failed read is shown and ends the
    // asking command (plat::AbortError), never "not banned".
    bool ExistOnBanList(const QString &sAddMni, QDateTime &ldExpiredDate, bool &lbPermanentBan);
    // A permanent ban always counts; another only before its expiry day.
    bool VisitorIsBanned(const QString &aPotentialVisitor);
    // The current qryVisit row takes the person's data, current address and
    // newest frontal mug shot from the index.
    void UpdateVisitorRecordWithMNIData(const QString &sVisitorMNINo, const QString &sUserName);
    // The booking row takes the person's newest picture of the type when it differs.
    bool Synch_MUG_W_MNI(const QString &sMNINO, const QString &sImageType, const QString &sMessage, bool bShowMessage);
    // The person's newest picture of the type; empty when none (or after a shown error).
    QByteArray GoGetPersonMugShot(const QString &sMNINo, const QString &sMug_Type);
    // The list the relationship of a new victim is chosen from (tblCfgRelationship).
    plat::LookupRequest lkpdlgRelationship;
    // The visitation desk's AddVisitor, wired by the application: the booking
    // side cannot reach the desk's units.
    std::function<void(const THMVisitorToAdd &, TQvSQLDatabase *dbMNI, TQvSQLDatabase *dbJAIL, const QString &sVisitorMNINo)>
        AddVisitorService;

    // --- new bookings and the person index
    // A new booking: after a Yes, the next booking number ("HMN") and a new
    // booking row that the inmate record window completes. A failed number
    // refuses it (False) and writes nothing; a window that does not complete
    // the row leaves no booking. True also after a No.
    bool AddInmateRecord();
    // Fills the new booking row from the person (arrival time, identity,
    // address, flags, mug shot) and stores it together with its first
    // check-in and, when visits are not allowed by default, its open
    // visitation restriction, and marks the person in jail: all or nothing.
    // A person booked meanwhile is refused inside the transaction. What the
    // caller adds to the same transaction (its log row) runs before the commit.
    bool AppendInmateFromMNI(const QString &sInmateMNINO, const std::function<void()> &AlsoInTransaction = {});
    // Brings the booking row in use up to the person index, asking for each
    // warning flag that differs; the row is left in edit for the caller to post.
    bool UpdateInmateRecordWithMNIData(const QString &sMNINo, bool bInmateRecordIsRelease, bool bRecordInViewMode);
    bool SetInJailOnMNI(bool sInJail, const QString &sMNINO);
    // Under the agency's juvenile suspect age today.
    bool CheckIfJuvenile(const QDateTime &sDOB);
    bool HasMugShotButNotFrontal(const QString &sMNINo);
    void SetLatestMugShotImageType(const QString &sMNINo);
    // The inmate record window; none: a new booking cannot be completed.
    IInmateRecordView *InmateRecordView = nullptr;
    // The progress window of the module's long work (and of the cell
    // module's); none: no progress is shown.
    IHoldmarkProgress *HoldmarkProgress = nullptr;

    // --- case status, bond totals and visitor permission
    // On the current case: 0 opens, 1 closes, 2 dismisses (a sentenced case
    // after a Yes), 3 and 4 turn bond and fine satisfaction over (unset counts
    // as not satisfied), 5 marks the first appearance done with the booking's
    // pending first-appearance movements. A No leaves the case as it was.
    void OpenCloseOrCancelCase(int iWhatToDo);
    // The module's own handler before a case is edited (qryCases' beforeEdit
    // until a screen puts another in its place): the three bond totals are
    // cleared, to be summed again after the post.
    void qryCasesBeforeEdit(plat::Dataset &DataSet);
    // The booking's three bond totals, summed by the database over its cases,
    // into xcBONJUDAMOUNTTOTAL, xcBONLEOAMOUNTTOTAL and xcBONDAMOUNTSTOTAL.
    // Run after every change of the case list, never per drawn row.
    void CalculateCaseBondTotals();
    plat::Money xcBONJUDAMOUNTTOTAL, xcBONLEOAMOUNTTOTAL, xcBONDAMOUNTSTOTAL;
    // The case datasets read again, and the arrest report's when one is open.
    void RefreshCaseReleatedTables();
    // The one movement of the disposition takes its next date and comments;
    // a failure is shown and answers false.
    bool EditDispositionMove(const QString &sUniqueKey);
    // The same inside the caller's transaction; errors reach the caller.
    void UpdateDispositionMove(const QString &sUniqueKey);
    // On the current visitor: 0 allows (after the override question while a
    // disallowance runs), 1 disallows (with the expiry question). A banned
    // visitor is refused.
    void AllowOrDisallowVisitor(int iWhatToDo);
    bool SetDisallowExpirationTime();
    bool CheckForDisallowExpirationTime();
    // The disallowed-visitation expiry window of the desk, wired by the
    // application; nullopt when cancelled.
    struct TDisallowExpiry {
        QDate ExpirationDate;
        QTime ExpirationTime;
        QString Comments;
    };
    std::function<std::optional<TDisallowExpiry>(const TDisallowExpiry &)> ShowDisallowedExpiration;
    // What the case refresh needs of an open arrest report; none in this program.
    std::function<void()> RefreshArrestReportCharges;

    // --- arrest reports and expungement (dmHoldmarkArrestImport.cpp, dmHoldmarkExpungement.cpp)
    // Imports the arrest report in hand (dtmJailArrest) into the current case
    // of qryCases: the arrest's identity and bond, the charges at Bookmarks
    // of qryArr_Afss (in that order) and the report's victims, with a log row
    // each; all of it in one transaction, or nothing. The report is then
    // stamped with the booking number; a failure there only warns. Needs the
    // right IMPORT_CHARGES "FA". False after a shown error.
    bool ImportArrestCharges(const QList<qint64> &Bookmarks);
    // An active case of the booking in hand (xsHMNO, xsHMMNINO) carries the
    // arrest report while the current case of qryCases does not: a report is
    // imported into one case only. The import asks again inside its
    // transaction. Errors reach the caller.
    bool ArrestReportInAnotherCase(const QString &ArrestNo);
    // The refusal for such a report.
    static QString ArrestReportInAnotherCaseText(const QString &ArrestNo);
    // Lets the user pick the expungement record (a person whose first, middle
    // or last name is "EXPUNGE", "EXPUNGED" or "EXPUNGEMENT", with a date of
    // birth) and hands the booking in hand to it. Needs the right EXPUNGEMENT
    // "FA". sMNINo is not consulted. False when refused or after a shown error.
    bool ExpungmentOfInmate(const QString &sMNINo);
    // Re-keys every row of the booking in hand (xsHMNO) that carries the
    // inmate's number (xsHMMNINO) to sSelectedMNINo, copying that record's
    // identity into the rows that hold one, over aTablesToBeExpungment in
    // one transaction: every table or none. Errors reach the caller.
    bool GoExpungeInmateRecords(const QString &sSelectedMNINo);

    // --- release of an inmate (the booking in hand: tblHoldmark open on
    // xsHMNO / xsInmateRecordUniqueKey, its rows locked by the caller)
    // The whole release in one transaction on dbJAIL, which the person index
    // shares: the property released to ReleaseToName, the issued property
    // returned, GoReleaseInmate and the closing of the jurisdiction's billing
    // period (CloseBillingRecord). A failure anywhere is shown, leaves
    // everything as it was and answers False. Needs the release right ("FA").
    // InTransaction runs last inside the release's transaction (the caller's
    // own rows that stand or fall with the release).
    bool ReleaseInmate(const QString &OfficerName, const QString &OfficerNo, const QString &ReleaseToName,
                       const std::function<void()> &InTransaction = {});
    // The release steps, inside the caller's transaction: person index,
    // movements, reservation, watches (with an officer-log row each), visits,
    // cell and bed, check-out, program assignments, the move to history and
    // the removal of the current row. An error is shown and ends the caller's
    // command (plat::AbortError) so that its transaction rolls back.
    void GoReleaseInmate();
    // Appends the row under xbToBeRelease of the source to the destination,
    // field by name (not FullName, ConfinmentDays), NAMERELEAS True and
    // ACCOUNT False, and posts it. Errors reach the caller.
    void MoveReleaseInmateToHistory(plat::Dataset &xSource, plat::Dataset &xDestination);
    // Every issued item of the booking marked returned; False after a shown error.
    bool ReturnIssuedPropertyOnInmateRelease(const QString &Bookno);
    // Errors reach the caller.
    bool InmateHasSealedCases(const QString &bookingNumber);
    // The person's active-warrant flag; False without a person-index row or
    // after a shown error; with Raise the error goes to the caller.
    bool InmateHasWarrants(const QString &sMNINo, TCheckFailure OnFailure = TCheckFailure::Answer);
    // An uncancelled case of the booking in hand without bond; True after a
    // shown error, so that the release it guards is refused; with Raise the
    // error goes to the caller.
    bool AnyCaseNoBond(TCheckFailure OnFailure = TCheckFailure::Answer);
    // Days from the booking to its release (or today), to the nearest whole
    // day (a half to the even one), positive; 0 while stable is edited or has
    // no booking date. The two dates take no part.
    int GetDaysServe(const QDateTime &dRelDate, const QDateTime &dBookDate, plat::Dataset &stable);
    // The person's stays counted by one of the module's statements (qryGetTimesInJail stays open).
    enum class TTimesInJail { ReleasedBookings, AllBookings };
    int GetTimesInJail(TTimesInJail sSQLStatement, const QString &sMNINo);
    void TurnOnHMQueries();
    // The booking main window pointed at the released booking, after the commit.
    std::function<void(const QString &BookNo)> ShowReleasedBooking;

    // --- commissary vendors
    // Hands the booking's identity, housing, dates and federal and trusty
    // flags to every active vendor whose interface type is "Synch", through
    // the vendor's library (booking/qvCommissaryVendorAbi.h): loaded from the
    // library folder for the call and unloaded after it. The key sent is the
    // person number, or the booking number when the shared setting Commissary
    // "SendXKeyToVendorFile" is not "MNINO". A library that is not a bare file
    // name or cannot be loaded is shown as an error and the next vendor is
    // served; one without the export is passed over. Other errors are shown
    // as a warning; nothing reaches the caller, whose own work stands.
    void SynchInmateInfoForCommissaryVendor(const QString &sBookno, const QString &sMNINo, bool bTriggerByInmateCheckout);

    // --- property locations, containers and items (dmHoldmarkProperty.cpp)
    // The current storage location of the jail configuration (tblCFGPROPL)
    // has room: a capacity of at least one and fewer on it than that.
    bool PropLocationAvailable();
    // One more on the location and its availability recomputed, together in
    // one transaction. A full location takes nothing (False); a location that
    // keeps no count (ONLOC null) is left alone. An error is shown (False).
    bool AddToNewPropertyLocation(int iLocKey);
    // One fewer, never below empty, and the availability recomputed, together.
    bool SubtractFromLocation(int iLocKey);
    // A container taken into use on the location: the same rule as
    // AddToNewPropertyLocation (errors shown as an error box).
    void IncrementContainersInUse(int iLockey);
    // The container is free again.
    void SubstracItemFromContainer(int iLockey, int iContainerKey);
    // The items of the current property record leave their location and container.
    void ClearAsignContainersFromPropItems();
    // Before an item is saved: each missing part of the current item is told
    // in an information box (False). Users without full booking and
    // add-property rights, and released records, are not checked.
    bool CheckForCompletePropertyItemInformation(int iQty, const QString &sDescription);
    bool CheckForCashPropertyItemOnInmatePropertyRecord(const QString &sBookno, const QString &sPropertyNo);
    // Marks the record's unreleased items released to the person now; items
    // released before keep their name and time. Errors reach the caller.
    void GoReleasePropertyItems(const QString &sBookno, const QString &sPropertyNo, const QString &sName,
                                const QString &sMNINO);
    // The person picked in the person index receives the property record
    // ("PROPRELTO") or the current item ("PROPITEMRELTO").
    void AddPropertyReleasePerson(const QString &sCaller, QString &sPropertyReleasePersonName,
                                  QString &sPropertyReleasePersonMNINo);
    bool AppendFromMNIForPropertyRelease(const QString &sSender, const QString &sMNINo, QString &sName);
    // Removes the item's pictures; True when the statement ran.
    bool DeletePropItemImage(const QString &sPropItemUniqueKey);

    // --- display texts of the booking datasets (dmHoldmarkDisplayTexts.cpp)
    // Days of a stored duration (day fractions, to the whole minute) as "%dd".
    static QString DaysText(double Value);
    // Texts of the handlers no field of the module is bound to, for the
    // screens that bind them.
    static QString PFieldDateDisplay(const QVariant &Value);
    static QString PFieldTimeDisplay(const QVariant &Value);
    // "NOT ASSIGNED" without a cell.
    static QString CellNoText(const QVariant &CellNo);
    // "WAR" with a warrant, else "N/A".
    static QString WarrantText(const QVariant &WarrantLkp);
    // Empty for a zero (or missing) date or time.
    static QString ZeroDateBlankText(const QVariant &Value);
    void qryHoldmark_MainGridCalcFields(plat::Dataset &DataSet);

    // --- inmate count captions (dmHoldmarkCounts.cpp)
    // Counts the facility's inmates (xsFacilityID) into the booking window's
    // tab captions and status text, then selects tab iGridIndex. Without a
    // view only xiInmatesOnJail is kept. A failure is told, once.
    void UpdateTabsInmatesCountCaption(int iGridIndex);
    IInmateCountView *InmateCountView = nullptr;

    // --- transaction log and the module's own logs
    // One JAILTRANSLOG row with "Holdmark Module" in NOTE1 and the booking
    // user in USER_ID and USER_KEY. Without a signed-in user no row is written
    // and the failure is shown as any other failure of the log.
    void WriteHoldmarkTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                               const QString &Event_Table, TqvTransEventType Event);
    // The same row as part of the open transaction of the write it records:
    // a failure (no signed-in user included) is thrown, so that the write is
    // rolled back with it.
    void WriteHoldmarkTransLogInTransaction(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                            const QString &Event_Table, TqvTransEventType Event);
    // One ErrorLog row; errors reach the caller.
    void ErroLoggingEntry(const QString &sDescription, const QString &sModule, const QString &sPlace);
    // One line (sOn, the date, the time, sWhat; no separators) appended to the
    // performance log; errors reach the caller (EHoldmarkError).
    void WritePerformanceLog(const QDate &dDATE, const QTime &tNOW, const QString &sWhat, const QString &sOn);
    // The performance log: beside the local error log, named after the program.
    static QString PerformanceLogFileName();

    // --- interfaces
    TUserInformation GetCurrentUser() override;
    QString GetLogModuleName() override;
    plat::Dataset *GetLogTable() override;
    TQvSQLDatabase *GetDatabaseConnection() override;
    TFacilityInformation GetFacility() override;

    void DataModuleCreate();

    static const QString kModuleName;

private:
    void CreateBookingChildDatasets();
    // The display texts and the calculated days of the booking datasets.
    void SetDisplayTexts();
    void PropertyAfterScroll();
    void EventAfterPost();
    // A look-up's count; errors reach the caller.
    qlonglong CountOf(plat::Dataset &query, const QString &sql, const plat::ParamList &params);
    bool GuardCount(const char *routine, const QString &suffix, const QString &sql, const plat::ParamList &params);
    void AllDataSetsAfterInsert(plat::Dataset &DataSet);
    void StampBookingRow(plat::Dataset &DataSet);
    void BuiltWithDBConnectedGuard(const QString &message);
    void MainGridAfterScroll();
    void MasterDetailTimerFired();
    void VisitAfterScroll();
    void SetBooleans(plat::Dataset &DataSet, const QStringList &fields);
    void WriteFlag(const char *routine, const QString &column, bool value, const QString &MNINo, const QString &BookNo);
    void RequireUser() const;
    void RegisterAfterLogin();
    QString LoginPerNo(const QString &login);
    bool ReadKeepFromAtCellLevel();
    // Key and entry day and time of a new row (keep-from types).
    void qryHMDispoAfterInsert(plat::Dataset &DataSet);
    // Whether the person has a current booking (qryGeneric2, left open); errors reach the caller.
    bool PersonHasCurrentBooking(const QString &MNINo);
    // qryKpFrom open on the list of the inmate in hand.
    void OpenKeepFromOfInmateInHand();
    // The chosen row of qryHoldmarkInm onto the list; False after a No.
    bool AppendChosenInmate();
    void SetUserAbort();
    // After a release that did not commit: the booking rows read again.
    void RefreshAfterFailedRelease();

    // The sub-record numbering module, made on first use.
    TdtmJailGetNextNumber &NextNumbers();
    // The child dataset open on the booking in hand (or the case in hand).
    void EnsureOpen(plat::Dataset &DataSet, const QString &ParamNames, const QVariant &Values);
    // A text cut to what the column written to holds.
    void SetText(plat::Dataset &DataSet, const QString &Field, const QString &Value);
    TQvMSQuery *m_caseBondTotals = nullptr;
    bool m_guardShown = false;
};

extern TdtmHoldmark *dtmHoldmark;

// The booking module, for work that cannot go on without it; throws a
// database error ("The booking data module is not open.") when none is open.
TdtmHoldmark &OpenHoldmark();

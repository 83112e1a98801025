#pragma once

#include "foundation/utTransLog.h"
#include "platform/db/DataSource.h"
#include "platform/seam/LookupDialog.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class TQvConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;
namespace plat {
class Dataset;
}

// The answer of UpdateVisitorLog.
enum TSetVisitingResult : quint8 {
    svrFail = 0,        // refused or cancelled; nothing was written
    svrSuccess = 1,     // the visitor was checked in (or out)
    svrAddToWaiting = 2 // every usable booth is full and the officer chose the waiting list; nothing was written
};

// The windows of check-in and check-out as the data module reaches them: it
// includes no widgets. Each module starts out with the program's windows
// (ProgramCheckInDialogs, which InstallCheckInDialogs of fmSelectBooth fills);
// tests put their own in.
struct TCheckInDialogs {
    // The booth choice over the open booth list; true on OK with the chosen booth's name.
    std::function<bool(plat::Dataset &booths, QString &BoothName)> SelectBooth;
    // The choice among several of today's scheduled visits: the row that is
    // current when it returns is the one chosen.
    std::function<void(plat::Dataset &scheduled)> SelectScheduledVisit;
    // A time of day on the default's date; it cannot be cancelled.
    std::function<QDateTime(const QString &Caption, const QString &Instructions, const QDateTime &Default)> GetTimeEntry;
};

// The program's windows, copied by every data module made after they are put in.
TCheckInDialogs &ProgramCheckInDialogs();

// The grids' data sources (dtsVisit follows tblVisit from page to page).
using TPXDataSource = plat::DataSource;

// The visitation desk's data module: the desk's two connections, the lists the
// main window shows (current and released inmates, the selected inmate's
// visitors, all visitors, banned visitors, currently visiting, waiting list,
// the selected visitor's log), the booth and waiting-list queries of check-in,
// the ban-history statements, the desk's login and facility state, small
// look-ups and the desk's transaction-log writer. One application-wide
// instance, dtmVisit, made at start-up after the booking data module.
//
// Every date and time reaches SQL as a bound value: the lists that depend on
// the moment bind the clock's now (or today) as they open. The inmate list and
// the currently-visiting list carry the remaining visit time of the jail
// database's functions fnqv_InmateDayVisitLeft and fnqv_InmateWeekVisitLeft.
class TdtmVisit : public QObject {
    Q_OBJECT
public:
    // Reads the workstation's settings file (EIniFileException when there is
    // none) and looks up the connection strings of the jail and index databases.
    explicit TdtmVisit(QObject *owner = nullptr);
    ~TdtmVisit() override;

    // --- connections
    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJail = nullptr;
    // Connected only around a person pick.
    TQvSQLDatabase *dbMNI = nullptr;

    // --- look-up dialogs, shown through plat::LookupDialog (ExecuteLookupDialog)
    // over the jail configuration's facility and relationship tables.
    plat::LookupRequest dlstSelectFaci;
    plat::LookupRequest lkpdlgRelationship;

    // --- the lists
    // The selected inmate's visitors (INM_BOOKNO); macro IsVisitingFilter.
    TQvMSQuery *qryFilteredVisit = nullptr;
    // Every visitor-list row of the facility (FACICODE); macro UserFilter.
    TQvMSQuery *qryAllVisitors = nullptr;
    // One banned row per person of the facility whose ban is permanent, has no end or is not yet
    // expired (FACICODE); macro UserFilter.
    TQvMSQuery *qryBanVisitors = nullptr;
    // Current inmates with their remaining visit time and their cell's visiting
    // hours; macro UserFilter (SetInmateFacility gives it the facility).
    TQvMSQuery *tblHoldmark = nullptr;
    // Released inmates; macro UserFilter.
    TQvMSQuery *qryJailHistory = nullptr;
    // The visits of one visitor with one booking, the latest first (BOOKNO, VVORNID).
    TQvMSQuery *qryVSTLog = nullptr;
    // Open visits of the facility with the inmates' remaining visit time (FaciCode).
    TQvMSQuery *qryCurrentlyVisiting = nullptr;
    // Waiting rows of the facility in order of arrival (FaciCode).
    TQvMSQuery *qryWaitingList = nullptr;

    // --- counts and booths of check-in
    TQvMSQuery *qryOnWaitingList = nullptr;            // Counted (HMVisitPKey)
    TQvMSQuery *qryVisitorsInBooth = nullptr;          // Counted (FaciCode, Booth)
    TQvMSQuery *qryInmateInBooth = nullptr;            // Booth (BookNo, FaciCode)
    TQvMSQuery *qryAvailableBooths = nullptr;          // VisitorsIn, ... (BookNo, FaciCode, FaciUniqueKey)
    TQvMSQuery *qryMultiCheckBoothAvailable = nullptr; // Available, PassesUsed (BookNo, FaciCode, FaciUniqueKey, BoothName)

    // --- bans
    // Every visitor-list row of one person, edited in place (VVornId).
    TQvMSQuery *qryUpdateBannedVisitors = nullptr;
    TQvMSQuery *qryExpiredBanVisitorsHistory = nullptr;
    // Plain statements (no record locks): run with ExecSQL.
    plat::Dataset *qryAddBanHistory = nullptr;
    plat::Dataset *qryUpdateBanHistory = nullptr;
    plat::Dataset *qryGetCurrentBanHistoryRecord = nullptr;

    // --- logs and scratch
    // Opened only to append to: it reads no rows.
    TQvMSQuery *qryJailTransLog = nullptr;
    TQvMSQuery *qryGeneric = nullptr;
    TQvMSQuery *QryGeneric2 = nullptr;
    TQvMSQuery *QryGeneric3 = nullptr;

    // --- data sources of the grids
    TPXDataSource *dtsFilteredVisit = nullptr, *dtsVSTLog = nullptr, *dtsHoldmark = nullptr, *dtsJailHistory = nullptr,
                  *dtsAllVisitors = nullptr, *dtsBanVisitors = nullptr, *dtsWaitingList = nullptr,
                  *dtsCurrentlyVisiting = nullptr, *dtsExpiredBanVisitorsHistory = nullptr, *dtsJailTransLog = nullptr,
                  *dtsqryGeneric = nullptr, *dtsqryGeneric2 = nullptr, *dtsqryGeneric3 = nullptr;
    // Always shows tblVisit.
    TPXDataSource *dtsVisit = nullptr;

    // The visitor list of the active page: qryFilteredVisit, qryAllVisitors or
    // qryBanVisitors. Every command on "the visitor" means its current row.
    TQvMSQuery *tblVisit = nullptr;
    // Points tblVisit and dtsVisit at one of the three visitor lists; any other
    // dataset is refused (std::invalid_argument).
    void SetTblVisit(TQvMSQuery *visitorList);

    // The inmate list in use: tblHoldmark or qryJailHistory.
    QPointer<plat::Dataset> xtTableInUse;

    // --- the desk's state
    // Why the site cannot be written (CheckSiteWritable at start-up); empty when it can.
    QString xsWriteRefusal;
    QString xsPXLoginName;
    QString xsPXAccessLevel;
    QString xsFACICODE, xsFACIDESC, xsFACIUKey;
    QString xsAddVisitorsAccess, xsAllowOrDisallowAccess, xsDeleteVisitorsAccess, xsCheckInVisitorsAccess,
        xsCheckOutVisitorsAccess, xsHMViewJuvenileInfoAccessLevel;
    QString xsAddVisitorAsVictim;
    QString xsDateStart, xsDateEnd, xsTimeStart, xsTimeEnd, xsDormStart, xsDormEnd;
    QString xsPXINMHMN;
    QString xsPXVISMNI;
    bool xbUserAbort = false;
    bool xbBanVisitors = false;
    bool xbAllowBanVisitors = false;
    bool xbPermanentBan = false;
    QDateTime xdExpiredDate;
    bool xbIsRelease = false;
    // Blink colour of suicide-watch rows: red (255) or black (0).
    int xsSuicideColor = 0;

    // --- operations
    // Fills CalculatedRemainingToday and CalculatedRemainingWeek of the current
    // tblHoldmark row: the row of qryCurrentlyVisiting for the same booking
    // (the inmate is in a booth) gives the smaller of its day and week values
    // and its week value; without one the inmate row keeps its own day and week values.
    void UpdateVisitTimeRemaining();
    // Days served of the dataset's current row (fields BookDate and RelDate; the
    // two dates given are not used): 0 while editing or inserting or without a
    // booking date; else the days from BookDate to RelDate (or to today without
    // one), rounded to the nearest whole day, a half to the even one, as a
    // positive number.
    int GetDaysServe(const QDateTime &dRelDate, const QDateTime &dBookDate, plat::Dataset &stable);
    // The calculated fields of a released-booking dataset that declares DaysServe,
    // IMGFLAG, TYPEOFINMATE and workrelcolor (qryJailHistory declares none).
    void qryJailHistoryCalcFields(plat::Dataset &DataSet);
    // Turns the dataset's client filter off, sets its text and turns it on when sSwitch.
    void FilterSwitch(bool sSwitch, plat::Dataset &sTable, const QString &sCondition);

    // The inmate list of one facility: UserFilter of tblHoldmark or qryJailHistory
    // becomes the facility condition with the code bound; the list is left closed.
    void SetInmateFacility(plat::Dataset &inmates, const QString &faciCode);

    // Look-ups. A database error is shown (message and routine) and ends the
    // command that asked with a silent abort: no answer is given that a guard
    // could take for "allowed".
    bool ExistInJailBefore(const QString &sAddMni);
    bool ExistOnInmatesList(const QString &sAddMni);
    bool ExistOnInmateVictimsList(const QString &sVictimMNINo, const QString &sInmateMNINo);
    bool ExistOnInmateVisitList(const QString &sVisitorMNINo, const QString &sInmateBookNo);
    bool ExistOnVisitListForBan(const QString &sAddMni);
    bool InmateVisitorsAreVisiting(const QString &sBookNo);
    bool InmateVisitorsAreCurrentlyVisiting(const QString &sBookNo);
    // Whether the current booking takes visits (ALLOWVISIT, read now: a
    // visitation restriction turns it off). A booking not found answers True.
    bool InmateVisitsAllowed(const QString &sBookNo);
    // Whether a visitor of the booking could be seated now: a booth it may use
    // (qryAvailableBooths) has a seat free.
    bool CanBeSeated(const QString &sBookNo);
    // The refusal of a check-in for an inmate under a visitation restriction.
    static QString RestrictedInmateText(const QString &inmateName);

    // One JAILTRANSLOG row: NOTE1 "Parlane Module", USER_ID the desk's login,
    // USER_KEY its employee number. By the desk's convention Key1 is the
    // visitor's person number, Key2 the booking number, Key3 the inmate's.
    void WriteParlaneTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                              const QString &Event_Table, TqvTransEventType Event);
    TqvTransEvent ParlaneTransEvent(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                    const QString &Event_Table, TqvTransEventType Event);

    // --- check-in and check-out
    // "VISITING" checks the current visitor of tblVisit in, "COMPLETE" checks it
    // out; any other text answers svrFail. sBooth empty: a booth is chosen;
    // holding a name (a later visitor of a walk): that booth is used. On success
    // it holds the booth used. Every question comes first; the writes are then
    // one transaction on dbJail, in which the booth's room is counted again and
    // the "Check In Visitor" or "Check Out Visitor" row of the transaction log
    // is written; a booth another officer filled meanwhile is chosen again. A
    // failure is shown and answers svrFail with nothing written.
    TSetVisitingResult UpdateVisitorLog(const QString &sCaller, QString &sBooth);
    // After a write that failed: the visitor, visiting, waiting and visit-log
    // lists are read again.
    void RereadListsAfterFailedWrite();
    // Whether every database of the site takes a write: a table made in each and
    // rolled back. Answers the message naming the first that refuses, and why;
    // empty when all of them take it.
    QString CheckSiteWritable();
    // End minus start as "hh:nn:ss"; the hours may exceed 23, a negative span
    // is written with a leading "-". The values are clock readings.
    QString ElapsedTime(const QDateTime &dStartTime, const QDateTime &dEndTime) const;
    // Whether the present time of day lies in today's visiting hours of the cell
    // of the inmate of tblVisit's row (both ends included). Outside them
    // sMessage says so; without a booking or cell row it is left as it was.
    bool VisitOnTimeFrame(QString &sMessage);
    TCheckInDialogs CheckInDialogs;

    // Runs one of the plain statements (qryAddBanHistory, qryUpdateBanHistory)
    // with its parameters on dbJail.
    void ExecSQL(plat::Dataset &statement);
    // Shows a look-up dialog over the table (opened when closed), starting at
    // its current row; on OK the table is left on the chosen row.
    bool ExecuteLookupDialog(const plat::LookupRequest &dialog, plat::Dataset &lookupTable);

    // --- handlers (bound at creation)
    void DataModuleCreate();
    void AllDataSetsAfterInsert(plat::Dataset &DataSet);
    void tblHoldmarkAfterScroll(plat::Dataset &DataSet);
    void qryJailHistoryAfterScroll(plat::Dataset &DataSet);
    // Not bound: the visitor list of tblHoldmark's row, without the restriction log.
    void tblHoldmark2AfterScroll(plat::Dataset &DataSet);
    void qryCurrentlyVisitingAfterScroll(plat::Dataset &DataSet);
    void qryFilteredVisitAfterScroll(plat::Dataset &DataSet);
    void qryVSTLogBeforeOpen(plat::Dataset &DataSet);
    void qryCurrentlyVisitingCalcFields(plat::Dataset &DataSet);
    void tblHoldmarkCalcFields(plat::Dataset &DataSet);
    void lkpdlgRelationshipInitDialog(plat::LookupRequest &Dialog);

    // The fixed fragments the desk's macros are made of.
    // The tables a list of the desk reads, its functions' included (empty for
    // any other dataset): the 60-second re-read passes over a list none of
    // them changed in.
    QStringList ListTables(const plat::Dataset *list) const;

    static const QString kFacilityFilter;       // UserFilter of the inmate lists (:FACICODE)
    static const QString kVisitingFilter;       // IsVisitingFilter: visitors in a booth
    static const QString kVisitingVisitorFilter; // IsVisitingFilter: one visitor in a booth (:VISITINGVORNID)

signals:
    // The selected inmate's visitor row changed (the main window's InmateRowChanged).
    void InmateRowChanged();

private:
    // The currently-visiting list's remaining times by booking (case folded),
    // read once for all the inmate list's rows; dropped when its rows change.
    struct BoothTimes {
        QVariant today, week;
    };
    const BoothTimes *BoothTimesOf(const QVariant &bookNo);
    struct Booths {
        QHash<QString, BoothTimes> times;
        // The hashes of the keys of plain letters and digits: a booking
        // number of such letters whose hash is not among them is in no booth,
        // found without a folded copy (the list asks for every inmate; few
        // are in a booth).
        QSet<size_t> plainKeys;
    };
    std::optional<Booths> m_boothTimes;
    // tblHoldmark's fields the remaining times read and write for every row,
    // found once (declared fields live as long as the list).
    struct RemainingFields {
        plat::Field *bookNo, *today, *week, *remainingToday, *remainingWeek;
    };
    RemainingFields m_remaining{};
    QHash<const plat::Dataset *, QStringList> m_listTables;

    plat::Dataset *newStatement(const char *name, const QString &sql);
    TPXDataSource *newDataSource(const char *name, plat::Dataset *dataSet);
    // Reopens qryFilteredVisit for a booking with the IsVisitingFilter given.
    void ReopenFilteredVisit(const QVariant &bookNo, const QString &visitingFilter, const QVariant &visitorNo);
    void InmateRowScrolled(plat::Dataset &DataSet, bool withRestrictionLog);

    // --- check-in and check-out (UpdateVisitorLog)
    struct TVisitorOfCheckIn;
    enum class TBoothSource { Walk, AlreadyIn, Chosen };
    TVisitorOfCheckIn ReadVisitorOfCheckIn();
    TSetVisitingResult VisitorLogCheckIn(const TVisitorOfCheckIn &visitor, QString &sBooth);
    TSetVisitingResult VisitorLogCheckOut(const TVisitorOfCheckIn &visitor);
    // The booth (the walk's, the inmate's own, or one the officer chooses
    // among those with a seat) and its pass. A chosen booth found full is
    // told and the choice offered again; the waiting list only when no booth
    // the visitor may use has a seat. boothTaken: the booth chosen before was
    // taken meanwhile, which the officer is told before choosing again.
    TSetVisitingResult ChooseBoothAndPass(const TVisitorOfCheckIn &visitor, QString &sBooth, QString &sPass,
                                          TBoothSource &source, bool boothTaken = false);
    // Every usable booth is full: the officer may put the visitor on the
    // waiting list, unless the visitor waits there already.
    TSetVisitingResult WaitingListAnswer(const TVisitorOfCheckIn &visitor);
    void OpenAvailableBooths(const QString &bookNo);
    // Whether the booth of the booth list's row has a seat free.
    static bool BoothHasRoom(const plat::Dataset &booths);
    bool AskPassNumber(bool passesUsed, const TVisitorOfCheckIn &visitor, QString &sPass);
    int VisitorsInBooth(const QString &booth);
    int OpenVisitsOf(const TVisitorOfCheckIn &visitor);
    // Today's open scheduled visits of the visitor row, read into qryGeneric:
    // the one to link (empty for none) and the earlier ones passed over.
    void ChooseScheduledVisit(const TVisitorOfCheckIn &visitor, const QDateTime &now, QString &linked,
                              QStringList &noShows);
    // Inside the check-in transaction, with the booking's and the booth's rows
    // held: what refuses the visit now, in this order: the booth no longer
    // takes this inmate's visitor, the inmate is restricted, the visitor is
    // visiting already. Read in one round trip.
    enum class TCheckInRefusal { None, BoothFull, Restricted, AlreadyVisiting };
    TCheckInRefusal CheckInRefusalNow(const TVisitorOfCheckIn &visitor, const QString &booth);
    // One transaction on dbJail: `writes` (false: nothing to write, rolled back),
    // then the visiting mark through tblVisit (its record lock; the row shows
    // what was written). On failure the row is put back as the database has it
    // and the error goes on. True when committed.
    bool CommitWithVisitorMark(bool visiting, const std::function<bool()> &writes);
    // Re-reads qryVSTLog keeping its row (or on the visit logged); a failure is shown.
    void ShowVisitLogAgain(const QString &logKey);

    // Runs a look-up on qryGeneric: whether it gives a row (or a count above 0).
    bool Exists(const QString &sql, const plat::ParamList &params, const char *routineText, bool counted = false);
};

extern TdtmVisit *dtmVisit;

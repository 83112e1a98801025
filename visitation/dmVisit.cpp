// The visit data module itself: every list and statement of the desk made,
// their handlers, the remaining visit time and booth times, and the desk's
// transaction log. Check-in and check-out, the look-ups and the lists' SQL
// live in the dmVisit*.cpp units named for them.
#include "visitation/dmVisit.h"
#include "visitation/dmVisitInternal.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"

#include <optional>

// The destructor clears this again, so code that may run without the module tests it for null
// first.
TdtmVisit *dtmVisit = nullptr;

// These texts are put in place of a macro behind an existing WHERE condition, hence the leading
// space and AND. HM and V are table aliases, so a query taking one of them must use the same
// alias.
const QString TdtmVisit::kFacilityFilter = QStringLiteral(" AND HM.FACICODE = :FACICODE");
const QString TdtmVisit::kVisitingFilter = QStringLiteral(" AND V.ACTIVE = 1");
// The only one of the three with a parameter for the visitor; ReopenFilteredVisit has to bind
// VISITINGVORNID whenever it sets this text.
const QString TdtmVisit::kVisitingVisitorFilter = QStringLiteral(" AND V.ACTIVE = 1 AND V.VVORNID = :VISITINGVORNID");

namespace visitdm {

// Midnight rather than the present moment, so a visit scheduled for 09:00 is still found at 15:00
// the same day.
QDateTime startOfToday() { return QDateTime(plat::Clock::current().today(), QTime(0, 0)); }

// A DbError carries its own message text, which is preferred; for any other exception what() is
// read as UTF-8.
QString messageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromStdString(e.what());
}

// For clean-up paths, where a failing close must not hide the error being handled. Every exception
// is swallowed, which noexcept requires, and a null dataset is accepted.
void closeQuietly(plat::Dataset *ds) noexcept
{
    try {
        if (ds) ds->close();
    } catch (...) {
    }
}

} // namespace visitdm

using namespace visitdm;

// ---------------------------------------------------------------- creation

TdtmVisit::TdtmVisit(QObject *owner) : QObject(owner)
{
    // The order of construction matters: the databases come before the queries that run on them,
    // the queries before the handlers and data sources that point at them, and DataModuleCreate
    // last, because it looks up fields declared on the way.
    setObjectName(QStringLiteral("dtmVisit"));
    // Made first because both databases below read their settings through it.
    QvConfigInfo = new TQvConfigInfo(this);
    QvConfigInfo->setObjectName(QStringLiteral("QvConfigInfo"));
    dbJail = new TQvSQLDatabase(this, QStringLiteral("dbJail"), QvConfigInfo, QStringLiteral("JAIL"));
    dbMNI = new TQvSQLDatabase(this, QStringLiteral("dbMNI"), QvConfigInfo, QStringLiteral("MNI"));

    dlstSelectFaci = {QStringLiteral("Select Your Facility"),
                      {{QStringLiteral("FACILITYID"), QStringLiteral("Facility"), 10},
                       {QStringLiteral("FACILITYDESC"), QStringLiteral("Description"), 45}}};
    dlstSelectFaci.upperCase = true;
    lkpdlgRelationship = {QStringLiteral("Select Relationship To Inmate"),
                          {{QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), 20}}};
    lkpdlgRelationship.upperCase = true;
    // Called by hand, once, so the request already has no cancel button whenever it is shown.
    lkpdlgRelationshipInitDialog(lkpdlgRelationship);

    // --- visitor lists
    const QString visitorSelect =
        QStringLiteral("SELECT %1 AS fullname, %2, COALESCE(M.WARACT, 0) AS WARRANT").arg(fullNameOf(QStringLiteral("V")), kVisitorColumns);
    qryFilteredVisit = newQuery(
        this, "qryFilteredVisit", dbJail,
        visitorSelect +
            QStringLiteral(", %1 AS InmateFullName, "
                           "CASE WHEN EXISTS (SELECT 1 FROM HMVICTIM VI WHERE VI.VICVORNID = V.VVORNID "
                           "AND VI.BOOKNO = V.INM_BOOKNO) THEN 1 ELSE 0 END AS ISVICTIM, "
                           // The earliest scheduled visit from today on that no visit has fulfilled.
                           "(SELECT MIN(S.ScheduledDateTime) FROM HMVisitScheduled S WHERE S.HMVisitFKey = V.UNIQUEKEY "
                           "AND S.ScheduledDateTime >= :TODAY AND (S.HMVSTLogFKey IS NULL OR S.HMVSTLogFKey = '') "
                           "AND S.ConfirmedNoShow = 0) AS ScheduledDateTime, "
                           "HM.LNAME AS Inmate_LastName, HM.FNAME AS Inmate_FirstName, HM.MNAME AS Inmate_MiddleName "
                           "FROM HMVISIT V "
                           "LEFT JOIN MNI M ON M.VORNID = V.VVORNID "
                           "LEFT JOIN HOLDMARK HM ON HM.BOOKNO = V.INM_BOOKNO "
                           "WHERE V.INM_BOOKNO = :INM_BOOKNO AND V.INM_BOOKNO <> '' &IsVisitingFilter "
                           "ORDER BY V.LNAME, V.FNAME, V.MNAME, V.VISITNO")
                .arg(fullNameOf(QStringLiteral("HM"))));
    // The CASE in the SQL yields 1 or 0; declaring the field Boolean lets readers use it as a
    // flag.
    qryFilteredVisit->addField(QStringLiteral("ISVICTIM"), plat::DataType::Boolean);
    qryFilteredVisit->addField(QStringLiteral("ScheduledDateTime"), plat::DataType::DateTime);
    // Bound at each open and not once here, so a module left running past midnight moves on to the
    // new day.
    qryFilteredVisit->beforeOpen = [](plat::Dataset &ds) { ds.params().set(QStringLiteral("TODAY"), startOfToday()); };
    // Second link of the chain: a row change in an inmate list reopens this list, and a row change
    // here reopens the visit log.
    qryFilteredVisit->afterScroll = [this](plat::Dataset &ds) { qryFilteredVisitAfterScroll(ds); };

    const QString inmateOfVisitor = QStringLiteral(", V.VVORNID AS VornId, J.JUVENILE, J.LNAME AS Inmate_LastName, "
                                                   "J.FNAME AS Inmate_FirstName, J.MNAME AS Inmate_MiddleName ");
    // The inner join to the view drops visitor rows whose booking the view does not have. The ban
    // list below uses a left join instead, so a banned person is listed even when the booking is
    // no longer in HOLDMARK.
    qryAllVisitors = newQuery(this, "qryAllVisitors", dbJail,
                              visitorSelect + inmateOfVisitor +
                                  QStringLiteral("FROM HMVISIT V "
                                                 "JOIN Holdmark_HMHisto_View J ON J.BOOKNO = V.INM_BOOKNO "
                                                 "LEFT JOIN MNI M ON M.VORNID = V.VVORNID "
                                                 "\nWHERE\n1 = 1\nAND V.FACICODE = :FACICODE &UserFilter\n"
                                                 "ORDER BY V.LNAME, V.FNAME, V.MNAME, V.VISITNO"));

    // One row per banned person: the row of the person's bans in the facility that
    // are permanent, without an end or not yet expired, which comes first in a fixed order (a
    // permanent ban, else the latest expiry, else the newest row), so that every
    // refresh shows the same row.
    qryBanVisitors = newQuery(
        this, "qryBanVisitors", dbJail,
        visitorSelect + inmateOfVisitor +
            QStringLiteral("FROM HMVISIT V "
                           "LEFT JOIN HOLDMARK J ON J.BOOKNO = V.INM_BOOKNO "
                           "LEFT JOIN MNI M ON M.VORNID = V.VVORNID "
                           "\nWHERE\n1 = 1\nAND V.FACICODE = :FACICODE AND V.STATUS = 2 "
                           "AND V.UNIQUEKEY = (SELECT B.UNIQUEKEY FROM HMVISIT B WHERE B.VVORNID = V.VVORNID "
                           "AND B.STATUS = 2 AND B.FACICODE = :FACICODE AND (B.PERMANENTBAN <> 0 OR B.EXPIRED IS NULL OR B.EXPIRED >= :NOW) "
                           "ORDER BY (B.PERMANENTBAN <> 0) DESC, (B.EXPIRED IS NULL) DESC, B.EXPIRED DESC, B.VISITNO DESC "
                           "LIMIT 1) &UserFilter\n"
                           "ORDER BY V.LNAME, V.FNAME, V.MNAME, V.VVORNID"));
    // A ban with an end counts while EXPIRED is at or after this moment: one ending at 12:00 is
    // listed at 11:59 and gone from a list opened at 12:01.
    qryBanVisitors->beforeOpen = [](plat::Dataset &ds) { ds.params().set(QStringLiteral("NOW"), plat::Clock::current().now()); };

    // All three lists join other tables, so the table that edits go to has to be named.
    for (TQvMSQuery *list : {qryFilteredVisit, qryAllVisitors, qryBanVisitors}) {
        list->setUpdateTable(QStringLiteral("HMVISIT"));
        declareVisitorFields(*list);
    }
    // JUVENILE comes in with inmateOfVisitor, which only these two lists add to their SELECT.
    for (TQvMSQuery *list : {qryAllVisitors, qryBanVisitors}) list->addField(QStringLiteral("JUVENILE"), plat::DataType::Boolean);

    // --- inmates
    const QString inmateFlags = QStringLiteral("HM.ALLOWVISIT, HM.SUICIDEW, HM.JUVENILE, HM.ESCAPERISK, HM.WEEKENER, HM.NAMERELEAS");
    // The remaining visit time of every inmate at once. The list is ordered
    // by the booking number in lower case within a cell: the order of the
    // booking numbers without regard to case, on plain
    // text, whose comparisons cost far less than those of a names column
    // (BOOKNO_ORDER sits near the front of the row, where the sort finds it
    // quickly).
    tblHoldmark = newQuery(
        this, "tblHoldmark", dbJail,
        QStringLiteral("SELECT %6, "
                       "HM.BOOKNO, HM.CELLKEY, LOWER(HM.BOOKNO&CodeText) AS BOOKNO_ORDER, C.CELLKEY AS CELLKEY_1, HM.LNAME, HM.FNAME, "
                       "HM.MNAME, HM.TITLE, %1, "
                       "HM.CELLNO, HM.VORNID, HM.FACILITY, HM.FACICODE, HM.UNIQUEKEY, %2, "
                       "%3 AS fullname, %4 AS typeofinmate "
                       "FROM HOLDMARK HM LEFT JOIN CFGCELL C ON C.CELLKEY = HM.CELLKEY "
                       "%5"
                       "WHERE\n1 = 1\n&UserFilter\n"
                       "ORDER BY HM.CELLKEY, BOOKNO_ORDER")
            .arg(inmateFlags, visitingHoursColumns(), fullNameOf(QStringLiteral("HM")), typeOfInmateOf(QStringLiteral("HM")),
                 // The time each booking used, joined by its booking number in lower case (codeTextOf).
                 QStringLiteral("LEFT JOIN (&WeekVisits) U ON U.BK = LOWER(HM.BOOKNO&CodeText)\n"), remainingVisitTimeColumns()));
    tblHoldmark->setUpdateTable(QStringLiteral("HOLDMARK"));
    // No extra condition is passed, so the time used is worked out for all bookings;
    // qryCurrentlyVisiting below passes one to narrow it.
    tblHoldmark->beforeOpen = [](plat::Dataset &ds) { bindVisitWindows(ds, QString()); };
    // Worked out by the query and not columns of HOLDMARK, so they must never be part of an
    // update.
    for (const char *name : {"TimeRemainTodayTemp", "TimeRemainWeek"})
        tblHoldmark->addField(QLatin1String(name), plat::DataType::Integer).setReadOnly(true);
    // Serves the ORDER BY alone. Hidden to keep it out of the grids, and read-only because it is
    // an expression.
    plat::Field &bookNoOrder = tblHoldmark->addField(QStringLiteral("BOOKNO_ORDER"), plat::DataType::String);
    bookNoOrder.setReadOnly(true);
    bookNoOrder.setVisible(false);
    // Each visiting day has a pair of columns for its hours, shown as times without a date.
    for (const QString &day : kVisitingDays)
        declareDateTimes(*tblHoldmark, {day + QStringLiteral("_FROM"), day + QStringLiteral("_TO")}, QStringLiteral("t"));
    // The field pointers are kept because UpdateVisitTimeRemaining runs for each row and a look-up
    // by name would be repeated there. They must be renewed if the fields of tblHoldmark are ever
    // declared again.
    m_remaining.bookNo = &tblHoldmark->addField(QStringLiteral("BOOKNO"), plat::DataType::String);
    m_remaining.today = &tblHoldmark->fieldByName(QStringLiteral("TimeRemainTodayTemp"));
    m_remaining.week = &tblHoldmark->fieldByName(QStringLiteral("TimeRemainWeek"));
    // The two calculated fields stand beside the queried ones instead of replacing them, since an
    // inmate in a booth gets the figures of the currently-visiting list while the queried values
    // stay as read.
    m_remaining.remainingToday =
        &tblHoldmark->addField(QStringLiteral("CalculatedRemainingToday"), plat::DataType::Integer, plat::FieldKind::Calculated);
    m_remaining.remainingWeek =
        &tblHoldmark->addField(QStringLiteral("CalculatedRemainingWeek"), plat::DataType::Integer, plat::FieldKind::Calculated);
    tblHoldmark->onCalcFields = [this](plat::Dataset &ds) { tblHoldmarkCalcFields(ds); };
    tblHoldmark->afterScroll = [this](plat::Dataset &ds) { tblHoldmarkAfterScroll(ds); };

    // HMHISTO goes under the alias HM just as HOLDMARK does above, so the shared SQL pieces and
    // kFacilityFilter fit both inmate lists.
    qryJailHistory = newQuery(this, "qryJailHistory", dbJail,
                              QStringLiteral("SELECT HM.BOOKNO, HM.LNAME, HM.FNAME, HM.MNAME, %1, HM.CELLNO, HM.VORNID, "
                                             "HM.FACILITY, HM.UNIQUEKEY, HM.FACICODE, %2 AS fullname, %3 AS typeofinmate "
                                             "FROM HMHISTO HM\nWHERE\n1 = 1\n&UserFilter\n"
                                             "ORDER BY HM.LNAME, HM.FNAME, HM.MNAME, HM.BOOKNO")
                                  .arg(inmateFlags, fullNameOf(QStringLiteral("HM")), typeOfInmateOf(QStringLiteral("HM"))));
    qryJailHistory->setUpdateTable(QStringLiteral("HMHISTO"));
    qryJailHistory->afterScroll = [this](plat::Dataset &ds) { qryJailHistoryAfterScroll(ds); };
    for (TQvMSQuery *inmates : {tblHoldmark, qryJailHistory}) {
        declareFlags(*inmates, {QStringLiteral("ALLOWVISIT"), QStringLiteral("SUICIDEW"), QStringLiteral("JUVENILE"),
                                QStringLiteral("ESCAPERISK"), QStringLiteral("WEEKENER"), QStringLiteral("NAMERELEAS")});
        inmates->addField(QStringLiteral("typeofinmate"), plat::DataType::String).setReadOnly(true);
        inmates->addField(QStringLiteral("fullname"), plat::DataType::String).setReadOnly(true);
    }

    // --- the visit log of the selected visitor and inmate
    qryVSTLog = newQuery(
        this, "qryVSTLog", dbJail,
        QStringLiteral("SELECT L.UNIQUEKEY, L.BOOKNO, L.VORNID, L.VVORNID, L.ILNAME, L.IFNAME, L.IMNAME, L.VLNAME, L.VFNAME, "
                       "L.VMNAME, L.DATE, L.LOGENTRYDATE, L.LOGENTRYTIME, L.TIMEIN, L.TIMEOUT, L.TOTALTIME, L.BOOTH, L.PASSID, "
                       "L.ACTIVE, L.COMPLETED, L.SUCCESSFUL, L.VIC_UPDATE, L.CELLKEY, L.CELLASSIGN, L.FACILITY, L.FACICODE, "
                       "L.COMMENT, L.VPICTURE, JustTheTime(L.TIMEOUT) AS TIMEOUTDISPLAY, "
                       "(SELECT MIN(S.ScheduledDateTime) FROM HMVisitScheduled S WHERE S.HMVSTLogFKey = L.UNIQUEKEY) "
                       "AS ScheduledDateTime "
                       "FROM HMVSTLOG L WHERE L.BOOKNO = :BOOKNO AND L.VVORNID = :VVORNID "
                       // The latest visit first; rows without a log time last on both engines.
                       "ORDER BY (L.LOGENTRYDATE IS NULL), JustTheDate(L.LOGENTRYDATE) DESC, (L.LOGENTRYTIME IS NULL), "
                       "JustTheTime(L.LOGENTRYTIME) DESC, L.UNIQUEKEY"));
    // The log's own table; the scheduled time is a subquery and the display time an expression, so
    // neither belongs to it.
    qryVSTLog->setUpdateTable(QStringLiteral("HMVSTLOG"));
    declareFlags(*qryVSTLog, {QStringLiteral("ACTIVE"), QStringLiteral("COMPLETED"), QStringLiteral("SUCCESSFUL"),
                              QStringLiteral("VIC_UPDATE")});
    declareDateTimes(*qryVSTLog, {QStringLiteral("DATE"), QStringLiteral("LOGENTRYDATE")}, QStringLiteral("ddddd"));
    declareDateTimes(*qryVSTLog,
                     {QStringLiteral("LOGENTRYTIME"), QStringLiteral("TIMEIN"), QStringLiteral("TIMEOUT"),
                      QStringLiteral("TIMEOUTDISPLAY")},
                     QStringLiteral("t"));
    declareDateTimes(*qryVSTLog, {QStringLiteral("ScheduledDateTime")}, QStringLiteral("ddddd t"));
    // Made from TIMEOUT by the SELECT; a change to the time out has to go to TIMEOUT itself.
    qryVSTLog->fieldByName(QStringLiteral("TIMEOUTDISPLAY")).setReadOnly(true);
    qryVSTLog->addField(QStringLiteral("LOGENTRYDATETIME"), plat::DataType::DateTime, plat::FieldKind::Calculated);
    qryVSTLog->addField(QStringLiteral("VisitLog"), plat::DataType::String, plat::FieldKind::Calculated).setVisible(false);
    // The moment the visit was logged: the day of LOGENTRYDATE at the time of day of LOGENTRYTIME.
    qryVSTLog->onCalcFields = [](plat::Dataset &ds) {
        // Only the date part of the first and the clock part of the second are used: 5 March with
        // a time field reading 14:30 gives 5 March 14:30. Without a time it becomes 5 March 00:00,
        // and without a day the result is null whatever the time says.
        const plat::Field &day = ds.fieldByName(QStringLiteral("LOGENTRYDATE"));
        const plat::Field &time = ds.fieldByName(QStringLiteral("LOGENTRYTIME"));
        ds.fieldByName(QStringLiteral("LOGENTRYDATETIME"))
            .setValue(day.isNull() ? QVariant() : QVariant(QDateTime(day.asDateTime().date(),
                                                                     time.isNull() ? QTime(0, 0) : time.asDateTime().time())));
    };
    qryVSTLog->beforeOpen = [this](plat::Dataset &ds) { qryVSTLogBeforeOpen(ds); };

    // --- currently visiting and waiting
    qryCurrentlyVisiting = newQuery(
        this, "qryCurrentlyVisiting", dbJail,
        // The time each booking used is worked out once for the list (U), and
        // each open visit's booking number in lower case once (BK): the server
        // may join the two row by row (it cannot know how many visits are
        // open), which costs little then.
        QStringLiteral("WITH U AS MATERIALIZED (&WeekVisits) "
                       "SELECT %2, "
                       "HM.LNAME, HM.FNAME, HM.MNAME, V.VLNAME, V.VFNAME, V.VMNAME, %1, HM.CELLNO, V.BOOKNO, "
                       "HM.VORNID, V.VVORNID, V.BOOTH, V.PASSID, V.UNIQUEKEY "
                       "FROM (SELECT VLNAME, VFNAME, VMNAME, BOOKNO, VVORNID, BOOTH, PASSID, UNIQUEKEY, "
                       "LOWER(BOOKNO&CodeText) AS BK FROM HMVSTLOG WHERE COMPLETED = 0&Whole) V "
                       "JOIN HOLDMARK HM ON HM.BOOKNO = V.BOOKNO LEFT JOIN U ON U.BK = V.BK\n"
                       "WHERE\n1 = 1\nAND HM.FACICODE = :FaciCode\n"
                       "ORDER BY TimeRemainTodayTemp, HM.LNAME, HM.FNAME, HM.MNAME, V.UNIQUEKEY")
            .arg(inmateFlags, remainingVisitTimeColumns()));
    // The rows come from a join with computed times, so visits are changed through other datasets
    // and this list is only read.
    qryCurrentlyVisiting->setReadOnly(true);
    // Only the week of the bookings with a visit running: the list is theirs (the column
    // compares booking numbers without regard to case, and its index serves).
    qryCurrentlyVisiting->beforeOpen = [](plat::Dataset &ds) {
        bindVisitWindows(ds, QStringLiteral("AND BOOKNO IN (SELECT O.BOOKNO FROM HMVSTLOG O WHERE O.COMPLETED = 0)"));
    };
    for (const char *name : {"TimeRemainTodayTemp", "TimeRemainWeek"})
        qryCurrentlyVisiting->addField(QLatin1String(name), plat::DataType::Integer);
    declareFlags(*qryCurrentlyVisiting, {QStringLiteral("ALLOWVISIT"), QStringLiteral("SUICIDEW"), QStringLiteral("JUVENILE"),
                                         QStringLiteral("ESCAPERISK"), QStringLiteral("WEEKENER"), QStringLiteral("NAMERELEAS")});
    // Holds the tighter of the two limits, which cannot be known before both queried columns are
    // there; the handler on the next line fills it for each row.
    qryCurrentlyVisiting->addField(QStringLiteral("TimeRemainToday"), plat::DataType::Integer, plat::FieldKind::Calculated);
    qryCurrentlyVisiting->onCalcFields = [this](plat::Dataset &ds) { qryCurrentlyVisitingCalcFields(ds); };
    qryCurrentlyVisiting->afterScroll = [this](plat::Dataset &ds) { qryCurrentlyVisitingAfterScroll(ds); };
    // The index that BoothTimesOf keeps is made from this list's rows. Without this, the inmate
    // list would go on showing the times of visits that have since ended.
    connect(qryCurrentlyVisiting, &plat::Dataset::reset, this, [this] { m_boothTimes.reset(); });

    qryWaitingList = newQuery(this, "qryWaitingList", dbJail,
                              QStringLiteral("SELECT W.UniqueKey, W.HMVisitFKey, W.ArrivalDateTime, %1 AS VName, %2 AS HMName, "
                                             "V.INM_BOOKNO AS Inm_BookNo, HM.CELLNO AS CellNo "
                                             // The few waiting rows first (CROSS JOIN keeps SQLite to that
                                             // order), never a pass over every visitor-list row of the facility.
                                             "FROM HMVisitWaiting W "
                                             "CROSS JOIN HMVISIT V "
                                             "JOIN HOLDMARK HM ON HM.BOOKNO = V.INM_BOOKNO "
                                             "\nWHERE\n1 = 1\nAND V.UNIQUEKEY = W.HMVisitFKey AND V.FACICODE = :FaciCode\n"
                                             "ORDER BY W.ArrivalDateTime, W.UniqueKey")
                                  .arg(fullNameOf(QStringLiteral("V")), fullNameOf(QStringLiteral("HM"))));
    // The names and the cell come from the joined tables; only the waiting entry itself can be
    // changed or deleted through this list.
    qryWaitingList->setUpdateTable(QStringLiteral("HMVisitWaiting"));
    declareDateTimes(*qryWaitingList, {QStringLiteral("ArrivalDateTime")}, QStringLiteral("ddddd t"));
    qryWaitingList->addField(QStringLiteral("Selected"), plat::DataType::Boolean, plat::FieldKind::Calculated);

    // --- counts and booths
    qryOnWaitingList = newQuery(this, "qryOnWaitingList", dbJail,
                                QStringLiteral("SELECT COUNT(*) AS Counted FROM HMVisitWaiting WHERE HMVisitFKey = :HMVisitPKey"));
    // Counts open visits, that is one per visitor: two visitors with the same inmate in one booth
    // count as 2.
    qryVisitorsInBooth = newQuery(this, "qryVisitorsInBooth", dbJail,
                                  QStringLiteral("SELECT COUNT(*) AS Counted FROM HMVSTLOG "
                                                 "WHERE FACICODE = :FaciCode AND BOOTH = :Booth AND COMPLETED = 0"));
    // Can return more than one row. Sorted by name, its first row is the same booth that
    // qryAvailableBooths picks with MIN(L.BOOTH).
    qryInmateInBooth = newQuery(this, "qryInmateInBooth", dbJail,
                                QStringLiteral("SELECT BOOTH AS Booth FROM HMVSTLOG WHERE BOOKNO = :BookNo AND FACICODE = :FaciCode "
                                               "AND COMPLETED = 0 AND BOOTH IS NOT NULL ORDER BY BOOTH"));
    // The booth of the inmate's open visit alone, marked AlreadyVisiting; when the
    // inmate is in no booth, the facility's booths without an open visit and those
    // that take several inmates.
    qryAvailableBooths = newQuery(
        this, "qryAvailableBooths", dbJail,
        // The visitors in each booth counted once for the list (N), not booth
        // by booth: the server cannot know how many visits are open and would
        // read them all again for every booth.
        QStringLiteral("WITH N AS MATERIALIZED (SELECT O.BOOTH, COUNT(*) AS VisitorsIn FROM HMVSTLOG O "
                       "WHERE O.FACICODE = :FaciCode AND O.COMPLETED = 0 AND O.BOOTH IS NOT NULL GROUP BY O.BOOTH) "
                       "SELECT B.BoothName, B.MaxVisitors, B.PassesUsed, B.MultipleInmates, 1 AS AlreadyVisiting, "
                       "COALESCE(N.VisitorsIn, 0) AS VisitorsIn "
                       "FROM CfgBooths B LEFT JOIN N ON N.BOOTH = B.BoothName "
                       "WHERE B.CfgFaciFKey = :FaciUniqueKey AND B.BoothName = "
                       "(SELECT MIN(L.BOOTH) FROM HMVSTLOG L WHERE L.BOOKNO = :BookNo AND L.FACICODE = :FaciCode "
                       "AND L.COMPLETED = 0 AND L.BOOTH IS NOT NULL) "
                       "UNION ALL "
                       "SELECT B.BoothName, B.MaxVisitors, B.PassesUsed, B.MultipleInmates, 0 AS AlreadyVisiting, "
                       "COALESCE(N.VisitorsIn, 0) AS VisitorsIn "
                       "FROM CfgBooths B LEFT JOIN N ON N.BOOTH = B.BoothName "
                       "WHERE B.CfgFaciFKey = :FaciUniqueKey "
                       "AND NOT EXISTS (SELECT 1 FROM HMVSTLOG L WHERE L.BOOKNO = :BookNo AND L.FACICODE = :FaciCode "
                       "AND L.COMPLETED = 0 AND L.BOOTH IS NOT NULL) "
                       "AND (B.MultipleInmates = 1 OR N.BOOTH IS NULL) "
                       "ORDER BY AlreadyVisiting DESC, BoothName"));
    // Room in a booth: its open visits against its capacity. The capacity counts
    // only when the booth takes several inmates or the inmate is in a booth already.
    qryMultiCheckBoothAvailable = newQuery(
        this, "qryMultiCheckBoothAvailable", dbJail,
        QStringLiteral("SELECT CASE WHEN C.Counted >= COALESCE(B.MaxVisitors, 0) THEN 0 ELSE 1 END AS Available, "
                       "COALESCE(B.PassesUsed, 0) AS PassesUsed "
                       "FROM (SELECT COUNT(*) AS Counted FROM HMVSTLOG WHERE FACICODE = :FaciCode AND BOOTH = :BoothName "
                       "AND COMPLETED = 0) C "
                       "LEFT JOIN (SELECT MaxVisitors, PassesUsed FROM CfgBooths WHERE CfgFaciFKey = :FaciUniqueKey "
                       "AND BoothName = :BoothName AND (MultipleInmates = 1 OR EXISTS (SELECT 1 FROM HMVSTLOG "
                       "WHERE BOOKNO = :BookNo AND FACICODE = :FaciCode AND COMPLETED = 0 AND BOOTH IS NOT NULL)) "
                       "ORDER BY UniqueKey LIMIT 1) B ON 1 = 1"));
    // These only answer questions about the present state. Their figures are as old as the last
    // open, so they have to be opened again before a decision rests on them.
    for (TQvMSQuery *q : {qryOnWaitingList, qryVisitorsInBooth, qryInmateInBooth, qryAvailableBooths, qryMultiCheckBoothAvailable})
        q->setReadOnly(true);
    qryOnWaitingList->addField(QStringLiteral("Counted"), plat::DataType::Integer);
    qryVisitorsInBooth->addField(QStringLiteral("Counted"), plat::DataType::Integer);
    // The SQL gives these as 0 or 1, AlreadyVisiting being a constant in each half of the UNION.
    declareFlags(*qryAvailableBooths, {QStringLiteral("PassesUsed"), QStringLiteral("MultipleInmates"), QStringLiteral("AlreadyVisiting")});
    qryAvailableBooths->addField(QStringLiteral("MaxVisitors"), plat::DataType::Integer);
    // A booth without an open visit has no row in N and gets 0 through COALESCE, so this is not
    // null.
    qryAvailableBooths->addField(QStringLiteral("VisitorsIn"), plat::DataType::Integer);
    // With a capacity of 4, three open visits give Available 1 and four give 0. A booth whose
    // capacity does not count joins as null, is taken as 0, and so is not available even when
    // empty. The join on 1 = 1 keeps the result at one row in each case.
    declareFlags(*qryMultiCheckBoothAvailable, {QStringLiteral("Available"), QStringLiteral("PassesUsed")});

    // --- bans
    qryUpdateBannedVisitors = newQuery(this, "qryUpdateBannedVisitors", dbJail,
                                       QStringLiteral("SELECT UniqueKey, Status, Expired, PermanentBan, BanComment FROM HMVISIT "
                                                      "WHERE VVornId = :VVornId ORDER BY VISITNO"));
    // Selected by the person's number alone, so it covers the person's rows for all inmates and in
    // all facilities, not just the row on screen.
    qryUpdateBannedVisitors->setUpdateTable(QStringLiteral("HMVISIT"));
    qryUpdateBannedVisitors->addField(QStringLiteral("PermanentBan"), plat::DataType::Boolean);
    qryUpdateBannedVisitors->addField(QStringLiteral("Expired"), plat::DataType::DateTime);
    qryExpiredBanVisitorsHistory = newQuery(
        this, "qryExpiredBanVisitorsHistory", dbJail,
        QStringLiteral("SELECT VisitorMNINo, InmateMNINo, InmateBookNo, BanExpirationDate, BanComment, VisitorLastName, "
                       "VisitorFirstName, VisitorMiddleName, FK_UniqueKey, UniqueKey FROM HMExpiredBanVisitorsHistory"));
    // Kept for display; this unit never adds to that table through it.
    qryExpiredBanVisitorsHistory->setReadOnly(true);
    qryAddBanHistory = newStatement("qryAddBanHistory",
                                    QStringLiteral("INSERT INTO BannedVisitorHistory (UniqueKey, VisitorMni, Started, StartedBy, "
                                                   "Cleared, ClearedBy, ClearedReason) "
                                                   "VALUES (:uniqueKey, :visitorMni, :started, :startedBy, NULL, NULL, NULL)"));
    // Completes the record that qryAddBanHistory inserted with its three closing columns null. The
    // key comes from qryGetCurrentBanHistoryRecord or from the insert.
    qryUpdateBanHistory = newStatement("qryUpdateBanHistory",
                                       QStringLiteral("UPDATE BannedVisitorHistory SET Cleared = :cleared, ClearedBy = :clearedBy, "
                                                      "ClearedReason = :clearedReason WHERE UniqueKey = :uniqueKey"));
    // A null Cleared is what marks a ban as still running, so a cleared record is never found here
    // and cannot be closed a second time by way of this look-up.
    qryGetCurrentBanHistoryRecord = newStatement("qryGetCurrentBanHistoryRecord",
                                                 QStringLiteral("SELECT UniqueKey FROM BannedVisitorHistory "
                                                                "WHERE VisitorMni = :visitorMni AND Cleared IS NULL"));

    // --- logs and scratch
    qryJailTransLog = newQuery(this, "qryJailTransLog", dbJail,
                               QStringLiteral("SELECT KEY1, KEY2, KEY3, NOTE1, NOTE2, NOTE3, USER_ID, USER_KEY, EVENT, EVENT_TABLE, "
                                              "EVENT_STAMP, EVENT_DATE, EVENT_TIME, UNIQUEKEY FROM JAILTRANSLOG WHERE 1 = 2"));
    // Scratch queries without SQL of their own: whoever uses one sets the text first, and the next
    // user replaces it. Rows must therefore not be expected to survive a call that may use the
    // same query.
    qryGeneric = newQuery(this, "qryGeneric", dbJail, QString());
    QryGeneric2 = newQuery(this, "QryGeneric2", dbJail, QString());
    QryGeneric3 = newQuery(this, "QryGeneric3", dbJail, QString());

    // Runs after all the lists are made, since it stores a handler in each. A row inserted through
    // any of them gets its key at once, before the caller fills in the rest.
    for (TQvMSQuery *ds : {qryFilteredVisit, qryVSTLog, qryJailHistory, qryAllVisitors, tblHoldmark, qryBanVisitors,
                           qryWaitingList, qryUpdateBannedVisitors, qryOnWaitingList})
        ds->afterInsert = [this](plat::Dataset &d) { AllDataSetsAfterInsert(d); };

    // What each list reads (fnqv_VisitAllowance reads SharedINI, the remaining
    // time HMVSTLOG, the view of qryAllVisitors HOLDMARK and HMHISTO).
    m_listTables = {
        {qryFilteredVisit, {QStringLiteral("HMVISIT"), QStringLiteral("MNI"), QStringLiteral("HOLDMARK"), QStringLiteral("HMVICTIM"),
                            QStringLiteral("HMVisitScheduled")}},
        {qryAllVisitors, {QStringLiteral("HMVISIT"), QStringLiteral("MNI"), QStringLiteral("HOLDMARK"), QStringLiteral("HMHISTO")}},
        {qryBanVisitors, {QStringLiteral("HMVISIT"), QStringLiteral("MNI"), QStringLiteral("HOLDMARK")}},
        {tblHoldmark, {QStringLiteral("HOLDMARK"), QStringLiteral("CFGCELL"), QStringLiteral("HMVSTLOG"), QStringLiteral("SharedINI")}},
        {qryJailHistory, {QStringLiteral("HMHISTO")}},
        {qryVSTLog, {QStringLiteral("HMVSTLOG"), QStringLiteral("HMVisitScheduled")}},
        {qryCurrentlyVisiting, {QStringLiteral("HMVSTLOG"), QStringLiteral("HOLDMARK"), QStringLiteral("SharedINI")}},
        {qryWaitingList, {QStringLiteral("HMVisitWaiting"), QStringLiteral("HMVISIT"), QStringLiteral("HOLDMARK")}},
    };

    // --- data sources
    dtsFilteredVisit = newDataSource("dtsFilteredVisit", qryFilteredVisit);
    dtsVSTLog = newDataSource("dtsVSTLog", qryVSTLog);
    dtsHoldmark = newDataSource("dtsHoldmark", tblHoldmark);
    dtsJailHistory = newDataSource("dtsJailHistory", qryJailHistory);
    dtsAllVisitors = newDataSource("dtsAllVisitors", qryAllVisitors);
    dtsBanVisitors = newDataSource("dtsBanVisitors", qryBanVisitors);
    dtsWaitingList = newDataSource("dtsWaitingList", qryWaitingList);
    dtsCurrentlyVisiting = newDataSource("dtsCurrentlyVisiting", qryCurrentlyVisiting);
    dtsExpiredBanVisitorsHistory = newDataSource("dtsExpiredBanVisitorsHistory", qryExpiredBanVisitorsHistory);
    dtsJailTransLog = newDataSource("dtsJailTransLog", qryJailTransLog);
    dtsqryGeneric = newDataSource("dtsqryGeneric", qryGeneric);
    dtsqryGeneric2 = newDataSource("dtsqryGeneric2", QryGeneric2);
    dtsqryGeneric3 = newDataSource("dtsqryGeneric3", QryGeneric3);
    // Starts without a dataset; SetTblVisit, called from DataModuleCreate, gives it the first one
    // and later switches it between the visitor lists.
    dtsVisit = newDataSource("dtsVisit", nullptr);

    // The list of present inmates is the one in use until something switches to the history.
    xtTableInUse = tblHoldmark;
    // Takes the windows as registered at this moment, so InstallCheckInDialogs has to run before
    // the module is created.
    CheckInDialogs = ProgramCheckInDialogs();
    DataModuleCreate();
}

// One set for the whole program, returned by reference so it can be filled in. As a local static
// it is made on the first call, which lets it be used before any module exists.
TCheckInDialogs &ProgramCheckInDialogs()
{
    static TCheckInDialogs dialogs;
    return dialogs;
}

TdtmVisit::~TdtmVisit()
{
    // Cleared only if it points here, so destroying a second module leaves the global one
    // reachable.
    if (dtmVisit == this) dtmVisit = nullptr;
}

// A plain dataset on dbJail, without update table, macros or handlers, for the ban history
// statements. The module is its parent and deletes it.
plat::Dataset *TdtmVisit::newStatement(const char *name, const QString &sql)
{
    auto *statement = new plat::Dataset(this);
    statement->setObjectName(QLatin1String(name));
    statement->setConnection(dbJail);
    statement->setSql(sql);
    return statement;
}

TPXDataSource *TdtmVisit::newDataSource(const char *name, plat::Dataset *dataSet)
{
    auto *source = new TPXDataSource(dataSet, this);
    source->setObjectName(QLatin1String(name));
    return source;
}

void TdtmVisit::DataModuleCreate()
{
    // Gives tblVisit its value before the first scroll event, which qryFilteredVisitAfterScroll
    // would otherwise meet with no list to follow.
    SetTblVisit(qryFilteredVisit);
    // The scheduled and logged moments in the workstation's short date and short time.
    const QString dateAndTime = QtDateTimeFormat(QStringLiteral("ddddd t"));
    // These look-ups rely on the constructor having declared the fields; a display field renamed
    // there has to be renamed here too.
    qryFilteredVisit->fieldByName(QStringLiteral("ScheduledDateTime")).setDisplayFormat(dateAndTime);
    qryVSTLog->fieldByName(QStringLiteral("ScheduledDateTime")).setDisplayFormat(dateAndTime);
    qryVSTLog->fieldByName(QStringLiteral("LOGENTRYDATETIME")).setDisplayFormat(dateAndTime);
}

QStringList TdtmVisit::ListTables(const plat::Dataset *list) const
{
    // This list belongs to another data module, which may not exist when this one is built, so it
    // cannot stand in m_listTables and is compared on each call.
    if (dtmHoldmark && list == dtmHoldmark->qryHMVisitRestrictionLog)
        return {QStringLiteral("HMVisitRestrictionLog"), QStringLiteral("EmpMast")};
    // A list that was not entered gives an empty result, not an error. A table newly joined into
    // one of the lists has to be added to m_listTables as well.
    return m_listTables.value(list);
}

// tblVisit and dtsVisit have to name the same list, so both change here together. The check comes
// first: with a wrong or null list it throws and leaves the two as they were. The list is not
// opened.
void TdtmVisit::SetTblVisit(TQvMSQuery *visitorList)
{
    if (visitorList != qryFilteredVisit && visitorList != qryAllVisitors && visitorList != qryBanVisitors)
        throw std::invalid_argument("tblVisit shows one of the three visitor lists");
    tblVisit = visitorList;
    dtsVisit->setDataSet(visitorList);
}

// ---------------------------------------------------------------- handlers

void TdtmVisit::AllDataSetsAfterInsert(plat::Dataset &DataSet)
{
    // Some of the connected datasets, such as the count of waiting entries, have no key column;
    // findField then gives null and nothing is set.
    if (plat::Field *key = DataSet.findField(QStringLiteral("UNIQUEKEY"))) key->setValue(GetUniqueID());
}

// Shows the visitors of one booking, narrowed by the filter text. A null booking number equals no
// row in SQL, so passing one is how the list is emptied.
void TdtmVisit::ReopenFilteredVisit(const QVariant &bookNo, const QString &visitingFilter, const QVariant &visitorNo)
{
    // Closed before the macro changes, because the new text makes a different statement with
    // possibly different parameters.
    qryFilteredVisit->close();
    qryFilteredVisit->setMacro(QStringLiteral("IsVisitingFilter"), visitingFilter);
    // VISITINGVORNID exists in the SQL only with this filter, so it is bound after the macro is
    // set and in this case alone.
    if (visitingFilter == kVisitingVisitorFilter) qryFilteredVisit->params().set(QStringLiteral("VISITINGVORNID"), visitorNo);
    ReopenAllWithParam({qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), bookNo);
}

void TdtmVisit::InmateRowScrolled(plat::Dataset &DataSet, bool withRestrictionLog)
{
    // A closed or empty list gives a null number, which empties the dependent lists; otherwise
    // they would keep showing the inmate selected before.
    const QVariant bookNo = DataSet.isActive() && !DataSet.isEmpty() ? DataSet.value(QStringLiteral("BOOKNO")) : QVariant();
    // The blank filter also takes off the one that qryCurrentlyVisitingAfterScroll may have left,
    // so all the inmate's visitors come back.
    ReopenFilteredVisit(bookNo, QString(), QVariant());
    // The restriction log lives in another data module and is skipped while that module or its
    // query is missing.
    if (withRestrictionLog && dtmHoldmark && dtmHoldmark->qryHMVisitRestrictionLog)
        ReopenAllWithParam({dtmHoldmark->qryHMVisitRestrictionLog}, QStringLiteral("BookNo"), bookNo);
}

void TdtmVisit::tblHoldmarkAfterScroll(plat::Dataset &DataSet) { InmateRowScrolled(DataSet, true); }

void TdtmVisit::qryJailHistoryAfterScroll(plat::Dataset &DataSet) { InmateRowScrolled(DataSet, true); }

// Ignores the dataset it is given and reads the row of tblHoldmark, leaving the restriction log as
// it is.
void TdtmVisit::tblHoldmark2AfterScroll(plat::Dataset &) { InmateRowScrolled(*tblHoldmark, false); }

void TdtmVisit::qryCurrentlyVisitingAfterScroll(plat::Dataset &DataSet)
{
    // Without a row both numbers below are null, and the visitor list ends up empty.
    const bool row = DataSet.isActive() && !DataSet.isEmpty();
    // The visitor's number is bound: the visitor grid then shows only the visiting visitor's row.
    ReopenFilteredVisit(row ? DataSet.value(QStringLiteral("BookNo")) : QVariant(), kVisitingVisitorFilter,
                        row ? DataSet.value(QStringLiteral("VVornId")) : QVariant());
}

// Reads the row from tblVisit and not from the dataset that scrolled, so the log follows whichever
// visitor list is on show.
void TdtmVisit::qryFilteredVisitAfterScroll(plat::Dataset &)
{
    const bool row = tblVisit && tblVisit->isActive() && !tblVisit->isEmpty();
    // The values have to stand in the order of the names in the key text: booking first, visitor
    // second.
    ReopenAllWithParam({qryVSTLog}, QStringLiteral("BOOKNO;VVORNID"),
                       QVariantList{row ? tblVisit->value(QStringLiteral("INM_BOOKNO")) : QVariant(),
                                    row ? tblVisit->value(QStringLiteral("VVORNID")) : QVariant()});
    // Emitted after the log has been reopened, so receivers find the log already on the new
    // visitor.
    emit InmateRowChanged();
}

void TdtmVisit::qryVSTLogBeforeOpen(plat::Dataset &) {}

void TdtmVisit::qryCurrentlyVisitingCalcFields(plat::Dataset &DataSet)
{
    // The smaller of the two; a missing value sets no limit.
    const plat::Field &today = DataSet.fieldByName(QStringLiteral("TimeRemainTodayTemp"));
    // With 30 left today and 20 in the week the result is 20; with 30 and no weekly value it is
    // 30; with no daily value and 45 in the week it is 45. Both missing leaves it null.
    const plat::Field &week = DataSet.fieldByName(QStringLiteral("TimeRemainWeek"));
    plat::Field &remaining = DataSet.fieldByName(QStringLiteral("TimeRemainToday"));
    if (!week.isNull() && (today.isNull() || week.asInteger() < today.asInteger())) remaining.setValue(week.value());
    else remaining.setValue(today.value());
}

// Runs while a row is being calculated, so nothing called from here may move the cursor of
// tblHoldmark or reopen it.
void TdtmVisit::tblHoldmarkCalcFields(plat::Dataset &) { UpdateVisitTimeRemaining(); }

void TdtmVisit::lkpdlgRelationshipInitDialog(plat::LookupRequest &Dialog)
{
    // The relationship must be chosen.
    Dialog.cancelButton = false;
}

// ---------------------------------------------------------------- operations

void TdtmVisit::UpdateVisitTimeRemaining()
{
    // Every row of the list comes here: its fields were found once.
    const RemainingFields &f = m_remaining;
    // Null for an inmate without a running visit, who gets the queried values unchanged. For one
    // in a booth, today's figure is TimeRemainToday, already held down by the week: with 30 and 20
    // left the row shows 20 for today during the visit and 30 otherwise.
    const BoothTimes *inBooth = BoothTimesOf(f.bookNo->value());
    if (!inBooth) {
        f.remainingToday->setValue(f.today->value());
        f.remainingWeek->setValue(f.week->value());
        return;
    }
    // A missing value is not written over the calculated field.
    if (!inBooth->today.isNull()) f.remainingToday->setValue(inBooth->today);
    if (!inBooth->week.isNull()) f.remainingWeek->setValue(inBooth->week);
}

namespace {
// A hash of a text of plain letters and digits, as case folding leaves it,
// worked out without a folded copy; none for a text with other letters.
std::optional<size_t> plainFoldedHash(QStringView text)
{
    // Mixes each character by xor and multiply, in the manner of FNV-1a. The hash is compared only
    // with others made by this same function, so the start value and multiplier may change without
    // anything stored becoming invalid.
    size_t h = 1469598103934665603ULL;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        // Folding other letters needs the Unicode tables, so no hash is given and the caller has
        // to compare the full text.
        if (u >= 0x80) return std::nullopt;
        // Matches what toCaseFolded does to ASCII, which is what makes the hash usable on both
        // sides: B12 and b12 give the same value.
        if (u >= u'A' && u <= u'Z') u = char16_t(u + (u'a' - u'A'));
        h = (h ^ u) * 1099511628211ULL;
    }
    return h;
}
} // namespace

// The first row of the currently-visiting list with the booking (compared without
// regard to case, as a lookup does); none for no booking.
const TdtmVisit::BoothTimes *TdtmVisit::BoothTimesOf(const QVariant &bookNo)
{
    // Built on the first request after a reset and then used for all rows of the inmate list. If
    // the currently-visiting list is closed at that moment the index is simply empty, and it stays
    // so until the next reset.
    if (!m_boothTimes) {
        m_boothTimes.emplace();
        plat::Dataset &visiting = *qryCurrentlyVisiting;
        if (visiting.isActive()) {
            // Column positions are looked up once, outside the loop over the rows.
            const int key = visiting.fieldByName(QStringLiteral("BookNo")).index();
            const int today = visiting.fieldByName(QStringLiteral("TimeRemainToday")).index();
            const int week = visiting.fieldByName(QStringLiteral("TimeRemainWeek")).index();
            for (int row = 0; row < visiting.recordCount(); ++row) {
                // Read by row number and not by moving the cursor: a scroll of this list would
                // fire its handler and reopen the visitor list in the middle of a calculation.
                const QVariant booking = visiting.valueAt(row, key);
                const QString folded = booking.toString().toCaseFolded();
                // An inmate with two visitors has two rows; the first in the list's order is kept
                // and later ones are passed over. Rows without a booking number are not indexed.
                if (booking.isNull() || m_boothTimes->times.contains(folded)) continue;
                m_boothTimes->times.insert(folded, {visiting.valueAt(row, today), visiting.valueAt(row, week)});
                // The hash is taken from the folded text, so a booking is left out of plainKeys
                // only if it still holds a letter beyond ASCII, and then no plain number can equal
                // it.
                if (const std::optional<size_t> h = plainFoldedHash(folded)) m_boothTimes->plainKeys.insert(*h);
            }
        }
    }
    if (bookNo.isNull() || m_boothTimes->times.isEmpty()) return nullptr;
    const QString text = bookNo.toString();
    const std::optional<size_t> h = plainFoldedHash(text);
    // A missing hash proves the booking is not there, and that answers most look-ups without
    // making a folded copy. A hash that is present proves nothing, as two texts can share one, so
    // the map decides below.
    if (h && !m_boothTimes->plainKeys.contains(*h)) return nullptr;
    const auto it = m_boothTimes->times.constFind(text.toCaseFolded());
    // The pointer leads into the index and dies with it at the next reset, so it is to be used at
    // once and never stored.
    return it == m_boothTimes->times.constEnd() ? nullptr : &it.value();
}

// The two dates passed are ignored; the count comes from BookDate and RelDate of the current row.
// A row being edited or one without a booking date gives 0.
int TdtmVisit::GetDaysServe(const QDateTime &, const QDateTime &, plat::Dataset &stable)
{
    if (stable.isEditing()) return 0;
    const plat::Field &bookDate = stable.fieldByName(QStringLiteral("BookDate"));
    if (bookDate.isNull()) return 0;
    const plat::Field &relDate = stable.fieldByName(QStringLiteral("RelDate"));
    // Someone not yet released is counted up to last midnight, so the number does not change in
    // the course of a day.
    const QDateTime until = relDate.isNull() ? startOfToday() : relDate.asDateTime();
    const QDateTime from = bookDate.asDateTime();
    // Date-times without a zone: counted as clock readings, never across a daylight-saving change.
    const qint64 ms = QDateTime(until.date(), until.time(), Qt::UTC).toMSecsSinceEpoch() -
                      QDateTime(from.date(), from.time(), Qt::UTC).toMSecsSinceEpoch();
    // Booked 1 March 08:00 and counted to 4 March 00:00 is 2 days and 16 hours, which gives 3.
    constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
    // To the nearest whole day, a half to the even one, then as a positive count.
    const qint64 magnitude = ms < 0 ? -ms : ms;
    // The sign is already gone here, so a release date before the booking date counts the same
    // number of days as the reverse.
    qint64 days = magnitude / kDay;
    const qint64 rest = magnitude % kDay;
    // An exact half goes to the even neighbour: 2.5 days become 2 and 3.5 become 4. Doubling the
    // rest keeps the comparison in whole numbers.
    if (rest * 2 > kDay || (rest * 2 == kDay && days % 2 == 1)) ++days;
    return int(days);
}

void TdtmVisit::qryJailHistoryCalcFields(plat::Dataset &DataSet)
{
    // Skipped during an edit, so the days counted earlier are not overwritten with the 0 that
    // GetDaysServe returns then.
    if (!DataSet.isEditing())
        DataSet.fieldByName(QStringLiteral("DaysServe")).setValue(GetDaysServe(QDateTime(), QDateTime(), DataSet));
    DataSet.fieldByName(QStringLiteral("IMGFLAG")).setValue(DataSet.fieldByName(QStringLiteral("INMPICTURE")).isNull() ? 0 : 1);

    const plat::Field &adult = DataSet.fieldByName(QStringLiteral("ADULT"));
    const plat::Field &dob = DataSet.fieldByName(QStringLiteral("DOB"));
    QString type;
    // An explicit ADULT value wins over the age; the date of birth is consulted only when that
    // flag is null.
    if (!adult.isNull()) {
        type = adult.asBoolean() ? QStringLiteral("ADL") : QStringLiteral("JUV");
    } else if (dob.isNull()) {
        type = QStringLiteral("N/A");
    } else {
        const bool released = DataSet.fieldByName(QStringLiteral("NAMERELEAS")).asBoolean();
        const plat::Field &relDate = DataSet.fieldByName(QStringLiteral("RELDATE"));
        // A released inmate keeps the age of the release day, so someone released at 17 stays JUV
        // however long ago that was. With no release date, today is used.
        const QDate at = released && !relDate.isNull() ? relDate.asDateTime().date() : plat::Clock::current().today();
        const QDate born = dob.asDateTime().date();
        int age = at.year() - born.year();
        // The difference of years is one too many until the birthday is reached: born 20 August
        // 2006, on 19 August 2024 the 18 becomes 17 and gives JUV, and a day later it stays 18 and
        // gives ADL.
        if (at.month() < born.month() || (at.month() == born.month() && at.day() < born.day())) --age;
        // Ages below 1, negative ones included, are taken as no usable date of birth.
        type = age < 1 ? QStringLiteral("N/A") : age < 18 ? QStringLiteral("JUV") : QStringLiteral("ADL");
    }
    DataSet.fieldByName(QStringLiteral("TYPEOFINMATE")).setValue(type);

    // Stays null, and so clears the field, when the configuration module or its table is missing
    // or the row has no type.
    QVariant color;
    if (dtmJAILCFG && dtmJAILCFG->tblCFGWORKREL) {
        plat::Dataset &types = *dtmJAILCFG->tblCFGWORKREL;
        // Reads the types again for each row calculated, so a changed colour shows at once at the
        // cost of a query per row.
        if (types.isActive()) types.refresh();
        else types.open();
        const QVariant workRelType = DataSet.fieldByName(QStringLiteral("WORKRELTYPE")).value();
        if (!workRelType.isNull()) color = types.lookup(QStringLiteral("WORKRELTYPE"), {workRelType}, QStringLiteral("WORKRELCOLOR"));
    }
    DataSet.fieldByName(QStringLiteral("workrelcolor")).setValue(color);
}

void TdtmVisit::FilterSwitch(bool sSwitch, plat::Dataset &sTable, const QString &sCondition)
{
    // Filtering is off while the condition is replaced, so neither the old nor a half-made filter
    // is applied in between. With sSwitch false the new condition is stored but has no effect
    // until filtering is turned on.
    sTable.setFiltered(false);
    sTable.setFilter(sCondition);
    if (sSwitch) sTable.setFiltered(true);
}

// Meant for a list with a UserFilter macro and the alias HM, as tblHoldmark and qryJailHistory
// have. It is left closed, and the caller opens it.
void TdtmVisit::SetInmateFacility(plat::Dataset &inmates, const QString &faciCode)
{
    inmates.close();
    inmates.setMacro(QStringLiteral("UserFilter"), kFacilityFilter);
    // Comes after the macro, because the filter text is what brings the FACICODE parameter into
    // the statement.
    inmates.params().set(QStringLiteral("FACICODE"), faciCode.trimmed());
}

void TdtmVisit::WriteParlaneTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                     const QString &Event_Table, TqvTransEventType Event)
{
    // qryJailTransLog selects with 1 = 2, so opening it brings the columns and no existing log
    // rows, however long the log has grown.
    WriteTransLog(*qryJailTransLog, ParlaneTransEvent(Key1, Key2, Key3, Note2, Event_Table, Event));
}

// Only builds the record and writes nothing, so a caller can prepare an entry and log it by
// another route.
TqvTransEvent TdtmVisit::ParlaneTransEvent(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                           const QString &Event_Table, TqvTransEventType Event)
{
    TqvTransEvent e;
    e.sKEY1 = Key1;
    e.sKEY2 = Key2;
    e.sKEY3 = Key3;
    e.sEVENT_TABLE = Event_Table;
    e.sUSER_ID = xsPXLoginName;
    // Both the login name and the personnel number found for it are stored; they refer to whoever
    // is logged in when the event is built, not when it is written.
    e.sUSER_KEY = GetLoginPERNO(xsPXLoginName);
    e.sNOTE1 = QStringLiteral("Parlane Module");
    e.sNOTE2 = Note2;
    e.qvEVENT = Event;
    return e;
}

// Sends the finished text with its bound values straight to dbJail. The dataset itself is not
// opened, so this is for statements that return no rows, with all parameters set beforehand.
void TdtmVisit::ExecSQL(plat::Dataset &statement) { dbJail->exec(statement.finalSql(), statement.params()); }

// Lets the user choose a row of lookupTable and leaves the cursor on it, which is how the choice
// reaches the caller. The table is opened if needed and stays open afterwards.
bool TdtmVisit::ExecuteLookupDialog(const plat::LookupRequest &dialog, plat::Dataset &lookupTable)
{
    if (!lookupTable.isActive()) lookupTable.open();
    const plat::LookupDialog::Result result = plat::LookupDialog::current().execute(lookupTable, dialog);
    if (!result.accepted) return false;
    // If several rows were selected the last one counts; if none was reported the cursor stays
    // where it is.
    if (!result.selected.isEmpty()) lookupTable.gotoBookmark(result.selected.last());
    // Accepting over an empty table still gives false, so true means there is a current row to
    // read.
    return !lookupTable.isEmpty();
}

#include "visitation/dmVisit.h"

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
#include "platform/ui/Prompt.h"

#include <stdexcept>

TdtmVisit *dtmVisit = nullptr;

const QString TdtmVisit::kFacilityFilter = QStringLiteral(" AND HM.FACICODE = :FACICODE");
const QString TdtmVisit::kVisitingFilter = QStringLiteral(" AND V.ACTIVE = 1");
const QString TdtmVisit::kVisitingVisitorFilter = QStringLiteral(" AND V.ACTIVE = 1 AND V.VVORNID = :VISITINGVORNID");

namespace {

// The visitor-list columns every visitor list carries. WARRANT, BOOTH and
// PASSID of the table are left out: the lists show the person index's warrant
// flag as WARRANT.
const QString kVisitorColumns = QStringLiteral(
    "V.VISITNO, V.INM_BOOKNO, V.INM_VORNID, V.VVORNID, V.LNAME, V.FNAME, V.MNAME, V.RELATIONSHIP, V.DATE, V.TIME, "
    "V.STATUS, V.ALLOWED, V.ACTIVE, V.COMPLETED, V.PRIORITY, V.VIC_UPDATE, V.EXPIRED, V.PERMANENTBAN, V.BANCOMMENT, "
    "V.USERNAME, V.DisAllowedExpirationDate, V.DisAllowedComment, V.DisallowedBy, V.FACICODE, V.FACILITY, V.CELLKEY, "
    "V.CELLASSIGN, V.DOB, V.AGE, V.SSN, V.RACE, V.SEX, V.WEIGHT, V.HEIGHT, V.EYES, V.HAIR, V.HOUSENU, V.QUAD, "
    "V.STREET, V.CITY, V.STATE, V.ZIP, V.PHYSICALADDRESS, V.PHONENUMBER, V.PLACEOFBIRTH, V.CITIZENSHIP, "
    "V.DRIVERLICENSENO, V.SID, V.FBI_ID, V.OCA_ID, V.PRINTS, V.STATE_ID, V.HENRY, V.COMMENT, V.VPICTURE, V.DLIMAGE, "
    "V.MNIIMAGE, V.TIMEIN, V.TIMEOUT, V.UNIQUEKEY");

// Last, first and middle name, each trimmed, joined by one blank; a missing
// part counts as empty.
QString fullNameOf(const QString &alias)
{
    return QStringLiteral("TRIM(COALESCE(%1.LNAME, '')) || ' ' || TRIM(COALESCE(%1.FNAME, '')) || ' ' || "
                          "TRIM(COALESCE(%1.MNAME, ''))")
        .arg(alias);
}

// An adult booking, or one whose ADULT is not known, shows nothing; a juvenile
// one "JUV": ADULT false with a date of birth, or the JUVENILE flag.
QString typeOfInmateOf(const QString &alias)
{
    return QStringLiteral("CASE WHEN %1.ADULT = 1 THEN '' "
                          "WHEN (%1.ADULT = 0 AND %1.DOB IS NOT NULL) OR (%1.JUVENILE = 1) THEN 'JUV' "
                          "WHEN %1.ADULT IS NULL THEN '' END")
        .arg(alias);
}

const QStringList kVisitingDays = {QStringLiteral("SUN"), QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"),
                                   QStringLiteral("THU"), QStringLiteral("FRI"), QStringLiteral("SAT")};

QString visitingHoursColumns()
{
    QStringList cols;
    for (const QString &day : kVisitingDays) cols << QStringLiteral("C.%1_FROM, C.%1_TO").arg(day);
    return cols.join(QStringLiteral(", "));
}

QDateTime startOfToday() { return QDateTime(plat::Clock::current().today(), QTime(0, 0)); }

// The moment a list is read, its day and its week (Sunday to Saturday).
void bindVisitWindows(plat::Dataset &ds)
{
    const QDateTime now = plat::Clock::current().now();
    const QDate sunday = now.date().addDays(-(now.date().dayOfWeek() % 7));
    ds.params().set(QStringLiteral("NOW"), now);
    ds.params().set(QStringLiteral("DAYSTART"), QDateTime(now.date(), QTime(0, 0)));
    ds.params().set(QStringLiteral("DAYEND"), QDateTime(now.date().addDays(1), QTime(0, 0)));
    ds.params().set(QStringLiteral("WEEKSTART"), QDateTime(sunday, QTime(0, 0)));
    ds.params().set(QStringLiteral("WEEKEND"), QDateTime(sunday.addDays(7), QTime(0, 0)));
}

QString messageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromStdString(e.what());
}

void closeQuietly(plat::Dataset *ds) noexcept
{
    try {
        if (ds) ds->close();
    } catch (...) {
    }
}

// Field types and display formats the grids rely on.
void declareFlags(plat::Dataset &ds, const QStringList &names)
{
    for (const QString &n : names) ds.addField(n, plat::DataType::Boolean);
}

void declareDateTimes(plat::Dataset &ds, const QStringList &names, const QString &format)
{
    for (const QString &n : names) ds.addField(n, plat::DataType::DateTime).setDisplayFormat(QtDateTimeFormat(format));
}

void declareVisitorFields(plat::Dataset &ds)
{
    declareFlags(ds, {QStringLiteral("ALLOWED"), QStringLiteral("ACTIVE"), QStringLiteral("COMPLETED"),
                      QStringLiteral("PRIORITY"), QStringLiteral("VIC_UPDATE"), QStringLiteral("PERMANENTBAN"),
                      QStringLiteral("WARRANT")});
    ds.addField(QStringLiteral("STATUS"), plat::DataType::Integer);
    ds.addField(QStringLiteral("VISITNO"), plat::DataType::Integer).setReadOnly(true);
    ds.addField(QStringLiteral("PHONENUMBER"), plat::DataType::String).setReadOnly(true);
    declareDateTimes(ds, {QStringLiteral("DATE"), QStringLiteral("DOB")}, QStringLiteral("ddddd"));
    declareDateTimes(ds, {QStringLiteral("TIME"), QStringLiteral("TIMEIN"), QStringLiteral("TIMEOUT")}, QStringLiteral("t"));
    declareDateTimes(ds, {QStringLiteral("EXPIRED"), QStringLiteral("DisAllowedExpirationDate")}, QStringLiteral("ddddd t"));
}

} // namespace

// ---------------------------------------------------------------- TPXDataSource

TPXDataSource::TPXDataSource(QObject *owner, plat::Dataset *dataSet) : QObject(owner), m_dataSet(dataSet) {}

void TPXDataSource::SetDataSet(plat::Dataset *dataSet)
{
    if (m_dataSet == dataSet) return;
    m_dataSet = dataSet;
    emit dataSetChanged(dataSet);
}

// ---------------------------------------------------------------- creation

TdtmVisit::TdtmVisit(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmVisit"));
    QvConfigInfo = new TQvConfigInfo(this);
    QvConfigInfo->setObjectName(QStringLiteral("QvConfigInfo"));
    dbJail = new TQvSQLDatabase(this);
    dbJail->setObjectName(QStringLiteral("dbJail"));
    dbJail->SetQvConfigInfo(QvConfigInfo);
    dbJail->SetProgramName(QStringLiteral("JAIL"));
    dbMNI = new TQvSQLDatabase(this);
    dbMNI->setObjectName(QStringLiteral("dbMNI"));
    dbMNI->SetQvConfigInfo(QvConfigInfo);
    dbMNI->SetProgramName(QStringLiteral("MNI"));

    dlstSelectFaci = {QStringLiteral("Select Your Facility"),
                      {{QStringLiteral("FACILITYID"), QStringLiteral("Facility"), 10},
                       {QStringLiteral("FACILITYDESC"), QStringLiteral("Description"), 45}}};
    dlstSelectFaci.upperCase = true;
    lkpdlgRelationship = {QStringLiteral("Select Relationship To Inmate"),
                          {{QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), 20}}};
    lkpdlgRelationship.upperCase = true;
    lkpdlgRelationshipInitDialog(lkpdlgRelationship);

    // --- visitor lists
    const QString visitorSelect =
        QStringLiteral("SELECT %1 AS fullname, %2, COALESCE(M.WARACT, 0) AS WARRANT").arg(fullNameOf(QStringLiteral("V")), kVisitorColumns);
    qryFilteredVisit = newQuery(
        "qryFilteredVisit",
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
    qryFilteredVisit->addField(QStringLiteral("ISVICTIM"), plat::DataType::Boolean);
    qryFilteredVisit->addField(QStringLiteral("ScheduledDateTime"), plat::DataType::DateTime);
    qryFilteredVisit->beforeOpen = [](plat::Dataset &ds) { ds.params().set(QStringLiteral("TODAY"), startOfToday()); };
    qryFilteredVisit->afterScroll = [this](plat::Dataset &ds) { qryFilteredVisitAfterScroll(ds); };

    const QString inmateOfVisitor = QStringLiteral(", V.VVORNID AS VornId, J.JUVENILE, J.LNAME AS Inmate_LastName, "
                                                   "J.FNAME AS Inmate_FirstName, J.MNAME AS Inmate_MiddleName ");
    qryAllVisitors = newQuery("qryAllVisitors",
                              visitorSelect + inmateOfVisitor +
                                  QStringLiteral("FROM HMVISIT V "
                                                 "JOIN Holdmark_HMHisto_View J ON J.BOOKNO = V.INM_BOOKNO "
                                                 "LEFT JOIN MNI M ON M.VORNID = V.VVORNID "
                                                 "WHERE 1 = 1 &UserFilter AND V.FACICODE = :FACICODE "
                                                 "ORDER BY V.LNAME, V.FNAME, V.MNAME, V.VISITNO"));

    // One row per banned person: the row of the person's bans in the facility that
    // are permanent or not yet expired which comes first in a fixed order (a
    // permanent ban, else the latest expiry, else the newest row), so that every
    // refresh shows the same row.
    qryBanVisitors = newQuery(
        "qryBanVisitors",
        visitorSelect + inmateOfVisitor +
            QStringLiteral("FROM HMVISIT V "
                           "LEFT JOIN HOLDMARK J ON J.BOOKNO = V.INM_BOOKNO "
                           "LEFT JOIN MNI M ON M.VORNID = V.VVORNID "
                           "WHERE V.FACICODE = :FACICODE AND V.STATUS = 2 "
                           "AND V.UNIQUEKEY = (SELECT B.UNIQUEKEY FROM HMVISIT B WHERE B.VVORNID = V.VVORNID "
                           "AND B.STATUS = 2 AND B.FACICODE = :FACICODE AND (B.PERMANENTBAN <> 0 OR B.EXPIRED >= :NOW) "
                           "ORDER BY (B.PERMANENTBAN <> 0) DESC, (B.EXPIRED IS NULL) DESC, B.EXPIRED DESC, B.VISITNO DESC "
                           "LIMIT 1) &UserFilter "
                           "ORDER BY V.LNAME, V.FNAME, V.MNAME, V.VVORNID"));
    qryBanVisitors->beforeOpen = [](plat::Dataset &ds) { ds.params().set(QStringLiteral("NOW"), plat::Clock::current().now()); };

    for (TQvMSQuery *list : {qryFilteredVisit, qryAllVisitors, qryBanVisitors}) {
        list->setUpdateTable(QStringLiteral("HMVISIT"));
        declareVisitorFields(*list);
    }
    for (TQvMSQuery *list : {qryAllVisitors, qryBanVisitors}) list->addField(QStringLiteral("JUVENILE"), plat::DataType::Boolean);

    // --- inmates
    const QString inmateFlags = QStringLiteral("HM.ALLOWVISIT, HM.SUICIDEW, HM.JUVENILE, HM.ESCAPERISK, HM.WEEKENER, HM.NAMERELEAS");
    // The remaining visit time of every inmate at once: the allowances, less the
    // milliseconds of each booking's visits of the week inside the day and the week
    // (the rule of fnqv_InmateDayVisitLeft and fnqv_InmateWeekVisitLeft, summed for
    // the whole list in one pass rather than asked inmate by inmate).
    tblHoldmark = newQuery(
        "tblHoldmark",
        QStringLiteral("SELECT CASE WHEN A.PerDay IS NULL THEN NULL ELSE A.PerDay - COALESCE(U.DayMSecs, 0) / 60000 END "
                       "AS TimeRemainTodayTemp, "
                       "CASE WHEN A.PerWeek IS NULL THEN NULL ELSE A.PerWeek - COALESCE(U.WeekMSecs, 0) / 60000 END "
                       "AS TimeRemainWeek, "
                       "HM.BOOKNO, HM.CELLKEY, C.CELLKEY AS CELLKEY_1, HM.LNAME, HM.FNAME, HM.MNAME, HM.TITLE, %1, "
                       "HM.CELLNO, HM.VORNID, HM.FACILITY, HM.FACICODE, HM.UNIQUEKEY, %2, "
                       "%3 AS fullname, %4 AS typeofinmate "
                       "FROM HOLDMARK HM LEFT JOIN CFGCELL C ON C.CELLKEY = HM.CELLKEY "
                       "CROSS JOIN (SELECT fnqv_VisitAllowance('VisitMinutesPerDay') AS PerDay, "
                       "fnqv_VisitAllowance('VisitMinutesPerWeek') AS PerWeek LIMIT 1) A "
                       "LEFT JOIN (SELECT L.BOOKNO, "
                       "CAST(SUM(fnqv_VisitMSecsInside(L.LOGENTRYDATE, L.TIMEIN, L.LOGENTRYTIME, L.DATE, L.TIMEOUT, L.COMPLETED, "
                       ":DAYSTART, :DAYEND, :NOW)) AS BIGINT) AS DayMSecs, "
                       "CAST(SUM(fnqv_VisitMSecsInside(L.LOGENTRYDATE, L.TIMEIN, L.LOGENTRYTIME, L.DATE, L.TIMEOUT, L.COMPLETED, "
                       ":WEEKSTART, :WEEKEND, :NOW)) AS BIGINT) AS WeekMSecs "
                       "FROM HMVSTLOG L WHERE L.DATE >= :WEEKSTART OR L.COMPLETED = 0 GROUP BY L.BOOKNO) U ON U.BOOKNO = HM.BOOKNO "
                       "WHERE 1 = 1 &UserFilter "
                       "ORDER BY HM.CELLKEY, HM.BOOKNO")
            .arg(inmateFlags, visitingHoursColumns(), fullNameOf(QStringLiteral("HM")), typeOfInmateOf(QStringLiteral("HM"))));
    tblHoldmark->setUpdateTable(QStringLiteral("HOLDMARK"));
    tblHoldmark->beforeOpen = [](plat::Dataset &ds) { bindVisitWindows(ds); };
    for (const char *name : {"TimeRemainTodayTemp", "TimeRemainWeek"})
        tblHoldmark->addField(QLatin1String(name), plat::DataType::Integer).setReadOnly(true);
    for (const QString &day : kVisitingDays)
        declareDateTimes(*tblHoldmark, {day + QStringLiteral("_FROM"), day + QStringLiteral("_TO")}, QStringLiteral("t"));
    for (const char *name : {"CalculatedRemainingToday", "CalculatedRemainingWeek"})
        tblHoldmark->addField(QLatin1String(name), plat::DataType::Integer, plat::FieldKind::Calculated);
    tblHoldmark->onCalcFields = [this](plat::Dataset &ds) { tblHoldmarkCalcFields(ds); };
    tblHoldmark->afterScroll = [this](plat::Dataset &ds) { tblHoldmarkAfterScroll(ds); };

    qryJailHistory = newQuery("qryJailHistory",
                              QStringLiteral("SELECT HM.BOOKNO, HM.LNAME, HM.FNAME, HM.MNAME, %1, HM.CELLNO, HM.VORNID, "
                                             "HM.FACILITY, HM.UNIQUEKEY, HM.FACICODE, %2 AS fullname, %3 AS typeofinmate "
                                             "FROM HMHISTO HM WHERE 1 = 1 &UserFilter "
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
        "qryVSTLog",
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
    qryVSTLog->setUpdateTable(QStringLiteral("HMVSTLOG"));
    declareFlags(*qryVSTLog, {QStringLiteral("ACTIVE"), QStringLiteral("COMPLETED"), QStringLiteral("SUCCESSFUL"),
                              QStringLiteral("VIC_UPDATE")});
    declareDateTimes(*qryVSTLog, {QStringLiteral("DATE"), QStringLiteral("LOGENTRYDATE")}, QStringLiteral("ddddd"));
    declareDateTimes(*qryVSTLog,
                     {QStringLiteral("LOGENTRYTIME"), QStringLiteral("TIMEIN"), QStringLiteral("TIMEOUT"),
                      QStringLiteral("TIMEOUTDISPLAY")},
                     QStringLiteral("t"));
    declareDateTimes(*qryVSTLog, {QStringLiteral("ScheduledDateTime")}, QStringLiteral("ddddd t"));
    qryVSTLog->fieldByName(QStringLiteral("TIMEOUTDISPLAY")).setReadOnly(true);
    qryVSTLog->addField(QStringLiteral("LOGENTRYDATETIME"), plat::DataType::DateTime, plat::FieldKind::Calculated);
    qryVSTLog->addField(QStringLiteral("VisitLog"), plat::DataType::String, plat::FieldKind::Calculated).setVisible(false);
    // The moment the visit was logged: the day of LOGENTRYDATE at the time of day of LOGENTRYTIME.
    qryVSTLog->onCalcFields = [](plat::Dataset &ds) {
        const plat::Field &day = ds.fieldByName(QStringLiteral("LOGENTRYDATE"));
        const plat::Field &time = ds.fieldByName(QStringLiteral("LOGENTRYTIME"));
        ds.fieldByName(QStringLiteral("LOGENTRYDATETIME"))
            .setValue(day.isNull() ? QVariant() : QVariant(QDateTime(day.asDateTime().date(),
                                                                     time.isNull() ? QTime(0, 0) : time.asDateTime().time())));
    };
    qryVSTLog->beforeOpen = [this](plat::Dataset &ds) { qryVSTLogBeforeOpen(ds); };

    // --- currently visiting and waiting
    qryCurrentlyVisiting = newQuery(
        "qryCurrentlyVisiting",
        QStringLiteral("SELECT fnqv_InmateDayVisitLeft(:FaciCode, V.BOOKNO, :NOW) AS TimeRemainTodayTemp, "
                       "fnqv_InmateWeekVisitLeft(:FaciCode, V.BOOKNO, :NOW) AS TimeRemainWeek, "
                       "HM.LNAME, HM.FNAME, HM.MNAME, V.VLNAME, V.VFNAME, V.VMNAME, %1, HM.CELLNO, V.BOOKNO, "
                       "HM.VORNID, V.VVORNID, V.BOOTH, V.PASSID, V.UNIQUEKEY "
                       "FROM HMVSTLOG V JOIN HOLDMARK HM ON HM.BOOKNO = V.BOOKNO "
                       "WHERE V.COMPLETED = 0 AND HM.FACICODE = :FaciCode "
                       "ORDER BY TimeRemainTodayTemp, HM.LNAME, HM.FNAME, HM.MNAME, V.UNIQUEKEY")
            .arg(inmateFlags));
    qryCurrentlyVisiting->setReadOnly(true);
    qryCurrentlyVisiting->beforeOpen = [](plat::Dataset &ds) { ds.params().set(QStringLiteral("NOW"), plat::Clock::current().now()); };
    for (const char *name : {"TimeRemainTodayTemp", "TimeRemainWeek"})
        qryCurrentlyVisiting->addField(QLatin1String(name), plat::DataType::Integer);
    declareFlags(*qryCurrentlyVisiting, {QStringLiteral("ALLOWVISIT"), QStringLiteral("SUICIDEW"), QStringLiteral("JUVENILE"),
                                         QStringLiteral("ESCAPERISK"), QStringLiteral("WEEKENER"), QStringLiteral("NAMERELEAS")});
    qryCurrentlyVisiting->addField(QStringLiteral("TimeRemainToday"), plat::DataType::Integer, plat::FieldKind::Calculated);
    qryCurrentlyVisiting->onCalcFields = [this](plat::Dataset &ds) { qryCurrentlyVisitingCalcFields(ds); };
    qryCurrentlyVisiting->afterScroll = [this](plat::Dataset &ds) { qryCurrentlyVisitingAfterScroll(ds); };

    qryWaitingList = newQuery("qryWaitingList",
                              QStringLiteral("SELECT W.UniqueKey, W.HMVisitFKey, W.ArrivalDateTime, %1 AS VName, %2 AS HMName, "
                                             "V.INM_BOOKNO AS Inm_BookNo, HM.CELLNO AS CellNo "
                                             "FROM HMVisitWaiting W "
                                             "JOIN HMVISIT V ON V.UNIQUEKEY = W.HMVisitFKey "
                                             "JOIN HOLDMARK HM ON HM.BOOKNO = V.INM_BOOKNO "
                                             "WHERE V.FACICODE = :FaciCode "
                                             "ORDER BY W.ArrivalDateTime, W.UniqueKey")
                                  .arg(fullNameOf(QStringLiteral("V")), fullNameOf(QStringLiteral("HM"))));
    qryWaitingList->setUpdateTable(QStringLiteral("HMVisitWaiting"));
    declareDateTimes(*qryWaitingList, {QStringLiteral("ArrivalDateTime")}, QStringLiteral("ddddd t"));
    qryWaitingList->addField(QStringLiteral("Selected"), plat::DataType::Boolean, plat::FieldKind::Calculated);

    // --- counts and booths
    qryOnWaitingList = newQuery("qryOnWaitingList",
                                QStringLiteral("SELECT COUNT(*) AS Counted FROM HMVisitWaiting WHERE HMVisitFKey = :HMVisitPKey"));
    qryVisitorsInBooth = newQuery("qryVisitorsInBooth",
                                  QStringLiteral("SELECT COUNT(*) AS Counted FROM HMVSTLOG "
                                                 "WHERE FACICODE = :FaciCode AND BOOTH = :Booth AND COMPLETED = 0"));
    qryInmateInBooth = newQuery("qryInmateInBooth",
                                QStringLiteral("SELECT BOOTH AS Booth FROM HMVSTLOG WHERE BOOKNO = :BookNo AND FACICODE = :FaciCode "
                                               "AND COMPLETED = 0 AND BOOTH IS NOT NULL ORDER BY BOOTH"));
    // The booth of the inmate's open visit alone, marked AlreadyVisiting; when the
    // inmate is in no booth, the facility's booths without an open visit and those
    // that take several inmates.
    qryAvailableBooths = newQuery(
        "qryAvailableBooths",
        QStringLiteral("SELECT B.BoothName, B.MaxVisitors, B.PassesUsed, B.MultipleInmates, 1 AS AlreadyVisiting "
                       "FROM CfgBooths B WHERE B.CfgFaciFKey = :FaciUniqueKey AND B.BoothName = "
                       "(SELECT MIN(L.BOOTH) FROM HMVSTLOG L WHERE L.BOOKNO = :BookNo AND L.FACICODE = :FaciCode "
                       "AND L.COMPLETED = 0 AND L.BOOTH IS NOT NULL) "
                       "UNION ALL "
                       "SELECT B.BoothName, B.MaxVisitors, B.PassesUsed, B.MultipleInmates, 0 AS AlreadyVisiting "
                       "FROM CfgBooths B WHERE B.CfgFaciFKey = :FaciUniqueKey "
                       "AND NOT EXISTS (SELECT 1 FROM HMVSTLOG L WHERE L.BOOKNO = :BookNo AND L.FACICODE = :FaciCode "
                       "AND L.COMPLETED = 0 AND L.BOOTH IS NOT NULL) "
                       "AND (B.MultipleInmates = 1 OR NOT EXISTS (SELECT 1 FROM HMVSTLOG O WHERE O.FACICODE = :FaciCode "
                       "AND O.BOOTH = B.BoothName AND O.COMPLETED = 0)) "
                       "ORDER BY AlreadyVisiting DESC, BoothName"));
    // Room in a booth: its open visits against its capacity. The capacity counts
    // only when the booth takes several inmates or the inmate is in a booth already.
    qryMultiCheckBoothAvailable = newQuery(
        "qryMultiCheckBoothAvailable",
        QStringLiteral("SELECT CASE WHEN C.Counted >= COALESCE(B.MaxVisitors, 0) THEN 0 ELSE 1 END AS Available, "
                       "COALESCE(B.PassesUsed, 0) AS PassesUsed "
                       "FROM (SELECT COUNT(*) AS Counted FROM HMVSTLOG WHERE FACICODE = :FaciCode AND BOOTH = :BoothName "
                       "AND COMPLETED = 0) C "
                       "LEFT JOIN (SELECT MaxVisitors, PassesUsed FROM CfgBooths WHERE CfgFaciFKey = :FaciUniqueKey "
                       "AND BoothName = :BoothName AND (MultipleInmates = 1 OR EXISTS (SELECT 1 FROM HMVSTLOG "
                       "WHERE BOOKNO = :BookNo AND FACICODE = :FaciCode AND COMPLETED = 0 AND BOOTH IS NOT NULL)) "
                       "ORDER BY UniqueKey LIMIT 1) B ON 1 = 1"));
    for (TQvMSQuery *q : {qryOnWaitingList, qryVisitorsInBooth, qryInmateInBooth, qryAvailableBooths, qryMultiCheckBoothAvailable})
        q->setReadOnly(true);
    qryOnWaitingList->addField(QStringLiteral("Counted"), plat::DataType::Integer);
    qryVisitorsInBooth->addField(QStringLiteral("Counted"), plat::DataType::Integer);
    declareFlags(*qryAvailableBooths, {QStringLiteral("PassesUsed"), QStringLiteral("MultipleInmates"), QStringLiteral("AlreadyVisiting")});
    qryAvailableBooths->addField(QStringLiteral("MaxVisitors"), plat::DataType::Integer);
    declareFlags(*qryMultiCheckBoothAvailable, {QStringLiteral("Available"), QStringLiteral("PassesUsed")});

    // --- bans
    qryUpdateBannedVisitors = newQuery("qryUpdateBannedVisitors",
                                       QStringLiteral("SELECT UniqueKey, Status, Expired, PermanentBan, BanComment FROM HMVISIT "
                                                      "WHERE VVornId = :VVornId ORDER BY VISITNO"));
    qryUpdateBannedVisitors->setUpdateTable(QStringLiteral("HMVISIT"));
    qryUpdateBannedVisitors->addField(QStringLiteral("PermanentBan"), plat::DataType::Boolean);
    qryUpdateBannedVisitors->addField(QStringLiteral("Expired"), plat::DataType::DateTime);
    qryExpiredBanVisitorsHistory = newQuery(
        "qryExpiredBanVisitorsHistory",
        QStringLiteral("SELECT VisitorMNINo, InmateMNINo, InmateBookNo, BanExpirationDate, BanComment, VisitorLastName, "
                       "VisitorFirstName, VisitorMiddleName, FK_UniqueKey, UniqueKey FROM HMExpiredBanVisitorsHistory"));
    qryExpiredBanVisitorsHistory->setReadOnly(true);
    qryAddBanHistory = newStatement("qryAddBanHistory",
                                    QStringLiteral("INSERT INTO BannedVisitorHistory (UniqueKey, VisitorMni, Started, StartedBy, "
                                                   "Cleared, ClearedBy, ClearedReason) "
                                                   "VALUES (:uniqueKey, :visitorMni, :started, :startedBy, NULL, NULL, NULL)"));
    qryUpdateBanHistory = newStatement("qryUpdateBanHistory",
                                       QStringLiteral("UPDATE BannedVisitorHistory SET Cleared = :cleared, ClearedBy = :clearedBy, "
                                                      "ClearedReason = :clearedReason WHERE UniqueKey = :uniqueKey"));
    qryGetCurrentBanHistoryRecord = newStatement("qryGetCurrentBanHistoryRecord",
                                                 QStringLiteral("SELECT UniqueKey FROM BannedVisitorHistory "
                                                                "WHERE VisitorMni = :visitorMni AND Cleared IS NULL"));

    // --- logs and scratch
    qryJailTransLog = newQuery("qryJailTransLog",
                               QStringLiteral("SELECT KEY1, KEY2, KEY3, NOTE1, NOTE2, NOTE3, USER_ID, USER_KEY, EVENT, EVENT_TABLE, "
                                              "EVENT_STAMP, EVENT_DATE, EVENT_TIME, UNIQUEKEY FROM JAILTRANSLOG WHERE 1 = 2"));
    qryGeneric = newQuery("qryGeneric", QString());
    QryGeneric2 = newQuery("QryGeneric2", QString());
    QryGeneric3 = newQuery("QryGeneric3", QString());

    for (TQvMSQuery *ds : {qryFilteredVisit, qryVSTLog, qryJailHistory, qryAllVisitors, tblHoldmark, qryBanVisitors,
                           qryWaitingList, qryUpdateBannedVisitors, qryOnWaitingList})
        ds->afterInsert = [this](plat::Dataset &d) { AllDataSetsAfterInsert(d); };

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
    dtsVisit = newDataSource("dtsVisit", nullptr);

    xtTableInUse = tblHoldmark;
    DataModuleCreate();
}

TdtmVisit::~TdtmVisit()
{
    if (dtmVisit == this) dtmVisit = nullptr;
}

TQvMSQuery *TdtmVisit::newQuery(const char *name, const QString &sql)
{
    TQvMSQuery *query = dbJail->CreateDataSet(this);
    query->setObjectName(QLatin1String(name));
    query->setSql(sql);
    query->Loaded();
    return query;
}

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
    auto *source = new TPXDataSource(this, dataSet);
    source->setObjectName(QLatin1String(name));
    return source;
}

void TdtmVisit::DataModuleCreate()
{
    SetTblVisit(qryFilteredVisit);
    // The scheduled and logged moments in the workstation's short date and short time.
    const QString dateAndTime = QtDateTimeFormat(QStringLiteral("ddddd t"));
    qryFilteredVisit->fieldByName(QStringLiteral("ScheduledDateTime")).setDisplayFormat(dateAndTime);
    qryVSTLog->fieldByName(QStringLiteral("ScheduledDateTime")).setDisplayFormat(dateAndTime);
    qryVSTLog->fieldByName(QStringLiteral("LOGENTRYDATETIME")).setDisplayFormat(dateAndTime);
}

void TdtmVisit::SetTblVisit(TQvMSQuery *visitorList)
{
    if (visitorList != qryFilteredVisit && visitorList != qryAllVisitors && visitorList != qryBanVisitors)
        throw std::invalid_argument("tblVisit shows one of the three visitor lists");
    tblVisit = visitorList;
    dtsVisit->SetDataSet(visitorList);
}

// ---------------------------------------------------------------- handlers

void TdtmVisit::AllDataSetsAfterInsert(plat::Dataset &DataSet)
{
    if (plat::Field *key = DataSet.findField(QStringLiteral("UNIQUEKEY"))) key->setValue(GetUniqueID());
}

void TdtmVisit::ReopenFilteredVisit(const QVariant &bookNo, const QString &visitingFilter, const QVariant &visitorNo)
{
    qryFilteredVisit->close();
    qryFilteredVisit->setMacro(QStringLiteral("IsVisitingFilter"), visitingFilter);
    if (visitingFilter == kVisitingVisitorFilter) qryFilteredVisit->params().set(QStringLiteral("VISITINGVORNID"), visitorNo);
    ReopenAllWithParam({qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), bookNo);
}

void TdtmVisit::InmateRowScrolled(plat::Dataset &DataSet, bool withRestrictionLog)
{
    const QVariant bookNo = DataSet.isActive() && !DataSet.isEmpty() ? DataSet.value(QStringLiteral("BOOKNO")) : QVariant();
    ReopenFilteredVisit(bookNo, QString(), QVariant());
    if (withRestrictionLog && dtmHoldmark && dtmHoldmark->qryHMVisitRestrictionLog)
        ReopenAllWithParam({dtmHoldmark->qryHMVisitRestrictionLog}, QStringLiteral("BookNo"), bookNo);
}

void TdtmVisit::tblHoldmarkAfterScroll(plat::Dataset &DataSet) { InmateRowScrolled(DataSet, true); }

void TdtmVisit::qryJailHistoryAfterScroll(plat::Dataset &DataSet) { InmateRowScrolled(DataSet, true); }

void TdtmVisit::tblHoldmark2AfterScroll(plat::Dataset &) { InmateRowScrolled(*tblHoldmark, false); }

void TdtmVisit::qryCurrentlyVisitingAfterScroll(plat::Dataset &DataSet)
{
    const bool row = DataSet.isActive() && !DataSet.isEmpty();
    // The visitor's number is bound: the visitor grid then shows only the visiting visitor's row.
    ReopenFilteredVisit(row ? DataSet.value(QStringLiteral("BookNo")) : QVariant(), kVisitingVisitorFilter,
                        row ? DataSet.value(QStringLiteral("VVornId")) : QVariant());
}

void TdtmVisit::qryFilteredVisitAfterScroll(plat::Dataset &)
{
    const bool row = tblVisit && tblVisit->isActive() && !tblVisit->isEmpty();
    ReopenAllWithParam({qryVSTLog}, QStringLiteral("BOOKNO;VVORNID"),
                       QVariantList{row ? tblVisit->value(QStringLiteral("INM_BOOKNO")) : QVariant(),
                                    row ? tblVisit->value(QStringLiteral("VVORNID")) : QVariant()});
    emit InmateRowChanged();
}

void TdtmVisit::qryVSTLogBeforeOpen(plat::Dataset &) {}

void TdtmVisit::qryCurrentlyVisitingCalcFields(plat::Dataset &DataSet)
{
    // The smaller of the two; a missing value sets no limit.
    const plat::Field &today = DataSet.fieldByName(QStringLiteral("TimeRemainTodayTemp"));
    const plat::Field &week = DataSet.fieldByName(QStringLiteral("TimeRemainWeek"));
    plat::Field &remaining = DataSet.fieldByName(QStringLiteral("TimeRemainToday"));
    if (!week.isNull() && (today.isNull() || week.asInteger() < today.asInteger())) remaining.setValue(week.value());
    else remaining.setValue(today.value());
}

void TdtmVisit::tblHoldmarkCalcFields(plat::Dataset &) { UpdateVisitTimeRemaining(); }

void TdtmVisit::lkpdlgRelationshipInitDialog(plat::LookupRequest &Dialog)
{
    // The relationship must be chosen.
    Dialog.cancelButton = false;
}

// ---------------------------------------------------------------- operations

void TdtmVisit::UpdateVisitTimeRemaining()
{
    plat::Field &remainingToday = tblHoldmark->fieldByName(QStringLiteral("CalculatedRemainingToday"));
    plat::Field &remainingWeek = tblHoldmark->fieldByName(QStringLiteral("CalculatedRemainingWeek"));
    const QVariant bookNo = tblHoldmark->value(QStringLiteral("BOOKNO"));
    const bool inBooth = qryCurrentlyVisiting->isActive() &&
                         !qryCurrentlyVisiting->lookup(QStringLiteral("BookNo"), {bookNo}, QStringLiteral("BookNo")).isNull();
    if (!inBooth) {
        remainingToday.setValue(tblHoldmark->value(QStringLiteral("TimeRemainTodayTemp")));
        remainingWeek.setValue(tblHoldmark->value(QStringLiteral("TimeRemainWeek")));
        return;
    }
    const QVariant today = qryCurrentlyVisiting->lookup(QStringLiteral("BookNo"), {bookNo}, QStringLiteral("TimeRemainToday"));
    const QVariant week = qryCurrentlyVisiting->lookup(QStringLiteral("BookNo"), {bookNo}, QStringLiteral("TimeRemainWeek"));
    if (!today.isNull()) remainingToday.setValue(today);
    if (!week.isNull()) remainingWeek.setValue(week);
}

int TdtmVisit::GetDaysServe(const QDateTime &, const QDateTime &, plat::Dataset &stable)
{
    if (stable.isEditing()) return 0;
    const plat::Field &bookDate = stable.fieldByName(QStringLiteral("BookDate"));
    if (bookDate.isNull()) return 0;
    const plat::Field &relDate = stable.fieldByName(QStringLiteral("RelDate"));
    const QDateTime until = relDate.isNull() ? startOfToday() : relDate.asDateTime();
    const QDateTime from = bookDate.asDateTime();
    // Date-times without a zone: counted as clock readings, never across a daylight-saving change.
    const qint64 ms = QDateTime(until.date(), until.time(), Qt::UTC).toMSecsSinceEpoch() -
                      QDateTime(from.date(), from.time(), Qt::UTC).toMSecsSinceEpoch();
    constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
    // To the nearest whole day, a half to the even one, then as a positive count.
    const qint64 magnitude = ms < 0 ? -ms : ms;
    qint64 days = magnitude / kDay;
    const qint64 rest = magnitude % kDay;
    if (rest * 2 > kDay || (rest * 2 == kDay && days % 2 == 1)) ++days;
    return int(days);
}

void TdtmVisit::qryJailHistoryCalcFields(plat::Dataset &DataSet)
{
    if (!DataSet.isEditing())
        DataSet.fieldByName(QStringLiteral("DaysServe")).setValue(GetDaysServe(QDateTime(), QDateTime(), DataSet));
    DataSet.fieldByName(QStringLiteral("IMGFLAG")).setValue(DataSet.fieldByName(QStringLiteral("INMPICTURE")).isNull() ? 0 : 1);

    const plat::Field &adult = DataSet.fieldByName(QStringLiteral("ADULT"));
    const plat::Field &dob = DataSet.fieldByName(QStringLiteral("DOB"));
    QString type;
    if (!adult.isNull()) {
        type = adult.asBoolean() ? QStringLiteral("ADL") : QStringLiteral("JUV");
    } else if (dob.isNull()) {
        type = QStringLiteral("N/A");
    } else {
        const bool released = DataSet.fieldByName(QStringLiteral("NAMERELEAS")).asBoolean();
        const plat::Field &relDate = DataSet.fieldByName(QStringLiteral("RELDATE"));
        const QDate at = released && !relDate.isNull() ? relDate.asDateTime().date() : plat::Clock::current().today();
        const QDate born = dob.asDateTime().date();
        int age = at.year() - born.year();
        if (at.month() < born.month() || (at.month() == born.month() && at.day() < born.day())) --age;
        type = age < 1 ? QStringLiteral("N/A") : age < 18 ? QStringLiteral("JUV") : QStringLiteral("ADL");
    }
    DataSet.fieldByName(QStringLiteral("TYPEOFINMATE")).setValue(type);

    QVariant color;
    if (dtmJAILCFG && dtmJAILCFG->tblCFGWORKREL) {
        plat::Dataset &types = *dtmJAILCFG->tblCFGWORKREL;
        if (types.isActive()) types.refresh();
        else types.open();
        const QVariant workRelType = DataSet.fieldByName(QStringLiteral("WORKRELTYPE")).value();
        if (!workRelType.isNull()) color = types.lookup(QStringLiteral("WORKRELTYPE"), {workRelType}, QStringLiteral("WORKRELCOLOR"));
    }
    DataSet.fieldByName(QStringLiteral("workrelcolor")).setValue(color);
}

void TdtmVisit::FilterSwitch(bool sSwitch, plat::Dataset &sTable, const QString &sCondition)
{
    sTable.setFiltered(false);
    sTable.setFilter(sCondition);
    if (sSwitch) sTable.setFiltered(true);
}

void TdtmVisit::SetInmateFacility(plat::Dataset &inmates, const QString &faciCode)
{
    inmates.close();
    inmates.setMacro(QStringLiteral("UserFilter"), kFacilityFilter);
    inmates.params().set(QStringLiteral("FACICODE"), faciCode.trimmed());
}

void TdtmVisit::WriteParlaneTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                     const QString &Event_Table, TqvTransEventType Event)
{
    TqvTransEvent e;
    e.sKEY1 = Key1;
    e.sKEY2 = Key2;
    e.sKEY3 = Key3;
    e.sEVENT_TABLE = Event_Table;
    e.sUSER_ID = xsPXLoginName;
    e.sUSER_KEY = GetLoginPERNO(xsPXLoginName);
    e.sNOTE1 = QStringLiteral("Parlane Module");
    e.sNOTE2 = Note2;
    e.qvEVENT = Event;
    WriteTransLog(*qryJailTransLog, e);
}

void TdtmVisit::ExecSQL(plat::Dataset &statement) { dbJail->exec(statement.finalSql(), statement.params()); }

bool TdtmVisit::ExecuteLookupDialog(const plat::LookupRequest &dialog, plat::Dataset &lookupTable)
{
    if (!lookupTable.isActive()) lookupTable.open();
    const plat::LookupDialog::Result result = plat::LookupDialog::current().execute(lookupTable, dialog);
    if (!result.accepted) return false;
    if (!result.selected.isEmpty()) lookupTable.gotoBookmark(result.selected.last());
    return !lookupTable.isEmpty();
}

// ---------------------------------------------------------------- look-ups

bool TdtmVisit::Exists(const QString &sql, const plat::ParamList &params, const char *routineText, bool counted)
{
    try {
        qryGeneric->close();
        qryGeneric->setSql(sql);
        for (const plat::Param &p : params) qryGeneric->params().set(p.name, p.value);
        qryGeneric->open();
        const bool found = counted ? !qryGeneric->isEmpty() && qryGeneric->field(0).asInteger() > 0 : !qryGeneric->isEmpty();
        qryGeneric->close();
        return found;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        plat::Prompt::current().warning(messageOf(e) + QLatin1String(routineText));
        // No answer: the command that asked stops here.
        throw plat::AbortError();
    }
}

bool TdtmVisit::ExistInJailBefore(const QString &sAddMni)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMHISTO WHERE VORNID = :VORNID LIMIT 1"), {{QStringLiteral("VORNID"), sAddMni}},
                  " On : TdtmVisit.ExistInJailBefore");
}

bool TdtmVisit::ExistOnInmatesList(const QString &sAddMni)
{
    // A current booking whose release flag is empty is still a current booking.
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE COALESCE(NAMERELEAS, 0) = :NAMERELEAS "
                                 "AND VORNID = :VORNID LIMIT 1"),
                  {{QStringLiteral("NAMERELEAS"), false}, {QStringLiteral("VORNID"), sAddMni}},
                  " On : TdtmVisit.ExistOnInmatesList");
}

bool TdtmVisit::ExistOnInmateVictimsList(const QString &sVictimMNINo, const QString &sInmateMNINo)
{
    return Exists(QStringLiteral("SELECT COUNT(*) FROM HMVICTIM WHERE VICVORNID = :VICVORNID AND VORNID = :VORNID"),
                  {{QStringLiteral("VICVORNID"), sVictimMNINo}, {QStringLiteral("VORNID"), sInmateMNINo}},
                  " On: TdtmVisit.ExistOnVictimsList(sAddMni,sSelectedInmateVORNID : String)", true);
}

bool TdtmVisit::ExistOnInmateVisitList(const QString &sVisitorMNINo, const QString &sInmateBookNo)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE VVORNID = :VVORNID AND INM_BOOKNO = :INM_BOOKNO LIMIT 1"),
                  {{QStringLiteral("VVORNID"), sVisitorMNINo}, {QStringLiteral("INM_BOOKNO"), sInmateBookNo}},
                  " On : TdtmVisit.ExistOnVisitList");
}

bool TdtmVisit::ExistOnVisitListForBan(const QString &sAddMni)
{
    return Exists(QStringLiteral("SELECT V.VISITNO FROM HMVISIT V WHERE V.VVORNID = :VVORNID LIMIT 1"),
                  {{QStringLiteral("VVORNID"), sAddMni}}, " On : TdtmVisit.ExistOnVisitListForBan");
}

bool TdtmVisit::InmateVisitorsAreVisiting(const QString &sBookNo)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE INM_BOOKNO = :INM_BOOKNO AND ACTIVE = :ACTIVE LIMIT 1"),
                  {{QStringLiteral("INM_BOOKNO"), sBookNo}, {QStringLiteral("ACTIVE"), true}},
                  " On : TdtmVisit.InmateVisitorsAreVisiting");
}

bool TdtmVisit::InmateVisitorsAreCurrentlyVisiting(const QString &sBookNo)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMVSTLOG WHERE BOOKNO = :BOOKNO AND ACTIVE = :ACTIVE LIMIT 1"),
                  {{QStringLiteral("BOOKNO"), sBookNo}, {QStringLiteral("ACTIVE"), true}},
                  " On : TdtmVisit.InmateVisitorsAreCurrentlyVisiting");
}

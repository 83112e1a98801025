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
#include "platform/db/Metadata.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>
#include <optional>
#include <stdexcept>
#include <tuple>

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

// A booking number in lower case as the lists join and sort it: on the
// server in the "C" collation, byte by byte, where LOWER folds the ASCII
// letters only, as SQLite's LOWER does (the database's own collation folds
// every letter through wide characters, at several times the cost for every
// visit of the week and every inmate of the list). Follows the column inside LOWER.
QString codeTextOf(bool server) { return server ? QStringLiteral("::text COLLATE \"C\"") : QString(); }

// The week's visits by booking number in lower case (BK), with DayMSecs and
// WeekMSecs, the milliseconds of today and of the week in which the booking
// had a visit running (the rule of fnqv_InmateDayVisitLeft and
// fnqv_InmateWeekVisitLeft, for a whole list in one pass rather than asked
// row by row): visits checked out since Sunday, and the open ones, each read
// by its index; `onlyCheckedOut` narrows the checked-out ones (a condition
// on HMVSTLOG's own columns, starting with AND). Visits that overlap count
// once. Each visit's start and end are worked out once (the subquery is kept
// whole by its OFFSET). SQLite takes the union of each booking's visits in
// one pass with the native aggregate (its window functions cost several
// times the rest of the list). The server counts each visit from the latest
// end of the booking's visits that began before it. Booking numbers are
// lowered, grouped, joined and sorted as codeTextOf says.
QString weekVisitsOf(bool server, const QString &onlyCheckedOut)
{
    // Made once per kind: the lists ask for it at every read.
    thread_local QHash<QString, QString> made;
    const QString key = (server ? u'S' : u'L') + onlyCheckedOut;
    if (const auto it = made.constFind(key); it != made.cend()) return it.value();
    const QString spans =
        QStringLiteral("SELECT LOWER(L.BOOKNO%1) AS BK, fnqv_VisitStartMS(L.LOGENTRYDATE, L.TIMEIN, L.LOGENTRYTIME) AS S, "
                       "fnqv_VisitEndMS(L.DATE, L.TIMEOUT, L.COMPLETED, :NOW) AS E "
                       "FROM (SELECT BOOKNO, LOGENTRYDATE, TIMEIN, LOGENTRYTIME, DATE, TIMEOUT, COMPLETED FROM HMVSTLOG "
                       "WHERE DATE >= :WEEKSTART AND COMPLETED <> 0 %2 "
                       "UNION ALL "
                       "SELECT BOOKNO, LOGENTRYDATE, TIMEIN, LOGENTRYTIME, DATE, TIMEOUT, COMPLETED FROM HMVSTLOG "
                       "WHERE COMPLETED = 0) L")
            .arg(codeTextOf(server), onlyCheckedOut);
    if (!server)
        return made[key] = QStringLiteral("SELECT V.BK, fnqv_VisitUnionMS(V.S, V.E, fnqv_MSecs(:DAYSTART), fnqv_MSecs(:DAYEND)) AS DayMSecs, "
                              "fnqv_VisitUnionMS(V.S, V.E, fnqv_MSecs(:WEEKSTART), fnqv_MSecs(:WEEKEND)) AS WeekMSecs "
                              "FROM (%1 LIMIT -1 OFFSET 0) V GROUP BY V.BK")
            .arg(spans);
    return made[key] = QStringLiteral("SELECT W.BK, "
                          "CAST(SUM(fnqv_MSecsOverlap(CASE WHEN W.P > W.S THEN W.P ELSE W.S END, W.E, "
                          "fnqv_MSecs(:DAYSTART), fnqv_MSecs(:DAYEND))) AS BIGINT) AS DayMSecs, "
                          "CAST(SUM(fnqv_MSecsOverlap(CASE WHEN W.P > W.S THEN W.P ELSE W.S END, W.E, "
                          "fnqv_MSecs(:WEEKSTART), fnqv_MSecs(:WEEKEND))) AS BIGINT) AS WeekMSecs "
                          "FROM (SELECT I.BK, I.S, I.E, MAX(I.E) OVER (PARTITION BY I.BK ORDER BY I.S, I.E "
                          "ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS P "
                          "FROM (%1 OFFSET 0) I "
                          "WHERE I.S IS NOT NULL AND I.E IS NOT NULL) W "
                          "GROUP BY W.BK")
        .arg(spans);
}

// The moment a list is read, its day and its week (Sunday to Saturday), and
// the engine's own fragments of the remaining-time join (weekVisitsOf; on
// the server the booking numbers in lower case are joined and sorted byte by
// byte too). `onlyCheckedOut` as weekVisitsOf takes it.
void bindVisitWindows(plat::Dataset &ds, const QString &onlyCheckedOut)
{
    const bool server = ds.connection() && ds.connection()->engine() == plat::Engine::PostgreSQL;
    const auto fragment = [&ds](const QString &name, const QString &text) {
        // Set once: a statement changed would be worked out again at every read.
        if (ds.macro(name) != text) ds.setMacro(name, text);
    };
    fragment(QStringLiteral("CodeText"), codeTextOf(server));
    fragment(QStringLiteral("WeekVisits"), weekVisitsOf(server, onlyCheckedOut));
    // A subquery kept whole on the server: what it works out is worked out once.
    fragment(QStringLiteral("Whole"), server ? QStringLiteral(" OFFSET 0") : QString());
    const QDateTime now = plat::Clock::current().now();
    const QDate sunday = now.date().addDays(-(now.date().dayOfWeek() % 7));
    ds.params().set(QStringLiteral("NOW"), now);
    ds.params().set(QStringLiteral("DAYSTART"), QDateTime(now.date(), QTime(0, 0)));
    ds.params().set(QStringLiteral("DAYEND"), QDateTime(now.date().addDays(1), QTime(0, 0)));
    ds.params().set(QStringLiteral("WEEKSTART"), QDateTime(sunday, QTime(0, 0)));
    ds.params().set(QStringLiteral("WEEKEND"), QDateTime(sunday.addDays(7), QTime(0, 0)));
}

// The remaining visit time of the day and the week: the allowances, less the
// time the booking used (U, weekVisitsOf; the values bindVisitWindows binds).
// Each allowance is a subquery of its own, read once for the whole list.
QString remainingVisitTimeColumns()
{
    QStringList columns;
    for (const auto &[setting, used, name] : {std::tuple{"VisitMinutesPerDay", "DayMSecs", "TimeRemainTodayTemp"},
                                              std::tuple{"VisitMinutesPerWeek", "WeekMSecs", "TimeRemainWeek"}}) {
        const QString allowed = QStringLiteral("(SELECT fnqv_VisitAllowance('%1'))").arg(QLatin1String(setting));
        columns << QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE %1 - COALESCE(U.%2, 0) / 60000 END AS %3")
                       .arg(allowed, QLatin1String(used), QLatin1String(name));
    }
    return columns.join(QStringLiteral(", "));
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
    for (const char *picture : {"VPICTURE", "DLIMAGE", "MNIIMAGE"}) ds.addField(QLatin1String(picture), plat::DataType::Blob);
    declareDateTimes(ds, {QStringLiteral("DATE"), QStringLiteral("DOB")}, QStringLiteral("ddddd"));
    declareDateTimes(ds, {QStringLiteral("TIME"), QStringLiteral("TIMEIN"), QStringLiteral("TIMEOUT")}, QStringLiteral("t"));
    declareDateTimes(ds, {QStringLiteral("EXPIRED"), QStringLiteral("DisAllowedExpirationDate")}, QStringLiteral("ddddd t"));
}

} // namespace

// ---------------------------------------------------------------- creation

TdtmVisit::TdtmVisit(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmVisit"));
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
    qryFilteredVisit->addField(QStringLiteral("ISVICTIM"), plat::DataType::Boolean);
    qryFilteredVisit->addField(QStringLiteral("ScheduledDateTime"), plat::DataType::DateTime);
    qryFilteredVisit->beforeOpen = [](plat::Dataset &ds) { ds.params().set(QStringLiteral("TODAY"), startOfToday()); };
    qryFilteredVisit->afterScroll = [this](plat::Dataset &ds) { qryFilteredVisitAfterScroll(ds); };

    const QString inmateOfVisitor = QStringLiteral(", V.VVORNID AS VornId, J.JUVENILE, J.LNAME AS Inmate_LastName, "
                                                   "J.FNAME AS Inmate_FirstName, J.MNAME AS Inmate_MiddleName ");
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
    qryBanVisitors->beforeOpen = [](plat::Dataset &ds) { ds.params().set(QStringLiteral("NOW"), plat::Clock::current().now()); };

    for (TQvMSQuery *list : {qryFilteredVisit, qryAllVisitors, qryBanVisitors}) {
        list->setUpdateTable(QStringLiteral("HMVISIT"));
        declareVisitorFields(*list);
    }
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
    tblHoldmark->beforeOpen = [](plat::Dataset &ds) { bindVisitWindows(ds, QString()); };
    for (const char *name : {"TimeRemainTodayTemp", "TimeRemainWeek"})
        tblHoldmark->addField(QLatin1String(name), plat::DataType::Integer).setReadOnly(true);
    plat::Field &bookNoOrder = tblHoldmark->addField(QStringLiteral("BOOKNO_ORDER"), plat::DataType::String);
    bookNoOrder.setReadOnly(true);
    bookNoOrder.setVisible(false);
    for (const QString &day : kVisitingDays)
        declareDateTimes(*tblHoldmark, {day + QStringLiteral("_FROM"), day + QStringLiteral("_TO")}, QStringLiteral("t"));
    m_remaining.bookNo = &tblHoldmark->addField(QStringLiteral("BOOKNO"), plat::DataType::String);
    m_remaining.today = &tblHoldmark->fieldByName(QStringLiteral("TimeRemainTodayTemp"));
    m_remaining.week = &tblHoldmark->fieldByName(QStringLiteral("TimeRemainWeek"));
    m_remaining.remainingToday =
        &tblHoldmark->addField(QStringLiteral("CalculatedRemainingToday"), plat::DataType::Integer, plat::FieldKind::Calculated);
    m_remaining.remainingWeek =
        &tblHoldmark->addField(QStringLiteral("CalculatedRemainingWeek"), plat::DataType::Integer, plat::FieldKind::Calculated);
    tblHoldmark->onCalcFields = [this](plat::Dataset &ds) { tblHoldmarkCalcFields(ds); };
    tblHoldmark->afterScroll = [this](plat::Dataset &ds) { tblHoldmarkAfterScroll(ds); };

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
    qryCurrentlyVisiting->addField(QStringLiteral("TimeRemainToday"), plat::DataType::Integer, plat::FieldKind::Calculated);
    qryCurrentlyVisiting->onCalcFields = [this](plat::Dataset &ds) { qryCurrentlyVisitingCalcFields(ds); };
    qryCurrentlyVisiting->afterScroll = [this](plat::Dataset &ds) { qryCurrentlyVisitingAfterScroll(ds); };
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
    qryWaitingList->setUpdateTable(QStringLiteral("HMVisitWaiting"));
    declareDateTimes(*qryWaitingList, {QStringLiteral("ArrivalDateTime")}, QStringLiteral("ddddd t"));
    qryWaitingList->addField(QStringLiteral("Selected"), plat::DataType::Boolean, plat::FieldKind::Calculated);

    // --- counts and booths
    qryOnWaitingList = newQuery(this, "qryOnWaitingList", dbJail,
                                QStringLiteral("SELECT COUNT(*) AS Counted FROM HMVisitWaiting WHERE HMVisitFKey = :HMVisitPKey"));
    qryVisitorsInBooth = newQuery(this, "qryVisitorsInBooth", dbJail,
                                  QStringLiteral("SELECT COUNT(*) AS Counted FROM HMVSTLOG "
                                                 "WHERE FACICODE = :FaciCode AND BOOTH = :Booth AND COMPLETED = 0"));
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
    for (TQvMSQuery *q : {qryOnWaitingList, qryVisitorsInBooth, qryInmateInBooth, qryAvailableBooths, qryMultiCheckBoothAvailable})
        q->setReadOnly(true);
    qryOnWaitingList->addField(QStringLiteral("Counted"), plat::DataType::Integer);
    qryVisitorsInBooth->addField(QStringLiteral("Counted"), plat::DataType::Integer);
    declareFlags(*qryAvailableBooths, {QStringLiteral("PassesUsed"), QStringLiteral("MultipleInmates"), QStringLiteral("AlreadyVisiting")});
    qryAvailableBooths->addField(QStringLiteral("MaxVisitors"), plat::DataType::Integer);
    qryAvailableBooths->addField(QStringLiteral("VisitorsIn"), plat::DataType::Integer);
    declareFlags(*qryMultiCheckBoothAvailable, {QStringLiteral("Available"), QStringLiteral("PassesUsed")});

    // --- bans
    qryUpdateBannedVisitors = newQuery(this, "qryUpdateBannedVisitors", dbJail,
                                       QStringLiteral("SELECT UniqueKey, Status, Expired, PermanentBan, BanComment FROM HMVISIT "
                                                      "WHERE VVornId = :VVornId ORDER BY VISITNO"));
    qryUpdateBannedVisitors->setUpdateTable(QStringLiteral("HMVISIT"));
    qryUpdateBannedVisitors->addField(QStringLiteral("PermanentBan"), plat::DataType::Boolean);
    qryUpdateBannedVisitors->addField(QStringLiteral("Expired"), plat::DataType::DateTime);
    qryExpiredBanVisitorsHistory = newQuery(
        this, "qryExpiredBanVisitorsHistory", dbJail,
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
    qryJailTransLog = newQuery(this, "qryJailTransLog", dbJail,
                               QStringLiteral("SELECT KEY1, KEY2, KEY3, NOTE1, NOTE2, NOTE3, USER_ID, USER_KEY, EVENT, EVENT_TABLE, "
                                              "EVENT_STAMP, EVENT_DATE, EVENT_TIME, UNIQUEKEY FROM JAILTRANSLOG WHERE 1 = 2"));
    qryGeneric = newQuery(this, "qryGeneric", dbJail, QString());
    QryGeneric2 = newQuery(this, "QryGeneric2", dbJail, QString());
    QryGeneric3 = newQuery(this, "QryGeneric3", dbJail, QString());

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
    dtsVisit = newDataSource("dtsVisit", nullptr);

    xtTableInUse = tblHoldmark;
    CheckInDialogs = ProgramCheckInDialogs();
    DataModuleCreate();
}

TCheckInDialogs &ProgramCheckInDialogs()
{
    static TCheckInDialogs dialogs;
    return dialogs;
}

TdtmVisit::~TdtmVisit()
{
    if (dtmVisit == this) dtmVisit = nullptr;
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
    auto *source = new TPXDataSource(dataSet, this);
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

QStringList TdtmVisit::ListTables(const plat::Dataset *list) const
{
    if (dtmHoldmark && list == dtmHoldmark->qryHMVisitRestrictionLog)
        return {QStringLiteral("HMVisitRestrictionLog"), QStringLiteral("EmpMast")};
    return m_listTables.value(list);
}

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
    // Every row of the list comes here: its fields were found once.
    const RemainingFields &f = m_remaining;
    const BoothTimes *inBooth = BoothTimesOf(f.bookNo->value());
    if (!inBooth) {
        f.remainingToday->setValue(f.today->value());
        f.remainingWeek->setValue(f.week->value());
        return;
    }
    if (!inBooth->today.isNull()) f.remainingToday->setValue(inBooth->today);
    if (!inBooth->week.isNull()) f.remainingWeek->setValue(inBooth->week);
}

namespace {
// A hash of a text of plain letters and digits, as case folding leaves it,
// worked out without a folded copy; none for a text with other letters.
std::optional<size_t> plainFoldedHash(QStringView text)
{
    size_t h = 1469598103934665603ULL;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (u >= 0x80) return std::nullopt;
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
    if (!m_boothTimes) {
        m_boothTimes.emplace();
        plat::Dataset &visiting = *qryCurrentlyVisiting;
        if (visiting.isActive()) {
            const int key = visiting.fieldByName(QStringLiteral("BookNo")).index();
            const int today = visiting.fieldByName(QStringLiteral("TimeRemainToday")).index();
            const int week = visiting.fieldByName(QStringLiteral("TimeRemainWeek")).index();
            for (int row = 0; row < visiting.recordCount(); ++row) {
                const QVariant booking = visiting.valueAt(row, key);
                const QString folded = booking.toString().toCaseFolded();
                if (booking.isNull() || m_boothTimes->times.contains(folded)) continue;
                m_boothTimes->times.insert(folded, {visiting.valueAt(row, today), visiting.valueAt(row, week)});
                if (const std::optional<size_t> h = plainFoldedHash(folded)) m_boothTimes->plainKeys.insert(*h);
            }
        }
    }
    if (bookNo.isNull() || m_boothTimes->times.isEmpty()) return nullptr;
    const QString text = bookNo.toString();
    const std::optional<size_t> h = plainFoldedHash(text);
    if (h && !m_boothTimes->plainKeys.contains(*h)) return nullptr;
    const auto it = m_boothTimes->times.constFind(text.toCaseFolded());
    return it == m_boothTimes->times.constEnd() ? nullptr : &it.value();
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
    WriteTransLog(*qryJailTransLog, ParlaneTransEvent(Key1, Key2, Key3, Note2, Event_Table, Event));
}

TqvTransEvent TdtmVisit::ParlaneTransEvent(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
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
    return e;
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

// ---------------------------------------------------------------- check-in and check-out

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const char *const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

QDateTime dayOnly(const QDate &day) { return QDateTime(day, QTime(0, 0)); }
QDateTime timeOnly(const QTime &time) { return QDateTime(plat::Values::timeOnlyDay(), time); }
QVariant noText() { return QVariant(QMetaType::fromType<QString>()); }

// Stored date-times are clock readings: counted without daylight-saving shifts.
qint64 msecsBetween(const QDateTime &from, const QDateTime &to)
{
    return QDateTime(from.date(), from.time(), Qt::UTC).msecsTo(QDateTime(to.date(), to.time(), Qt::UTC));
}

// A time of day in the locale's long time format, without the zone name the
// locale would add: visiting hours are wall-clock times.
QString longTimeText(const QTime &time)
{
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        kept += c;
    }
    return QLocale().toString(time, kept.trimmed());
}

// The moment a visit began: its log day at TIMEIN (else at LOGENTRYTIME).
QDateTime visitStart(const QVariant &logDay, const QVariant &timeIn, const QVariant &logTime)
{
    const QVariant time = timeIn.isNull() ? logTime : timeIn;
    if (logDay.isNull() || time.isNull()) return {};
    return QDateTime(logDay.toDateTime().date(), time.toDateTime().time());
}


const QString kBoothFull = QStringLiteral("The booth selected has reached the maximum number of visitors.");

} // namespace

// The visitor row being checked in or out, and its inmate as the current
// booking row has him (not whatever inmate list is in use).
struct TdtmVisit::TVisitorOfCheckIn {
    QString uniqueKey, bookNo, inmateVornid, visitorVornid, lname, fname, mname, fullName;
    QVariant cellKey, cellAssign;
    bool booked = false;
    QVariant inmateLName, inmateFName, inmateMName;
};

bool TdtmVisit::InmateVisitsAllowed(const QString &sBookNo)
{
    const QVariant allowed = dbJail->scalar(QStringLiteral("SELECT ALLOWVISIT FROM HOLDMARK WHERE BOOKNO = :BOOKNO"),
                                            {{QStringLiteral("BOOKNO"), sBookNo}});
    return !allowed.isValid() || allowed.isNull() || allowed.toInt() != 0;
}

QString TdtmVisit::RestrictedInmateText(const QString &inmateName)
{
    return QStringLiteral("Inmate [") + inmateName +
           QStringLiteral("] is restricted from visitation.  The visitation is not allowed.");
}

TdtmVisit::TVisitorOfCheckIn TdtmVisit::ReadVisitorOfCheckIn()
{
    TVisitorOfCheckIn v;
    const plat::Dataset &row = *tblVisit;
    v.uniqueKey = row.value(QStringLiteral("UNIQUEKEY")).toString();
    v.bookNo = row.value(QStringLiteral("INM_BOOKNO")).toString();
    v.inmateVornid = row.value(QStringLiteral("INM_VORNID")).toString();
    v.visitorVornid = row.value(QStringLiteral("VVORNID")).toString();
    v.lname = row.value(QStringLiteral("LNAME")).toString();
    v.fname = row.value(QStringLiteral("FNAME")).toString();
    v.mname = row.value(QStringLiteral("MNAME")).toString();
    v.fullName = row.value(QStringLiteral("fullname")).toString();
    v.cellKey = row.value(QStringLiteral("CELLKEY"));
    v.cellAssign = row.value(QStringLiteral("CELLASSIGN"));
    QSqlQuery inmate = dbJail->exec(QStringLiteral("SELECT LNAME, FNAME, MNAME FROM HOLDMARK WHERE BOOKNO = :BOOKNO"),
                                    {{QStringLiteral("BOOKNO"), v.bookNo}});
    if (inmate.next()) {
        v.booked = true;
        v.inmateLName = inmate.value(0);
        v.inmateFName = inmate.value(1);
        v.inmateMName = inmate.value(2);
    }
    return v;
}

QString TdtmVisit::ElapsedTime(const QDateTime &dStartTime, const QDateTime &dEndTime) const
{
    const qint64 ms = msecsBetween(dStartTime, dEndTime);
    const qint64 secs = (ms < 0 ? -ms : ms) / 1000;
    return QStringLiteral("%1%2:%3:%4")
        .arg(ms < 0 && secs > 0 ? QStringLiteral("-") : QString())
        .arg(secs / 3600, 2, 10, QLatin1Char('0'))
        .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

bool TdtmVisit::VisitOnTimeFrame(QString &sMessage)
{
    QString failure;
    {
        plat::BusyCursor busy;
        auto closeGeneric = qScopeGuard([this] { closeQuietly(qryGeneric); });
        try {
            if (!tblVisit || !tblVisit->isActive() || tblVisit->isEmpty()) return false;
            // The inmate as his booking row has him now: the visitor list may be of any page.
            QSqlQuery inmate = dbJail->exec(QStringLiteral("SELECT BOOKNO, CELLKEY, LNAME, FNAME, MNAME FROM HOLDMARK "
                                                           "WHERE BOOKNO = :BOOKNO"),
                                            {{QStringLiteral("BOOKNO"), tblVisit->value(QStringLiteral("INM_BOOKNO"))}});
            if (!inmate.next()) return false;
            const QString inmateText = inmate.value(2).toString().trimmed() + QStringLiteral(", ") +
                                       inmate.value(3).toString().trimmed() + u' ' + inmate.value(4).toString().trimmed() +
                                       u' ' + kCrLf + QStringLiteral("     BOOKING # ") + inmate.value(0).toString().trimmed();

            qryGeneric->close();
            qryGeneric->setSql(QStringLiteral("SELECT C.CELLKEY, %1 FROM CFGCELL C WHERE C.CELLKEY = :CELLKEY").arg(visitingHoursColumns()));
            qryGeneric->params().set(QStringLiteral("CELLKEY"),
                                     inmate.value(1).isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(inmate.value(1).toInt()));
            qryGeneric->open();
            if (qryGeneric->isEmpty()) return false;

            const QDateTime now = plat::Clock::current().now();
            const int day = now.date().dayOfWeek() % 7; // Sunday first
            // Only the time of day counts; an empty one counts as midnight.
            auto timeOf = [this](const QString &column) {
                const plat::Field &f = qryGeneric->fieldByName(column);
                return f.isNull() ? QTime(0, 0) : f.asDateTime().time();
            };
            const QTime from = timeOf(kVisitingDays.at(day) + QStringLiteral("_FROM"));
            const QTime to = timeOf(kVisitingDays.at(day) + QStringLiteral("_TO"));
            const QTime t = now.time();
            if (from <= t && to >= t) return true;
            sMessage = QStringLiteral("The timeframe for visitation on ") + QLatin1String(kDayNames[day]) + QStringLiteral(" for ") +
                       kCrLf + QStringLiteral("     ") + inmateText + u' ' + kCrLf + QStringLiteral("is from ") +
                       longTimeText(from) + QStringLiteral(" to ") + longTimeText(to) + QStringLiteral(". ") +
                       QStringLiteral(" The actual time is ") + longTimeText(t) + QStringLiteral(". ") + kCrLf + kCrLf;
            return false;
        } catch (const plat::AbortError &) {
            return false;
        } catch (const std::exception &e) {
            failure = messageOf(e);
        }
    }
    plat::Prompt::current().warning(failure);
    return false;
}

TSetVisitingResult TdtmVisit::UpdateVisitorLog(const QString &sCaller, QString &sBooth)
{
    const bool checkIn = sCaller == QLatin1String("VISITING");
    if (!checkIn && sCaller != QLatin1String("COMPLETE")) return svrFail;
    try {
        // Every write of the desk names its officer.
        if (xsPXLoginName.trimmed().isEmpty()) {
            plat::Prompt::current().warning(QStringLiteral("No officer is signed in to the visitation desk: the visit is not logged."));
            return svrFail;
        }
        if (!tblVisit || !tblVisit->isActive() || tblVisit->isEmpty()) return svrFail;
        const TVisitorOfCheckIn visitor = ReadVisitorOfCheckIn();
        return checkIn ? VisitorLogCheckIn(visitor, sBooth) : VisitorLogCheckOut(visitor);
    } catch (const plat::AbortError &) {
        return svrFail;
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e));
        RereadListsAfterFailedWrite();
        return svrFail;
    }
}

QString TdtmVisit::CheckSiteWritable()
{
    const bool sqlite = dbJail->session().engine() == plat::Engine::SQLite;
    for (const QString &database : plat::siteDatabases()) {
        const QString schema = sqlite ? (database == u"JAIL" ? QStringLiteral("main") : database) : database.toLower();
        try {
            plat::Transaction check(*dbJail);
            if (sqlite) {
                // The file's header written as it stands (its user version): the
                // file's write lock and journal, as any change takes them, without a
                // change of its tables, after which the connection would read the
                // tables of every file again.
                const qlonglong version = dbJail->scalar(QStringLiteral("PRAGMA %1.user_version").arg(schema)).toLongLong();
                dbJail->exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(schema).arg(version));
            } else {
                dbJail->exec(QStringLiteral("CREATE TABLE %1.ParlaneWriteCheck (X INTEGER)").arg(schema));
            }
            check.rollback();
        } catch (const std::exception &e) {
            return QStringLiteral("The site cannot be written: database %1 refuses changes (%2). Check-ins, check-outs and "
                                  "every other change are refused until it is mended.")
                .arg(database, messageOf(e));
        }
    }
    return {};
}

void TdtmVisit::RereadListsAfterFailedWrite()
{
    // A write that failed at its commit may leave a row showing what it tried
    // to write: the lists are read again, so none shows what was not stored.
    // A list that cannot be read now stays as it is; the error was shown.
    for (plat::Dataset *list : {static_cast<plat::Dataset *>(tblVisit), static_cast<plat::Dataset *>(qryCurrentlyVisiting),
                                static_cast<plat::Dataset *>(qryWaitingList), static_cast<plat::Dataset *>(qryVSTLog)}) {
        if (!list || !list->isActive()) continue;
        try {
            if (list->isEditing()) list->cancel();
            RefreshDataSet(*list);
        } catch (...) {
        }
    }
}

int TdtmVisit::VisitorsInBooth(const QString &booth)
{
    auto close = qScopeGuard([this] { closeQuietly(qryVisitorsInBooth); });
    qryVisitorsInBooth->close();
    qryVisitorsInBooth->params().set(QStringLiteral("FaciCode"), xsFACICODE);
    qryVisitorsInBooth->params().set(QStringLiteral("Booth"), booth);
    qryVisitorsInBooth->open();
    return qryVisitorsInBooth->isEmpty() ? 0 : qryVisitorsInBooth->fieldByName(QStringLiteral("Counted")).asInt();
}

int TdtmVisit::OpenVisitsOf(const TVisitorOfCheckIn &visitor)
{
    return dbJail
        ->scalar(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOKNO = :BOOKNO AND VVORNID = :VVORNID AND COMPLETED = 0"),
                 {{QStringLiteral("BOOKNO"), visitor.bookNo}, {QStringLiteral("VVORNID"), visitor.visitorVornid}})
        .toInt();
}

bool TdtmVisit::AskPassNumber(bool passesUsed, const TVisitorOfCheckIn &visitor, QString &sPass)
{
    sPass.clear();
    if (!passesUsed) return true;
    plat::Prompt &prompt = plat::Prompt::current();
    // The box stops at the column's length; a longer answer is refused on
    // both engines (SQLite would store it whole).
    const int length = plat::columnLength(dbJail->session(), QStringLiteral("HMVSTLOG"), QStringLiteral("PASSID"));
    for (;;) {
        const std::optional<QString> entered = prompt.inputText(
            QStringLiteral("Enter Pass ID:"), QStringLiteral("For Visitor: ") + visitor.fullName, QString(), false, length);
        if (!entered) return false;
        const QString pass = entered->trimmed();
        if (pass.isEmpty()) {
            prompt.information(QStringLiteral("You must enter a Pass ID."));
        } else if (length > 0 && pass.size() > length) {
            prompt.information(QStringLiteral("A Pass ID has at most %1 characters.").arg(length));
        } else {
            sPass = pass;
            return true;
        }
    }
}

TSetVisitingResult TdtmVisit::WaitingListAnswer(const TVisitorOfCheckIn &visitor)
{
    plat::Prompt &prompt = plat::Prompt::current();
    // A visitor who waits already keeps his place: the list is not offered again.
    const int waiting = dbJail->scalar(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :HMVisitFKey"),
                                       {{QStringLiteral("HMVisitFKey"), visitor.uniqueKey}})
                            .toInt();
    if (waiting > 0) {
        prompt.information(QStringLiteral("All visitor booths are currently in use.  The visitor stays on the waiting list."));
        return svrFail;
    }
    return prompt.confirm(QStringLiteral("All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?"))
               ? svrAddToWaiting
               : svrFail;
}

void TdtmVisit::OpenAvailableBooths(const QString &bookNo)
{
    plat::Dataset &booths = *qryAvailableBooths;
    booths.close();
    booths.params().set(QStringLiteral("BookNo"), bookNo);
    booths.params().set(QStringLiteral("FaciCode"), xsFACICODE);
    booths.params().set(QStringLiteral("FaciUniqueKey"), xsFACIUKey);
    booths.open();
}

bool TdtmVisit::BoothHasRoom(const plat::Dataset &booths)
{
    return booths.fieldByName(QStringLiteral("VisitorsIn")).asInt() < booths.fieldByName(QStringLiteral("MaxVisitors")).asInt();
}

bool TdtmVisit::CanBeSeated(const QString &sBookNo)
{
    OpenAvailableBooths(sBookNo);
    auto close = qScopeGuard([this] { closeQuietly(qryAvailableBooths); });
    plat::Dataset &booths = *qryAvailableBooths;
    for (booths.first(); !booths.eof(); booths.next())
        if (BoothHasRoom(booths)) return true;
    return false;
}

TSetVisitingResult TdtmVisit::ChooseBoothAndPass(const TVisitorOfCheckIn &visitor, QString &sBooth, QString &sPass,
                                                 TBoothSource &source)
{
    sPass.clear();
    if (!sBooth.isEmpty()) {
        // A later visitor of a walk goes into the walk's booth while it has room.
        source = TBoothSource::Walk;
        plat::Dataset &room = *qryMultiCheckBoothAvailable;
        bool available = false, passes = false;
        {
            auto close = qScopeGuard([&room] { closeQuietly(&room); });
            room.close();
            room.params().set(QStringLiteral("BookNo"), visitor.bookNo);
            room.params().set(QStringLiteral("FaciCode"), xsFACICODE);
            room.params().set(QStringLiteral("FaciUniqueKey"), xsFACIUKey);
            room.params().set(QStringLiteral("BoothName"), sBooth);
            room.open();
            available = !room.isEmpty() && room.fieldByName(QStringLiteral("Available")).asBoolean();
            passes = !room.isEmpty() && room.fieldByName(QStringLiteral("PassesUsed")).asBoolean();
        }
        if (!available) {
            plat::Prompt::current().information(kBoothFull);
            return svrFail;
        }
        return AskPassNumber(passes, visitor, sPass) ? svrSuccess : svrFail;
    }

    plat::Dataset &booths = *qryAvailableBooths;
    OpenAvailableBooths(visitor.bookNo);
    // No booth with a seat: nothing to choose from.
    bool seat = false;
    for (booths.first(); !booths.eof() && !seat; booths.next()) seat = BoothHasRoom(booths);
    if (!seat) return WaitingListAnswer(visitor);
    booths.first();
    auto maxVisitors = [&booths] { return booths.fieldByName(QStringLiteral("MaxVisitors")).asInt(); };
    auto passesUsed = [&booths] { return booths.fieldByName(QStringLiteral("PassesUsed")).asBoolean(); };
    if (booths.fieldByName(QStringLiteral("AlreadyVisiting")).asBoolean()) {
        // The inmate is in a booth already: his visitors join him there.
        source = TBoothSource::AlreadyIn;
        const QString name = booths.value(QStringLiteral("BoothName")).toString();
        const int counted = VisitorsInBooth(name);
        if (counted >= maxVisitors()) return WaitingListAnswer(visitor);
        if (!plat::Prompt::current().confirm(QStringLiteral("Booth [ %1 ] already has %2 visitor(s).  Do you want to continue "
                                                            "and add the visitor to the booth?")
                                                 .arg(name, QString::number(counted))) ||
            !AskPassNumber(passesUsed(), visitor, sPass))
            return svrFail;
        sBooth = name;
        return svrSuccess;
    }

    source = TBoothSource::Chosen;
    QString name;
    if (!CheckInDialogs.SelectBooth || !CheckInDialogs.SelectBooth(booths, name) || name.isEmpty()) return svrFail;
    if (!booths.locate(QStringLiteral("BoothName"), name)) return svrFail;
    const int capacity = maxVisitors();
    if (!AskPassNumber(passesUsed(), visitor, sPass)) return svrFail;
    if (VisitorsInBooth(name) >= capacity) return WaitingListAnswer(visitor);
    sBooth = name;
    return svrSuccess;
}

void TdtmVisit::ChooseScheduledVisit(const TVisitorOfCheckIn &visitor, const QDateTime &now, QString &linked,
                                     QStringList &noShows)
{
    linked.clear();
    noShows.clear();
    auto closeGeneric = qScopeGuard([this] { closeQuietly(qryGeneric); });
    plat::Dataset &scheduled = *qryGeneric;
    scheduled.close();
    scheduled.setSql(QStringLiteral("SELECT UniqueKey, HMVisitFKey, ScheduledDateTime, HMVSTLogFKey, ConfirmedNoShow "
                                    "FROM HMVisitScheduled WHERE HMVisitFKey = :HMVisitFKey "
                                    "AND ScheduledDateTime >= :DayStart AND ScheduledDateTime < :NextDayStart "
                                    "AND (HMVSTLogFKey IS NULL OR HMVSTLogFKey = '') AND ConfirmedNoShow = 0 "
                                    "ORDER BY ScheduledDateTime, UniqueKey"));
    scheduled.params().set(QStringLiteral("HMVisitFKey"), visitor.uniqueKey);
    scheduled.params().set(QStringLiteral("DayStart"), dayOnly(now.date()));
    scheduled.params().set(QStringLiteral("NextDayStart"), dayOnly(now.date().addDays(1)));
    scheduled.open();
    if (scheduled.isEmpty()) return;
    for (int i = 0; i < scheduled.fieldCount(); ++i) scheduled.field(i).setVisible(false);
    plat::Field &when = scheduled.fieldByName(QStringLiteral("ScheduledDateTime"));
    when.setVisible(true);
    when.setDisplayLabel(QStringLiteral("Scheduled Date / Time"));
    when.setDisplayFormat(QtDateTimeFormat(QStringLiteral("ddddd t")));
    scheduled.first();
    if (scheduled.recordCount() > 1 && CheckInDialogs.SelectScheduledVisit) CheckInDialogs.SelectScheduledVisit(scheduled);
    if (scheduled.isEmpty() || scheduled.recNo() < 1) return;
    linked = scheduled.value(QStringLiteral("UniqueKey")).toString();
    // The ones before the chosen visit were not kept; the later ones stay open.
    const int chosen = scheduled.recNo();
    for (scheduled.first(); !scheduled.eof() && scheduled.recNo() < chosen; scheduled.next())
        noShows << scheduled.value(QStringLiteral("UniqueKey")).toString();
}

bool TdtmVisit::BoothStillHasRoom(const TVisitorOfCheckIn &visitor, const QString &booth)
{
    const plat::ParamList params = {{QStringLiteral("FaciCode"), xsFACICODE},
                                    {QStringLiteral("FaciUniqueKey"), xsFACIUKey},
                                    {QStringLiteral("BookNo"), visitor.bookNo},
                                    {QStringLiteral("Booth"), booth}};
    if (dbJail->engine() == plat::Engine::PostgreSQL) {
        // The booth's row is held until commit: a second officer's check-in
        // into the booth waits here and then counts this one's visit. (SQLite
        // transactions hold the jail file's write lock from their start: one
        // writer at a time.) The booking's
        // row is taken first, so the inmate's visitors are written one at a time.
        dbJail->exec(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE BOOKNO = :BookNo FOR UPDATE"), params);
        dbJail->exec(QStringLiteral("SELECT UniqueKey FROM CfgBooths WHERE CfgFaciFKey = :FaciUniqueKey AND BoothName = :Booth "
                                    "FOR UPDATE"),
                     params);
    }
    // Counted in a statement of its own, after the locks: it sees what the
    // officer who held them committed.
    QSqlQuery q = dbJail->exec(
        QStringLiteral("SELECT B.MaxVisitors, B.MultipleInmates, "
                       "(SELECT COUNT(*) FROM HMVSTLOG L WHERE L.FACICODE = :FaciCode AND L.BOOTH = B.BoothName "
                       "AND L.COMPLETED = 0) AS Counted, "
                       "(SELECT COUNT(*) FROM HMVSTLOG L WHERE L.FACICODE = :FaciCode AND L.BOOTH = B.BoothName "
                       "AND L.COMPLETED = 0 AND L.BOOKNO <> :BookNo) AS OtherInmates, "
                       "(SELECT COUNT(*) FROM HMVSTLOG L WHERE L.BOOKNO = :BookNo AND L.FACICODE = :FaciCode "
                       "AND L.COMPLETED = 0 AND L.BOOTH IS NOT NULL AND L.BOOTH <> B.BoothName) AS Elsewhere "
                       "FROM CfgBooths B WHERE B.CfgFaciFKey = :FaciUniqueKey AND B.BoothName = :Booth "
                       "ORDER BY B.UniqueKey LIMIT 1"),
        params);
    if (!q.next()) return false;
    const int capacity = q.value(0).toInt();
    const bool multipleInmates = q.value(1).toInt() != 0;
    const int counted = q.value(2).toInt(), otherInmates = q.value(3).toInt(), elsewhere = q.value(4).toInt();
    // The rules of the booth queries: room below the capacity, another inmate's
    // visit only where the booth takes several inmates, an inmate in one booth.
    return counted < capacity && (multipleInmates || otherInmates == 0) && elsewhere == 0;
}

bool TdtmVisit::CommitWithVisitorMark(bool visiting, const std::function<bool()> &writes)
{
    plat::Dataset &row = *tblVisit;
    const bool wasEditing = row.isEditing();
    const QVariant oldActive = wasEditing ? row.value(QStringLiteral("ACTIVE")) : QVariant();
    const QVariant oldCompleted = wasEditing ? row.value(QStringLiteral("COMPLETED")) : QVariant();
    bool posted = false;
    try {
        plat::Transaction transaction(*dbJail);
        if (!writes()) {
            transaction.rollback();
            return false;
        }
        if (!wasEditing) row.edit();
        row.fieldByName(QStringLiteral("COMPLETED")).setValue(!visiting);
        row.fieldByName(QStringLiteral("ACTIVE")).setValue(visiting);
        row.post();
        posted = true;
        transaction.commit();
        return true;
    } catch (...) {
        try {
            if (row.isEditing()) {
                if (wasEditing) {
                    row.fieldByName(QStringLiteral("ACTIVE")).setValue(oldActive);
                    row.fieldByName(QStringLiteral("COMPLETED")).setValue(oldCompleted);
                } else {
                    row.cancel();
                }
            } else if (posted) {
                // Rolled back after the row took the values: read it again.
                row.edit();
                row.cancel();
            }
        } catch (...) {
        }
        throw;
    }
}

void TdtmVisit::ShowVisitLogAgain(const QString &logKey)
{
    // The visit is written: a failure to show it is reported, not taken for a failed visit.
    try {
        RefreshDataSet(*qryVSTLog);
        if (!logKey.isEmpty() && qryVSTLog->isActive()) qryVSTLog->locate(QStringLiteral("UNIQUEKEY"), logKey);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e));
    }
}

TSetVisitingResult TdtmVisit::VisitorLogCheckIn(const TVisitorOfCheckIn &visitor, QString &sBooth)
{
    plat::Prompt &prompt = plat::Prompt::current();
    if (!visitor.booked) {
        prompt.information(QStringLiteral("The inmate of this visitor is not a current inmate: the visit cannot be logged."));
        return svrFail;
    }

    // --- every question first
    QString booth = sBooth, pass;
    TBoothSource source = TBoothSource::Chosen;
    const TSetVisitingResult chosen = ChooseBoothAndPass(visitor, booth, pass, source);
    if (chosen != svrSuccess) return chosen;
    if (OpenVisitsOf(visitor) > 0) {
        prompt.information(QStringLiteral("The selected visitor is already visiting."));
        return svrFail;
    }
    const QDateTime now = plat::Clock::current().now();
    const QDateTime began =
        CheckInDialogs.GetTimeEntry(QStringLiteral("Check In Visitor"), QStringLiteral("Set time for beginning of visit"), now);
    // The time dialog was cancelled: nothing is written.
    if (!began.isValid()) return svrFail;
    QString linked;
    QStringList noShows;
    ChooseScheduledVisit(visitor, now, linked, noShows);
    const QString logKey = GetUniqueID();

    // --- then every write, in one transaction
    enum class Refusal { None, AlreadyVisiting, BoothFull, Restricted } refusal = Refusal::None;
    {
        plat::BusyCursor busy;
        CommitWithVisitorMark(true, [&] {
            if (!BoothStillHasRoom(visitor, booth)) {
                refusal = Refusal::BoothFull;
                return false;
            }
            // Read after the booking's row is held: a restriction added meanwhile refuses.
            if (!InmateVisitsAllowed(visitor.bookNo)) {
                refusal = Refusal::Restricted;
                return false;
            }
            if (OpenVisitsOf(visitor) > 0) {
                refusal = Refusal::AlreadyVisiting;
                return false;
            }
            dbJail->exec(QStringLiteral("INSERT INTO HMVSTLOG (UNIQUEKEY, BOOKNO, VORNID, VVORNID, BOOTH, PASSID, LOGENTRYDATE, "
                                        "LOGENTRYTIME, VLNAME, VFNAME, VMNAME, ILNAME, IFNAME, IMNAME, CELLKEY, CELLASSIGN, TIMEIN, "
                                        "TIMEOUT, COMPLETED, ACTIVE, FACILITY, FACICODE) "
                                        "VALUES (:UNIQUEKEY, :BOOKNO, :VORNID, :VVORNID, :BOOTH, :PASSID, :LOGENTRYDATE, "
                                        ":LOGENTRYTIME, :VLNAME, :VFNAME, :VMNAME, :ILNAME, :IFNAME, :IMNAME, :CELLKEY, :CELLASSIGN, "
                                        ":TIMEIN, NULL, 0, 1, :FACILITY, :FACICODE)"),
                         {{QStringLiteral("UNIQUEKEY"), logKey},
                          {QStringLiteral("BOOKNO"), visitor.bookNo},
                          {QStringLiteral("VORNID"), visitor.inmateVornid},
                          {QStringLiteral("VVORNID"), visitor.visitorVornid},
                          {QStringLiteral("BOOTH"), booth},
                          {QStringLiteral("PASSID"), pass},
                          {QStringLiteral("LOGENTRYDATE"), dayOnly(now.date())},
                          {QStringLiteral("LOGENTRYTIME"), timeOnly(now.time())},
                          {QStringLiteral("VLNAME"), visitor.lname},
                          {QStringLiteral("VFNAME"), visitor.fname},
                          {QStringLiteral("VMNAME"), visitor.mname},
                          {QStringLiteral("ILNAME"), visitor.inmateLName},
                          {QStringLiteral("IFNAME"), visitor.inmateFName},
                          {QStringLiteral("IMNAME"), visitor.inmateMName},
                          {QStringLiteral("CELLKEY"), visitor.cellKey.isNull() ? QVariant(QMetaType::fromType<int>())
                                                                               : QVariant(visitor.cellKey.toInt())},
                          {QStringLiteral("CELLASSIGN"), visitor.cellAssign},
                          {QStringLiteral("TIMEIN"), timeOnly(began.time())},
                          {QStringLiteral("FACILITY"), xsFACIDESC},
                          {QStringLiteral("FACICODE"), xsFACICODE}});
            if (!linked.isEmpty())
                dbJail->exec(QStringLiteral("UPDATE HMVisitScheduled SET HMVSTLogFKey = :LogKey WHERE UniqueKey = :UniqueKey"),
                             {{QStringLiteral("LogKey"), logKey}, {QStringLiteral("UniqueKey"), linked}});
            for (const QString &key : std::as_const(noShows))
                dbJail->exec(QStringLiteral("UPDATE HMVisitScheduled SET ConfirmedNoShow = 1 WHERE UniqueKey = :UniqueKey"),
                             {{QStringLiteral("UniqueKey"), key}});
            // A visitor in a booth waits no more.
            dbJail->exec(QStringLiteral("DELETE FROM HMVisitWaiting WHERE HMVisitFKey = :HMVisitFKey"),
                         {{QStringLiteral("HMVisitFKey"), visitor.uniqueKey}});
            // The audit row commits with the visit, or neither does.
            WriteTransLogInTransaction(*qryJailTransLog,
                                       ParlaneTransEvent(visitor.visitorVornid, visitor.bookNo, visitor.inmateVornid,
                                                         QStringLiteral("Check In Visitor"), QStringLiteral("HMVISIT"), etCheckIn));
            return true;
        });
    }
    switch (refusal) {
    case Refusal::AlreadyVisiting:
        prompt.information(QStringLiteral("The selected visitor is already visiting."));
        return svrFail;
    case Refusal::Restricted:
        prompt.warning(RestrictedInmateText(visitor.inmateLName.toString().trimmed() + u' ' + visitor.inmateFName.toString().trimmed() +
                                            u' ' + visitor.inmateMName.toString().trimmed()));
        return svrFail;
    case Refusal::BoothFull:
        // Taken by another officer since it was chosen.
        if (source == TBoothSource::Walk) {
            prompt.information(kBoothFull);
            return svrFail;
        }
        return WaitingListAnswer(visitor);
    case Refusal::None: break;
    }
    sBooth = booth;
    ShowVisitLogAgain(logKey);
    return svrSuccess;
}

TSetVisitingResult TdtmVisit::VisitorLogCheckOut(const TVisitorOfCheckIn &visitor)
{
    struct OpenVisit {
        QString key;
        QDateTime start;
    };
    // The visitor's open visits with this booking; normally one.
    auto openVisits = [&] {
        QList<OpenVisit> open;
        QSqlQuery q = dbJail->exec(QStringLiteral("SELECT UNIQUEKEY, LOGENTRYDATE, TIMEIN, LOGENTRYTIME FROM HMVSTLOG "
                                                  "WHERE BOOKNO = :BOOKNO AND VVORNID = :VVORNID AND COMPLETED = 0 "
                                                  "AND TIMEOUT IS NULL ORDER BY LOGENTRYDATE, LOGENTRYTIME, UNIQUEKEY"),
                                   {{QStringLiteral("BOOKNO"), visitor.bookNo}, {QStringLiteral("VVORNID"), visitor.visitorVornid}});
        while (q.next())
            open.append({q.value(0).toString(),
                         visitStart(plat::Values::fromDb(q.value(1), plat::DataType::DateTime),
                                    plat::Values::fromDb(q.value(2), plat::DataType::DateTime),
                                    plat::Values::fromDb(q.value(3), plat::DataType::DateTime))});
        return open;
    };
    QDateTime latestStart;
    for (const OpenVisit &v : openVisits())
        if (v.start.isValid() && (!latestStart.isValid() || v.start > latestStart)) latestStart = v.start;

    plat::Prompt &prompt = plat::Prompt::current();
    const QDateTime now = plat::Clock::current().now();
    auto askEnd = [&] {
        return CheckInDialogs.GetTimeEntry(QStringLiteral("Check Out Visitor"), QStringLiteral("Set time for end of visit"), now);
    };
    QDateTime ended = askEnd();
    // A visit never ends before it began: such an end is refused and asked
    // again, until the officer gives a later one or cancels.
    while (ended.isValid() && latestStart.isValid() && msecsBetween(latestStart, ended) < 0) {
        prompt.information(QStringLiteral("The end of the visit cannot be earlier than its beginning (%1).")
                               .arg(QLocale().toString(latestStart, QLocale::ShortFormat)));
        ended = askEnd();
    }
    // The time dialog was cancelled: nothing is written.
    if (!ended.isValid()) return svrFail;

    int closed = 0;
    {
        plat::BusyCursor busy;
        CommitWithVisitorMark(false, [&] {
            for (const OpenVisit &v : openVisits()) {
                QVariant total = noText();
                if (v.start.isValid()) total = ElapsedTime(v.start, ended);
                dbJail->exec(QStringLiteral("UPDATE HMVSTLOG SET DATE = :DATE, TIMEOUT = :TIMEOUT, COMPLETED = 1, ACTIVE = 0, "
                                            "TOTALTIME = :TOTALTIME WHERE UNIQUEKEY = :UNIQUEKEY AND COMPLETED = 0"),
                             {{QStringLiteral("DATE"), dayOnly(ended.date())},
                              {QStringLiteral("TIMEOUT"), timeOnly(ended.time())},
                              {QStringLiteral("TOTALTIME"), total},
                              {QStringLiteral("UNIQUEKEY"), v.key}});
                ++closed;
            }
            WriteTransLogInTransaction(*qryJailTransLog,
                                       ParlaneTransEvent(visitor.visitorVornid, visitor.bookNo, visitor.inmateVornid,
                                                         QStringLiteral("Check Out Visitor"), QStringLiteral("HMVISIT"), etCheckOut));
            return true;
        });
    }
    if (closed == 0)
        prompt.information(QStringLiteral("No open visit of this visitor was found in the visit log: nothing was closed there, "
                                          "and the visitor is no longer marked as visiting."));
    ShowVisitLogAgain(QString());
    return svrSuccess;
}

// The pieces of SQL the visit data module's lists are made of: the visitor
// columns, names, visiting hours and the remaining visit time of the day and
// the week.
#include "visitation/dmVisitInternal.h"

#include "foundation/utDateTimeFormat.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"

#include <QHash>
#include <tuple>

namespace visitdm {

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

// A booking number in lower case as the lists join and sort it: on the
// server in the "C" collation, byte by byte, where LOWER folds the ASCII
// letters only, as SQLite's LOWER does (the database's own collation folds
// every letter through wide characters, at several times the cost for every
// visit of the week and every inmate of the list). Follows the column inside LOWER.
QString codeTextOf(bool server) { return server ? QStringLiteral("::text COLLATE \"C\"") : QString(); }

namespace {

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

} // namespace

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

} // namespace visitdm

/*
 * Builds the SQL behind the visitation reports and opens it on a query that the caller supplies.
 * The Open functions collect their values in a parameter list and hand it with the SQL to
 * openWith, which replaces whatever the query held; a caller must therefore be done with the
 * earlier rows before passing the same query again. They leave the query open for the caller to
 * read, while FacilityDorms and InmatesListed return plain values and close it. The visit logs are
 * driven by a table: an entry of VisitLogCommands tells OpenVisitLog which inmates, order and
 * range rule to use, and VisitRangeCondition supplies the date and time test.
 */
#include "visitation/reports/PXReportQueries.h"

#include "platform/db/Dataset.h"
#include "platform/db/Value.h"

#include <QDateTime>

namespace {

// Current inmates are read from HOLDMARK and released ones from HMHISTO. The name is put into the
// SQL text because a table name can't be a bound parameter, so it must come from these two
// constants and not from input.
QString inmateTable(bool active) { return active ? QStringLiteral("HOLDMARK") : QStringLiteral("HMHISTO"); }

QDateTime dayStart(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
// Puts a time on the fixed day that plat::Values uses for time-only values, so that the bounds
// compared with JustTheTime(L.TIMEOUT) differ from each other only in their time.
QDateTime timeOfDay(const QTime &t) { return QDateTime(plat::Values::timeOnlyDay(), t); }
// Drops seconds and milliseconds, so 14:30:45 becomes 14:30:00. The range rules build their exact
// bounds from this.
QTime wholeMinute(const QTime &t) { return QTime(t.hour(), t.minute()); }

// Reopens the query on new SQL with only the values given.
void openWith(plat::Dataset &query, const QString &sql, const plat::ParamList &params)
{
    // The old result and its parameters go first, because the next statement may use other
    // parameter names and must not inherit values from the last one.
    query.close();
    query.params().clear();
    query.setSql(sql);
    for (const plat::Param &p : params) query.params().set(p.name, p.value);
    query.open();
}

} // namespace

// Returns the WHERE fragment for the range and adds the values it names to params, so the caller
// must open its SQL with that same list. The SQL must give the visit log the alias L. The times
// limit only the two end days: for 3 May 08:00 to 5 May 17:00, a visit on 4 May counts whatever
// its TIMEOUT.
QString VisitRangeCondition(const TPXReportRange &range, TPXRangeRule rule, plat::ParamList &params)
{
    // The day of a visit is compared as a span of date-times, so a day stored
    // with a time part still counts as that day.
    params.set(QStringLiteral("DAY1"), dayStart(range.dateStart));
    // The NEXT values are the exclusive ends of the first and last day. For 3 to 5 May the four
    // bounds are midnight on 3, 4, 5 and 6 May.
    params.set(QStringLiteral("DAY1NEXT"), dayStart(range.dateStart.addDays(1)));
    params.set(QStringLiteral("DAY2"), dayStart(range.dateEnd));
    params.set(QStringLiteral("DAY2NEXT"), dayStart(range.dateEnd.addDays(1)));
    const QString timeOut = QStringLiteral("JustTheTime(L.TIMEOUT)");
    // Each time test is joined by OR to a day test that switches it off away from its own end day.
    // On a one-day range DAY1NEXT equals DAY2NEXT, so neither day test can hold and both times
    // apply, which is why this rule needs no separate one-day form.
    if (rule == TPXRangeRule::Inclusive) {
        params.set(QStringLiteral("TIME1"), timeOfDay(wholeMinute(range.timeStart)));
        // Adding 59,999 ms takes in the whole closing minute: an end of 17:00 becomes
        // 17:00:59.999, and 23:59 becomes 23:59:59.999 without passing midnight.
        params.set(QStringLiteral("TIME2"), timeOfDay(wholeMinute(range.timeEnd).addMSecs(59999)));
        return QStringLiteral("(L.DATE >= :DAY1 AND L.DATE < :DAY2NEXT AND (L.DATE >= :DAY1NEXT OR %1 >= :TIME1) "
                              "AND (L.DATE < :DAY2 OR %1 <= :TIME2))")
            .arg(timeOut);
    }
    // Under this rule the bounds themselves are left out. With 08:00 to 17:00, a TIMEOUT of
    // exactly 08:00:00 or 17:00:00 doesn't count, while 08:00:30 and 16:59:59 do.
    params.set(QStringLiteral("TIME1"), timeOfDay(wholeMinute(range.timeStart)));
    params.set(QStringLiteral("TIME2"), timeOfDay(wholeMinute(range.timeEnd)));
    // One day needs both times tested together. In the three-part form below, the first-day part
    // checks only the start, so a range of 08:00 to 17:00 would also let in a visit at 20:00.
    if (range.dateStart == range.dateEnd)
        return QStringLiteral("(L.DATE >= :DAY1 AND L.DATE < :DAY1NEXT AND %1 > :TIME1 AND %1 < :TIME2)").arg(timeOut);
    // The parts are the full days in between, the first day after its start time and the last day
    // before its end time. For two neighbouring days DAY1NEXT equals DAY2, so the first part
    // matches nothing.
    return QStringLiteral("((L.DATE >= :DAY1NEXT AND L.DATE < :DAY2) OR (L.DATE >= :DAY1 AND L.DATE < :DAY1NEXT AND %1 > :TIME1) "
                          "OR (L.DATE >= :DAY2 AND L.DATE < :DAY2NEXT AND %1 < :TIME2))")
        .arg(timeOut);
}

// The table of visit-log commands, built on the first call and kept for the life of the program,
// so references to its entries stay valid. The entries are filled by position, so a change in the
// order of the struct's fields must be carried through all of them. Only the active log by date
// uses the Inclusive rule; the others use Strict.
const std::vector<TPXVisitLogCommand> &VisitLogCommands()
{
    const QString activeNone = QStringLiteral("No visitor logs were found for active inmates.");
    const QString inactiveNone = QStringLiteral("No visitor logs were found for inactive inmates.");
    static const std::vector<TPXVisitLogCommand> commands{
        {{QStringLiteral("Logs"), QStringLiteral("Active"), QStringLiteral("Specify Date/Time"), QStringLiteral("Order By"), QStringLiteral("Date")}, true, QStringLiteral("Date"), false,
         TPXRangeRule::Inclusive, QStringLiteral("rptDateVisitLog"),
         QStringLiteral("Logs, Active, Specify Date/Time, Order By Date"), activeNone, {}},
        {{QStringLiteral("Logs"), QStringLiteral("Active"), QStringLiteral("Specify Date/Time"), QStringLiteral("Order By"), QStringLiteral("Visitor")}, true, QStringLiteral("Visitor"), false,
         TPXRangeRule::Strict, QStringLiteral("rptVisitorVisitLog"),
         QStringLiteral("Logs, Active, Specify Date/Time, Order By Visitor"), activeNone, {}},
        {{QStringLiteral("Logs"), QStringLiteral("Active"), QStringLiteral("Specify Date/Time"), QStringLiteral("Order By"), QStringLiteral("Inmate")}, true, QStringLiteral("Inmate"), false,
         TPXRangeRule::Strict, QStringLiteral("rptInmVisitLog"),
         QStringLiteral("Logs, Active, Specify Date/Time, Order By Inmate"), activeNone, {}},
        {{QStringLiteral("Logs"), QStringLiteral("Active"), QStringLiteral("Specify Date/Time"), QStringLiteral("Order By"), QStringLiteral("Dorm")}, true, QStringLiteral("Dorm"), false,
         TPXRangeRule::Strict, QStringLiteral("rptVistLogByDorm"), QStringLiteral("Logs, Active, Specify Date/Time, Order By Dorm"),
         activeNone, QStringLiteral("Active Inmate Visitation Log Ordered by Dorm")},
        {{QStringLiteral("Logs"), QStringLiteral("Active"), QStringLiteral("Specify Dorm and Date/Time")}, true, QStringLiteral("Dorm"), true, TPXRangeRule::Strict,
         QStringLiteral("rptVistLogByDorm"), QStringLiteral("Logs, Active, Specify Dorm and Date/Time"), activeNone, {}},
        {{QStringLiteral("Logs"), QStringLiteral("Inactive"), QStringLiteral("Specify Date/Time"), QStringLiteral("Order By"), QStringLiteral("Date")}, false, QStringLiteral("Date"), false,
         TPXRangeRule::Strict, QStringLiteral("rptRelDateVisitLog"),
         QStringLiteral("Logs, InActive, Specify Date/Time, Order By Date"), inactiveNone, {}},
        {{QStringLiteral("Logs"), QStringLiteral("Inactive"), QStringLiteral("Specify Date/Time"), QStringLiteral("Order By"), QStringLiteral("Visitor")}, false, QStringLiteral("Visitor"), false,
         TPXRangeRule::Strict, QStringLiteral("rptRelVisitorVisitLog"),
         QStringLiteral("Logs, InActive, Specify Date/Time, Order By Visitor"), inactiveNone, {}},
        {{QStringLiteral("Logs"), QStringLiteral("Inactive"), QStringLiteral("Specify Date/Time"), QStringLiteral("Order By"), QStringLiteral("Inmate")}, false, QStringLiteral("Inmate"), false,
         TPXRangeRule::Strict, QStringLiteral("rptRelInmVisitLog"),
         QStringLiteral("Logs, InActive, Specify Date/Time, Order By Inmate"), inactiveNone, {}},
        {{QStringLiteral("Logs"), QStringLiteral("Inactive"), QStringLiteral("Specify Date/Time"), QStringLiteral("Order By"), QStringLiteral("Dorm")}, false, QStringLiteral("Dorm"), false,
         TPXRangeRule::Strict, QStringLiteral("rptRelVistLogByDorm"),
         QStringLiteral("Logs, InActive, Specify Date/Time, Order By Dorm"),
         QStringLiteral("No visitors were found for inactive inmates."),
         QStringLiteral("Inactive Inmate Visitation Log Ordered by Dorm")},
        {{QStringLiteral("Logs"), QStringLiteral("Inactive"), QStringLiteral("Specify Dorm and Date/Time")}, false, QStringLiteral("Dorm"), true,
         TPXRangeRule::Strict, QStringLiteral("rptRelVistLogByDorm"), QStringLiteral("Logs, InActive, Specify Dorm and Date/Time"),
         inactiveNone, {}},
    };
    return commands;
}

// Starts from the visitor rows in HMVISIT and reaches the log through the inmate's booking. The
// joins to the inmate table and the log are outer joins, but the WHERE clause tests columns of
// both, so rows without a match drop out. The join to HMVisitScheduled does stay optional: a visit
// with no scheduled entry is kept with a null ScheduledDateTime.
void OpenVisitLog(plat::Dataset &query, const TPXVisitLogCommand &command, const QString &faciCode, const TPXReportRange &range)
{
    plat::ParamList params{{QStringLiteral("FACICODE"), faciCode}};
    // J.POD is selected only for this order. The word must match the spelling in VisitLogCommands
    // exactly.
    const bool dorm = command.order == u"Dorm";
    QString sql = QStringLiteral("SELECT V.INM_BOOKNO, V.INM_VORNID, V.HOUSENU, V.QUAD, V.STREET, V.CITY, V.STATE, V.ZIP, "
                                 "V.RELATIONSHIP AS RelationShip, %1L.DATE, L.ILNAME, L.IFNAME, L.IMNAME, L.VLNAME, L.VFNAME, "
                                 "L.VMNAME, L.BOOKNO, L.VORNID, L.VVORNID, L.CELLASSIGN, L.TIMEIN, L.TIMEOUT, L.COMPLETED, "
                                 "L.COMMENT, L.FACILITY, S.ScheduledDateTime "
                                 "FROM HMVISIT V LEFT OUTER JOIN %2 J ON V.INM_BOOKNO = J.BOOKNO "
                                 "LEFT OUTER JOIN HMVSTLOG L ON J.BOOKNO = L.BOOKNO "
                                 "LEFT OUTER JOIN HMVisitScheduled S ON L.UNIQUEKEY = S.HMVSTLogFKey "
                                 "WHERE J.FACICODE = :FACICODE")
                      .arg(dorm ? QStringLiteral("J.POD, ") : QString(), inmateTable(command.active));
    // Both end dorms are included. The parameters are added only together with the condition that
    // names them.
    if (command.dormRange) {
        sql += QStringLiteral(" AND J.POD >= :POD AND J.POD <= :POD2");
        params.set(QStringLiteral("POD"), range.dormStart.trimmed());
        params.set(QStringLiteral("POD2"), range.dormEnd.trimmed());
    }
    // The log is joined by booking alone, so the VVORNID test is what pairs each visitor with
    // their own visits. Without it, an inmate with two visitors would have every visit listed
    // under both.
    sql += QStringLiteral(" AND V.VVORNID = L.VVORNID AND ") + VisitRangeCondition(range, command.rule, params);
    // Ordered by the names people look for, with the group keys right after
    // them so that no group is split or repeated.
    const QString inmate = QStringLiteral("L.ILNAME, L.IFNAME, L.IMNAME, L.BOOKNO");
    const QString visitor = QStringLiteral("L.VLNAME, L.VFNAME, L.VMNAME, L.VVORNID");
    const QString visit = QStringLiteral("L.DATE, L.TIMEOUT, L.TIMEIN");
    // The day leads here and the times come last, so within one day an inmate's visits stay
    // together instead of following the clock. The final else takes every order word other than
    // Date, Visitor and Inmate, so a new word in the table needs its own branch.
    if (command.order == u"Date") sql += QStringLiteral(" ORDER BY L.DATE, %1, %2, L.TIMEOUT, L.TIMEIN").arg(inmate, visitor);
    else if (command.order == u"Visitor") sql += QStringLiteral(" ORDER BY %1, %2, %3").arg(visitor, inmate, visit);
    else if (command.order == u"Inmate") sql += QStringLiteral(" ORDER BY %1, %2, %3").arg(inmate, visitor, visit);
    else sql += QStringLiteral(" ORDER BY J.POD, %1, %2, %3").arg(inmate, visitor, visit);
    openWith(query, sql, params);
}

// Lists the dorms that hold at least one unreleased inmate of the facility, so a dorm that is
// empty at the moment doesn't appear. The given query is used for the lookup and left closed,
// which discards any rows it held before.
QStringList FacilityDorms(plat::Dataset &query, const QString &faciCode)
{
    openWith(query,
             QStringLiteral("SELECT DISTINCT POD FROM HOLDMARK WHERE (NAMERELEAS IS NULL OR NAMERELEAS = 0) "
                            "AND POD IS NOT NULL AND FACICODE = :FACICODE"),
             {{QStringLiteral("FACICODE"), faciCode.trimmed()}});
    QStringList dorms;
    for (query.first(); !query.eof(); query.next()) dorms << query.field(0).asString();
    query.close();
    // The SQL sets no order, so the list is sorted here without regard to case: a2 comes before
    // B1.
    dorms.sort(Qt::CaseInsensitive);
    return dorms;
}

// Gives one row for each pairing of an inmate with a visitor. The inner join to HMVISIT leaves out
// inmates who have no visitors, while a visitor missing from the person index stays in with
// WARRANT 0. The facility must match on both the inmate's and the visitor's row.
void OpenVisitorList(plat::Dataset &query, bool active, const QString &faciCode, bool byDorm, const QString &dormStart,
                     const QString &dormEnd)
{
    // The visitor's Warrant box is the person index's warrant flag, as on every visitor list.
    plat::ParamList params{{QStringLiteral("FACICODE"), faciCode.trimmed()}};
    QString dorms;
    // With both ends empty there is no dorm condition and the whole facility is listed.
    if (!dormStart.isEmpty() || !dormEnd.isEmpty()) {
        dorms = QStringLiteral(" AND J.POD >= :POD AND J.POD <= :POD2");
        params.set(QStringLiteral("POD"), dormStart.trimmed());
        params.set(QStringLiteral("POD2"), dormEnd.trimmed());
    }
    // Ordered by the groups' keys (dorm, then the inmate by name and booking) before the visitors.
    openWith(query,
             QStringLiteral("SELECT J.POD, J.BOOKNO, J.VORNID, J.LNAME AS IM_LNAME, J.FNAME AS IM_FNAME, J.MNAME AS IM_MNAME, "
                            "J.TITLE AS IM_TITLE, J.FACILITY, J.CELLNO, J.ALLOWVISIT, V.INM_BOOKNO, V.VVORNID, V.LNAME, V.FNAME, "
                            "V.MNAME, V.ALLOWED, V.DOB, V.SSN, V.RACE, V.SEX, V.WEIGHT, V.HEIGHT, V.EYES, V.COMMENT, V.AGE, "
                            "V.HOUSENU, V.QUAD, V.STREET, V.CITY, V.STATE, V.ZIP, V.PHONENUMBER, V.CITIZENSHIP, "
                            "V.DRIVERLICENSENO, COALESCE(M.WARACT, 0) AS WARRANT "
                            "FROM %1 J JOIN HMVISIT V ON J.BOOKNO = V.INM_BOOKNO "
                            "LEFT OUTER JOIN MNI.MNI M ON M.VORNID = V.VVORNID "
                            "WHERE J.FACICODE = :FACICODE AND V.FACICODE = :FACICODE%2 "
                            "ORDER BY %3J.LNAME, J.FNAME, J.MNAME, J.TITLE, J.BOOKNO, V.LNAME, V.FNAME, V.MNAME, V.VVORNID")
                 .arg(inmateTable(active), dorms, byDorm ? QStringLiteral("J.POD, ") : QString()),
             params);
}

// The visitor list with the dorm as the leading sort key, so that a layout grouped by dorm meets
// each dorm once.
void OpenDormVisitorList(plat::Dataset &query, bool active, const QString &faciCode, const QString &dormStart,
                         const QString &dormEnd)
{
    OpenVisitorList(query, active, faciCode, true, dormStart, dormEnd);
}

// Tells whether the table has any row at all, whatever the facility. LIMIT 1 keeps the check cheap
// on a long table.
bool InmatesListed(plat::Dataset &query, bool active)
{
    openWith(query, QStringLiteral("SELECT BOOKNO FROM %1 LIMIT 1").arg(inmateTable(active)), {});
    // Read before the close, because the answer depends on the rows still being there.
    const bool any = !query.isEmpty();
    query.close();
    return any;
}

// Lists HMVISIT rows with STATUS 2. Report 2 limits them by V.DATE and report 3 by V.EXPIRED; for
// any other number start and end are ignored. A row with no EXPIRED value can't appear in report
// 3, since a comparison with null never holds in SQL. Report 2 also sorts by day before name.
void OpenBannedVisitors(plat::Dataset &query, const QString &faciCode, int reportNo, const QDate &start, const QDate &end)
{
    plat::ParamList params{{QStringLiteral("FACICODE"), faciCode.trimmed()}};
    QString range;
    if (reportNo == 2 || reportNo == 3) {
        // Whole days: the last day counts to its end.
        range = reportNo == 2 ? QStringLiteral(" AND V.DATE >= :START AND V.DATE < :ENDNEXT")
                              : QStringLiteral(" AND V.EXPIRED >= :START AND V.EXPIRED < :ENDNEXT");
        params.set(QStringLiteral("START"), dayStart(start));
        // The upper bound is midnight after the last day and is itself excluded. For 1 to 30 June
        // it is 1 July 00:00, so a ban entered on 30 June at 16:45 is included.
        params.set(QStringLiteral("ENDNEXT"), dayStart(end.addDays(1)));
    }
    // One visitor per group: the visitor's key follows the names in the order.
    openWith(query,
             QStringLiteral("SELECT V.VVORNID, V.LNAME, V.FNAME, V.MNAME, V.INM_VORNID, V.INM_BOOKNO, V.RELATIONSHIP, "
                            "JustTheDate(V.DATE) AS StartDate, V.DATE AS BanDate, V.EXPIRED AS ExpireDate, V.DOB, V.RACE, V.SEX, V.WEIGHT, V.HEIGHT, V.EYES, V.AGE, "
                            "V.FACILITY, COALESCE(M.WARACT, 0) AS WARRANT, V.STATUS, "
                            "V.PERMANENTBAN, V.BANCOMMENT, V.USERNAME "
                            "FROM HMVISIT V LEFT OUTER JOIN MNI.MNI M ON M.VORNID = V.VVORNID "
                            "WHERE V.FACICODE = :FACICODE AND V.STATUS = 2%1 ORDER BY %2V.LNAME, V.FNAME, V.MNAME, V.VVORNID")
                 .arg(range, reportNo == 2 ? QStringLiteral("JustTheDate(V.DATE), ") : QString()),
             params);
}

// Can return several rows for one visitor, because HMVISIT holds a visitor together with an
// inmate's booking. VISITNO settles the order among rows with the same last name.
void OpenVisitorRows(plat::Dataset &query, const QString &vvornid, const QString &faciCode)
{
    openWith(query,
             QStringLiteral("SELECT VISITNO, INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, MNAME, HOUSENU, QUAD, STREET, CITY, "
                            "STATE, ZIP, PHONENUMBER, RELATIONSHIP, FACICODE, FACILITY FROM HMVISIT "
                            "WHERE VVORNID = :VVORNID AND FACICODE = :FACICODE ORDER BY LNAME, VISITNO"),
             {{QStringLiteral("VVORNID"), vvornid}, {QStringLiteral("FACICODE"), faciCode}});
}

// Reads the visitor's log entries without a facility condition, so visits at other facilities are
// included. HMVISIT is joined on both booking and visitor: on the visitor alone, each visit would
// be repeated for every inmate that person is listed with. The join is outer, so a visit whose
// HMVISIT row is gone still shows, with no relationship.
void OpenVisitorVisits(plat::Dataset &query, const QString &vvornid)
{
    // Grouped by visitor and booking: ordered by those keys so that a booking
    // heads its visits once.
    openWith(query,
             QStringLiteral("SELECT VLOG.BOOKNO, VLOG.VORNID, VLOG.VVORNID, VLOG.DATE, VLOG.CELLKEY, VLOG.CELLASSIGN, "
                            "VLOG.ACTIVE, VLOG.SUCCESSFUL, VLOG.BOOTH, VLOG.PASSID, VLOG.COMMENT, VLOG.VLNAME, VLOG.VFNAME, "
                            "VLOG.VMNAME, VLOG.COMPLETED, VLOG.LOGENTRYTIME, VLOG.LOGENTRYDATE, VLOG.ILNAME, VLOG.IFNAME, "
                            "VLOG.IMNAME, VLOG.TIMEIN, VLOG.TIMEOUT, VLOG.FACILITY, VLOG.FACICODE, VLOG.TOTALTIME, "
                            "VLOG.UNIQUEKEY, V.RELATIONSHIP AS RelationShip, S.ScheduledDateTime "
                            "FROM HMVSTLOG VLOG LEFT OUTER JOIN HMVISIT V ON V.INM_BOOKNO = VLOG.BOOKNO AND V.VVORNID = VLOG.VVORNID "
                            "LEFT OUTER JOIN HMVisitScheduled S ON VLOG.UNIQUEKEY = S.HMVSTLogFKey "
                            "WHERE VLOG.VVORNID = :VVORNID "
                            "ORDER BY VLOG.VLNAME, VLOG.VVORNID, VLOG.BOOKNO, VLOG.LOGENTRYDATE, VLOG.TIMEIN, VLOG.UNIQUEKEY"),
             {{QStringLiteral("VVORNID"), vvornid}});
}

// Finds the inmate by booking and facility, so a booking held under another facility gives an
// empty result. The IM_ aliases are the same ones OpenVisitorList uses for the inmate's name.
void OpenInmateRow(plat::Dataset &query, bool active, const QString &bookNo, const QString &faciCode)
{
    openWith(query,
             QStringLiteral("SELECT BOOKNO, VORNID, LNAME AS IM_LNAME, FNAME AS IM_FNAME, MNAME AS IM_MNAME, TITLE AS IM_TITLE, "
                            "CELLNO FROM %1 WHERE BOOKNO = :BOOKNO AND FACICODE = :FACICODE")
                 .arg(inmateTable(active)),
             {{QStringLiteral("BOOKNO"), bookNo}, {QStringLiteral("FACICODE"), faciCode}});
}

// Lists the visitors of a booking who have at least one log entry for it. EXISTS is used instead
// of a join so that someone with three visits still gives one row; the visits themselves come from
// OpenInmateVisits.
void OpenInmateVisitorsWithLogs(plat::Dataset &query, bool active, const QString &bookNo, const QString &faciCode)
{
    plat::ParamList params{{QStringLiteral("INM_BOOKNO"), bookNo}};
    QString facility;
    // The facility is tested only for released inmates; for current ones faciCode is ignored and
    // the booking number alone decides. OpenInmateVisits follows the same rule, and the two must
    // agree so that visitors and visits cover the same records.
    if (!active) {
        facility = QStringLiteral(" AND V.FACICODE = :FACICODE");
        params.set(QStringLiteral("FACICODE"), faciCode);
    }
    openWith(query,
             QStringLiteral("SELECT V.INM_BOOKNO, V.INM_VORNID, V.VVORNID, V.LNAME, V.FNAME, V.MNAME, V.HOUSENU, V.QUAD, V.STREET, "
                            "V.CITY, V.STATE, V.ZIP, V.RELATIONSHIP AS RelationShip FROM HMVISIT V "
                            "WHERE V.INM_BOOKNO = :INM_BOOKNO%1 "
                            "AND EXISTS (SELECT 1 FROM HMVSTLOG L WHERE L.VVORNID = V.VVORNID AND L.BOOKNO = V.INM_BOOKNO) "
                            "ORDER BY V.VVORNID, V.LNAME, V.FNAME, V.MNAME")
                 .arg(facility),
             params);
}

// Reads the booking's visits straight from the log, names included, without going through HMVISIT.
// UNIQUEKEY comes last in the order so that entries with equal dates and times keep a fixed
// sequence.
void OpenInmateVisits(plat::Dataset &query, bool active, const QString &bookNo, const QString &faciCode)
{
    plat::ParamList params{{QStringLiteral("BOOKNO"), bookNo}};
    QString facility;
    if (!active) {
        facility = QStringLiteral(" AND L.FACICODE = :FACICODE");
        params.set(QStringLiteral("FACICODE"), faciCode);
    }
    openWith(query,
             QStringLiteral("SELECT L.DATE, L.ILNAME, L.IFNAME, L.IMNAME, L.VLNAME, L.VFNAME, L.VMNAME, L.BOOKNO, L.VORNID, "
                            "L.VVORNID, L.CELLASSIGN, L.TIMEIN, L.TIMEOUT, L.COMPLETED, L.COMMENT, S.ScheduledDateTime "
                            "FROM HMVSTLOG L LEFT OUTER JOIN HMVisitScheduled S ON L.UNIQUEKEY = S.HMVSTLogFKey "
                            "WHERE L.BOOKNO = :BOOKNO%1 "
                            "ORDER BY L.VLNAME, L.VFNAME, L.VMNAME, L.VVORNID, L.LOGENTRYDATE, L.TIMEIN, L.UNIQUEKEY")
                 .arg(facility),
             params);
}

// Looks the inmate up by booking number alone and returns the name columns under their own names,
// unlike OpenInmateRow, which also tests the facility and uses the IM_ aliases.
void OpenFormInmate(plat::Dataset &query, bool active, const QString &bookNo)
{
    openWith(query,
             QStringLiteral("SELECT BOOKNO, VORNID, LNAME, FNAME, MNAME, TITLE, CELLNO FROM %1 WHERE BOOKNO = :BOOKNO")
                 .arg(inmateTable(active)),
             {{QStringLiteral("BOOKNO"), bookNo}});
}

// Lists the waiting entries with each one's earliest open scheduled time from today on. The
// sub-select skips times already tied to a log entry or confirmed as no-shows, and its GROUP BY
// leaves one row per visitor record, so two open times don't list a person twice. An entry with no
// open time is kept, with a null time, when all times are wanted. TODAY is midnight, so a time
// earlier today still counts.
void OpenWaitingListReport(plat::Dataset &query, const QString &faciCode, const TPXWaitingListChoice &choice, const QDateTime &now)
{
    const QDate today = now.date();
    plat::ParamList params{{QStringLiteral("FACICODE"), faciCode.trimmed()}, {QStringLiteral("TODAY"), dayStart(today)}};
    QString filter;
    if (!choice.dormStart.isEmpty()) {
        filter += QStringLiteral(" AND HM.POD >= :POD AND HM.POD <= :POD2");
        params.set(QStringLiteral("POD"), choice.dormStart.trimmed());
        params.set(QStringLiteral("POD2"), choice.dormEnd.trimmed());
    }
    // The window applies to today only and is tested against the earliest open time from the
    // sub-select. Entries without such a time drop out here, because a null fails both
    // comparisons.
    if (!choice.allTimes) {
        filter += QStringLiteral(" AND S.ScheduledDateTime >= :FROMTIME AND S.ScheduledDateTime <= :TOTIME");
        params.set(QStringLiteral("FROMTIME"), QDateTime(today, wholeMinute(choice.timeStart)));
        // As in the inclusive range rule, the closing minute counts in full: 16:00 becomes
        // 16:00:59.999. Here the bounds carry today's date, since ScheduledDateTime is a full date
        // and time.
        params.set(QStringLiteral("TOTIME"), QDateTime(today, wholeMinute(choice.timeEnd).addMSecs(59999)));
    }
    // These are the column aliases of the SELECT below, so renaming one there means changing it
    // here too.
    const QString names = choice.orderByInmate ? QStringLiteral("InmateName, VisitorName") : QStringLiteral("VisitorName, InmateName");
    // Grouped by dorm: the dorm comes first so that a dorm heads its rows once.
    const QString order = choice.groupByDorm ? QStringLiteral("HM.POD, HM.CELLNO, ") + names : names;
    // Builds the SQL for "LAST, FIRST MIDDLE" from the table alias. COALESCE is needed because
    // joining text with a null gives null, so one missing middle name would blank the whole name.
    auto name = [](const char *alias) {
        return QStringLiteral("TRIM(COALESCE(%1.LNAME, '')) || ', ' || TRIM(COALESCE(%1.FNAME, '')) || ' ' || TRIM(COALESCE(%1.MNAME, ''))")
            .arg(QLatin1String(alias));
    };
    openWith(query,
             QStringLiteral("SELECT %1 AS VisitorName, %2 AS InmateName, HM.CELLNO AS CellNo, HM.FACILITY AS Facility, "
                            "HM.POD AS DormCode, COALESCE(M.WARACT, 0) AS WARRANT, S.ScheduledDateTime "
                            "FROM HMVisitWaiting W JOIN HMVISIT V ON W.HMVisitFKey = V.UNIQUEKEY "
                            "LEFT OUTER JOIN MNI.MNI M ON M.VORNID = V.VVORNID "
                            "LEFT OUTER JOIN (SELECT HMVisitFKey, MIN(ScheduledDateTime) AS ScheduledDateTime FROM HMVisitScheduled "
                            "WHERE ScheduledDateTime >= :TODAY AND (HMVSTLogFKey IS NULL OR HMVSTLogFKey = '') AND ConfirmedNoShow = 0 "
                            "GROUP BY HMVisitFKey) S ON V.UNIQUEKEY = S.HMVisitFKey "
                            "LEFT OUTER JOIN HOLDMARK HM ON V.INM_BOOKNO = HM.BOOKNO "
                            "WHERE HM.FACICODE = :FACICODE%3 ORDER BY %4")
                 .arg(name("V"), name("HM"), filter, order),
             params);
}

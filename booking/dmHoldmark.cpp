// The booking data module itself: its datasets made (the booking row, the
// main list, visits), their handlers, the main list's table, sort and filter,
// the booking flags and the interfaces it serves. Its other jobs live in the
// dmHoldmark*.cpp units named for them.
#include "booking/dmHoldmark.h"
#include "booking/HoldmarkSupport.h"

#include "booking/dmJailMNI.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvErrorLog.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utDateTimeFormat.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

// Builds and runs the data side of a booking. The constructor makes the queries, declares their
// typed fields and attaches their handlers; DataModuleCreate then gives the main list the table
// name and extra column its SQL needs before it can open. Scrolling that list restarts a 400 ms
// timer, whose end reopens the charges and previous bookings for the current row; scrolling the
// visits reopens the visit log at once. Table name, sort order and search condition become part of
// SQL text, so each is checked before use. Booking rows pass one stamping handler on post, which
// demands a signed-in user.
TdtmHoldmark *dtmHoldmark = nullptr;

// Gives callers a reference, so they need no null test of their own: with no module assigned it
// throws a DbError instead. The reference must not be kept beyond the module's life, since the
// destructor can reset the global pointer but not a reference taken earlier.
TdtmHoldmark &OpenHoldmark()
{
    if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking data module is not open."));
    return *dtmHoldmark;
}

// GetLogModuleName hands this text out as the module's name for log entries, so a change here
// shows in whatever its callers write.
const QString TdtmHoldmark::kModuleName = QStringLiteral("Holdmark Module");

using namespace hmsupport;

namespace {

// The columns of a booking row, in the order of the table (HOLDMARK and HMHISTO alike).
const QString kBookingColumns = QStringLiteral(
    "BOOKNO, VORNID, CELLKEY, OBTS, OTHER, LNAME, FNAME, MNAME, TITLE, DOB, RACE, SEX, AGE, HISPANIC, "
    "HEIGHT, WEIGHT, HAIR, EYES, SSN, LOCATION, FACICODE, FACILITY, PHASE, TOWER, FLOOR, POD, CELLNO, "
    "BED, ESCAPERISK, HIGHPROF, SUICIDEW, ISOLATION, NAMERELEAS, ALLOWVISIT, ALLOWPHONE, PHONEDATE, "
    "PHONETIME, TRUSTY, BOOKDATE, BOOKTIME, CASESPEND, TOTALSENTDAYS, DONOTREL, HOLDEXT, RELDATE, "
    "RELTIME, RELSUPNAME, RELOFFNAME, RELOFFNO, RELCOMMENT, RELSTATUS, RELESCAPE, RELTXR, RELTXRTO, "
    "RELEXT, RELEXTTO, RELOTH, RELOTHCOM, RELCOURTORDER, RELROR, RELRORPER, RELFUR, RELCOURTAUTH, "
    "RELFURPER, RELFURRETD, RELFURRETT, RELTIMESERVED, SUICIDESCR, SUICCLASS, KPFROMCOMMENTS, KPFROM, "
    "CELLLOCATION, BONDJUDNAME, BONDLEONAME, BOOKBY, RELIGION, INMPICTURE, OCCUPATION, EMPLOYER, "
    "EMPLOYERPHONE, MAILINGADDRESS, PHYSICALADDRESS, PLACEOFBIRTH, DRIVERLICENSENO, PHONENO, JUVENILE, "
    "ADULT, CITIZENSHIP, SEXOFFENDER, VIOLENT, GENERALPOPULATION, SPECIALSEGREGATION, CLOSEOBSERVATION, "
    "HIGHOBSERVATION, LOWOBSERVATION, FEDERAL, HOLD, HOUSENO, CITY, STATE, ZIP, PHONE, PHOTOBY, "
    "SEARCHBY, PRINTBY, STREET, OTHERCOUNTY, COUNTYNAME, BONDOUT, BONDOUTAMOUNT, POWERNO, DAYSSERVED, "
    "IMAGE_TYPE, CLASSCODE, CLASSCODEDESC, LASTUPDDATE, LASTUPDUSERNAME, LASTUPDFULLNAME, ACCOUNT, "
    "RELCARECENTER, RELCARECENTERDESC, INMATESTATUS, INMATESTATUSDESC, TRUSTYSTATUS, RELDEMANDAGENCY, "
    "RELDEMANDAGNCYDESC, LASTRECLASSDATE, LASTRECLASSTIME, SID, FBI_ID, OCA_ID, STATE_ID, WEEKENER, "
    "PRINTS, HENRY, GLBBONDAMOUNT, GLBBONDJDGAMOUNT, GLBBONDLEOAMOUNT, WORKRELEASE, WORKRELTYPE, "
    "BOOKEDBYNO, SEARCHEDBYNO, PRINTSBYNO, PHOTOBYNO, RELSUPNO, JURISDICTION, JURISDICTIONCODE, WARRANT, "
    "SIGNATURE, SIGNATURE2, SIGNATURE3, INS, INSNUMBER, INSCOUNTRYCODE, VIC_UPDATE, DOC, SexualOffense, "
    "SexualPredator, BOOKTIMESTAMP, CHECKEDIN, InmateTimeServed, InmateTimeWorked, InmateReleaseTime, "
    "FingerPrintStatus, UNIQUEKEY, MARITALSTATUS, GLOBALSENTENCECOMMENTS, EducationLevel, "
    "PRIOR_GOOD_INSTITUTIONAL_CONDUCT, ISOLATED_PRIOR_INSTITUTIONAL_CONDUCT, EMOTIONAL_VULNERABILITY, "
    "PRIOR_RECORD_LESS_SEVERE_THAN_SCORED, CURRENT_MENTAL_STATUS, KNOWN_GANG_AFF, "
    "PHYSICAL_VULNERABILITY, PROPITEMNO, KNOWN_MANAGEMENT_PROB, archived, QUAD, FingerPrintPassOneDone, "
    "InmatePhonePinNumber, SexualOffenderOrPredatorRegistrationBy, "
    "SexualOffenderOrPredatorRegistrationByPerNo, DOCNumber, PublicRecord, ClearForWorkProgram, "
    "ClearForWorkProgramTimeStamp, OfficerRequired, Restricted");
// Every column of HMVISIT but WARRANT, which the list takes from the person index.
const QString kVisitColumns = QStringLiteral(
    "V.VISITNO, V.INM_BOOKNO, V.INM_VORNID, V.VVORNID, V.LNAME, V.FNAME, V.MNAME, V.RELATIONSHIP, "
    "V.DATE, V.TIME, V.STATUS, V.ALLOWED, V.ACTIVE, V.COMPLETED, V.PRIORITY, V.VIC_UPDATE, V.EXPIRED, "
    "V.PERMANENTBAN, V.BANCOMMENT, V.USERNAME, V.DisAllowedExpirationDate, V.DisAllowedComment, "
    "V.DisallowedBy, V.FACICODE, V.FACILITY, V.CELLKEY, V.CELLASSIGN, V.DOB, V.AGE, V.SSN, V.RACE, "
    "V.SEX, V.WEIGHT, V.HEIGHT, V.EYES, V.HAIR, V.HOUSENU, V.QUAD, V.STREET, V.CITY, V.STATE, V.ZIP, "
    "V.PHYSICALADDRESS, V.PHONENUMBER, V.PLACEOFBIRTH, V.CITIZENSHIP, V.DRIVERLICENSENO, V.SID, "
    "V.FBI_ID, V.OCA_ID, V.PRINTS, V.STATE_ID, V.HENRY, V.COMMENT, V.VPICTURE, V.DLIMAGE, V.MNIIMAGE, "
    "V.TIMEIN, V.TIMEOUT, V.BOOTH, V.PASSID, V.UNIQUEKEY");

// Last, first and middle name, each trimmed, joined by one blank; a missing name counts as empty.
QString fullNameOf(const QString &alias)
{
    // The prefix lets the same expression serve a single table and a join: an empty alias gives
    // LNAME, the alias V gives V.LNAME.
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    // COALESCE is needed because one NULL part would make the whole concatenation NULL. The blanks
    // are fixed, so 'DOE ', 'JOHN' and a NULL middle name give "DOE JOHN " with a blank at the
    // end; compare against it with that in mind. One arg call fills all three %1 places.
    return QStringLiteral("TRIM(COALESCE(%1LNAME, '')) || ' ' || TRIM(COALESCE(%1FNAME, '')) || ' ' || "
                          "TRIM(COALESCE(%1MNAME, ''))")
        .arg(p);
}

// The tables the main list may read.
const QStringList kMainGridTables = {QStringLiteral("HOLDMARK"), QStringLiteral("HMHISTO")};

// Days in jail, the booking day and today both counted (:Today is bound before every open).
const QString kConfinmentDaysFragment = QStringLiteral("(fnqv_DayDiff(BOOKDATE, :Today) + 1) AS ConfinmentDays, ");

// The main list. Search conditions (&UserFilter) test the inner select's
// aliased columns, so its first line stays "Select * from".
QString mainGridSql()
{
    // Three kinds of placeholder meet here: %1 is filled once by arg, the & names are macros set
    // on the dataset, and :Today is bound at each open. The outer select exists because a WHERE
    // clause cannot test aliases of its own select. "1 = 1" gives a filter beginning with AND
    // something to attach to and keeps the statement valid without one. In the CASE columns the
    // first match wins: ADULT = 1 gives an empty typeofinmate even when JUVENILE is 1, and
    // CLOSEOBSERVATION gives MEDIUM even when HIGHOBSERVATION is also set.
    return QStringLiteral(
               "Select * from\n"
               "(SELECT %1 AS FullName, BOOKNO, BOOKNO AS sBookNo, BOOKNO AS caseBookNo, VORNID, LNAME, FNAME, MNAME, "
               "TITLE, DOB, HEIGHT, WEIGHT, AGE, SSN, LOCATION, FACICODE, FACILITY, CELLNO, CELLLOCATION, CELLKEY, PHASE, "
               "FLOOR, BED, TOWER, POD, ESCAPERISK, HOLD, SUICIDEW, NAMERELEAS, TRUSTY, TRUSTYSTATUS, JUVENILE, ADULT, "
               "SEXOFFENDER, VIOLENT, FEDERAL, OTHERCOUNTY, CHECKEDIN, SexualPredator, SexualOffense, WARRANT, WEEKENER, "
               "WORKRELEASE, WORKRELTYPE, CASESPEND, ARCHIVED, BOOKDATE, BOOKTIME, BOOKTIMESTAMP, RELDATE, RELTIME, "
               "TOTALSENTDAYS, RELTIMESERVED, DAYSSERVED, InmateTimeServed, InmateTimeWorked, InmateReleaseTime, SUICCLASS, "
               "CLASSCODE, CLASSCODEDESC, INMATESTATUS, INMATESTATUSDESC, JURISDICTIONCODE, JURISDICTION, LASTUPDUSERNAME, "
               "LASTUPDDATE, LASTUPDFULLNAME, ACCOUNT, INSNUMBER, SEX, OCA_ID, UNIQUEKEY, DOCNumber, Race, Ins, Doc, "
               // A screening is due on a day (:Today) while the booking has none
               // reported up to that day (one with no report date counts as done).
               "CASE WHEN EXISTS (SELECT 1 FROM HMMEDI M WHERE M.BOOKNO = &TableName.BOOKNO "
               "AND (M.RPTDATE IS NULL OR fnqv_DayDiff(M.RPTDATE, :Today) >= 0)) THEN 0 ELSE 1 END AS ScreeningDue, "
               // The released bookings of the person (aliased: with TableName HMHISTO an
               // unaliased inner table would compare each row with itself).
               "(SELECT COUNT(P.VORNID) FROM HMHISTO P WHERE P.VORNID = &TableName.VORNID) AS TimesInJail, "
               "&AdditionalFields "
               "CASE WHEN COALESCE(LENGTH(INMPICTURE), 0) > 0 THEN 1 ELSE 0 END AS imgflag, "
               "CASE WHEN ADULT = 1 THEN '' WHEN (ADULT = 0 AND DOB IS NOT NULL) OR (JUVENILE = 1) THEN 'JUV' "
               "WHEN ADULT IS NULL THEN '' END AS typeofinmate, "
               "CASE WHEN CLOSEOBSERVATION = 1 THEN 'MEDIUM' WHEN HIGHOBSERVATION = 1 THEN 'MAXIMUM' "
               "WHEN LOWOBSERVATION = 1 THEN 'MINIMUM' ELSE '' END AS custodylevel "
               "FROM &TableName) HoldmarkMainGrid\n"
               // A search frame's condition goes on the line after WHERE.
               "WHERE\n"
               "1 = 1\n"
               "&UserFilter\n"
               "ORDER BY FullName, BookNo")
        .arg(fullNameOf(QString()));
}

// Characters and sequences that have no place in a condition built of column
// names, operators, numbers and bound parameters.
bool conditionIsSafe(const QString &condition, QString *why)
{
    // The condition is appended after "1 = 1", so it has to start with AND. The word boundary
    // accepts "AND(AGE > 30)" but not "ANDY = 1". The pattern allows no leading blank, so the
    // caller trims first. On refusal the reason is written through why, which must therefore point
    // to a string.
    static const QRegularExpression startsWithAnd(QStringLiteral("^AND\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!startsWithAnd.match(condition).hasMatch()) {
        *why = QStringLiteral("a condition must begin with AND");
        return false;
    }
    // Without quotes no text literal can be written: "AND LNAME = 'DOE'" is refused while "AND
    // LNAME = :Name" passes. The ampersand is barred as well because it introduces a macro in the
    // list's SQL, and a semicolon would end the statement.
    for (const QChar c : {u'\'', u'"', u';', u'`', u'\\', u'&', u'$', u'[', u']', u'{', u'}'}) {
        if (condition.contains(c)) {
            *why = QStringLiteral("'%1' is not taken in a condition; values go in as parameters").arg(c);
            return false;
        }
    }
    // These are tested as pairs, so single signs remain usable for arithmetic: "AND AGE - 1 > 20"
    // passes, whereas "--" would turn the rest of its line into a comment.
    for (const char *seq : {"--", "/*", "*/"}) {
        if (condition.contains(QLatin1String(seq))) {
            *why = QStringLiteral("comments are not taken in a condition");
            return false;
        }
    }
    return true;
}

// "NAME", "NAME DESC", "T.NAME ASC" separated by commas.
bool isOrderExpression(const QString &expression)
{
    // Each item is a column name, optionally with a table prefix and a direction. "LNAME, T.AGE
    // DESC" passes; "UPPER(LNAME)" fails on the parenthesis and a position such as "2" fails
    // because a name cannot start with a digit.
    static const QRegularExpression item(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?(\\s+(ASC|DESC))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Empty parts are kept by the split, so "LNAME," yields an empty second item that fails the
    // pattern. An empty expression likewise becomes one empty item and is refused.
    const QStringList items = expression.split(u',');
    for (const QString &i : items)
        if (!item.match(i).hasMatch()) return false;
    return !items.isEmpty();
}

// Midnight of the current day, taken from the platform clock. As a bound parameter it makes "on or
// after today" include what was planned for an earlier hour of today.
QDateTime startOfToday() { return QDateTime(plat::Clock::current().today(), QTime(0, 0)); }

} // namespace

// The order of the steps matters. The configuration comes before the database object that takes
// it, the database before the queries that run on it, and the queries before DataModuleCreate,
// which sorts one of them and sets macros on another. Many handlers capture this module, so they
// may run only while it exists.
TdtmHoldmark::TdtmHoldmark(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmHoldmark"));
    QvConfigInfo = new TQvConfigInfo(this);
    QvConfigInfo->setObjectName(QStringLiteral("QvConfigInfo"));
    dbJAIL = new TQvSQLDatabase(this, QStringLiteral("dbJAIL"), QvConfigInfo, QStringLiteral("JAIL"));

    // Single shot, so one pause in scrolling causes one refresh of the details and the timer then
    // rests until the next row change.
    tmrMasterDetailRefresh = new QTimer(this);
    tmrMasterDetailRefresh->setObjectName(QStringLiteral("tmrMasterDetailRefresh"));
    tmrMasterDetailRefresh->setSingleShot(true);
    tmrMasterDetailRefresh->setInterval(400);
    connect(tmrMasterDetailRefresh, &QTimer::timeout, this, &TdtmHoldmark::MasterDetailTimerFired);

    // --- the main list and the booking row
    qryHoldmark_MainGrid = newQuery(this, "qryHoldmark_MainGrid", dbJAIL, mainGridSql());
    qryHoldmark_MainGrid->setReadOnly(true);
    // Bound anew at every open and not once here, so a program left running past midnight counts
    // days and due screenings from the new day as soon as the list is reopened. This is also why
    // SetMainGridUserFilter refuses a condition that uses the name Today.
    qryHoldmark_MainGrid->beforeOpen = [](plat::Dataset &ds) { ds.params().set(QStringLiteral("Today"), startOfToday()); };
    for (const char *name : {"BOOKDATE", "RELDATE"})
        qryHoldmark_MainGrid->addField(QLatin1String(name), plat::DataType::DateTime).setDisplayFormat(QtDateTimeFormat(QStringLiteral("ddddd")));
    for (const char *name : {"BOOKTIME", "RELTIME"})
        qryHoldmark_MainGrid->addField(QLatin1String(name), plat::DataType::DateTime).setDisplayFormat(QtDateTimeFormat(QStringLiteral("t")));
    qryHoldmark_MainGrid->addField(QStringLiteral("InmateReleaseTime"), plat::DataType::DateTime)
        .setDisplayFormat(QtDateTimeFormat(QStringLiteral("ddddd t")));
    for (const char *name : {"ScreeningDue", "TimesInJail", "ConfinmentDays", "imgflag"})
        qryHoldmark_MainGrid->addField(QLatin1String(name), plat::DataType::Integer);
    qryHoldmark_MainGrid->afterScroll = [this](plat::Dataset &) { MainGridAfterScroll(); };
    // The colour of the work-release type, from the jail configuration's table once it is open.
    qryHoldmark_MainGrid->addField(QStringLiteral("WORKRELTYPE"), plat::DataType::String);
    // The field is added only when the jail configuration module already exists at this moment;
    // made later, it no longer gives this list a workrelcolor field. The row's WORKRELTYPE is
    // looked up in the configuration table and that entry's WORKRELCOLOR is shown.
    if (dtmJAILCFG)
        qryHoldmark_MainGrid->addField(QStringLiteral("workrelcolor"), plat::DataType::Integer, plat::FieldKind::Lookup)
            .setLookup(dtmJAILCFG->tblCFGWORKREL, QStringLiteral("WORKRELTYPE"), QStringLiteral("WORKRELCOLOR"), QStringLiteral("WORKRELTYPE"));

    // One template serves the current and the released bookings, so both datasets have the same
    // columns and code can work on either. A row is found only when booking number and UNIQUEKEY
    // both match; the two parameters must be set together.
    const QString bookingRow = QStringLiteral("SELECT %1, %2 AS FullName FROM %3 WHERE BOOKNO = :BOOKNO AND UNIQUEKEY = :UNIQUEKEY");
    tblHoldmark = newQuery(this, "tblHoldmark", dbJAIL, bookingRow.arg(kBookingColumns, fullNameOf(QString()), QStringLiteral("HOLDMARK")));
    qryHMHisto = newQuery(this, "qryHMHisto", dbJAIL, bookingRow.arg(kBookingColumns, fullNameOf(QString()), QStringLiteral("HMHISTO")));
    // Finds a booking by its number alone and only in HOLDMARK, for callers that do not have the
    // UNIQUEKEY. A number that exists only in HMHISTO gives an empty dataset.
    QryHoldmark_SelectOne = newQuery(this, "QryHoldmark_SelectOne", dbJAIL,
                                     QStringLiteral("SELECT %1, %2 AS FullName FROM HOLDMARK WHERE BOOKNO = :BookNo")
                                         .arg(kBookingColumns, fullNameOf(QString())));
    // All three queries can write a booking row, so all three carry the stamp; another query that
    // posts bookings needs the same handler or its rows keep the old update columns.
    for (TQvMSQuery *row : {tblHoldmark, qryHMHisto, QryHoldmark_SelectOne})
        row->beforePost = [this](plat::Dataset &ds) { StampBookingRow(ds); };
    // Days booked: the booking day and the release day (today while in jail) both counted.
    for (TQvMSQuery *row : {tblHoldmark, qryHMHisto}) {
        row->addField(QStringLiteral("ConfinmentDays"), plat::DataType::Integer, plat::FieldKind::Calculated);
        row->onCalcFields = [](plat::Dataset &ds) {
            const plat::Field &booked = ds.fieldByName(QStringLiteral("BOOKDATE"));
            const plat::Field &released = ds.fieldByName(QStringLiteral("RELDATE"));
            plat::Field &days = ds.fieldByName(QStringLiteral("ConfinmentDays"));
            // Without a booking date there is nothing to count from, so the field is left null and
            // not 0, which would read as a real count.
            if (booked.isNull()) {
                days.clear();
                return;
            }
            // Only the dates are compared. Booked on 1 March at 23:50 and released on 2 March at
            // 00:10, daysTo gives 1 and the added 1 makes 2 days; an inmate booked today shows 1.
            const QDate until = released.isNull() ? plat::Clock::current().today() : released.asDateTime().date();
            days.setValue(booked.asDateTime().date().daysTo(until) + 1);
        };
    }
    tblHoldmark->afterScroll = [this](plat::Dataset &) {
        BuiltWithDBConnectedGuard(
            QStringLiteral("You built the Application with the DB connected, please close \r\nand rebuild with DB disconnected."));
    };
    QryHoldmark_SelectOne->afterScroll = tblHoldmark->afterScroll;
    qryHMHisto->afterScroll = [this](plat::Dataset &) {
        BuiltWithDBConnectedGuard(
            QStringLiteral("You build the Application with the DB connected, please close \r\nand rebuild with DB disconnected !!"));
    };

    qryGetInmateFullName = newQuery(this, "qryGetInmateFullName", dbJAIL,
                                    QStringLiteral("SELECT FullName FROM Holdmark_HMHisto_View WHERE BOOKNO = :BookNo"));
    qryGetInmateFullName->setReadOnly(true);

    // Reopened with the person's VORNID whenever the main list settles on a row. The latest
    // release comes first, and BOOKNO decides between releases of the same date and time so that
    // the order does not change from one open to the next. The day count uses the same both-ends
    // rule as the booking row: BOOKDATE 1 March and RELDATE 3 March give 3.
    qryPrevBookings = newQuery(
        this, "qryPrevBookings", dbJAIL,
        QStringLiteral("SELECT BOOKNO, VORNID, UNIQUEKEY, InmateTimeServed, JustTheDate(RELDATE) AS RELDATE, "
                       "JustTheTime(RELTIME) AS RELTIME, JustTheDate(BOOKDATE) AS BOOKDATE, "
                       "fnqv_DayDiff(BOOKDATE, RELDATE) + 1 AS ConfinmentDays "
                       "FROM HMHISTO WHERE VORNID = :VORNID "
                       "ORDER BY JustTheDate(RELDATE) DESC, JustTheTime(RELTIME) DESC, BOOKNO DESC"));
    qryPrevBookings->setReadOnly(true);
    for (const char *name : {"RELDATE", "RELTIME", "BOOKDATE"})
        qryPrevBookings->addField(QLatin1String(name), plat::DataType::DateTime);
    qryPrevBookings->addField(QStringLiteral("InmateTimeServed"), plat::DataType::Float);
    qryPrevBookings->addField(QStringLiteral("ConfinmentDays"), plat::DataType::Integer);

    // The join needs case number and booking number together, so a case of the same number under
    // another booking does not bring in its charges. It is an inner join: a charge appears only
    // when its case row exists.
    qryInmatesCharges = newQuery(
        this, "qryInmatesCharges", dbJAIL,
        QStringLiteral("SELECT C.CHARGENO, C.FSN, C.FSDESC, C.FCICCODEV, K.ACTIVE, K.SEAL, C.BondChargeAmount, C.UNIQUEKEY "
                       "FROM HMCHARGE C JOIN HMCASE K ON K.CASENO = C.CASENO AND K.BOOKNO = C.BOOKNO "
                       "WHERE C.BOOKNO = :BOOKNO ORDER BY K.CASEInt, C.CHARGEInt"));
    qryInmatesCharges->setReadOnly(true);
    qryInmatesCharges->addField(QStringLiteral("BondChargeAmount"), plat::DataType::Money);
    qryInmatesCharges->addField(QStringLiteral("BondAmount"), plat::DataType::String, plat::FieldKind::Calculated);
    // Turns the amount into display text. A missing or negative amount becomes an empty text,
    // while zero is still printed, so an amount of nothing can be told from no amount.
    qryInmatesCharges->onCalcFields = [](plat::Dataset &ds) {
        const plat::Field &amount = ds.fieldByName(QStringLiteral("BondChargeAmount"));
        const plat::Money m = amount.asMoney();
        ds.fieldByName(QStringLiteral("BondAmount")).setValue(amount.isNull() || m < plat::Money() ? QString() : m.toString());
    };

    // Used for both halves of a UNION, which must agree in number and order of columns; keeping
    // one template makes sure they do. A NULL in NAMERELEAS counts as 0, so bookings never given
    // that flag are included and only those with it set are left out.
    const QString personBookings = QStringLiteral(
        "SELECT BOOKDATE, BOOKNO, VORNID, LNAME, FNAME, MNAME, TITLE, HOUSENO, QUAD, STREET, CITY, STATE, ZIP, DOB, AGE, "
        "SEX, RACE, HEIGHT, WEIGHT, HAIR, EYES, SSN FROM %1 "
        "WHERE FACICODE = :FACICODE AND VORNID = :VORNID AND COALESCE(NAMERELEAS, 0) = 0");
    // UNION and not UNION ALL, so a row that is identical in both tables comes out once. The ORDER
    // BY at the end sorts the combined result, not just the second half.
    qryGetBookNoFromHMAndHMHisto = newQuery(this, "qryGetBookNoFromHMAndHMHisto", dbJAIL,
                                            personBookings.arg(QStringLiteral("HOLDMARK")) + QStringLiteral(" UNION ") +
                                                personBookings.arg(QStringLiteral("HMHISTO")) + QStringLiteral(" ORDER BY BOOKDATE"));
    qryGetBookNoFromHMAndHMHisto->setReadOnly(true);

    // --- visitors and visits
    qryVisit = newQuery(
        this, "qryVisit", dbJAIL,
        QStringLiteral(
            "SELECT %1, COALESCE(MP.WARACT, 0) AS WARRANT, CASE WHEN V.STATUS = 1 THEN 1 ELSE 0 END AS CanVisit, "
            "CASE WHEN EXISTS (SELECT 1 FROM HMVICTIM VI WHERE VI.BOOKNO = V.INM_BOOKNO AND VI.VICVORNID = V.VVORNID) "
            "THEN 1 ELSE 0 END AS ISVICTIM, "
            "CASE WHEN EXISTS (SELECT 1 FROM HMVisitWaiting W WHERE W.HMVisitFKey = V.UNIQUEKEY) THEN 1 ELSE 0 END AS WaitingList, "
            "(SELECT JustTheDate(MIN(S.ScheduledDateTime)) FROM HMVisitScheduled S WHERE S.HMVisitFKey = V.UNIQUEKEY "
            "AND S.ScheduledDateTime >= :Today AND COALESCE(S.HMVSTLogFKey, '') = '') AS ScheduledDate, "
            "(SELECT JustTheTime(MIN(S.ScheduledDateTime)) FROM HMVisitScheduled S WHERE S.HMVisitFKey = V.UNIQUEKEY "
            "AND S.ScheduledDateTime >= :Today AND COALESCE(S.HMVSTLogFKey, '') = '') AS ScheduledTime "
            "FROM HMVISIT V LEFT JOIN MNI MP ON MP.VORNID = V.VVORNID "
            "WHERE V.INM_BOOKNO = :BOOKNO ORDER BY V.VISITNO")
            .arg(kVisitColumns));
    // The select joins the person index and adds computed columns, so the table that takes the
    // edits has to be named.
    qryVisit->setUpdateTable(QStringLiteral("HMVISIT"));
    // Limits the scheduled visits looked at to today's and later ones that have no log key yet. A
    // visit planned for 9:00 today is therefore still shown at 15:00 if it was not logged.
    // ScheduledDate and ScheduledTime both come from the same earliest moment, so they describe
    // one appointment.
    qryVisit->beforeOpen = [](plat::Dataset &ds) { ds.paramByName(QStringLiteral("Today")).value = startOfToday(); };
    // The SQL delivers these as 0 or 1; declaring them Boolean lets callers read them as flags.
    for (const char *name : {"WARRANT", "CanVisit", "ISVICTIM", "WaitingList"})
        qryVisit->addField(QLatin1String(name), plat::DataType::Boolean);
    for (const char *name : {"ScheduledDate", "ScheduledTime"})
        qryVisit->addField(QLatin1String(name), plat::DataType::DateTime);
    qryVisit->afterScroll = [this](plat::Dataset &) { VisitAfterScroll(); };

    qryVstLog = newQuery(
        this, "qryVstLog", dbJAIL,
        QStringLiteral("SELECT BOOKNO, VORNID, VVORNID, DATE, CELLKEY, CELLASSIGN, ACTIVE, SUCCESSFUL, BOOTH, PASSID, COMMENT, "
                       "VLNAME, VFNAME, VMNAME, COMPLETED, VPICTURE, LOGENTRYTIME, LOGENTRYDATE, ILNAME, IFNAME, IMNAME, "
                       "TIMEIN, TIMEOUT, FACILITY, FACICODE, VIC_UPDATE, TOTALTIME, UNIQUEKEY FROM HMVSTLOG "
                       // Open visits (no date yet) first, on both engines.
                       "WHERE BOOKNO = :BookNo ORDER BY (DATE IS NOT NULL), DATE, LOGENTRYDATE, LOGENTRYTIME"));

    // The employee table is joined twice, once for who entered the restriction and once for who
    // cancelled it. Both are left joins, so a restriction that was never cancelled stays in the
    // list with an empty CancelByName.
    qryHMVisitRestrictionLog = newQuery(
        this, "qryHMVisitRestrictionLog", dbJAIL,
        QStringLiteral("SELECT R.BookNo, R.Status, R.ExpireDate, R.Comment, R.EnteredOn, R.EnteredByPerNo, R.CancelOn, "
                       "R.CancelByPerNo, R.UniqueKey, EE.NAME AS EnteredByName, EC.NAME AS CancelByName "
                       "FROM HMVisitRestrictionLog R "
                       "LEFT JOIN EmpMast EE ON EE.PERNO = R.EnteredByPerNo "
                       "LEFT JOIN EmpMast EC ON EC.PERNO = R.CancelByPerNo "
                       // Active first; within a status the open-ended ones, then the latest expiry.
                       "WHERE R.BookNo = :BookNo ORDER BY R.Status, (R.ExpireDate IS NULL) DESC, R.ExpireDate DESC"));
    // Edits go to the restriction log alone; the two employee names are there for reading.
    qryHMVisitRestrictionLog->setUpdateTable(QStringLiteral("HMVisitRestrictionLog"));
    qryHMVisitRestrictionLog->addField(QStringLiteral("ExpireDate"), plat::DataType::DateTime);
    qryHMVisitRestrictionLog->addField(QStringLiteral("ExpireDateDisp"), plat::DataType::String, plat::FieldKind::Calculated);
    // A missing expiry date means the restriction has no end and is shown as "Indefinite". The
    // text is for display only: sorting by it would order by month first, so the query sorts on
    // ExpireDate itself.
    qryHMVisitRestrictionLog->onCalcFields = [](plat::Dataset &ds) {
        const plat::Field &expires = ds.fieldByName(QStringLiteral("ExpireDate"));
        ds.fieldByName(QStringLiteral("ExpireDateDisp"))
            .setValue(expires.isNull() ? QStringLiteral("Indefinite") : expires.asDateTime().toString(QStringLiteral("MM/dd/yyyy")));
    };

    // A scheduled visit counts as complete once it carries the key of a visit log entry; NULL and
    // an empty text both mean it has not taken place. The latest appointment comes first.
    qryScheduledVisits = newQuery(
        this, "qryScheduledVisits", dbJAIL,
        QStringLiteral("SELECT UniqueKey, HMVisitFKey, HMVSTLogFKey, ScheduledDateTime, JustTheDate(ScheduledDateTime) AS "
                       "ScheduledDate, CASE WHEN COALESCE(HMVSTLogFKey, '') <> '' THEN 1 ELSE 0 END AS VisitComplete "
                       "FROM HMVisitScheduled WHERE HMVisitFKey = :HMVisitFKey ORDER BY ScheduledDateTime DESC"));
    qryScheduledVisits->addField(QStringLiteral("ScheduledDate"), plat::DataType::DateTime);
    qryScheduledVisits->addField(QStringLiteral("VisitComplete"), plat::DataType::Boolean);

    qryMedical = newQuery(this, "qryMedical", dbJAIL, QStringLiteral("SELECT * FROM HMMEDI WHERE BOOKNO = :BookNo ORDER BY MEDICALInt"));

    // --- keep-from lists
    const QString keepFromList = QStringLiteral(
        "SELECT K.BOOKNO, K.VORNID, K.KPF_BOOKNO, K.KPF_MNINO, K.LNAME, K.FNAME, K.MNAME, K.FACILITY, K.CELLNO, "
        "K.KPFROM_INM_PIC, K.KPFROM_COMMENTS, K.VIC_UPDATE, K.UNIQUEKEY, J.JUVENILE, K.KeepFromType, %1 "
        "FROM %2 K LEFT JOIN Holdmark_HMHisto_View J ON J.BOOKNO = K.BOOKNO %3"
        "WHERE K.VORNID = :VORNID ORDER BY K.LNAME, K.FNAME");
    // The template takes the extra columns, the table and an optional further join. The join text
    // has to end with a blank, because WHERE follows it directly in the template.
    qryKpFrom = newQuery(this, "qryKpFrom", dbJAIL, keepFromList.arg(QStringLiteral("K.AddedByPerno, E.NAME, K.AddedOn"), QStringLiteral("HMKPFROM"),
                                                       QStringLiteral("LEFT JOIN EmpMast E ON E.PERNO = K.AddedByPerno ")));
    qryKpFrom->setUpdateTable(QStringLiteral("HMKPFROM"));
    // NAME belongs to the employee table while updates go to HMKPFROM, so it must not be edited
    // through this list.
    qryKpFrom->addField(QStringLiteral("NAME"), plat::DataType::String).setReadOnly(true);
    qryKpFrom->addField(QStringLiteral("AddedOn"), plat::DataType::DateTime);
    // The history table stores the name of whoever deleted the entry, so no employee join is
    // needed and the last argument is empty.
    qryDeletedKeepFrom = newQuery(
        this, "qryDeletedKeepFrom", dbJAIL,
        keepFromList.arg(QStringLiteral("K.DeletedByPerno, K.DeletedByName, K.Comment, K.DeleteDate"), QStringLiteral("KeepFromHistory"), QString()));
    qryDeletedKeepFrom->setUpdateTable(QStringLiteral("KeepFromHistory"));
    qryDeletedKeepFrom->addField(QStringLiteral("DeletedByPerno"), plat::DataType::String).setDisplayLabel(QStringLiteral("Deleted By Perno"));
    qryDeletedKeepFrom->addField(QStringLiteral("DeletedByName"), plat::DataType::String).setDisplayLabel(QStringLiteral("Deleted By Name"));
    qryDeletedKeepFrom->addField(QStringLiteral("DeleteDate"), plat::DataType::DateTime).setDisplayLabel(QStringLiteral("Deleted Date"));
    for (TQvMSQuery *list : {qryKpFrom, qryDeletedKeepFrom}) {
        list->addField(QStringLiteral("KPFROM_INM_PIC"), plat::DataType::Blob);
        for (const char *bit : {"VIC_UPDATE", "JUVENILE"}) list->addField(QLatin1String(bit), plat::DataType::Boolean);
        list->addField(QStringLiteral("calcInJail"), plat::DataType::Boolean, plat::FieldKind::Calculated);
        list->onCalcFields = [this](plat::Dataset &ds) { qryKpFromCalcFields(ds); };
    }

    qryKeepFromTypes = newQuery(this, "qryKeepFromTypes", dbJAIL, QStringLiteral("SELECT * FROM CfgKeepFromTypes"));
    qryKeepFromTypes->addField(QStringLiteral("ENTRYDATE"), plat::DataType::DateTime);
    qryKeepFromTypes->addField(QStringLiteral("ENTRYTIME"), plat::DataType::DateTime);
    // Takes its own insert handler because a new type needs an entry date and time besides its
    // key. Adding this query to the general loop further down would replace the handler and lose
    // both.
    qryKeepFromTypes->afterInsert = [this](plat::Dataset &ds) { qryHMDispoAfterInsert(ds); };

    // Ordered by booking number, the column the list's search box looks in.
    qryHoldmarkInm = newQuery(this, "qryHoldmarkInm", dbJAIL,
                              QStringLiteral("SELECT BOOKNO, VORNID, LNAME, FNAME, MNAME, FACILITY, CELLNO, INMPICTURE, CELLKEY "
                                             "FROM HOLDMARK WHERE BOOKNO <> :BOOKNO ORDER BY BOOKNO"));
    qryHoldmarkInm->setReadOnly(true);
    qryHoldmarkInm->addField(QStringLiteral("INMPICTURE"), plat::DataType::Blob);
    qryHoldmarkInm->addField(QStringLiteral("CELLKEY"), plat::DataType::Integer);
    // The same labels stand in dlstKpFromInm.columns below; a column renamed in one place has to
    // be renamed in the other to keep grid and search list alike.
    for (const auto &[field, label] : {qMakePair("BOOKNO", "Book No"), qMakePair("VORNID", "MNI No"), qMakePair("FNAME", "First Name"),
                                       qMakePair("LNAME", "Last Name"), qMakePair("MNAME", "Middle Name")})
        qryHoldmarkInm->addField(QLatin1String(field), plat::DataType::String).setDisplayLabel(QLatin1String(label));
    dlstKpFromInm.columns = {{QStringLiteral("BOOKNO"), QStringLiteral("Book No"), 17},
                             {QStringLiteral("VORNID"), QStringLiteral("MNI No"), 17},
                             {QStringLiteral("FNAME"), QStringLiteral("First Name"), 15},
                             {QStringLiteral("LNAME"), QStringLiteral("Last Name"), 15},
                             {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), 15}};
    dlstKpFromInm.upperCase = true;
    dlstKpFromInm.focusSearch = true;

    // --- logs: opened only to append to, so they read no rows
    qryJailTransLog = newQuery(this, "qryJailTransLog", dbJAIL,
                               QStringLiteral("SELECT KEY1, KEY2, KEY3, NOTE1, NOTE2, NOTE3, USER_ID, USER_KEY, EVENT, EVENT_TABLE, "
                                              "EVENT_STAMP, EVENT_DATE, EVENT_TIME, UNIQUEKEY FROM JAILTRANSLOG WHERE 1 = 2"));
    qryErrorLog = newQuery(this, "qryErrorLog", dbJAIL,
                           QStringLiteral("SELECT DATE, TIME, DESCRIPTION, MODULE, ERRORPLACE, UNIQUEKEY FROM ErrorLog WHERE 1 = 2"));

    qryGeneric = newQuery(this, "qryGeneric", dbJAIL, QString());
    qryGeneric2 = newQuery(this, "qryGeneric2", dbJAIL, QString());
    qryGeneric3 = newQuery(this, "qryGeneric3", dbJAIL, QString());
    qryGeneric4 = newQuery(this, "qryGeneric4", dbJAIL, QString());

    CreateBookingChildDatasets();
    SetDisplayTexts();

    // Every dataset but the read-only lists stamps a key on its new rows.
    for (TQvMSQuery *ds : {tblHoldmark, qryHMHisto, QryHoldmark_SelectOne, qryGetInmateFullName, qryVisit, qryVstLog,
                           qryHMVisitRestrictionLog, qryScheduledVisits, qryMedical, qryKpFrom, qryDeletedKeepFrom,
                           qryJailTransLog, qryErrorLog})
        ds->afterInsert = [this](plat::Dataset &d) { AllDataSetsAfterInsert(d); };

    // Runs once the datasets exist, because it makes tblHoldmark the source in use, sorts
    // qryHMHisto and fills the main list's macros. It can throw; the constructor then ends here
    // and RegisterAfterLogin is not reached.
    DataModuleCreate();
    RegisterAfterLogin();
}

TdtmHoldmark::~TdtmHoldmark()
{
    // The test keeps the destruction of some other instance from clearing the pointer to the one
    // the application works with. After this, OpenHoldmark throws instead of returning a dead
    // object.
    if (dtmHoldmark == this) dtmHoldmark = nullptr;
}

void TdtmHoldmark::DataModuleCreate()
{
    cicService = nullptr;
    xsJailDataSourceInUse = tblHoldmark;
    // The module is made in code, so its connection is never open here.
    xbBuiltWithDBConnected = dbJAIL->isOpen();
    // A failure here is told to the user, marked as an abort and then thrown on, so no
    // half-prepared module comes into use.
    try {
        SetDataSetOrderBy(*qryHMHisto, QStringLiteral("BOOKNO"));
        aTablesToBeExpungment = {QStringLiteral("HMVISIT"),  QStringLiteral("HMEVENT"),  QStringLiteral("HMVSTLOG"),
                                 QStringLiteral("HMVICTIM"), QStringLiteral("HMTICKET"), QStringLiteral("HMSURRES"),
                                 QStringLiteral("HMCASE"),   QStringLiteral("HMCHARGE"), QStringLiteral("HMASSES"),
                                 QStringLiteral("HMDISPO"),  QStringLiteral("HMEVNPER"), QStringLiteral("HMPMITEM"),
                                 QStringLiteral("HMMOVE"),   QStringLiteral("HMIPROP"),  QStringLiteral("HMPITEMS"),
                                 QStringLiteral("HMMEDLAB"), QStringLiteral("HMMEDI"),   QStringLiteral("HMMEDVIS"),
                                 QStringLiteral("HMMEDSVC"), QStringLiteral("HMMEDS"),   QStringLiteral("HMMEDREC"),
                                 QStringLiteral("HMMEDAPT"), QStringLiteral("HMKPFROM"), QStringLiteral("HMINCPER"),
                                 QStringLiteral("HMINCIDE"), QStringLiteral("HMVICTIM"), QStringLiteral("HMADJLOG"),
                                 QStringLiteral("HMINCPER"), QStringLiteral("HOLDMARK"), QStringLiteral("HMHISTO")};
        FKeepFromAtCellLevel = ReadKeepFromAtCellLevel();
        // The fragment is placed between other columns of the select and therefore ends with a
        // comma. A replacement must do the same; an empty value also works but takes
        // ConfinmentDays out of the list.
        qryHoldmark_MainGrid->setMacro(QStringLiteral("AdditionalFields"), kConfinmentDaysFragment);
        // The list starts on the current bookings. The macro needs a value before the first open,
        // as the FROM clause and the subqueries are built from it; SetMainGridTableName changes it
        // later.
        qryHoldmark_MainGrid->setMacro(QStringLiteral("TableName"), QStringLiteral("Holdmark"));
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" / Procedure: TdtmHoldmark.DataModuleCreate (Application will terminate)")));
        SetUserAbort();
        throw;
    }
}

// The key is given when the row is inserted and not when it is posted, so related rows can refer
// to it before the save. A dataset that takes inserts through this handler must have a UniqueKey
// field.
void TdtmHoldmark::AllDataSetsAfterInsert(plat::Dataset &DataSet)
{
    DataSet.fieldByName(QStringLiteral("UniqueKey")).setValue(GetUniqueID());
}

// A name made only of blanks counts as no user. It reports by throwing, so it has to be called
// before the first change, as StampBookingRow does.
void TdtmHoldmark::RequireUser() const
{
    if (xsHMUserName.trimmed().isEmpty())
        throw EHoldmarkError(QStringLiteral("No user is signed in to the booking module; nothing was saved."));
}

// The user check comes first, so a refused row has not been touched. LASTUPDDATE receives midnight
// of today: it records the day of the change, not the hour. Statements run directly on the
// database bypass this handler and leave both columns as they were.
void TdtmHoldmark::StampBookingRow(plat::Dataset &DataSet)
{
    RequireUser();
    DataSet.fieldByName(QStringLiteral("LASTUPDDATE")).setValue(startOfToday());
    DataSet.fieldByName(QStringLiteral("LASTUPDUSERNAME")).setValue(xsHMUserName);
}

void TdtmHoldmark::BuiltWithDBConnectedGuard(const QString &message)
{
    if (!xbBuiltWithDBConnected || m_guardShown) return;
    // Set before the warning is shown, because a dialog can let further events through and another
    // scroll would then open a second warning. quit only asks the event loop to end, so the caller
    // carries on after this returns.
    m_guardShown = true;
    plat::Prompt::current().warning(message);
    QCoreApplication::quit();
}

// With row changes at 0, 150 and 300 ms the details are read once, at about 700 ms, for the third
// row. Holding an arrow key down therefore does not run two queries for each row passed.
void TdtmHoldmark::MainGridAfterScroll()
{
    BuiltWithDBConnectedGuard(
        QStringLiteral("You built the Application with the DB connected, please close \r\nand rebuild with DB disconnected."));
    // Every row change starts the countdown again: only a pause reaches the details.
    tmrMasterDetailRefresh->stop();
    tmrMasterDetailRefresh->setInterval(400);
    tmrMasterDetailRefresh->start();
}

void TdtmHoldmark::MasterDetailTimerFired()
{
    RefreshDetailTablesInUse();
    tmrMasterDetailRefresh->stop();
    tmrMasterDetailRefresh->setInterval(400);
}

void TdtmHoldmark::RefreshDetailTablesInUse()
{
    // Runs from the timer: nothing may leave here. The user keeps the previous details.
    try {
        if (!xsJailDataSourceInUse) {
            plat::Prompt::current().warning(QStringLiteral("Warning.. RefreshDetailsTablesInUse() called and \r\nxsDatatSourceInUse = nil"));
            return;
        }
        // With the list closed or empty both keys stay null. An SQL comparison with NULL matches
        // no row, so the details are not looked up for a booking that is no longer selected.
        const bool onRow = qryHoldmark_MainGrid->isActive() && !qryHoldmark_MainGrid->isEmpty();
        const QVariant bookNo = onRow ? qryHoldmark_MainGrid->value(QStringLiteral("BookNo")) : QVariant();
        const QVariant vornid = onRow ? qryHoldmark_MainGrid->value(QStringLiteral("VORNID")) : QVariant();
        // The charges belong to the booking and follow its number, while the previous bookings
        // belong to the person and follow VORNID. Mixing the two keys would give lists that are
        // empty or belong to someone else.
        ReopenAllWithParam({qryInmatesCharges}, QStringLiteral("BookNo"), bookNo);
        ReopenAllWithParam({qryPrevBookings}, QStringLiteral("VORNID"), vornid);
    } catch (const std::exception &e) {
        QvErrorLog::append(xsHMUserName, QStringLiteral("TdtmHoldmark.RefreshDetailTablesInUse"), messageOf(e));
    } catch (...) {
        QvErrorLog::append(xsHMUserName, QStringLiteral("TdtmHoldmark.RefreshDetailTablesInUse"), QStringLiteral("unknown error"));
    }
}

// Unlike the main list, this reopens the log immediately on each scroll. The key is the inmate's
// booking number, so the log covers the visits of the whole booking and not just those of the
// visitor on the current row. Errors go to the error log and do not interrupt scrolling.
void TdtmHoldmark::VisitAfterScroll()
{
    try {
        const bool onRow = qryVisit->isActive() && !qryVisit->isEmpty();
        ReopenAllWithParam({qryVstLog}, QStringLiteral("BookNo"), onRow ? qryVisit->value(QStringLiteral("Inm_BookNo")) : QVariant());
    } catch (const std::exception &e) {
        QvErrorLog::append(xsHMUserName, QStringLiteral("TdtmHoldmark.qryVisitAfterScroll"), messageOf(e));
    } catch (...) {
        QvErrorLog::append(xsHMUserName, QStringLiteral("TdtmHoldmark.qryVisitAfterScroll"), QStringLiteral("unknown error"));
    }
}

// Posts whichever booking row is being edited and answers true when there was nothing to post. An
// error has already been shown when false comes back, so the caller need only stop. No transaction
// is opened here: a caller that needs several writes to succeed or fail together must open one
// around the call.
bool TdtmHoldmark::SaveInmateRecord()
{
    try {
        if (tblHoldmark->isEditing()) tblHoldmark->post();
        if (qryHMHisto->isEditing()) qryHMHisto->post();
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().error(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure: TdtmHoldmark.SaveInmateRecord")));
        return false;
    }
}

void TdtmHoldmark::SetSort(plat::Dataset &DataSet, const QString &Expression)
{
    // The expression becomes part of the SQL text and cannot be bound as a parameter, hence the
    // check before anything changes.
    if (!isOrderExpression(Expression))
        throw EHoldmarkError(QStringLiteral("'%1' is not a sort order of column names").arg(Expression));
    SetDataSetOrderBy(DataSet, Expression);
    // Recorded last, so that after an exception it still names the order that was set before.
    xsActualIndex = Expression;
}

// Writes an explicit false into each field, so later tests do not meet NULL. The dataset must be
// in insert or edit state, and a name it does not have is an error of the caller's list.
void TdtmHoldmark::SetBooleans(plat::Dataset &DataSet, const QStringList &fields)
{
    for (const QString &f : fields) DataSet.fieldByName(f).setValue(false);
}

// Gives the booking row in tblHoldmark a definite starting value for its flags. ADULT and JUVENILE
// both become false, and the main list shows "JUV" for ADULT = 0 with a date of birth, so ADULT
// has to be set afterwards for an adult. CHECKEDIN is not among these fields; it has its own
// setter below.
void TdtmHoldmark::SetHoldmarkLogicals()
{
    SetBooleans(*tblHoldmark,
                {QStringLiteral("HISPANIC"),        QStringLiteral("ESCAPERISK"),         QStringLiteral("HIGHPROF"),
                 QStringLiteral("SUICIDEW"),        QStringLiteral("ISOLATION"),          QStringLiteral("NAMERELEAS"),
                 QStringLiteral("ALLOWVISIT"),      QStringLiteral("ALLOWPHONE"),         QStringLiteral("TRUSTY"),
                 QStringLiteral("CASESPEND"),       QStringLiteral("DONOTREL"),           QStringLiteral("HOLDEXT"),
                 QStringLiteral("RELESCAPE"),       QStringLiteral("RELTXR"),             QStringLiteral("RELEXT"),
                 QStringLiteral("RELOTH"),          QStringLiteral("RELCOURTORDER"),      QStringLiteral("RELROR"),
                 QStringLiteral("RELFUR"),          QStringLiteral("RELTIMESERVED"),      QStringLiteral("KPFROM"),
                 QStringLiteral("JUVENILE"),        QStringLiteral("ADULT"),              QStringLiteral("SEXOFFENDER"),
                 QStringLiteral("VIOLENT"),         QStringLiteral("GENERALPOPULATION"),  QStringLiteral("SPECIALSEGREGATION"),
                 QStringLiteral("CLOSEOBSERVATION"), QStringLiteral("HIGHOBSERVATION"),   QStringLiteral("LOWOBSERVATION"),
                 QStringLiteral("FEDERAL"),         QStringLiteral("HOLD"),               QStringLiteral("OTHERCOUNTY"),
                 QStringLiteral("BONDOUT"),         QStringLiteral("VIC_UPDATE"),         QStringLiteral("ACCOUNT"),
                 QStringLiteral("RELCARECENTER"),   QStringLiteral("RELDEMANDAGENCY"),    QStringLiteral("WORKRELEASE"),
                 QStringLiteral("WEEKENER")});
}

void TdtmHoldmark::SetMedLogicals()
{
    // Split once, on the first call, at single blanks. Each continued line of the literal must end
    // with one blank: without it two names run together, and with two an empty name appears, which
    // is no field.
    static const QStringList fields = QStringLiteral(
        "INMATEDOC HEALTHINS INSURANCENO PHYILLDIS VENERALDIS INFECTDIS MEDICALPROBL SPECIALMEDICATION UNDERDOCCARE RASH "
        "SKININFECTIONS SIGNSOFDRUG PUPILSIZE NEEDLEMARKS BODYDEFORMATIES TRAUMAMARKS BRUISES LESIONS EASEOFMOV "
        "SKINCONDITION JAUNDICE ALCOHOLABUSE DRUGUSAGE CONSCIOUS UNCONSCIOUS LOSTCONSIOUS NORMALBEHAV ABNORMALBEHAV "
        "ALCOHOL APPEARINTOX CONSUMEALCOHOL ALCOHOLPM ALCOHOLAM LIQUOR BEER WINE DRUGABUSESIGNS DRUGSLATELY DRUGPM DRUGAM "
        "CHEWTOBACCO SMOKE CIGARETTE CIGAR PIPE USEMEDICINE ALLERGICMEDICINE HOSPITLATELY DRUGPROGRAM MAJORDENTAL PREGNANT "
        "BIRTHCONTROL RECENTLYABORT RECENTLYBIRTH CONTSUICIDE ATTEMPTSUICIDE CURRENTSUICIDE HIGHBLOOD RHEUMATIC "
        "HEARTCONDITION ARTHRITIS ASTHMA BODYVERMIN NEEDLEMARK SYSPHILIS HEPATITS ULCER SEVEREINJ EPILEPSY DIABETES CANCER "
        "SKININFECT SKINRASH TUBERCU FAINTED GONORRHEA LICE HERPES BIRTHCONT CONTACTS GLASSES DENTURES PROSTHETICS "
        "SPECIFICDIET HEADINJURY INFESTATIONS MENTALHEALTHPROBLEM SEIZURES CUTS VIC_UPDATE")
                                          .split(u' ');
    SetBooleans(*qryMedical, fields);
}

// Updates the table directly and not through tblHoldmark, so a booking row already loaded keeps
// its old value until it is read again and no update stamp is written. Only current bookings are
// reached, and person and booking number must both match. An error is shown here and not passed
// on, so the caller cannot tell that the flag was not written.
void TdtmHoldmark::WriteFlag(const char *routine, const QString &column, bool value, const QString &MNINo, const QString &BookNo)
{
    // The column is one of this module's own names, never outside input. A
    // flag that already holds the value is left alone: a check that finds
    // nothing new writes nothing, so the lists that watch the bookings (the
    // desk's, the record window's) need not be read again.
    try {
        // The IS NULL test is needed because NULL <> 1 is not true in SQL and a flag never set
        // would otherwise stay unset. With value true, NULL or 0 becomes 1 and a row already
        // holding 1 is not matched. The column name fills all three %1 places.
        dbJAIL->exec(QStringLiteral("UPDATE HOLDMARK SET %1 = :FLAG WHERE VORNID = :VORNID AND BOOKNO = :BOOKNO "
                                    "AND (%1 IS NULL OR %1 <> :FLAG)")
                         .arg(column),
                     {{QStringLiteral("FLAG"), value ? 1 : 0}, {QStringLiteral("VORNID"), MNINo}, {QStringLiteral("BOOKNO"), BookNo}});
    } catch (const std::exception &e) {
        plat::Prompt::current().error(plat::Uncaught::toldText(e, QStringLiteral(" On : TdtmHoldmark.") + QLatin1String(routine)));
    }
}

void TdtmHoldmark::SetInmateCasePendingFlag(bool Value, const QString &MNINo, const QString &BookNo)
{
    WriteFlag("SetInmateCasePendingFlag", QStringLiteral("CASESPEND"), Value, MNINo, BookNo);
}

void TdtmHoldmark::SetInmateCheckedINorOUTStatusFlag(bool bSetFlag, const QString &sMNINo, const QString &sBookNo)
{
    WriteFlag("SetInmateCheckedINorOUTStatusFlag", QStringLiteral("CHECKEDIN"), bSetFlag, sMNINo, sBookNo);
}

void TdtmHoldmark::SetupMasterDetail(plat::Dataset &dDataSet, const QString &sIndex, const QString &sField,
                                     plat::Dataset *dsDataSource)
{
    // An index name orders only a query that knows an index of that name; the
    // names are not columns.
    if (auto *query = qobject_cast<TQvMSQuery *>(&dDataSet)) {
        // A name without a matching index definition leaves the query's present order as it is,
        // without a message; the master link is still made.
        if (const TIndexDef *index = query->IndexDefs().FindIndex(sIndex)) {
            // Compared without regard to case, so calling this again with the same index does not
            // set an order that is already in force.
            if (GetQueryOrderBy(dDataSet).compare(index->orderBy(), Qt::CaseInsensitive) != 0)
                SetDataSetOrderBy(dDataSet, index->orderBy());
        }
    }
    dDataSet.setMaster(dsDataSource, sField);
}

void TdtmHoldmark::SetMainGridTableName(const QString &TableName)
{
    // Trimmed and upper-cased before the comparison, so " hmhisto " is accepted as HMHISTO. Only
    // the two booking tables pass, since the name is put straight into the SQL text. The test
    // comes before the list is closed, so a refusal leaves it open on its old table.
    const QString upper = TableName.trimmed().toUpper();
    if (!kMainGridTables.contains(upper))
        throw EHoldmarkError(QStringLiteral("The booking list cannot read '%1'").arg(TableName));
    // Remembered so that the list returns to the state it was in: a closed list stays closed and
    // reads the new table at its next open.
    const bool wasOpen = qryHoldmark_MainGrid->isActive();
    qryHoldmark_MainGrid->close();
    qryHoldmark_MainGrid->setMacro(QStringLiteral("TableName"), upper);
    if (wasOpen) qryHoldmark_MainGrid->open();
}

// Narrows the main list. With "AND AGE > :MinAge" and MinAge 30, the WHERE clause becomes 1 = 1
// AND AGE > :MinAge and 30 is bound. An empty condition removes the filter. All checks come before
// the list is closed, so a refused condition leaves the former one in force.
void TdtmHoldmark::SetMainGridUserFilter(const QString &Condition, const plat::ParamList &Values)
{
    const QString condition = Condition.trimmed();
    if (!condition.isEmpty()) {
        QString why;
        if (!conditionIsSafe(condition, &why)) throw EHoldmarkError(QStringLiteral("Search condition refused: %1").arg(why));
        // Each parameter named in the condition needs a value, as the list could not run with one
        // unbound. Checking here names the missing one to the caller instead of failing at the
        // open.
        for (const auto &p : plat::SqlText::parameters(condition)) {
            if (p.name.compare(QStringLiteral("Today"), Qt::CaseInsensitive) == 0)
                throw EHoldmarkError(QStringLiteral("Search condition refused: the parameter name Today is the list's own"));
            if (!Values.find(p.name))
                throw EHoldmarkError(QStringLiteral("Search condition refused: no value for :%1").arg(p.name));
        }
    }
    const bool wasOpen = qryHoldmark_MainGrid->isActive();
    qryHoldmark_MainGrid->close();
    qryHoldmark_MainGrid->setMacro(QStringLiteral("UserFilter"), condition);
    // Values go in as parameters, so a quote inside a name such as O'Neil is plain data. They are
    // set before the reopen, which uses them.
    for (const plat::Param &p : Values) qryHoldmark_MainGrid->params().set(p.name, p.value);
    if (wasOpen) qryHoldmark_MainGrid->open();
}

void TdtmHoldmark::qryHMDispoAfterInsert(plat::Dataset &DataSet)
{
    // Read once, so that date and time come from the same instant even around midnight. At 14:30
    // on 5 June, ENTRYDATE gets 5 June 00:00 and ENTRYTIME gets 14:30 on the fixed day used for
    // values that are only a time.
    const QDateTime now = plat::Clock::current().now();
    DataSet.fieldByName(QStringLiteral("UniqueKey")).setValue(GetUniqueID());
    DataSet.fieldByName(QStringLiteral("ENTRYDATE")).setValue(QDateTime(now.date(), QTime(0, 0)));
    DataSet.fieldByName(QStringLiteral("ENTRYTIME")).setValue(QDateTime(plat::Values::timeOnlyDay(), now.time()));
}

// --------------------------------------------------------------- interfaces

// The officer by login and personnel number: every log row written for a
// hosted screen names him as the module's own rows do.
TUserInformation TdtmHoldmark::GetCurrentUser() { return TUserInformation{xsHMUserName, LoginPerNo(xsHMUserName)}; }

QString TdtmHoldmark::GetLogModuleName() { return kModuleName; }

// The returned dataset selects no existing rows and receives its UniqueKey on insert, so a caller
// only appends and fills the other columns. It is the module's own query and must not be deleted
// by the caller.
plat::Dataset *TdtmHoldmark::GetLogTable() { return qryJailTransLog; }

TQvSQLDatabase *TdtmHoldmark::GetDatabaseConnection() { return dbJAIL; }

// The description goes first and the code second; both are texts, so swapping them would compile
// without complaint.
TFacilityInformation TdtmHoldmark::GetFacility() { return TFacilityInformation{xsFacilityDesc, xsFacilityID}; }

// Without a settings module the answer is true, the same value that is passed as the default for
// the stored setting.
bool TdtmHoldmark::ReadKeepFromAtCellLevel()
{
    return dtmSharedINI ? dtmSharedINI->GetBooleanValue(QStringLiteral("Booking"), QStringLiteral("KeepFromAtCellLevel"), true) : true;
}

// Does nothing when the jail configuration module does not exist. DataModuleCreate therefore does
// not rely on the flag alone and also throws the error on.
void TdtmHoldmark::SetUserAbort()
{
    if (dtmJAILCFG) dtmJAILCFG->xbUserAbort = true;
}

// The list matches the select of the booking row datasets except for the computed FullName. It
// holds real column names only and is returned by reference to a constant that lives for the whole
// run.
const QString &TdtmHoldmark::BookingRowColumns() { return kBookingColumns; }

void TdtmHoldmark::TurnOnMastCFGTables()
{
    // Tested before any table is touched, so this failure leaves nothing opened.
    if (!dtmMastCfg) throw EHoldmarkError(QStringLiteral("The agency configuration is not open."));
    // The booking side needs no other agency table.
    for (plat::Dataset *table : {static_cast<plat::Dataset *>(dtmMastCfg->tblCFGLOGO), static_cast<plat::Dataset *>(dtmMastCfg->tblEmpMast),
                                 static_cast<plat::Dataset *>(dtmMastCfg->tblCFGAGNCY), static_cast<plat::Dataset *>(dtmMastCfg->tblCfgChoices)}) {
        // The employee table alone gets an order and a filter. The order is set before the open so
        // that the rows are read sorted by name; the filter then hides entries marked HIDE or
        // ISAPPARATUS, so code that reads this table afterwards sees only the remaining ones.
        if (table == dtmMastCfg->tblEmpMast) {
            SetTableOrderFields(*dtmMastCfg->tblEmpMast, QStringLiteral("LNAME,FNAME,MNAME"));
            table->open();
            table->setFilter(QStringLiteral("HIDE <> TRUE AND ISAPPARATUS = False"));
            table->setFiltered(true);
        } else {
            table->open();
        }
    }
}

/*
 * Serves jail incident reports: opens an incident with its persons, charges and narratives, makes
 * a new incident from a booking event, and logs. The constructor wires the lists as details of
 * tblIncide, so OpenIncident moves them all by number. AddIncidentFromOutside looks for an
 * incident already made, draws a number, locks the event's person rows, then inserts the incident
 * and copies persons from HMEVNPER to HMINCPER in one transaction. The xs fields are shared state
 * and must be filled first, since logging and the inmate look-up read user and facility from them.
 * Methods ending in InTransaction let errors through; their counterparts report them.
 */
#include "legal/incidents/dmHMIncident.h"

#include "booking/HoldmarkProgress.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>

const QString TdtmHMIncident::kModuleName = QStringLiteral("Jail Incident Module");

namespace {

// A QPointer turns null by itself when the module is destroyed, be it by FreeHMIncident or with
// its owner, so dtmHMIncident() cannot hand out a dangling pointer.
QPointer<TdtmHMIncident> g_module;

// Columns that HMEVNPER and HMINCPER share by name. The two INSERTs into HMINCPER name their
// placeholders in exactly this order, and exportOthers splits the text at ", " to get the names,
// so a new column needs the same place in both VALUES lists and the same separator. The booking
// column is left out because the two tables spell it differently.
const QString kPersonColumns = QStringLiteral(
    "PERSONTYPE, INCIDENTNO, LINKTOEVN, LINKTOHM, LINKINMNI, PERVORNID, LNAME, FNAME, MNAME, STATEMENT, ST_DATE, ST_TIME, ADDRESS, "
    "CITY, STATE, ZIP, PHONE, RACE, SEX, HEIGHT, WEIGHT, HAIR, EYES, SSN");

QString messageOf(const std::exception &e) { return hmsupport::messageOf(e); }

// In Qt 6 a QVariant that holds a null QString is not itself null. The typed empty QVariant makes
// a null string bind as SQL NULL, while an empty but non-null string is still bound as text.
QVariant text(const QString &value) { return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value); }
// An invalid date or time is bound as a typed NULL, so an event without, say, an end time leaves
// that column of the incident empty.
QVariant stamp(const QDateTime &value) { return value.isValid() ? QVariant(value) : QVariant(QMetaType::fromType<QDateTime>()); }

// Last, first and middle name, each trimmed (NULL as empty), joined by single blanks.
QString joinedName(const plat::Dataset &d, const char *last, const char *first, const char *middle)
{
    // Empty parts are skipped before joining, so no double or trailing blanks arise: last name "A
    // ", a NULL first name and middle name "B" give "A B".
    QStringList parts;
    for (const char *f : {last, first, middle}) {
        const QString part = d.fieldByName(QLatin1String(f)).asString().trimmed();
        if (!part.isEmpty()) parts << part;
    }
    return parts.join(u' ');
}

// Releases the lock on the event's person rows and swallows a failure. It runs inside catch blocks
// and after a commit, where a second error must neither hide the first nor make a stored incident
// look failed. As the function is noexcept, an exception that got past the catch would end the
// program.
void unlockQuietly(plat::Connection &db, const QString &eventKey) noexcept
{
    try {
        UnlockRecordsWhere(db, QStringLiteral("HMEVNPER"), {{QStringLiteral("EVNT_UNIQUEKEY"), eventKey}});
    } catch (...) {
    }
}

} // namespace

// One set of window callbacks for the whole program, built on the first call. This module knows no
// window itself; showReport calls the callback if one has been set.
TIncidentWindows &IncidentWindows()
{
    static TIncidentWindows windows;
    return windows;
}

// Builds the configuration first, then the two databases that read it, then the datasets on top of
// them. The order matters, because each step is handed the objects made before it. The queries are
// only defined here; opening them is left to the methods below.
TdtmHMIncident::TdtmHMIncident(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmHMIncident"));
    QvConfigInfo = new TQvConfigInfo(this);
    QvConfigInfo->setObjectName(QStringLiteral("QvConfigInfo"));
    dbJail = new TQvSQLDatabase(this, QStringLiteral("dbJail"), QvConfigInfo, QStringLiteral("JAIL"));
    dbEmpMast = new TQvSQLDatabase(this, QStringLiteral("dbEmpMast"), QvConfigInfo, QStringLiteral("EMPMAST"));

    // JUVENILE is taken from HOLDMARK, then from HMHISTO, then 0. COALESCE passes over a missing
    // row and a NULL alike: a booking found only in HMHISTO with 1 gives 1, one found in neither
    // gives 0.
    tblIncide = newQuery(this, "tblIncide", dbJail,
                         QStringLiteral("SELECT I.*, T.Description, "
                                        "COALESCE((SELECT H.JUVENILE FROM HOLDMARK H WHERE H.BOOKNO = I.BOOKNO LIMIT 1), "
                                        "(SELECT X.JUVENILE FROM HMHISTO X WHERE X.BOOKNO = I.BOOKNO LIMIT 1), 0) AS JUVENILE "
                                        "FROM HMINCIDE I LEFT JOIN CfgIncidentTypes T ON T.UniqueKey = I.FK_IncidentType "
                                        "WHERE I.INCIDENTNO = :INCIDENTNO"));
    // The select joins a second table and adds a computed column, so the table to write to has to
    // be named. Description and JUVENILE do not belong to HMINCIDE and are therefore made
    // read-only.
    tblIncide->setUpdateTable(QStringLiteral("HMINCIDE"));
    tblIncide->addField(QStringLiteral("Description"), plat::DataType::String).setReadOnly(true);
    tblIncide->addField(QStringLiteral("JUVENILE"), plat::DataType::Integer).setReadOnly(true);
    for (const char *name : {"INMATE_FULLNAME", "REPTOFF_FULLNAME"})
        tblIncide->addField(QLatin1String(name), plat::DataType::String, plat::FieldKind::Calculated).setReadOnly(true);
    // The full names exist only in the dataset. They are put together from the name parts of the
    // current row and are not stored in HMINCIDE.
    tblIncide->onCalcFields = [](plat::Dataset &d) {
        d.fieldByName(QStringLiteral("INMATE_FULLNAME")).setValue(joinedName(d, "INMATELNAME", "INMATEFNAME", "INMATEMNAME"));
        d.fieldByName(QStringLiteral("REPTOFF_FULLNAME")).setValue(joinedName(d, "REPTOFFLNAME", "REPTOFFFNAME", "REPTOFFMNAME"));
    };

    qryIncPer = newQuery(this, "qryIncPer", dbJail,
                         QStringLiteral("SELECT * FROM HMINCPER WHERE INCIDENTNO IS NOT NULL AND INCIDENTNO = :INCIDENTNO "
                                        "ORDER BY LNAME, FNAME, MNAME"));
    qryIncPer->addField(QStringLiteral("dropdown"), plat::DataType::String, plat::FieldKind::Calculated);
    qryIncChrg = newQuery(this, "qryIncChrg", dbJail,
                          QStringLiteral("SELECT * FROM HMINCCHG WHERE INCIDENTNO IS NOT NULL AND INCIDENTNO = :INCIDENTNO "
                                         "ORDER BY INCIDENTNO, TYPEOFCHARGE"));
    qryIncNar = newQuery(this, "qryIncNar", dbJail,
                         QStringLiteral("SELECT * FROM HMINC_NAR WHERE incidentno IS NOT NULL AND incidentno = :INCIDENTNO "
                                        "ORDER BY incidentno, adddate, addtime"));
    qryIncNar->setKeyFields(QStringLiteral("uniquekey"));
    // Rows added to the incident's lists get their key as they are inserted.
    for (plat::Dataset *d : {static_cast<plat::Dataset *>(tblIncide), static_cast<plat::Dataset *>(qryIncPer),
                             static_cast<plat::Dataset *>(qryIncChrg), static_cast<plat::Dataset *>(qryIncNar)}) {
        // Only a missing key is filled, so a key set earlier survives. findField is used because
        // it may find nothing, in which case the row is left as it is.
        d->afterInsert = [](plat::Dataset &row) {
            plat::Field *key = row.findField(QStringLiteral("UNIQUEKEY"));
            if (key && key->isNull()) key->setValue(GetUniqueID());
        };
    }
    for (plat::Dataset *d : {static_cast<plat::Dataset *>(qryIncPer), static_cast<plat::Dataset *>(qryIncChrg),
                             static_cast<plat::Dataset *>(qryIncNar)})
    {
        // Gives the parameter a value before the master supplies one, because SetTablesActive may
        // open the charges before OpenIncident has run. From then on the lists follow the
        // INCIDENTNO of tblIncide.
        d->params().set(QStringLiteral("INCIDENTNO"), QString());
        d->setMaster(tblIncide, QStringLiteral("INCIDENTNO"));
    }

    tblCFGINCHRG = newQuery(this, "tblCFGINCHRG", dbJail, QStringLiteral("SELECT * FROM CFGINCHG"));
    tblCfgIncidentTypes = newQuery(this, "tblCfgIncidentTypes", dbJail, QStringLiteral("SELECT * FROM CfgIncidentTypes WHERE UNIQUEKEY = :UNIQUEKEY"));
    tblCfgIncidentTypesForSearch =
        newQuery(this, "tblCfgIncidentTypesForSearch", dbJail, QStringLiteral("SELECT Description FROM CfgIncidentTypes ORDER BY Description"));
    qryCfgMove = newQuery(this, "qryCfgMove", dbJail, QStringLiteral("SELECT UniqueKey, Descript FROM CFGMOVE ORDER BY Descript"));
    tblEmpMast = newQuery(this, "tblEmpMast", dbEmpMast,
                          QStringLiteral("SELECT * FROM EMPMAST WHERE HIDE = 0 AND ISAPPARATUS = 0 ORDER BY LNAME"));
    tblEmpMast->setReadOnly(true);
    // The condition 1 = 0 yields the columns without any row. LoadInmateLookup puts the real
    // select in place once the facility is known.
    tblHoldmark = newQuery(this, "tblHoldmark", dbJail, QStringLiteral("SELECT * FROM HOLDMARK WHERE 1 = 0"));
    tblHoldmark->setReadOnly(true);
    // Grouping gives one row per VVORNID, however many visits there are. ORDER BY 3 means the
    // third selected column, LNAME, so moving the columns about would change the sort.
    qrySelectVisitorNames =
        newQuery(this, "qrySelectVisitorNames", dbJail,
                 QStringLiteral("SELECT VVORNID, MIN(FNAME) AS FNAME, MIN(LNAME) AS LNAME, MIN(MNAME) AS MNAME FROM HMVISIT "
                                "WHERE VVORNID IS NOT NULL GROUP BY VVORNID ORDER BY 3"));
    qrySelectVisitorNames->setReadOnly(true);
    // Selects no rows on purpose: the dataset is handed to the log writers as the way into
    // JAILTRANSLOG, and loading the existing log for that would be wasted work.
    qryJailTransLog = newQuery(this, "qryJailTransLog", dbJail, QStringLiteral("SELECT * FROM JAILTRANSLOG WHERE 1 = 0"));
    // A plea or finding is named only when exactly one of its three flags is 1 and the other two
    // are 0 or NULL. Guilty = 1 with the others NULL reads "Guilty"; guilty = 1 together with not
    // guilty = 1 reads "No Answer", the same as no flag at all.
    qryMainGridDispln = newQuery(
        this, "qryMainGridDispln", dbJail,
        QStringLiteral("SELECT EVENTNO, RULE_NUM, RULE_CHARGE, "
                       "CASE WHEN inmate_plea_guilty = 1 AND COALESCE(inmate_plea_notguilty, 0) = 0 AND COALESCE(inmate_plea_nocontest, 0) = 0 "
                       "THEN 'Guilty' WHEN inmate_plea_notguilty = 1 AND COALESCE(inmate_plea_guilty, 0) = 0 AND "
                       "COALESCE(inmate_plea_nocontest, 0) = 0 THEN 'Not Guilty' WHEN inmate_plea_nocontest = 1 AND "
                       "COALESCE(inmate_plea_guilty, 0) = 0 AND COALESCE(inmate_plea_notguilty, 0) = 0 THEN 'No Contest' "
                       "ELSE 'No Answer' END AS InmatePlea, "
                       "CASE WHEN committee_find_guilty = 1 AND COALESCE(committee_find_notguilty, 0) = 0 AND "
                       "COALESCE(committee_find_chargedismissed, 0) = 0 THEN 'Guilty' WHEN committee_find_notguilty = 1 AND "
                       "COALESCE(committee_find_guilty, 0) = 0 AND COALESCE(committee_find_chargedismissed, 0) = 0 THEN 'Not Guilty' "
                       "WHEN committee_find_chargedismissed = 1 AND COALESCE(committee_find_guilty, 0) = 0 AND "
                       "COALESCE(committee_find_notguilty, 0) = 0 THEN 'Charge Dismissed' ELSE 'No Answer' END AS CommitteeFind "
                       "FROM HMDISPLN WHERE LINKEVENT_UNIQUEKEY = :LINKEVENT_UNIQUEKEY"));
    qryMainGridDispln->setReadOnly(true);
    tblEVNPer = newQuery(this, "tblEVNPer", dbJail, QStringLiteral("SELECT * FROM HMEVNPER WHERE 1 = 0"));
    tblEventx = newQuery(this, "tblEventx", dbJail, QStringLiteral("SELECT * FROM HMEVENT WHERE 1 = 0"));
    qryJailHistory = newQuery(this, "qryJailHistory", dbJail, QStringLiteral("SELECT * FROM HMHISTO ORDER BY BOOKDATE"));
    // Offers the inmate's events that have no incident yet. An event drops out as soon as a row in
    // HMINCIDE carries the same BOOKNO and has the event's number in LINK_EVNTNO.
    qryInmateEvents = newQuery(this, "qryInmateEvents", dbJail,
                               QStringLiteral("SELECT * FROM HMEVENT E WHERE E.BOOKNO = :BOOKNO AND E.VORNID = :VORNID AND NOT EXISTS "
                                              "(SELECT 1 FROM HMINCIDE I WHERE I.BOOKNO = E.BOOKNO AND I.LINK_EVNTNO = E.EVENTNO) "
                                              "ORDER BY E.EVENTNO"));
    // These four have no statement of their own; whoever uses one must set its SQL before opening
    // it, and should not count on finding what an earlier user left there.
    QryGeneric = newQuery(this, "QryGeneric", dbJail, QString());
    qryGeneric2 = newQuery(this, "qryGeneric2", dbJail, QString());
    qryGeneric3 = newQuery(this, "qryGeneric3", dbJail, QString());
    qryGeneric4 = newQuery(this, "qryGeneric4", dbJail, QString());
}

TdtmHMIncident::~TdtmHMIncident() = default;

TdtmHMIncident *dtmHMIncident()
{
    // Created on first use and owned by the application object, which deletes it at the end if
    // FreeHMIncident has not done so before.
    if (!g_module) g_module = new TdtmHMIncident(QCoreApplication::instance());
    return g_module;
}

// Deleting a null pointer does nothing, so a call without a module or a second call is harmless.
// The next dtmHMIncident() builds a fresh module whose session fields have to be filled again.
void FreeHMIncident() { delete g_module.data(); }

// ------------------------------------------------------------------- lists

void TdtmHMIncident::SetTablesActive()
{
    // Tables already open are left alone, so the method can be called before each use. An error is
    // only logged, not shown, and ends the block: the tables after the failing one stay as they
    // were.
    try {
        for (plat::Dataset *d : {static_cast<plat::Dataset *>(qryIncChrg), static_cast<plat::Dataset *>(tblCFGINCHRG)})
            if (!d->isActive()) d->open();
        if (!tblEmpMast->isActive()) {
            // Replaces the statement given in the constructor to sort by first and middle name
            // too. That is done only while the table is closed; one opened earlier keeps its order
            // by last name alone.
            tblEmpMast->setSql(QStringLiteral("SELECT * FROM EMPMAST WHERE HIDE = 0 AND ISAPPARATUS = 0 ORDER BY LNAME, FNAME, MNAME"));
            tblEmpMast->open();
        }
        // This employee table belongs to the master configuration module and is shared with its
        // other users. Order and filter are therefore set only when it is opened here; if someone
        // else has opened it, their settings stand.
        if (dtmMastCfg && !dtmMastCfg->tblEmpMast->isActive()) {
            dtmMastCfg->tblEmpMast->SetOrderFields(QStringLiteral("LNAME,FNAME,MNAME"));
            dtmMastCfg->tblEmpMast->open();
            dtmMastCfg->tblEmpMast->setFilter(QStringLiteral("HIDE <> 1"));
            dtmMastCfg->tblEmpMast->setFiltered(true);
        }
    } catch (const std::exception &e) {
        WriteErrorLog(QStringLiteral("N/A"), messageOf(e) + QStringLiteral(" / Procedure : TdtmHMIncident.SetTablesActive"));
    }
}

void TdtmHMIncident::LoadInmateLookup(bool IncludeReleased)
{
    // The statement changes with IncludeReleased, so the dataset is closed first and opened again
    // at the end. STATUS needs both flags to agree: NAMERELEAS 0 with CHECKEDIN 1 is "CHECKED IN",
    // 1 with 0 is "CHECKED OUT", and other pairs such as 1 with 1 give NULL. arg() fills only %1
    // with one of two fixed table names; the percent signs around EXPUNGE have no digit after them
    // and stay.
    tblHoldmark->close();
    tblHoldmark->setSql(
        QStringLiteral("SELECT BOOKNO, VORNID, LNAME, FNAME, MNAME, RACE, SEX, HEIGHT, WEIGHT, HAIR, EYES, SSN, PHYSICALADDRESS, PHONE, "
                       "CITY, STATE, ZIP, CASE WHEN NAMERELEAS = 0 AND CHECKEDIN = 1 THEN 'CHECKED IN' "
                       "WHEN NAMERELEAS = 1 AND CHECKEDIN = 0 THEN 'CHECKED OUT' END AS STATUS FROM %1 "
                       "WHERE FACICODE = :FACICODE AND COALESCE(LNAME, '') || COALESCE(FNAME, '') || COALESCE(MNAME, '') "
                       "NOT LIKE '%EXPUNGE%' ORDER BY LNAME, FNAME, MNAME")
            .arg(IncludeReleased ? QStringLiteral("Holdmark_HMHisto_View") : QStringLiteral("HOLDMARK")));
    // The facility comes from the session fields, so AddIncidentFromOutside or
    // ViewIncidentFromOutside, or another place that sets xsFacilityID, must have run before.
    tblHoldmark->params().set(QStringLiteral("FACICODE"), xsFacilityID);
    tblHoldmark->open();
}

void TdtmHMIncident::FilterIncidentPersons(const QString &Filter)
{
    // Filtering is switched off while the text changes and on again afterwards, so the new text
    // takes effect whether or not the list was filtered before. The filter stays on after the
    // call.
    qryIncPer->setFiltered(false);
    qryIncPer->setFilter(Filter);
    qryIncPer->setFiltered(true);
}

bool TdtmHMIncident::CheckIfInmateEventIsLinkToAInmate(const QString &EventUniqueKey, QString &IncidentNo)
{
    // IncidentNo is written only when an incident is found; with several, the lowest number in
    // sort order wins. A database error is shown and also returns false, so false alone does not
    // prove that the event has no incident. AddIncidentFromOutside asks again inside its
    // transaction, where an error ends the add instead.
    try {
        QSqlQuery q = dbJail->exec(QStringLiteral("SELECT INCIDENTNO FROM HMINCIDE WHERE EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY ORDER BY INCIDENTNO"),
                                   {{QStringLiteral("EVNT_UNIQUEKEY"), EventUniqueKey}});
        if (!q.next()) return false;
        IncidentNo = q.value(0).toString().trimmed();
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(messageOf(e) + QStringLiteral(" / Procedure : TdtmHMIncident.CheckIfInmateEventIsLinkToAInmate"));
        return false;
    }
}

void TdtmHMIncident::OpenIncident(const QString &IncidentNo)
{
    // The number is remembered for the other methods and then drives tblIncide, whose detail lists
    // follow it. Errors are passed on to the caller.
    xsIncidentNo = IncidentNo;
    ReopenWithParam(*tblIncide, QStringLiteral("INCIDENTNO"), IncidentNo);
}

bool TdtmHMIncident::showReport()
{
    // Without a registered window nothing is shown and the result is still true: it tells the
    // caller that the incident is ready, not that the user has seen it.
    if (IncidentWindows().ShowIncidentReport) IncidentWindows().ShowIncidentReport();
    return true;
}

bool TdtmHMIncident::offerExisting(const QString &IncidentNo)
{
    // Set before the question, so xsIncidentNo names the existing incident even when the user
    // declines. Declining returns false, which AddIncidentFromOutside passes on as its own result.
    xsIncidentNo = IncidentNo;
    if (!plat::Prompt::current().confirm(QStringLiteral("This incident is linked to the Global Incident Reports.") +
                                         QStringLiteral("\r\n\r\n") + QStringLiteral("Do you want to view this report for edit?")))
        return false;
    OpenIncident(IncidentNo);
    xbOpenForEdit = true;
    return showReport();
}

// ----------------------------------------------------------- the new incident

bool TdtmHMIncident::AddIncidentFromOutside(const TIncidentFromEvent &Event)
{
    plat::BusyCursor busy;
    // Tells the catch blocks whether the person rows are locked. It has to be declared outside the
    // try to be visible there, and it must change right with each lock and unlock, or rows would
    // stay locked or be unlocked twice.
    bool locked = false;
    try {
        // The session is stored before anything else, because the dialogs, the inmate look-up and
        // the log work from these fields. They keep the new event's values even if the add is
        // declined or fails.
        xsBookNo = Event.BookNo;
        xsMNINo = Event.MNINo;
        xsEventNo = Event.EventNo;
        xsUserName = Event.UserName;
        xsINSIDAccessLevel = Event.INSIDAccessLevel;
        xsFacilityID = Event.FacilityID;

        QString existing;
        // Runs before a number is drawn, so an event that already has its incident does not use
        // one up.
        if (CheckIfInmateEventIsLinkToAInmate(Event.EventUniqueKey, existing)) return offerExisting(existing);

        // Thrown rather than returned, so that it ends in the same warning as a database error.
        // Nothing has been locked or written yet at this point.
        if (!dtmMastCfg) throw plat::DbError(QStringLiteral("The master configuration is not open."));
        // A failed draw is shown by the number module and stores nothing.
        const QString number = dtmMastCfg->GetNextNumberOrAbort(QStringLiteral("JIN"));
        if (number.trimmed().isEmpty()) throw plat::DbError(QStringLiteral("No incident number was drawn."));

        // Uses the same PERVORNID condition as the update in exportOthers. In SQL a NULL PERVORNID
        // does not satisfy <>, so such a row is not counted.
        const bool othersListed =
            dbJail->scalar(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY AND PERVORNID <> :PERVORNID"),
                           {{QStringLiteral("EVNT_UNIQUEKEY"), Event.EventUniqueKey}, {QStringLiteral("PERVORNID"), Event.MNINo}})
                .toInt() > 0;
        // The question is asked only if there are others, and before the rows are locked, so no
        // other workstation is kept waiting while the user makes up their mind.
        const bool takeOthers =
            othersListed &&
            plat::Prompt::current().confirm(QStringLiteral("There are other persons involved on this Event in addition to the primary one ") +
                                            QStringLiteral("\r\n") + QStringLiteral(" do you want to export them to the Incident Report?"));

        // The event's person rows are held while the incident takes them over.
        LockRecordsWhere(*dbJail, QStringLiteral("HMEVNPER"), {{QStringLiteral("EVNT_UNIQUEKEY"), Event.EventUniqueKey}});
        locked = true;
        // The window gets its progress display only when others are to be copied; otherwise it is
        // given nullptr and Show is not called.
        HoldmarkProgressWindow progress(takeOthers && dtmHoldmark ? dtmHoldmark->HoldmarkProgress : nullptr,
                                        QStringLiteral("Global Incident Report"));
        if (takeOthers)
            progress.Show(QStringLiteral("Please wait while exporting persons involved to the new Global Incident Report."), 100, 10);
        {
            // Incident, inmate and other persons are stored together or not at all. The inner
            // braces end the transaction object before the person rows are unlocked below.
            plat::Transaction transaction(*dbJail);
            // The event row is held first and the look-up follows, since the check at the top ran
            // before the question and the number draw, when nothing was held yet. Swapping the two
            // lines would open that gap again.
            plat::holdRows(dbJail->session(), QStringLiteral("HMEVENT"), QStringLiteral("UNIQUEKEY"), Event.EventUniqueKey);
            // Another workstation may have made the event's incident meanwhile.
            const QString madeMeanwhile =
                dbJail->scalar(QStringLiteral("SELECT INCIDENTNO FROM HMINCIDE WHERE EVNT_UNIQUEKEY = :K ORDER BY INCIDENTNO"),
                               {{QStringLiteral("K"), Event.EventUniqueKey}})
                    .toString()
                    .trimmed();
            if (!madeMeanwhile.isEmpty()) {
                // Rollback and unlock come before offerExisting because that asks the user a
                // question, and neither the transaction nor the lock should last until it is
                // answered. The number drawn above is not used for this event.
                transaction.rollback();
                unlockQuietly(*dbJail, Event.EventUniqueKey);
                locked = false;
                return offerExisting(madeMeanwhile);
            }
            // The incident row goes first, then the inmate, then the others; the person rows carry
            // the incident's number. An exception in any of them skips the commit.
            writeIncident(Event, number);
            exportInmate(Event, number);
            if (takeOthers) {
                const int persons = exportOthers(Event.BookNo, Event.EventUniqueKey, Event.MNINo, number);
                // Two steps for each person copied: 3 persons move the bar 6 steps. The bar moves
                // after the copying, not during it.
                for (int i = 0; i < 2 * persons; ++i) progress.StepIt();
            }
            transaction.commit();
        }
        // Unlocked only after the commit, so that another workstation does not get at the person
        // rows while their INCIDENTNO is still uncommitted. Clearing the flag keeps a later error,
        // for instance in OpenIncident, from unlocking again.
        unlockQuietly(*dbJail, Event.EventUniqueKey);
        locked = false;
        progress.Close();
        // The new number becomes the current one only now that it is stored; after a failure
        // xsIncidentNo does not point to an incident that was never written.
        xsIncidentNo = number;
        if (takeOthers) plat::Prompt::current().information(QStringLiteral("The export is complete. The new Incident Report will be open for edit now."));
        OpenIncident(number);
        // Set before the window is shown, so that it is already in place when the report comes up.
        xbOpenForEdit = true;
        return showReport();
    } catch (const plat::AbortError &) {
        // An abort ends without a message here, since a failed number draw has already been shown.
        // Other errors take the branch below and are shown with the procedure's name.
        if (locked) unlockQuietly(*dbJail, Event.EventUniqueKey);
        return false;
    } catch (const std::exception &e) {
        if (locked) unlockQuietly(*dbJail, Event.EventUniqueKey);
        plat::Prompt::current().warning(messageOf(e) + QStringLiteral(" / Procedure : TdtmHMIncident.AddIncidentFromOutside"));
        return false;
    }
}

void TdtmHMIncident::writeIncident(const TIncidentFromEvent &e, const QString &IncidentNo)
{
    // The reporting officer's name parts, when the name is an employee's.
    QString last, first, middle;
    // The event holds the officer's name as one text, so the parts are looked up in the employee
    // database. If several employees share the name, the lowest PERNO is taken; if none matches,
    // the parts stay unset and only the full name is stored. This read runs on dbEmpMast and so is
    // not part of the jail transaction.
    if (!e.ReportingOfficerName.trimmed().isEmpty()) {
        QSqlQuery q = dbEmpMast->exec(QStringLiteral("SELECT LNAME, FNAME, MNAME FROM EMPMAST WHERE NAME = :NAME ORDER BY PERNO"),
                                      {{QStringLiteral("NAME"), e.ReportingOfficerName}});
        if (q.next()) {
            last = q.value(0).toString();
            first = q.value(1).toString();
            middle = q.value(2).toString();
        }
    }
    // The incident starts as not completed and with primary type "I", both fixed in the statement.
    // INMATEALLNAME is built as last, comma, first, blank, middle: A, B and C give "A,B C", and an
    // empty middle name leaves the blank at the end. The caller must have a transaction open.
    dbJail->exec(
        QStringLiteral("INSERT INTO HMINCIDE (UNIQUEKEY, INCIDENTNO, BOOKNO, EVNT_UNIQUEKEY, VORNID, PRIMARYTYPE, LINK_EVNTNO, INMATEFNAME, "
                       "INMATEMNAME, INMATELNAME, INMATEALLNAME, COMPLETED, FACICODE, FACILITY, NARRATIVE, REPTONDATE, REPORTONTIME, "
                       "INCDATE, INCTIME, INCDATE2, INCTIMETO, INCLOCATION, FK_CfgMove, REPOFFICERALLNAME, REPTOFFLNAME, REPTOFFFNAME, "
                       "REPTOFFMNAME, OFFPERNO, REPTSUPALLNAME, SUPPERNO) VALUES (:UNIQUEKEY, :INCIDENTNO, :BOOKNO, :EVNT_UNIQUEKEY, "
                       ":VORNID, 'I', :LINK_EVNTNO, :INMATEFNAME, :INMATEMNAME, :INMATELNAME, :INMATEALLNAME, 0, :FACICODE, :FACILITY, "
                       ":NARRATIVE, :REPTONDATE, :REPORTONTIME, :INCDATE, :INCTIME, :INCDATE2, :INCTIMETO, :INCLOCATION, :FK_CfgMove, "
                       ":REPOFFICERALLNAME, :REPTOFFLNAME, :REPTOFFFNAME, :REPTOFFMNAME, :OFFPERNO, :REPTSUPALLNAME, :SUPPERNO)"),
        {{QStringLiteral("UNIQUEKEY"), GetUniqueID()},
         {QStringLiteral("INCIDENTNO"), IncidentNo},
         {QStringLiteral("BOOKNO"), text(e.BookNo)},
         {QStringLiteral("EVNT_UNIQUEKEY"), text(e.EventUniqueKey)},
         {QStringLiteral("VORNID"), text(e.MNINo)},
         {QStringLiteral("LINK_EVNTNO"), text(e.EventNo)},
         {QStringLiteral("INMATEFNAME"), text(e.InmateFName)},
         {QStringLiteral("INMATEMNAME"), text(e.InmateMName)},
         {QStringLiteral("INMATELNAME"), text(e.InmateLName)},
         {QStringLiteral("INMATEALLNAME"), e.InmateLName + u',' + e.InmateFName + u' ' + e.InmateMName},
         {QStringLiteral("FACICODE"), text(e.FacilityID)},
         {QStringLiteral("FACILITY"), text(e.FacilityName)},
         {QStringLiteral("NARRATIVE"), text(e.Narrative)},
         {QStringLiteral("REPTONDATE"), stamp(e.ReportDate)},
         {QStringLiteral("REPORTONTIME"), stamp(e.ReportTime)},
         {QStringLiteral("INCDATE"), stamp(e.FromDate)},
         {QStringLiteral("INCTIME"), stamp(e.FromTime)},
         {QStringLiteral("INCDATE2"), stamp(e.ToDate)},
         {QStringLiteral("INCTIMETO"), stamp(e.ToTime)},
         {QStringLiteral("INCLOCATION"), text(e.Location)},
         {QStringLiteral("FK_CfgMove"), text(e.LocationKey)},
         {QStringLiteral("REPOFFICERALLNAME"), text(e.ReportingOfficerName)},
         {QStringLiteral("REPTOFFLNAME"), last},
         {QStringLiteral("REPTOFFFNAME"), first},
         {QStringLiteral("REPTOFFMNAME"), middle},
         {QStringLiteral("OFFPERNO"), text(e.ReportingOfficerNo)},
         {QStringLiteral("REPTSUPALLNAME"), text(e.SupervisorName)},
         {QStringLiteral("SUPPERNO"), text(e.SupervisorNo)}});
}

void TdtmHMIncident::exportInmate(const TIncidentFromEvent &e, const QString &IncidentNo)
{
    // Takes the first row of type "I" of the event, by statement date, time and key. The
    // statement, its date and the links come from that row, while name, address and description
    // come from the Event structure handed in.
    QSqlQuery row = dbJail->exec(QStringLiteral("SELECT UNIQUEKEY, PERSONTYPE, LINKTOEVN, STATEMENT, ST_DATE, ST_TIME, INVOVLED_BOOKNO, "
                                                "EVNT_UNIQUEKEY FROM HMEVNPER WHERE EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY AND "
                                                "PERSONTYPE = :PERSONTYPE ORDER BY ST_DATE, ST_TIME, UNIQUEKEY"),
                                 {{QStringLiteral("EVNT_UNIQUEKEY"), e.EventUniqueKey}, {QStringLiteral("PERSONTYPE"), QStringLiteral("I")}});
    // An event without an inmate row is no error: nothing is written and the incident simply
    // starts without this person.
    if (!row.next()) return;
    const auto v = [&row](const char *name) { return row.value(QLatin1String(name)); };
    const QString eventRowKey = v("UNIQUEKEY").toString();
    // The values are copied out while the query still stands on its row. The event table's column
    // is spelled INVOVLED_BOOKNO and the incident table's INVOLVED_BOOKNO, so this one is mapped
    // by hand.
    const plat::ParamList person{{QStringLiteral("UNIQUEKEY"), GetUniqueID()},
                                 {QStringLiteral("PERSONTYPE"), v("PERSONTYPE")},
                                 {QStringLiteral("INCIDENTNO"), IncidentNo},
                                 {QStringLiteral("LINKTOEVN"), v("LINKTOEVN")},
                                 {QStringLiteral("STATEMENT"), v("STATEMENT")},
                                 {QStringLiteral("ST_DATE"), v("ST_DATE")},
                                 {QStringLiteral("ST_TIME"), v("ST_TIME")},
                                 {QStringLiteral("INVOLVED_BOOKNO"), v("INVOVLED_BOOKNO")},
                                 {QStringLiteral("EVNT_UNIQUEKEY"), v("EVNT_UNIQUEKEY")},
                                 {QStringLiteral("LINKTOHM"), text(e.BookNo)},
                                 {QStringLiteral("LINKINMNI"), text(e.MNINo)},
                                 {QStringLiteral("PERVORNID"), text(e.MNINo)},
                                 {QStringLiteral("LNAME"), text(e.InmateLName)},
                                 {QStringLiteral("FNAME"), text(e.InmateFName)},
                                 {QStringLiteral("MNAME"), text(e.InmateMName)},
                                 {QStringLiteral("ADDRESS"), text(e.Address)},
                                 {QStringLiteral("CITY"), text(e.City)},
                                 {QStringLiteral("STATE"), text(e.State)},
                                 {QStringLiteral("ZIP"), text(e.Zip)},
                                 {QStringLiteral("PHONE"), text(e.Phone)},
                                 {QStringLiteral("RACE"), text(e.Race)},
                                 {QStringLiteral("SEX"), text(e.Sex)},
                                 {QStringLiteral("HEIGHT"), text(e.Height)},
                                 {QStringLiteral("WEIGHT"), e.Weight},
                                 {QStringLiteral("HAIR"), text(e.Hair)},
                                 {QStringLiteral("EYES"), text(e.Eyes)},
                                 {QStringLiteral("SSN"), text(e.SSN)}};
    // Ends the select before the same table is updated. From here on v() must not be called;
    // eventRowKey and person hold what is still needed.
    row.finish();
    // INCDNT_GENERATED = 1 marks the event person as taken into an incident. Deleting the person
    // from the incident later switches it off, which is what offers the person again.
    dbJail->exec(QStringLiteral("UPDATE HMEVNPER SET INCIDENTNO = :INCIDENTNO, INCDNT_GENERATED = 1 WHERE UNIQUEKEY = :K"),
                 {{QStringLiteral("INCIDENTNO"), IncidentNo}, {QStringLiteral("K"), eventRowKey}});
    dbJail->exec(QStringLiteral("INSERT INTO HMINCPER (UNIQUEKEY, VIC_UPDATE, INVOLVED_BOOKNO, EVNT_UNIQUEKEY, %1) VALUES (:UNIQUEKEY, 0, "
                                ":INVOLVED_BOOKNO, :EVNT_UNIQUEKEY, :PERSONTYPE, :INCIDENTNO, :LINKTOEVN, :LINKTOHM, :LINKINMNI, "
                                ":PERVORNID, :LNAME, :FNAME, :MNAME, :STATEMENT, :ST_DATE, :ST_TIME, :ADDRESS, :CITY, :STATE, :ZIP, "
                                ":PHONE, :RACE, :SEX, :HEIGHT, :WEIGHT, :HAIR, :EYES, :SSN)")
                     .arg(kPersonColumns),
                 person);
}

bool TdtmHMIncident::ExportInmateAsDefaultPersonInvolve(const TIncidentFromEvent &Event, const QString &IncidentNo)
{
    // Copies the inmate alone in a transaction of its own, whereas AddIncidentFromOutside calls
    // exportInmate within its larger one. True means no error occurred; it is also returned when
    // the event has no inmate row.
    try {
        plat::Transaction transaction(*dbJail);
        exportInmate(Event, IncidentNo);
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        const QString message = messageOf(e) + QStringLiteral(" / Procedure : TdtmHMIncident.ExportInmateAsDefaultPersonInvolve");
        WriteErrorLog(QStringLiteral("N/A"), message);
        plat::Prompt::current().warning(message);
        return false;
    }
}

int TdtmHMIncident::exportOthers(const QString &BookNo, const QString &EventUniqueKey, const QString &MNINo, const QString &IncidentNo)
{
    // Marks the event's other persons with the new incident number first and then reads them back
    // by that number. Both steps belong in the caller's transaction, or rows could stay marked
    // without having been copied. Returns the number of persons copied.
    const plat::ParamList where{{QStringLiteral("INMMNINO"), MNINo}, {QStringLiteral("EVNT_UNIQUEKEY"), EventUniqueKey}};
    plat::ParamList update = where;
    update.set(QStringLiteral("INCIDENTNO"), IncidentNo);
    dbJail->exec(QStringLiteral("UPDATE HMEVNPER SET INCIDENTNO = :INCIDENTNO, INCDNT_GENERATED = 1 "
                                "WHERE PERVORNID <> :INMMNINO AND EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY"),
                 update);
    plat::ParamList select = update;
    select.set(QStringLiteral("LINKTOHM"), BookNo);
    QSqlQuery rows = dbJail->exec(QStringLiteral("SELECT INVOVLED_BOOKNO, EVNT_UNIQUEKEY, %1 FROM HMEVNPER WHERE LINKTOHM = :LINKTOHM AND "
                                                 "INCIDENTNO = :INCIDENTNO AND PERVORNID <> :INMMNINO AND EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY "
                                                 "ORDER BY ST_DATE, ST_TIME, UNIQUEKEY")
                                      .arg(kPersonColumns),
                                  select);
    // The rows are gathered in memory and the select is finished before the first insert, so no
    // reading cursor is open on the connection while HMINCPER is written.
    QList<plat::ParamList> persons;
    while (rows.next()) {
        plat::ParamList p;
        // The parameter names are the column names, which is why one loop can fill the whole
        // shared list. The columns with differing names or new values are set after it.
        for (const QString &column : kPersonColumns.split(QStringLiteral(", "))) p.set(column, rows.value(column));
        p.set(QStringLiteral("INVOLVED_BOOKNO"), rows.value(QStringLiteral("INVOVLED_BOOKNO")));
        p.set(QStringLiteral("EVNT_UNIQUEKEY"), rows.value(QStringLiteral("EVNT_UNIQUEKEY")));
        p.set(QStringLiteral("INCIDENTNO"), IncidentNo);
        // A fresh key for each copy: the incident's person is a row of its own and does not reuse
        // the key of the event's row.
        p.set(QStringLiteral("UNIQUEKEY"), GetUniqueID());
        persons << p;
    }
    rows.finish();
    for (const plat::ParamList &p : persons)
        dbJail->exec(QStringLiteral("INSERT INTO HMINCPER (UNIQUEKEY, VIC_UPDATE, INVOLVED_BOOKNO, EVNT_UNIQUEKEY, %1) VALUES (:UNIQUEKEY, 0, "
                                    ":INVOLVED_BOOKNO, :EVNT_UNIQUEKEY, :PERSONTYPE, :INCIDENTNO, :LINKTOEVN, :LINKTOHM, :LINKINMNI, "
                                    ":PERVORNID, :LNAME, :FNAME, :MNAME, :STATEMENT, :ST_DATE, :ST_TIME, :ADDRESS, :CITY, :STATE, :ZIP, "
                                    ":PHONE, :RACE, :SEX, :HEIGHT, :WEIGHT, :HAIR, :EYES, :SSN)")
                         .arg(kPersonColumns),
                     p);
    return int(persons.size());
}

void TdtmHMIncident::ExportPersonsInvolveOnEventToIncident(const QString &BookNo, const QString &EventUniqueKey, const QString &MNINo,
                                                           const QString &IncidentNo)
{
    // Made outside the try, so the catch block can close the window before it shows the message.
    HoldmarkProgressWindow progress(dtmHoldmark ? dtmHoldmark->HoldmarkProgress : nullptr, QStringLiteral("Global Incident Report"));
    bool locked = false;
    try {
        progress.Show(QStringLiteral("Please wait while exporting persons involved to the new Global Incident Report."), 100, 10);
        LockRecordsWhere(*dbJail, QStringLiteral("HMEVNPER"), {{QStringLiteral("EVNT_UNIQUEKEY"), EventUniqueKey}});
        locked = true;
        // Declared inside the try, so the transaction object is gone before the catch block
        // unlocks the rows. On success the order is commit, then unlock, as in
        // AddIncidentFromOutside.
        plat::Transaction transaction(*dbJail);
        const int persons = exportOthers(BookNo, EventUniqueKey, MNINo, IncidentNo);
        transaction.commit();
        unlockQuietly(*dbJail, EventUniqueKey);
        locked = false;
        // As in AddIncidentFromOutside, two steps a person once all is stored: 4 persons make 8
        // steps.
        for (int i = 0; i < 2 * persons; ++i) progress.StepIt();
        progress.Close();
        plat::Prompt::current().information(QStringLiteral("The export is complete. The new Incident Report will be open for edit now."));
    } catch (const std::exception &e) {
        if (locked) unlockQuietly(*dbJail, EventUniqueKey);
        progress.Close();
        plat::Prompt::current().information(messageOf(e) + QStringLiteral(" / Procedure : TdtmHMIncident.ExportPersonsInvolveOnEventToIncident"));
    }
}

// ---------------------------------------------------------- an existing one

void TdtmHMIncident::ViewIncidentFromOutside(const QString &UserName, const QString &BookNo, const QString &MNINo,
                                             const QString &FacilityID, const QString &INSIDAccessLevel, const QString &EventUniqueKey,
                                             const QString &IncidentNo)
{
    try {
        // Cleared first, because an earlier add may have left the flag on and this call is for
        // viewing only. The session fields follow, since the log row written below needs the user
        // name.
        xbOpenForEdit = false;
        xsFacilityID = FacilityID;
        xsBookNo = BookNo;
        xsMNINo = MNINo;
        xsUserName = UserName;
        xsINSIDAccessLevel = INSIDAccessLevel;
        SetTablesActive();
        // A given event key decides, and the IncidentNo passed in is then ignored. Of several
        // incidents for the event and booking the one reported last is taken: reported on the 3rd
        // and on the 5th, the one of the 5th opens. If none is found, xsIncidentNo is emptied
        // rather than keeping the number of an earlier call.
        if (!EventUniqueKey.isEmpty()) {
            QSqlQuery q = dbJail->exec(QStringLiteral("SELECT INCIDENTNO FROM HMINCIDE WHERE INCIDENTNO IS NOT NULL AND "
                                                      "EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY AND BOOKNO = :BOOKNO "
                                                      "ORDER BY REPTONDATE DESC, REPORTONTIME DESC"),
                                       {{QStringLiteral("EVNT_UNIQUEKEY"), EventUniqueKey}, {QStringLiteral("BOOKNO"), BookNo}});
            xsIncidentNo = q.next() ? q.value(0).toString().trimmed() : QString();
        } else {
            xsIncidentNo = IncidentNo;
        }
        OpenIncident(xsIncidentNo);
        showReport();
        // Logged after the report was shown, so an error while opening leaves no view entry. A
        // failure of the log itself goes to the error log and does not keep the incident from
        // being closed.
        WriteJailIncidentTransLog(xsIncidentNo, QString(), QString(), QStringLiteral("View Incident Record From Holdmark Linked Event"),
                                  QStringLiteral("HMINCIDE"), etView);
        // Closes the incident once the window callback has returned; the next view or add opens it
        // again by number.
        tblIncide->close();
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e));
    }
}

// ------------------------------------------------------ the primary person

void TdtmHMIncident::UpdatePrimaryInmateInTransaction(const QString &VornId, const QString &BookNo, const QString &LName,
                                                      const QString &FName, const QString &MName, const QString &PrimaryType,
                                                      const QString &IncidentNo)
{
    // Overwrites the incident's primary person as a whole, so values that should remain must be
    // passed in again. It catches nothing: an error reaches the caller, whose transaction can then
    // be rolled back together with its other changes.
    dbJail->exec(QStringLiteral("UPDATE HMINCIDE SET VORNID = :VORNID, BOOKNO = :BOOKNO, INMATELNAME = :LNAME, INMATEFNAME = :FNAME, "
                                "INMATEMNAME = :MNAME, PRIMARYTYPE = :PRIMARYTYPE WHERE INCIDENTNO = :INCIDENTNO"),
                 {{QStringLiteral("VORNID"), VornId},
                  {QStringLiteral("BOOKNO"), BookNo},
                  {QStringLiteral("LNAME"), LName},
                  {QStringLiteral("FNAME"), FName},
                  {QStringLiteral("MNAME"), MName},
                  {QStringLiteral("PRIMARYTYPE"), PrimaryType},
                  {QStringLiteral("INCIDENTNO"), IncidentNo}});
}

void TdtmHMIncident::UpdateIncidentPersonsLinkInTransaction(const QString &IncidentNo, const QString &LinkInMNI, const QString &LinkToHM)
{
    // Sets the same two links on all persons of the incident, not just on the primary one. Errors
    // go to the caller, as above.
    dbJail->exec(QStringLiteral("UPDATE HMINCPER SET LINKINMNI = :LINKINMNI, LINKTOHM = :LINKTOHM WHERE INCIDENTNO = :INCIDENTNO"),
                 {{QStringLiteral("LINKINMNI"), LinkInMNI}, {QStringLiteral("LINKTOHM"), LinkToHM}, {QStringLiteral("INCIDENTNO"), IncidentNo}});
}

bool TdtmHMIncident::GoUpdatePrimaryInmateOnIncidentReport(const QString &VornId, const QString &BookNo, const QString &LName,
                                                           const QString &FName, const QString &MName, const QString &PrimaryType,
                                                           const QString &IncidentNo)
{
    // For callers without a transaction: the single UPDATE needs none, and an error is shown and
    // turned into false. Inside a transaction the InTransaction form is the one to use, because
    // here the error would be swallowed and the caller could commit the rest. A number that
    // matches no incident changes nothing and still returns true.
    try {
        UpdatePrimaryInmateInTransaction(VornId, BookNo, LName, FName, MName, PrimaryType, IncidentNo);
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" / Procedure : TdtmHMIncident.GoUpdatePrimaryInmateOnIncidentReport"));
        return false;
    }
}

bool TdtmHMIncident::GoUpdateIncidentPersonsLink(const QString &IncidentNo, const QString &LinkInMNI, const QString &LinkToHM)
{
    // The same wrapper for the links: shows the error and returns false, so it does not suit a
    // larger transaction either.
    try {
        UpdateIncidentPersonsLinkInTransaction(IncidentNo, LinkInMNI, LinkToHM);
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" / Procedure : TdtmHMIncident.GoUpdateIncidentPersonsLink"));
        return false;
    }
}

// ------------------------------------------------------------ the log

TqvTransEvent TdtmHMIncident::logRow(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                     const QString &Event_Table, TqvTransEventType Event) const
{
    // Builds the log row for both writers below, so they cannot drift apart. The user comes from
    // the session and the user key is looked up from it; the module name always goes into the
    // first note, the caller's text into the second.
    TqvTransEvent e;
    e.sKEY1 = Key1;
    e.sKEY2 = Key2;
    e.sKEY3 = Key3;
    e.sEVENT_TABLE = Event_Table;
    e.sUSER_ID = xsUserName;
    e.sUSER_KEY = GetLoginPERNO(xsUserName);
    e.sNOTE1 = kModuleName;
    e.sNOTE2 = Note2;
    e.qvEVENT = Event;
    return e;
}

void TdtmHMIncident::WriteJailIncidentTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                                               const QString &Event_Table, TqvTransEventType Event)
{
    // Logging on its own must not disturb the work it records: a failure, a missing user included,
    // ends in the error log and the caller hears nothing of it. The exception for the missing user
    // is thrown only to reach that same catch.
    try {
        if (xsUserName.trimmed().isEmpty()) throw plat::DbError(QStringLiteral("no user is signed in to the incident module"));
        WriteTransLogDirect(*qryJailTransLog, logRow(Key1, Key2, Key3, Note2, Event_Table, Event));
    } catch (const std::exception &e) {
        WriteErrorLog(QStringLiteral("N/A"), messageOf(e) + QStringLiteral(" / Procedure : TdtmHMIncident.WriteJailIncidentTransLog"));
    }
}

void TdtmHMIncident::WriteJailIncidentTransLogInTransaction(const QString &Key1, const QString &Key2, const QString &Key3,
                                                            const QString &Note2, const QString &Event_Table, TqvTransEventType Event)
{
    // Here a failure must reach the caller, so that a change and its log row are stored together
    // or not at all. The missing user is therefore checked before anything is written and is
    // thrown, not logged.
    if (xsUserName.trimmed().isEmpty()) throw plat::DbError(QStringLiteral("no user is signed in to the incident module"));
    WriteTransLogInTransaction(*qryJailTransLog, logRow(Key1, Key2, Key3, Note2, Event_Table, Event));
}

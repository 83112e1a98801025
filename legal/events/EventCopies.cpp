/*
 * Gives the other persons of an event their own copy of it and, when the officer agrees, adds them
 * to the event's incident report. Export finds the source event, takes a snapshot of the listed
 * persons and sends each one through CopyFor, then through OfferIncident if a copy was made. The
 * marks EVNT_GENERATED and INCDNT_GENERATED on the HMEVNPER rows keep a repeated run from doing
 * the work twice. Because the snapshot can be out of date, both steps read their mark again inside
 * their own transaction before writing.
 */
#include "legal/events/EventCopies.h"

#include "booking/dmHoldmark.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

#include <QCoreApplication>
#include <QSqlQuery>

const QString TEventCopies::kNoPersonRow = QStringLiteral("No record found in HMEVNPER database");
const QString TEventCopies::kMoreThanOne = QStringLiteral("More than one record found.");
const QString TEventCopies::kPersonNotFound =
    QStringLiteral("Person %1 (%2) was not found as a current inmate, an employee or a visitor: no copy of the event was made for this person.");

namespace {

// The columns a person's copy takes over from the event, in this order.
const QStringList kCopiedColumns{
    QStringLiteral("INFO"),          QStringLiteral("INCIDENT"),
    QStringLiteral("DISCIPLINE"),    QStringLiteral("GAIN"),
    QStringLiteral("OCCURFROMD"),    QStringLiteral("OCCURFROMT"),
    QStringLiteral("OCCURTOD"),      QStringLiteral("OCCURTOT"),
    QStringLiteral("COMMENTS"),      QStringLiteral("GAINYEARS"),
    QStringLiteral("GAINMONTHS"),    QStringLiteral("GAINDAYS"),
    QStringLiteral("LOSSYEARS"),     QStringLiteral("LOSSMONTHS"),
    QStringLiteral("LOSSDAYS"),      QStringLiteral("REPOFFNO"),
    QStringLiteral("REPOFFNAME"),    QStringLiteral("SUPOFFNO"),
    QStringLiteral("SUPOFFNAME"),    QStringLiteral("LOCATION"),
    QStringLiteral("FK_CFGMOVE"),    QStringLiteral("USEOFFORCEJUSTIF"),
    QStringLiteral("INMATEINTERVIEW"), QStringLiteral("STAFFINJURIES"),
    QStringLiteral("INMATEINJURIES"), QStringLiteral("PRIORINMATEINJURIES"),
    QStringLiteral("MEDICALTREATMENTTYPE"), QStringLiteral("JAILHOSPITAL"),
    QStringLiteral("HOSPITAL_ER"),   QStringLiteral("EMS"),
    QStringLiteral("MEDICALCLINIC"), QStringLiteral("MEDICALTREATMENTOFFERED"),
    QStringLiteral("TREATMENTPERSONAL"), QStringLiteral("INJURIESPICTURE"),
    QStringLiteral("USEOFFORCE"),    QStringLiteral("VIC_UPDATE")};

// The columns an incident person takes over from the event's person row.
const QString kIncidentPersonColumns = QStringLiteral(
    "LINKTOHM, LINKINMNI, LINKTOEVN, LNAME, FNAME, PERSONTYPE, EVNT_UNIQUEKEY, MNAME, PERVORNID, ADDRESS, CITY, STATE, ZIP, PHONE, "
    "STATEMENT, ST_DATE, ST_TIME, RACE, SEX, HEIGHT, WEIGHT, HAIR, EYES, SSN");

// Makes the shared number module on first need and hands it to the application object, which then
// owns it. If the global pointer is already set, that module is used as it is.
TdtmJailGetNextNumber &nextNumbers()
{
    if (!dtmJailGetNextNumber) dtmJailGetNextNumber = new TdtmJailGetNextNumber(QCoreApplication::instance());
    return *dtmJailGetNextNumber;
}

// Reads by row number and compares column names without regard to case. A column the query does
// not carry gives an empty value, which the callers see as empty text or 0.
QVariant cell(const plat::Dataset &ds, int row, const QStringList &names, const char *field)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return ds.valueAt(row, int(i));
    return {};
}

} // namespace

bool InsertEventCopy(plat::Connection &Jail, const QString &SourceKey, const QString &BookNo, const QString &VornId, const QString &EventNo,
                     int EventInt)
{
    const QDateTime now = plat::Clock::current().now();
    // One INSERT with a SELECT lets the database move the values itself. The same list is joined
    // twice, as "INFO, INCIDENT" and as "INFO, E.INCIDENT"; the template supplies the first "E.",
    // so both sides stay in step when a column is added. E.UNIQUEKEY becomes the link back to the
    // source, while the copy gets a new key of its own.
    const QSqlQuery q = Jail.exec(
        QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, REPORTDATE, REPORTTIME, LINK_TO_HMEVNPER, UNIQUEKEY, %1) "
                       "SELECT :BOOKNO, :VORNID, :EVENTNO, :EVENTINT, :REPORTDATE, :REPORTTIME, E.UNIQUEKEY, :UNIQUEKEY, E.%2 "
                       "FROM HMEVENT E WHERE E.UNIQUEKEY = :SOURCE")
            .arg(kCopiedColumns.join(QStringLiteral(", ")), kCopiedColumns.join(QStringLiteral(", E."))),
        {{QStringLiteral("BOOKNO"), BookNo},
         {QStringLiteral("VORNID"), VornId},
         {QStringLiteral("EVENTNO"), EventNo},
         {QStringLiteral("EVENTINT"), EventInt},
         {QStringLiteral("REPORTDATE"), QDateTime(now.date(), QTime(0, 0))},
         {QStringLiteral("REPORTTIME"), QDateTime(plat::Values::timeOnlyDay(), now.time())},
         {QStringLiteral("UNIQUEKEY"), GetUniqueID()},
         {QStringLiteral("SOURCE"), SourceKey}});
    // If the source row is gone the SELECT finds nothing, no row is inserted and the answer is
    // false.
    return q.numRowsAffected() > 0;
}

TEventCopies::TEventCopies(TdtmHoldmark &Holdmark) : FHoldmark(Holdmark) {}

void TEventCopies::Export()
{
    // Reset before the early returns, so a run that stops at once reports 0 and not the counts of
    // the run before.
    FCopies = FIncidentPersons = 0;
    plat::Dataset &persons = *FHoldmark.qryEvnPer;
    plat::Dataset &event = *FHoldmark.qryEvent;
    // The event whose persons are listed: an event copied from another lists
    // the other's persons, and their copies link to that one.
    TSource source;
    source.Key = persons.isActive() ? persons.params().value(QStringLiteral("EVNT_UNIQUEKEY")).toString() : QString();
    // The event in hand serves only when the list's query names no event.
    if (source.Key.isEmpty() && event.isActive() && !event.isEmpty()) source.Key = event.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    if (source.Key.isEmpty() || !persons.isActive()) return;
    {
        // Read from the table and not from qryEvent, because the event whose persons are listed
        // may be a different one from the event in hand.
        QSqlQuery q = FHoldmark.dbJAIL->exec(QStringLiteral("SELECT EVENTNO, BOOKNO, VORNID FROM HMEVENT WHERE UNIQUEKEY = :K"),
                                             {{QStringLiteral("K"), source.Key}});
        if (!q.next()) return;
        source.EventNo = q.value(0).toString().trimmed();
        source.BookNo = q.value(1).toString().trimmed();
        source.OwnerId = q.value(2).toString().trimmed();
    }

    // The persons as listed, first to last.
    QList<TPerson> list;
    // The rows are copied out first, so the walk below does not depend on the dataset while
    // prompts are shown and rows are written.
    const QStringList names = persons.fieldNames();
    for (int r = 0; r < persons.rowCountForView(); ++r) {
        TPerson p;
        p.RowKey = cell(persons, r, names, "UNIQUEKEY").toString();
        // Trimmed and put in capitals because the type is compared with "I", "O" and "V" further
        // on: "i " is taken as "I".
        p.Type = cell(persons, r, names, "PERSONTYPE").toString().trimmed().toUpper();
        p.Id = cell(persons, r, names, "PERVORNID").toString().trimmed();
        p.Name = cell(persons, r, names, "LNAME").toString().trimmed() + QStringLiteral(", ") + cell(persons, r, names, "FNAME").toString().trimmed();
        p.EventGenerated = cell(persons, r, names, "EVNT_GENERATED").toInt() != 0;
        p.IncidentGenerated = cell(persons, r, names, "INCDNT_GENERATED").toInt() != 0;
        list << p;
    }

    for (const TPerson &p : list) {
        // A person who has a copy is passed over entirely, the incident question included. An
        // officer who answered No to that question is therefore not asked again by a later Export.
        if (p.EventGenerated) continue;
        // The event's own inmate never gets a copy of his own event.
        if (p.Type == u"I" && p.Id.compare(source.OwnerId, Qt::CaseInsensitive) == 0) continue;
        // CopyFor fills this for an inmate; for an officer or a visitor it stays empty.
        QString inmateBookNo;
        // A false answer skips just this person and the walk goes on, whereas an exception ends
        // it.
        if (!CopyFor(source, p, inmateBookNo)) continue;
        ++FCopies;
        if (!p.IncidentGenerated) OfferIncident(source, p, inmateBookNo);
    }

    // Read again so that the list shows the marks just written; the next Export depends on them to
    // skip these persons.
    RefreshDataSet(persons);
    persons.first();
}

// Makes one person's copy and answers true only after the commit. The owner is looked up first;
// then the person's row is held and checked, the number drawn, the copy inserted and the row
// marked.
bool TEventCopies::CopyFor(const TSource &Source, const TPerson &Person, QString &InmateBookNo)
{
    plat::Connection &jail = *FHoldmark.dbJAIL;
    const plat::ParamList byId{{QStringLiteral("VORNID"), Person.Id}};
    QString ownerId;
    if (Person.Type == u"I") {
        // With several booking rows for one person, the first in BOOKNO order is taken.
        QSqlQuery q = jail.exec(QStringLiteral("SELECT VORNID, BOOKNO FROM HOLDMARK WHERE VORNID = :VORNID ORDER BY BOOKNO"), byId);
        if (q.next()) {
            ownerId = q.value(0).toString().trimmed();
            InmateBookNo = q.value(1).toString().trimmed();
        }
    } else if (Person.Type == u"O") {
        // The number is read back from the table, so the copy is filed under the value stored
        // there; no row leaves it empty.
        ownerId = jail.scalar(QStringLiteral("SELECT PERNO FROM EMPMAST WHERE PERNO = :VORNID ORDER BY PERNO"), byId).toString().trimmed();
    } else if (Person.Type == u"V") {
        ownerId = jail.scalar(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE VVORNID = :VORNID ORDER BY VVORNID"), byId).toString().trimmed();
    }
    // A copy nobody owns would be found by nobody: none is made.
    if (ownerId.isEmpty() || (Person.Type == u"I" && InmateBookNo.isEmpty())) {
        plat::Prompt::current().warning(kPersonNotFound.arg(Person.Id, Person.Name));
        return false;
    }

    plat::Transaction transaction(jail);
    // The rows are held before the mark is read. Reading first would leave a gap in which another
    // workstation could make the same copy.
    plat::holdRows(jail.session(), QStringLiteral("HMEVNPER"), QStringLiteral("EVNT_UNIQUEKEY"), Source.Key);
    // The person's row, read again inside the write: another workstation may
    // have made the copy meanwhile.
    QString rowKey;
    bool madeMeanwhile = false;
    int rows = 0;
    {
        QSqlQuery q = jail.exec(QStringLiteral("SELECT UNIQUEKEY, EVNT_GENERATED FROM HMEVNPER WHERE PERVORNID = :PERVORNID AND "
                                               "EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY"),
                                {{QStringLiteral("PERVORNID"), ownerId}, {QStringLiteral("EVNT_UNIQUEKEY"), Source.Key}});
        // Runs to the end to count the matches. The key and mark kept are those of the last row
        // read, so they count only when there was exactly one.
        while (q.next()) {
            ++rows;
            rowKey = q.value(0).toString();
            madeMeanwhile = q.value(1).toInt() != 0;
        }
    }
    if (rows != 1) {
        // Rolled back before the warning, so that the held rows are free again while the message
        // is on screen.
        transaction.rollback();
        plat::Prompt::current().warning(rows == 0 ? kNoPersonRow : kMoreThanOne);
        return false;
    }
    // No warning here: the copy exists already, made elsewhere, and it is not counted as one of
    // this run.
    if (madeMeanwhile) {
        transaction.rollback();
        return false;
    }

    // An inmate's copy is numbered in his own booking; an officer's or a
    // visitor's has neither booking nor number.
    int eventInt = 0;
    QString eventNo;
    // Drawn on the same connection, inside the transaction, and only after the checks, so a person
    // turned away above uses up no number.
    if (Person.Type == u"I")
        eventNo = nextNumbers().NextNumber({"HMGetNextEventNo", QStringLiteral("HMEVENT"), QStringLiteral("EVENTInt"), {}, QStringLiteral("EVN"), 4},
                                           InmateBookNo, {}, eventInt, &jail);
    if (!InsertEventCopy(jail, Source.Key, Person.Type == u"I" ? InmateBookNo : QStringLiteral(""), ownerId,
                         eventNo.isNull() ? QStringLiteral("") : eventNo, eventInt)) {
        // The event went meanwhile: nothing to copy, nothing to mark.
        transaction.rollback();
        return false;
    }

    // These links name the source event's number and booking, not those of the new copy.
    plat::ParamList mark{{QStringLiteral("LINKTOEVN"), Source.EventNo},
                         {QStringLiteral("LINKTOHM"), Source.BookNo},
                         {QStringLiteral("K"), rowKey}};
    QString setBooking;
    if (Person.Type == u"I") {
        // The clause and its parameter are added together, since statement and parameter list must
        // match. HMEVNPER spells this column INVOVLED_BOOKNO, whereas HMINCPER has
        // INVOLVED_BOOKNO.
        setBooking = QStringLiteral(", INVOVLED_BOOKNO = :INVOVLED_BOOKNO");
        mark.set(QStringLiteral("INVOVLED_BOOKNO"), InmateBookNo);
    }
    jail.exec(QStringLiteral("UPDATE HMEVNPER SET LINKTOEVN = :LINKTOEVN, LINKTOHM = :LINKTOHM%1, EVNT_GENERATED = 1 WHERE UNIQUEKEY = :K")
                  .arg(setBooking),
              mark);
    transaction.commit();
    return true;
}

// Runs after the person's copy is committed, so a No or a failure here leaves that copy in place.
void TEventCopies::OfferIncident(const TSource &Source, const TPerson &Person, const QString &InmateBookNo)
{
    plat::Connection &jail = *FHoldmark.dbJAIL;
    // If the event has several incident reports, the lowest by INCIDENTNO is offered; if it has
    // none, no question is asked.
    const QString incidentNo = jail.scalar(QStringLiteral("SELECT INCIDENTNO FROM HMINCIDE WHERE EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY "
                                                          "ORDER BY INCIDENTNO"),
                                           {{QStringLiteral("EVNT_UNIQUEKEY"), Source.Key}})
                                   .toString()
                                   .trimmed();
    if (incidentNo.isEmpty()) return;
    // Asked before the transaction begins, so no row is held while the officer decides. That wait
    // is also why the mark has to be read again afterwards.
    if (!plat::Prompt::current().confirm(QStringLiteral("Add this inmate to incident report ") + incidentNo + QStringLiteral(" ?"))) return;

    plat::Transaction transaction(jail);
    // Holds this one person's row, where CopyFor holds all the person rows of the event.
    plat::holdRows(jail.session(), QStringLiteral("HMEVNPER"), QStringLiteral("UNIQUEKEY"), Person.RowKey);
    // Added once: the mark is read again inside the write.
    if (jail.scalar(QStringLiteral("SELECT INCDNT_GENERATED FROM HMEVNPER WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), Person.RowKey}})
            .toInt() != 0) {
        transaction.rollback();
        return;
    }
    // Each ", " in the column text becomes ", P.", turning "LINKTOHM, LINKINMNI" into "P.LINKTOHM,
    // P.LINKINMNI" with the template's first "P.", so the list must keep exactly one comma and one
    // blank between names. LINKTOHM and LINKTOEVN are copied as CopyFor has just set them, so this
    // has to come after it.
    jail.exec(QStringLiteral("INSERT INTO HMINCPER (UNIQUEKEY, INCIDENTNO, VIC_UPDATE, INVOLVED_BOOKNO, %1) "
                             "SELECT :UNIQUEKEY, :INCIDENTNO, 0, :INVOLVED_BOOKNO, P.%2 FROM HMEVNPER P WHERE P.UNIQUEKEY = :K")
                  .arg(kIncidentPersonColumns, QString(kIncidentPersonColumns).replace(QStringLiteral(", "), QStringLiteral(", P."))),
              {{QStringLiteral("UNIQUEKEY"), GetUniqueID()},
               {QStringLiteral("INCIDENTNO"), incidentNo},
               {QStringLiteral("INVOLVED_BOOKNO"), Person.Type == u"I" ? InmateBookNo : QStringLiteral("")},
               {QStringLiteral("K"), Person.RowKey}});
    jail.exec(QStringLiteral("UPDATE HMEVNPER SET INCDNT_GENERATED = 1, INCIDENTNO = :INCIDENTNO WHERE UNIQUEKEY = :K"),
              {{QStringLiteral("INCIDENTNO"), incidentNo}, {QStringLiteral("K"), Person.RowKey}});
    transaction.commit();
    // Counted after the commit, so the figure covers only persons really stored.
    ++FIncidentPersons;
}

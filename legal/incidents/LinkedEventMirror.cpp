/*
 * Writes a person added to an incident into the linked event as well, and gives an added inmate a
 * copy of that event on his own booking. Mirror is the entry that runs the steps in order: check
 * for a link, check the event's list, insert the person, copy the event. The link is fixed at
 * construction, and the statements and the number request all use the one connection passed in,
 * which must outlive the object. No transaction is opened here.
 */
#include "legal/incidents/LinkedEventMirror.h"

#include "booking/dmJailGetNextNumber.h"
#include "foundation/QvUniqueID.h"
#include "legal/events/EventCopies.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

TdtmJailGetNextNumber &mirrorNumbers()
{
    // Created on first use and shared through the global pointer; the application object is its
    // parent and deletes it.
    if (!dtmJailGetNextNumber) dtmJailGetNextNumber = new TdtmJailGetNextNumber(QCoreApplication::instance());
    return *dtmJailGetNextNumber;
}

} // namespace

TLinkedEventMirror::TLinkedEventMirror(plat::Connection &Jail, TIncidentLink Link) : FJail(Jail), FLink(std::move(Link)) {}

bool TLinkedEventMirror::IncidentHasLinkedEvent() const { return !FLink.EventUniqueKey.trimmed().isEmpty(); }

bool TLinkedEventMirror::PersonInLinkedEventPersonList(const QString &EventUniqueKey, const QString &PersonId)
{
    // COUNT over a column skips nulls, so a row whose LINKTOHM is null does not count as listing
    // the person.
    return FJail
               .scalar(QStringLiteral("SELECT COUNT(LINKTOHM) FROM HMEVNPER WHERE PERVORNID = :PERVORNID AND EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY"),
                       {{QStringLiteral("PERVORNID"), PersonId}, {QStringLiteral("EVNT_UNIQUEKEY"), EventUniqueKey}})
               .toInt() > 0;
}

void TLinkedEventMirror::AddPersonToLinkedEvent(const TInvolvedPerson &Person)
{
    // Worked on as a copy, since an officer's description is cleared for the event row and the
    // caller's person must stay whole.
    TInvolvedPerson p = Person;
    if (p.IsOfficer()) {
        p.Hair.clear();
        p.Eyes.clear();
        p.Height.clear();
        p.Weight = 0;
    }
    // The clock is read once so that ST_DATE and ST_TIME describe the same moment even around
    // midnight.
    const QDateTime now = plat::Clock::current().now();
    plat::ParamList params;
    BindInvolvedPerson(params, p);
    // Has to follow BindInvolvedPerson, which bound the person's number: this replaces it with a
    // null, so the event row never receives it.
    params.set(QStringLiteral("SSN"), QVariant(QMetaType::fromType<QString>()));
    params.set(QStringLiteral("INCIDENTNO"), FLink.IncidentNo);
    params.set(QStringLiteral("LINKTOEVN"), FLink.EventNo);
    params.set(QStringLiteral("LINKTOHM"), FLink.BookNo);
    params.set(QStringLiteral("LINKINMNI"), FLink.VornId);
    // One moment is split over two columns: today at 00:00 here, and the time of day on the fixed
    // day timeOnlyDay() below.
    params.set(QStringLiteral("ST_DATE"), QDateTime(now.date(), QTime(0, 0)));
    params.set(QStringLiteral("ST_TIME"), QDateTime(plat::Values::timeOnlyDay(), now.time()));
    params.set(QStringLiteral("INVOVLED_BOOKNO"), p.IsInmate() ? p.BookNo : QString());
    params.set(QStringLiteral("EVNT_UNIQUEKEY"), FLink.EventUniqueKey);
    params.set(QStringLiteral("UNIQUEKEY"), GetUniqueID());
    FJail.exec(QStringLiteral("INSERT INTO HMEVNPER (INCIDENTNO, LINKTOEVN, LINKTOHM, LINKINMNI, PERVORNID, LNAME, FNAME, MNAME, ST_DATE, "
                              "ST_TIME, PERSONTYPE, ADDRESS, CITY, STATE, PHONE, ZIP, HAIR, EYES, SEX, RACE, SSN, HEIGHT, WEIGHT, UNIQUEKEY, "
                              "INVOVLED_BOOKNO, EVNT_UNIQUEKEY, EVNT_GENERATED, INCDNT_GENERATED) VALUES (:INCIDENTNO, :LINKTOEVN, "
                              ":LINKTOHM, :LINKINMNI, :PERVORNID, :LNAME, :FNAME, :MNAME, :ST_DATE, :ST_TIME, :PERSONTYPE, :ADDRESS, :CITY, "
                              ":STATE, :PHONE, :ZIP, :HAIR, :EYES, :SEX, :RACE, :SSN, :HEIGHT, :WEIGHT, :UNIQUEKEY, :INVOVLED_BOOKNO, "
                              ":EVNT_UNIQUEKEY, 1, 1)"),
               params);
}

bool TLinkedEventMirror::AddEventToInmateBeingLinked(const QString &PersonId, const QString &BookNo, const QString &EventUniqueKey)
{
    // Checked before a number is requested, so none is asked for when the event is gone.
    if (FJail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMEVENT WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), EventUniqueKey}}).toInt() == 0)
        return false;
    int eventInt = 0;
    const QString eventNo = mirrorNumbers().NextNumber({"HMGetNextEventNo", QStringLiteral("HMEVENT"), QStringLiteral("EVENTInt"), {},
                                                      QStringLiteral("EVN"), 4},
                                                     BookNo, {}, eventInt, &FJail);
    InsertEventCopy(FJail, EventUniqueKey, BookNo, PersonId, eventNo, eventInt);
    return true;
}

void TLinkedEventMirror::Mirror(const TInvolvedPerson &Person)
{
    if (!IncidentHasLinkedEvent()) return;
    // A listed person skips the event copy too, so mirroring the same inmate again adds neither a
    // second row nor a second copy.
    if (PersonInLinkedEventPersonList(FLink.EventUniqueKey, Person.Id)) return;
    AddPersonToLinkedEvent(Person);
    if (Person.IsInmate()) AddEventToInmateBeingLinked(Person.Id, Person.BookNo, FLink.EventUniqueKey);
}

/*
 * Adds one involved person to the open incident. AddSelectedPerson takes a filled TInvolvedPerson,
 * reads the incident's keys through Link, settles the primary-inmate question, and then works in
 * one transaction: it holds the incident row, tests for a duplicate, inserts into HMINCPER and
 * mirrors the person into the linked event. Questions to the user come before the transaction
 * opens, and the shown datasets are refreshed after the commit. The module passed to the
 * constructor is kept by reference, so it must outlive this object.
 */
#include "legal/incidents/IncidentPersons.h"

#include "booking/HoldmarkSupport.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

const QString TIncidentPersons::kAlreadyListed = QStringLiteral("This person is already listed, please \r\nselect another one.");

namespace {

QString personText(const plat::Dataset &row, const char *field)
{
    // A row without this column gives an empty string instead of an error, so callers can read
    // rows whose column sets differ.
    const plat::Field *f = row.findField(QLatin1String(field));
    return f ? f->asString() : QString();
}

} // namespace

TIncidentPersons::TIncidentPersons(TdtmHMIncident &Incident) : FIncident(Incident) {}

TInvolvedPerson TIncidentPersons::InmateFromList(const plat::Dataset &Row) { return InvolvedInmate(Row); }

TInvolvedPerson TIncidentPersons::OfficerFromList(const plat::Dataset &Row) { return InvolvedOfficer(Row); }

TInvolvedPerson TIncidentPersons::VisitorFromIndex(const QString &VisitorMNINo) { return InvolvedVisitor(VisitorMNINo, false); }

TIncidentLink TIncidentPersons::Link() const
{
    const plat::Dataset &incident = *FIncident.tblIncide;
    TIncidentLink link;
    // Without an open incident the link goes back with nothing filled in. AddSelectedPerson
    // recognises this by the empty IncidentNo.
    if (!incident.isActive() || incident.isEmpty()) return link;
    link.IncidentNo = personText(incident, "INCIDENTNO").trimmed();
    link.BookNo = personText(incident, "BOOKNO").trimmed();
    link.VornId = personText(incident, "VORNID").trimmed();
    link.EventNo = personText(incident, "LINK_EVNTNO").trimmed();
    link.EventUniqueKey = personText(incident, "EVNT_UNIQUEKEY").trimmed();
    return link;
}

bool TIncidentPersons::PersonAlreadyListed(const QString &PersonId) const
{
    // The count ignores PERSONTYPE, so somebody listed as a visitor is also found when chosen as
    // an officer with the same id. The answer holds only for the moment of the query unless the
    // incident row is held, as AddSelectedPerson does.
    return FIncident.dbJail
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM HMINCPER WHERE INCIDENTNO = :INCIDENTNO AND PERVORNID = :PERVORNID"),
                        {{QStringLiteral("INCIDENTNO"), Link().IncidentNo}, {QStringLiteral("PERVORNID"), PersonId.trimmed()}})
               .toInt() > 0;
}

QString TIncidentPersons::AddSelectedPerson(const TInvolvedPerson &Person)
{
    plat::Prompt &prompt = plat::Prompt::current();
    try {
        if (Person.Id.isEmpty()) return QString();
        const TIncidentLink link = Link();
        if (link.IncidentNo.isEmpty()) throw plat::DbError(QStringLiteral("No incident report is open."));
        TLinkedEventMirror mirror(*FIncident.dbJail, link);
        // The right is looked up again for each add. Without the access module it becomes "XX",
        // the level that refuses a primary inmate below.
        FIncident.xsAddPrimaryInmAccess =
            dtmAccess ? dtmAccess->GetAccessLevel(FIncident.xsUserName, QStringLiteral("JAIL"), QStringLiteral("JAILINSID"),
                                                  QStringLiteral("ADD_PRIMARY_INM"))
                      : QStringLiteral("XX");
        bool primary = false;
        // The question is put only for an inmate, and only while the incident has no linked event.
        // In the other cases primary stays false and the person is added as an ordinary row.
        if (Person.IsInmate() && !mirror.IncidentHasLinkedEvent()) {
            primary = prompt.confirm(QStringLiteral("Is this the primary inmate for this Incident Report?"));
            if (primary && FIncident.xsAddPrimaryInmAccess.trimmed() == u"XX") {
                prompt.warning(QStringLiteral("No Rights To Add Primary Inmate To Incident Report"));
                return QString();
            }
        }

        const QString key = GetUniqueID();
        {
            plat::Transaction transaction(*FIncident.dbJail);
            // The incident row is held before the duplicate test, and the order matters: two
            // workstations adding the same person take turns here, so the second one counts the
            // first one's committed row. Testing before the hold would let both insert.
            plat::holdRows(FIncident.dbJail->session(), QStringLiteral("HMINCIDE"), QStringLiteral("INCIDENTNO"), link.IncidentNo);
            // Another workstation may have listed the person meanwhile.
            if (PersonAlreadyListed(Person.Id)) {
                transaction.rollback();
                prompt.warning(kAlreadyListed);
                return QString();
            }
            // One clock reading feeds both start columns, so they cannot fall on different sides
            // of midnight. At 09:30 on 14 March, ST_DATE gets 14 March 00:00 and ST_TIME gets the
            // fixed time-only day at 09:30.
            const QDateTime now = plat::Clock::current().now();
            plat::ParamList row;
            BindInvolvedPerson(row, Person);
            if (!Person.IsInmate()) row.set(QStringLiteral("SSN"), QVariant(QMetaType::fromType<QString>()));
            row.set(QStringLiteral("UNIQUEKEY"), key);
            row.set(QStringLiteral("INCIDENTNO"), link.IncidentNo);
            // This is the person's own booking, left blank for anyone but an inmate. LINKTOHM and
            // LINKINMNI below carry the incident's BOOKNO and VORNID instead, so the two sets must
            // not be swapped.
            row.set(QStringLiteral("INVOLVED_BOOKNO"), Person.IsInmate() ? Person.BookNo : QString());
            row.set(QStringLiteral("EVNT_UNIQUEKEY"), link.EventUniqueKey);
            row.set(QStringLiteral("LINKTOEVN"), link.EventNo);
            row.set(QStringLiteral("LINKTOHM"), link.BookNo);
            row.set(QStringLiteral("LINKINMNI"), link.VornId);
            row.set(QStringLiteral("ST_DATE"), QDateTime(now.date(), QTime(0, 0)));
            row.set(QStringLiteral("ST_TIME"), QDateTime(plat::Values::timeOnlyDay(), now.time()));
            FIncident.dbJail->exec(
                QStringLiteral("INSERT INTO HMINCPER (UNIQUEKEY, PERSONTYPE, INCIDENTNO, INVOLVED_BOOKNO, EVNT_UNIQUEKEY, LINKTOEVN, PERVORNID, "
                               "LINKINMNI, LINKTOHM, LNAME, FNAME, MNAME, ST_DATE, ST_TIME, ADDRESS, CITY, STATE, ZIP, PHONE, RACE, SEX, "
                               "HEIGHT, WEIGHT, HAIR, EYES, SSN, VIC_UPDATE) VALUES (:UNIQUEKEY, :PERSONTYPE, :INCIDENTNO, :INVOLVED_BOOKNO, "
                               ":EVNT_UNIQUEKEY, :LINKTOEVN, :PERVORNID, :LINKINMNI, :LINKTOHM, :LNAME, :FNAME, :MNAME, :ST_DATE, :ST_TIME, "
                               ":ADDRESS, :CITY, :STATE, :ZIP, :PHONE, :RACE, :SEX, :HEIGHT, :WEIGHT, :HAIR, :EYES, :SSN, 0)"),
                row);
            // The second update runs only when the first one succeeded. If either reports failure,
            // the exception leaves the block before the commit.
            if (primary) {
                // The inmate becomes the report's primary person; every person row follows him.
                if (!FIncident.GoUpdatePrimaryInmateOnIncidentReport(Person.Id, Person.BookNo, Person.LName, Person.FName, Person.MName,
                                                                     QStringLiteral("I"), link.IncidentNo) ||
                    !FIncident.GoUpdateIncidentPersonsLink(link.IncidentNo, Person.Id, Person.BookNo))
                    throw plat::AbortError();
            }
            // The mirroring runs after the insert and before the commit, so the person row and its
            // copy in the linked event belong to the same transaction.
            mirror.Mirror(Person);
            transaction.commit();
        }
        for (plat::Dataset *d : {static_cast<plat::Dataset *>(FIncident.qryIncPer), static_cast<plat::Dataset *>(FIncident.tblIncide)})
            if (d->isActive()) RefreshDataSet(*d);
        return key;
    } catch (const plat::AbortError &) {
        // An abort ends without a message here, while other standard exceptions are shown to the
        // user. Both give the empty key that means nothing was added.
        return QString();
    } catch (const std::exception &e) {
        prompt.warning(hmsupport::messageOf(e) + QStringLiteral(" On TfrmPersonsSelection.AddSelectedPerson"));
        return QString();
    }
}

void TIncidentPersons::LogCancel()
{
    // Only a log entry is written, under the number of the open incident.
    FIncident.WriteJailIncidentTransLog(Link().IncidentNo, QString(), QString(), QStringLiteral("Cancel Add Persons Involved"),
                                        QStringLiteral("HMINCIDE"), etCancel);
}

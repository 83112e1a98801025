/*
 * Decides what may be done with the persons of the incident in work and carries out the deletion
 * of one. The enabled states rest on two facts, whether the report is approved and whether the
 * user's level is full, and each has a matching text that says why it is refused. Deleting runs
 * from the row on screen through rights and question to DeleteOther or DeletePrimary, which read
 * the row again from the database inside their own transaction. Afterwards the lists are refreshed
 * whether the deletion worked or not. LoadRights fetches the level that MaskJuvenile compares.
 */
#include "legal/incidents/PersonsInvolvedRules.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/utTransLog.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QSqlQuery>

namespace {

const QString kPersonsFull = QStringLiteral("FA");

// A row being inserted counts even if the dataset calls itself empty.
bool hasPersonRow(const plat::Dataset &d) { return d.isActive() && (d.isEditing() || !d.isEmpty()); }

// Values come back trimmed, so ids and numbers compare equal whatever blanks their columns are
// padded with.
QString valueOf(const plat::Dataset &d, const char *field)
{
    if (!hasPersonRow(d)) return {};
    const plat::Field *f = d.findField(QLatin1String(field));
    return f ? f->asString().trimmed() : QString();
}

} // namespace

const QString TPersonsInvolvedRules::kJuvenile = QStringLiteral("[JUVENILE]");
const QString TPersonsInvolvedRules::kNoRecords = QStringLiteral("There are no records to delete.");
const QString TPersonsInvolvedRules::kNoRights = QStringLiteral("You have no rights to delete incident persons.");
const QString TPersonsInvolvedRules::kNoPrimaryRights = QStringLiteral("You have no rights to delete incident primary person.");
const QString TPersonsInvolvedRules::kLinkedToEvent =
    QStringLiteral("This incident is linked to an event of a booking. Primary person cannot be deleted.");
// Added behind the message of a caught exception, hence the leading blank.
const QString TPersonsInvolvedRules::kFailure = QStringLiteral(" On TfrmHMIncident.actDeletePersonInvolved");

TPersonsInvolvedRules::TPersonsInvolvedRules(TdtmHMIncident &Module) : FModule(Module) {}

void TPersonsInvolvedRules::LoadRights()
{
    // Without the access module or a user name the level becomes "XX", the very one MaskJuvenile
    // hides names for, so a missing right masks rather than shows.
    xsViewJuvenileAccessLevel = dtmAccess && !FModule.xsUserName.trimmed().isEmpty()
                                    ? dtmAccess->GetAccessLevel(FModule.xsUserName, QStringLiteral("JAIL"), QStringLiteral("ALL_APPS"),
                                                                QStringLiteral("VIEWJUV"))
                                    : QStringLiteral("XX");
}

bool TPersonsInvolvedRules::Approved() const
{
    // With no incident row the report counts as not approved, and the access level alone decides.
    return hasPersonRow(*FModule.tblIncide) && FModule.tblIncide->fieldByName(QStringLiteral("COMPLETED")).asBoolean();
}

bool TPersonsInvolvedRules::HasRows() const { return FModule.qryIncPer->isActive() && !FModule.qryIncPer->isEmpty(); }

bool TPersonsInvolvedRules::AddEnabled() const { return !Approved() && FModule.xsINSIDAccessLevel == kPersonsFull; }
bool TPersonsInvolvedRules::DeleteEnabled() const { return AddEnabled() && HasRows(); }
bool TPersonsInvolvedRules::StatementEnabled() const { return HasRows(); }
bool TPersonsInvolvedRules::EditViewEnabled() const { return AddEnabled() && HasRows(); }

QString TPersonsInvolvedRules::AddWhy() const
{
    if (AddEnabled()) return {};
    // Approval is named first, so a user who also lacks the right hears about the approval.
    if (Approved()) return QStringLiteral("The report is approved: unapprove it to change its persons.");
    return QStringLiteral("Changing the persons of a report takes the JAILINSID RUN right at full access (FA).");
}

QString TPersonsInvolvedRules::DeleteWhy() const
{
    if (DeleteEnabled()) return {};
    const QString why = AddWhy();
    // An empty answer from AddWhy means approval and right are both in order, so only the missing
    // row can be the reason.
    return why.isEmpty() ? QStringLiteral("There is no person to delete.") : why;
}

QString TPersonsInvolvedRules::StatementWhy() const
{
    return StatementEnabled() ? QString() : QStringLiteral("There is no person whose statement to show.");
}

QString TPersonsInvolvedRules::EditViewWhy() const
{
    if (EditViewEnabled()) return {};
    const QString why = AddWhy();
    return why.isEmpty() ? QStringLiteral("There is no person whose record to show.") : why;
}

TPersonsInvolvedRules::TTypeColour TPersonsInvolvedRules::ColourOfType(const QString &PersonType)
{
    // Case and padding do not matter: "i " gives Red just as "I" does, and an unknown letter gives
    // None.
    const QString t = PersonType.trimmed().toUpper();
    if (t == u"I") return TTypeColour::Red;
    if (t == u"O") return TTypeColour::Green;
    if (t == u"V") return TTypeColour::Navy;
    return TTypeColour::None;
}

// Null and empty both mean no statement, but a text of blanks counts as one.
bool TPersonsInvolvedRules::HasStatement(const QVariant &Statement) { return !Statement.isNull() && !Statement.toString().isEmpty(); }

bool TPersonsInvolvedRules::MaskJuvenile() const
{
    // All three must hold: level "XX", an incident row, and its JUVENILE flag set.
    return xsViewJuvenileAccessLevel == u"XX" && hasPersonRow(*FModule.tblIncide) &&
           FModule.tblIncide->fieldByName(QStringLiteral("JUVENILE")).asBoolean();
}

QString TPersonsInvolvedRules::PersonName(const QString &LName, const QString &FName, const QString &MName)
{
    // Trimming the joined text removes the blank a missing middle name leaves: LAST and FIRST
    // alone give "LAST, FIRST".
    return (LName + QStringLiteral(", ") + FName + QStringLiteral(" ") + MName).trimmed();
}

void TPersonsInvolvedRules::PersonsAdded(const QString &Key)
{
    plat::Dataset &persons = *FModule.qryIncPer;
    // Without a key the list is neither reread nor moved, but the addition is still logged.
    if (!Key.isEmpty()) {
        RefreshDataSet(persons);
        // Bound views are held still while the search moves the row. The controls must be enabled
        // again on both ways out, which is why the exception is caught and passed on.
        persons.disableControls();
        try {
            if (!persons.locate(QStringLiteral("UNIQUEKEY"), QVariant(Key))) persons.first();
        } catch (...) {
            persons.enableControls();
            throw;
        }
        persons.enableControls();
    }
    // Comes after the search, so the id logged is that of the row the list now stands on.
    FModule.WriteJailIncidentTransLog(valueOf(*FModule.tblIncide, "INCIDENTNO"), valueOf(persons, "PERVORNID"), QString(),
                                      QStringLiteral("Add Persons Involved"), QStringLiteral("IncPer"), etAdd);
}

TPersonsInvolvedRules::TDeleteResult TPersonsInvolvedRules::DeletePersonInvolved()
{
    plat::Prompt &prompt = plat::Prompt::current();
    const plat::Dataset &incident = *FModule.tblIncide;
    const plat::Dataset &person = *FModule.qryIncPer;
    const QString incidentNo = valueOf(incident, "INCIDENTNO");
    const QString primaryId = valueOf(incident, "VORNID");
    const QString personIncidentNo = valueOf(person, "INCIDENTNO");
    // The person must belong to the incident in work; a list still showing another incident's
    // persons is treated as having nothing to delete.
    if (!hasPersonRow(person) || personIncidentNo != incidentNo) {
        prompt.warning(kNoRecords);
        return TDeleteResult::Nothing;
    }
    const QString personId = valueOf(person, "PERVORNID");
    const QString rowKey = valueOf(person, "UNIQUEKEY");
    const QString name = PersonName(person.fieldByName(QStringLiteral("LNAME")).asString(), person.fieldByName(QStringLiteral("FNAME")).asString(),
                                    person.fieldByName(QStringLiteral("MNAME")).asString());
    // The person whose id equals the incident's own VORNID is the primary one, and takes a
    // different right and an extra check for a linked event.
    const bool primary = personId == primaryId;
    if (!primary) {
        if (FModule.xsINSIDAccessLevel != kPersonsFull) {
            prompt.information(kNoRights);
            return TDeleteResult::Refused;
        }
        if (!prompt.confirm(QStringLiteral("Delete person: [") + name + QStringLiteral("]  from Incident#: [") + incidentNo +
                            QStringLiteral("] ?")))
            return TDeleteResult::Declined;
    } else {
        if (FModule.xsDelPrimaryInmAccess != kPersonsFull) {
            prompt.information(kNoPrimaryRights);
            return TDeleteResult::Refused;
        }
        // Asked of the row on screen to spare the user a pointless question; DeletePrimary asks
        // the stored row again.
        if (!valueOf(person, "LINKTOEVN").isEmpty()) {
            prompt.warning(kLinkedToEvent);
            return TDeleteResult::Silent;
        }
        if (!prompt.confirm(QStringLiteral("Delete Primary person: [") + name + QStringLiteral("]  from Incident#: [") + incidentNo +
                            QStringLiteral("] ?")))
            return TDeleteResult::Declined;
    }

    TDeleteResult result = TDeleteResult::Deleted;
    try {
        if (primary) {
            // False means the row was gone or has been linked meanwhile. The user has been told in
            // either case, so the caller is asked to stay quiet.
            if (!DeletePrimary(incidentNo, rowKey)) result = TDeleteResult::Silent;
        } else if (!DeleteOther(incidentNo, rowKey)) {
            result = TDeleteResult::Nothing;
        }
    } catch (...) {
        // The exception ends here, and the caller sees only Nothing. By now the transaction object
        // has been destroyed without a commit, so the message does not hold it open.
        prompt.error(plat::Uncaught::messageOf(std::current_exception()) + kFailure);
        result = TDeleteResult::Nothing;
    }
    // The lists show what the database holds.
    RefreshDataSet(*FModule.qryIncPer);
    // The primary deletion also updates the incident, so it is reread, unless it is in edit, where
    // a refresh could cost unsaved input.
    if (!FModule.tblIncide->isEditing()) RefreshDataSet(*FModule.tblIncide);
    return result;
}

// Reads the stored row instead of the list, which may be out of date. Both deletions call it
// within their transaction, and it tells the user itself when the row is gone, so callers just
// return.
std::optional<TPersonsInvolvedRules::TStoredPerson> TPersonsInvolvedRules::ReadPerson(const QString &RowKey) const
{
    QSqlQuery row = FModule.dbJail->exec(QStringLiteral("SELECT PERVORNID, LINKTOHM, EVNT_UNIQUEKEY, LINKTOEVN FROM HMINCPER WHERE UNIQUEKEY = :K"),
                                         {{QStringLiteral("K"), RowKey}});
    if (!row.next()) {
        plat::Prompt::current().warning(kNoRecords);
        return std::nullopt;
    }
    // The values follow the order of the SELECT. The event key alone stays untrimmed, because it
    // is bound again as a search value and has to match as stored.
    return TStoredPerson{row.value(0).toString().trimmed(), row.value(1).toString().trimmed(), row.value(2).toString(),
                         row.value(3).toString().trimmed()};
}

bool TPersonsInvolvedRules::DeleteOther(const QString &IncidentNo, const QString &RowKey)
{
    TQvSQLDatabase &db = *FModule.dbJail;
    plat::Transaction transaction(db);
    const std::optional<TStoredPerson> person = ReadPerson(RowKey);
    // Leaving without a commit is harmless here, as nothing has been written yet.
    if (!person) return false;
    // The event's person may be taken over by an incident again; it keeps its INCIDENTNO.
    if (!person->EventKey.isEmpty())
        db.exec(QStringLiteral("UPDATE HMEVNPER SET INCDNT_GENERATED = 0 WHERE EVNT_UNIQUEKEY = :E AND PERVORNID = :P"),
                {{QStringLiteral("E"), person->EventKey}, {QStringLiteral("P"), person->Id}});
    // The id and booking for the log row below were read beforehand, since they cannot be looked
    // up once this row is gone.
    db.exec(QStringLiteral("DELETE FROM HMINCPER WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), RowKey}});
    FModule.WriteJailIncidentTransLogInTransaction(IncidentNo, person->Id, person->BookNo, QStringLiteral("Delete Persons Involved"),
                                                   QStringLiteral("IncPer"), etDelete);
    // The event's flag, the deleted row and the log row take effect together; an exception before
    // this point leaves all three undone.
    transaction.commit();
    return true;
}

bool TPersonsInvolvedRules::DeletePrimary(const QString &IncidentNo, const QString &RowKey)
{
    TQvSQLDatabase &db = *FModule.dbJail;
    plat::Transaction transaction(db);
    const std::optional<TStoredPerson> person = ReadPerson(RowKey);
    if (!person) return false;
    // Linked to an event meanwhile: the event's inmate stays the primary person.
    if (!person->LinkToEvent.isEmpty()) {
        plat::Prompt::current().warning(kLinkedToEvent);
        // The warning has been shown here, and nothing was changed.
        return false;
    }
    db.exec(QStringLiteral("DELETE FROM HMINCPER WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), RowKey}});
    FModule.WriteJailIncidentTransLogInTransaction(IncidentNo, person->Id, person->BookNo, QStringLiteral("Delete Persons Involved"),
                                                   QStringLiteral("IncPer"), etDelete);
    const QString none = QStringLiteral("");
    // The update gets empty texts for everything but the incident number. It shares the
    // transaction with the delete, so a failure in either update below also keeps the person's
    // row.
    FModule.UpdatePrimaryInmateInTransaction(none, none, none, none, none, none, IncidentNo);
    FModule.UpdateIncidentPersonsLinkInTransaction(IncidentNo, none, none);
    transaction.commit();
    return true;
}

// Adding and deleting the events of the booking in hand, with their persons
// and tickets.
#include "booking/dmHoldmark.h"
#include "booking/dmHoldmarkChildRecordsInternal.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

using namespace hmsupport;
using namespace childrec;

// --------------------------------------------------------------- events

bool TdtmHoldmark::AddEventRec()
{
    try {
        // Asked before anything is opened or numbered, so a refusal leaves the datasets as they
        // were.
        if (!confirmAdd(QStringLiteral("EVENT"))) return false;
        EnsureOpen(*qryEvent, QStringLiteral("BookNo"), xsHMNO);
        {
            // The event and its first person, or neither.
            plat::Transaction transaction(*dbJAIL);
            int eventInt = 0;
            // One call yields both forms of the number: the text kept in xsHMEVNNO, which also
            // links the person below, and the integer in eventInt.
            xsHMEVNNO = NextNumbers().HMGetNextEventNo(xsHMNO, eventInt);
            qryEvent->append();
            auto event = [this](const char *field, const QVariant &value) { qryEvent->fieldByName(QLatin1String(field)).setValue(value); };
            event("EVENTNO", xsHMEVNNO);
            event("EVENTInt", eventInt);
            event("BOOKNO", xsHMNO);
            event("VORNID", xsHMMNINO);
            event("REPORTDATE", today());
            event("REPORTTIME", timeOfDay());
            SetEventLogicals();
            // Read while the new row is still current, because the person row and its query are
            // tied to it. This method does not set UNIQUEKEY itself, so it must be filled by now.
            const QString eventKey = qryEvent->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
            qryEvent->post();

            // Opens the persons list on the new event. DeleteEventRec later reads this same
            // parameter to learn which event the list belongs to.
            EnsureOpen(*qryEvnPer, QStringLiteral("EVNT_UNIQUEKEY"), eventKey);
            qryEvnPer->append();
            auto person = [this](const char *field, const QVariant &value) { qryEvnPer->fieldByName(QLatin1String(field)).setValue(value); };
            // INVOVLED_BOOKNO and LINKTOHM get the same booking number. That equality is how
            // DeleteIncPerson recognises the original inmate of an event, so the two must be set
            // alike here.
            person("INVOVLED_BOOKNO", xsHMNO);
            person("PERSONTYPE", QStringLiteral("I"));
            person("LINKTOEVN", xsHMEVNNO);
            person("EVNT_UNIQUEKEY", eventKey);
            person("LINKTOHM", xsHMNO);
            person("LINKINMNI", xsHMMNINO);
            person("ST_DATE", today());
            person("ST_TIME", timeOfDay());
            // Copies the inmate's details from the current row of tblHoldmark, which therefore has
            // to stand on the booking in hand.
            for (const char *field : {"LNAME", "FNAME", "MNAME", "CITY", "STATE", "ZIP", "PHONE", "RACE", "SEX", "HEIGHT", "HAIR", "EYES", "SSN"})
                SetText(*qryEvnPer, QLatin1String(field), tblHoldmark->fieldByName(QLatin1String(field)).asString());
            person("PERVORNID", tblHoldmark->value(QStringLiteral("VORNID")));
            SetText(*qryEvnPer, QStringLiteral("ADDRESS"), tblHoldmark->fieldByName(QStringLiteral("PHYSICALADDRESS")).asString());
            // The booking holds the weight as text. "180" is stored as 180; a blank or "180 lb"
            // does not convert, and WEIGHT is then left unset.
            bool weightIsNumber = false;
            const int weight = tblHoldmark->fieldByName(QStringLiteral("WEIGHT")).asString().trimmed().toInt(&weightIsNumber);
            if (weightIsNumber) person("WEIGHT", weight);
            person("EVNT_GENERATED", true);
            qryEvnPer->post();
            // Both rows are posted before this point. An exception from either post skips the
            // commit, and the transaction ends as its block is left.
            transaction.commit();
        }
        return true;
    } catch (const std::exception &e) {
        // The transaction object is already gone when this runs, so the refreshes below read the
        // tables as they stand after it. The pending person row is cancelled before the event it
        // belongs to.
        cancelQuietly(qryEvnPer);
        cancelQuietly(qryEvent);
        // The event shown as posted may have been rolled back.
        refreshQuietly(qryEvent);
        refreshQuietly(qryEvnPer);
        // An abort is a deliberate stop and ends without a message; other errors are shown.
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" On Procedure: TdtmHoldmark.AddEventRec")));
        return false;
    }
}

bool TdtmHoldmark::DeleteEventRec()
{
    try {
        if (isEmptyList(qryEvent)) {
            plat::Prompt::current().information(kNoRecordsToDelete);
            return false;
        }
        const QVariant eventKey = qryEvent->value(QStringLiteral("UNIQUEKEY"));
        // Counted in the table itself, since the persons list may be closed or open on another
        // event.
        const qlonglong persons =
            dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER WHERE EVNT_UNIQUEKEY = :K"), {{QStringLiteral("K"), eventKey}})
                .toLongLong();
        // The persons list counts only when it is this event's: one still
        // open on another event says nothing of this one.
        const bool listOfThisEvent = qryEvnPer->isActive() && !qryEvnPer->isEmpty() &&
                                     qryEvnPer->params().value(QStringLiteral("EVNT_UNIQUEKEY")).toString() == eventKey.toString();
        // Either sign is enough to refuse: rows in the table, or rows in a list open on this
        // event. Just the event row is deleted below, so persons would otherwise be left without
        // their event.
        if (persons > 0 || listOfThisEvent) {
            plat::Prompt::current().information(QStringLiteral("You can't delete an event with persons in it."));
            return false;
        }
        qryEvent->remove();
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure : TdtmHoldmark.DeleteEventRec")));
        return false;
    }
}

// Takes one of two paths. A person other than the original inmate loses just their own row; the
// original inmate takes the whole event along. True means the deletion was committed. Database
// errors are rethrown after a refresh, not reported here, so the caller has to handle them.
bool TdtmHoldmark::DeleteIncPerson(const std::function<void()> &InTransaction)
{
    const auto refreshPersons = [this] { refreshQuietly(qryEvnPer); };
    if (isEmptyList(qryEvnPer)) {
        plat::Prompt::current().warning(QStringLiteral("There are no records to delete."));
        refreshPersons();
        return false;
    }
    const QString name = qryEvnPer->fieldByName(QStringLiteral("LNAME")).asString().trimmed() + QStringLiteral(", ") +
                         qryEvnPer->fieldByName(QStringLiteral("FNAME")).asString().trimmed() + u' ' +
                         qryEvnPer->fieldByName(QStringLiteral("MNAME")).asString().trimmed();
    // Compared without padding. LINKTOHM "100" with INVOVLED_BOOKNO "200" is an added person;
    // "100" in both is the original inmate.
    if (qryEvnPer->fieldByName(QStringLiteral("LINKTOHM")).asString().trimmed() !=
        qryEvnPer->fieldByName(QStringLiteral("INVOVLED_BOOKNO")).asString().trimmed()) {
        const bool yes = warnYesNo(QStringLiteral("Delete person: [") + name + QStringLiteral("]  from Event#: [") + xsHMEVNNO.trimmed() +
                                   QStringLiteral("] ?"));
        if (yes) {
            try {
                plat::Transaction transaction(*dbJAIL);
                // The caller's own work runs before the delete and inside the same transaction, so
                // if it throws, the person is not removed. An empty function is skipped, as
                // calling it would throw.
                if (InTransaction) InTransaction();
                qryEvnPer->remove();
                transaction.commit();
            } catch (...) {
                refreshPersons();
                throw;
            }
        }
        // The list is refreshed after a No as well, and the answer itself is the result.
        refreshPersons();
        return yes;
    }

    const QVariant eventKey = qryEvnPer->value(QStringLiteral("EVNT_UNIQUEKEY"));
    // Looks up whose event this is. When no row is found, original stays empty and does not match
    // a filled-in xsHMMNINO, so the deletion is refused.
    ReopenWithParam(*qryGetOrigialFromHMEvent, QStringLiteral("EVNT_UNIQUEKEY"), eventKey);
    const QString original = qryGetOrigialFromHMEvent->isEmpty()
                                 ? QString()
                                 : qryGetOrigialFromHMEvent->fieldByName(QStringLiteral("VORNID")).asString().trimmed();
    qryGetOrigialFromHMEvent->close();
    if (original != xsHMMNINO.trimmed()) {
        plat::Prompt::current().warning(
            QStringLiteral("You are trying to delete the original inmate from another members event record. Please delete this event "
                           "record from the original members record."));
        return false;
    }
    if (!plat::Prompt::current().confirm(
            QStringLiteral("You are trying to delete the original inmate involved in the incident.  Deleting this inmate will cause "
                           "this event and incident to be deleted.\r\n\r\n Continue?")))
        return false;

    try {
        // One parameter list serves all four statements; :K is the key of the event being deleted.
        const plat::ParamList key{{QStringLiteral("K"), eventKey}};
        plat::Transaction transaction(*dbJAIL);
        if (InTransaction) InTransaction();
        // The events generated from this one lose their persons and incident too.
        const QString ofEvents = QStringLiteral("(EVNT_UNIQUEKEY = :K OR EVNT_UNIQUEKEY IN "
                                                "(SELECT G.UNIQUEKEY FROM HMEVENT G WHERE G.LINK_TO_HMEVNPER = :K))");
        // HMEVENT must come last: the subquery finds the generated events there, and with those
        // rows gone their persons and incidents would stay behind. If B and C link to A, the first
        // three statements clear the rows of A, B and C, and the fourth deletes the three events.
        // Events linked to B or C are not followed.
        dbJAIL->exec(QStringLiteral("DELETE FROM HMINCIDE WHERE ") + ofEvents, key);
        dbJAIL->exec(QStringLiteral("DELETE FROM HMINCPER WHERE ") + ofEvents, key);
        dbJAIL->exec(QStringLiteral("DELETE FROM HMEVNPER WHERE ") + ofEvents, key);
        dbJAIL->exec(QStringLiteral("DELETE FROM HMEVENT WHERE UNIQUEKEY = :K OR LINK_TO_HMEVNPER = :K"), key);
        transaction.commit();
    } catch (...) {
        refreshPersons();
        throw;
    }
    refreshPersons();
    // The event was deleted by direct SQL, not through qryEvent, so its list has to be read again
    // too.
    refreshQuietly(qryEvent);
    return true;
}

int TdtmHoldmark::GetAmountOfTickets(const QString &sBookno, const QString &sEventNo)
{
    try {
        plat::BusyCursor busy;
        // qryGeneric takes whatever SQL it is given, so it is closed before the text is replaced
        // and again once the count is read.
        qryGeneric->close();
        qryGeneric->setSql(QStringLiteral("SELECT COUNT(BOOKNO) FROM HMTICKET WHERE BOOKNO = :BOOKNO AND EVENTNO = :EVENTNO"));
        qryGeneric->params().set(QStringLiteral("BOOKNO"), sBookno);
        qryGeneric->params().set(QStringLiteral("EVENTNO"), sEventNo);
        qryGeneric->open();
        // COUNT returns one row even when no ticket matches, so no check for an empty result is
        // needed.
        const int count = int(qryGeneric->field(0).asInteger());
        qryGeneric->close();
        return count;
    } catch (const std::exception &e) {
        closeQuietly(qryGeneric);
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(e, QStringLiteral(" ") + QStringLiteral("Location : TdtmHoldmark.GetAmountOfTickets")));
        // A failure also gives 0, after a warning; the caller cannot tell it from "no tickets" by
        // the result.
        return 0;
    }
}


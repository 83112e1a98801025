/*
 * Decides what the event frame may do and carries out its writes to the event, its persons and the
 * booking's log. The access and completeness tests are static and work on plain values, with
 * ModuleState copying the booking module's current levels and modes for them. The other methods
 * share the module's qryEvent and qryEvnPer: SetOfficer and LocationChosen leave a change pending
 * in the event, which Save then posts with its log row or Cancel drops. DeletePerson stands
 * outside that cycle, as it writes at once in its own transaction and then reads both datasets
 * again.
 */
#include "legal/events/EventRecordRules.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/FieldText.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"

#include <QSqlQuery>

const QString TEventRecordRules::kNotAllInfo = QStringLiteral("Not all info has been entered.");
const QString TEventRecordRules::kNoDeleteRight = QStringLiteral("You do not have access to delete events.");

TEventRecordRules::TEventRecordRules(TdtmHoldmark &Holdmark, QObject *owner) : QObject(owner), FHoldmark(Holdmark) {}

bool TEventRecordRules::FullEditing(const TEventFrameState &s)
{
    // Levels are compared without surrounding blanks but with case: "FA " grants, "fa" does not.
    return s.INSIDAccessLevel.trimmed() == u"FA" && s.HMAccessLevel.trimmed() == u"FA" && !s.IsRelease && !s.ViewMode;
}

// The first reason that applies is given, the record's state before the user's rights: a released
// booking opened for viewing only reports the viewing, not the release.
QString TEventRecordRules::FullEditingWhy(const TEventFrameState &s)
{
    if (FullEditing(s)) return {};
    if (s.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (s.IsRelease) return QStringLiteral("The booking is released.");
    return QStringLiteral("Your login may not change events (the incidents and booking rights).");
}

QString TEventRecordRules::EditingWhy(const TEventFrameState &s, bool EditUnlocked)
{
    const QString why = FullEditingWhy(s);
    // Unlocking does not replace the rights: with EditUnlocked true and a missing right, the
    // reason is still returned.
    if (!why.isEmpty() || EditUnlocked) return why;
    return EditFirstWhy();
}

TEventFrameState TEventRecordRules::ModuleState() const
{
    TEventFrameState s;
    s.HMAccessLevel = FHoldmark.xsHMAccessLevel;
    s.INSIDAccessLevel = FHoldmark.xsHMINSIDAccessLevel;
    s.IsRelease = FHoldmark.xbIsRelease;
    s.ViewMode = FHoldmark.xbViewMode;
    return s;
}

bool TEventRecordRules::HasMinimalInfo(const TEventMinimalInfo &Info) { return MissingInfo(Info).isEmpty(); }

QStringList TEventRecordRules::MissingInfo(const TEventMinimalInfo &Info)
{
    QStringList missing;
    if (Info.OccurFromDate.trimmed().isEmpty()) missing << QStringLiteral("Occur From Date");
    if (Info.ReportOfficerNo.trimmed().isEmpty()) missing << QStringLiteral("Report Officer No");
    if (Info.ReportOfficerName.trimmed().isEmpty()) missing << QStringLiteral("Report Officer Name");
    // One of the two locations is enough, so an older event with only a typed location counts as
    // complete.
    if (Info.Location.trimmed().isEmpty() && Info.OldLocation.trimmed().isEmpty()) missing << QStringLiteral("Location of Incident");
    return missing;
}

// With only the date and both locations blank, the second paragraph reads "Missing: Occur From
// Date, Location of Incident." With nothing missing, the bare sentence is returned.
QString TEventRecordRules::NotAllInfoText(const TEventMinimalInfo &Info)
{
    const QStringList missing = MissingInfo(Info);
    if (missing.isEmpty()) return kNotAllInfo;
    return kNotAllInfo + QStringLiteral("\n\nMissing: ") + missing.join(QStringLiteral(", ")) + u'.';
}

// The event number is taken from qryEvent's current row and the database is asked on each call, so
// the answer follows the event shown and reports made meanwhile.
bool TEventRecordRules::IncidentForThisEvent() const
{
    return FHoldmark.dbJAIL
        ->exec(QStringLiteral("SELECT BOOKNO FROM HMINCIDE WHERE BOOKNO = :BOOKNO AND LINK_EVNTNO = :LINK_EVNTNO"),
               {{QStringLiteral("BOOKNO"), FHoldmark.xsHMNO}, {QStringLiteral("LINK_EVNTNO"), textOf(FHoldmark.qryEvent, "EVENTNO")}})
        .next();
}

void TEventRecordRules::Log(const QString &Note, const QString &Table, int Event, const QString &Key3)
{
    // The table in use, when one is set, takes precedence over tblHoldmark, so the log row names
    // the booking being worked on. Save and DeletePerson choose in the same way.
    plat::Dataset *booking = FHoldmark.xsJailTableInUse ? FHoldmark.xsJailTableInUse.data() : FHoldmark.tblHoldmark;
    FHoldmark.WriteHoldmarkTransLog(textOf(booking, "BOOKNO"), textOf(booking, "VORNID"), Key3, Note, Table, TqvTransEventType(Event));
}

void TEventRecordRules::Save(const QString &Note)
{
    plat::Dataset *event = FHoldmark.qryEvent;
    plat::Dataset *persons = FHoldmark.qryEvnPer;
    // Both states are noted before anything is posted, because posting changes them. The persons'
    // dataset may be closed, hence the extra test.
    const bool eventPending = event->isEditing(), personPending = persons->isActive() && persons->isEditing();
    if (!eventPending && !personPending) return;
    plat::Dataset *booking = FHoldmark.xsJailTableInUse ? FHoldmark.xsJailTableInUse.data() : FHoldmark.tblHoldmark;
    const QString key1 = textOf(booking, "BOOKNO"), key2 = textOf(booking, "VORNID");
    // The log rows are written ahead of the posts but share their transaction: if a post throws,
    // commit is not reached and no log row remains for a change that was not stored.
    plat::Transaction transaction(*FHoldmark.dbJAIL);
    if (eventPending) FHoldmark.WriteHoldmarkTransLogInTransaction(key1, key2, QString(), Note, QStringLiteral("HMEVENT"), etUpdate);
    if (personPending) FHoldmark.WriteHoldmarkTransLogInTransaction(key1, key2, QString(), Note, QStringLiteral("HMEVNPER"), etUpdate);
    // The person first: a posted event reads its persons again.
    if (personPending) persons->post();
    if (eventPending) event->post();
    transaction.commit();
}

void TEventRecordRules::Cancel()
{
    hmsupport::cancelQuietly(FHoldmark.qryEvent);
    hmsupport::cancelQuietly(FHoldmark.qryEvnPer);
}

QString TEventRecordRules::CurrentPersonId() const { return textOf(FHoldmark.qryEvnPer, "PERVORNID"); }

bool TEventRecordRules::DeletePerson()
{
    const auto deleteRight = [] {
        // Without the access module the level becomes "XX", which is not "FA", so the deletion is
        // refused.
        const QString login = dtmAccess ? dtmAccess->UserName().trimmed() : QString();
        const QString level = dtmAccess ? dtmAccess->GetAccessLevel(login, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"),
                                                                    QStringLiteral("HMDELETEEVENTS"))
                                        : QStringLiteral("XX");
        return level.trimmed() == u"FA";
    };
    if (!deleteRight()) {
        plat::Prompt::current().information(kNoDeleteRight);
        return false;
    }
    // The person and event keys are copied now, because the deletes further down need them
    // whatever becomes of the current row in the meantime.
    const QString person = CurrentPersonId();
    const QString eventKey = textOf(FHoldmark.qryEvnPer, "EVNT_UNIQUEKEY");
    plat::Dataset *booking = FHoldmark.xsJailTableInUse ? FHoldmark.xsJailTableInUse.data() : FHoldmark.tblHoldmark;
    // Tells the two kinds of abort apart: one raised here for a withdrawn right ends in a message
    // and false, any other is passed on to the caller.
    bool rightGone = false;
    bool deleted = false;
    try {
        // The person, his row in the event's incident, his copy of the event
        // and the log row go together, the right asked again first.
        deleted = FHoldmark.DeleteIncPerson([&] {
            if (!deleteRight()) {
                rightGone = true;
                throw plat::AbortError();
            }
            plat::Connection &jail = *FHoldmark.dbJAIL;
            FHoldmark.WriteHoldmarkTransLogInTransaction(textOf(booking, "BOOKNO"), textOf(booking, "VORNID"), person,
                                                         QStringLiteral("Delete Persons Involved"), QStringLiteral("HMEVNPER"), etDelete);
            const plat::ParamList key{{QStringLiteral("EVNT_UNIQUEKEY"), eventKey}, {QStringLiteral("PERVORNID"), person}};
            // A person may have several rows here, but only the first is deleted. UNIQUEKEY at the
            // end of the order settles ties of date and time, so the choice is definite.
            QSqlQuery incidentRow = jail.exec(QStringLiteral("SELECT UNIQUEKEY FROM HMINCPER WHERE EVNT_UNIQUEKEY = :EVNT_UNIQUEKEY AND "
                                                             "PERVORNID = :PERVORNID ORDER BY ST_DATE, ST_TIME, UNIQUEKEY"),
                                              key);
            // An invalid value means no row was found, and the delete is then skipped. The query
            // is finished first so that its result is released before the next statement runs.
            const QVariant incidentKey = incidentRow.next() ? incidentRow.value(0) : QVariant();
            incidentRow.finish();
            if (incidentKey.isValid())
                jail.exec(QStringLiteral("DELETE FROM HMINCPER WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), incidentKey}});
            // LINK_TO_HMEVNPER is compared with the event's key, not with the key of a person's
            // row; VORNID then picks this person's copy among those made from the event.
            QSqlQuery copy = jail.exec(QStringLiteral("SELECT UNIQUEKEY FROM HMEVENT WHERE LINK_TO_HMEVNPER = :EVNT_UNIQUEKEY AND "
                                                      "VORNID = :PERVORNID ORDER BY BOOKNO, EVENTInt, UNIQUEKEY"),
                                       key);
            const QVariant copyKey = copy.next() ? copy.value(0) : QVariant();
            copy.finish();
            if (copyKey.isValid()) jail.exec(QStringLiteral("DELETE FROM HMEVENT WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), copyKey}});
        });
    } catch (const plat::AbortError &) {
        if (!rightGone) throw;
        plat::Prompt::current().information(kNoDeleteRight);
        return false;
    }
    if (!deleted) return false;
    if (FHoldmark.qryEvnPer->isActive()) RefreshDataSet(*FHoldmark.qryEvnPer);
    // The event list is read again too, since the deleted copy was itself a row of HMEVENT.
    if (FHoldmark.qryEvent->isActive()) RefreshDataSet(*FHoldmark.qryEvent);
    return true;
}

// The key comes from the parameter the persons list was opened with, not from the event's current
// row, so the result belongs to the rows on display. A closed list or an empty key gives an empty
// set.
QSet<QString> TEventRecordRules::OwnerRows() const
{
    QSet<QString> rows;
    const QString eventKey = FHoldmark.qryEvnPer->isActive() ? FHoldmark.qryEvnPer->params().value(QStringLiteral("EVNT_UNIQUEKEY")).toString()
                                                              : QString();
    if (eventKey.isEmpty()) return rows;
    QSqlQuery q = FHoldmark.dbJAIL->exec(QStringLiteral("SELECT P.UNIQUEKEY, P.PERVORNID, E.VORNID FROM HMEVNPER P JOIN HMEVENT E ON "
                                                        "E.UNIQUEKEY = P.EVNT_UNIQUEKEY WHERE P.EVNT_UNIQUEKEY = :K"),
                                         {{QStringLiteral("K"), eventKey}});
    // The ids are compared here without surrounding blanks, so "123" and a padded "123  " count as
    // the same inmate.
    while (q.next())
        if (q.value(1).toString().trimmed() == q.value(2).toString().trimmed()) rows.insert(q.value(0).toString());
    return rows;
}

void TEventRecordRules::SetOfficer(bool Supervisor, const QString &Name, const QString &PerNo)
{
    plat::Dataset &event = *FHoldmark.qryEvent;
    // The event is put into edit mode only when it is not there yet, which keeps earlier pending
    // changes. Nothing is stored until Save.
    if (!event.isEditing()) event.edit();
    event.fieldByName(Supervisor ? QStringLiteral("SUPOFFNAME") : QStringLiteral("REPOFFNAME")).setValue(Name);
    event.fieldByName(Supervisor ? QStringLiteral("SUPOFFNO") : QStringLiteral("REPOFFNO")).setValue(Name.isEmpty() ? QString() : PerNo);
}

void TEventRecordRules::LocationChosen(const QString &LocationKey)
{
    // An empty key returns before edit mode is entered, so leaving the list without a choice
    // creates no pending change.
    if (LocationKey.isEmpty()) return;
    plat::Dataset &event = *FHoldmark.qryEvent;
    if (!event.isEditing()) event.edit();
    event.fieldByName(QStringLiteral("FK_CFGMOVE")).setValue(LocationKey);
    // A typed null, not empty text, so the event no longer holds a typed place that could
    // contradict the chosen one.
    event.fieldByName(QStringLiteral("LOCATION")).setValue(QVariant(QMetaType::fromType<QString>()));
}

/*
 * Serves one statement window for two sources, the persons of an incident and those of an event,
 * chosen once by the constructor. Persons() hands out the dataset of that source, and captions,
 * permissions and saving all work on its current row. MayChange, HasRow and Editing are the base
 * questions; the enabled states, the button caption and the explanations are built from them. Save
 * is the only path here that stores anything, and it writes the log row and the statement in one
 * transaction.
 */
#include "legal/incidents/PersonStatement.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/utTransLog.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <QSqlQuery>

namespace {

// Gives an empty text for a missing dataset, a closed or empty one, or a column it does not have,
// so captions and log calls need no checks of their own.
QString stored(const plat::Dataset *row, const char *field)
{
    if (!row || !row->isActive() || row->isEmpty()) return {};
    const plat::Field *f = row->findField(QLatin1String(field));
    return f ? f->asString() : QString();
}

} // namespace

// Only the pointer that matches FKind is set and the other stays null, so FKind has to be asked
// before either is used.
TPersonStatement::TPersonStatement(TdtmHMIncident &Incident) : FKind(TKind::Incident), FIncident(&Incident) {}

TPersonStatement::TPersonStatement(TdtmHoldmark &Holdmark) : FKind(TKind::Event), FHoldmark(&Holdmark) {}

plat::Dataset &TPersonStatement::Persons() const { return FKind == TKind::Incident ? *FIncident->qryIncPer : *FHoldmark->qryEvnPer; }

QString TPersonStatement::IncidentCaption(const QString &LName, const QString &FName, const QString &MName, const QString &IncidentNo)
{
    // The lone blank after the middle name and the two that open the next literal give three
    // blanks before ON.
    return QStringLiteral("STATEMENT FROM [ ") + LName + QStringLiteral(", ") + FName + QStringLiteral(" ") + MName + QStringLiteral(" ") +
           QStringLiteral("  ON INCIDENT NUMBER [") + IncidentNo + QStringLiteral(" ]");
}

QString TPersonStatement::EventCaption(const QString &LName, const QString &FName, const QString &MName, const QString &EventNo)
{
    // The blanks are fixed, so an empty middle name leaves two of them before the period.
    return QStringLiteral("STATEMENT FROM ") + LName.trimmed() + QStringLiteral(", ") + FName.trimmed() + QStringLiteral(" ") +
           MName.trimmed() + QStringLiteral(" ") + QStringLiteral(". EVENT NUMBER [") + EventNo.trimmed() + QStringLiteral(" ]");
}

QString TPersonStatement::Caption() const
{
    const plat::Dataset *row = &Persons();
    if (FKind == TKind::Incident) {
        // The lists hand texts out trimmed: the names are read as the row stores them.
        const QString key = stored(row, "UNIQUEKEY");
        // A row still being inserted is not in the table yet, so its names come from the dataset.
        // The same happens when the query finds no row for the key.
        if (!key.isEmpty() && row->state() != plat::Dataset::State::Insert) {
            QSqlQuery q = FIncident->dbJail->exec(QStringLiteral("SELECT LNAME, FNAME, MNAME, INCIDENTNO FROM HMINCPER WHERE UNIQUEKEY = :K"),
                                                  {{QStringLiteral("K"), key}});
            if (q.next()) return IncidentCaption(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        }
        return IncidentCaption(stored(row, "LNAME"), stored(row, "FNAME"), stored(row, "MNAME"), stored(row, "INCIDENTNO"));
    }
    return EventCaption(stored(row, "LNAME"), stored(row, "FNAME"), stored(row, "MNAME"), stored(row, "LINKTOEVN"));
}

bool TPersonStatement::HasRow() const
{
    const plat::Dataset &row = Persons();
    return row.isActive() && !row.isEmpty();
}

bool TPersonStatement::Editing() const { return Persons().isActive() && Persons().isEditing(); }

bool TPersonStatement::MayChange() const
{
    // Returning here also keeps the lines below from touching FIncident, which is null for an
    // event.
    if (FKind == TKind::Event) return true;
    if (FIncident->xsINSIDAccessLevel.trimmed() != u"FA") return false;
    // Without the incident in work nothing says it is still open.
    const plat::Dataset &incident = *FIncident->tblIncide;
    if (!incident.isActive() || incident.isEmpty()) return false;
    return !incident.fieldByName(QStringLiteral("COMPLETED")).asBoolean();
}

QString TPersonStatement::CloseCaption() const
{
    // Qt shows a doubled ampersand as one and takes a single one as the shortcut mark, so the
    // button reads "Save & Exit" with x as its key.
    return MayChange() && Editing() ? QStringLiteral("Save && E&xit") : QStringLiteral("&Close");
}

bool TPersonStatement::SpellCheckEnabled(bool EditorWritable, bool EditorHasText) const
{
    // An event's row may still be browsing when its text is checked, so only the text counts.
    if (FKind == TKind::Event) return EditorHasText;
    return MayChange() && Editing() && EditorWritable;
}

QString TPersonStatement::EditWhy() const
{
    if (EditEnabled()) return {};
    if (!HasRow()) return QStringLiteral("There is no person whose statement to edit.");
    if (Editing()) return QStringLiteral("The statement is being edited already.");
    // Reached only when MayChange is false. That cannot happen for an event, so FIncident is set
    // here.
    if (FIncident->xsINSIDAccessLevel.trimmed() != u"FA")
        return QStringLiteral("Changing statements takes the JAILINSID RUN right at full access (FA).");
    return QStringLiteral("The report is approved: unapprove it to change its statements.");
}

QString TPersonStatement::SpellCheckWhy(bool EditorWritable, bool EditorHasText) const
{
    if (SpellCheckEnabled(EditorWritable, EditorHasText)) return {};
    if (FKind == TKind::Event) return QStringLiteral("There is no statement to spell check.");
    // EditWhy has an answer in this case, because Edit is disabled whenever MayChange is false.
    if (!MayChange()) return EditWhy();
    return QStringLiteral("Click \"Edit\" first.");
}

void TPersonStatement::Edit()
{
    if (FKind == TKind::Incident && EditEnabled()) Persons().edit();
}

void TPersonStatement::Refresh()
{
    plat::Dataset &row = Persons();
    if (row.isActive() && row.state() != plat::Dataset::State::Insert) RefreshDataSet(row);
}

// Belongs inside the transaction Save has opened. An incident is logged under its number and the
// person's id; an event under the booking's number and person, with the involved person third.
void TPersonStatement::WriteLog()
{
    const plat::Dataset &row = Persons();
    if (FKind == TKind::Incident) {
        FIncident->WriteJailIncidentTransLogInTransaction(stored(&row, "INCIDENTNO").trimmed(), stored(&row, "PERVORNID").trimmed(), QString(),
                                                          QStringLiteral("Edit Statement Person Involved"), QStringLiteral("HMIncident"),
                                                          etUpdate);
        return;
    }
    TdtmHoldmark &m = *FHoldmark;
    // The table in use wins, and tblHoldmark stands in while none is set.
    const plat::Dataset *booking = m.xsJailTableInUse ? m.xsJailTableInUse.data() : m.tblHoldmark;
    m.WriteHoldmarkTransLogInTransaction(stored(booking, "BOOKNO").trimmed(), stored(booking, "VORNID").trimmed(),
                                         stored(&row, "PERVORNID").trimmed(), QStringLiteral("Update Event Person Statement"),
                                         QStringLiteral("HMEVNPER"), etUpdate);
}

bool TPersonStatement::Save()
{
    plat::Dataset &row = Persons();
    if (!Editing()) return false;
    // Nothing typed: nothing to store and nothing to log.
    if (row.state() == plat::Dataset::State::Edit && !row.isModified()) {
        row.cancel();
        return false;
    }
    // The cast gives both branches of the conditional one common type.
    plat::Connection &db = FKind == TKind::Incident ? static_cast<plat::Connection &>(*FIncident->dbJail) : *FHoldmark->dbJAIL;
    // The log row commits with the statement or not at all; a failed post
    // leaves the row in edit with what was typed.
    plat::Transaction transaction(db);
    WriteLog();
    // Kept before the post, because after a failed commit this copy is what puts the text back.
    const QVariant typed = row.fieldByName(QStringLiteral("STATEMENT")).value();
    row.post();
    try {
        // The post has already ended the edit, so a failure here, unlike one in the post, needs
        // the edit state rebuilt. The refresh comes first, since the text can only be set once the
        // row is in edit again.
        transaction.commit();
    } catch (...) {
        // The row took the text as stored: it goes back to the server's and
        // into edit with the text again.
        RefreshDataSet(row);
        row.edit();
        row.fieldByName(QStringLiteral("STATEMENT")).setValue(typed);
        // Passed on so that the caller learns the statement was not stored.
        throw;
    }
    return true;
}

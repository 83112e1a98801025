/*
 * Loads one keep-from row into a window-facing query, decides whether the caller may change it,
 * and writes the changes back. The constructor builds the queries, and Open must run before
 * anything else because it loads the row, reads the access level and remembers the comments and
 * type as a baseline. ChangePicture and Close both test Editable first and then do their writes
 * inside one transaction. Close compares the row with the baseline to decide whether the
 * counterpart row must be updated as well. A failed write restores the row through hmsupport and
 * passes the exception on to the caller.
 */
#include "booking/utKeepFromRecord.h"

#include "booking/HoldmarkSupport.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "foundation/utTransLog.h"
#include "platform/db/Connection.h"

namespace {

// Every name carries the prefix K, so a query that takes this list must give its table the alias
// K.
const QString kColumns = QStringLiteral(
    "K.BOOKNO, K.VORNID, K.KPF_BOOKNO, K.KPF_MNINO, K.LNAME, K.FNAME, K.MNAME, K.FACILITY, K.CELLNO, K.KPFROM_INM_PIC, "
    "K.KPFROM_COMMENTS, K.VIC_UPDATE, K.UNIQUEKEY, K.KeepFromType");

// Both queries get the same declared types, including Comment and DeleteDate, which the live query
// fills with constants instead of table columns.
void declareFields(TQvMSQuery *query)
{
    query->addField(QStringLiteral("KPFROM_INM_PIC"), plat::DataType::Blob);
    query->addField(QStringLiteral("KPFROM_COMMENTS"), plat::DataType::String);
    query->addField(QStringLiteral("Comment"), plat::DataType::String);
    query->addField(QStringLiteral("DeleteDate"), plat::DataType::DateTime);
}

// A missing, closed or empty dataset reads as an empty string, so callers may compare texts
// without first checking that a row was found.
QString text(const plat::Dataset *ds, const char *field)
{
    return ds && ds->isActive() && !ds->isEmpty() ? ds->fieldByName(QLatin1String(field)).asString() : QString();
}

} // namespace

// The connection is kept as a plain pointer and is used again by later writes, so it must stay
// alive as long as this object is used.
TKeepFromRecord::TKeepFromRecord(plat::Connection *jail, const QString &CallerUserName, bool ViewOnly, bool Deleted, QObject *owner)
    : QObject(owner), FJail(jail), FCallerUserName(CallerUserName), FViewOnlyAccess(ViewOnly), FDeleted(Deleted)
{
    // Both sources give the same columns, so one window shows either.
    qryKeepFromSelectedRecord =
        newQuery(this, "qryKeepFromSelectedRecord", jail,
                 QStringLiteral("SELECT %1, '' AS Comment, CAST(NULL AS TIMESTAMP) AS DeleteDate FROM HMKPFROM K "
                                "WHERE K.UNIQUEKEY = :UniqueKey")
                     .arg(kColumns));
    qryKeepFromSelectedRecord->setUpdateTable(QStringLiteral("HMKPFROM"));
    qryKeepFromHistory = newQuery(this, "qryKeepFromHistory", jail,
                                  QStringLiteral("SELECT %1, K.Comment, K.DeleteDate FROM KeepFromHistory K WHERE K.UNIQUEKEY = :UniqueKey")
                                      .arg(kColumns));
    qryKeepFromHistory->setUpdateTable(QStringLiteral("KeepFromHistory"));
    for (TQvMSQuery *q : {qryKeepFromSelectedRecord, qryKeepFromHistory}) declareFields(q);
    qryKeepFromTypes = newQuery(this, "qryKeepFromTypes", jail, QStringLiteral("SELECT * FROM CfgKeepFromTypes ORDER BY Description"));
    qryKeepFromTypes->setReadOnly(true);
    // The condition 1 = 0 matches no row, so opening this query reads none of the log; it serves
    // only to write new log rows.
    qryJailTransLog = newQuery(this, "qryJailTransLog", jail, QStringLiteral("SELECT * FROM JAILTRANSLOG WHERE 1 = 0"));
}

// May be called again for another key: the types list stays open, while the record is closed and
// reopened with the new parameter. Without an access module the level becomes "XX", which Editable
// refuses. The baseline is read last, since it has to come from the freshly opened row.
void TKeepFromRecord::Open(const QString &UniqueKey)
{
    FKeepFromRecordUniqueKey = UniqueKey;
    if (!qryKeepFromTypes->isActive()) qryKeepFromTypes->open();
    TQvMSQuery *record = Record();
    record->close();
    record->paramByName(QStringLiteral("UniqueKey")).value = UniqueKey;
    record->open();
    xsAddKeepFromAccess = dtmAccess ? dtmAccess->GetAccessLevel(FCallerUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"),
                                                                QStringLiteral("ADD_KEEP_FROM"))
                                    : QStringLiteral("XX");
    FOpenedComments = text(record, "KPFROM_COMMENTS");
    FOpenedType = text(record, "KeepFromType");
}

// The level is compared trimmed and in upper case, so " fa " counts as "FA". Before Open the level
// is still "XX", so nothing is editable yet.
bool TKeepFromRecord::Editable() const
{
    return xsAddKeepFromAccess.trimmed().toUpper() == u"FA" && !FViewOnlyAccess && Record()->isActive() && !Record()->isEmpty();
}

bool TKeepFromRecord::SpellCheckEnabled(const QString &Comments) const { return Editable() && !Comments.trimmed().isEmpty(); }

// The reasons are tested one after another and only the first is told: a view-only window whose
// user also lacks "FA" gets the view-only message.
QString TKeepFromRecord::EditableWhy() const
{
    if (Editable()) return {};
    if (FViewOnlyAccess) return QStringLiteral("The record is open for viewing only.");
    if (xsAddKeepFromAccess.trimmed().toUpper() != u"FA") return QStringLiteral("Your access level does not allow changing keep-from records.");
    return QStringLiteral("No keep-from record is open.");
}

// An empty answer from EditableWhy means the record is editable, so blank comments are the one
// cause left.
QString TKeepFromRecord::SpellCheckWhy(const QString &Comments) const
{
    if (SpellCheckEnabled(Comments)) return {};
    const QString why = EditableWhy();
    return why.isEmpty() ? QStringLiteral("There are no comments to spell check.") : why;
}

bool TKeepFromRecord::ChangePicture(const QByteArray &Picture)
{
    if (!Editable()) return false;
    TQvMSQuery *record = Record();
    const QString perNo = GetLoginPERNO(FCallerUserName);
    try {
        plat::Transaction transaction(*FJail);
        // A row already in edit is kept as it is, so comments or a type typed before are posted
        // together with the picture. The baseline is not moved here, so Close still sees them as
        // changed and copies them to the mirror row.
        if (!record->isEditing()) record->edit();
        plat::Field &picture = record->fieldByName(QStringLiteral("KPFROM_INM_PIC"));
        // No bytes clears the field instead of storing an empty picture.
        if (Picture.isEmpty()) picture.clear();
        else picture.setValue(Picture);
        record->post();
        TqvTransEvent event;
        event.sKEY1 = text(record, "BOOKNO");
        event.sKEY2 = text(record, "KPF_BOOKNO");
        event.sKEY3 = text(record, "KPF_MNINO");
        event.qvEVENT = etUpdate;
        event.sEVENT_TABLE = QStringLiteral("HMKPFROM");
        event.sUSER_ID = FCallerUserName;
        event.sUSER_KEY = perNo;
        event.sNOTE1 = QStringLiteral("Holdmark Module");
        event.sNOTE2 = QStringLiteral("Change MNI Picture (Keep From Details)");
        // Written before the commit, so that the picture and its log row stand or fall together.
        WriteTransLogInTransaction(*qryJailTransLog, event);
        transaction.commit();
    } catch (...) {
        hmsupport::restoreStoredRow(record);
        throw;
    }
    return true;
}

// The keys are crossed to find the other side of the pair: for a row with VORNID 10 and KPF_MNINO
// 20 it updates the row with VORNID 20 and KPF_MNINO 10. If no such row exists, the statement
// changes nothing. The record must be open on a row.
void TKeepFromRecord::GoLateralTransferComments()
{
    const plat::Dataset *record = Record();
    FJail->exec(QStringLiteral("UPDATE HMKPFROM SET KPFROM_COMMENTS = :KPFROM_COMMENTS, KeepFromType = :KeepFromType "
                               "WHERE VORNID = :KPF_MNINO AND KPF_MNINO = :MNINO"),
                {{QStringLiteral("KPFROM_COMMENTS"), record->fieldByName(QStringLiteral("KPFROM_COMMENTS")).value()},
                 {QStringLiteral("KeepFromType"), record->fieldByName(QStringLiteral("KeepFromType")).value()},
                 {QStringLiteral("KPF_MNINO"), record->fieldByName(QStringLiteral("KPF_MNINO")).value()},
                 {QStringLiteral("MNINO"), record->fieldByName(QStringLiteral("VORNID")).value()}});
}

void TKeepFromRecord::Close()
{
    TQvMSQuery *record = Record();
    if (!Editable()) {
        // Nothing a user without the right typed is kept.
        if (record->isEditing()) record->cancel();
        return;
    }
    try {
        plat::Transaction transaction(*FJail);
        if (record->isEditing()) record->post();
        // Read after the post, so the comparison sees what was stored.
        const QString comments = text(record, "KPFROM_COMMENTS");
        const bool changed = comments != FOpenedComments || text(record, "KeepFromType") != FOpenedType;
        // Emptied comments are not carried over, and a type changed along with them stays out of
        // the mirror row too.
        if (!FDeleted && changed && !comments.isEmpty()) GoLateralTransferComments();
        transaction.commit();
    } catch (...) {
        hmsupport::restoreStoredRow(record);
        throw;
    }
    // Moving the baseline after the commit keeps a second Close from copying the same values
    // again. A failed Close leaves it alone, so the change still counts as one on the next try.
    FOpenedComments = text(record, "KPFROM_COMMENTS");
    FOpenedType = text(record, "KeepFromType");
}

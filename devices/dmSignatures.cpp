/*
 * Stores a signed report as one attachment row plus signature rows that point to it through
 * AttachmentFKey, and reads which reports and signature fields are configured. Configuration
 * queries run over one connection, while the attachment and its signatures use another.
 * SetAttachmentUniqueKey makes an attachment current, and the signature methods then work on
 * whatever rows qrySignature was last opened with. So an attachment must be created or selected
 * before signatures are added or file bytes are loaded, and a column value needs a signature row
 * to be current first.
 */
#include "devices/dmSignatures.h"

#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

QString messageOf(const std::exception &e)
{
    // A pointer dynamic_cast gives null on a mismatch instead of throwing, so each test falls
    // through to the next and what() is the last resort.
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    if (const auto *a = dynamic_cast<const EQvAttachmentError *>(&e)) return a->message();
    return QString::fromUtf8(e.what());
}

// The columns the module itself fills; configuration may not name them.
bool isOwnColumn(const QString &column)
{
    // The comparison ignores case, so "pos" and "POS" are refused just like "Pos".
    for (const char *own : {"UniqueKey", "AttachmentFKey", "Pos", "SignatureType"})
        if (column.compare(QLatin1String(own), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

TdtmSignatures::TdtmSignatures(QObject *parent) : QObject(parent)
{
    // The queries start with no connection and no SQL. The two connection setters supply the
    // first, and each opening method builds its own text.
    qrySignatureReports = newQuery(this, "qrySignatureReports", nullptr, QString());
    qrySignatureReports->setReadOnly(true);
    qrySignatureFields = newQuery(this, "qrySignatureFields", nullptr, QString());
    qrySignatureFields->setReadOnly(true);
    qryAttachment = newQuery(this, "qryAttachment", nullptr, QString());
    qryAttachment->setReadOnly(true);
    qrySignature = newQuery(this, "qrySignature", nullptr, QString());
    // The rows are new and written only here while a signed report is stored.
    qrySignature->SetRecordLocksMake(false);
    for (TQvMSQuery *q : {qrySignatureReports, qrySignatureFields, qryAttachment}) q->SetRecordLocksMake(false);
}

void TdtmSignatures::SetCfgConnection(plat::Connection *cfg)
{
    // Both queries are closed before the switch so that no rows of the old connection stay
    // visible. Nothing is reopened here; the next report lookup does that.
    m_cfg = cfg;
    qrySignatureReports->close();
    qrySignatureFields->close();
    qrySignatureReports->setConnection(cfg);
    qrySignatureFields->setConnection(cfg);
}

void TdtmSignatures::SetConnection(plat::Connection *connection)
{
    m_connection = connection;
    qryAttachment->close();
    qrySignature->close();
    qryAttachment->setConnection(connection);
    qrySignature->setConnection(connection);
}

void TdtmSignatures::SetAttachmentTableName(const QString &name)
{
    // A table name cannot be bound as a parameter and goes into the SQL text, so it is checked
    // first. A query that is already open keeps its old text until it is reopened.
    m_attachmentTableName = CheckedIdentifier(name, QStringLiteral("The attachment table"));
}

void TdtmSignatures::SetSignatureTableName(const QString &name)
{
    m_signatureTableName = CheckedIdentifier(name, QStringLiteral("The signature table"));
}

void TdtmSignatures::SetAttachedToFKeyFields(const QString &names)
{
    // The names are gathered in a local list, so an exception on a later name leaves the previous
    // key columns in place.
    QStringList fields;
    for (const QString &f : names.split(u';')) fields << CheckedIdentifier(f, QStringLiteral("The owner key column"));
    m_owner.fields = fields;
}

void TdtmSignatures::SetAttachedToFKey(const QString &value)
{
    // The values pair up with the key columns by position: "12;A" becomes the two values 12 and A.
    // Only the signature rows are cleared here; the current attachment key keeps its value.
    m_attachedToFKey = value;
    m_owner.values = value.isEmpty() ? QStringList() : value.split(u';');
    ClearSignatures();
}

void TdtmSignatures::requireStorage() const
{
    if (!m_connection) throw plat::DbError(QStringLiteral("The signature storage has no database connection."));
}

void TdtmSignatures::SetAttachmentUniqueKey(const QString &key)
{
    requireStorage();
    // The key must be stored before reopenSignatures runs, because that method binds the member
    // and takes no key of its own.
    m_attachmentUniqueKey = key;
    qryAttachment->close();
    qryAttachment->setSql(QStringLiteral("SELECT * FROM %1 WHERE UniqueKey = :UniqueKey").arg(m_attachmentTableName));
    qryAttachment->paramByName(QStringLiteral("UniqueKey")).value = key;
    qryAttachment->open();
    reopenSignatures(SignatureRows::OfAttachment);
}

// Opens the signature rows in one of three ways. None adds "1 = 2", giving an open query with
// columns but no rows; OfAttachment takes every row of the current attachment; ByPosition narrows
// that further, for example to type 1 at position 2. Without a connection it returns quietly, so
// an owner key can be set before the connection.
void TdtmSignatures::reopenSignatures(SignatureRows rows, int pos, int type)
{
    if (!m_connection) return;
    QString where = QStringLiteral(" AND 1 = 2");
    if (rows != SignatureRows::None) where = QStringLiteral(" AND AttachmentFKey = :AttachmentFKey");
    if (rows == SignatureRows::ByPosition) where += QStringLiteral(" AND SignatureType = :SignatureType AND Pos = :Pos");
    qrySignature->close();
    qrySignature->setSql(QStringLiteral("SELECT * FROM %1 WHERE 1 = 1%2").arg(m_signatureTableName, where));
    qrySignature->setUpdateTable(m_signatureTableName);
    qrySignature->setKeyFields(QStringLiteral("UniqueKey"));
    // Parameters are bound only in the modes whose SQL text names them.
    if (rows != SignatureRows::None) qrySignature->paramByName(QStringLiteral("AttachmentFKey")).value = m_attachmentUniqueKey;
    if (rows == SignatureRows::ByPosition) {
        qrySignature->paramByName(QStringLiteral("SignatureType")).value = type;
        qrySignature->paramByName(QStringLiteral("Pos")).value = pos;
    }
    qrySignature->open();
}

void TdtmSignatures::SetShowNonCapturedSignatures(bool on)
{
    if (on == m_showNonCaptured) return;
    m_showNonCaptured = on;
    // The state is read before closing, so a field list that was open comes back with the new
    // filter and a closed one stays closed.
    const bool wasOpen = qrySignatureFields->isActive();
    qrySignatureFields->close();
    if (wasOpen) reopenFields();
}

void TdtmSignatures::SetExcludeSignatureTypes(const QString &types)
{
    // " 3;;07" is kept as 3 and 7 and later becomes "NOT IN (3, 7)". One bad entry throws before
    // the member changes, so the earlier exclusions survive. An empty string removes all
    // exclusions.
    QStringList kept;
    for (const QString &t : types.split(u';', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int type = t.trimmed().toInt(&ok);
        if (!ok) throw plat::DbError(QStringLiteral("\"%1\" is no signature type.").arg(t));
        kept << QString::number(type);
    }
    m_excludeSignatureTypes = kept;
    if (qrySignatureFields->isActive()) reopenFields();
}

// The column name in where goes straight into the SQL text, so callers must pass fixed names, as
// both do here; only the value is bound. The field list is reopened last because it depends on the
// report row just loaded.
void TdtmSignatures::openReports(const QString &where, const QVariant &value)
{
    if (!m_cfg) throw plat::DbError(QStringLiteral("The signature configuration has no database connection."));
    qrySignatureReports->close();
    qrySignatureReports->setSql(QStringLiteral("SELECT * FROM CFG.CfgSignatureReports WHERE 1 = 1 AND %1 = :Value ORDER BY ReportName").arg(where));
    qrySignatureReports->paramByName(QStringLiteral("Value")).value = value;
    qrySignatureReports->open();
    reopenFields();
}

void TdtmSignatures::reopenFields()
{
    // The excluded types are whole numbers checked when set.
    const QString exclude = m_excludeSignatureTypes.isEmpty()
                                ? QString()
                                : QStringLiteral(" AND SignatureType NOT IN (%1)").arg(m_excludeSignatureTypes.join(QStringLiteral(", ")));
    qrySignatureFields->close();
    qrySignatureFields->setSql(
        QStringLiteral("SELECT UniqueKey, ReportTypeFKey, Pos, Caption, DeviceType, SignatureField, BindingField, SignatureType, "
                       "ComPort, Capture FROM CFG.CfgSignatureFields WHERE ReportTypeFKey = :ReportKey "
                       "AND ((:ShowNonCapturedSignatures = 1) OR (Capture = 1))%1 ORDER BY Pos")
            .arg(exclude));
    // The report key is read only from an open list that has a row; otherwise an empty key is
    // bound.
    const bool haveReport = qrySignatureReports->isActive() && !qrySignatureReports->isEmpty();
    qrySignatureFields->paramByName(QStringLiteral("ReportKey")).value =
        haveReport ? qrySignatureReports->fieldByName(QStringLiteral("UniqueKey")).asString() : QString();
    // With 1 the first half of the OR holds for each row and Capture no longer matters; with 0
    // only rows with Capture = 1 remain.
    qrySignatureFields->paramByName(QStringLiteral("ShowNonCapturedSignatures")).value = m_showNonCaptured ? 1 : 0;
    qrySignatureFields->open();
}

// Answers false both for an unknown report and for one not marked as used. As a side effect the
// report and its fields stay open for the caller to read.
bool TdtmSignatures::ReportsUsed(const QString &ReportKey)
{
    openReports(QStringLiteral("UniqueKey"), ReportKey);
    return !qrySignatureReports->isEmpty() && qrySignatureReports->fieldByName(QStringLiteral("Used")).asBoolean();
}

void TdtmSignatures::ListReportsByGroup(const QString &ProgramGroup) { openReports(QStringLiteral("ProgramGroup"), ProgramGroup); }

bool TdtmSignatures::AddSignatureDataSets(const QList<plat::Dataset *> &aDataSets)
{
    try {
        // The new list replaces the earlier one. The sets are not owned: a QPointer turns null
        // when its set is destroyed, and refreshing then skips it.
        m_signatureDataSets.clear();
        for (plat::Dataset *ds : aDataSets) m_signatureDataSets << QPointer<plat::Dataset>(ds);
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(messageOf(e) + QStringLiteral(" / Procedure : TdtmSignatures.AddSignatureDataSets"));
        return false;
    }
}

void TdtmSignatures::RefreshSignatureDataSets()
{
    for (const QPointer<plat::Dataset> &ds : std::as_const(m_signatureDataSets)) {
        if (!ds || !ds->isActive()) continue;
        if (ds->connection()) {
            ds->refresh();
            continue;
        }
        // In-memory sets take the signature rows column by column, by name.
        ds->emptyDataSet();
        // With no open signature query the in-memory set simply stays empty.
        if (!qrySignature->isActive()) continue;
        for (int row = 0; row < qrySignature->rowCountForView(); ++row) {
            // The values must line up with the set's field positions, so fields that hold no data
            // or have no namesake still get a null. For fields Pos and Note over a row with Pos 2
            // and no Note column, the list is 2, null.
            QVariantList values;
            for (int i = 0; i < ds->fieldCount(); ++i) {
                const plat::Field &f = ds->field(i);
                if (f.kind() != plat::FieldKind::Data) {
                    values << QVariant();
                    continue;
                }
                const plat::Field *source = qrySignature->findField(f.name());
                values << (source ? qrySignature->valueAt(row, source->index()) : QVariant());
            }
            ds->appendRecord(values);
        }
        ds->first();
    }
}

void TdtmSignatures::ClearSignatures()
{
    // The query is emptied first because the refresh copies its rows into the in-memory sets.
    reopenSignatures(SignatureRows::None);
    RefreshSignatureDataSets();
}

bool TdtmSignatures::CreateAttachmentRecord()
{
    try {
        requireStorage();
        TAttachmentStore store(*m_connection, m_attachmentTableName);
        // The new row becomes current at once, so signatures and file bytes added next belong to
        // it.
        SetAttachmentUniqueKey(store.createRow(m_owner, m_userFKey));
        return true;
    } catch (const std::exception &) {
        plat::Prompt::current().error(QStringLiteral("The attachement record could not be created."));
        return false;
    }
}

void TdtmSignatures::removeAttachment(const QString &key)
{
    // Both deletions share one transaction, so that no signature rows are left pointing to a
    // removed attachment.
    plat::Transaction tx(*m_connection);
    m_connection->session().fetchAll(QStringLiteral("DELETE FROM %1 WHERE AttachmentFKey = ?").arg(m_signatureTableName), {key});
    TAttachmentStore(*m_connection, m_attachmentTableName).removeRow(key);
    tx.commit();
}

bool TdtmSignatures::LoadAttachmentFromFile(const QString &AFileName, bool bDelete)
{
    requireStorage();
    TAttachmentStore store(*m_connection, m_attachmentTableName);
    const QString key = m_attachmentUniqueKey;
    // A missing row answers false without a message and changes nothing, unlike the failure below,
    // which removes the row and tells the user.
    if (key.isEmpty() || !store.rowExists(key)) return false;
    try {
        QFile file(AFileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EQvAttachmentError(QStringLiteral("The file \"%1\" could not be opened: %2").arg(AFileName, file.errorString()));
        // The file name and the bytes are committed together, so a row never carries the name of
        // one file and the content of another.
        plat::Transaction tx(*m_connection);
        store.setFileName(key, QFileInfo(AFileName).fileName());
        store.writeBytes(key, file, file.size(), {}, this);
        tx.commit();
    } catch (const std::exception &) {
        // No half-made signed report: the row goes with its signature rows.
        try {
            // Leaving the try block has already destroyed the first transaction, so the removal
            // runs in its own. An error here is dropped so that the user still gets the message
            // about the file.
            removeAttachment(key);
        } catch (const std::exception &) {
        }
        qrySignature->close();
        plat::Prompt::current().error(QStringLiteral("File cannot be opened. It is most likely used by another application."));
        return false;
    }
    // The source is deleted only after the commit, and the QFile has gone out of scope by then, so
    // its handle is closed.
    if (bDelete) QFile::remove(AFileName);
    SetAttachmentUniqueKey(key);
    return true;
}

bool TdtmSignatures::CreateSignatureRecord(int iPos, int iSignatureType)
{
    try {
        requireStorage();
        // The query may still be closed or narrowed to one position, so it is reopened over the
        // whole attachment before appending.
        reopenSignatures(SignatureRows::OfAttachment);
        qrySignature->append();
        try {
            qrySignature->fieldByName(QStringLiteral("UniqueKey")).setValue(GetUniqueID());
            qrySignature->fieldByName(QStringLiteral("AttachmentFKey")).setValue(m_attachmentUniqueKey);
            qrySignature->fieldByName(QStringLiteral("Pos")).setValue(iPos);
            qrySignature->fieldByName(QStringLiteral("SignatureType")).setValue(iSignatureType);
            qrySignature->post();
        } catch (...) {
            // An unfinished row is cancelled before the error travels on to the outer handler,
            // which shows the message and answers false.
            if (qrySignature->isEditing()) qrySignature->cancel();
            throw;
        }
        return true;
    } catch (const std::exception &) {
        plat::Prompt::current().error(QStringLiteral("The signature record could not be created."));
        return false;
    }
}

bool TdtmSignatures::FilterSignatureRecordByPos(int iPos, int iSignatureType)
{
    // The query stays narrowed afterwards, so SetSignatureValue writes to the row found here and a
    // refresh copies only the matching rows.
    reopenSignatures(SignatureRows::ByPosition, iPos, iSignatureType);
    return !qrySignature->isEmpty();
}

void TdtmSignatures::SetSignatureValue(const QString &column, const QVariant &value)
{
    // A closed query or unknown column gives null, which is tested first so that kind() is never
    // called on it.
    const plat::Field *field = qrySignature->isActive() ? qrySignature->findField(column) : nullptr;
    if (!field || isOwnColumn(column) || field->kind() != plat::FieldKind::Data)
        throw plat::DbError(QStringLiteral("The signature table %1 has no column \"%2\" for signatures.").arg(m_signatureTableName, column));
    if (qrySignature->isEmpty()) throw plat::DbError(QStringLiteral("There is no signature row to write."));
    qrySignature->edit();
    try {
        qrySignature->fieldByName(column).setValue(value);
        qrySignature->post();
    } catch (...) {
        // Cancelling ends the edit before the exception reaches the caller; this method shows no
        // message itself.
        qrySignature->cancel();
        throw;
    }
}

namespace {
QPointer<TdtmSignatures> g_signatures;
}

TdtmSignatures *dtmSignatures()
{
    // The application object owns the module and deletes it at exit. The QPointer turns null on
    // any deletion, so a call after FreeSignatures builds a fresh module whose connections and
    // keys must be set again.
    if (!g_signatures) g_signatures = new TdtmSignatures(QCoreApplication::instance());
    return g_signatures;
}

// Deleting a null pointer does nothing, so this may be called before first use or twice.
void FreeSignatures() { delete g_signatures.data(); }

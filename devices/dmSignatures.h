#pragma once

#include "devices/utAttachmentStore.h"
#include "foundation/QvMSAccess.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

// Signed reports: which reports take signatures and the signatures of each
// (configuration), a signed report stored as one attachment row with one
// signature row per signature, and the in-memory signature datasets of the
// report modules, which the module fills from the stored rows.
class TdtmSignatures : public QObject {
    Q_OBJECT
public:
    explicit TdtmSignatures(QObject *parent = nullptr);

    // The configuration database (CFG).
    plat::Connection *CfgConnection() const { return m_cfg; }
    void SetCfgConnection(plat::Connection *cfg);
    // The database of the attachment and signature tables.
    plat::Connection *Connection() const { return m_connection; }
    void SetConnection(plat::Connection *connection);
    QString AttachmentTableName() const { return m_attachmentTableName; }
    void SetAttachmentTableName(const QString &name);
    QString SignatureTableName() const { return m_signatureTableName; }
    void SetSignatureTableName(const QString &name);
    QString AttachedToFKey() const { return m_attachedToFKey; }
    // The owner's key values (";"-separated); empties every registered dataset.
    void SetAttachedToFKey(const QString &value);
    QString AttachedToFKeyFields() const { return m_owner.fields.join(u';'); }
    void SetAttachedToFKeyFields(const QString &names);
    QString UserFKey() const { return m_userFKey; }
    void SetUserFKey(const QString &key) { m_userFKey = key; }
    QString AttachmentUniqueKey() const { return m_attachmentUniqueKey; }
    // Opens the attachment row and the signature rows that follow it.
    void SetAttachmentUniqueKey(const QString &key);
    bool ShowNonCapturedSignatures() const { return m_showNonCaptured; }
    void SetShowNonCapturedSignatures(bool on);
    QString ExcludeSignatureTypes() const { return m_excludeSignatureTypes.join(u';'); }
    // Signature types left out of the field list, ";"-separated whole numbers.
    void SetExcludeSignatureTypes(const QString &types);

    // True when the report's row exists and is marked used.
    bool ReportsUsed(const QString &ReportKey);
    void ListReportsByGroup(const QString &ProgramGroup);

    // The registered datasets become exactly these (not owned).
    bool AddSignatureDataSets(const QList<plat::Dataset *> &aDataSets);
    const QList<QPointer<plat::Dataset>> &SignatureDataSets() const { return m_signatureDataSets; }
    // Refills every open registered dataset from the signature rows.
    void RefreshSignatureDataSets();
    // No signature rows: the registered datasets become empty.
    void ClearSignatures();

    bool CreateAttachmentRecord();
    // The file's bytes into the attachment row, the file deleted afterwards
    // when asked. A failure removes the attachment row with its bytes and
    // signature rows.
    bool LoadAttachmentFromFile(const QString &AFileName, bool bDelete);
    // A new signature row of the attachment, left current for the caller to
    // fill (SetSignatureValue).
    bool CreateSignatureRecord(int iPos, int iSignatureType);
    // Makes the attachment's signature row of that position and type current.
    bool FilterSignatureRecordByPos(int iPos, int iSignatureType);
    // Writes a column of the current signature row; the column (named by the
    // configuration) must be one of the signature table's.
    void SetSignatureValue(const QString &column, const QVariant &value);

    TQvMSQuery *qrySignatureReports = nullptr;
    TQvMSQuery *qrySignatureFields = nullptr;
    TQvMSQuery *qryAttachment = nullptr;
    TQvMSQuery *qrySignature = nullptr;

private:
    enum class SignatureRows { None, OfAttachment, ByPosition };
    void requireStorage() const;
    void openReports(const QString &where, const QVariant &value);
    void reopenFields();
    void reopenSignatures(SignatureRows rows, int pos = 0, int type = 0);
    void removeAttachment(const QString &key);

    plat::Connection *m_cfg = nullptr;
    plat::Connection *m_connection = nullptr;
    QString m_attachmentTableName = QStringLiteral("HMAttachments");
    QString m_signatureTableName = QStringLiteral("HMSignatures");
    QString m_attachedToFKey;
    TAttachmentOwner m_owner;
    QString m_userFKey;
    QString m_attachmentUniqueKey;
    bool m_showNonCaptured = false;
    QStringList m_excludeSignatureTypes;
    QList<QPointer<plat::Dataset>> m_signatureDataSets;
};

// The application's one signatures module, made on first use.
TdtmSignatures *dtmSignatures();
// Frees it (the end of the run, tests).
void FreeSignatures();

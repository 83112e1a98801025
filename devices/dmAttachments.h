#pragma once

#include "devices/utAttachmentInfo.h"
#include "devices/utAttachmentStore.h"
#include "foundation/QvMSAccess.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

// An address of an address row that could not be opened.
class EQvURLOpenError : public EQvAttachmentError {
public:
    using EQvAttachmentError::EQvAttachmentError;
};

// The attachments of one owner record: lists them, adds rows from files,
// pictures and web addresses, writes and reads their bytes a chunk at a time,
// saves them to files and folders and opens them in the desktop's program
// through a read-only copy. The frame that shows them owns one module.
class TdtmAttachments : public QObject {
    Q_OBJECT
public:
    explicit TdtmAttachments(QObject *parent = nullptr);
    ~TdtmAttachments() override;

    plat::Connection *Connection() const { return m_connection; }
    void SetConnection(plat::Connection *connection);
    QString TableName() const { return m_tableName; }
    // A plain table name; its bytes live in the table of the same name plus "Chunks".
    void SetTableName(const QString &name);
    QString AttachedToFKey() const { return m_attachedToFKey; }
    // Empty closes the list; otherwise the ";"-separated values select the
    // owner's rows over the key columns and the list opens.
    void SetAttachedToFKey(const QString &value);
    QString AttachedToFKeyFields() const { return m_owner.fields.join(u';'); }
    void SetAttachedToFKeyFields(const QString &names);
    QString UserFKey() const { return m_userFKey; }
    void SetUserFKey(const QString &key) { m_userFKey = key; }
    QString AdditionalFieldsForDisplay() const { return m_additionalFields.join(u';'); }
    void SetAdditionalFieldsForDisplay(const QString &names);

    int RecordCount() const;
    bool DataSetActive() const;
    // Built from the list on first read after each change.
    const TQvAttachmentInfoList &AttachmentList();
    // The list's current row; nullptr when there is none.
    TQvAttachmentInfo *CurrentAttachment();

    // A new empty row of the owner; answers its key.
    QString CreateAttachmentRecord();
    // The file's bytes into the row (its name without folder as FileName);
    // false when there is no such row. The name and bytes change together.
    bool LoadAttachmentFromFile(const QString &AUniqueKey, const QString &AFileName, const TQvProgressEvent &AOnProgress = {});
    // A new row with the file's bytes, all in one transaction: answers the key.
    QString AddAttachmentFromFile(const QString &AFileName, const TQvProgressEvent &AOnProgress = {});
    // The row's bytes into the file (created or overwritten; an empty
    // attachment gives an empty file); false when there is no such row.
    bool SaveAttachmentToFile(const QString &AUniqueKey, const QString &AFileName, const TQvProgressEvent &AOnProgress = {});
    // The rows into a folder under their cleaned names, made unique when asked;
    // true when at least one file was written.
    bool SaveAttachmentsToFolder(const QStringList &AUniqueKeys, const QString &APath, bool AMakeFileNamesUnique,
                                 const TQvProgressEvent &AOnProgress = {});
    bool SaveAttachmentsToFolder(const TQvAttachmentInfoList &AAttachments, const QString &APath, bool AMakeFileNamesUnique,
                                 const TQvProgressEvent &AOnProgress = {});
    // Opens the row in the desktop's program: an address row's web address, or
    // a read-only copy of the file. Addresses that are no web pages and files
    // that run code open only after the officer agrees.
    void OpenAttachment(const QString &AUniqueKey, const TQvProgressEvent &AOnProgress = {});
    // A row holding an Internet shortcut to the address; answers the key.
    QString AddURLAttachment(const QString &AURL);
    // A row holding the JPEG bytes of a picture; answers the key.
    QString AddImageAttachment(const QByteArray &AJPEGBytes, const QString &AFileName);
    // Removes the row and its bytes.
    void DeleteAttachment(const QString &AUniqueKey);

    void RefreshDataSet();
    bool LocateAttachment(const QString &AUniqueKey);
    // Without the characters \ / : * ? < > |.
    static QString CleanFileName(const QString &AFileName);
    // "n bytes", "n.nn KB", "n.nn MB" right-aligned in 15, or "n GB".
    static QString SizeDisplay(qint64 bytes);
    // The name a stored file gets in a folder: cleaned, and a name that would
    // mean the folder itself or its parent replaced by one made from the key.
    static QString SafeFileName(const QString &fileName, const QString &uniqueKey);
    // The name with " (2)", " (3)", ... before the extension while a file of it exists.
    static QString GetUniqueFileName(const QString &FileName);

    TQvMSQuery *qryAttachmentList = nullptr;
    // The file-type icons of the list; index 0 is the empty icon.
    QList<QIcon> ilAttachmentIcons;

signals:
    void OnAttachmentBeforeInsert();
    void OnAttachmentAdded(const QString &uniqueKey);
    void OnAttachmentBeforeDelete(const QString &uniqueKey);
    void OnAttachmentsUpdated();

private:
    TAttachmentStore store();
    void requireConnection() const;
    void reopenList();
    void listChanged();
    int iconIndex(const QString &fileName);
    QString tempFolder();
    void openUrl(const QUrl &url, const QString &address);

    plat::Connection *m_connection = nullptr;
    QString m_tableName = QStringLiteral("HMAttachments");
    QString m_attachedToFKey;
    TAttachmentOwner m_owner;
    QString m_userFKey;
    QStringList m_additionalFields;
    TQvAttachmentInfoList m_attachmentList;
    bool m_listBuilt = false;
    std::unique_ptr<TQvAttachmentInfo> m_currentAttachment;
    QHash<QString, int> m_iconTypes; // upper-case extension -> icon index
    QStringList m_tempFiles;
    std::unique_ptr<QTemporaryDir> m_tempArea;
};

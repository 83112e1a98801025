#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QObject;

// Progress of a chunked attachment transfer: who reports, the part done in
// percent (truncated) and a message.
using TQvProgressEvent = std::function<void(QObject *Sender, quint8 APercentDone, const QString &AMsg)>;

// An attachment that cannot be read, written or opened; the text is for people.
class EQvAttachmentError : public std::runtime_error {
public:
    explicit EQvAttachmentError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The owner of attachment rows: key columns and their values, both given as
// ";"-separated lists. Column names must be plain identifiers; values are
// always bound.
struct TAttachmentOwner {
    QStringList fields{QStringLiteral("AttachedToFKey")};
    QStringList values;

    // Throws DbError for a column that is no identifier or when the counts differ:
    // fewer values than columns would list other owners' rows too.
    void check() const;
    // " AND A = ? AND B = ?" with the values in order.
    QString whereText() const;
};

// A table or column name the program builds SQL from: letters, digits and
// underscores, not starting with a digit. Throws DbError otherwise.
QString CheckedIdentifier(const QString &name, const QString &what);

// The bytes of attachment rows. A row of the attachment table holds the
// file's name and length; its bytes sit in "<table>Chunks", one row per
// 512,000 bytes, so that no file ever travels whole: writing and reading go a
// chunk at a time through one buffer.
class TAttachmentStore {
public:
    static constexpr qint64 kChunkSize = 512000;
    static inline const QString kProgressMessage = QStringLiteral("Processing attachment...");

    TAttachmentStore(plat::Connection &connection, const QString &tableName);

    QString tableName() const { return m_table; }
    QString chunkTableName() const { return m_table + QStringLiteral("Chunks"); }

    // A new, empty row of the owner; answers its key.
    QString createRow(const TAttachmentOwner &owner, const QString &userKey, const QString &fileName = {});
    bool rowExists(const QString &key);
    // The stored length in bytes; -1 without the row.
    qint64 size(const QString &key);
    // Replaces the row's bytes with everything `source` gives, in chunks, with
    // progress before each chunk; the length written is stored. In one
    // transaction (nested in the caller's): a failure leaves the bytes as they were.
    qint64 writeBytes(const QString &key, QIODevice &source, qint64 expectedSize, const TQvProgressEvent &progress,
                      QObject *sender);
    // Appends the row's bytes to `target` chunk by chunk, with progress before each.
    void readBytes(const QString &key, QIODevice &target, const TQvProgressEvent &progress, QObject *sender);
    // The whole attachment in memory: for the small ones (address rows).
    QByteArray readAll(const QString &key);
    // Removes the row and its bytes.
    void removeRow(const QString &key);
    void setFileName(const QString &key, const QString &fileName);
    // The column holds 75 characters: a longer name keeps its extension.
    static constexpr int kFileNameLength = 75;
    static QString fittedFileName(const QString &fileName);

private:
    plat::Connection &m_connection;
    QString m_table;
};

/*
 * Stores each attachment as one row with its name and length, plus numbered chunk rows in a second
 * table. createRow makes the row with length 0 and answers the key that the other calls take.
 * writeBytes replaces the chunks and then records the length, which readBytes relies on to know
 * when to stop. Table and owner column names go into the SQL text itself, so they pass
 * CheckedIdentifier first, while values are bound.
 */
#include "devices/utAttachmentStore.h"

#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"

#include <QRegularExpression>

QString CheckedIdentifier(const QString &name, const QString &what)
{
    // One leading character and up to 62 more make 63 at most; the name is trimmed first, so
    // spaces around it are accepted.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    const QString n = name.trimmed();
    if (!identifier.match(n).hasMatch())
        throw plat::DbError(QStringLiteral("%1 \"%2\" is not a valid name.").arg(what, name));
    return n;
}

void TAttachmentOwner::check() const
{
    if (fields.isEmpty()) throw plat::DbError(QStringLiteral("The attachments have no owner key column."));
    // The trimmed result is dropped here and the fields stay as given, which is why whereText and
    // createRow trim them again.
    for (const QString &f : fields) CheckedIdentifier(f, QStringLiteral("The owner key column"));
    if (values.size() != fields.size())
        throw plat::DbError(QStringLiteral("The owner key has %1 value(s) for %2 key column(s).")
                                .arg(values.size())
                                .arg(fields.size()));
}

QString TAttachmentOwner::whereText() const
{
    check();
    QString where;
    // Each part starts with AND, so the text must follow a condition that is already in the
    // statement.
    for (const QString &f : fields) where += QStringLiteral(" AND %1 = ?").arg(f.trimmed());
    return where;
}

TAttachmentStore::TAttachmentStore(plat::Connection &connection, const QString &tableName)
    : m_connection(connection), m_table(CheckedIdentifier(tableName, QStringLiteral("The attachment table")))
{
}

QString TAttachmentStore::createRow(const TAttachmentOwner &owner, const QString &userKey, const QString &fileName)
{
    // Must come before the loop below, which reads values by the index of the fields.
    owner.check();
    const QString key = GetUniqueID();
    QStringList columns{QStringLiteral("UniqueKey")};
    QVariantList values{key};
    for (int i = 0; i < owner.fields.size(); ++i) {
        columns << owner.fields.at(i).trimmed();
        values << owner.values.at(i);
    }
    columns << QStringLiteral("AddedByFKey") << QStringLiteral("DateAdded") << QStringLiteral("AttachmentSize");
    values << userKey << plat::Clock::current().now() << qlonglong(0);
    // Only a null name leaves the column out; an empty one that is not null is stored.
    if (!fileName.isNull()) {
        columns << QStringLiteral("FileName");
        values << fittedFileName(fileName);
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    m_connection.session().exec(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        values);
    return key;
}

// An empty attachment has size 0 and so exists; only -1 means there is no row.
bool TAttachmentStore::rowExists(const QString &key) { return size(key) >= 0; }

qint64 TAttachmentStore::size(const QString &key)
{
    const auto rows = m_connection.session().fetchAll(
        QStringLiteral("SELECT AttachmentSize FROM %1 WHERE UniqueKey = ?").arg(m_table), {key});
    if (rows.rows.isEmpty()) return -1;
    return rows.rows.first().first().toLongLong();
}

QString TAttachmentStore::fittedFileName(const QString &fileName)
{
    if (fileName.size() <= kFileNameLength) return fileName;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // An extension counts only up to 16 characters with its dot, and a dot in first place starts
    // none. An 80-character name ending in ".jpeg" keeps its first 70 characters and the 5 of the
    // extension.
    const QString extension = dot > 0 && fileName.size() - dot <= 16 ? fileName.mid(dot) : QString();
    return fileName.left(kFileNameLength - extension.size()) + extension;
}

void TAttachmentStore::setFileName(const QString &key, const QString &fileName)
{
    m_connection.session().fetchAll(QStringLiteral("UPDATE %1 SET FileName = ? WHERE UniqueKey = ?").arg(m_table),
                                    {fittedFileName(fileName), key});
}

qint64 TAttachmentStore::writeBytes(const QString &key, QIODevice &source, qint64 expectedSize,
                                    const TQvProgressEvent &progress, QObject *sender)
{
    plat::Session &session = m_connection.session();
    plat::Transaction tx(session);
    session.fetchAll(QStringLiteral("DELETE FROM %1 WHERE AttachmentFKey = ?").arg(chunkTableName()), {key});
    const QString insert = QStringLiteral("INSERT INTO %1 (AttachmentFKey, ChunkNo, Bytes) VALUES (?, ?, ?)").arg(chunkTableName());
    QByteArray buffer(int(kChunkSize), Qt::Uninitialized);
    qint64 written = 0;
    for (int chunk = 0;; ++chunk) {
        // A short read is not the end: only a read that gives nothing is.
        qint64 got = 0;
        while (got < kChunkSize) {
            const qint64 n = source.read(buffer.data() + got, kChunkSize - got);
            if (n < 0) throw EQvAttachmentError(QStringLiteral("The file could not be read: %1").arg(source.errorString()));
            if (n == 0) break;
            got += n;
        }
        // Ends the loop without storing an empty chunk, also when the source is empty or its
        // length is an exact multiple of the chunk size.
        if (got == 0) break;
        if (progress) {
            // Counts the bytes stored before this chunk: 1,280,000 expected bytes report 0, 40 and
            // 80. The cap is needed because the source may give more than expectedSize, and an
            // unknown size stays at 0.
            const qint64 percent = expectedSize > 0 ? qMin<qint64>(100, written * 100 / expectedSize) : 0;
            progress(sender, quint8(percent), kProgressMessage);
        }
        // The array only points into buffer without copying, so the insert must be done with it
        // before the next round refills it.
        session.fetchAll(insert, {key, chunk, QByteArray::fromRawData(buffer.constData(), int(got))});
        written += got;
    }
    // The length is what was really read, not expectedSize, since readBytes reads until it has
    // this many bytes.
    session.fetchAll(QStringLiteral("UPDATE %1 SET AttachmentSize = ? WHERE UniqueKey = ?").arg(m_table), {written, key});
    tx.commit();
    return written;
}

void TAttachmentStore::readBytes(const QString &key, QIODevice &target, const TQvProgressEvent &progress, QObject *sender)
{
    const qint64 n = size(key);
    if (n < 0) throw EQvAttachmentError(QStringLiteral("Attachment not found"));
    plat::Session &session = m_connection.session();
    const QString select = QStringLiteral("SELECT Bytes FROM %1 WHERE AttachmentFKey = ? AND ChunkNo = ?").arg(chunkTableName());
    qint64 done = 0;
    for (int chunk = 0; done < n; ++chunk) {
        // The offset counts from 1, as the percentage always has.
        if (progress) progress(sender, quint8((done + 1) * 100 / n), kProgressMessage);
        const QByteArray bytes = session.fetchBytes(select, {key, chunk});
        // A missing chunk would leave done unchanged and the loop without an end. The second test
        // stops before anything past the recorded length is written; chunks already written stay
        // in the target.
        if (bytes.isEmpty() || done + bytes.size() > n)
            throw EQvAttachmentError(QStringLiteral("The stored bytes of the attachment are damaged."));
        if (target.write(bytes) != bytes.size())
            throw EQvAttachmentError(QStringLiteral("The file could not be written: %1").arg(target.errorString()));
        done += bytes.size();
    }
}

// An unknown key and an empty attachment both give an empty array; the result is not compared with
// the recorded length.
QByteArray TAttachmentStore::readAll(const QString &key)
{
    QByteArray all;
    const auto rows = m_connection.session().fetchAll(
        QStringLiteral("SELECT Bytes FROM %1 WHERE AttachmentFKey = ? ORDER BY ChunkNo").arg(chunkTableName()), {key});
    for (const auto &row : rows.rows) all += row.first().toByteArray();
    return all;
}

void TAttachmentStore::removeRow(const QString &key)
{
    plat::Session &session = m_connection.session();
    // One transaction for both deletes, so that a failure between them cannot leave a row without
    // its bytes.
    plat::Transaction tx(session);
    session.fetchAll(QStringLiteral("DELETE FROM %1 WHERE AttachmentFKey = ?").arg(chunkTableName()), {key});
    session.fetchAll(QStringLiteral("DELETE FROM %1 WHERE UniqueKey = ?").arg(m_table), {key});
    tx.commit();
}

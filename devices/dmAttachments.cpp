/*
 * Manages the attachments of one owner record: a read-only list query shows them, while a
 * TAttachmentStore creates, fills, reads and removes the rows. The connection, the table and the
 * owner key columns have to be set before the owner key, because setting that key opens the list.
 * Methods that add, load or delete finish by refreshing the list, which drops the cached info
 * objects and signals the change. Saving writes the bytes to a chosen file; opening saves a
 * viewing copy in a temporary folder and hands it to the desktop, except that a web shortcut is
 * opened by its address.
 */
#include "devices/dmAttachments.h"

#include "devices/utShellOpen.h"
#include "platform/db/DbError.h"
#include "platform/os/IniFile.h"
#include "platform/seam/Prompt.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <QMimeDatabase>

namespace {

// The placeholders take the extra display columns, the table and the owner conditions. "WHERE 1 =
// 1" lets each condition start with AND, and the alias Size is the name the calculated fields and
// infoOf read.
const QString kListSql = QStringLiteral(
    "SELECT Description, FileName, DateAdded, Comments, AttachmentSize AS Size, AddedByFKey, UniqueKey%1 "
    "FROM %2 WHERE 1 = 1%3 ORDER BY FileName");

// Extensions whose icon belongs to the file itself: never cached.
bool ownIcon(const QString &upperExtension) { return upperExtension == u".EXE" || upperExtension == u".ICO"; }

} // namespace

TdtmAttachments::TdtmAttachments(QObject *parent) : QObject(parent)
{
    qryAttachmentList = newQuery(this, "qryAttachmentList", nullptr, QString());
    qryAttachmentList->setReadOnly(true);
    qryAttachmentList->SetRecordLocksMake(false);
    qryAttachmentList->addField(QStringLiteral("SizeDisplay"), plat::DataType::String, plat::FieldKind::Calculated);
    qryAttachmentList->addField(QStringLiteral("IconIndex"), plat::DataType::Integer, plat::FieldKind::Calculated);
    // Both calculated fields derive from columns of the same row: the size as text, and the file
    // name as a position in ilAttachmentIcons.
    qryAttachmentList->onCalcFields = [this](plat::Dataset &ds) {
        ds.fieldByName(QStringLiteral("SizeDisplay")).setValue(SizeDisplay(ds.fieldByName(QStringLiteral("Size")).asInteger()));
        ds.fieldByName(QStringLiteral("IconIndex")).setValue(iconIndex(ds.fieldByName(QStringLiteral("FileName")).asString()));
    };
    const auto changed = [this](plat::Dataset &) { listChanged(); };
    qryAttachmentList->afterOpen = changed;
    qryAttachmentList->afterClose = changed;
    // Position 0 holds an empty icon, which iconIndex answers when the theme has none for a type.
    ilAttachmentIcons << QIcon();
}

TdtmAttachments::~TdtmAttachments()
{
    // The viewing copies go with the module; one still open elsewhere is the
    // desktop's business (the temporary folder removes what is left).
    for (const QString &path : std::as_const(m_tempFiles)) {
        // OpenAttachment made these copies read-only; the owner's write permission is given back
        // before the removal.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(path);
    }
}

void TdtmAttachments::SetConnection(plat::Connection *connection)
{
    m_connection = connection;
    // The list is left closed on the new connection until the owner key is set again.
    qryAttachmentList->close();
    qryAttachmentList->setConnection(connection);
}

void TdtmAttachments::SetTableName(const QString &name)
{
    // The name is put into the SQL text, where a bound parameter cannot stand, so it goes through
    // CheckedIdentifier first.
    m_tableName = CheckedIdentifier(name, QStringLiteral("The attachment table"));
    if (qryAttachmentList->isActive()) reopenList();
}

void TdtmAttachments::SetAttachedToFKeyFields(const QString &names)
{
    // Gathered in a local list, so an exception on a later name leaves the earlier columns in
    // force. The list is not reopened here; the new columns take effect when the key is set.
    QStringList fields;
    for (const QString &f : names.split(u';')) fields << CheckedIdentifier(f, QStringLiteral("The owner key column"));
    m_owner.fields = fields;
}

void TdtmAttachments::SetAttachedToFKey(const QString &value)
{
    m_attachedToFKey = value;
    if (value.isEmpty()) {
        qryAttachmentList->close();
        return;
    }
    // Values pair with the owner columns by position: columns "A;B" with the key "12;3" select
    // rows where A is 12 and B is 3.
    m_owner.values = value.split(u';');
    reopenList();
}

void TdtmAttachments::SetAdditionalFieldsForDisplay(const QString &names)
{
    QStringList fields;
    for (const QString &f : names.split(u';', Qt::SkipEmptyParts))
        fields << CheckedIdentifier(f, QStringLiteral("The display column"));
    m_additionalFields = fields;
    if (qryAttachmentList->isActive()) reopenList();
}

void TdtmAttachments::requireConnection() const
{
    if (!m_connection) throw plat::DbError(QStringLiteral("The attachments have no database connection."));
}

TAttachmentStore TdtmAttachments::store()
{
    requireConnection();
    return TAttachmentStore(*m_connection, m_tableName);
}

void TdtmAttachments::reopenList()
{
    requireConnection();
    m_owner.check();
    QString extra;
    for (const QString &f : std::as_const(m_additionalFields)) extra += QStringLiteral(", ") + f;
    QString where;
    // Builds one condition per owner column with numbered parameters: columns A and B give " AND A
    // = :KEY1 AND B = :KEY2". The loop further down binds the values under the same numbers, so
    // both must count from 1.
    for (int i = 0; i < m_owner.fields.size(); ++i) where += QStringLiteral(" AND %1 = :KEY%2").arg(m_owner.fields.at(i)).arg(i + 1);
    qryAttachmentList->close();
    // The order the list was given (a title click) outlives a change of owner.
    const QString order = qryAttachmentList->sql().isEmpty() ? QString() : qryAttachmentList->orderBy();
    qryAttachmentList->setSql(kListSql.arg(extra, m_tableName, where));
    if (!order.isEmpty()) qryAttachmentList->setOrderBy(order);
    for (int i = 0; i < m_owner.values.size(); ++i)
        qryAttachmentList->paramByName(QStringLiteral("KEY%1").arg(i + 1)).value = m_owner.values.at(i);
    qryAttachmentList->open();
}

void TdtmAttachments::listChanged()
{
    // The cache is emptied before the signal, so a receiver that asks for AttachmentList gets it
    // built from the current rows. Info pointers taken from the list earlier must not be used
    // after this.
    m_attachmentList.Clear();
    m_listBuilt = false;
    emit OnAttachmentsUpdated();
}

void TdtmAttachments::RefreshDataSet()
{
    if (!qryAttachmentList->isActive()) return;
    qryAttachmentList->refresh();
    listChanged();
}

int TdtmAttachments::RecordCount() const { return qryAttachmentList->isActive() ? qryAttachmentList->recordCount() : 0; }

bool TdtmAttachments::DataSetActive() const { return qryAttachmentList->isActive(); }

bool TdtmAttachments::LocateAttachment(const QString &AUniqueKey)
{
    return qryAttachmentList->isActive() && qryAttachmentList->locate(QStringLiteral("UniqueKey"), AUniqueKey);
}

namespace {

std::unique_ptr<TQvAttachmentInfo> infoOf(const plat::Dataset &ds, int row, const QList<QIcon> &icons)
{
    // Reads by row number, so walking through the rows does not move the list's current record.
    const auto at = [&](const char *name) { return ds.valueAt(row, ds.fieldByName(QLatin1String(name)).index()); };
    auto info = std::make_unique<TQvAttachmentInfo>();
    info->UniqueKey = at("UniqueKey").toString();
    info->FileName = at("FileName").toString();
    info->Size = at("Size").toLongLong();
    info->DateAdded = at("DateAdded").toDateTime();
    info->Comments = at("Comments").toString();
    info->AddedByFKey = at("AddedByFKey").toString();
    info->Icon = icons.value(at("IconIndex").toInt());
    return info;
}

} // namespace

const TQvAttachmentInfoList &TdtmAttachments::AttachmentList()
{
    // Built on first request and kept until listChanged clears the flag. The reference returned is
    // to the member itself, so its contents change with the list.
    if (!m_listBuilt && qryAttachmentList->isActive()) {
        m_attachmentList.Clear();
        for (int row = 0; row < qryAttachmentList->rowCountForView(); ++row)
            m_attachmentList.Add(infoOf(*qryAttachmentList, row, ilAttachmentIcons));
        m_listBuilt = true;
    }
    return m_attachmentList;
}

TQvAttachmentInfo *TdtmAttachments::CurrentAttachment()
{
    // The object belongs to this module and lives until the next call, which replaces it. The
    // answer is null when the list is closed or empty.
    m_currentAttachment.reset();
    if (qryAttachmentList->isActive() && !qryAttachmentList->isEmpty())
        m_currentAttachment = infoOf(*qryAttachmentList, qryAttachmentList->currentViewRow(), ilAttachmentIcons);
    return m_currentAttachment.get();
}

int TdtmAttachments::iconIndex(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix.toUpper();
    // The cache is keyed by the upper-case extension with its dot, so "a.pdf" and "B.PDF" share
    // the entry ".PDF". Names without an extension share the empty key.
    if (!ownIcon(extension)) {
        const auto cached = m_iconTypes.constFind(extension);
        if (cached != m_iconTypes.cend()) return *cached;
    }
    // MatchExtension goes by the name alone; the attachment's bytes are in the database and there
    // need be no such file on disk.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    int index = 0;
    if (!icon.isNull()) {
        ilAttachmentIcons << icon;
        index = int(ilAttachmentIcons.size()) - 1;
    }
    // An index of 0 is cached as well, which saves repeating a theme lookup that found nothing.
    if (!ownIcon(extension)) m_iconTypes.insert(extension, index);
    return index;
}

QString TdtmAttachments::CreateAttachmentRecord()
{
    // The two signals enclose the creation of the row alone. OnAttachmentAdded therefore comes
    // before the row has its name and bytes and, in the Add methods, before their transaction
    // commits.
    emit OnAttachmentBeforeInsert();
    const QString key = store().createRow(m_owner, m_userFKey);
    emit OnAttachmentAdded(key);
    return key;
}

bool TdtmAttachments::LoadAttachmentFromFile(const QString &AUniqueKey, const QString &AFileName, const TQvProgressEvent &AOnProgress)
{
    TAttachmentStore bytes = store();
    // An unknown key answers false, while a file that cannot be read throws. Both are settled
    // before the transaction starts, so neither touches the row.
    if (!bytes.rowExists(AUniqueKey)) return false;
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EQvAttachmentError(QStringLiteral("The file \"%1\" could not be opened: %2").arg(AFileName, file.errorString()));
    {
        // The name and the bytes are committed together, so a failed transfer does not leave the
        // new name on the old contents.
        plat::Transaction tx(*m_connection);
        bytes.setFileName(AUniqueKey, QFileInfo(AFileName).fileName());
        bytes.writeBytes(AUniqueKey, file, file.size(), AOnProgress, this);
        tx.commit();
    }
    RefreshDataSet();
    LocateAttachment(AUniqueKey);
    return true;
}

QString TdtmAttachments::AddAttachmentFromFile(const QString &AFileName, const TQvProgressEvent &AOnProgress)
{
    requireConnection();
    QString key;
    {
        // Encloses both the new row and the loading, which opens a transaction of its own inside
        // this one. If the file cannot be opened, the exception leaves before the commit and no
        // empty attachment is kept.
        plat::Transaction tx(*m_connection);
        key = CreateAttachmentRecord();
        LoadAttachmentFromFile(key, AFileName, AOnProgress);
        tx.commit();
    }
    // Repeated after the commit although the loading has refreshed already, so the list shows the
    // committed state with the new row in front.
    RefreshDataSet();
    LocateAttachment(key);
    return key;
}

bool TdtmAttachments::SaveAttachmentToFile(const QString &AUniqueKey, const QString &AFileName, const TQvProgressEvent &AOnProgress)
{
    TAttachmentStore bytes = store();
    // Checked before the file is opened, because opening creates it or empties the one that is
    // there; an unknown key leaves the disk as it was.
    if (!bytes.rowExists(AUniqueKey)) return false;
    // A symbolic link planted under the file's name is never followed: the
    // bytes go to that name in the chosen folder, or nowhere.
    const int fd = ::open(QFile::encodeName(AFileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Copied at once, since later library calls may overwrite errno before the message is
        // built.
        const int error = errno;
        // ELOOP is how O_NOFOLLOW reports that the last part of the path is a symbolic link, which
        // gets its own message.
        if (error == ELOOP)
            throw EQvAttachmentError(QStringLiteral("The file \"%1\" is a symbolic link; an attachment is not saved through a link.")
                                         .arg(AFileName));
        throw EQvAttachmentError(QStringLiteral("The file \"%1\" could not be created: %2").arg(AFileName, QString::fromLocal8Bit(std::strerror(error))));
    }
    QFile file;
    // AutoCloseHandle passes the descriptor to the QFile, which closes it from then on. If this
    // open fails, the descriptor is still ours and is closed by hand.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EQvAttachmentError(QStringLiteral("The file \"%1\" could not be created: %2").arg(AFileName, file.errorString()));
    }
    try {
        bytes.readBytes(AUniqueKey, file, AOnProgress, this);
    } catch (...) {
        // No half-written copy is left looking like the attachment.
        file.close();
        QFile::remove(AFileName);
        throw;
    }
    return true;
}

QString TdtmAttachments::CleanFileName(const QString &AFileName)
{
    QString out = AFileName;
    // Characters are dropped, not replaced: "a/b:c.txt" becomes "abc.txt".
    for (const QChar c : QStringLiteral("\\/:*?<>|")) out.remove(c);
    return out;
}

QString TdtmAttachments::SafeFileName(const QString &fileName, const QString &uniqueKey)
{
    const QString clean = CleanFileName(fileName).trimmed();
    // Cleaning can leave nothing, or a name that means a folder: "../" loses its slash and becomes
    // "..". Such names are replaced by one made from the row's key.
    if (clean.isEmpty() || clean == u"." || clean == u"..") return QStringLiteral("attachment-") + CleanFileName(uniqueKey);
    return clean;
}

namespace {
// Taken: a file, a folder or a symbolic link (also one whose target is missing).
bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
} // namespace

QString TdtmAttachments::GetUniqueFileName(const QString &FileName)
{
    // A free name is returned unchanged; otherwise numbering starts at 2, so a taken "scan.pdf"
    // gives "scan (2).pdf". The number goes before the last extension: "a.tar.gz" gives "a.tar
    // (2).gz".
    if (!nameTaken(FileName)) return FileName;
    const QFileInfo info(FileName);
    const QString folder = info.path();
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
        if (!nameTaken(candidate)) return candidate;
    }
}

bool TdtmAttachments::SaveAttachmentsToFolder(const QStringList &AUniqueKeys, const QString &APath, bool AMakeFileNamesUnique,
                                              const TQvProgressEvent &AOnProgress)
{
    requireConnection();
    // Besides having nothing to save, an empty list would produce "IN ()", which is not valid
    // standard SQL.
    if (AUniqueKeys.isEmpty()) return false;
    QStringList marks;
    QVariantList keys;
    for (const QString &k : AUniqueKeys) {
        marks << QStringLiteral("?");
        keys << k;
    }
    // The fixed order makes the numbering repeatable: of two rows named "scan.pdf" the one added
    // first keeps the name and the later one becomes "scan (2).pdf". Keys without a row are simply
    // absent from the result.
    const auto rows = m_connection->session().fetchAll(
        QStringLiteral("SELECT UniqueKey, FileName FROM %1 WHERE UniqueKey IN (%2) ORDER BY FileName, DateAdded, UniqueKey")
            .arg(m_tableName, marks.join(QStringLiteral(", "))),
        keys);
    const QDir folder(APath);
    // Made absolute and cleaned like the targets below, so that the comparison of folders is
    // between paths of the same form.
    const QString root = QDir::cleanPath(folder.absolutePath());
    bool any = false;
    for (const auto &row : rows.rows) {
        const QString key = row.at(0).toString();
        QString target = QDir::cleanPath(folder.absoluteFilePath(SafeFileName(row.at(1).toString(), key)));
        if (QFileInfo(target).absolutePath() != root) continue; // never outside the chosen folder
        if (AMakeFileNamesUnique) target = GetUniqueFileName(target);
        // True means at least one file was written, not all of them. An exception ends the loop,
        // and the files saved before it stay.
        if (SaveAttachmentToFile(key, target, AOnProgress)) any = true;
    }
    return any;
}

bool TdtmAttachments::SaveAttachmentsToFolder(const TQvAttachmentInfoList &AAttachments, const QString &APath,
                                              bool AMakeFileNamesUnique, const TQvProgressEvent &AOnProgress)
{
    QStringList keys;
    for (const TQvAttachmentInfo *info : AAttachments) keys << info->UniqueKey;
    return SaveAttachmentsToFolder(keys, APath, AMakeFileNamesUnique, AOnProgress);
}

QString TdtmAttachments::tempFolder()
{
    // Created on first use and shared by later viewing copies; QTemporaryDir fills in the XXXXXX
    // and removes the folder when this module is destroyed.
    if (!m_tempArea) {
        m_tempArea = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/parlane-attachments-XXXXXX"));
        if (!m_tempArea->isValid())
            throw EQvAttachmentError(QStringLiteral("The temporary folder could not be created: %1").arg(m_tempArea->errorString()));
    }
    return m_tempArea->path();
}

void TdtmAttachments::openUrl(const QUrl &url, const QString &address)
{
    // Web addresses open without a question. For others the user is asked, and declining returns
    // quietly, without an error.
    if (!ShellOpen::isWebAddress(url) &&
        !plat::Prompt::current().confirm(
            QStringLiteral("The address \"%1\" is not a web page. Opening it may open a file or start a program. "
                           "Do you want to open it?")
                .arg(address),
            plat::Button::No))
        return;
    QString error;
    if (!ShellOpen::open(url, &error)) throw EQvURLOpenError(QStringLiteral("Error opening URL \"%1\": %2").arg(address, error));
}

void TdtmAttachments::OpenAttachment(const QString &AUniqueKey, const TQvProgressEvent &AOnProgress)
{
    requireConnection();
    TAttachmentStore bytes = store();
    const auto rows = m_connection->session().fetchAll(
        QStringLiteral("SELECT FileName FROM %1 WHERE UniqueKey = ?").arg(m_tableName), {AUniqueKey});
    if (rows.rows.isEmpty()) throw EQvAttachmentError(QStringLiteral("Attachment not found"));
    const QString fileName = rows.rows.first().first().toString();

    // A shortcut's address is read from its stored text without writing a viewing copy. If it
    // holds no address, it is opened below like an ordinary file.
    if (QFileInfo(fileName).suffix().compare(u"url", Qt::CaseInsensitive) == 0) {
        const plat::IniFile shortcut = plat::IniFile::fromText(QString::fromUtf8(bytes.readAll(AUniqueKey)));
        const QString address = shortcut.readString(QStringLiteral("InternetShortcut"), QStringLiteral("URL")).trimmed();
        if (!address.isEmpty()) {
            openUrl(QUrl(address), address);
            return;
        }
    }

    // A unique name is needed because an earlier viewing copy of the same attachment may still be
    // in the folder, read-only and perhaps open.
    const QString target = GetUniqueFileName(QDir(tempFolder()).filePath(SafeFileName(fileName, AUniqueKey)));
    if (!SaveAttachmentToFile(AUniqueKey, target, AOnProgress)) return;
    // The copy is for looking at: read-only, never executable.
    QFile::setPermissions(target, QFile::ReadOwner);
    // Recorded before the question below, so the copy is removed with the module even when the
    // user declines to open it.
    m_tempFiles << target;
    if (ShellOpen::isExecutableType(target) &&
        !plat::Prompt::current().confirm(
            QStringLiteral("\"%1\" is a program or script. Opening it may run it. Do you want to open it?").arg(fileName),
            plat::Button::No))
        return;
    QString error;
    if (!ShellOpen::open(QUrl::fromLocalFile(target), &error))
        throw EQvAttachmentError(QStringLiteral("Error opening file \"%1\": %2").arg(target, error));
}

QString TdtmAttachments::AddURLAttachment(const QString &AURL)
{
    requireConnection();
    // The name is the address's last element, as a shortcut file is named
    // (after the last ':', '/' or '\').
    const qsizetype cut = qMax(AURL.lastIndexOf(u':'), qMax(AURL.lastIndexOf(u'/'), AURL.lastIndexOf(u'\\')));
    QString name = CleanFileName(AURL.mid(cut + 1));
    const qsizetype dot = name.lastIndexOf(u'.');
    // The last extension gives way to ".url": an address ending in "/docs/page.html" is stored as
    // "page.url". OpenAttachment recognizes shortcuts by that extension.
    name = (dot >= 0 ? name.left(dot) : name) + QStringLiteral(".url");
    // The section and key names must match those OpenAttachment reads, or the stored address is
    // not found again.
    QByteArray text = QStringLiteral("[%1]\r\n%2=%3").arg(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), AURL).toUtf8();
    QString key;
    {
        plat::Transaction tx(*m_connection);
        TAttachmentStore bytes = store();
        key = CreateAttachmentRecord();
        bytes.setFileName(key, name);
        // The stored name keeps just the address's last element, so the full address is put in the
        // comments, where the list shows it.
        m_connection->session().fetchAll(QStringLiteral("UPDATE %1 SET Comments = ? WHERE UniqueKey = ?").arg(m_tableName),
                                         {AURL, key});
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        bytes.writeBytes(key, buffer, text.size(), {}, this);
        tx.commit();
    }
    RefreshDataSet();
    LocateAttachment(key);
    return key;
}

QString TdtmAttachments::AddImageAttachment(const QByteArray &AJPEGBytes, const QString &AFileName)
{
    requireConnection();
    // A local copy, because a QBuffer takes a pointer to a non-const byte array; it has to outlive
    // the buffer.
    QByteArray jpeg = AJPEGBytes;
    QString key;
    {
        plat::Transaction tx(*m_connection);
        TAttachmentStore bytes = store();
        key = CreateAttachmentRecord();
        // The name is passed on as given; characters unfit for a file name are dropped later, when
        // SafeFileName builds a target.
        bytes.setFileName(key, AFileName);
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::ReadOnly);
        bytes.writeBytes(key, buffer, jpeg.size(), {}, this);
        tx.commit();
    }
    RefreshDataSet();
    LocateAttachment(key);
    return key;
}

void TdtmAttachments::DeleteAttachment(const QString &AUniqueKey)
{
    // Sent while the row still exists, so a receiver can still read the attachment about to go.
    emit OnAttachmentBeforeDelete(AUniqueKey);
    store().removeRow(AUniqueKey);
    RefreshDataSet();
}

QString TdtmAttachments::SizeDisplay(qint64 bytes)
{
    // Two decimals, padded on the left to 15 characters before the unit: 1536 bytes gives "1.50
    // KB" after the padding.
    const auto scaled = [bytes](double unit, const char *name) {
        return QString::number(double(bytes) / unit, 'f', 2).rightJustified(15) + QLatin1String(name);
    };
    // Each limit belongs to the larger unit: 1023 is shown in bytes, 1024 as "1.00 KB" and 1048576
    // as "1.00 MB".
    if (bytes < 1024) return QString::number(bytes).rightJustified(15) + QStringLiteral(" bytes");
    if (bytes < 1048576) return scaled(1024.0, " KB");
    if (bytes < 1073741824) return scaled(1048576.0, " MB");
    // Gigabytes use QString::number's default format of up to six significant digits, without
    // padding: 1610612736 bytes gives "1.5 GB".
    return QString::number(double(bytes) / 1073741824.0) + QStringLiteral(" GB");
}

/*
 * Holds a record lock around the edit and delete steps of datasets and words lock trouble for the
 * person at the screen. An edit takes the row's lock through plat::RecordLocks before the base
 * step runs; a successful post, a cancel, a close or the destructor gives it back. In between,
 * m_lock is the handle (0 for none) and m_lockInfo names the row, and a post asks the lock store
 * whether the lock was lost before it writes. Refusals and losses become EQvDBLockError with a
 * finished message. The rest builds SELECT and ORDER BY text from checked names and creates
 * datasets in code.
 */
#include "foundation/QvMSAccess.h"

#include "foundation/QvErrorLog.h"

#include "platform/db/Metadata.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"
#include "platform/seam/Uncaught.h"

#include <typeinfo>

#include <QRegularExpression>

// ---------------------------------------------------------------- EQvDBLockError

EQvDBLockError::EQvDBLockError(const QString &AMessage, const QString &ADatabaseName, const QString &ATableName,
                               const QString &AUniqueKey, const QString &AComputerName, const QString &AUserName,
                               const QString &AProgramName, const QDateTime &ATimeLocked)
    : plat::DbError(AMessage), DatabaseName(ADatabaseName), TableName(ATableName), UniqueKey(AUniqueKey),
      ComputerName(AComputerName), UserName(AUserName), ProgramName(AProgramName), TimeLocked(ATimeLocked)
{
}

namespace {

// Date and time as the workstation shows them; the time is left out at midnight.
QString dateTimeText(const QDateTime &dt)
{
    // An invalid time gives an empty string, so the message line keeps its label with nothing
    // after it. Otherwise 5 March 2024 at 14:07 reads "3/5/2024 2:07:00 PM", and at midnight just
    // "3/5/2024".
    if (!dt.isValid()) return {};
    if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("M/d/yyyy"));
    return dt.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

} // namespace

// When the holder is not known the text stops after its first sentence, because the fields of
// holder would then print as blank or misleading lines.
QString EQvDBLockError::lockMessage(const plat::RecordLockInfo &holder, bool holderKnown)
{
    QString message = QStringLiteral("The requested lock could not be granted.");
    if (!holderKnown) return message;
    const QString crlf = QStringLiteral("\r\n");
    message += crlf + crlf + QStringLiteral("The record is already being edited.") + crlf
               + QStringLiteral("     User Name: ") + holder.userName + crlf
               + QStringLiteral("     Computer Name: ") + holder.computerName + crlf
               + QStringLiteral("     Program Name: ") + holder.programName + crlf
               + QStringLiteral("     Time Locked: ") + dateTimeText(holder.timeLocked) + crlf
               + QStringLiteral("     Table Name: ") + holder.tableName;
    return message;
}

namespace {

// A record of this program's locks as the officer knows it: as its window
// names it, else by its table and key.
QString recordOf(const plat::RecordLockInfo &mine)
{
    return mine.shownAs.isEmpty() ? QStringLiteral("Table %1, key %2").arg(mine.tableName, mine.uniqueKey) : mine.shownAs;
}

} // namespace

QString EQvDBLockError::lostMessage(const plat::RecordLockInfo &mine, const plat::RecordLockInfo &holder, bool holderKnown)
{
    const QString crlf = QStringLiteral("\r\n");
    QString message = QStringLiteral("The connection to the database server was lost, and with it the lock of a record you are "
                                     "editing. Another workstation has taken the record since.")
                      + crlf + crlf + QStringLiteral("     Record: ") + recordOf(mine);
    if (holderKnown)
        message += crlf + QStringLiteral("     User Name: ") + holder.userName + crlf + QStringLiteral("     Computer Name: ") +
                   holder.computerName + crlf + QStringLiteral("     Program Name: ") + holder.programName + crlf +
                   QStringLiteral("     Time Locked: ") + dateTimeText(holder.timeLocked);
    message += crlf + crlf + QStringLiteral("Your changes to that record cannot be saved: drop them, and open the record again.");
    return message;
}

// The row is identified from mine, this program's own lock, while computer, user, program and time
// come from holder, the workstation that has the record now. Swapping the two would blame the
// wrong side.
EQvDBLockError EQvDBLockError::fromLoss(const plat::RecordLockInfo &mine, const plat::RecordLockInfo &holder, bool holderKnown)
{
    return EQvDBLockError(lostMessage(mine, holder, holderKnown), mine.databaseName, mine.tableName, mine.uniqueKey,
                          holder.computerName, holder.userName, holder.programName, holder.timeLocked);
}

QString EQvDBLockError::lapsedMessage(const QList<plat::RecordLockInfo> &mine)
{
    // A long list (the rows a release holds) is cut: the officer needs to
    // know that records are concerned and which, not every row of them.
    constexpr qsizetype kListed = 5;
    const QString crlf = QStringLiteral("\r\n");
    QString records;
    for (qsizetype i = 0; i < mine.size() && i < kListed; ++i) records += crlf + QStringLiteral("     ") + recordOf(mine.at(i));
    // With 7 lapsed locks, 5 are listed and the last line reads "and 2 more"; with exactly 5 there
    // is no such line.
    if (mine.size() > kListed) records += crlf + QStringLiteral("     and %1 more").arg(mine.size() - kListed);
    return QStringLiteral("The locks of records you are working on lapsed meanwhile:") + records + crlf + crlf
           + QStringLiteral("They have been taken again, but another workstation may have changed these records meanwhile. "
                            "Your changes to a record are saved only if nobody did; otherwise the save tells you what was changed "
                            "there, and you make your changes again on the record as it is stored now.");
}

// Words a save refused because the stored row differs. Who changed it is not known at this point,
// so the computer, user, program and time of the error stay empty.
EQvDBLockError EQvDBLockError::fromChange(const plat::RecordLockInfo &mine, const plat::StoredRowChanged &change)
{
    const QString crlf = QStringLiteral("\r\n");
    plat::RecordLockInfo named = mine;
    // The name carried by the change wins over the one in mine; if both are empty, recordOf falls
    // back to table and key.
    if (!change.record().isEmpty()) named.shownAs = change.record();
    const QString record = crlf + crlf + QStringLiteral("     Record: ") + recordOf(named);
    QString message;
    if (change.deleted()) {
        message = QStringLiteral("Your changes were not saved: another workstation deleted this record while the connection to the "
                                 "database server was lost.")
                  + record + crlf + crlf + QStringLiteral("Drop your changes: the record is no longer stored.");
    } else {
        QString changed = change.changedFields().join(QStringLiteral(", "));
        // Changed fields that are not on screen cannot be named, but must still be mentioned or
        // the list would look complete. Two shown fields and a hidden one give "Name, Rate, and
        // values this window does not show"; a hidden one alone gives just the last phrase,
        // without "and".
        if (change.unshownChanged())
            changed = changed.isEmpty() ? QStringLiteral("values this window does not show")
                                        : changed + QStringLiteral(", and values this window does not show");
        message = QStringLiteral("Your changes were not saved: another workstation changed this record while the connection to the "
                                 "database server was lost.")
                  + record + crlf + QStringLiteral("     Changed there: ") + changed + crlf + crlf
                  + QStringLiteral("So that the other workstation's changes are not overwritten, drop your changes, read the "
                                   "record again as it is stored now and make them again.");
    }
    return EQvDBLockError(message, mine.databaseName, mine.tableName, mine.uniqueKey, {}, {}, {}, {});
}

EQvDBLockError EQvDBLockError::fromRefusal(const plat::RecordLockRefused &refusal)
{
    const plat::RecordLockInfo &h = refusal.holder();
    return EQvDBLockError(lockMessage(h, refusal.holderKnown()), h.databaseName, h.tableName, h.uniqueKey, h.computerName,
                          h.userName, h.programName, h.timeLocked);
}

void RegisterFoundationErrors()
{
    // The initialiser of a static local runs once, so repeated calls to this function do not add
    // the handlers again.
    static const bool registered = [] {
        // typeid on the reference gives the thrown object's real type and compares it exactly: a
        // class derived from EQvDBLockError would not match and needs an entry of its own.
        plat::Uncaught::addPlainError([](const std::exception &e) { return typeid(e) == typeid(EQvDBLockError); });
        // The officer is told a refused statement in the system's own words;
        // the engine's report goes to the error log.
        plat::setEngineErrorLog([](const QString &text, const QString &code) {
            QvErrorLog::append(QString(), QStringLiteral("Database"),
                               code.isEmpty() ? text : text + QStringLiteral(" [") + code + u']', 1);
        });
        return true;
    }();
    (void)registered;
}

// ---------------------------------------------------------------- options

TQvMSDataSetOptions::TQvMSDataSetOptions(plat::Dataset &dataset) : m_dataset(dataset)
{
    m_dataset.setTrimStrings(true);
}

// ---------------------------------------------------------------- record locks on the dataset steps

namespace {

// The row's database and table as the lock store names them: a table written
// with its database ("CFG.CfgReports") is that database's table whichever
// connection reads it, so every workstation names the same row alike.
void lockIdentity(const QString &updateTable, const QString &connectionDatabase, QString *database, QString *table)
{
    // "CFG.CfgReports" splits at the first dot into "CFG" and "CfgReports". The test is > 0
    // because a dot in first place leaves no database name before it.
    const qsizetype dot = updateTable.indexOf(u'.');
    if (dot > 0) {
        const QString db = plat::canonicalDatabaseName(updateTable.left(dot));
        // A prefix that is not a recognised database name stays part of the table name, and the
        // connection's own database is used.
        if (!db.isEmpty()) {
            *database = db;
            *table = updateTable.mid(dot + 1);
            return;
        }
    }
    *database = connectionDatabase;
    *table = updateTable;
}

} // namespace

template <class Base>
TQvRecordLockedDataSet<Base>::TQvRecordLockedDataSet(QObject *parent) : Base(parent), m_options(*this)
{
}

template <class Base>
TQvRecordLockedDataSet<Base>::~TQvRecordLockedDataSet()
{
    // A dataset destroyed in the middle of an edit would otherwise leave its row locked. The
    // lock's name callback also captures this, so the lock must not outlive the object.
    unlockRecord();
}

template <class Base>
void TQvRecordLockedDataSet<Base>::SetRecordLocksMake(bool value)
{
    // Takes effect at the next edit or delete; a lock already held stays until its edit ends.
    m_recordLocksMake = value;
}

template <class Base>
void TQvRecordLockedDataSet<Base>::lockRecord()
{
    // A dataset holds at most the lock of the row it works on.
    unlockRecord();
    // Tested after the release above, so switching locks off cannot leave an earlier row's lock
    // behind.
    if (!m_recordLocksMake) return;
    plat::Field *keyField = this->findField(QStringLiteral("UniqueKey"));
    plat::Connection *connection = this->connection();
    if (!keyField || !connection) return;
    const QString key = keyField->asString();
    const QString updateTable = this->updateTable();
    // A row without a key, or a dataset without a table to write, has nothing to lock.
    if (key.isEmpty() || updateTable.isEmpty()) return;
    QString database, table;
    lockIdentity(updateTable, connection->databaseName(), &database, &table);
    try {
        // The name is passed as a callback, so it can be worked out when it is needed. If acquire
        // throws, m_lock is still 0 from the release above, and later unlock calls do nothing.
        m_lock = plat::RecordLocks::acquire(*connection, database, table, key, [this] { return this->shownRecordName(); });
        // Database and table are kept trimmed and in upper case, the key as it was read. The
        // holder fields and the shown name stay empty; shownLock fills in the name when a message
        // needs it.
        m_lockInfo = plat::RecordLockInfo{database.trimmed().toUpper(), table.trimmed().toUpper(), key, {}, {}, {}, {}};
    } catch (const plat::RecordLockRefused &refused) {
        throw EQvDBLockError::fromRefusal(refused);
    }
}

template <class Base>
plat::RecordLockInfo TQvRecordLockedDataSet<Base>::shownLock() const
{
    plat::RecordLockInfo mine = m_lockInfo;
    mine.shownAs = this->shownRecordName();
    return mine;
}

// Handle 0 means no lock, so calling this twice, or after an edit without a lock, does no harm. It
// is noexcept because the destructor and the catch blocks rely on it.
template <class Base>
void TQvRecordLockedDataSet<Base>::unlockRecord() noexcept
{
    if (m_lock == 0) return;
    plat::RecordLocks::release(m_lock);
    m_lock = 0;
}

template <class Base>
void TQvRecordLockedDataSet<Base>::internalEdit()
{
    // Locking comes before the base step, so a refusal is thrown before the base class has begun
    // its edit. It stands outside the try because a refused lock leaves nothing to release.
    lockRecord();
    try {
        Base::internalEdit();
    } catch (...) {
        // Without this, a base step that fails would keep the row locked although no edit is open.
        unlockRecord();
        throw;
    }
}

template <class Base>
void TQvRecordLockedDataSet<Base>::internalPost()
{
    // Read before the base step, which may change the state; the unlock at the end depends on what
    // the state was on entry.
    const bool editing = this->state() == plat::Dataset::State::Edit;
    // An edit whose lock went to another workstation with a lost connection
    // writes nothing over that workstation's edit.
    plat::RecordLockInfo holder;
    bool holderKnown = false;
    if (editing && m_lock != 0 && plat::RecordLocks::isLost(m_lock, &holder, &holderKnown))
        throw EQvDBLockError::fromLoss(shownLock(), holder, holderKnown);
    try {
        Base::internalPost();
    } catch (const plat::StoredRowChanged &change) {
        // Without a lock, m_lockInfo may be empty or describe an earlier row, so the exception
        // passes on unchanged.
        if (m_lock == 0) throw;
        // Leaving by an exception skips the unlock below: the edit keeps its lock until it is
        // cancelled, closed or posted successfully.
        throw EQvDBLockError::fromChange(m_lockInfo, change);
    }
    if (editing) unlockRecord();
}

// Has three outcomes: false without a lock or while the lock has held throughout, an exception
// when another workstation has the lock now, and true when the lock lapsed and the row may have
// been changed in the gap.
template <class Base>
bool TQvRecordLockedDataSet<Base>::storedRowMayHaveChanged()
{
    if (m_lock == 0) return false;
    // The connection may have been found lost by the write itself: a lock
    // another workstation took in the gap refuses it as above.
    plat::RecordLockInfo holder;
    bool holderKnown = false;
    if (plat::RecordLocks::isLost(m_lock, &holder, &holderKnown)) throw EQvDBLockError::fromLoss(shownLock(), holder, holderKnown);
    return plat::RecordLocks::hasLapsed(m_lock);
}

template <class Base>
void TQvRecordLockedDataSet<Base>::internalCancel()
{
    const bool editing = this->state() == plat::Dataset::State::Edit;
    Base::internalCancel();
    // Released after the base step, so the row stays protected until the edit has been undone.
    if (editing) unlockRecord();
}

template <class Base>
void TQvRecordLockedDataSet<Base>::internalDelete()
{
    // A delete has no edit before it to hold the lock, so it takes one for its own duration and
    // releases it on success and on failure alike.
    lockRecord();
    try {
        Base::internalDelete();
    } catch (...) {
        unlockRecord();
        throw;
    }
    unlockRecord();
}

template <class Base>
void TQvRecordLockedDataSet<Base>::internalClose()
{
    Base::internalClose();
    // Closing ends whatever was under way, so the lock goes regardless of the dataset's state.
    unlockRecord();
}

// Finds out by trying: it starts an edit, which takes the lock, and cancels it at once. While the
// probe runs this program really holds the lock, and the edit and cancel steps of the dataset run
// as for a user's edit.
template <class Base>
bool TQvRecordLockedDataSet<Base>::IsLocked()
{
    if (!m_recordLocksMake || !this->isActive() || this->isEmpty() || this->recNo() <= 0) return false;
    // An edit already open answers without probing, because the cancel below would throw away the
    // user's changes.
    if (this->isEditing()) return true;
    bool locked = false;
    try {
        this->edit();
    } catch (...) {
        // Whatever edit() throws counts as locked, not just a refused lock.
        locked = true;
    }
    if (this->state() == plat::Dataset::State::Edit) this->cancel();
    return locked;
}

// The template's member functions are defined in this source file, so each base class in use must
// be instantiated here; another base would fail to link until it is added.
template class TQvRecordLockedDataSet<plat::Dataset>;
template class TQvRecordLockedDataSet<plat::StoredProc>;

// ---------------------------------------------------------------- index definitions

QString TIndexDef::orderBy() const
{
    // Fields "LastName;HireDate" with DescFields "HireDate" gives "LastName, HireDate DESC". Empty
    // Fields give an empty string, which means no sorting.
    const QStringList desc = DescFields.split(u';', Qt::SkipEmptyParts);
    QStringList items;
    for (const QString &raw : Fields.split(u';', Qt::SkipEmptyParts)) {
        QString field = raw.trimmed();
        field.remove(u'"');
        if (field.isEmpty()) continue;
        // The name goes into the SQL text as it stands, so anything but an identifier is refused
        // here rather than sent to the server.
        if (!plat::SqlText::isIdentifier(field, true))
            throw plat::DbError(QStringLiteral("Index '%1' has a field that is not a column name: %2").arg(Name, field));
        // Descending set on the whole index applies to every field; DescFields can add DESC to a
        // field but cannot take it away.
        bool descending = Descending;
        for (const QString &d : desc) {
            QString name = d.trimmed();
            name.remove(u'"');
            descending = descending || name.compare(field, Qt::CaseInsensitive) == 0;
        }
        items << (descending ? field + QStringLiteral(" DESC") : field);
    }
    return items.join(QStringLiteral(", "));
}

// Ignores case and returns the first match, or nullptr. The pointer refers to an entry inside
// m_defs, so do not keep it across a reload of the definitions.
const TIndexDef *TIndexDefs::FindIndex(const QString &name) const
{
    for (const TIndexDef &d : m_defs)
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

const TIndexDef &TIndexDefs::Find(const QString &name) const
{
    if (const TIndexDef *d = FindIndex(name)) return *d;
    throw plat::DbError(QStringLiteral("Index '%1' not found").arg(name));
}

// ---------------------------------------------------------------- TQvMSQuery

void TQvMSQuery::Loaded()
{
    // A plain query refuses any index or table setting, since those belong to TQvMSSearchQuery.
    // newQuery calls this after its setup, so a wrong configuration shows up at creation.
    if (!m_indexName.isEmpty() || !m_tableName.isEmpty() || m_indexDefs.Count() > 0 || !m_autoLoadIndexDefs)
        throw plat::DbError(QStringLiteral("TQvMSQuery '%1' must be converted to TQvMSSearchQuery").arg(objectName()));
}

// ---------------------------------------------------------------- TQvMSSearchQuery

TQvMSSearchQuery::TQvMSSearchQuery(QObject *parent) : TQvCustomMSQuery(parent)
{
    Loaded();
}

void TQvMSSearchQuery::Loaded()
{
    if (m_autoLoadIndexDefs) LoadIndexDefs();
}

void TQvMSSearchQuery::SetTableName(const QString &name)
{
    close();
    const QString table = name.trimmed();
    if (!table.isEmpty() && !plat::SqlText::isIdentifier(table, true))
        throw plat::DbError(QStringLiteral("Not a table name: %1").arg(name));
    m_tableName = table;
    if (table.isEmpty()) return;
    // SQL that already writes to this table is kept, with its own columns and conditions; other
    // SQL is replaced by a plain SELECT of the new table.
    if (plat::SqlText::qualifiedUpdateTable(sql()).compare(table, Qt::CaseInsensitive) != 0)
        setSql(QStringLiteral("SELECT *\nFROM ") + table);
    LoadIndexDefs();
}

void TQvMSSearchQuery::LoadIndexDefs()
{
    // Without a connection or a table there is nothing to read, and the definitions already loaded
    // stay.
    if (!connection() || m_tableName.isEmpty()) return;
    const bool wasOpen = isActive();
    if (wasOpen) close();
    // Filled aside and assigned at the end, so a failure while reading the indexes leaves the
    // previous definitions whole.
    TIndexDefs defs;
    for (const plat::IndexInfo &index : plat::tableIndexes(connection()->session(), m_tableName)) {
        TIndexDef def;
        def.Name = index.name;
        QStringList fields, desc;
        for (const plat::IndexColumn &c : index.columns) {
            fields << c.name;
            if (c.descending) desc << c.name;
        }
        def.Fields = fields.join(u';');
        def.DescFields = desc.join(u';');
        // True when all columns are descending: two of two gives true, one of two gives false and
        // leaves the detail to DescFields. An index without columns would also compare equal, 0 to
        // 0, hence the first test.
        def.Descending = !fields.isEmpty() && desc.size() == fields.size();
        def.CaseInsensitive = true;
        defs.Add(def);
    }
    m_indexDefs = defs;
    if (wasOpen) open();
}

void TQvMSSearchQuery::SetIndexName(const QString &name)
{
    const bool wasOpen = isActive();
    QString order;
    if (!name.isEmpty()) {
        const TIndexDef &def = m_indexDefs.Find(name);
        // Find ignores case, so a name that differs in case alone gets this far and is refused
        // here. Both checks throw before m_indexName is changed, so the earlier index stays in
        // force.
        if (def.Name != name) throw plat::DbError(QStringLiteral("IndexName entered is not in IndexDefs."));
        order = def.orderBy();
    }
    m_indexName = name;
    setOrderBy(order);
    // Opens the query again if setting the order left it closed; one that was closed before stays
    // closed.
    if (wasOpen && !isActive()) open();
}

// ---------------------------------------------------------------- TQvMSTable

void TQvMSTable::SetTableName(const QString &name)
{
    const QString table = name.trimmed();
    // Checked before close(), so a refused name leaves the table open and unchanged.
    if (!table.isEmpty() && !plat::SqlText::isIdentifier(table, true))
        throw plat::DbError(QStringLiteral("Not a table name: %1").arg(name));
    close();
    m_tableName = table;
    setSql(table.isEmpty() ? QString() : QStringLiteral("SELECT * FROM ") + table);
    // The sort order is kept in m_orderFields apart from the SQL, so it can be set before the
    // table name and carries over to a new table.
    if (!table.isEmpty() && !m_orderFields.isEmpty()) setOrderBy(m_orderFields);
}

void TQvMSTable::SetOrderFields(const QString &fields)
{
    // Names go into the ORDER BY as they stand, so each must be a plain column name.
    static const QRegularExpression item(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(ASC|DESC))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList items;
    // Splitting blank text would give one empty item, which the pattern refuses, so blank is
    // handled first and means no order. A stray comma, as in "Name,", is refused for that same
    // reason.
    const QStringList given = fields.trimmed().isEmpty() ? QStringList() : fields.split(u',');
    for (const QString &raw : given) {
        const QString text = raw.trimmed();
        const auto m = item.match(text);
        if (!m.hasMatch()) throw plat::DbError(QStringLiteral("Not a column name: %1").arg(text));
        // " LastName desc , Id" becomes "LastName DESC, Id". The uniform spelling lets the
        // comparison below see that nothing changed and spare an open table the reopening.
        items << (m.captured(2).isEmpty() ? m.captured(1) : m.captured(1) + u' ' + m.captured(2).toUpper());
    }
    const QString order = items.join(QStringLiteral(", "));
    if (order == m_orderFields) return;
    m_orderFields = order;
    // Setting the ORDER BY reopens an open table.
    if (!sql().isEmpty()) setOrderBy(order);
}

// ---------------------------------------------------------------- datasets made in code

TQvMSQuery *newQuery(QObject *owner, const char *name, plat::Connection *db, const QString &sql)
{
    // The owner becomes the QObject parent and deletes the dataset; the returned pointer is not
    // the caller's to free while the owner lives. The same holds for newTable and newProc.
    auto *query = new TQvMSQuery(owner);
    query->setObjectName(QLatin1String(name));
    query->setConnection(db);
    query->setSql(sql);
    query->Loaded();
    return query;
}

TQvMSTable *newTable(QObject *owner, const char *name, plat::Connection *db, const QString &tableName)
{
    auto *table = new TQvMSTable(owner);
    table->setObjectName(QLatin1String(name));
    table->SetTableName(tableName);
    table->setConnection(db);
    return table;
}

TQvMSStoredProc *newProc(QObject *owner, const char *name, plat::Connection *db, const QString &procName)
{
    auto *proc = new TQvMSStoredProc(owner);
    proc->setObjectName(QLatin1String(name));
    proc->setConnection(db);
    proc->setProcName(procName);
    return proc;
}

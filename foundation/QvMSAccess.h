#pragma once

#include "foundation/QvVersion.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordLock.h"
#include "platform/db/StoredProc.h"

#include <QDateTime>
#include <QList>
#include <QString>

// A record lock refused because another editor holds the row. The message
// names the holder as the lock store recorded it.
class EQvDBLockError : public plat::DbError {
public:
    EQvDBLockError(const QString &AMessage, const QString &ADatabaseName, const QString &ATableName,
                   const QString &AUniqueKey, const QString &AComputerName, const QString &AUserName,
                   const QString &AProgramName, const QDateTime &ATimeLocked);
    // The error for a refusal of the lock store, its message built from the holder.
    static EQvDBLockError fromRefusal(const plat::RecordLockRefused &refusal);
    // "The requested lock could not be granted." and, with a holder, who holds it.
    static QString lockMessage(const plat::RecordLockInfo &holder, bool holderKnown);
    // The messages name a record as its window names it (RecordLockInfo's
    // shownAs), else by its table and key.
    // A lock that went with a lost server connection while another workstation
    // took the row: which record it was, who holds it now, and that the changes
    // to it cannot be saved.
    static QString lostMessage(const plat::RecordLockInfo &mine, const plat::RecordLockInfo &holder, bool holderKnown);
    static EQvDBLockError fromLoss(const plat::RecordLockInfo &mine, const plat::RecordLockInfo &holder, bool holderKnown);
    // Locks that went with a lost server connection (or a replaced database
    // file) and were taken again: which records (the first five), and that
    // another workstation may have changed them meanwhile, so that the save
    // of an edit is refused if one did. Told after what was opened again.
    static QString lapsedMessage(const QList<plat::RecordLockInfo> &mine);
    // The save of an edit whose lock lapsed, refused because another
    // workstation changed (or deleted) the record meanwhile: which record and
    // which of its values, as the window shows them, and what the officer can do.
    static EQvDBLockError fromChange(const plat::RecordLockInfo &mine, const plat::StoredRowChanged &change);

    QString DatabaseName;
    QString TableName;
    QString UniqueKey;
    QString ComputerName;
    QString UserName;
    QString ProgramName;
    QDateTime TimeLocked;
};

// Run once at start: a refused record lock reaches the user as an ordinary
// error message, never as a crash. Only the exact class counts; a class derived
// from it is still a crash. A statement the database refused is written to the
// error log in the engine's own words. Further calls do nothing.
void RegisterFoundationErrors();

// The options every dataset of this unit is created with: trailing blanks of
// strings are dropped as rows are read. Names written back to the server are
// checked identifiers and go unquoted, so that both engines fold them alike.
class TQvMSDataSetOptions {
public:
    explicit TQvMSDataSetOptions(plat::Dataset &dataset);
    bool TrimVarChar() const { return m_dataset.trimStrings(); }
    void SetTrimVarChar(bool on) { m_dataset.setTrimStrings(on); }
    bool QuoteNames() const { return m_quoteNames; }
    void SetQuoteNames(bool on) { m_quoteNames = on; }

private:
    plat::Dataset &m_dataset;
    bool m_quoteNames = true;
};

// The record lock of the current row riding on the dataset's steps: Edit
// locks first (and lets go when the edit step fails), Post and Cancel of an
// edit release, Delete locks, deletes and releases, Close releases; Insert
// takes none. A dataset without a `UniqueKey` field or a connection locks nothing.
// The Post of an edit whose lock went with a lost connection writes nothing
// over another workstation's change: one whose lock another workstation took
// is refused, and one whose lock was taken again saves only when the row is
// still stored as the edit read it (EQvDBLockError otherwise; the edit keeps
// its values).
template <class Base>
class TQvRecordLockedDataSet : public Base {
public:
    explicit TQvRecordLockedDataSet(QObject *parent = nullptr);
    ~TQvRecordLockedDataSet() override;

    bool RecordLocksMake() const { return m_recordLocksMake; }
    void SetRecordLocksMake(bool value);
    // The same flag under its second name.
    bool RecordLocksCheck() const { return m_recordLocksMake; }
    void SetRecordLocksCheck(bool value) { SetRecordLocksMake(value); }
    QString QvVersion() const { return QString::fromLatin1(kQvVersion); }
    TQvMSDataSetOptions &Options() { return m_options; }

    // Whether the current row is held: true while this dataset edits or
    // inserts, otherwise probed by putting the row into edit and cancelling.
    bool IsLocked();
    // Whether this dataset holds a record lock now.
    bool holdsLock() const { return m_lock != 0 && plat::RecordLocks::isHeld(m_lock); }

protected:
    void internalEdit() override;
    void internalPost() override;
    void internalCancel() override;
    void internalDelete() override;
    void internalClose() override;
    bool storedRowMayHaveChanged() override;

    void lockRecord();
    void unlockRecord() noexcept;
    // The row this dataset holds, named as its window names it.
    plat::RecordLockInfo shownLock() const;

private:
    bool m_recordLocksMake = true;
    plat::RecordLocks::Token m_lock = 0;
    plat::RecordLockInfo m_lockInfo; // the row m_lock holds
    TQvMSDataSetOptions m_options;
};

extern template class TQvRecordLockedDataSet<plat::Dataset>;
extern template class TQvRecordLockedDataSet<plat::StoredProc>;

// One index of a table: its fields ";"-separated, and which of them sort descending.
struct TIndexDef {
    QString Name;
    QString Fields;
    QString DescFields;
    bool Descending = false; // every field descending
    bool CaseInsensitive = true;

    // The ORDER BY text of the index ("NAME, DOB DESC"), double quotes removed.
    QString orderBy() const;
};

class TIndexDefs {
public:
    void Clear() { m_defs.clear(); }
    void Add(const TIndexDef &def) { m_defs.append(def); }
    int Count() const { return int(m_defs.size()); }
    const TIndexDef &operator[](int i) const { return m_defs.at(i); }
    // The definition of that name, found without regard to case; throws
    // "Index 'X' not found" when there is none.
    const TIndexDef &Find(const QString &name) const;
    const TIndexDef *FindIndex(const QString &name) const;
    auto begin() const { return m_defs.begin(); }
    auto end() const { return m_defs.end(); }

private:
    QList<TIndexDef> m_defs;
};

class TQvCustomMSQuery : public TQvRecordLockedDataSet<plat::Dataset> {
    Q_OBJECT
public:
    explicit TQvCustomMSQuery(QObject *parent = nullptr) : TQvRecordLockedDataSet<plat::Dataset>(parent) {}
    // Called once the component is set up, as after reading a stored form.
    virtual void Loaded() {}
};

// The query of all screens. The index members are kept only so that a query
// set up with them is refused by Loaded(): such a query must be a search query.
class TQvMSQuery : public TQvCustomMSQuery {
    Q_OBJECT
public:
    explicit TQvMSQuery(QObject *parent = nullptr) : TQvCustomMSQuery(parent) {}

    void Loaded() override;

    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString &name) { m_indexName = name; }
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &name) { m_tableName = name; }
    const TIndexDefs &IndexDefs() const { return m_indexDefs; }
    void SetIndexDefs(const TIndexDefs &defs) { m_indexDefs = defs; }
    bool AutoLoadIndexDefs() const { return m_autoLoadIndexDefs; }
    void SetAutoLoadIndexDefs(bool on) { m_autoLoadIndexDefs = on; }

private:
    QString m_indexName;
    QString m_tableName;
    TIndexDefs m_indexDefs;
    bool m_autoLoadIndexDefs = true;
};

// A query made from a table name, ordered by one of the table's indexes as
// the server describes them.
class TQvMSSearchQuery : public TQvCustomMSQuery {
    Q_OBJECT
public:
    explicit TQvMSSearchQuery(QObject *parent = nullptr);

    // Loads the index definitions when AutoLoadIndexDefs is on.
    void Loaded() override;

    QString TableName() const { return m_tableName; }
    // Closes the query; a new table gives "SELECT * FROM <table>" (SQL already
    // reading that table is kept) and its index definitions are loaded.
    void SetTableName(const QString &name);
    QString IndexName() const { return m_indexName; }
    // Orders the query by that index (reopening it when it was open); an empty
    // name removes the order.
    void SetIndexName(const QString &name);
    const TIndexDefs &IndexDefs() const { return m_indexDefs; }
    void SetIndexDefs(const TIndexDefs &defs) { m_indexDefs = defs; }
    bool AutoLoadIndexDefs() const { return m_autoLoadIndexDefs; }
    void SetAutoLoadIndexDefs(bool on) { m_autoLoadIndexDefs = on; }
    // Reads the table's index definitions from the server (with a connection and a table name).
    void LoadIndexDefs();

private:
    QString m_tableName;
    QString m_indexName;
    TIndexDefs m_indexDefs;
    bool m_autoLoadIndexDefs = true;
};

// A whole table: its name gives "SELECT * FROM <table>".
class TQvMSTable : public TQvRecordLockedDataSet<plat::Dataset> {
    Q_OBJECT
public:
    explicit TQvMSTable(QObject *parent = nullptr) : TQvRecordLockedDataSet<plat::Dataset>(parent) {}
    QString TableName() const { return m_tableName; }
    // Throws DbError for a name that is not a (database-qualified) identifier.
    void SetTableName(const QString &name);
    // The order of the rows: column names separated by commas, each may be
    // followed by ASC or DESC. A change reopens an open table; an item that
    // is not a column name is refused with DbError.
    QString OrderFields() const { return m_orderFields; }
    void SetOrderFields(const QString &fields);

private:
    QString m_tableName;
    QString m_orderFields;
};

// A server routine as a dataset, with the record locks of the other classes.
class TQvMSStoredProc : public TQvRecordLockedDataSet<plat::StoredProc> {
    Q_OBJECT
public:
    explicit TQvMSStoredProc(QObject *parent = nullptr) : TQvRecordLockedDataSet<plat::StoredProc>(parent) {}
};

// The datasets of a data module made in code: named (the name serves look-ups
// and messages), owned by the module, on one of its connections. A query is
// checked as a stored form would be (Loaded).
TQvMSQuery *newQuery(QObject *owner, const char *name, plat::Connection *db, const QString &sql);
TQvMSTable *newTable(QObject *owner, const char *name, plat::Connection *db, const QString &tableName);
TQvMSStoredProc *newProc(QObject *owner, const char *name, plat::Connection *db, const QString &procName);

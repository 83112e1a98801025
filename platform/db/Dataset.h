#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Filter.h"
#include "platform/db/Params.h"
#include "platform/db/Value.h"

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

class Dataset;

// An edit's write refused because the row as stored is no longer as the edit
// read it: another writer changed or deleted it meanwhile. Nothing was
// written, and the edit keeps its values.
class StoredRowChanged : public DbError {
public:
    // `changedFields`: the fields stored otherwise than the edit read them, as
    // the window that shows the record labels them (else their display
    // labels); `unshown`: whether others changed too that the window does not
    // show; `record`: the record as its window names it (empty: none shows it).
    StoredRowChanged(const QStringList &changedFields, bool deleted, const QString &record = {}, bool unshown = false);
    const QStringList &changedFields() const { return m_changed; }
    bool deleted() const { return m_deleted; }
    const QString &record() const { return m_record; }
    bool unshownChanged() const { return m_unshown; }

private:
    QStringList m_changed;
    bool m_deleted;
    QString m_record;
    bool m_unshown;
};

enum class FieldKind { Data, Calculated, Lookup };

// One column of a dataset. It reads and writes the dataset's current row (or
// its edit buffer while editing).
class Field {
public:
    QString name() const { return m_name; }
    DataType type() const { return m_type; }
    FieldKind kind() const { return m_kind; }
    int index() const { return m_index; }
    Dataset *dataset() const { return m_dataset; }

    // How grids show the field.
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString &label) { m_label = label; }
    int displayWidth() const { return m_width; }
    void setDisplayWidth(int chars) { m_width = chars; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }
    // A date-time format in Qt's notation, used by displayText().
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isRequired() const { return m_required; }
    void setRequired(bool on) { m_required = on; }

    // Lookup fields: the value of `resultField` of the row of `source` whose
    // `sourceKeyFields` equal this dataset's `keyFields` (";"-separated lists).
    void setLookup(Dataset *source, const QString &sourceKeyFields, const QString &resultField, const QString &keyFields);

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    qlonglong asInteger() const;
    int asInt() const { return int(asInteger()); }
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    Money asMoney() const;
    QByteArray asBlob() const;
    // The value as grids show it: empty for null, date-times in the display format,
    // or what onGetText makes of it.
    QString displayText() const;
    // Shows a value (null included) as a text of the program's choosing, in
    // place of the stored one: flags as words, zero times as nothing.
    std::function<QString(const QVariant &value)> onGetText;
    QVariant oldValue() const;

    // Writes into the edit buffer; the dataset must be editing or inserting.
    // Values are converted to the field's type; one that cannot be is refused.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }
    void setString(const QString &v) { setValue(v); }
    void setInteger(qlonglong v) { setValue(v); }
    void setBoolean(bool v) { setValue(v); }
    void setDateTime(const QDateTime &v) { setValue(v); }
    void setMoney(Money v) { setValue(QVariant::fromValue(v)); }

private:
    friend class Dataset;
    Dataset *m_dataset = nullptr;
    int m_index = -1;
    QString m_name;
    DataType m_type = DataType::Unknown;
    FieldKind m_kind = FieldKind::Data;
    QString m_label;
    QString m_displayFormat;
    int m_width = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    bool m_declared = false;
    QPointer<Dataset> m_lookupSource;
    QString m_lookupKeyFields, m_lookupResultField, m_keyFields;
};

// A set of rows read by SQL (or held in memory) with a current row, in the
// manner of the program's data modules: states browse/edit/insert, fields by
// name, `:NAME` parameters always bound, `&NAME` macros from code-owned
// fragments, before/after events, calculated and lookup fields, a client
// filter, Locate, bookmarks and updates written back to the update table by
// its key field.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    using Bookmark = qint64;
    using Event = std::function<void(Dataset &)>;

    explicit Dataset(QObject *parent = nullptr);
    ~Dataset() override;

    // --- where the rows come from
    // Reads after it start afresh: no value of an earlier read is kept.
    void setConnection(Connection *connection);
    Connection *connection() const { return m_connection; }
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    // The statement as it goes to the server: macros filled, `:NAME` as written.
    QString finalSql() const;
    ParamList &params() { return m_params; }
    const ParamList &params() const { return m_params; }
    Param &paramByName(const QString &name) { return m_params.byName(name); }
    // A macro's text is SQL owned by the program, never outside input.
    void setMacro(const QString &name, const QString &fragment);
    QString macro(const QString &name) const { return m_macros.value(name.toUpper()); }
    void setOrderBy(const QString &orderBy);
    QString orderBy() const;
    // At most this many rows are read (0: all). It takes effect at the next
    // open; the statement must not limit its rows itself.
    void setRowLimit(int rows) { m_rowLimit = qMax(0, rows); }
    int rowLimit() const { return m_rowLimit; }

    // --- writing back
    // The table written by post and delete; taken from the SQL when not set.
    void setUpdateTable(const QString &table) { m_updateTable = table; }
    QString updateTable() const;
    // Fields that find the row in the update table (";"-separated); UNIQUEKEY by default.
    void setKeyFields(const QString &fields) { m_keyFields = fields; }
    QString keyFields() const { return m_keyFields; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }
    // Reads the row from the server before it goes into edit (on by default).
    void setRefreshBeforeEdit(bool on) { m_refreshBeforeEdit = on; }
    // Drops trailing blanks of string values as they are read (off by default).
    void setTrimStrings(bool on) { m_trimStrings = on; }
    bool trimStrings() const { return m_trimStrings; }

    // --- fields
    // Declares a field before opening: its type, or a calculated or lookup field.
    Field &addField(const QString &name, DataType type, FieldKind kind = FieldKind::Data);
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) { return *m_fields.at(size_t(index)); }
    const Field &field(int index) const { return *m_fields.at(size_t(index)); }
    Field *findField(const QString &name) const;
    // The most characters the table written to holds in a field's column; 0
    // when it sets none, or the dataset writes no table.
    int columnLength(const QString &fieldName);
    // Throws DbError "Field 'X' not found" when missing.
    Field &fieldByName(const QString &name) const;
    QVariant value(const QString &fieldName) const { return fieldByName(fieldName).value(); }
    QStringList fieldNames() const;

    // --- open and close
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Reopens and comes back to the same row (by key field, else by position).
    // A server out of reach refuses it before the rows shown are dropped.
    void refresh();
    // Reads the current row again from the update table, by its key, without
    // reopening: the other rows, the position and the lists that follow this
    // one as their master stay as they are. Not while editing.
    void refreshCurrentRow();
    // Works the calculated and lookup fields of every row out again in
    // place, for values they take from outside the row (another list):
    // nothing is read from the server; the rows shown and the current row
    // stay (a client filter is not applied again).
    void recalculate();
    // An in-memory dataset: opens empty with the declared fields.
    void createDataSet();
    // Removes every row of an in-memory dataset.
    void emptyDataSet();

    // --- moving
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_view.isEmpty(); }
    int recordCount() const { return int(m_view.size()); }
    // 1-based position of the current row, 0 with none.
    int recNo() const { return m_pos + 1; }
    void setRecNo(int recNo);
    bool locate(const QString &fields, const QVariantList &values, int options = NoLocateOptions);
    bool locate(const QString &field, const QVariant &value, int options = NoLocateOptions)
    {
        return locate(field, QVariantList{value}, options);
    }
    // The value of `resultFields` (one field) on the matching row, without moving.
    QVariant lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultField) const;
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    bool gotoBookmark(Bookmark b);

    // --- client filter
    void setFilter(const QString &text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    // --- editing
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove(); // Delete
    // Appends a row at once (in-memory datasets, or posted to the update table).
    void appendRecord(const QVariantList &values);
    bool isModified() const { return m_modified; }
    // Editors holding input not yet written to their field: post asks each to
    // write it first, so a value that does not convert stops the post.
    void addUpdateLink(QObject *owner, std::function<void()> write);
    void removeUpdateLink(QObject *owner);
    // How a window that shows the dataset names a field and the record in
    // front, for what the officer is told about that record (a save refused
    // because another workstation changed it): each bound editor answers for
    // its own field with its label, and with the caption of its window while
    // that is shown. An empty answer is none. A link goes with its owner.
    struct CaptionLink {
        std::function<QString(const QString &fieldName)> field;
        std::function<QString()> record;
    };
    void addCaptionLink(QObject *owner, CaptionLink link);
    void removeCaptionLink(QObject *owner);
    // Whether a window shows the dataset (a link is there).
    bool hasCaptionLinks() const;
    // The field as a window labels it; empty where none shows it.
    QString shownFieldName(const QString &fieldName) const;
    // The record in front as its window names it; empty where none is shown.
    QString shownRecordName() const;

    // --- master-detail: on every scroll of the master this dataset reopens with
    // the master's fields as its parameters (";"-separated master field names;
    // parameters of the same names).
    void setMaster(Dataset *master, const QString &masterFields);
    Dataset *master() const { return m_master; }

    // --- rows as the grid model reads them
    int rowCountForView() const { return int(m_view.size()); }
    QVariant valueAt(int viewRow, int fieldIndex) const;
    int currentViewRow() const { return m_pos; }
    void disableControls() { ++m_controlsDisabled; }
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // --- events, one handler each; a before-event throws AbortError to refuse.
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeCancel, afterCancel;
    // Runs a new row's INSERT when set: it is handed the write and runs it,
    // possibly more than once with the row's values changed in between (a
    // number drawn again when another workstation took it), and may write
    // more in the same transaction. The row keeps the values of the write that
    // stood; a failure leaves the row in insert as ever.
    std::function<void(Dataset &, const std::function<void()> &write)> onInsertWrite;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll;
    Event onNewRecord, onCalcFields;
    std::function<bool(Dataset &)> onFilterRecord;

signals:
    // For grids and editors: the rows were replaced, one row changed, rows came or went,
    // the current row or the state changed.
    void reset();
    void rowChanged(int viewRow);
    void rowInserted(int viewRow);
    void rowRemoved(int viewRow);
    void currentChanged(int viewRow);
    void stateChanged();
    // The current row was scrolled to (after afterScroll), for details.
    void scrolled();

protected:
    // Steps subclasses extend (record locks ride on them).
    virtual void internalOpen();
    virtual void internalClose();
    virtual void internalEdit();
    virtual void internalPost();
    virtual void internalCancel();
    virtual void internalDelete();
    // Whether another writer may have changed the row in edit since the edit
    // read it (the edit's lock was not held for a while). Asked just before
    // an edit's UPDATE, once the session has opened again a connection it
    // found lost (and run its reopen hooks); a subclass may refuse the write
    // here by throwing. When true, the UPDATE first compares the row as
    // stored with the values the edit read, in the write's transaction, and
    // a difference refuses it with StoredRowChanged.
    virtual bool storedRowMayHaveChanged() { return false; }
    // The statement to run; subclasses may supply one of their own.
    virtual void fetch();
    // For fetch() overrides that produce rows without SQL: the result's columns
    // (types may be Unknown: taken from the first value) and its rows.
    void loadRows(const QStringList &columns, const QList<DataType> &types, const QList<QVariantList> &rows);

    int physicalIndexOfView(int viewRow) const { return m_view.at(viewRow); }

private:
    friend class Field;
    void requireActive() const;
    void requireBrowse(const char *operation) const;
    void setState(State s);
    void rebuildView();
    bool rowPasses(int physical);
    void moveTo(int viewPos, bool fireEvents = true);
    void fireScroll();
    // The fields a row's calculation fills (all but the data fields), found
    // once for the rows of a read.
    std::vector<Field *> computedFields() const;
    void calculate(QVariant *values, qsizetype count, const std::vector<Field *> &computed);
    void calculate(QVariant *values, qsizetype count) { calculate(values, count, computedFields()); }
    void calculate(QList<QVariant> &values) { calculate(values.data(), values.size()); }
    void resetFieldsForOpen();
    // The field each column of a read fills (`target`), whether its values
    // are made the field's type on the way in (`convert`) and whether its
    // texts lose their trailing blanks (`trim`: a text field known when the
    // columns are); the fields of the columns no field declares are added.
    struct Arranged {
        QList<int> target;
        QList<bool> convert;
        QList<bool> trim;
    };
    Arranged arrangeFields(const QStringList &names, const QList<DataType> &types);
    // A read's rows: in the fields' places when `arranged` says where they
    // went, else the columns in order.
    void loadResult(Session::Table result, const Arranged *arranged = nullptr);
    // A row's values: a stored value (none past the row's end), a copy of
    // the row, the row written over, appended or removed.
    const QVariant &stored(int physical, int fieldIndex) const;
    QList<QVariant> rowValues(int physical) const;
    void storeRow(int physical, const QList<QVariant> &values);
    void appendRow(const QList<QVariant> &values);
    void removeRow(int physical);
    // Keeps a block's room for the next read; keepRows keeps its values too,
    // for a read that finds them unchanged.
    void keepSpare(QList<QVariant> block);
    void keepRows(QList<QVariant> block);
    // Makes room for more values a row (a field added while open).
    void widen(int width);
    int rowCount() const { return int(m_rowIds.size()); }
    // The physical row of the current row, -1 with none.
    int currentPhysical() const;
    QVariant readValue(const QVariant &raw, DataType type) const;
    Field *addResultField(const QString &name, DataType type);
    QVariant currentValue(int fieldIndex) const;
    QVariant presented(int fieldIndex, const QVariant &stored) const;
    void writeBufferValue(int fieldIndex, const QVariant &value);
    QStringList tableColumns();
    QStringList splitFields(const QString &list) const;
    void writeInsert(QList<QVariant> &values);
    void writeUpdate(const QList<QVariant> &oldValues, QList<QVariant> &values);
    // Throws StoredRowChanged when the row of `read`'s key is stored with
    // other values than `read` holds (inside a transaction: the row is held).
    void requireStoredRowAsRead(const QList<QVariant> &read);
    void writeDelete(const QList<QVariant> &values);
    // `hold`: the row is held until the transaction ends (PostgreSQL: FOR UPDATE).
    bool readRowByKey(const QList<QVariant> &keySource, QList<QVariant> &into, bool hold = false);
    // Takes the row a write returned (RETURNING) into `into`; false when none came.
    bool takeWrittenRow(QSqlQuery &written, QList<QVariant> &into);
    bool keyKnown(const QList<QVariant> &values) const;
    void masterScrolled();
    bool isInMemory() const { return m_connection == nullptr; }

    QPointer<Connection> m_connection;
    QString m_sql;
    ParamList m_params;
    QHash<QString, QString> m_macros;
    QString m_updateTable;
    QString m_keyFields = QStringLiteral("UNIQUEKEY");
    bool m_readOnly = false;
    bool m_refreshBeforeEdit = true;
    bool m_trimStrings = false;
    int m_rowLimit = 0;

    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case name -> index
    // Every row's values in one block, row after row, m_width values a row
    // (the fields as the dataset opened), and each row's id for bookmarks.
    // The block of the read before is kept for the next (a list read again
    // every minute fills the same room and keeps the values it finds).
    QList<QVariant> m_values;
    QList<QVariant> m_spare;
    std::vector<qint64> m_rowIds;
    int m_width = 0;
    QList<int> m_view;
    qint64 m_nextRowId = 1;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;

    QList<QVariant> m_buffer;
    QList<QVariant> m_oldBuffer;
    int m_insertAt = -1;
    bool m_modified = false;
    bool m_calculating = false;
    QVariant *m_calcRow = nullptr;
    qsizetype m_calcWidth = 0;

    QString m_filterText;
    FilterExpression m_filterExpr;
    bool m_filtered = false;

    QPointer<Dataset> m_master;
    QString m_masterFields;
    QMetaObject::Connection m_masterLink;
    int m_controlsDisabled = 0;
    struct UpdateLink {
        QPointer<QObject> owner;
        std::function<void()> write;
    };
    QList<UpdateLink> m_updateLinks;
    struct OwnedCaptionLink {
        QPointer<QObject> owner;
        CaptionLink link;
    };
    QList<OwnedCaptionLink> m_captionLinks;
    QStringList m_tableColumns;
    QHash<QString, int> m_columnLengths;
    QString m_tableColumnsFor;
    // The statement with its macros put in, and the table it updates, worked
    // out once per text: bound editors ask the column lengths at every refresh.
    mutable std::optional<QString> m_finalSql, m_parsedUpdateTable;
    void sqlChanged();
    // Refuses a text longer than its column holds, before any engine stores
    // it cut or whole.
    void checkLength(const Field &field, const QVariant &value);
};

} // namespace plat

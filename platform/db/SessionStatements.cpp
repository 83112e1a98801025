/*
 * Runs SQL for a session on either engine and gives the rows back as a QSqlQuery, a table or raw
 * bytes. The public entry points tell the observer, check the values and connect, in that order,
 * before they branch on the engine. PostgreSQL results are copied into KeptRows and freed. SQLite
 * statements go through execSqlite or fetchSqlite, and writes outside a transaction get one of
 * their own from begin and commit. Those two call exec again for BEGIN and COMMIT, so exec has to
 * let such statements pass straight through.
 */
#include "platform/db/SessionInternal.h"
#include "platform/db/StatementObserver.h"

#include "platform/db/DbError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <algorithm>

namespace plat {

using namespace detail;

namespace detail {

// The first word of a statement, upper case, after blanks and comments.
QByteArray firstWord(const QByteArray &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char c = text.at(i);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(') {
            ++i;
        } else if (c == '-' && i + 1 < n && text.at(i + 1) == '-') {
            while (i < n && text.at(i) != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text.at(i + 1) == '*') {
            // A comment that is never closed takes up the rest of the text, which leaves an empty
            // word.
            const qsizetype end = text.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && ((text.at(j) >= 'A' && text.at(j) <= 'Z') || (text.at(j) >= 'a' && text.at(j) <= 'z'))) ++j;
    return text.mid(i, j - i).toUpper();
}

// Statements after which a kept statement may read another table or other
// columns than when it was prepared.
bool changesSchema(const QByteArray &word)
{
    // The comparison is case sensitive and relies on firstWord having made the word upper case.
    return word == "CREATE" || word == "ALTER" || word == "DROP" || word == "TRUNCATE" || word == "DISCARD" ||
           word == "DEALLOCATE" || word == "COMMENT" || word == "REINDEX";
}

} // namespace detail

namespace {

// The Qt type of a column, as Qt's PostgreSQL driver gives it.
QMetaType qtTypeOfPgOid(Oid oid)
{
    switch (oid) {
    case 16: return QMetaType::fromType<bool>();
    case 20: return QMetaType::fromType<qlonglong>();
    case 21:
    case 23:
    case 24:
    case 26:
    case 28:
    case 29: return QMetaType::fromType<int>();
    case 700:
    case 701:
    // The column is declared double, yet qtValueOf hands its values out as text to keep all
    // digits; only a null has the declared type.
    case 1700: return QMetaType::fromType<double>();
    case 1082: return QMetaType::fromType<QDate>();
    case 1083:
    case 1266: return QMetaType::fromType<QTime>();
    case 1114:
    case 1184: return QMetaType::fromType<QDateTime>();
    case 17: return QMetaType::fromType<QByteArray>();
    // Any other type is treated as text and read as UTF-8 by qtValueOf.
    default: return QMetaType::fromType<QString>();
    }
}

// A value of a text result as Qt's PostgreSQL driver makes it (exact decimals as text).
QVariant qtValueOf(const char *text, int length, Oid oid, QMetaType type)
{
    // This wraps libpq's memory without copying it, so raw must not leave this function: the
    // memory goes away with the PGresult.
    const QByteArray raw = QByteArray::fromRawData(text, length);
    switch (type.id()) {
    case QMetaType::Bool: return length > 0 && text[0] == 't';
    case QMetaType::LongLong:
        // The sign decides the type inside the QVariant: "-5" becomes a signed and "5" an unsigned
        // 64-bit number, although the column is declared LongLong.
        if (length > 0 && text[0] == '-') return raw.toLongLong();
        return raw.toULongLong();
    case QMetaType::Int: return raw.toInt();
    case QMetaType::Double:
        if (oid == 1700) return QString::fromLatin1(text, length);
        return raw.toDouble();
    case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case QMetaType::QDateTime: {
        QString t = QString::fromLatin1(text, length);
        // Less than a full yyyy-MM-dd cannot be a date; "infinity", with 8 characters, ends here
        // as an invalid QDateTime.
        if (t.size() < 10) return QDateTime();
        // The zone of a timestamptz is dropped: the clock reading is what counts.
        if (t.size() > 3 && (t.at(t.size() - 3) == u'+' || t.at(t.size() - 3) == u'-')) t.chop(3);
        // The session's own format is tried first and Qt's ISO reading is the fallback.
        const QDateTime stored = Values::parseDateTime(t);
        return stored.isValid() ? stored : QDateTime::fromString(t, Qt::ISODate);
    }
    case QMetaType::QByteArray: {
        size_t n = 0;
        // libpq takes no length here and relies on the zero it puts after each value. The buffer
        // it allocates is copied into the QByteArray and then has to be given back with PQfreemem.
        unsigned char *bytes = pq().PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
        QByteArray b(reinterpret_cast<const char *>(bytes), qsizetype(n));
        pq().PQfreemem(bytes);
        return b;
    }
    default: return QString::fromUtf8(text, length);
    }
}

// A result read whole, handed out as a QSqlQuery whose values have the types
// Qt's driver for the engine gives.
class KeptRows : public QSqlResult {
public:
    KeptRows(const QSqlDriver *driver, QSqlRecord record, QList<QList<QVariant>> rows, int affected, bool select)
        : QSqlResult(driver), m_rows(std::move(rows)), m_record(std::move(record)), m_affected(affected)
    {
        // QSqlQuery steps only through a result that is active and marked as a select. Starting
        // before the first row makes the first next() land on row 0.
        setNumericalPrecisionPolicy(QSql::HighPrecision);
        setSelect(select);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

    // A PostgreSQL result, freed here.
    static QSqlQuery of(const QSqlDriver *driver, PGresult *res)
    {
        // Frees the result on every way out, also when building the rows throws. The return
        // expression below still reads from it, because the destructor runs after that.
        struct Clear {
            PGresult *r;
            ~Clear() { pq().PQclear(r); }
        } clear{res};
        QSqlRecord record;
        QList<QList<QVariant>> rows;
        // A write with RETURNING also has this status and so counts as a select. Other statements
        // keep an empty record and give just their affected count.
        const bool select = pq().PQresultStatus(res) == PGRES_TUPLES_OK;
        if (select) {
            const int columns = pq().PQnfields(res);
            QList<QMetaType> types;
            QList<Oid> oids;
            for (int c = 0; c < columns; ++c) {
                oids << pq().PQftype(res, c);
                types << qtTypeOfPgOid(oids.last());
                record.append(QSqlField(QString::fromUtf8(pq().PQfname(res, c)), types.last()));
            }
            const int count = pq().PQntuples(res);
            rows.reserve(count);
            for (int r = 0; r < count; ++r) {
                QList<QVariant> row;
                row.reserve(columns);
                for (int c = 0; c < columns; ++c) {
                    // Null has to be asked for first, since PQgetvalue gives an empty string for
                    // it. The null keeps the column's type.
                    if (pq().PQgetisnull(res, r, c)) row.append(QVariant(types.at(c)));
                    else row.append(qtValueOf(pq().PQgetvalue(res, r, c), pq().PQgetlength(res, r, c), oids.at(c), types.at(c)));
                }
                rows.append(std::move(row));
            }
        }
        // PQcmdTuples gives an empty string for commands without a count, which toInt turns into
        // 0. The QSqlQuery owns the new KeptRows.
        return QSqlQuery(new KeptRows(driver, record, std::move(rows), QByteArray(pq().PQcmdTuples(res)).toInt(), select));
    }

    // The rest of a query of Qt's driver, read to its end.
    static QSqlQuery of(QSqlQuery &q)
    {
        const QSqlRecord record = q.record();
        QList<QList<QVariant>> rows;
        while (q.next()) {
            QList<QVariant> row;
            row.reserve(record.count());
            for (int c = 0; c < record.count(); ++c) row.append(q.value(c));
            rows.append(std::move(row));
        }
        // The count has to be taken before finish(): an inactive query answers -1.
        const int affected = q.numRowsAffected();
        const bool select = q.isSelect();
        const QSqlDriver *driver = q.driver();
        // Resets the statement, so that it is no longer running when the caller goes on to commit.
        q.finish();
        return QSqlQuery(new KeptRows(driver, record, std::move(rows), affected, select));
    }

protected:
    // Before the first and after the last row at() is negative, so both positions give an invalid
    // value, as does a column out of range.
    QVariant data(int i) override { return at() >= 0 && at() < m_rows.size() ? m_rows.at(at()).value(i) : QVariant(); }
    bool isNull(int i) override { return data(i).isNull(); }
    // Kept rows are no statement, so they refuse to run one.
    bool reset(const QString &) override { return false; }
    bool fetch(int i) override
    {
        if (i < 0 || i >= m_rows.size()) return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // With no rows this asks for row -1, which fetch refuses.
    bool fetchLast() override { return fetch(int(m_rows.size()) - 1); }
    int size() override { return isSelect() ? int(m_rows.size()) : -1; }
    int numRowsAffected() override { return m_affected; }
    QSqlRecord record() const override { return m_record; }

private:
    QList<QList<QVariant>> m_rows;
    QSqlRecord m_record;
    int m_affected = 0;
};

// A statement that writes rows (INSERT, UPDATE, DELETE or REPLACE).
bool writesRows(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && (sql.at(i).isSpace() || sql.at(i) == u'(')) ++i;
    const QStringView rest = QStringView(sql).mid(i);
    for (const char *word : {"INSERT", "UPDATE", "DELETE", "REPLACE"}) {
        const qsizetype n = qsizetype(qstrlen(word));
        // The word must be followed by a character that is no letter or digit: "DELETE FROM t"
        // matches, "DELETED" and a bare "DELETE" do not.
        if (rest.size() > n && rest.left(n).compare(QLatin1String(word), Qt::CaseInsensitive) == 0 && !rest.at(n).isLetterOrNumber())
            return true;
    }
    return false;
}

// One observer serves all sessions of the process. Callers test it before the call, since it may
// be empty.
StatementObserver &statementObserver()
{
    static StatementObserver observer;
    return observer;
}

} // namespace

// No lock guards the observer, so it must be set while no other thread runs statements.
void setStatementObserver(StatementObserver observer) { statementObserver() = std::move(observer); }

QSqlQuery Session::exec(const QString &sql, const QVariantList &values)
{
    // The observer is told before the checks and the connection, so it also hears of statements
    // that fail later.
    if (statementObserver()) statementObserver()(sql, values);
    for (const QVariant &v : values) checkText(v);
    ensureConnected();
    if (m_engine == Engine::PostgreSQL) return KeptRows::of(database().driver(), static_cast<PGresult *>(pgRun(sql, values, 0)));
    // The BEGIN that begin() sends through exec is no write and passes this test. Its gate
    // statement is a DELETE sent while the depth is still 0, so it goes to execSqlite directly;
    // through exec it would start begin() again without end.
    if (m_depth == 0 && !m_connecting && writesRows(sql)) {
        // A write outside a transaction takes the jail file's lock first, as
        // every transaction does (begin): writers never wait on each other in
        // a circle.
        begin();
        // begin() stays outside the try because it undoes its own BEGIN when taking the lock
        // fails.
        try {
            QSqlQuery q = execSqlite(sql, values);
            // The rows are read to the end before the commit, so the caller gets a result that no
            // longer depends on the statement.
            QSqlQuery rows = KeptRows::of(q);
            commit();
            return rows;
        } catch (...) {
            // After a failed commit() the depth is already 0 and this rollback does nothing.
            // Whatever it throws is dropped so that the first error reaches the caller.
            try {
                rollback();
            } catch (...) {
            }
            throw;
        }
    }
    // A change of the schema may take the table the write lock is taken on.
    if (changesSchema(firstWord(sql.left(80).toUtf8()))) m_writeGate = QString();
    // Unlike the write path above, this returns the live query: rows are read from SQLite as the
    // caller steps forward.
    return execSqlite(sql, values);
}

QList<QSqlQuery> Session::execAll(const QList<Statement> &statements)
{
    // The whole list is checked before the first statement runs, so a refused one leaves nothing
    // half done.
    for (const Statement &statement : statements) {
        // The word is looked for in the first 80 characters; a leading comment longer than that
        // leaves no word and the statement is refused.
        const QByteArray word = firstWord(statement.sql.left(80).toUtf8());
        if (word != "SELECT" && word != "INSERT" && word != "UPDATE" && word != "DELETE" && word != "WITH")
            throw DbError(QStringLiteral("Only reads and writes of rows run together: %1").arg(statement.sql.left(80)));
        if (statementObserver()) statementObserver()(statement.sql, statement.values);
        for (const QVariant &v : statement.values) checkText(v);
    }
    ensureConnected();
    QList<QSqlQuery> out;
    out.reserve(statements.size());
    if (m_engine == Engine::PostgreSQL) {
        const QList<void *> results = pgRunAll(statements);
        // KeptRows::of takes over the result and frees it.
        for (void *res : results) out.append(KeptRows::of(database().driver(), static_cast<PGresult *>(res)));
        return out;
    }
    // One after another, in a transaction of their own when none is open and
    // one of them writes: all or nothing, as on the server.
    const bool own = m_depth == 0 && std::any_of(statements.cbegin(), statements.cend(), [](const Statement &statement) {
        return writesRows(statement.sql);
    });
    if (own) begin();
    try {
        for (const Statement &statement : statements) {
            QSqlQuery q = execSqlite(statement.sql, statement.values);
            // Each result is read out and its statement finished before the next one starts.
            out.append(KeptRows::of(q));
        }
        if (own) commit();
    } catch (...) {
        // In a transaction opened by the caller nothing is undone here; the error goes up and the
        // caller decides.
        if (own) {
            try {
                rollback();
            } catch (...) {
            }
        }
        throw;
    }
    return out;
}

// Leaves out the observer, the value checks and connecting, so callers see to these themselves
// where they are needed. The gate statement of begin() relies on this direct way.
QSqlQuery Session::execSqlite(const QString &sql, const QVariantList &values)
{
    QSqlDatabase db = database();
    QSqlQuery q(db);
    // Has to be set before the statement is prepared or run; Qt then need not cache the rows
    // already passed.
    q.setForwardOnly(true);
    // Exact decimals (money) arrive as text, never through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            // Values are bound by place: value 0 goes to the first mark.
            for (int i = 0; i < values.size(); ++i) q.bindValue(i, Values::toDb(values.at(i), Engine::SQLite));
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError err = q.lastError();
        throwStatementError(errorText(err), err.nativeErrorCode());
    }
    return q;
}

Session::Rows Session::fetchAll(const QString &sql, const QVariantList &values)
{
    Table table = fetchTable(sql, values);
    Rows out;
    out.names = std::move(table.names);
    out.types = std::move(table.types);
    // Counted from out, because the names have just been moved out of table.
    const qsizetype columns = out.names.size();
    out.rows.reserve(table.rowCount);
    // The values lie row after row in one flat list: with 3 columns, row 2 starts at value 6. One
    // iterator running through both loops moves each cell once.
    auto value = table.values.begin();
    for (qsizetype r = 0; r < table.rowCount; ++r) {
        QList<QVariant> row;
        row.reserve(columns);
        for (qsizetype c = 0; c < columns; ++c) row.append(std::move(*value++));
        out.rows.append(std::move(row));
    }
    return out;
}

Session::Table Session::fetchTable(const QString &sql, const QVariantList &values, QList<QVariant> reuse, const Arrange &arrange)
{
    if (statementObserver()) statementObserver()(sql, values);
    for (const QVariant &v : values) checkText(v);
    ensureConnected();
    // The null pointer says that no raw bytes are wanted; fetchBytes passes a target there
    // instead.
    return m_engine == Engine::SQLite ? fetchSqlite(sql, values, std::move(reuse), arrange)
                                      : fetchPostgres(sql, values, nullptr, std::move(reuse), arrange);
}

QByteArray Session::fetchBytes(const QString &sql, const QVariantList &values)
{
    if (statementObserver()) statementObserver()(sql, values);
    for (const QVariant &v : values) checkText(v);
    ensureConnected();
    if (m_engine == Engine::SQLite) {
        const Table rows = fetchSqlite(sql, values);
        // A null array means that no row was found. A row whose value is null or empty gives an
        // empty array that is not null, so callers can tell the two apart.
        if (rows.values.empty()) return QByteArray();
        const QByteArray bytes = rows.values.front().toByteArray();
        return bytes.isNull() ? QByteArray("") : bytes;
    }
    QByteArray bytes;
    fetchPostgres(sql, values, &bytes);
    return bytes;
}

void Session::execScript(const QString &script)
{
    // Statements end with ';' at the end of a line; bodies of functions use $$ quoting
    // and may hold ';' inside lines.
    QString statement;
    bool inDollar = false;
    for (const QString &line : script.split(u'\n')) {
        const QString trimmed = line.trimmed();
        // Blank and comment lines are dropped between statements only; within a statement they
        // stay part of its text.
        if (statement.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))) continue;
        statement += line + u'\n';
        // An odd count opens or closes a body: "AS $$" opens it, "$$ LANGUAGE sql;" closes it, and
        // a line with both marks changes nothing. This comes before the test for ';' so that the
        // closing line can also end the statement.
        if (line.count(QStringLiteral("$$")) % 2 == 1) inDollar = !inDollar;
        if (!inDollar && trimmed.endsWith(u';')) {
            // Statements run one by one with no transaction around the script, so after an error
            // the earlier ones stay done unless the caller opened a transaction.
            exec(statement.trimmed());
            statement.clear();
        }
    }
    // The last statement may lack its ';'.
    if (!statement.trimmed().isEmpty()) exec(statement.trimmed());
}

} // namespace plat

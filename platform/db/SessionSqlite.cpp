#include "platform/db/SessionInternal.h"
#include "platform/db/SessionReadPlaces.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

using namespace detail;

namespace detail {

sqlite3 *sqliteHandleOf(const QSqlDatabase &db)
{
    if (!db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace detail

namespace {

// How long a statement waits for another desk's lock on the site's files.
constexpr int kSqliteBusyMs = 15000;

// A desk killed during a commit that spans several of the site's files can
// leave the main file's super-journal ("jail.db-mj...") behind with no
// journal naming it, and SQLite keeps such a file for ever. With every file
// of the site locked exclusively no commit can be under way and the hot
// journals have been rolled back: a super-journal that no journal of the
// folder names then is removed. A site another desk is using is left alone.
void removeOrphanedSuperJournals(sqlite3 *h, const QString &mainFile)
{
    const QFileInfo main(mainFile);
    const QDir folder = main.dir();
    const QStringList supers = folder.entryList({main.fileName() + QStringLiteral("-mj*")}, QDir::Files | QDir::Hidden);
    if (supers.isEmpty()) return;
    sqlite3_busy_timeout(h, 0);
    if (sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        QList<QByteArray> journals;
        for (const QString &name : folder.entryList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden)) {
            QFile journal(folder.filePath(name));
            if (journal.open(QIODevice::ReadOnly)) journals << journal.readAll();
        }
        for (const QString &name : supers) {
            const QByteArray named = QFile::encodeName(name);
            const bool inUse = std::any_of(journals.begin(), journals.end(), [&](const QByteArray &j) { return j.contains(named); });
            if (!inUse) QFile::remove(folder.filePath(name));
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(h, kSqliteBusyMs);
}

// SQLite's page cache per file: its default size at least, 128 MiB at most.
constexpr qint64 kMinCacheKiB = 2048;
constexpr qint64 kMaxCacheKiB = 131072;
} // namespace

void Session::openSqlite(Mode mode)
{
    const QDir folder(m_address.dataSource);
    if (m_address.dataSource.isEmpty() || !folder.exists()) {
        if (mode == Mode::CreateIfMissing && !m_address.dataSource.isEmpty()) {
            if (!QDir().mkpath(m_address.dataSource))
                throw SiteRefusal(QStringLiteral("Cannot create the database folder %1.").arg(m_address.dataSource));
        } else {
            throw SiteRefusal(QStringLiteral("The database folder %1 was not found.").arg(m_address.dataSource));
        }
    }
    auto fileOf = [&](const QString &db) { return folder.absoluteFilePath(db.toLower() + QStringLiteral(".db")); };
    const QString main = fileOf(QStringLiteral("JAIL"));
    if (mode == Mode::OpenExisting && !QFileInfo::exists(main))
        throw SiteRefusal(QStringLiteral("No database was found in %1.").arg(folder.absolutePath()));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(main);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyMs));
    connectSqlite(mode);
}

void Session::connectSqlite(Mode mode)
{
    QSqlDatabase db = database();
    const Connecting connecting(m_connecting);
    const QString main = db.databaseName();
    const QDir folder = QFileInfo(main).dir();
    auto fileOf = [&](const QString &name) { return folder.absoluteFilePath(name.toLower() + QStringLiteral(".db")); };
    // Opening a missing file would make an empty database in its place.
    if (mode == Mode::OpenExisting && !QFileInfo::exists(main))
        throw SiteRefusal(QStringLiteral("The database file %1 is missing.").arg(main));
    if (!db.open()) throw SiteRefusal(QStringLiteral("Cannot open %1: %2").arg(main, errorText(db.lastError())));
    sqlite3 *h = sqliteHandleOf(db);
    if (!h) throw DbError(QStringLiteral("The SQLite driver gives no handle."));
    // Before any statement reads a table whose names use it.
    sqlite3_create_collation_v2(h, kNameCollation, SQLITE_UTF8, nullptr, compareNames, nullptr);
    for (int args : {2, 3})
        sqlite3_create_function_v2(h, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, callLike, nullptr, nullptr, nullptr);
    // In place of SQLite's own, whose codes differ from the server's on texts without letters.
    sqlite3_create_function_v2(h, "soundex", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, callSoundex, nullptr, nullptr, nullptr);

    // A rollback journal keeps a transaction over several attached files atomic.
    exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    for (const QString &name : siteDatabases()) {
        if (name == u"JAIL") continue;
        const QString file = fileOf(name);
        if (mode == Mode::OpenExisting && !QFileInfo::exists(file))
            throw SiteRefusal(QStringLiteral("The database file %1 is missing.").arg(file));
        exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name), {file});
    }
    // Each file's page cache holds the whole file, up to a limit: the pages a
    // list reads stay between its re-reads instead of coming from the disk's
    // cache page by page (they stay while no other process writes the file).
    for (const QString &name : siteDatabases()) {
        const qint64 bytes = QFileInfo(fileOf(name)).size();
        const qint64 kib = qBound<qint64>(kMinCacheKiB, bytes / 1024 + bytes / 10240, kMaxCacheKiB);
        exec(QStringLiteral("PRAGMA %1.cache_size = -%2").arg(name == u"JAIL" ? QStringLiteral("main") : name).arg(kib));
    }

    {
        QMutexLocker lock(&registryMutex());
        m_functions.clear();
        for (const auto &fn : scalarFunctions()) {
            m_functions.push_back(std::make_unique<BoundFunction>(BoundFunction{fn, this}));
            const int flags = SQLITE_UTF8 | (fn->deterministic ? SQLITE_DETERMINISTIC : 0);
            sqlite3_create_function_v2(h, fn->name.toUtf8().constData(), fn->argCount, flags, m_functions.back().get(),
                                       fn->native ? callNative : callScalar, nullptr, nullptr, nullptr);
        }
        m_aggregates.clear();
        for (const auto &fn : aggregateFunctions()) {
            m_aggregates.push_back(fn);
            sqlite3_create_function_v2(h, fn->name.toUtf8().constData(), fn->argCount, SQLITE_UTF8, fn.get(), nullptr,
                                       stepAggregate, finishAggregate, nullptr);
        }
    }
    removeOrphanedSuperJournals(h, main);
    m_serverSessionId = ::getpid();
    m_writeGate = QString();
    m_sqliteVersions.clear();
    m_everythingChanged = ++m_changeCount;
}

bool Session::sqliteFileMoved()
{
    sqlite3 *h = sqliteHandleOf(database());
    if (!h) return false;
    QStringList names{QStringLiteral("main")};
    for (const QString &name : siteDatabases())
        if (name != u"JAIL") names << name;
    for (const QString &name : std::as_const(names)) {
        int moved = 0;
        if (sqlite3_file_control(h, name.toUtf8().constData(), SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) return true;
    }
    return false;
}

namespace {

// The type a column's declared type names, worked out once per declared type
// (per thread): the same few come back with every read.
DataType declaredType(const char *declared)
{
    thread_local QHash<QByteArray, DataType> known;
    const QByteArray key(declared ? declared : "");
    auto it = known.constFind(key);
    if (it == known.cend()) it = known.insert(key, Values::typeOfDeclared(QString::fromUtf8(key)));
    return *it;
}

} // namespace

Session::Table Session::fetchSqlite(const QString &sql, const QVariantList &values, QList<QVariant> reuse, const Arrange &arrange)
{
    sqlite3 *db = sqliteHandleOf(database());
    if (!db) throw DbError(QStringLiteral("The SQLite driver gives no handle."));

    // A statement run before is taken prepared; it goes back reset when done.
    const QByteArray text = sql.toUtf8();
    auto *stmt = static_cast<sqlite3_stmt *>(takeStatement(text));
    if (!stmt && sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throwStatementError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)));
    struct Release {
        Session *session;
        const QByteArray &text;
        sqlite3_stmt *s;
        ~Release() { session->keepStatement(text, s); }
    } release{this, text, stmt};

    for (int i = 0; i < values.size(); ++i) {
        const QVariant v = Values::toDb(values.at(i), Engine::SQLite);
        int rc;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort: rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(stmt, i + 1, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) throwStatementError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)));
    }

    Table out;
    out.values = std::move(reuse);
    int columns = -1;
    Layout layout;
    QList<int> unfilled;
    // What each column's values become, worked out once for the read. A text
    // that repeats down a column (a facility, a cell's hours) is shared with
    // the row before, not made again.
    struct Column {
        int slot = 0;
        DataType type = DataType::Unknown; // the engine's
        bool engineConverts = false;       // money and flags made their type here (date-time text stays text)
        bool plainText = false;            // a text the layout wants as text
        bool trim = false;
        bool flag = false;                 // an integer read as a flag
        bool finish = false;               // the layout wants it trimmed or of another type
        bool integer = false;              // an integer kept as one (a calculated column the layout wants an integer)
        QVariant null;
        std::string previousBytes;
        QVariant previous;
    };
    std::vector<Column> plan;
    while (true) {
        const int rc = sqlite3_step(stmt);
        // The columns as the first step left them: SQLite prepares a
        // statement again there when another connection changed its table
        // (a column added), and the columns of the first preparing are gone.
        if (columns < 0) {
            columns = sqlite3_column_count(stmt);
            for (int i = 0; i < columns; ++i) {
                out.names << QString::fromUtf8(sqlite3_column_name(stmt, i));
                out.types << declaredType(sqlite3_column_decltype(stmt, i));
            }
            layout = layoutOf(arrange, out.names, out.types);
            out.width = layout.width;
            unfilled = unfilledSlots(layout);
            plan.resize(size_t(columns));
            for (int i = 0; i < columns; ++i) {
                Column &c = plan[size_t(i)];
                const DataType to = layout.to.at(i);
                c.slot = layout.slot.at(i);
                c.type = out.types.at(i);
                c.engineConverts = c.type == DataType::Money || c.type == DataType::Boolean;
                c.plainText = to == DataType::Unknown || to == DataType::String;
                c.trim = layout.trim.at(i);
                c.flag = c.type != DataType::Money &&
                         (to == DataType::Boolean || (c.type == DataType::Boolean && to == DataType::Unknown));
                c.finish = c.trim || to != DataType::Unknown;
                c.integer = !c.engineConverts && !c.flag && (to == DataType::Unknown || to == DataType::Integer);
                c.null = nullOf(layout, i, c.type);
            }
        }
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throwStatementError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db)));
        const qsizetype start = out.rowCount * layout.width;
        if (out.values.size() < start + layout.width) out.values.resize(start + layout.width);
        QVariant *const row = out.values.data() + start;
        ++out.rowCount;
        emptyPlaces(row, unfilled);
        for (int i = 0; i < columns; ++i) {
            Column &c = plan[size_t(i)];
            QVariant &place = row[c.slot];
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                if (!holdsNull(place, c.null)) place = c.null;
                continue;
            case SQLITE_INTEGER: {
                const qlonglong value = sqlite3_column_int64(stmt, i);
                if (c.flag) {
                    if (!holdsFlag(place, value != 0)) place = QVariant(value != 0);
                    continue;
                }
                if (c.integer) {
                    if (!holdsInteger(place, value)) place = QVariant::fromValue<qlonglong>(value);
                    continue;
                }
                place = QVariant::fromValue<qlonglong>(value);
                break;
            }
            case SQLITE_FLOAT: place = QVariant(sqlite3_column_double(stmt, i)); break;
            case SQLITE_TEXT: {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                size_t bytes = size_t(sqlite3_column_bytes(stmt, i));
                if (c.engineConverts || !c.plainText) {
                    place = QString::fromUtf8(text, qsizetype(bytes));
                    break;
                }
                // Trailing blanks go before the text is made (a blank is one byte in UTF-8).
                if (c.trim)
                    while (bytes > 0 && text[bytes - 1] == ' ') --bytes;
                if (holdsText(place, text, qsizetype(bytes))) continue;
                if (c.previous.isValid() && c.previousBytes.size() == bytes && std::memcmp(c.previousBytes.data(), text, bytes) == 0) {
                    place = c.previous;
                    continue;
                }
                place = QString::fromUtf8(text, qsizetype(bytes));
                c.previous = place;
                c.previousBytes.assign(text, bytes);
                continue;
            }
            case SQLITE_BLOB:
                place = QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
                break;
            default: place = QVariant(); continue;
            }
            if (c.engineConverts) place = Values::fromDb(place, c.type);
            if (c.finish) finishValue(place, layout, i);
        }
    }
    // The rows of the block read before past this read's end go.
    out.values.resize(out.rowCount * layout.width);
    return out;
}

namespace {
// Statements kept per session; the least needed ones make room for others.
constexpr int kIdleStatements = 64;
} // namespace

void *Session::takeStatement(const QByteArray &sql)
{
    const auto it = m_idleStatements.find(sql);
    if (it == m_idleStatements.end()) return nullptr;
    void *statement = it.value();
    m_idleStatements.erase(it);
    return statement;
}

void Session::keepStatement(const QByteArray &sql, void *statement)
{
    auto *stmt = static_cast<sqlite3_stmt *>(statement);
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // The same text run inside itself (a function's statement) made a second one.
    if (m_idleStatements.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    if (m_idleStatements.size() >= kIdleStatements) {
        sqlite3_finalize(static_cast<sqlite3_stmt *>(m_idleStatements.begin().value()));
        m_idleStatements.erase(m_idleStatements.begin());
    }
    m_idleStatements.insert(sql, stmt);
}

void Session::finalizeStatements()
{
    for (void *statement : std::as_const(m_idleStatements)) sqlite3_finalize(static_cast<sqlite3_stmt *>(statement));
    m_idleStatements.clear();
}

} // namespace plat

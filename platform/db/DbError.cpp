#include "platform/db/DbError.h"

#include <atomic>

namespace plat {

namespace {

std::atomic<EngineErrorLog> g_engineErrorLog{nullptr};

// A SQLite result code is a number of at most four digits; PostgreSQL's
// SQLSTATE always has five characters, and many are digits only ("23502").
bool isSqliteCode(const QString &code)
{
    bool ok = false;
    code.toInt(&ok);
    return ok && code.size() < 5;
}

// SQLite's result code without its extended part (19 for every constraint).
int sqlitePrimary(const QString &code, bool *ok)
{
    *ok = isSqliteCode(code);
    return *ok ? code.toInt() & 0xff : 0;
}

} // namespace

bool DbError::isUniqueViolation() const
{
    if (m_nativeCode == u"23505") return true;
    if (!isSqliteCode(m_nativeCode)) return false;
    // SQLITE_CONSTRAINT_UNIQUE and SQLITE_CONSTRAINT_PRIMARYKEY; a driver that
    // gives the primary code only leaves the engine's words to tell.
    if (m_nativeCode == u"2067" || m_nativeCode == u"1555") return true;
    return m_nativeCode == u"19" && m_engineText.startsWith(QLatin1String("UNIQUE constraint failed"));
}

void setEngineErrorLog(EngineErrorLog log) { g_engineErrorLog = log; }

void logEngineText(const QString &engineText, const QString &nativeCode)
{
    if (const EngineErrorLog log = g_engineErrorLog) log(engineText, nativeCode);
}

DbError engineRefusal(const QString &engineText, const QString &nativeCode)
{
    logEngineText(engineText, nativeCode);
    const DbError probe(QString(), nativeCode, engineText);
    QString words;
    bool sqlite = false;
    const int primary = sqlitePrimary(nativeCode, &sqlite);
    if (nativeCode == u"P0001" || nativeCode == u"1811") {
        // A trigger of the site refused the change in words written for
        // people (PostgreSQL's RAISE EXCEPTION, SQLite's RAISE): they are
        // told as they stand, without the engine's frame around them.
        words = engineText;
        if (words.startsWith(QLatin1String("ERROR:"))) words = words.mid(6).trimmed();
        const QString code = QStringLiteral("(%1)").arg(nativeCode);
        if (words.endsWith(code)) words = words.left(words.size() - code.size()).trimmed();
    } else if (probe.isUniqueViolation()) {
        words = QStringLiteral("The record could not be saved: a record with the same number or key is already stored, "
                               "perhaps by another workstation a moment ago. Nothing was saved.");
    } else if ((!sqlite && nativeCode.startsWith(QLatin1String("23"))) || (sqlite && primary == 19)) {
        words = QStringLiteral("The record could not be saved: the database refused one of its values (a value is missing "
                               "or not allowed). Nothing was saved.");
    } else if ((sqlite && (primary == 5 || primary == 6)) || nativeCode == u"40001" || nativeCode == u"40P01" ||
               nativeCode == u"55P03") {
        words = QStringLiteral("The database was busy with another workstation's work and did not carry out the command. "
                               "Please try again.");
    } else if ((sqlite && primary == 13) || nativeCode == u"53100") {
        // SQLITE_FULL; PostgreSQL's disk_full, which also carries the
        // server's "could not extend file" and "could not write" when the
        // disk has no room left.
        words = QStringLiteral("The database's disk is full: the command was not carried out and nothing of it was saved. "
                               "Please tell the site's administrator, who must free space on it.");
    } else {
        words = QStringLiteral("The database could not carry out the command. The program's error log holds the "
                               "database's own report.");
    }
    return DbError(words, nativeCode, engineText);
}

} // namespace plat

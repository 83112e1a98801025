#pragma once

#include <QString>
#include <stdexcept>

namespace plat {

// Every failure of the data layer. The text is meant for people: it never
// carries a connection string or a password. A statement the database engine
// refused is told in the system's own words (message()); the engine's own
// text, which names tables, columns and constraints, is kept apart
// (engineText()) for the error log and is never shown to an officer.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &nativeCode = {}, const QString &engineText = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_nativeCode(nativeCode), m_engineText(engineText) {}
    QString message() const { return m_message; }
    QString nativeCode() const { return m_nativeCode; }
    // The engine's words for a refused statement; empty for the program's own failures.
    QString engineText() const { return m_engineText; }
    // The message followed by the engine's words, for logs and for the
    // site's administrator (schema upgrades), never for an officer.
    QString detailed() const { return m_engineText.isEmpty() ? m_message : m_message + QStringLiteral(" (") + m_engineText + u')'; }
    // A unique index refused the row: a row with the same key or number is
    // stored already, often by another workstation a moment before.
    bool isUniqueViolation() const;

private:
    QString m_message;
    QString m_nativeCode;
    QString m_engineText;
};

// Told of every statement the engine refuses, with the engine's own text and
// its code (never the statement or its values): the program writes it to its
// error log. Set once at start-up; none by default.
using EngineErrorLog = void (*)(const QString &engineText, const QString &nativeCode);
void setEngineErrorLog(EngineErrorLog log);
// Tells the error log of an engine's or driver's words the officer is not shown.
void logEngineText(const QString &engineText, const QString &nativeCode = {});

// The failure of a statement the engine refused, in the system's own words by
// its kind (a unique index, another refused value, a busy database, a full
// disk, anything else), the engine's text kept apart and told to the error log.
DbError engineRefusal(const QString &engineText, const QString &nativeCode);

// A value that cannot be stored in a field (typed text that is no number, no
// date, ...). It is the user's input at fault, shown as an ordinary message.
class FieldValueError : public DbError {
public:
    using DbError::DbError;
};

// The site cannot be worked on as it is: its databases cannot be reached or
// opened, or they are of another schema version than the program. Not a fault
// of the program: it reaches the user as an ordinary message, also when it
// ends the start.
class SiteRefusal : public DbError {
public:
    using DbError::DbError;
};

// A command failed because the database server cannot be reached: the
// connection could not be opened again, or it went while the command ran.
// Not a fault of the program: the officer is told in plain words what became
// of the command, and the session opens the connection again at the next one.
// The driver's words, if any, are kept apart (engineText) for the error log.
class ServerUnreachable : public DbError {
public:
    using DbError::DbError;
};

} // namespace plat

namespace plat {

// A silent stop: a before-event that refuses an operation throws this. Handlers
// let it pass without a message.
class AbortError : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace plat

#pragma once

#include <QString>
#include <stdexcept>

namespace plat {

// Every failure of the data layer. The text is meant for people: it never
// carries a connection string or a password.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, const QString &nativeCode = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_nativeCode(nativeCode) {}
    QString message() const { return m_message; }
    QString nativeCode() const { return m_nativeCode; }

private:
    QString m_message;
    QString m_nativeCode;
};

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

} // namespace plat

namespace plat {

// A silent stop: a before-event that refuses an operation throws this. Handlers
// let it pass without a message.
class AbortError : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace plat

/*
 * Gives GoogleTest readable output for Qt values through PrintTo overloads, which it finds because
 * they share the Qt types' global namespace.
 */
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <ostream>

// Readable failure messages for the Qt values tests compare.
inline void PrintTo(const QString &v, std::ostream *os) { *os << '"' << v.toStdString() << '"'; }
// An invalid value prints as (empty), because toString would give an empty string.
inline void PrintTo(const QDateTime &v, std::ostream *os)
{
    *os << (v.isValid() ? v.toString(Qt::ISODateWithMs).toStdString() : std::string("(empty)"));
}
inline void PrintTo(const QDate &v, std::ostream *os)
{
    *os << (v.isValid() ? v.toString(Qt::ISODate).toStdString() : std::string("(empty)"));
}
inline void PrintTo(const QTime &v, std::ostream *os)
{
    *os << (v.isValid() ? v.toString("HH:mm:ss.zzz").toStdString() : std::string("(empty)"));
}

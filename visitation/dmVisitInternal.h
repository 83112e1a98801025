#pragma once

// What the units of the visit data module share: the pieces of the lists'
// SQL (dmVisitListSql) and the module's small helpers (dmVisit).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>

namespace plat {
class Dataset;
}

namespace visitdm {

// The visitor-list columns every visitor list carries (alias V).
extern const QString kVisitorColumns;
// Last, first and middle name of the row under `alias`, as one SQL text.
QString fullNameOf(const QString &alias);
// "JUV" for a juvenile booking under `alias`, as an SQL expression.
QString typeOfInmateOf(const QString &alias);
// SUN to SAT, as the visiting-hours columns are named.
extern const QStringList kVisitingDays;
// Every day's FROM and TO column of the cell's visiting hours (alias C).
QString visitingHoursColumns();
// What follows a booking number inside LOWER on the engine.
QString codeTextOf(bool server);
// Binds the moment, day and week a list is read at, and the engine's
// fragments of the remaining-time join.
void bindVisitWindows(plat::Dataset &ds, const QString &onlyCheckedOut);
// The remaining visit time of the day and the week, as list columns.
QString remainingVisitTimeColumns();
// Field types and display formats the grids rely on.
void declareFlags(plat::Dataset &ds, const QStringList &names);
void declareDateTimes(plat::Dataset &ds, const QStringList &names, const QString &format);
void declareVisitorFields(plat::Dataset &ds);

QDateTime startOfToday();
// The text of a database error, else what().
QString messageOf(const std::exception &e);
void closeQuietly(plat::Dataset *ds) noexcept;

} // namespace visitdm

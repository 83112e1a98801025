#pragma once

#include "platform/db/Params.h"
#include "platform/db/Session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace plat {

// One call of a server routine: its parameters by name and, when the routine
// gives rows, a result with columns and rows.
class RoutineCall {
public:
    static constexpr const char *kReturnValue = "RETURN_VALUE";

    explicit RoutineCall(ParamList params = {}) : m_params(std::move(params)) {}

    ParamList &params() { return m_params; }
    const ParamList &params() const { return m_params; }
    // The value of a parameter the caller gave or the routine declares;
    // throws DbError when there is no parameter of that name.
    QVariant value(const QString &name) const { return m_params.byName(name).value; }
    // Sets an output (or input-output) parameter; one the caller did not give
    // is added as an output.
    void setOutput(const QString &name, const QVariant &value);
    void setReturnValue(const QVariant &value);
    QVariant returnValue() const { return m_params.value(QString::fromLatin1(kReturnValue)); }

    // --- result rows
    // Starts a result with these columns (types may be left Unknown).
    void setColumns(const QStringList &names, const QList<DataType> &types = {});
    void addRow(const QVariantList &values);
    // Takes every row of an executed query as the result.
    void setResult(QSqlQuery &query);
    bool hasResult() const { return m_hasResult; }
    const QStringList &columns() const { return m_columns; }
    const QList<DataType> &columnTypes() const { return m_types; }
    const QList<QVariantList> &rows() const { return m_rows; }

private:
    ParamList m_params;
    bool m_hasResult = false;
    QStringList m_columns;
    QList<DataType> m_types;
    QList<QVariantList> m_rows;
};

// A stored procedure of the site written in C++: the same code on both engines.
struct Routine {
    using Body = std::function<void(Session &, RoutineCall &)>;
    QString name;
    // The parameters in call order with their directions; a caller that
    // prepares the call gets them with empty values.
    QList<Param> params;
    Body body;
    // The routine opens its own short transactions instead of running in one:
    // a slow step (a password check) must not hold the site's write lock.
    bool ownTransactions = false;
};

// The routines the program offers, by name without regard to case. A name may
// carry a database and owner ("JAIL.dbo.spqv_X") and a group number (";1"),
// which the lookup ignores.
namespace Routines {

void add(const Routine &routine);
void remove(const QString &name);
// The registered routine, or nullptr.
const Routine *find(const QString &name);
// "JAIL.dbo.spqv_X;1" -> "spqv_X".
QString baseName(const QString &name);
// Runs the routine in a transaction of its own (a savepoint inside an open
// one), rolled back when it throws, unless it opens its own
// (Routine::ownTransactions). Throws DbError for an unknown name.
void call(Session &session, const QString &name, RoutineCall &call);

} // namespace Routines
} // namespace plat

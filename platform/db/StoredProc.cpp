/*
 * Runs a server routine as a dataset. Setting a name closes the dataset and merges the routine's
 * declared parameters with the caller's. Both execProc() and fetch() go through run(), which needs
 * a name and a connection, and takeOutputs() then brings the results back into params().
 */
#include "platform/db/StoredProc.h"

#include "platform/db/DbError.h"

namespace plat {

StoredProc::StoredProc(QObject *parent) : Dataset(parent)
{
    setReadOnly(true);
}

void StoredProc::setProcName(const QString &name)
{
    if (isActive()) close();
    m_procName = name.trimmed();
    // A name that is not registered is accepted here and leaves the parameters alone; prepare()
    // called directly throws for it.
    if (Routines::find(m_procName)) prepare();
}

void StoredProc::prepare()
{
    const Routine *routine = Routines::find(m_procName);
    if (!routine) throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(Routines::baseName(m_procName)));
    ParamList declared;
    for (const Param &p : routine->params) {
        Param &d = declared.add(p.name, p.direction, p.type);
        d.value = p.value;
        // The caller's value replaces the declared default, while direction and type stay as
        // declared.
        if (const Param *given = params().find(p.name)) d.value = given->value;
    }
    // Parameters the caller added that the routine does not declare stay as given.
    for (const Param &p : params())
        if (!declared.find(p.name)) declared.add(p.name, p.direction, p.type).value = p.value;
    params() = declared;
}

RoutineCall StoredProc::run()
{
    if (m_procName.isEmpty()) throw DbError(QStringLiteral("No stored procedure name was given."));
    if (!connection()) throw DbError(QStringLiteral("Dataset has no connection"));
    RoutineCall call(params());
    Routines::call(connection()->session(), m_procName, call);
    return call;
}

void StoredProc::takeOutputs(const RoutineCall &call)
{
    for (const Param &p : call.params()) {
        // Inputs are skipped, so the caller's own values remain for the next run.
        if (p.direction == ParamDirection::Input) continue;
        Param *mine = params().find(p.name);
        if (!mine) mine = &params().add(p.name, p.direction, p.type);
        mine->direction = p.direction;
        mine->value = p.value;
    }
}

void StoredProc::execProc()
{
    const RoutineCall call = run();
    takeOutputs(call);
}

void StoredProc::fetch()
{
    const RoutineCall call = run();
    // Checked before takeOutputs(), so a call without rows throws with no outputs taken.
    if (!call.hasResult())
        throw DbError(QStringLiteral("Stored procedure '%1' returned no rows to show.").arg(Routines::baseName(m_procName)));
    takeOutputs(call);
    loadRows(call.columns(), call.columnTypes(), call.rows());
}

} // namespace plat

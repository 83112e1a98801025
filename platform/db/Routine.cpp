/*
 * Keeps a process-wide table of C++ routines under lower-case base names and runs one by name. The
 * caller fills a RoutineCall with parameters; Routines::call looks the routine up, completes the
 * parameters from its declaration and hands the session and the call to the body, which writes
 * outputs and rows back into that same RoutineCall. A mutex guards the table during lookups and
 * changes but is not held while a body runs, so a body may itself call or register routines.
 */
#include "platform/db/Routine.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QMutex>
#include <QSqlRecord>

#include <memory>

namespace plat {

void RoutineCall::setOutput(const QString &name, const QVariant &value)
{
    Param *p = m_params.find(name);
    if (!p) p = &m_params.add(name, ParamDirection::Output);
    p->value = value;
    if (p->type == DataType::Unknown) p->type = Values::typeOfVariant(value);
}

void RoutineCall::setReturnValue(const QVariant &value)
{
    Param &p = m_params.add(QString::fromLatin1(kReturnValue), ParamDirection::Result);
    p.value = value;
    if (p.type == DataType::Unknown) p.type = Values::typeOfVariant(value);
}

// Must come before addRow. Calling it again drops the rows gathered so far. Missing types are
// padded: three names with one type give that type and two Unknown.
void RoutineCall::setColumns(const QStringList &names, const QList<DataType> &types)
{
    m_hasResult = true;
    m_columns = names;
    m_types = types;
    while (m_types.size() < m_columns.size()) m_types.append(DataType::Unknown);
    m_rows.clear();
}

void RoutineCall::addRow(const QVariantList &values)
{
    if (!m_hasResult) throw DbError(QStringLiteral("A routine added a row before naming its columns."));
    if (values.size() != m_columns.size())
        throw DbError(QStringLiteral("A routine row has %1 values for %2 columns.").arg(values.size()).arg(m_columns.size()));
    m_rows.append(values);
}

void RoutineCall::setResult(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
    setColumns(names);
    while (query.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) row << query.value(i);
        m_rows.append(row);
    }
}

namespace Routines {

namespace {

QMutex &mutex()
{
    static QMutex m;
    return m;
}

// Held by shared pointer so that a routine being run survives its own removal.
QHash<QString, std::shared_ptr<const Routine>> &registry()
{
    static QHash<QString, std::shared_ptr<const Routine>> r;
    return r;
}

std::shared_ptr<const Routine> lookup(const QString &name)
{
    QMutexLocker lock(&mutex());
    return registry().value(baseName(name).toLower());
}

} // namespace

QString baseName(const QString &name)
{
    QString n = name.trimmed();
    // The group number is cut before the last dot is looked for, so a dot behind the semicolon
    // cannot pass for the owner's separator.
    const qsizetype semi = n.indexOf(u';');
    if (semi >= 0) n = n.left(semi).trimmed();
    const qsizetype dot = n.lastIndexOf(u'.');
    if (dot >= 0) n = n.mid(dot + 1);
    return n;
}

void add(const Routine &routine)
{
    const QString key = baseName(routine.name).toLower();
    if (key.isEmpty() || !routine.body) throw DbError(QStringLiteral("A routine needs a name and a body."));
    QMutexLocker lock(&mutex());
    // Replaces a routine of the same name; a call already running keeps the old one through its
    // shared pointer.
    registry().insert(key, std::make_shared<const Routine>(routine));
}

void remove(const QString &name)
{
    QMutexLocker lock(&mutex());
    registry().remove(baseName(name).toLower());
}

// The pointer does not keep the routine alive: it holds until the name is removed or registered
// anew.
const Routine *find(const QString &name)
{
    return lookup(name).get();
}

void call(Session &session, const QString &name, RoutineCall &call)
{
    const std::shared_ptr<const Routine> routine = lookup(name);
    if (!routine) throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(baseName(name)));
    // The routine's declaration says which way a parameter goes; declared
    // parameters the caller left out take part with their default values.
    for (const Param &p : routine->params) {
        if (Param *given = call.params().find(p.name)) {
            // The declared direction overrides the caller's, while a type the caller set stands.
            given->direction = p.direction;
            if (given->type == DataType::Unknown) given->type = p.type;
        } else {
            call.params().add(p.name, p.direction, p.type).value = p.value;
        }
    }
    if (routine->ownTransactions) {
        routine->body(session, call);
        return;
    }
    // A throwing body skips the commit, which undoes its database work; outputs already set in the
    // call stay there.
    Transaction tx(session);
    routine->body(session, call);
    tx.commit();
}

} // namespace Routines
} // namespace plat

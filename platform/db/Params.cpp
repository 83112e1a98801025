/*
 * Finds parameters by a linear search that ignores case and appends only when it fails, so these
 * methods add no name twice.
 */
#include "platform/db/Params.h"

#include "platform/db/DbError.h"

namespace plat {

Param &ParamList::byName(const QString &name)
{
    if (Param *p = find(name)) return *p;
    throw DbError(QStringLiteral("Parameter '%1' not found").arg(name));
}

Param &ParamList::add(const QString &name, ParamDirection direction, DataType type)
{
    if (Param *p = find(name)) {
        p->direction = direction;
        // A call that leaves the type at its default keeps the known type; the value stays too.
        if (type != DataType::Unknown) p->type = type;
        return *p;
    }
    m_params.append(Param{name, QVariant(), type, direction});
    return m_params.last();
}

Param &ParamList::set(const QString &name, const QVariant &value)
{
    Param *p = find(name);
    if (!p) p = &add(name);
    p->value = value;
    // A type once known stays, even when a later value is of another kind.
    if (p->type == DataType::Unknown) p->type = Values::typeOfVariant(value);
    return *p;
}

void ParamList::syncWith(const QStringList &names)
{
    QList<Param> next;
    for (const QString &n : names) {
        bool seen = false;
        for (const auto &p : next)
            if (p.name.compare(n, Qt::CaseInsensitive) == 0) seen = true;
        // Names id, x, ID give two parameters.
        if (seen) continue;
        if (const Param *old = find(n)) next.append(*old);
        else next.append(Param{n, QVariant(), DataType::Unknown, ParamDirection::Input});
    }
    // Parameters not named are dropped, and references handed out earlier no longer hold.
    m_params = next;
}

} // namespace plat

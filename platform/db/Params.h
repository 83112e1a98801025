#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace plat {

enum class ParamDirection { Input, Output, InputOutput, Result };

// A named value bound to a statement, never spliced into its text.
struct Param {
    QString name;
    QVariant value;
    DataType type = DataType::Unknown;
    ParamDirection direction = ParamDirection::Input;

    bool isNull() const { return value.isNull() || !value.isValid(); }
    void clear() { value = QVariant(); }
    QString asString() const { return value.toString(); }
    qlonglong asInteger() const { return value.toLongLong(); }
    bool asBoolean() const { return value.toBool(); }
    QDateTime asDateTime() const { return Values::fromDb(value, DataType::DateTime).toDateTime(); }
};

// Parameters by name, compared without regard to case.
class ParamList {
public:
    ParamList() = default;
    ParamList(std::initializer_list<std::pair<QString, QVariant>> values)
    {
        for (const auto &[n, v] : values) set(n, v);
    }

    Param *find(const QString &name)
    {
        for (auto &p : m_params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
        return nullptr;
    }
    const Param *find(const QString &name) const { return const_cast<ParamList *>(this)->find(name); }
    // The parameter; throws DbError when there is none of that name.
    Param &byName(const QString &name);
    const Param &byName(const QString &name) const { return const_cast<ParamList *>(this)->byName(name); }
    Param &add(const QString &name, ParamDirection direction = ParamDirection::Input, DataType type = DataType::Unknown);
    // Sets the value, adding the parameter when missing.
    Param &set(const QString &name, const QVariant &value);
    QVariant value(const QString &name) const
    {
        const Param *p = find(name);
        return p ? p->value : QVariant();
    }

    // Keeps the parameters the SQL names, in order, and the values of those known already.
    void syncWith(const QStringList &names);

    int size() const { return int(m_params.size()); }
    bool isEmpty() const { return m_params.isEmpty(); }
    Param &operator[](int i) { return m_params[i]; }
    const Param &operator[](int i) const { return m_params[i]; }
    auto begin() { return m_params.begin(); }
    auto end() { return m_params.end(); }
    auto begin() const { return m_params.begin(); }
    auto end() const { return m_params.end(); }
    void clear() { m_params.clear(); }

private:
    QList<Param> m_params;
};

} // namespace plat

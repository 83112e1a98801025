#pragma once

// What the units of the dataset share among themselves (Dataset.cpp and the
// units it is split into). Internal to platform/db: no other folder includes it.

#include "platform/db/Filter.h"

#include <QVariant>

namespace plat::detail {

// Two values equal for a field (nulls of any type alike).
inline bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn) return an == bn;
    return compareValues(a, b, false) == 0;
}

} // namespace plat::detail

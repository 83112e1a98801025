#pragma once

#include <QString>

namespace plat {
class Dataset;
} // namespace plat

// The trimmed text of a field of the dataset's current row; empty when the
// dataset is missing, closed or has no row. For reading a value to show or
// to decide on; a field that must exist is still looked up by name, so a
// wrong name fails loudly.
QString textOf(const plat::Dataset *ds, const QString &field);
QString textOf(const plat::Dataset &ds, const QString &field);

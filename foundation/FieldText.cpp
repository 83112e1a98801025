/*
 * Reads one field as trimmed text, asking isActive first so that a closed dataset is not queried
 * for rows.
 */
#include "foundation/FieldText.h"

#include "platform/db/Dataset.h"

QString textOf(const plat::Dataset *ds, const QString &field) { return ds ? textOf(*ds, field) : QString(); }

QString textOf(const plat::Dataset &ds, const QString &field)
{
    return ds.isActive() && !ds.isEmpty() ? ds.fieldByName(field).asString().trimmed() : QString();
}

#pragma once

#include "platform/db/Session.h"

#include <QString>
#include <QStringList>

namespace parlane {

// Where the schema scripts of the site's databases are found.
QString schemaRoot();
// Brings the site of `session` up to the newest schema; returns the scripts applied.
QStringList upgradeSchema(plat::Session &session);
// Refuses (DbError naming both versions) a site whose schema is older or newer than the program's.
void checkSchema(plat::Session &session);

} // namespace parlane

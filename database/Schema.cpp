/*
 * Points the general schema runner at the program's scripts in the Qt resources, to upgrade or
 * only check a session's database.
 */
#include "database/Schema.h"

#include "platform/db/SchemaRunner.h"

namespace parlane {

QString schemaRoot() { return QStringLiteral(":/schema"); }

QStringList upgradeSchema(plat::Session &session)
{
    plat::SchemaRunner runner(session, schemaRoot());
    return runner.upgrade();
}

void checkSchema(plat::Session &session)
{
    plat::SchemaRunner runner(session, schemaRoot());
    runner.check();
}

} // namespace parlane

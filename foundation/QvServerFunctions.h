#pragma once

// Registers the SQL functions the foundation offers to SQL on SQLite sessions
// (on PostgreSQL the schema scripts create them). Sessions pick up the
// registered functions when they open, so this runs once at program start,
// before the first connection:
//   fnqv_GetUniqueID()      a fresh 22-character row key
//   fnqv_GetUniqueID(guid)  the row key of a given GUID (text in any usual form)
// It also registers the site's server routines (database/routines), which
// run in the program on both engines.
void RegisterServerFunctions();

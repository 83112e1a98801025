#pragma once

// Registers the SQL functions the foundation offers to SQL on SQLite sessions
// (on PostgreSQL the schema scripts create them). Sessions pick up the
// registered functions when they open, so this runs once at program start,
// before the first connection:
//   fnqv_GetUniqueID()      a fresh 22-character row key
//   fnqv_GetUniqueID(guid)  the row key of a given GUID (text in any usual form)
// and registers the server routines (plat::Routines), the same on both
// engines: the login, logout and password routines (QvLoginRoutines) and the
// site's routines of database/routines (next numbers).
void RegisterServerFunctions();

#pragma once

// Registers the SQL functions the foundation offers to SQL on SQLite sessions
// (on PostgreSQL the schema scripts create them). Sessions pick up the
// registered functions when they open, so this runs once at program start,
// before the first connection:
//   fnqv_GetUniqueID()      a fresh 22-character row key
//   fnqv_GetUniqueID(guid)  the row key of a given GUID (text in any usual form)
//   JustTheDate(x)          the day of a date-time at 00:00
//   JustTheTime(x)          its time of day on 1899-12-30
//   fnqv_DayDiff(a, b)      calendar days from the day of a to the day of b
//   fnqv_IsJuvenile2(dob, onDate, today[, kind])
//                           1 when younger than the juvenile age of the kind
//                           (JuvenileAges: "V", "S", else "General"; 18) on
//                           onDate, or today without one; 0 without dob
// and registers the server routines (plat::Routines), the same on both
// engines: the login, logout and password routines (QvLoginRoutines) and the
// site's routines of database/routines (next numbers).
void RegisterServerFunctions();

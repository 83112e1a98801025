#pragma once

// The visitation desk's functions of the jail database, registered on SQLite
// sessions (on PostgreSQL the schema scripts create them); like the
// foundation's, they are registered once at program start, before the first
// connection:
//   fnqv_InmateDayVisitLeft(facility, booking, at)   visit minutes left on the day of `at`
//   fnqv_InmateWeekVisitLeft(facility, booking, at)  visit minutes left in its week (Sunday to Saturday)
//   fnqv_VisitAllowance(setting id)                  the allowance of that PARLANE setting, NULL for none
//   fnqv_VisitMSecsInside(log day, time in, log time, check-out day, time out, completed, from, to, at)
//                                                    the milliseconds of one visit inside [from, to)
// See database/schema/jail/030_visitation.sql for the rule both engines follow.
void RegisterVisitationServerFunctions();


-- A login's lock (Users.LockedUntil) is a moment in UTC from now on, so that
-- workstations in other time zones read it alike. Earlier programs wrote it in
-- the local time of whichever workstation set it, a zone nobody recorded: a
-- stored lock is read the safe way. A lock that could still be in force in
-- any zone (UTC-12 to UTC+14) holds for a whole lock period (15 minutes) from
-- now; no lock set before now lasted longer than that. One that has run out in
-- every zone stays as it was.
-- @sqlite
UPDATE {S}Users SET LockedUntil = strftime('%Y-%m-%d %H:%M:%f', 'now', '+15 minutes')
 WHERE LockedUntil IS NOT NULL AND LockedUntil > strftime('%Y-%m-%d %H:%M:%f', 'now', '-12 hours');
-- @postgres
UPDATE Users SET LockedUntil = (now() AT TIME ZONE 'UTC') + interval '15 minutes'
 WHERE LockedUntil IS NOT NULL AND LockedUntil > (now() AT TIME ZONE 'UTC') - interval '12 hours';

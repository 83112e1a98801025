-- Remaining visit time counts the time in which the booking had a visit
-- running: visits that overlap (two visitors at once) count once. A list of
-- many inmates takes the union in one statement from these pieces: readings
-- as numbers (fnqv_MSecs, fnqv_VisitStartMS, fnqv_VisitEndMS; NULL where a
-- reading is missing) and the part of a span inside a window
-- (fnqv_MSecsOverlap). Each visit counts from the latest end of the visits
-- that began before it.
-- On SQLite the program registers the same functions (visitation/QvVisitServerFunctions).
-- @postgres
SET LOCAL check_function_bodies = off;
CREATE FUNCTION fnqv_MSecs(t timestamp) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT (EXTRACT(EPOCH FROM t) * 1000)::bigint
$$;

CREATE FUNCTION fnqv_VisitStartMS(logDay timestamp, timeIn timestamp, logTime timestamp) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT fnqv_MSecs(date_trunc('day', logDay) + (COALESCE(timeIn, logTime) - date_trunc('day', COALESCE(timeIn, logTime))))
$$;

CREATE FUNCTION fnqv_VisitEndMS(outDay timestamp, timeOut timestamp, completed integer, atTime timestamp) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT fnqv_MSecs(CASE WHEN completed = 0 THEN atTime
                         ELSE date_trunc('day', outDay) + (timeOut - date_trunc('day', timeOut)) END)
$$;

CREATE FUNCTION fnqv_MSecsOverlap(s bigint, e bigint, windowStart bigint, windowEnd bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN s IS NULL OR e IS NULL OR windowStart IS NULL OR windowEnd IS NULL THEN 0
              ELSE GREATEST(0, LEAST(e, windowEnd) - GREATEST(s, windowStart)) END
$$;

CREATE OR REPLACE FUNCTION fnqv_InmateVisitLeft(book citext, windowStart timestamp, windowEnd timestamp, atTime timestamp,
                                                settingId citext) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN a.Allowed IS NULL OR atTime IS NULL THEN NULL
              ELSE a.Allowed - (
                SELECT (CAST(COALESCE(SUM(fnqv_MSecsOverlap(CASE WHEN W.P > W.S THEN W.P ELSE W.S END, W.E,
                                                            fnqv_MSecs(windowStart), fnqv_MSecs(windowEnd))), 0) AS bigint)
                        / 60000)::integer
                FROM (SELECT I.S, I.E, MAX(I.E) OVER (ORDER BY I.S, I.E ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS P
                      FROM (SELECT fnqv_VisitStartMS(L.LOGENTRYDATE, L.TIMEIN, L.LOGENTRYTIME) AS S,
                                   fnqv_VisitEndMS(L.DATE, L.TIMEOUT, L.COMPLETED, atTime) AS E
                            FROM jail.HMVSTLOG L
                            WHERE L.BOOKNO = book AND (L.DATE >= date_trunc('day', windowStart) OR L.COMPLETED = 0)) I
                      WHERE I.S IS NOT NULL AND I.E IS NOT NULL) W)
         END
  FROM (SELECT fnqv_VisitAllowance(settingId) AS Allowed) a
$$;

-- Date helpers of the jail database. On SQLite the program registers the same
-- functions on every session (foundation/QvServerFunctions).
--   JustTheDate(x)       the day of x at 00:00
--   JustTheTime(x)       the time of day of x on 1899-12-30
--   fnqv_DayDiff(a, b)   calendar days from the day of a to the day of b
-- @postgres
CREATE FUNCTION JustTheDate(x timestamp) RETURNS timestamp(3)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT date_trunc('day', x)::timestamp(3)
$$;

CREATE FUNCTION JustTheTime(x timestamp) RETURNS timestamp(3)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT (timestamp '1899-12-30' + (x - date_trunc('day', x)))::timestamp(3)
$$;

CREATE FUNCTION fnqv_DayDiff(a timestamp, b timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT (b::date - a::date)
$$;

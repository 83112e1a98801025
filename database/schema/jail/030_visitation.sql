-- The visitation desk: ban periods, the expired-ban history, the indexes its
-- lists read by, and the remaining visit time of an inmate.

-- One row per ban period of a person. Cleared stays NULL while the ban is on;
-- StartedBy and ClearedBy are employee numbers of the logins.
CREATE TABLE {S}BannedVisitorHistory (
  VisitorMni    {NAME(15)} NOT NULL,
  Started       {DATETIME},
  StartedBy     {NAME(15)},
  Cleared       {DATETIME},
  ClearedBy     {NAME(15)},
  ClearedReason {TEXT},
  UniqueKey     {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}BannedVisitorHistory_Visitor ON BannedVisitorHistory (VisitorMni, Cleared);

-- Bans that ran out, as another program of the site records them; the desk
-- only reads it.
CREATE TABLE {S}HMExpiredBanVisitorsHistory (
  VisitorMNINo      {NAME(15)},
  InmateMNINo       {NAME(15)},
  InmateBookNo      {NAME(15)},
  BanExpirationDate {DATETIME},
  BanComment        {TEXT},
  VisitorLastName   {NAME(15)},
  VisitorFirstName  {NAME(15)},
  VisitorMiddleName {NAME(15)},
  FK_UniqueKey      {KEY},
  UniqueKey         {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMExpiredBanVisitorsHistory_Visitor ON HMExpiredBanVisitorsHistory (VisitorMNINo);

-- What the desk's lists read by: the inmates of a facility in cell order, the
-- open visits (few among many) by facility and booth and by booking, one
-- visitor's visits with one booking, and the visit a scheduled visit led to.
CREATE INDEX {S}HOLDMARK_FacilityCell ON HOLDMARK (FACICODE, CELLKEY);
CREATE INDEX {S}HMVSTLOG_OpenByBooth ON HMVSTLOG (FACICODE, BOOTH) WHERE COMPLETED = 0;
CREATE INDEX {S}HMVSTLOG_OpenByBooking ON HMVSTLOG (BOOKNO) WHERE COMPLETED = 0;
CREATE INDEX {S}HMVSTLOG_VisitorLog ON HMVSTLOG (BOOKNO, VVORNID, LOGENTRYDATE);
CREATE INDEX {S}HMVisitScheduled_Log ON HMVisitScheduled (HMVSTLogFKey);

-- Remaining visit time of a booking, in whole minutes:
--   fnqv_InmateDayVisitLeft(facility, booking, at)   the calendar day of `at`
--   fnqv_InmateWeekVisitLeft(facility, booking, at)  its week, Sunday to Saturday
-- The allowance is the shared setting PARLANE / VisitMinutesPerDay (or
-- VisitMinutesPerWeek), a whole number (fnqv_VisitAllowance); without one (or
-- with text that is not a whole number) there is no limit and the answer is
-- NULL. The booking's visits count with the part of them that lies in the day
-- or week (fnqv_VisitMSecsInside): a visit runs from its log day at TIMEIN to
-- its check-out day (DATE) at TIMEOUT, an open one (COMPLETED = 0) up to `at`.
-- Milliseconds are summed, then cut to whole minutes. The answer may be
-- negative: the visits ran over. The facility is not used: the allowance is
-- the site's and follows the booking.
-- A list of many inmates sums fnqv_VisitMSecsInside over the visits of the week
-- itself (TdtmVisit.tblHoldmark), which gives the same answers.
-- On SQLite the program registers the same functions (visitation/QvVisitServerFunctions).
CREATE INDEX {S}HMVSTLOG_Date ON HMVSTLOG (DATE);
-- @postgres
-- The shared settings are in the configuration database, made after this one.
SET LOCAL check_function_bodies = off;
CREATE FUNCTION fnqv_VisitAllowance(settingId citext) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT (SELECT CASE WHEN trim(S.VariableValue) ~ '^[+-]?[0-9]{1,9}$' THEN trim(S.VariableValue)::integer END
          FROM cfg.SharedINI S
          WHERE S.VariableGroup = 'PARLANE' AND S.VariableId = settingId
          LIMIT 1)
$$;

-- One expression, so that the planner writes it into the statement that calls it.
CREATE FUNCTION fnqv_VisitMSecsInside(logDay timestamp, timeIn timestamp, logTime timestamp, outDay timestamp,
                                      timeOut timestamp, completed integer, windowStart timestamp, windowEnd timestamp,
                                      atTime timestamp) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE
    WHEN date_trunc('day', logDay) + (COALESCE(timeIn, logTime) - date_trunc('day', COALESCE(timeIn, logTime))) IS NULL
      OR (CASE WHEN completed = 0 THEN atTime ELSE date_trunc('day', outDay) + (timeOut - date_trunc('day', timeOut)) END) IS NULL
    THEN 0
    ELSE GREATEST(0, EXTRACT(EPOCH FROM
           LEAST(CASE WHEN completed = 0 THEN atTime ELSE date_trunc('day', outDay) + (timeOut - date_trunc('day', timeOut)) END,
                 windowEnd)
           - GREATEST(date_trunc('day', logDay) + (COALESCE(timeIn, logTime) - date_trunc('day', COALESCE(timeIn, logTime))),
                      windowStart)) * 1000)::bigint
  END
$$;

CREATE FUNCTION fnqv_InmateVisitLeft(book citext, windowStart timestamp, windowEnd timestamp, atTime timestamp,
                                     settingId citext) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN a.Allowed IS NULL OR atTime IS NULL THEN NULL
              ELSE a.Allowed - (
                SELECT (CAST(COALESCE(SUM(fnqv_VisitMSecsInside(L.LOGENTRYDATE, L.TIMEIN, L.LOGENTRYTIME, L.DATE, L.TIMEOUT,
                                                                 L.COMPLETED, windowStart, windowEnd, atTime)), 0) AS bigint) / 60000)::integer
                FROM jail.HMVSTLOG L
                WHERE L.BOOKNO = book AND (L.DATE >= date_trunc('day', windowStart) OR L.COMPLETED = 0))
         END
  FROM (SELECT fnqv_VisitAllowance(settingId) AS Allowed) a
$$;

CREATE FUNCTION fnqv_InmateDayVisitLeft(faci citext, book citext, atTime timestamp) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT fnqv_InmateVisitLeft(book, date_trunc('day', atTime), date_trunc('day', atTime) + interval '1 day', atTime,
                              'VisitMinutesPerDay')
$$;

CREATE FUNCTION fnqv_InmateWeekVisitLeft(faci citext, book citext, atTime timestamp) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT fnqv_InmateVisitLeft(book, date_trunc('day', atTime) - extract(dow FROM atTime)::integer * interval '1 day',
                              date_trunc('day', atTime) + (7 - extract(dow FROM atTime)::integer) * interval '1 day', atTime,
                              'VisitMinutesPerWeek')
$$;

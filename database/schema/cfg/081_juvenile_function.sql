-- fnqv_IsJuvenile2(dob, onDate, today [, kind]): 1 when the person born on dob
-- was younger than the juvenile age on onDate (today when onDate is null),
-- else 0; 0 without a birth date. The juvenile age is the shared setting
-- JuvenileAges / kind ('V' victims, 'S' suspects, anything else 'General'),
-- 18 when unset. On SQLite the program registers the same function
-- (foundation/QvServerFunctions).
-- @postgres
CREATE FUNCTION fnqv_JuvenileAge(kind citext) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE((SELECT CASE WHEN trim(S.VariableValue) ~ '^[+-]?[0-9]{1,9}$' THEN trim(S.VariableValue)::integer END
                   FROM cfg.SharedINI S
                   WHERE S.VariableGroup = 'JuvenileAges'
                     AND S.VariableId = CASE WHEN kind IN ('V', 'S') THEN kind ELSE 'General' END
                   LIMIT 1), 18)
$$;

CREATE FUNCTION fnqv_IsJuvenile2(dob timestamp, onDate timestamp, today timestamp, kind citext DEFAULT 'General')
RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN dob IS NULL OR COALESCE(onDate, today) IS NULL THEN 0
              WHEN EXTRACT(YEAR FROM age(COALESCE(onDate, today)::date, dob::date)) < fnqv_JuvenileAge(kind) THEN 1
              ELSE 0 END
$$;

-- Row keys made on the server: the same 22-character form as the program's
-- GetUniqueID. On SQLite the program registers these functions on every session.
-- @postgres
-- The key of a given GUID: its 32 hexadecimal digits cut from the right into
-- groups of three (a leading group of two), each group as two symbols.
CREATE FUNCTION fnqv_GetUniqueID(guid uuid) RETURNS varchar(22)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
  alphabet constant text := '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{|';
  hex constant text := replace(guid::text, '-', '');
  result text := '';
  grp text;
  val integer;
  i integer;
BEGIN
  FOR i IN 0..10 LOOP
    IF i = 0 THEN
      grp := substr(hex, 1, 2);
    ELSE
      grp := substr(hex, 3 * i, 3);
    END IF;
    val := ('x' || lpad(grp, 8, '0'))::bit(32)::integer;
    result := result || substr(alphabet, val / 64 + 1, 1) || substr(alphabet, val % 64 + 1, 1);
  END LOOP;
  RETURN result;
END
$$;

-- A fresh key for every call (every row of an INSERT ... SELECT).
CREATE FUNCTION fnqv_GetUniqueID() RETURNS varchar(22)
LANGUAGE sql VOLATILE PARALLEL SAFE AS $$
  SELECT qvadmin.fnqv_GetUniqueID(gen_random_uuid())
$$;

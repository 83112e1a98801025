-- Minor infraction warnings: where, when and to whom a warning was given.
-- A disciplinary report's number: "DSP" and the booking's next sequence,
-- given by the database as the report is stored.

ALTER TABLE {S}HMTICKET ADD COLUMN FACILITY VARCHAR(45);
ALTER TABLE {S}HMTICKET ADD COLUMN FACICODE {NAME(10)};
ALTER TABLE {S}HMTICKET ADD COLUMN CELLNO VARCHAR(45);
ALTER TABLE {S}HMTICKET ADD COLUMN DATE {DATETIME};
ALTER TABLE {S}HMTICKET ADD COLUMN TIME {DATETIME};
ALTER TABLE {S}HMTICKET ADD COLUMN LOCATION VARCHAR(25);

-- The number's sequence; a report stored with a number of its own keeps it
-- and takes no sequence. Two reports of a booking never share one.
ALTER TABLE {S}HMDISPLN ADD COLUMN DISPLNInt INTEGER;
CREATE UNIQUE INDEX {S}HMDISPLN_Number ON HMDISPLN (BOOKNO, DISPLNInt);

-- The sequence is drawn inside the storing transaction: on SQLite that
-- transaction holds the site's write lock already; on PostgreSQL the booking's
-- reports are locked until it ends (the same lock the program's own next
-- numbers take), and the unique index refuses whatever slips past.
-- @sqlite
CREATE TRIGGER main.HMDISPLN_NumberOnInsert AFTER INSERT ON HMDISPLN
WHEN NEW.DISPLNNO IS NULL
BEGIN UPDATE HMDISPLN SET DISPLNInt = (SELECT COALESCE(MAX(DISPLNInt), 0) + 1 FROM HMDISPLN WHERE BOOKNO = NEW.BOOKNO) WHERE UNIQUEKEY = NEW.UNIQUEKEY; UPDATE HMDISPLN SET DISPLNNO = 'DSP' || printf('%04d', DISPLNInt) WHERE UNIQUEKEY = NEW.UNIQUEKEY; END;
-- @postgres
CREATE OR REPLACE FUNCTION fnqv_HMDISPLN_Number() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  next_int INTEGER;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext(CAST('HMDISPLN/' || NEW.BOOKNO || '/' AS text)));
  SELECT COALESCE(MAX(DISPLNInt), 0) + 1 INTO next_int FROM HMDISPLN WHERE BOOKNO = NEW.BOOKNO;
  NEW.DISPLNInt := next_int;
  NEW.DISPLNNO := 'DSP' || CASE WHEN next_int < 10000 THEN lpad(CAST(next_int AS text), 4, '0') ELSE CAST(next_int AS text) END;
  RETURN NEW;
END
$$;
CREATE TRIGGER HMDISPLN_NumberOnInsert BEFORE INSERT ON HMDISPLN FOR EACH ROW WHEN (NEW.DISPLNNO IS NULL)
EXECUTE FUNCTION fnqv_HMDISPLN_Number();

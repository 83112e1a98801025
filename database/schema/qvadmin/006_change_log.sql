-- The desk's lists learn which tables were written since their last read
-- from a log of the write transactions, not from notifications: a
-- notification wakes the server process of every listening session, and
-- with a desk per officer each check-in woke them all. Each transaction
-- that writes a table the lists read leaves one row per table, keyed by
-- its transaction id; a session reads the rows from the oldest transaction
-- still open at its last look on (every transaction older than that had
-- ended then, so nothing committed is missed). Rows a day old are removed
-- by the sessions as they read. SQLite sessions watch their files' data
-- versions instead and need nothing here.
-- @postgres
CREATE TABLE qvadmin.ChangeLog (
  TxId xid8 NOT NULL DEFAULT pg_current_xact_id(),
  TableName VARCHAR(64) NOT NULL,
  LoggedAt TIMESTAMPTZ NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (TxId, TableName)
);
CREATE INDEX ChangeLog_LoggedAt ON qvadmin.ChangeLog (LoggedAt);
CREATE OR REPLACE FUNCTION qvadmin.fnqv_NotifyChange() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO qvadmin.ChangeLog (TableName) VALUES (upper(TG_TABLE_NAME)) ON CONFLICT DO NOTHING;
  RETURN NULL;
END
$$;

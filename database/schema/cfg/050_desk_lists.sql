-- The desk's lists are read again every minute; a list whose tables nothing
-- wrote since its last read is not read again. On PostgreSQL every write to
-- the tables the lists read tells the listening sessions the table's name on
-- the channel plat_changes (qvadmin.fnqv_NotifyChange, made by the jail
-- database's script of this version); SQLite sessions watch their files' data
-- versions instead and need nothing here.
-- @postgres
CREATE TRIGGER SharedINI_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON SharedINI FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER SharedINI_NotifyTruncate AFTER TRUNCATE ON SharedINI FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();

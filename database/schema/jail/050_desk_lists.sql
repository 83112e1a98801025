-- The desk's lists are read again every minute; a list whose tables nothing
-- wrote since its last read is not read again. On PostgreSQL every write to
-- the tables the lists read tells the listening sessions the table's name on
-- the channel plat_changes (qvadmin.fnqv_NotifyChange, made by the jail
-- database's script of this version); SQLite sessions watch their files' data
-- versions instead and need nothing here.
-- @postgres
CREATE OR REPLACE FUNCTION qvadmin.fnqv_NotifyChange() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('plat_changes', TG_TABLE_NAME);
  RETURN NULL;
END
$$;
CREATE TRIGGER HOLDMARK_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON HOLDMARK FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HOLDMARK_NotifyTruncate AFTER TRUNCATE ON HOLDMARK FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMHISTO_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON HMHISTO FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMHISTO_NotifyTruncate AFTER TRUNCATE ON HMHISTO FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER CFGCELL_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON CFGCELL FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER CFGCELL_NotifyTruncate AFTER TRUNCATE ON CFGCELL FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER CfgBooths_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON CfgBooths FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER CfgBooths_NotifyTruncate AFTER TRUNCATE ON CfgBooths FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVISIT_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON HMVISIT FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVISIT_NotifyTruncate AFTER TRUNCATE ON HMVISIT FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVSTLOG_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON HMVSTLOG FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVSTLOG_NotifyTruncate AFTER TRUNCATE ON HMVSTLOG FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVICTIM_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON HMVICTIM FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVICTIM_NotifyTruncate AFTER TRUNCATE ON HMVICTIM FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVisitScheduled_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON HMVisitScheduled FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVisitScheduled_NotifyTruncate AFTER TRUNCATE ON HMVisitScheduled FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVisitWaiting_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON HMVisitWaiting FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVisitWaiting_NotifyTruncate AFTER TRUNCATE ON HMVisitWaiting FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVisitRestrictionLog_NotifyChange AFTER INSERT OR UPDATE OR DELETE ON HMVisitRestrictionLog FOR EACH ROW
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();
CREATE TRIGGER HMVisitRestrictionLog_NotifyTruncate AFTER TRUNCATE ON HMVisitRestrictionLog FOR EACH STATEMENT
  EXECUTE FUNCTION qvadmin.fnqv_NotifyChange();

-- Readings of date-times in milliseconds as a double: the same whole numbers
-- as an exact decimal gives (the values hold milliseconds), at a fraction of
-- the cost, once for every visit of a week at each re-read of the inmates.
CREATE OR REPLACE FUNCTION fnqv_MSecs(t timestamp) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT (date_part('epoch', t) * 1000)::bigint
$$;

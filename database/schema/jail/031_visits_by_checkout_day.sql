-- The inmate list sums the visits of the week of every booking at each
-- refresh: the check-out-day index carries the columns it reads, so those
-- visits come from one range of the index without a read of their rows.
DROP INDEX IF EXISTS {S}HMVSTLOG_Date;
CREATE INDEX {S}HMVSTLOG_CheckOutDay ON HMVSTLOG (DATE, COMPLETED, BOOKNO, LOGENTRYDATE, TIMEIN, LOGENTRYTIME, TIMEOUT);

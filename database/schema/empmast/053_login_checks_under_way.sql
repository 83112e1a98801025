-- A login's password checks still under way, apart from those that failed:
-- only failed checks lock a login, while the checks under way still count
-- towards the most that may run at once. LoginChecks counts the checks under
-- way (also counted in FailedLogins until they finish), LoginCheckStarted is
-- the moment in UTC the latest of them began; checks that have not finished a
-- while after it count as failed.
ALTER TABLE {S}Users ADD COLUMN LoginChecks INTEGER NOT NULL DEFAULT 0;
ALTER TABLE {S}Users ADD COLUMN LoginCheckStarted {DATETIME};

-- The sentence times of a case that keep the booking's weekender flag and
-- expected release time: when the sentence starts and ends (NULL end: not
-- sentenced yet), whether it is served part-time (weekends) and whether it
-- has been served.
ALTER TABLE {S}HMCASE ADD COLUMN CaseStartTime {DATETIME};
ALTER TABLE {S}HMCASE ADD COLUMN CaseEndTime {DATETIME};
ALTER TABLE {S}HMCASE ADD COLUMN CasePartTimeFlag {BIT} NOT NULL DEFAULT 0;
ALTER TABLE {S}HMCASE ADD COLUMN CaseCompleteFlag {BIT} NOT NULL DEFAULT 0;

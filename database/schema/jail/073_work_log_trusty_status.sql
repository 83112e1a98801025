-- The work log window credits a day under a trusty status: the row keeps the
-- status code and its description as they stood when the day was credited,
-- and an id of its own beside its key.
ALTER TABLE {S}WorkLog ADD COLUMN WorkLogId {KEY};
ALTER TABLE {S}WorkLog ADD COLUMN TrustyType {NAME(5)};
ALTER TABLE {S}WorkLog ADD COLUMN TrustyTypeDescription VARCHAR(50);

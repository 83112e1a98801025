-- The attorney of a case's first appearance: the private attorney to be
-- retained, or the public defender assigned.
ALTER TABLE {S}HMCASE ADD COLUMN AttorneyName VARCHAR(60);

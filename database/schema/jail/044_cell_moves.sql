-- A cell move of the movement history names the cell it went to and carries
-- the movement columns every move has (judge, vehicle, the inmate's city and
-- state, transport requested); its destination text names the cell.
ALTER TABLE {S}HMMOVE ADD COLUMN JUDGE VARCHAR(50);
ALTER TABLE {S}HMMOVE ADD COLUMN VEHICLE VARCHAR(50);
ALTER TABLE {S}HMMOVE ADD COLUMN CITY VARCHAR(30);
ALTER TABLE {S}HMMOVE ADD COLUMN STATE VARCHAR(10);
ALTER TABLE {S}HMMOVE ADD COLUMN TRANSREQ {BIT} NOT NULL DEFAULT 0;
ALTER TABLE {S}HMMOVE ADD COLUMN CELLKEY INTEGER;
-- @postgres
ALTER TABLE HMMOVE ALTER COLUMN DEST TYPE VARCHAR(75);

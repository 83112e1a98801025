-- A booking whose inmate needs medication: the transportation record warns
-- "MEDICATION NEEDED". The booking list of current and released bookings is
-- made again so that it carries the new column.
ALTER TABLE {S}HOLDMARK ADD COLUMN MEDICATION {BIT} DEFAULT 0;
ALTER TABLE {S}HMHISTO ADD COLUMN MEDICATION {BIT} DEFAULT 0;
DROP VIEW {S}Holdmark_HMHisto_View;
CREATE VIEW {S}Holdmark_HMHisto_View AS
SELECT H.*,
       TRIM(COALESCE(H.LNAME, '')) || ' ' || TRIM(COALESCE(H.FNAME, '')) || ' ' || TRIM(COALESCE(H.MNAME, '')) AS FullName
FROM HOLDMARK H
UNION ALL
SELECT R.*,
       TRIM(COALESCE(R.LNAME, '')) || ' ' || TRIM(COALESCE(R.FNAME, '')) || ' ' || TRIM(COALESCE(R.MNAME, '')) AS FullName
FROM HMHISTO R;

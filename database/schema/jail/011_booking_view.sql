-- Current and released bookings in one list, for look-ups that must find a
-- booking wherever it is now. FullName: last, first and middle name, each
-- trimmed, joined by one blank (a missing name counts as empty).
CREATE VIEW {S}Holdmark_HMHisto_View AS
SELECT H.*,
       TRIM(COALESCE(H.LNAME, '')) || ' ' || TRIM(COALESCE(H.FNAME, '')) || ' ' || TRIM(COALESCE(H.MNAME, '')) AS FullName
FROM HOLDMARK H
UNION ALL
SELECT R.*,
       TRIM(COALESCE(R.LNAME, '')) || ' ' || TRIM(COALESCE(R.FNAME, '')) || ' ' || TRIM(COALESCE(R.MNAME, '')) AS FullName
FROM HMHISTO R;

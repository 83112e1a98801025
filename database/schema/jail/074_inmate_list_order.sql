-- The inmate list of a facility reads its inmates in the list's own order
-- (cell, then booking number without regard to case) straight from this
-- index, without sorting its wide rows at every refresh. The index serves
-- every reader of the former one by facility and cell. The server's planner
-- joins the list by hashing and sorts it anyway, so it keeps its index.
-- @sqlite
DROP INDEX IF EXISTS {S}HOLDMARK_FacilityCell;
CREATE INDEX {S}HOLDMARK_FacilityCellBooking ON HOLDMARK (FACICODE, CELLKEY, LOWER(BOOKNO));

-- An event's copy for an officer or a visitor belongs to no booking and has
-- no event number (an empty booking and 0); only numbered events of a
-- booking must keep their numbers apart.
DROP INDEX IF EXISTS {S}HMEVENT_Number;
CREATE UNIQUE INDEX {S}HMEVENT_Number ON HMEVENT (BOOKNO, EVENTInt) WHERE EVENTInt > 0;

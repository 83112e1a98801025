-- A visitor-list row waits at most once: two workstations adding the same
-- visitor at the same moment leave one waiting row. Rows that wait twice
-- already keep the one with the smallest key.
DELETE FROM HMVisitWaiting
 WHERE EXISTS (SELECT 1 FROM HMVisitWaiting E
                WHERE E.HMVisitFKey = HMVisitWaiting.HMVisitFKey AND E.UniqueKey < HMVisitWaiting.UniqueKey);
CREATE UNIQUE INDEX {S}HMVisitWaiting_Once ON HMVisitWaiting (HMVisitFKey);

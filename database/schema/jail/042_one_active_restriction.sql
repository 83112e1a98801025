-- A booking has at most one active visitation restriction (Status 0): two
-- workstations restricting the same inmate at the same moment leave one.
-- Bookings that hold several active rows already keep the one with the
-- smallest key; the others are marked cancelled.
UPDATE HMVisitRestrictionLog SET Status = 2
 WHERE Status = 0
   AND EXISTS (SELECT 1 FROM HMVisitRestrictionLog E
                WHERE E.BookNo = HMVisitRestrictionLog.BookNo AND E.Status = 0
                  AND E.UniqueKey < HMVisitRestrictionLog.UniqueKey);
CREATE UNIQUE INDEX {S}HMVisitRestrictionLog_Active ON HMVisitRestrictionLog (BookNo) WHERE Status = 0;

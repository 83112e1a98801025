-- The billing periods of a booking held for another agency: one row per
-- period, the open one without an end date. Dates and times sit in separate
-- columns (the time on 1899-12-30).
CREATE TABLE {S}JURISDICTIONHISTORY (
  BookNo           {NAME(15)} NOT NULL,
  MNINo            {NAME(15)},
  StartDate        {DATETIME},
  StartTime        {DATETIME},
  EndDate          {DATETIME},
  EndTime          {DATETIME},
  JurisdictionCode {NAME(5)},
  Jurisdiction     VARCHAR(60),
  Comments         {TEXT},
  UNIQUEKEY        {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}JURISDICTIONHISTORY_BookNo ON JURISDICTIONHISTORY (BookNo, StartDate);

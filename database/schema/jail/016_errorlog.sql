-- Errors the booking screens record: the day, the moment, what went wrong and where.
CREATE TABLE {S}ErrorLog (
  DATE        {DATETIME},
  TIME        {DATETIME},
  DESCRIPTION {TEXT},
  MODULE      VARCHAR(100),
  ERRORPLACE  VARCHAR(200),
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}ErrorLog_Date ON ErrorLog (DATE);

-- The officer log. Entries are numbered per facility and dorm (runningcount).
CREATE TABLE {S}HMLOG (
  JailLogNo          VARCHAR(15),
  Date               {DATETIME},
  Time               {DATETIME},
  OccurrenceDateTime {DATETIME},
  EntryDateTime      {DATETIME},
  LogEntry           {TEXT},
  Officer            VARCHAR(72),
  PerNo              VARCHAR(15),
  UserName           {NAME(30)},
  Priority           {BIT} NOT NULL DEFAULT 0,
  LogCode            {NAME(10)},
  CodeDesc           VARCHAR(40),
  FACICODE           {NAME(10)},
  Facility           VARCHAR(45),
  DOORMSCODE         {NAME(10)},
  DoormsDesc         VARCHAR(45),
  runningcount       INTEGER,
  WatchLogFKey       {KEY},
  CellNo             VARCHAR(10),
  UNIQUEKEY          {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMLOG_FacilityDorm ON HMLOG (FACICODE, DOORMSCODE, EntryDateTime);

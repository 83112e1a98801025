-- The transaction log: one row for every traceable action (adding, changing,
-- deleting, check-in and check-out, printing, viewing, logging in and out).
-- EVENT holds the ordinal of the event kind; the ordinals are stored data.
CREATE TABLE {S}JAILTRANSLOG (
  KEY1        VARCHAR(50),
  KEY2        VARCHAR(50),
  KEY3        VARCHAR(50),
  EVENT_DATE  {DATETIME},
  EVENT_TIME  {DATETIME},
  EVENT_STAMP {DATETIME},
  EVENT       INTEGER NOT NULL,
  EVENT_TABLE VARCHAR(100),
  USER_ID     {NAME(30)},
  USER_KEY    VARCHAR(30),
  NOTE1       {TEXT},
  NOTE2       {TEXT},
  NOTE3       {TEXT},
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);

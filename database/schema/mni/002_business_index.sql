-- The master business index: businesses by number (MBINO), each of one
-- business type (the key of a business type of the configuration).
CREATE TABLE {S}MBI (
  MBINO            {NAME(15)} NOT NULL,
  NAME             {NAME(60)},
  BusinessTypeKey  {KEY},
  ADDRESS          {NAME(60)},
  CITY             {NAME(30)},
  STATE            {NAME(2)},
  ZIP              VARCHAR(10),
  PHONE            VARCHAR(20),
  CREATEDATE       {DATETIME},
  UNIQUEKEY        {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}MBI_MBINO ON MBI (MBINO);
CREATE INDEX {S}MBI_NAME ON MBI (NAME);
CREATE INDEX {S}MBI_TYPE ON MBI (BusinessTypeKey, NAME);

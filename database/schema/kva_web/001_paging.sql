-- Paging: the gateways pages are sent through and the queue of pages waiting
-- to be sent.
CREATE TABLE {S}PAGE_GTW (
  GATEWAY   {NAME(30)} NOT NULL,
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}PAGE_TXQ (
  GATEWAY   {NAME(30)},
  MESSAGE   VARCHAR(250),
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);

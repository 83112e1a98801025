-- The state query link: the request id the service gave each posted query,
-- the kind of each reply, and the service's four endpoint addresses (rows
-- CIC_WEB_SERVICE_URL, CONFIG_WEB_SERVICE_URL, MESSAGING_WEB_SERVICE_URL and
-- SWITCH_WEB_SERVICE_URL; names matched exactly).
ALTER TABLE {S}CICRequest ADD COLUMN CICRequest_FKey {KEY};
CREATE INDEX {S}CICRequest_Request ON CICRequest (CICRequest_FKey);
ALTER TABLE {S}CicReplies ADD COLUMN MessageType VARCHAR(20);
CREATE TABLE {S}CfgWebServices (
  ServiceName    VARCHAR(60) NOT NULL,
  ServiceAddress VARCHAR(400),
  UniqueKey      {KEY} NOT NULL PRIMARY KEY
);

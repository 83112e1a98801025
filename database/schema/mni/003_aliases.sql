-- Other names of a person: the names he has gone by (AKA) and his street
-- names. The search frames find a person by either when asked to.
CREATE TABLE {S}MNI_AKA (
  VORNID      {NAME(15)} NOT NULL,
  LNAME       {NAME(30)},
  FNAME       {NAME(30)},
  MNAME       {NAME(30)},
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}MNI_AKA_VORNID ON MNI_AKA (VORNID);
CREATE INDEX {S}MNI_AKA_NAME ON MNI_AKA (LNAME, FNAME);

CREATE TABLE {S}MNI_SNAM (
  VORNID      {NAME(15)} NOT NULL,
  STREETNAME  {NAME(20)},
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}MNI_SNAM_VORNID ON MNI_SNAM (VORNID);

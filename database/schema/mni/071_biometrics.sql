-- The prints of a person on file, one row per finger captured by the
-- fingerprint library. The release counts a person's rows to know whether
-- there is anything to match the person who walks out against.
CREATE TABLE {S}MNIBiometrics (
  MNINo          {NAME(15)} NOT NULL,
  FingerPosition INTEGER,
  Template       {BLOB},
  CapturedDate   {DATETIME},
  CapturedByPerNo {NAME(15)},
  UNIQUEKEY      {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}MNIBiometrics_Person ON MNIBiometrics (MNINo);

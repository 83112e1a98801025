-- The IP cameras of each agency. A camera is addressed by its name within its
-- agency. Password holds the camera password sealed with the site's secret key
-- (never the password itself), hence wider than the 15 characters typed.
CREATE TABLE {S}CfgIPCamera (
  CameraName    {NAME(25)} NOT NULL,
  CameraURL     VARCHAR(100),
  UserName      VARCHAR(25),
  Password      VARCHAR(200),
  RotationAngle INTEGER,
  AgencyFKey    {KEY} NOT NULL,
  UniqueKey     {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}CfgIPCamera_Name ON CfgIPCamera (AgencyFKey, CameraName);

-- Which reports take signatures, and the signatures of each: the signer's
-- caption, the pad it is captured on and the columns of the signature table
-- that receive its picture and binding text.
CREATE TABLE {S}CfgSignatureReports (
  UniqueKey               VARCHAR(22) NOT NULL PRIMARY KEY,
  ReportName              VARCHAR(100),
  Used                    {BIT} NOT NULL DEFAULT 0,
  ShowSignatureFrameError {BIT} NOT NULL DEFAULT 0,
  ExportType              SMALLINT NOT NULL DEFAULT 0,
  ReportDesigner          VARCHAR(1),
  SubReportParamNames     VARCHAR(255),
  ProgramGroup            {NAME(30)}
);
CREATE TABLE {S}CfgSignatureFields (
  UniqueKey      {KEY} NOT NULL PRIMARY KEY,
  ReportTypeFKey VARCHAR(22) NOT NULL,
  Pos            SMALLINT NOT NULL,
  Caption        VARCHAR(50),
  DeviceType     SMALLINT NOT NULL DEFAULT 0,
  SignatureField VARCHAR(60),
  BindingField   VARCHAR(60),
  SignatureType  SMALLINT NOT NULL,
  ComPort        SMALLINT NOT NULL DEFAULT 0,
  Capture        {BIT} NOT NULL DEFAULT 1
);
CREATE INDEX {S}CfgSignatureFields_Report ON CfgSignatureFields (ReportTypeFKey, Pos);

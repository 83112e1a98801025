-- The catalogue of report templates run by the report engine, and which of
-- them apply to which program group and record type.
CREATE TABLE {S}CfgReports (
  UniqueKey          {KEY} NOT NULL PRIMARY KEY,
  Title              VARCHAR(100),
  FileName           VARCHAR(255),
  SingleRecordRpt    {BIT} NOT NULL DEFAULT 0,
  ReportNumParamName VARCHAR(255)
);
CREATE TABLE {S}CfgReportApplicability (
  UniqueKey     {KEY} NOT NULL PRIMARY KEY,
  ProgramGroup  {NAME(20)} NOT NULL,
  ReportType    {NAME(30)},
  FK_Report     {KEY},
  DefaultReport {BIT} NOT NULL DEFAULT 0
);
CREATE INDEX {S}CfgReportApplicability_Group ON CfgReportApplicability (ProgramGroup, ReportType);

-- Configuration tables the jail reads from the configuration database.
CREATE TABLE {S}CFGGOC (
  GOC         {NAME(10)} NOT NULL,
  DESCRIPTION VARCHAR(100),
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
-- State statutes; only rows with INACTIVE = 0 are offered.
CREATE TABLE {S}FSS_AFIS (
  REF_NUM       INTEGER,
  ChargeNum     VARCHAR(20),
  FSN           {NAME(30)},
  AON           VARCHAR(10),
  ACL           VARCHAR(10),
  ACD           VARCHAR(10),
  JUV           VARCHAR(10),
  FCICCODEV     {NAME(20)},
  FSDESC        VARCHAR(200),
  VIOLATIONCODE VARCHAR(20),
  INACTIVE      {BIT} NOT NULL DEFAULT 0,
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
-- Site texts of printed forms (rich text), by key.
CREATE TABLE {S}CFGCustomReportText (
  UniqueKey     {KEY} NOT NULL PRIMARY KEY,
  OwnerModule   {NAME(30)} NOT NULL,
  ReportName    VARCHAR(100),
  ReportSection VARCHAR(100),
  Pos           INTEGER,
  ReportText    {TEXT}
);
-- Grouped choices: descriptions of codes by group (CHOICEID is the code).
CREATE TABLE {S}CfgChoices (
  GroupID   {NAME(30)},
  CHOICEID  {NAME(20)},
  Priority  INTEGER,
  LongDescr VARCHAR(100),
  comment   VARCHAR(100),
  UniqueKey {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}CfgChoices_Choice ON CfgChoices (CHOICEID);

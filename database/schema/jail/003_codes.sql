-- The jail's code tables: case and charge status, charges, vehicles, courts,
-- classes, judges, movements, log codes, check-in/out reasons, inmate status,
-- consulates, dispositions, fingerprints, work release, libraries, education,
-- special requirements, keep-from types, issued property, ID card layouts,
-- suicide screening, medical lists, fees and vendors.
CREATE TABLE {S}CFGCASST (
  CASE_STATUS_CODE {NAME(10)} NOT NULL,
  CASE_STATUS_DESC VARCHAR(50),
  UNIQUEKEY        {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGCHRST (
  CHARGE_STATUS_CODE    {NAME(10)} NOT NULL,
  CHARGE_STATUS_DESC    VARCHAR(50),
  IncludeOnPriorCharges {BIT} NOT NULL DEFAULT 0,
  UNIQUEKEY             {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGCHARGECODES_FBI (
  FBI_CHARGECODE {NAME(10)} NOT NULL,
  DESCRIPTION    VARCHAR(100),
  UNIQUEKEY      {KEY} NOT NULL PRIMARY KEY
);
-- In-house (disciplinary) charges; the code is unique, checked before posting.
CREATE TABLE {S}CFGINCHG (
  CHARGECODE {NAME(10)} NOT NULL,
  CHARGEDESC VARCHAR(100),
  PENALTY    VARCHAR(100),
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGVEH (
  VEHICLE   {NAME(20)} NOT NULL,
  DESCRIPT  VARCHAR(50),
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGCOURT (
  COURT     {NAME(50)} NOT NULL,
  CITY      VARCHAR(30),
  STATE     VARCHAR(2),
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGCPR (
  CLASS     {NAME(20)} NOT NULL,
  DESCRIPT  VARCHAR(50),
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGJUDGE (
  JUDGE     {NAME(20)} NOT NULL,
  NAME      VARCHAR(50),
  PERNO     VARCHAR(15),
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGCLASS (
  CODE      {NAME(10)} NOT NULL,
  CLASSDESC VARCHAR(50),
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
-- Locations and movement destinations (IsMovement = 1).
CREATE TABLE {S}CFGMOVE (
  MOVEMENT   {NAME(30)} NOT NULL,
  DESCRIPT   VARCHAR(50),
  IsMovement {BIT} NOT NULL DEFAULT 0,
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
-- Officer-log codes; at most one is the consulate notification code.
CREATE TABLE {S}CFGLOG (
  LOGCODE                      {NAME(10)} NOT NULL,
  CODEDESC                     VARCHAR(40),
  ConsulateNotificationLogCode {BIT} NOT NULL DEFAULT 0,
  UNIQUEKEY                    {KEY} NOT NULL PRIMARY KEY
);
-- Reasons an inmate is checked in or out. The codes -1 to -4 belong to the
-- program (booking, release, weekend in and out) and show fixed texts.
CREATE TABLE {S}CfgCheckInOutReasons (
  CheckInOutReasonCode   INTEGER NOT NULL,
  CheckInOutReasonString VARCHAR(50),
  ReasonIsForCheckIn     {BIT} NOT NULL DEFAULT 0,
  UNIQUEKEY              {KEY} NOT NULL PRIMARY KEY
);
INSERT INTO CfgCheckInOutReasons (CheckInOutReasonCode, CheckInOutReasonString, ReasonIsForCheckIn, UNIQUEKEY) VALUES (-1, 'Booked', 1, '0000000000000000000001');
INSERT INTO CfgCheckInOutReasons (CheckInOutReasonCode, CheckInOutReasonString, ReasonIsForCheckIn, UNIQUEKEY) VALUES (-2, 'Released', 0, '0000000000000000000002');
INSERT INTO CfgCheckInOutReasons (CheckInOutReasonCode, CheckInOutReasonString, ReasonIsForCheckIn, UNIQUEKEY) VALUES (-3, 'In For Weekend', 1, '0000000000000000000003');
INSERT INTO CfgCheckInOutReasons (CheckInOutReasonCode, CheckInOutReasonString, ReasonIsForCheckIn, UNIQUEKEY) VALUES (-4, 'Out For Weekend', 0, '0000000000000000000004');
CREATE TABLE {S}CFGINMATESTATUS (
  INMATESTATUS {NAME(10)} NOT NULL,
  DESCRIPTION  VARCHAR(50),
  UNIQUEKEY    {KEY} NOT NULL PRIMARY KEY
);
-- Consulates by country.
CREATE TABLE {S}CFGINSCOUNTRYCODE (
  COUNTRY      {NAME(60)} NOT NULL,
  COUNTRYCODE  {NAME(10)},
  Notification {BIT} NOT NULL DEFAULT 0,
  FirstName    VARCHAR(15),
  MiddleName   VARCHAR(15),
  LastName     VARCHAR(20),
  Street       VARCHAR(30),
  City         VARCHAR(18),
  State        VARCHAR(2),
  Zipcode      VARCHAR(5),
  Email        VARCHAR(40),
  PhoneNumber  VARCHAR(13),
  FaxNumber    VARCHAR(13),
  UNIQUEKEY    {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGDispoCodes (
  DISPOCODE     {NAME(10)} NOT NULL,
  DISPOCODEDESC VARCHAR(50),
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGFINGERPRINT (
  CODE        {NAME(10)} NOT NULL,
  DESCRIPTION VARCHAR(50),
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
-- Work-release types and the colour their inmates show in grids.
CREATE TABLE {S}CFGWORKREL (
  WORKRELTYPE  {NAME(10)} NOT NULL,
  WORKRELDESC  VARCHAR(50),
  WORKRELCOLOR INTEGER,
  UNIQUEKEY    {KEY} NOT NULL PRIMARY KEY
);
-- Outside libraries the site uses; rows get no key from the program.
CREATE TABLE {S}CFGDLL (
  DLLNAME     VARCHAR(100) NOT NULL,
  DESCRIPTION VARCHAR(100),
  UNIQUEKEY   {KEY}
);
CREATE TABLE {S}CFGEducationLevel (
  Description VARCHAR(50) NOT NULL,
  UniqueKey   {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CfgSpecialRequirements (
  UniqueKey   VARCHAR(25) NOT NULL PRIMARY KEY,
  Description VARCHAR(30),
  MealService {BIT} NOT NULL DEFAULT 0
);
CREATE TABLE {S}CfgKeepFromTypes (
  Description VARCHAR(50),
  ENTRYDATE   {DATETIME},
  ENTRYTIME   {DATETIME},
  UniqueKey   VARCHAR(25) NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CfgIssueProp (
  Description VARCHAR(50),
  Defaulted   {BIT} NOT NULL DEFAULT 0,
  UniqueKey   {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CfgIssuePropSize (
  CfgIssuePropFKey {KEY} NOT NULL,
  Description      VARCHAR(50),
  UniqueKey        {KEY} NOT NULL PRIMARY KEY
);
-- Inmate ID card layouts; rows get no key from the program.
CREATE TABLE {S}CFGINMATEIDTEMPLATES (
  TITLE        VARCHAR(50) NOT NULL,
  IDLAYOUT     {TEXT},
  ColorValue   INTEGER,
  MarginTop    DOUBLE PRECISION,
  MarginBottom DOUBLE PRECISION,
  MarginLeft   DOUBLE PRECISION,
  MarginRight  DOUBLE PRECISION,
  UNIQUEKEY    {KEY}
);
-- Suicide-screening tests and their questions.
CREATE TABLE {S}CFGSUICTEST (
  SUIC_ID        {AUTOID},
  SUIC_TEST_DESC VARCHAR(50),
  HIGHRISK       {BIT} NOT NULL DEFAULT 0,
  POINTS         {BIT} NOT NULL DEFAULT 0,
  ACTIVE         {BIT} NOT NULL DEFAULT 1,
  LOW_RANGE      INTEGER,
  HIGH_RANGE     INTEGER,
  UNIQUEKEY      {KEY} NOT NULL UNIQUE
);
CREATE TABLE {S}CFGCTQ (
  MODULE_NUM BIGINT NOT NULL,
  QID        INTEGER NOT NULL,
  ACTIVE     {BIT} NOT NULL DEFAULT 1,
  QUESTION   {TEXT},
  ANSWER     VARCHAR(50),
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGMedication (
  MEDICATIONNO   {NAME(15)} NOT NULL,
  MEDICATIONNAME VARCHAR(60),
  UNIQUEKEY      {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGMEDSVC (
  CODE        {NAME(10)} NOT NULL,
  DESCRIPTION VARCHAR(50),
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGMedInteract (
  DESCRIPTION VARCHAR(100),
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGMedLab (
  DESCRIPTION VARCHAR(100),
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
-- Fees the jail charges, one row; read by column name.
CREATE TABLE {S}CFGGlobalFees (
  BOOKINGFEE {MONEY},
  DAILYFEE   {MONEY},
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
-- Commissary vendors; one is the primary vendor.
CREATE TABLE {S}CFGVENDOR (
  VENDORNO      {NAME(10)} NOT NULL,
  VENDORNAME    VARCHAR(50),
  STREET        VARCHAR(50),
  CITY          VARCHAR(30),
  STATE         VARCHAR(2),
  ZIP           VARCHAR(10),
  PHONENO       VARCHAR(20),
  EMAIL         VARCHAR(60),
  COMMISSION    DOUBLE PRECISION,
  VENDORTAX     DOUBLE PRECISION,
  PRIMARYVENDOR {BIT} NOT NULL DEFAULT 0,
  INTERFACETYPE VARCHAR(20),
  INTERFACE_DLL VARCHAR(100),
  ACTIVE        {BIT} NOT NULL DEFAULT 1,
  FILEPATH      VARCHAR(255),
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);

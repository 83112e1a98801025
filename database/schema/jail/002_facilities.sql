-- Facilities, dormitories, cells, beds, visiting booths and the relationships
-- of visitors to inmates.
CREATE TABLE {S}CFGFACI (
  FACILITYID   {NAME(10)} NOT NULL,
  FACILITYDESC VARCHAR(45),
  UNIQUEKEY    {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}CFGFACI_FacilityId ON CFGFACI (FACILITYID);

CREATE TABLE {S}CFGDORMS (
  FACILITYID {NAME(10)} NOT NULL,
  DORMCODE   {NAME(10)} NOT NULL,
  DORMDESC   VARCHAR(45),
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}CFGDORMS_Facility ON CFGDORMS (FACILITYID, DORMCODE);

-- The keys "1", "2" and "3" stand for maximum, medium and minimum custody.
CREATE TABLE {S}CfgCustodyLevels (
  UniqueKey {KEY} NOT NULL PRIMARY KEY,
  LevelName VARCHAR(30)
);
INSERT INTO CfgCustodyLevels (UniqueKey, LevelName) VALUES ('1', 'Maximum');
INSERT INTO CfgCustodyLevels (UniqueKey, LevelName) VALUES ('2', 'Medium');
INSERT INTO CfgCustodyLevels (UniqueKey, LevelName) VALUES ('3', 'Minimum');

-- Cells. Visiting hours: only the time of day counts; NULL means none.
CREATE TABLE {S}CfgCell (
  CELLKEY                 {AUTOID},
  FACILITYID              {NAME(10)} NOT NULL,
  FACILITY                VARCHAR(45),
  DORMCODE                {NAME(10)},
  PHASE                   VARCHAR(10),
  TOWER                   VARCHAR(10),
  FLOOR                   VARCHAR(10),
  POD                     VARCHAR(10),
  CELLNO                  {NAME(10)},
  CELLTYPE                VARCHAR(20),
  ALLOWMANY               {BIT} NOT NULL DEFAULT 0,
  ALLOW                   INTEGER NOT NULL DEFAULT 0,
  ONCELL                  INTEGER NOT NULL DEFAULT 0,
  AVAILABLE               {BIT} NOT NULL DEFAULT 1,
  MaintenanceHold         {BIT} NOT NULL DEFAULT 0,
  MaintenanceHoldBy       VARCHAR(50),
  MaintenanceHoldComment  {TEXT},
  MaintenanceHoldDateTime {DATETIME},
  CfgCustodyLevelsFKey    {KEY},
  SUN_FROM {DATETIME}, SUN_TO {DATETIME},
  MON_FROM {DATETIME}, MON_TO {DATETIME},
  TUE_FROM {DATETIME}, TUE_TO {DATETIME},
  WED_FROM {DATETIME}, WED_TO {DATETIME},
  THU_FROM {DATETIME}, THU_TO {DATETIME},
  FRI_FROM {DATETIME}, FRI_TO {DATETIME},
  SAT_FROM {DATETIME}, SAT_TO {DATETIME},
  UNIQUEKEY               {KEY} NOT NULL UNIQUE
);
CREATE INDEX {S}CfgCell_Dorm ON CfgCell (FACILITYID, DORMCODE);

-- Beds: BEDNO is unique over all cells.
CREATE TABLE {S}CFGBED (
  BEDNO           {AUTOID},
  CELLKEY         INTEGER NOT NULL,
  CELLNO          {NAME(10)},
  BEDDESC         VARCHAR(5),
  AVAILABLE       {BIT} NOT NULL DEFAULT 1,
  ReserveBookFKey {KEY},
  ReserveMoveFKey {KEY},
  ReservedByFKey  {KEY},
  ReserveDateTime {DATETIME},
  UNIQUEKEY       {KEY} NOT NULL UNIQUE
);
CREATE INDEX {S}CFGBED_Cell ON CFGBED (CELLKEY);

-- Visiting booths of a facility: a booth may need pass numbers, and may serve
-- the visitors of several inmates at once.
CREATE TABLE {S}CfgBooths (
  BoothName       {NAME(20)} NOT NULL,
  MaxVisitors     INTEGER NOT NULL DEFAULT 1,
  PassesUsed      {BIT} NOT NULL DEFAULT 0,
  MultipleInmates {BIT} NOT NULL DEFAULT 0,
  CfgFaciFKey     {KEY} NOT NULL,
  UniqueKey       {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}CfgBooths_Facility ON CfgBooths (CfgFaciFKey, BoothName);

CREATE TABLE {S}CFGRELATIONSHIP (
  RELATIONSHIP {NAME(20)} NOT NULL,
  UNIQUEKEY    {KEY} NOT NULL PRIMARY KEY
);

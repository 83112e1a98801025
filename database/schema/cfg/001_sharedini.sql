-- Settings every workstation shares, grouped like the sections of an INI file.
-- Values are text: integers in decimal, flags "TRUE"/"FALSE" or "0"/"1".
-- One row per group and id: the unique index lets two workstations writing
-- the same new setting at once end with one row (the second updates it).
CREATE TABLE {S}SharedINI (
  VariableGroup {NAME(50)} NOT NULL,
  VariableId    {NAME(100)} NOT NULL,
  VariableValue {TEXT},
  UniqueKey     {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}SharedINI_GroupId ON SharedINI (VariableGroup, VariableId);

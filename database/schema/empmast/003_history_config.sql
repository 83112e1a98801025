-- Code tables of the employee records: the kinds of identification an
-- employee can hold, the kinds of history kept on an employee, and the
-- employee fields whose changes the history records.
CREATE TABLE {S}CFG_EMPMAST_ID_TYPE (
  Description VARCHAR(60) NOT NULL,
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CfgEmpMastHistType (
  Description VARCHAR(60) NOT NULL,
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
-- FieldName is a column of EmpMast.
CREATE TABLE {S}CfgEmpMastHistFields (
  FieldName   {NAME(30)} NOT NULL,
  Description VARCHAR(60),
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}CfgEmpMastHistFields_Field ON CfgEmpMastHistFields (FieldName);

-- The columns of EmpMast in table order, read from the engine's catalogue, so
-- that a column added later is offered too.
-- @sqlite
CREATE VIEW {S}vwqv_EmpMastFields AS
  SELECT name AS FieldName, cid AS FieldOrder FROM pragma_table_info('EmpMast');
-- @postgres
CREATE VIEW {S}vwqv_EmpMastFields AS
  SELECT CAST(CAST(column_name AS TEXT) AS citext) AS FieldName, CAST(ordinal_position AS INTEGER) AS FieldOrder
  FROM information_schema.columns
  WHERE table_schema = 'empmast' AND table_name = 'empmast';
-- @both

-- Access rights: a level per employee, suite, module and section.
-- Levels are XX (none), LA (limited) and FA (full).

-- The catalogue of rights that can be granted.
CREATE TABLE {S}UAMODULES (
  SUITE       {NAME(10)} NOT NULL,
  MODULE      {NAME(30)} NOT NULL,
  SECTION     {NAME(30)} NOT NULL,
  LEVEL       {NAME(2)} NOT NULL,
  MODULEDESC  VARCHAR(100),
  SECTIONDESC VARCHAR(100),
  LEVELDESC   VARCHAR(100),
  AVAILABLE   {BIT} NOT NULL DEFAULT 1,
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}UAMODULES_Level ON UAMODULES (SUITE, MODULE, SECTION, LEVEL);

-- The grants: one level per employee and section.
CREATE TABLE {S}AccessV4 (
  SUITE     {NAME(10)} NOT NULL,
  MODULE    {NAME(30)} NOT NULL,
  SECTION   {NAME(30)} NOT NULL,
  LEVEL     {NAME(2)},
  PERNO     {NAME(15)} NOT NULL,
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}AccessV4_Grant ON AccessV4 (PERNO, SUITE, MODULE, SECTION);

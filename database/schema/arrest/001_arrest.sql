-- Arrest reports and warrants written by the records side: the arrest, the
-- arresting officer and agency, the bond set by the officer (LEO_*) or by a
-- judge (JUD*), the charges (Arr_Afss) and the persons named in the report
-- (Arr_Per; Code 'V' for a victim). HOLDMARKNO is the booking the report was
-- imported into. REPORTTYPE 'A' arrest, 'W' warrant; FINISHED 'X' once the
-- report is complete; WARSTATUS 'S' once the warrant is served.
CREATE TABLE {S}Arrest (
  ARRESTNO      {NAME(15)} NOT NULL,
  REPORTTYPE    {NAME(1)},
  FINISHED      {NAME(1)},
  WARSTATUS     {NAME(1)},
  HOLDMARKNO    {NAME(15)},
  VORNID        {NAME(15)},
  OFFENSENO     {NAME(15)},
  ARROFFNAME    VARCHAR(72),
  ARROFFNO      {NAME(15)},
  REPOFFAGENCY  {NAME(4)},
  ARR_DATE      {DATETIME},
  ARR_TIME      {DATETIME},
  JUDBOND       {MONEY},
  JUDNONE       {BIT} NOT NULL DEFAULT 0,
  JUDCASH       {BIT} NOT NULL DEFAULT 0,
  JUDANY        {BIT} NOT NULL DEFAULT 0,
  JUDPURGE      {BIT} NOT NULL DEFAULT 0,
  JUDPRO        {BIT} NOT NULL DEFAULT 0,
  JUDPTRIQ      {BIT} NOT NULL DEFAULT 0,
  JUDPTR        {BIT} NOT NULL DEFAULT 0,
  JUDRORSIGN    {BIT} NOT NULL DEFAULT 0,
  JUDOPTION8    {BIT} NOT NULL DEFAULT 0,
  JUDOPTION9    {BIT} NOT NULL DEFAULT 0,
  JUDOPTION10   {BIT} NOT NULL DEFAULT 0,
  LJBONDFLAG    {BIT} NOT NULL DEFAULT 0,
  LEOBOND       {MONEY},
  LEO_NONE      {BIT} NOT NULL DEFAULT 0,
  LEO_ROR       {BIT} NOT NULL DEFAULT 0,
  LEO_OPTION3   {BIT} NOT NULL DEFAULT 0,
  LEO_OPTION4   {BIT} NOT NULL DEFAULT 0,
  LEO_OPTION5   {BIT} NOT NULL DEFAULT 0,
  LEO_OPTION6   {BIT} NOT NULL DEFAULT 0,
  LEO_OPTION7   {BIT} NOT NULL DEFAULT 0,
  LEO_OPTION8   {BIT} NOT NULL DEFAULT 0,
  LEO_OPTION9   {BIT} NOT NULL DEFAULT 0,
  LEO_OPTION10  {BIT} NOT NULL DEFAULT 0,
  SENTJUDGE     VARCHAR(72),
  RCVDJUDGE     VARCHAR(72),
  OBTS          {NAME(20)},
  COURTCASE     {NAME(20)},
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}Arrest_Number ON Arrest (ARRESTNO);
CREATE INDEX {S}Arrest_Person ON Arrest (VORNID);

-- The charges of a report.
CREATE TABLE {S}Arr_Afss (
  ARRESTNO   {NAME(15)} NOT NULL,
  CHARGENUM  {NAME(10)},
  GOC        {NAME(10)},
  ACL        {NAME(10)},
  ACD        {NAME(10)},
  AON        {NAME(10)},
  DV         {BIT} NOT NULL DEFAULT 0,
  HC         {BIT} NOT NULL DEFAULT 0,
  FSN        {NAME(20)},
  COUNTS     INTEGER,
  FSDESC     VARCHAR(100),
  FCICCODEV  {NAME(20)},
  UCR        {NAME(10)},
  BONDAMT    {MONEY},
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}Arr_Afss_Report ON Arr_Afss (ARRESTNO, CHARGENUM);

-- The persons a report names: the arrested person, victims ('V'), witnesses.
CREATE TABLE {S}Arr_Per (
  ARRESTNO   {NAME(15)} NOT NULL,
  Code       {NAME(2)} NOT NULL,
  VORNID     {NAME(15)},
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}Arr_Per_Report ON Arr_Per (ARRESTNO, Code);

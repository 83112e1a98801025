-- The master name index: the register of persons shared by the booking and
-- visitation screens. A person's number is VORNID in the person tables and
-- MNINo in the telephone table; both hold the same value.
CREATE TABLE {S}MNI (
  VORNID      {NAME(15)} NOT NULL,
  CREATEDATE  {DATETIME},
  CREATEDBY   {NAME(30)},
  LNAME       {NAME(30)},
  FNAME       {NAME(30)},
  MNAME       {NAME(30)},
  FullName    {NAME(100)},
  DOB         {DATETIME},
  APPROX_AGE  INTEGER,
  SEX         {NAME(1)},
  RACE        {NAME(1)},
  HEIGHT      VARCHAR(5),
  WEIGHT      VARCHAR(5),
  HAIR        {NAME(3)},
  EYES        {NAME(3)},
  SSN         VARCHAR(11),
  IDNO        {NAME(25)},
  IDSTATE     {NAME(2)},
  IDTYPE      {NAME(10)},
  OCA         {NAME(20)},
  SID         {NAME(20)},
  FBI         {NAME(20)},
  NCIC_FPC    {NAME(25)},
  HENRY_TOP   VARCHAR(25),
  HENRY_BOT   VARCHAR(25),
  B_CITY      {NAME(30)},
  B_COUNTY    {NAME(30)},
  B_STATE     {NAME(2)},
  B_NATION    {NAME(30)},
  CITIZEN_OF  {NAME(30)},
  I_SUICIDE   {BIT} NOT NULL DEFAULT 0,
  I_UNIVPRE   {BIT} NOT NULL DEFAULT 0,
  I_REGSXPR   {BIT} NOT NULL DEFAULT 0,
  I_CONSXOF   {BIT} NOT NULL DEFAULT 0,
  I_VIOLENT   {BIT} NOT NULL DEFAULT 0,
  -- Set while the person has a current booking; JAILHIST when only past ones.
  HOLDMARK    {BIT} NOT NULL DEFAULT 0,
  JAILHIST    {BIT} NOT NULL DEFAULT 0,
  WARACT      {BIT} NOT NULL DEFAULT 0,
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}MNI_VORNID ON MNI (VORNID);
-- The picker searches by name, date of birth and number and lists by name.
CREATE INDEX {S}MNI_NAME ON MNI (LNAME, FNAME, MNAME);
CREATE INDEX {S}MNI_DOB ON MNI (DOB);

-- Addresses; CurrentAdd = 1 marks the current ones.
CREATE TABLE {S}MNI_Add (
  VORNID      {NAME(15)} NOT NULL,
  HouseNu     VARCHAR(10),
  Quad        {NAME(2)},
  Street      {NAME(50)},
  HouseSu     {NAME(10)},
  City        {NAME(30)},
  State       {NAME(2)},
  Zip         VARCHAR(10),
  Date        {DATETIME},
  CurrentAdd  {BIT} NOT NULL DEFAULT 0,
  FKPhoneNum  {KEY},
  UNIQUEKEY   {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}MNI_Add_VORNID ON MNI_Add (VORNID);

-- Telephones. PhoneType: 104000 home, 104001 work, 104002 cell.
CREATE TABLE {S}MNI_Phone (
  MNINo         {NAME(15)} NOT NULL,
  Phone         VARCHAR(20),
  PhoneType     INTEGER,
  PrimaryNumber {BIT} NOT NULL DEFAULT 0,
  Date          {DATETIME},
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}MNI_Phone_MNINo ON MNI_Phone (MNINo);

-- Occupations and employers.
CREATE TABLE {S}MNI_Occu (
  VORNID       {NAME(15)} NOT NULL,
  TITLE        {NAME(50)},
  BUSINESS     {NAME(60)},
  BUS_ADDRESS  {NAME(60)},
  BUS_CITY     {NAME(30)},
  BUS_STATE    {NAME(2)},
  BUS_ZIP      VARCHAR(10),
  PHONE        VARCHAR(20),
  Date         {DATETIME},
  UNIQUEKEY    {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}MNI_Occu_VORNID ON MNI_Occu (VORNID);

-- Mug shots. IMAGE_TYPE 'F' is a frontal picture; DATE holds the day, TIME
-- the time of day (on 1899-12-30).
CREATE TABLE {S}MNI_Mug (
  MUGID        INTEGER,
  VORNID       {NAME(15)} NOT NULL,
  IMAGE01      {BLOB},
  IMAGE_TYPE   {NAME(1)},
  DATE         {DATETIME},
  TIME         {DATETIME},
  DOB          {DATETIME},
  DESCRIPTION  {TEXT},
  SIGNATURE    {BLOB},
  UNIQUEKEY    {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}MNI_Mug_VORNID ON MNI_Mug (VORNID, DATE, TIME);

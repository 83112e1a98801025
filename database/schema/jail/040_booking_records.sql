-- The child records of a booking that the booking screens keep: dispositions,
-- events and their persons, tickets and disciplines, property, movements,
-- screenings and assessments, logs and watches, check-in/out, tracking,
-- sentence adjustments, program work, state-query requests; and the code
-- tables they look up. Sub-record numbers are a text ("MOV0001") with the
-- integer it was made from; a unique index on the booking, the scope and the
-- integer keeps two workstations from storing one number twice.

CREATE TABLE {S}HMDISPO (
  BOOKNO        {NAME(15)} NOT NULL,
  CASENO        {NAME(15)} NOT NULL,
  MNINO         {NAME(15)},
  NEXTDISPODAY  {DATETIME},
  NEXTDISPOTIME {DATETIME},
  DISPODESC     VARCHAR(50),
  DISPOCOMMENTS {TEXT},
  ENTRYDATE     {DATETIME},
  ENTRYTIME     {DATETIME},
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMDISPO_Case ON HMDISPO (BOOKNO, CASENO);

CREATE TABLE {S}HMEVENT (
  BOOKNO           {NAME(15)} NOT NULL,
  VORNID           {NAME(15)} NOT NULL,
  EVENTNO          {NAME(15)} NOT NULL,
  EVENTInt         INTEGER NOT NULL,
  REPORTDATE       {DATETIME},
  REPORTTIME       {DATETIME},
  MOVEMENT         {NAME(20)},
  DESCRIPTION      {TEXT},
  INFO             {BIT} NOT NULL DEFAULT 0,
  INCIDENT         {BIT} NOT NULL DEFAULT 0,
  DISCIPLINE       {BIT} NOT NULL DEFAULT 0,
  GAIN             {BIT} NOT NULL DEFAULT 0,
  JAILHOSPITAL     {BIT} NOT NULL DEFAULT 0,
  HOSPITAL_ER      {BIT} NOT NULL DEFAULT 0,
  EMS              {BIT} NOT NULL DEFAULT 0,
  MEDICALCLINIC    {BIT} NOT NULL DEFAULT 0,
  INJURIESPICTURE  {BIT} NOT NULL DEFAULT 0,
  USEOFFORCE       {BIT} NOT NULL DEFAULT 0,
  VIC_UPDATE       {BIT} NOT NULL DEFAULT 0,
  LINK_TO_HMEVNPER {KEY},
  UNIQUEKEY        {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}HMEVENT_Number ON HMEVENT (BOOKNO, EVENTInt);

-- The persons of an event: the inmate himself ("I"), other inmates, outsiders.
CREATE TABLE {S}HMEVNPER (
  EVNT_UNIQUEKEY  {KEY} NOT NULL,
  IncidentNo      INTEGER,
  BOOKNO          {NAME(15)},
  VORNID          {NAME(15)},
  EVENTNO         {NAME(15)},
  INVOVLED_BOOKNO {NAME(15)},
  PERSONTYPE      {NAME(1)},
  LINKTOEVN       {NAME(15)},
  LINKTOHM        {NAME(15)},
  LINKINMNI       {NAME(15)},
  ST_DATE         {DATETIME},
  ST_TIME         {DATETIME},
  LNAME           {NAME(30)},
  FNAME           {NAME(30)},
  MNAME           {NAME(30)},
  PERVORNID       {NAME(15)},
  ADDRESS         VARCHAR(120),
  CITY            {NAME(30)},
  STATE           {NAME(2)},
  ZIP             VARCHAR(10),
  PHONE           VARCHAR(20),
  RACE            {NAME(1)},
  SEX             {NAME(1)},
  HEIGHT          VARCHAR(5),
  WEIGHT          INTEGER,
  HAIR            {NAME(3)},
  EYES            {NAME(3)},
  SSN             VARCHAR(11),
  EVNT_GENERATED  {BIT} NOT NULL DEFAULT 0,
  UNIQUEKEY       {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMEVNPER_Event ON HMEVNPER (EVNT_UNIQUEKEY);
CREATE INDEX {S}HMEVNPER_Person ON HMEVNPER (PERVORNID);

CREATE TABLE {S}HMINCIDE (
  BOOKNO         {NAME(15)},
  VORNID         {NAME(15)},
  EVNT_UNIQUEKEY {KEY},
  UNIQUEKEY      {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}HMINCPER (
  {COLUMNS OF HMEVNPER}
);

CREATE TABLE {S}HMTICKET (
  BOOKNO    {NAME(15)} NOT NULL,
  VORNID    {NAME(15)},
  EVENTNO   {NAME(15)} NOT NULL,
  TICKETNO  {NAME(15)} NOT NULL,
  TICKETInt INTEGER NOT NULL,
  LNAME     {NAME(30)},
  FNAME     {NAME(30)},
  MNAME     {NAME(30)},
  COMMENTS  {TEXT},
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}HMTICKET_Number ON HMTICKET (BOOKNO, EVENTNO, TICKETInt);

CREATE TABLE {S}HMDISPLN (
  BOOKNO    {NAME(15)} NOT NULL,
  VORNID    {NAME(15)},
  EVENTNO   {NAME(15)} NOT NULL,
  DISPLNNO  {NAME(15)},
  COMMENTS  {TEXT},
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMDISPLN_Event ON HMDISPLN (BOOKNO, EVENTNO);

-- Property records of a booking; their items are HMPITEMS.
CREATE TABLE {S}HMIPROP (
  BOOKNO         {NAME(15)} NOT NULL,
  VORNID         {NAME(15)},
  PROPERTYNO     {NAME(15)} NOT NULL,
  PROPERTYInt    INTEGER NOT NULL,
  GROUPID        VARCHAR(20),
  COMMENTS       {TEXT},
  RECDATE        {DATETIME},
  RECTIME        {DATETIME},
  RECOFFNO       {NAME(15)},
  RECOFFNAME     VARCHAR(72),
  RETDATE        {DATETIME},
  RETTIME        {DATETIME},
  RETOFFNO       {NAME(15)},
  RETOFFNAME     VARCHAR(72),
  PROPRELEASE    {BIT} NOT NULL DEFAULT 0,
  RELEASETONAME  VARCHAR(72),
  RELEASETOMNINO {NAME(15)},
  LOCATION       VARCHAR(50),
  LOCATIONCODE   {NAME(10)},
  LOCKEY         INTEGER,
  UNIQUEKEY      {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}HMIPROP_Number ON HMIPROP (BOOKNO, PROPERTYInt);
CREATE UNIQUE INDEX {S}HMPITEMS_Number ON HMPITEMS (BOOKNO, PROPERTYNO, PROPITEMInt);

-- Pictures of property items (and of other records), by the owner's key.
CREATE TABLE {S}HMIMAGES (
  FK_UNIQUEKEY {KEY} NOT NULL,
  IMAGE_TYPE   VARCHAR(20),
  IMAGE        {BLOB},
  UNIQUEKEY    {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMIMAGES_Owner ON HMIMAGES (FK_UNIQUEKEY);

-- Jail property issued to an inmate (bedding, clothes); Returned 0 = still out.
CREATE TABLE {S}HMIssuedProp (
  BookNo           {NAME(15)} NOT NULL,
  CfgIssuePropFKey {KEY},
  CfgIssuePropSizeFKey {KEY},
  Quantity         INTEGER NOT NULL DEFAULT 1,
  IssuedOn         {DATETIME},
  IssuedByPerNo    {NAME(15)},
  Returned         {BIT} NOT NULL DEFAULT 0,
  ReceivedOn       {DATETIME},
  ReceivedByPerNo  {NAME(15)},
  UniqueKey        {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMIssuedProp_Booking ON HMIssuedProp (BookNo, Returned);

-- Movements: cell moves ('C'), disposition moves ('D'), court and transport.
CREATE TABLE {S}HMMOVE (
  BOOKNO        {NAME(15)} NOT NULL,
  VORNID        {NAME(15)},
  MOVENO        {NAME(15)} NOT NULL,
  MOVEInt       INTEGER NOT NULL,
  DATE          {DATETIME},
  TIME          {DATETIME},
  SCHMOVDATE    {DATETIME},
  SCHMOVTIME    {DATETIME},
  DEST          VARCHAR(50),
  COMMENTS      {TEXT},
  COURT         VARCHAR(50),
  MOVETYPE      {NAME(1)},
  MOVELINK      {KEY},
  FK_DISPO      {KEY},
  CreatedByFKey {KEY},
  APPROX_AGE    INTEGER,
  FIRSTAPPEAR   {BIT} NOT NULL DEFAULT 0,
  "UPDATE"      {BIT} NOT NULL DEFAULT 0,
  CANCELED      {BIT} NOT NULL DEFAULT 0,
  COMPLETE      {BIT} NOT NULL DEFAULT 0,
  RELEASED      {BIT} NOT NULL DEFAULT 0,
  FACILITY      VARCHAR(45),
  FACICODE      {NAME(10)},
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}HMMOVE_Number ON HMMOVE (BOOKNO, MOVEInt);

-- Screenings and assessments.
CREATE TABLE {S}HMSURRES (
  BOOKNO     {NAME(15)} NOT NULL,
  VORNID     {NAME(15)},
  SURVEYDATE {DATETIME},
  SURVEYTIME {DATETIME},
  QUESTION   INTEGER,
  QUESTDESC  VARCHAR(200),
  ANSWER     VARCHAR(100),
  POINTS     INTEGER,
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMSURRES_Test ON HMSURRES (BOOKNO, SURVEYDATE, SURVEYTIME);

CREATE TABLE {S}HMSUISUM (
  BOOKNO          {NAME(15)} NOT NULL,
  VORNID          {NAME(15)},
  SURVEYDATE      {DATETIME},
  SURVEYTIMESTART {DATETIME},
  SURVEYTIMEEND   {DATETIME},
  TOTALPOINTS     INTEGER,
  HIGHRISK        {BIT} NOT NULL DEFAULT 0,
  COMPLETEDBYNO   {NAME(15)},
  UNIQUEKEY       {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMSUISUM_Booking ON HMSUISUM (BOOKNO);

CREATE TABLE {S}HMASSES (
  BOOKNO     {NAME(15)} NOT NULL,
  VORNID     {NAME(15)},
  LNAME      {NAME(30)},
  FNAME      {NAME(30)},
  MNAME      {NAME(30)},
  ASSESSDATE {DATETIME},
  ASSESSBYNO {NAME(15)},
  COMMENTS   {TEXT},
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMASSES_Booking ON HMASSES (BOOKNO);

CREATE TABLE {S}HMCUSTODYASSESS (
  BOOKNO             {NAME(15)} NOT NULL,
  VORNID             {NAME(15)},
  CUSTASSESSDATETIME {DATETIME},
  HousingUnit        VARCHAR(25),
  TOTALPOINTS        INTEGER,
  ASSESSBYNO         {NAME(15)},
  UNIQUEKEY          {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMCUSTODYASSESS_Booking ON HMCUSTODYASSESS (BOOKNO, CUSTASSESSDATETIME);

-- Officer-log entries naming a booking.
CREATE TABLE {S}JL_HM_XREF (
  JAILOGNO  VARCHAR(15) NOT NULL,
  MNINO     {NAME(15)},
  BOOKNO    {NAME(15)} NOT NULL,
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}JL_HM_XREF_Booking ON JL_HM_XREF (BOOKNO);

CREATE TABLE {S}CfgWatchType (
  Description  VARCHAR(60),
  Code         {NAME(5)},
  TimeInterval DOUBLE PRECISION,
  UniqueKey    {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}HMWatchLog (
  BookNo          {NAME(15)} NOT NULL,
  VornId          {NAME(15)},
  WatchTypeFKey   {KEY},
  WatchStart      {DATETIME},
  WatchStartPerNo {NAME(15)},
  WatchEnd        {DATETIME},
  WatchEndPerNo   {NAME(15)},
  Suspend         {BIT} NOT NULL DEFAULT 0,
  Complete        {BIT} NOT NULL DEFAULT 0,
  UniqueKey       {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMWatchLog_Booking ON HMWatchLog (BookNo);

CREATE TABLE {S}HMSpecialRequirements (
  FK_HMUniqueKey {KEY} NOT NULL,
  FK_SRUniqueKey {KEY} NOT NULL,
  StartDate      {DATETIME},
  EndDate        {DATETIME},
  Comments       VARCHAR(600),
  AddedByPerno   {NAME(15)},
  AddedOn        {DATETIME},
  LastModifiedBy {NAME(15)},
  LastModifiedOn {DATETIME},
  UniqueKey      {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMSpecialRequirements_Booking ON HMSpecialRequirements (FK_HMUniqueKey);

-- Where an inmate is right now (court, medical, work), a row per change.
CREATE TABLE {S}InmateTracking (
  BookingNumber {NAME(15)} NOT NULL,
  Location      VARCHAR(50),
  TrackedOn     {DATETIME},
  TrackedByPerNo {NAME(15)},
  Comments      VARCHAR(200),
  UniqueKey     {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}InmateTracking_Booking ON InmateTracking (BookingNumber, TrackedOn);

-- Check-in and check-out of a booking; CheckOutTime NULL while checked in.
CREATE TABLE {S}CheckInOut (
  CheckInOutId          {KEY} NOT NULL,
  BookNo                {NAME(15)} NOT NULL,
  CheckInTime           {DATETIME},
  CheckInReasonCode     INTEGER,
  CheckInOfficerName    VARCHAR(72),
  CheckInOfficerNumber  {NAME(15)},
  CheckOutTime          {DATETIME},
  CheckOutReasonCode    INTEGER,
  CheckOutOfficerName   VARCHAR(72),
  CheckOutOfficerNumber {NAME(15)},
  UniqueKey             {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}CheckInOut_Booking ON CheckInOut (BookNo, CheckInTime);

CREATE TABLE {S}SENTENCEADJUSTMENTS (
  BookNo             {NAME(15)} NOT NULL,
  AdjustmentID       {KEY} NOT NULL,
  AdjustmentKind     INTEGER,
  AdjustmentAmount   DOUBLE PRECISION,
  AdjustmentTime     {DATETIME},
  AdjustmentComments VARCHAR(500),
  AdjusterID         {NAME(15)},
  AdjusterName       VARCHAR(72),
  UNIQUEKEY          {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}SENTENCEADJCASELIST (
  AdjustmentID {KEY} NOT NULL,
  BookNo       {NAME(15)} NOT NULL,
  CaseNo       {NAME(15)},
  UNIQUEKEY    {KEY} NOT NULL PRIMARY KEY
);

CREATE TABLE {S}HeadCountDiscrepancy (
  BookNo        {NAME(15)} NOT NULL,
  CountTime     {DATETIME},
  FACICODE      {NAME(10)},
  CELLNO        {NAME(45)},
  Comments      VARCHAR(200),
  ReportedByPerNo {NAME(15)},
  UniqueKey     {KEY} NOT NULL PRIMARY KEY
);

-- Working tables of the state-prison (DOC) count report.
CREATE TABLE {S}HMDOCTemp (
  BookNo    {NAME(15)},
  Juvenile  {BIT} NOT NULL DEFAULT 0,
  Status    VARCHAR(20),
  Days      INTEGER,
  UniqueKey {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}HMDOCTotals (
  Juvenile  {BIT} NOT NULL DEFAULT 0,
  Status    VARCHAR(20),
  Total     INTEGER,
  UniqueKey {KEY} NOT NULL PRIMARY KEY
);

-- Work programs: the skills an inmate may have, program types with their
-- supervisors, and the inmate's program assignments.
CREATE TABLE {S}CfgProgramAvailableSkills (
  AvailableSkills VARCHAR(60),
  UniqueKey       {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}InmateSkillsXRef (
  UniqueKey  {KEY} NOT NULL PRIMARY KEY,
  SkillFKey  {KEY} NOT NULL,
  InmateFKey {KEY} NOT NULL
);
CREATE INDEX {S}InmateSkillsXRef_Inmate ON InmateSkillsXRef (InmateFKey);
CREATE TABLE {S}CfgProgramTypes (
  Description VARCHAR(60),
  Active      {BIT} NOT NULL DEFAULT 1,
  UniqueKey   {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CfgProgramSupervisors (
  ProgramTypeFKey {KEY} NOT NULL,
  SupervisorFKey  {KEY} NOT NULL,
  UniqueKey       {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}CfgProgramSupervisors_Pair ON CfgProgramSupervisors (ProgramTypeFKey, SupervisorFKey);
CREATE TABLE {S}InmateProgramAssignment (
  InmateFKey       {KEY} NOT NULL,
  ProgramTypeFKey  {KEY},
  AssignedBy       {KEY},
  AssignedDateTime {DATETIME},
  RemovedBy        {KEY},
  RemovedDateTime  {DATETIME},
  RemovalReason    VARCHAR(500),
  UniqueKey        {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}InmateProgramAssignment_Inmate ON InmateProgramAssignment (InmateFKey);
-- One row per removal from the work program, with who removed the inmate and why.
CREATE TABLE {S}InmateProgramRemoval (
  InmateFKey      {KEY} NOT NULL,
  RemovedBy       {KEY},
  RemovedDateTime {DATETIME},
  RemovalReason   VARCHAR(500),
  UniqueKey       {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}InmateProgramRemoval_Inmate ON InmateProgramRemoval (InmateFKey);

-- State-query requests about an inmate and the replies that came back.
CREATE TABLE {S}CICRequest (
  Inmate_FKey  {KEY} NOT NULL,
  EmpMast_FKey {KEY},
  RequestDate  {DATETIME},
  MessageType  VARCHAR(20),
  RequestText  {TEXT},
  UniqueKey    {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}CICRequest_Inmate ON CICRequest (Inmate_FKey, RequestDate);
CREATE TABLE {S}CicReplies (
  CICRequest_FKey {KEY} NOT NULL,
  ReplyDate       {DATETIME},
  CicText         {TEXT},
  UniqueKey       {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}CicReplies_Request ON CicReplies (CICRequest_FKey);

-- Medical visits' sub-records, numbered within the visit ("MedVisit No").
CREATE TABLE {S}HMMEDAPT (
  BOOKNO        {NAME(15)} NOT NULL,
  VORNID        {NAME(15)},
  "MedVisit No" {NAME(15)} NOT NULL,
  FOLLOWUPNO    {NAME(15)},
  FollowUpInt   INTEGER NOT NULL,
  APPTDATE      {DATETIME},
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}HMMEDAPT_Number ON HMMEDAPT (BOOKNO, "MedVisit No", FollowUpInt);
CREATE TABLE {S}HMMEDLAB (
  BOOKNO        {NAME(15)} NOT NULL,
  VORNID        {NAME(15)},
  "MedVisit No" {NAME(15)} NOT NULL,
  LABTESTNO     {NAME(15)},
  LabTestInt    INTEGER NOT NULL,
  LABTEST       VARCHAR(50),
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}HMMEDLAB_Number ON HMMEDLAB (BOOKNO, "MedVisit No", LabTestInt);
CREATE TABLE {S}HMMEDSVC (
  BOOKNO        {NAME(15)} NOT NULL,
  VORNID        {NAME(15)},
  "MedVisit No" {NAME(15)} NOT NULL,
  MEDSVCNO      {NAME(15)},
  MedSvcInt     INTEGER NOT NULL,
  SERVICE       VARCHAR(50),
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}HMMEDSVC_Number ON HMMEDSVC (BOOKNO, "MedVisit No", MedSvcInt);
CREATE TABLE {S}HMPMITEM (
  BOOKNO        {NAME(15)} NOT NULL,
  VORNID        {NAME(15)},
  "MedVisit No" {NAME(15)} NOT NULL,
  PRESCRPTNO    {NAME(15)} NOT NULL,
  PRESITEMNO    {NAME(15)},
  PresItemInt   INTEGER NOT NULL,
  MEDICATION    VARCHAR(50),
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}HMPMITEM_Number ON HMPMITEM (BOOKNO, "MedVisit No", PRESCRPTNO, PresItemInt);
CREATE TABLE {S}HMMDLOG (
  BOOKNO        {NAME(15)} NOT NULL,
  VORNID        {NAME(15)},
  "MedVisit No" {NAME(15)} NOT NULL,
  PRESCRPTNO    {NAME(15)} NOT NULL,
  PRESITEM_NO   {NAME(15)} NOT NULL,
  DISPENSENO    {NAME(15)},
  DispenseInt   INTEGER NOT NULL,
  DISPENSEDON   {DATETIME},
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}HMMDLOG_Number ON HMMDLOG (BOOKNO, "MedVisit No", PRESCRPTNO, PRESITEM_NO, DispenseInt);
-- Tables re-keyed by an expungement; they carry the booking and person.
CREATE TABLE {S}HMMEDVIS (
  BOOKNO        {NAME(15)} NOT NULL,
  VORNID        {NAME(15)},
  "MedVisit No" {NAME(15)},
  VISITDATE     {DATETIME},
  UNIQUEKEY     {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}HMMEDS (
  BOOKNO    {NAME(15)} NOT NULL,
  VORNID    {NAME(15)},
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}HMMEDREC (
  BOOKNO    {NAME(15)} NOT NULL,
  VORNID    {NAME(15)},
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}HMADJLOG (
  BOOKNO    {NAME(15)} NOT NULL,
  VORNID    {NAME(15)},
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);

-- Code tables of the jail configuration.
CREATE TABLE {S}CFGCUSTASSESSPOINTS (
  QUESTION  {NAME(5)} NOT NULL,
  ANSWER    VARCHAR(100),
  POINTS    INTEGER NOT NULL DEFAULT 0,
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFGPOPULATIONASSIGMENT (
  POPULATION_ASSIGMENT_CODE {NAME(5)} NOT NULL,
  POPULATION_ASSIGMENT_DESC VARCHAR(25),
  UNIQUEKEY                 {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CFG_USERDEF_FORMS (
  FORM_TYPE INTEGER NOT NULL,
  FORM_NAME VARCHAR(60),
  FORM_DFM  {TEXT},
  UNIQUEKEY {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CfgIncidentTypes (
  Description VARCHAR(60),
  UniqueKey   VARCHAR(25) NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CfgConditionAttitude (
  Description VARCHAR(10),
  UniqueKey   {KEY} NOT NULL PRIMARY KEY
);
-- Inmate-worker (trusty) statuses; Active 0 hides a status from new choices.
CREATE TABLE {S}CFGTRUSTYSTATUS (
  TRUSTY_STATUS      {NAME(5)} NOT NULL,
  TRUSTY_STATUS_DESC VARCHAR(50),
  Active             {BIT} NOT NULL DEFAULT 1,
  UNIQUEKEY          {KEY} NOT NULL PRIMARY KEY
);
CREATE TABLE {S}CfgLabelPrinters (
  Description     VARCHAR(60),
  PageWidth       DOUBLE PRECISION,
  PageHeight      DOUBLE PRECISION,
  MarginTop       DOUBLE PRECISION,
  MarginBottom    DOUBLE PRECISION,
  MarginLeft      DOUBLE PRECISION,
  MarginRight     DOUBLE PRECISION,
  RowSpacing      DOUBLE PRECISION,
  ColumnCount     INTEGER,
  ColumnPositions VARCHAR(200),
  Portrait        {BIT} NOT NULL DEFAULT 1,
  UniqueKey       {KEY} NOT NULL PRIMARY KEY
);
-- The state reporting code of a country, by its FBI country code.
CREATE TABLE {S}CfgSCAAPCountryCodes (
  FBICode   {NAME(10)} NOT NULL PRIMARY KEY,
  SCAAPCode {NAME(10)} NOT NULL
);
ALTER TABLE {S}HMCHARGE ADD COLUMN CHARGESTATUS {NAME(10)};

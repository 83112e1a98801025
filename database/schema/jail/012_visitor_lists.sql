-- Visitor lists of the bookings and what the desk keeps about visits.

-- One row per visitor and booking: the visitor's identity as copied from the
-- person index when the row was added, and the admission status.
-- STATUS: 0 disallowed, 1 allowed, 2 banned. A banned person may have a row
-- that belongs to no booking (INM_BOOKNO empty).
CREATE TABLE {S}HMVISIT (
  VISITNO                  {AUTOID},
  INM_BOOKNO               {NAME(15)},
  INM_VORNID               {NAME(15)},
  VVORNID                  {NAME(15)} NOT NULL,
  LNAME                    {NAME(15)},
  FNAME                    {NAME(15)},
  MNAME                    {NAME(15)},
  RELATIONSHIP             {NAME(20)},
  DATE                     {DATETIME},
  TIME                     {DATETIME},
  STATUS                   INTEGER NOT NULL DEFAULT 0,
  ALLOWED                  {BIT} NOT NULL DEFAULT 0,
  ACTIVE                   {BIT} NOT NULL DEFAULT 0,
  COMPLETED                {BIT} NOT NULL DEFAULT 0,
  PRIORITY                 {BIT} NOT NULL DEFAULT 0,
  VIC_UPDATE               {BIT} NOT NULL DEFAULT 0,
  EXPIRED                  {DATETIME},
  PERMANENTBAN             {BIT} NOT NULL DEFAULT 0,
  BANCOMMENT               {TEXT},
  USERNAME                 {NAME(20)},
  DisAllowedExpirationDate {DATETIME},
  DisAllowedComment        {TEXT},
  DisallowedBy             {NAME(15)},
  FACICODE                 {NAME(10)},
  FACILITY                 VARCHAR(45),
  CELLKEY                  INTEGER,
  CELLASSIGN               VARCHAR(255),
  DOB                      {DATETIME},
  AGE                      VARCHAR(5),
  SSN                      VARCHAR(11),
  RACE                     {NAME(1)},
  SEX                      {NAME(1)},
  WEIGHT                   INTEGER,
  HEIGHT                   VARCHAR(5),
  EYES                     {NAME(3)},
  HAIR                     {NAME(3)},
  HOUSENU                  VARCHAR(6),
  QUAD                     {NAME(2)},
  STREET                   {NAME(30)},
  CITY                     {NAME(18)},
  STATE                    {NAME(2)},
  ZIP                      VARCHAR(5),
  PHYSICALADDRESS          VARCHAR(45),
  PHONENUMBER              VARCHAR(13),
  PLACEOFBIRTH             VARCHAR(15),
  CITIZENSHIP              VARCHAR(15),
  DRIVERLICENSENO          {NAME(15)},
  SID                      {NAME(15)},
  FBI_ID                   {NAME(15)},
  OCA_ID                   {NAME(15)},
  PRINTS                   {NAME(20)},
  STATE_ID                 {NAME(15)},
  HENRY                    VARCHAR(20),
  COMMENT                  {TEXT},
  VPICTURE                 {BLOB},
  DLIMAGE                  {BLOB},
  MNIIMAGE                 {BLOB},
  TIMEIN                   {DATETIME},
  TIMEOUT                  {DATETIME},
  WARRANT                  {BIT} NOT NULL DEFAULT 0,
  BOOTH                    {NAME(20)},
  PASSID                   VARCHAR(10),
  UNIQUEKEY                {KEY} NOT NULL UNIQUE
);
CREATE INDEX {S}HMVISIT_Booking ON HMVISIT (INM_BOOKNO, VISITNO);
CREATE INDEX {S}HMVISIT_Visitor ON HMVISIT (VVORNID);
CREATE INDEX {S}HMVISIT_Facility ON HMVISIT (FACICODE, STATUS);

-- One row per visit. DATE stays NULL while the visit is open; LOGENTRYDATE
-- holds the day the visit was logged, LOGENTRYTIME and TIMEIN/TIMEOUT times of
-- day. TOTALTIME is the length as "hh:mm:ss".
CREATE TABLE {S}HMVSTLOG (
  BOOKNO       {NAME(15)} NOT NULL,
  VORNID       {NAME(15)},
  VVORNID      {NAME(15)},
  ILNAME       {NAME(15)},
  IFNAME       {NAME(15)},
  IMNAME       {NAME(15)},
  VLNAME       {NAME(15)},
  VFNAME       {NAME(15)},
  VMNAME       {NAME(15)},
  DATE         {DATETIME},
  LOGENTRYDATE {DATETIME},
  LOGENTRYTIME {DATETIME},
  TIMEIN       {DATETIME},
  TIMEOUT      {DATETIME},
  TOTALTIME    VARCHAR(10),
  BOOTH        {NAME(20)},
  PASSID       VARCHAR(10),
  ACTIVE       {BIT} NOT NULL DEFAULT 0,
  COMPLETED    {BIT} NOT NULL DEFAULT 0,
  SUCCESSFUL   {BIT} NOT NULL DEFAULT 0,
  VIC_UPDATE   {BIT} NOT NULL DEFAULT 0,
  CELLKEY      INTEGER,
  CELLASSIGN   VARCHAR(45),
  FACILITY     VARCHAR(45),
  FACICODE     {NAME(10)},
  COMMENT      {TEXT},
  VPICTURE     {BLOB},
  UNIQUEKEY    {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMVSTLOG_Booking ON HMVSTLOG (BOOKNO, DATE);
CREATE INDEX {S}HMVSTLOG_Visitor ON HMVSTLOG (VVORNID);
CREATE INDEX {S}HMVSTLOG_Facility ON HMVSTLOG (FACICODE, ACTIVE, LOGENTRYDATE);

-- Visitors waiting for a booth, in order of arrival.
CREATE TABLE {S}HMVisitWaiting (
  HMVisitFKey     {KEY} NOT NULL,
  ArrivalDateTime {DATETIME},
  UniqueKey       {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMVisitWaiting_Visit ON HMVisitWaiting (HMVisitFKey);
CREATE INDEX {S}HMVisitWaiting_Arrival ON HMVisitWaiting (ArrivalDateTime);

-- Visits booked in advance for one visitor-list row. Open while no visit-log
-- row is linked (HMVSTLogFKey NULL or empty) and not confirmed a no-show.
CREATE TABLE {S}HMVisitScheduled (
  HMVisitFKey       {KEY} NOT NULL,
  ScheduledDateTime {DATETIME} NOT NULL,
  HMVSTLogFKey      {KEY},
  ConfirmedNoShow   {BIT} NOT NULL DEFAULT 0,
  UniqueKey         {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMVisitScheduled_Visit ON HMVisitScheduled (HMVisitFKey, ScheduledDateTime);

-- Visitation restrictions of a booking. Status: 0 active, 2 cancelled.
-- ExpireDate holds a day; NULL means the restriction has no end.
CREATE TABLE {S}HMVisitRestrictionLog (
  BookNo         {NAME(15)} NOT NULL,
  Status         INTEGER NOT NULL DEFAULT 0,
  ExpireDate     {DATETIME},
  Comment        {TEXT},
  EnteredOn      {DATETIME},
  EnteredByPerNo {NAME(15)},
  CancelOn       {DATETIME},
  CancelByPerNo  {NAME(15)},
  UniqueKey      {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMVisitRestrictionLog_Booking ON HMVisitRestrictionLog (BookNo, Status);

-- Employees, the logins of the programs and what happened to them.

-- One row per employee; PERNO is the employee number every right hangs on.
CREATE TABLE {S}EmpMast (
  PERNO         {NAME(15)} NOT NULL PRIMARY KEY,
  SSN           VARCHAR(11),
  FNAME         {NAME(30)},
  MNAME         {NAME(30)},
  LNAME         {NAME(30)},
  NAME          {NAME(60)},
  UNIT          {NAME(20)},
  RANK          {NAME(20)},
  TITLE         {NAME(40)},
  EMPID         {NAME(15)},
  BADGE_NUMBER  {NAME(15)},
  CALLNO        {NAME(15)},
  PrimaryAgency {NAME(4)},
  AGENCY        {NAME(4)},
  DIVISION      {KEY},
  Office_No     VARCHAR(20),
  HIDE          {BIT} NOT NULL DEFAULT 0,
  ISAPPARATUS   {BIT} NOT NULL DEFAULT 0,
  UNIQUEKEY     {KEY} NOT NULL UNIQUE
);

-- The logins. Names are upper-case in practice and compare without regard to
-- case. EncryptedPassword holds an argon2id hash, never the password.
-- WindowsUserName maps the login to an operating-system user; with
-- UseWindowsAuthentication that user is logged in without a password.
-- A disabled login (Enabled 0) logs in by no road. FailedLogins counts the
-- wrong passwords since the last good one; LockedUntil refuses the login
-- for a while after too many.
CREATE TABLE {S}Users (
  UserName                 {NAME(15)} NOT NULL PRIMARY KEY,
  PerNo                    {NAME(15)},
  WindowsUserName          {NAME(30)},
  UseWindowsAuthentication {BIT} NOT NULL DEFAULT 0,
  Enabled                  {BIT} NOT NULL DEFAULT 1,
  EncryptedPassword        VARCHAR(128),
  PwdLastChanged           {DATETIME},
  PwdChangeNow             {BIT} NOT NULL DEFAULT 0,
  FailedLogins             INTEGER NOT NULL DEFAULT 0,
  LockedUntil              {DATETIME},
  UNIQUEKEY                {KEY} NOT NULL UNIQUE
);
CREATE INDEX {S}Users_PerNo ON Users (PerNo);
CREATE INDEX {S}Users_WindowsUserName ON Users (WindowsUserName);

-- A login session of a program, from the login to the logout.
CREATE TABLE {S}LoginSessions (
  LoginSessionKey {KEY} NOT NULL PRIMARY KEY,
  UserName        {NAME(15)} NOT NULL,
  ModuleName      VARCHAR(128),
  ModuleVersion   VARCHAR(128),
  ComputerName    VARCHAR(64),
  OSUserName      VARCHAR(64),
  LoginTime       {DATETIME} NOT NULL,
  LogoutTime      {DATETIME}
);

-- Every login, refused login and logout. Event is LOGIN, FAILED or LOGOUT;
-- PasswordChecked tells a login by password from one the program recorded
-- for an operating-system user. HistoryID keeps the order of events within
-- one moment.
CREATE TABLE {S}LoginHistory (
  HistoryID       {AUTOID},
  UNIQUEKEY       {KEY} NOT NULL UNIQUE,
  EventTime       {DATETIME} NOT NULL,
  Event           VARCHAR(10) NOT NULL,
  UserName        {NAME(15)},
  Success         {BIT} NOT NULL,
  PrimaryLogin    {BIT} NOT NULL DEFAULT 0,
  PasswordChecked {BIT} NOT NULL DEFAULT 0,
  ModuleName      VARCHAR(128),
  ModuleVersion   VARCHAR(128),
  LoginSessionKey {KEY},
  ComputerName    VARCHAR(64),
  OSUserName      VARCHAR(64),
  Message         VARCHAR(300)
);
CREATE INDEX {S}LoginHistory_User ON LoginHistory (UserName, EventTime);
CREATE INDEX {S}LoginHistory_Session ON LoginHistory (LoginSessionKey);

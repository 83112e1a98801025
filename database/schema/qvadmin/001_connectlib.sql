-- Connection strings by program name, read by every workstation at connect time.
CREATE TABLE {S}ConnectLib (
  ProgramID  {NAME(30)} NOT NULL PRIMARY KEY,
  ConnString {TEXT},
  UseInitial {BIT} NOT NULL DEFAULT 0,
  HelpFile   VARCHAR(255),
  LogFile    VARCHAR(255)
);

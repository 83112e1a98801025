-- Record locks between workstations: who edits which row of which table.
-- On SQLite the row is the lock (one per database, table and key) and names
-- the holder's process, so that a lock of a process that has ended can be
-- taken over. On PostgreSQL the lock is a session advisory lock on LockKey and
-- the row only names its holder (ProcessId is the backend).
CREATE TABLE {S}RecordLock (
  DatabaseName VARCHAR(30)  NOT NULL,
  TableName    VARCHAR(100) NOT NULL,
  UniqueKey    VARCHAR(100) NOT NULL,
  ComputerName VARCHAR(30),
  UserName     VARCHAR(30),
  ProgramName  VARCHAR(30),
  TimeLocked   {DATETIME} NOT NULL,
  HostName     VARCHAR(255),
  ProcessId    BIGINT NOT NULL,
  ProcessStart VARCHAR(80),
  LockKey      BIGINT,
-- @sqlite
  PRIMARY KEY (DatabaseName, TableName, UniqueKey)
-- @postgres
  PRIMARY KEY (DatabaseName, TableName, UniqueKey, ProcessId)
-- @both
);

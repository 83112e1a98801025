-- The time a SQLite lock's holder last said it is alive: a lock of another
-- computer (or of this computer before a restart) is taken over once its
-- holder has not renewed it for a while.
ALTER TABLE {S}RecordLock ADD COLUMN Heartbeat {DATETIME};

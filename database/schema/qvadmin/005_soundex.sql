-- SOUNDEX for name searches. SQLite sessions register their own, giving the
-- same codes as this one of the server's fuzzystrmatch extension.
-- @postgres
CREATE EXTENSION IF NOT EXISTS fuzzystrmatch SCHEMA public;

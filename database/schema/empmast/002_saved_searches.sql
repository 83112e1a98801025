-- Searches a user saved in a program's search bar, by program and employee.
-- SearchState is the search frame's search text with its control characters
-- written as escapes (\xHH, and \\ for a backslash); SearchSummary is the
-- summary shown as the item's tool tip. Names are unique per program and
-- user by the frame's own test.
CREATE TABLE {S}SavedSearches (
  UniqueKey     {KEY} NOT NULL PRIMARY KEY,
  ProgramName   {NAME(60)} NOT NULL,
  PerNo         {NAME(15)} NOT NULL,
  SearchName    {NAME(100)} NOT NULL,
  SearchState   {TEXT},
  SearchSummary {TEXT}
);
CREATE INDEX {S}SavedSearches_User ON SavedSearches (ProgramName, PerNo);

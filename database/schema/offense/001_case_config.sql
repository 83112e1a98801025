-- Code tables of the offense reports' case management: the solvability
-- questions and the recommendation for each range of their score, the roles a
-- person or officer can have in a case, and the activities logged on a case.

-- A question asked of a case; each one answered yes adds its points to the
-- case's solvability score.
CREATE TABLE {S}CfgSolvabilityQuestions (
  Question  VARCHAR(200) NOT NULL,
  Points    INTEGER NOT NULL DEFAULT 0,
  UniqueKey {KEY} NOT NULL PRIMARY KEY
);

-- What to do with a case whose score lies from LowScore to HighScore (both
-- included).
CREATE TABLE {S}CfgSolvabilityRecommendations (
  LowScore       INTEGER NOT NULL,
  HighScore      INTEGER NOT NULL,
  Recommendation VARCHAR(200) NOT NULL,
  UniqueKey      {KEY} NOT NULL PRIMARY KEY
);

-- Case roles are the choices of group 111 (ChoiceID 111001, 111002, ...);
-- Include 0 keeps a role out of new cases; Priority orders the list.
CREATE TABLE {S}CfgCaseRoles (
  ChoiceID    INTEGER NOT NULL,
  Description {NAME(60)} NOT NULL,
  Include     {BIT} NOT NULL DEFAULT 1,
  Priority    INTEGER NOT NULL DEFAULT 0,
  UniqueKey   {KEY} NOT NULL PRIMARY KEY
);
CREATE UNIQUE INDEX {S}CfgCaseRoles_Choice ON CfgCaseRoles (ChoiceID);

CREATE TABLE {S}CfgCaseActivity (
  Description {NAME(60)} NOT NULL,
  UniqueKey   {KEY} NOT NULL PRIMARY KEY
);

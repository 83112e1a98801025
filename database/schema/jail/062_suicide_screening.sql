-- Suicide screening. A question carries whether it is a high-risk question,
-- its points and (in ANSWER) the answer that triggers it.
ALTER TABLE {S}CFGCTQ ADD COLUMN HIGHRISK {BIT} NOT NULL DEFAULT 0;
ALTER TABLE {S}CFGCTQ ADD COLUMN LOWPOINTS INTEGER;
ALTER TABLE {S}CFGCTQ ADD COLUMN HIGHPOINTS INTEGER;

-- A test taken records the rule it is scored by (HIGH_RISK) and which
-- configured test it was, so that its results show that test's range.
ALTER TABLE {S}HMSUISUM RENAME COLUMN HIGHRISK TO HIGH_RISK;
ALTER TABLE {S}HMSUISUM ADD COLUMN SUIC_ID BIGINT;

-- An answer is a bit (null until the officer answers), scored with the
-- question's high-risk mark, whether it counts (CORRECT) and its points, and
-- carries the officer's comment. The answer column changes its type, so the
-- table is made anew: answers stored as words become bits, and a word that is
-- neither Yes nor No is kept in the comment.
CREATE TABLE {S}HMSURRES_Scored (
  BOOKNO     {NAME(15)} NOT NULL,
  VORNID     {NAME(15)},
  OFFICERID  VARCHAR(25),
  SURVEYDATE {DATETIME},
  SURVEYTIME {DATETIME},
  QUESTION   INTEGER,
  QUESTDESC  {TEXT},
  ANSWER     {BIT},
  HIGHRISK   {BIT} NOT NULL DEFAULT 0,
  CORRECT    {BIT} NOT NULL DEFAULT 0,
  POINTS     INTEGER,
  COMMENTS   {TEXT},
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
INSERT INTO {S}HMSURRES_Scored (BOOKNO, VORNID, SURVEYDATE, SURVEYTIME, QUESTION, QUESTDESC, ANSWER, POINTS, COMMENTS, UNIQUEKEY)
  SELECT BOOKNO, VORNID, SURVEYDATE, SURVEYTIME, QUESTION, QUESTDESC,
         CASE WHEN UPPER(TRIM(ANSWER)) IN ('YES', 'Y', 'TRUE', 'T', '1') THEN 1
              WHEN UPPER(TRIM(ANSWER)) IN ('NO', 'N', 'FALSE', 'F', '0') THEN 0 END,
         POINTS,
         CASE WHEN TRIM(ANSWER) <> '' AND UPPER(TRIM(ANSWER)) NOT IN ('YES', 'Y', 'TRUE', 'T', '1', 'NO', 'N', 'FALSE', 'F', '0')
              THEN ANSWER END,
         UNIQUEKEY
  FROM {S}HMSURRES;
DROP TABLE {S}HMSURRES;
ALTER TABLE {S}HMSURRES_Scored RENAME TO HMSURRES;
CREATE INDEX {S}HMSURRES_Test ON HMSURRES (BOOKNO, SURVEYDATE, SURVEYTIME);

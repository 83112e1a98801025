-- What the booking side lists of the arrest reports that name a person.
-- OTTIC marks a report whose type is told by its group-3 arrest type;
-- OCCUR_DATE is when the offence happened (a victim's age is taken then),
-- REPORTDATE when the report was written.
ALTER TABLE {S}Arrest ADD COLUMN OTTIC {BIT} NOT NULL DEFAULT 0;
ALTER TABLE {S}Arrest ADD COLUMN OCCUR_DATE {DATETIME};
ALTER TABLE {S}Arrest ADD COLUMN REPORTDATE {DATETIME};

-- A person as the report writes them down: names, birth date, description
-- and address at the time of the report.
ALTER TABLE {S}Arr_Per ADD COLUMN LNAME {NAME(30)};
ALTER TABLE {S}Arr_Per ADD COLUMN FNAME {NAME(30)};
ALTER TABLE {S}Arr_Per ADD COLUMN MNAME {NAME(30)};
ALTER TABLE {S}Arr_Per ADD COLUMN DOB {DATETIME};
ALTER TABLE {S}Arr_Per ADD COLUMN SEX {NAME(1)};
ALTER TABLE {S}Arr_Per ADD COLUMN RACE {NAME(1)};
ALTER TABLE {S}Arr_Per ADD COLUMN HEIGHT VARCHAR(5);
ALTER TABLE {S}Arr_Per ADD COLUMN WEIGHT VARCHAR(5);
ALTER TABLE {S}Arr_Per ADD COLUMN HAIR {NAME(3)};
ALTER TABLE {S}Arr_Per ADD COLUMN EYES {NAME(3)};
ALTER TABLE {S}Arr_Per ADD COLUMN ADDRESS VARCHAR(80);
ALTER TABLE {S}Arr_Per ADD COLUMN CITY {NAME(30)};
ALTER TABLE {S}Arr_Per ADD COLUMN STATE {NAME(2)};
ALTER TABLE {S}Arr_Per ADD COLUMN ZIP VARCHAR(10);
CREATE INDEX {S}Arr_Per_Person ON Arr_Per (VORNID);

-- Kinds of arrest reports. GroupId 1: a report type (ArrestType, the
-- report's REPORTTYPE); 2: a warrant status (WarStatus); 3: the type shown
-- for reports marked OTTIC, by the group-1 ArrestType. BasePaperType 'A'
-- (arrest) or 'N' (notice) carries no warrant status. Include: offered.
CREATE TABLE {S}CfgArrType (
  GroupId          INTEGER NOT NULL,
  TypeID           INTEGER,
  ArrestType       {NAME(1)},
  WarStatus        {NAME(1)},
  LongDescription  VARCHAR(60),
  ShortDescription VARCHAR(20),
  Comment          VARCHAR(100),
  LinkToOffense    {BIT} NOT NULL DEFAULT 0,
  Include          {BIT} NOT NULL DEFAULT 1,
  BasePaperType    {NAME(1)},
  UNIQUEKEY        {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}CfgArrType_Group ON CfgArrType (GroupId, ArrestType);

-- The persons of arrest reports, one row per person entry, with the key of
-- their report.
CREATE VIEW {S}vwqv_Arr_Per AS
SELECT P.ARRESTNO, P.Code, P.VORNID, P.LNAME, P.FNAME, P.MNAME, P.DOB, P.SEX, P.RACE, P.HEIGHT, P.WEIGHT, P.HAIR, P.EYES,
       P.ADDRESS, P.CITY, P.STATE, P.ZIP, P.UNIQUEKEY, A.UNIQUEKEY AS ArrestReportUniqueFKey
FROM Arr_Per P
JOIN Arrest A ON A.ARRESTNO = P.ARRESTNO;

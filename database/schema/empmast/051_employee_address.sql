-- An employee's address, telephone, race and sex, as the booking side's
-- employee look-up (one employee by personnel number) reads them.
ALTER TABLE {S}EmpMast ADD COLUMN ADDRESS VARCHAR(120);
ALTER TABLE {S}EmpMast ADD COLUMN CITY {NAME(30)};
ALTER TABLE {S}EmpMast ADD COLUMN STATE {NAME(2)};
ALTER TABLE {S}EmpMast ADD COLUMN ZIP VARCHAR(10);
ALTER TABLE {S}EmpMast ADD COLUMN PHONE VARCHAR(20);
ALTER TABLE {S}EmpMast ADD COLUMN RACE {NAME(1)};
ALTER TABLE {S}EmpMast ADD COLUMN SEX {NAME(1)};

-- A state or place-of-birth code belongs to a country, itself a row of the
-- same list: a birth place whose country is not the United States marks a new
-- booking as an immigration case.
ALTER TABLE {S}CFGSTATE ADD COLUMN CountryFKey {KEY};

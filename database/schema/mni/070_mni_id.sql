-- A person's identifiers by type: one row per number a person is known by
-- (the SPN among them, its type key fixed by the site's configuration). The
-- assessment records read the SPN of the inmate they are filled for.
CREATE TABLE {S}mni_id (
  mnino      {NAME(15)} NOT NULL,
  typefkey   {KEY} NOT NULL,
  id         {NAME(30)},
  UNIQUEKEY  {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}mni_id_person ON mni_id (mnino, typefkey);

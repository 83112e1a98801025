-- Kinds of user-defined assessment forms and, per kind, the assessment columns
-- a form may bind with the kind of control that edits each (1 text, 2 memo,
-- 3 check box, 4 combo box, 5 image, 6 radio group, 7 date and time,
-- 8 lookup). form_dfm of a kind is kept for the configuration program; the
-- forms themselves live in CFG_USERDEF_FORMS of the jail database.
CREATE TABLE {S}cfg_userdef_formtype (
  uniquekey {KEY} NOT NULL PRIMARY KEY,
  form_type INTEGER NOT NULL,
  form_name VARCHAR(60),
  form_dfm  {TEXT},
  form_rpt  {TEXT}
);
CREATE INDEX {S}cfg_userdef_formtype_type ON cfg_userdef_formtype (form_type);
CREATE TABLE {S}cfg_userdef_formfields (
  uniquekey             {KEY} NOT NULL PRIMARY KEY,
  userdef_formtype_fkey {KEY} NOT NULL,
  sel_fieldname         {NAME(60)} NOT NULL,
  sel_fieldtype         SMALLINT NOT NULL CHECK (sel_fieldtype BETWEEN 1 AND 8)
);
CREATE INDEX {S}cfg_userdef_formfields_type ON cfg_userdef_formfields (userdef_formtype_fkey, sel_fieldtype, sel_fieldname);

-- The report column of a stored user-defined form, kept for the configuration
-- program; this program prints a form from its REPORTS template instead.
ALTER TABLE {S}CFG_USERDEF_FORMS ADD COLUMN FORM_RPT {TEXT};

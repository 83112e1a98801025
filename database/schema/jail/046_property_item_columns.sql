-- The columns of a property item that the property screens and the property
-- report read besides those of its storage: comments, the cheque and money
-- order marks, whether cash went into the inmate's account (NULL for items
-- that are not cash) and the victim-notification mark. CHECK is a reserved
-- word: SQL writes it quoted, "CHECK".
ALTER TABLE {S}HMPITEMS ADD COLUMN COMMENTS {TEXT};
ALTER TABLE {S}HMPITEMS ADD COLUMN "CHECK" {BIT} DEFAULT 0;
ALTER TABLE {S}HMPITEMS ADD COLUMN MONEYORDER {BIT} DEFAULT 0;
ALTER TABLE {S}HMPITEMS ADD COLUMN CHECKNUMBER VARCHAR(20);
ALTER TABLE {S}HMPITEMS ADD COLUMN MONEYORDERNUM VARCHAR(20);
ALTER TABLE {S}HMPITEMS ADD COLUMN InInmateAccount {BIT};
ALTER TABLE {S}HMPITEMS ADD COLUMN VIC_UPDATE {BIT} DEFAULT 0;
ALTER TABLE {S}HMIPROP ADD COLUMN VIC_UPDATE {BIT} DEFAULT 0;

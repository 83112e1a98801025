-- An item's picture is a row of HMIMAGES (image type 'Property'), at most one
-- per item: the JPEG, who added the row and when, and when the picture was
-- chosen (both NULL once it is cleared). The item row holds no picture.
ALTER TABLE {S}HMIMAGES RENAME COLUMN IMAGE TO PIMAGE;
ALTER TABLE {S}HMIMAGES ADD COLUMN AddedBy VARCHAR(72);
ALTER TABLE {S}HMIMAGES ADD COLUMN AddedOn {DATETIME};
ALTER TABLE {S}HMIMAGES ADD COLUMN PictureDate {DATETIME};
ALTER TABLE {S}HMPITEMS DROP COLUMN PIMAGE;

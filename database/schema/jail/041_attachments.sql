-- Files kept with a record (a booking, an incident): one row per file, the
-- owner's key in AttachedToFKey. The bytes live in the chunk table beside it,
-- one row per 512,000 bytes in order, so that a file is written and read a
-- piece at a time on both engines and a row and its bytes commit together.
-- AttachmentSize is the file's length in bytes (0 for an empty file).
CREATE TABLE {S}HMAttachments (
  UniqueKey      {KEY} NOT NULL PRIMARY KEY,
  AttachedToFKey VARCHAR(50),
  Description    VARCHAR(50),
  FileName       VARCHAR(75),
  DateAdded      {DATETIME},
  Comments       {TEXT},
  AddedByFKey    VARCHAR(22),
  AttachmentSize BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX {S}HMAttachments_Owner ON HMAttachments (AttachedToFKey);
CREATE TABLE {S}HMAttachmentsChunks (
  AttachmentFKey {KEY} NOT NULL,
  ChunkNo        INTEGER NOT NULL,
  Bytes          {BLOB} NOT NULL,
  PRIMARY KEY (AttachmentFKey, ChunkNo)
);
-- @postgres
-- Stored files are mostly compressed already (pictures, PDFs): the server
-- keeps the chunks as they come instead of trying to compress them again.
ALTER TABLE HMAttachmentsChunks ALTER COLUMN Bytes SET STORAGE EXTERNAL;
-- @both

-- The signatures of a signed report stored as an attachment: one row per
-- signature with its picture and the binding text that ties it to the file.
CREATE TABLE {S}HMSignatures (
  UniqueKey          {KEY} NOT NULL PRIMARY KEY,
  AttachmentFKey     {KEY} NOT NULL,
  Pos                SMALLINT NOT NULL,
  SignatureType      SMALLINT NOT NULL,
  SignatureImage     {BLOB},
  BindingInformation {TEXT}
);
CREATE INDEX {S}HMSignatures_Attachment ON HMSignatures (AttachmentFKey);

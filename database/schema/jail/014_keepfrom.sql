-- Keep-from lists: persons an inmate must be kept apart from. VORNID owns the
-- list; KPF_MNINO is the other person, KPF_BOOKNO his booking (empty when he is
-- not booked). A deleted row moves to KeepFromHistory with who deleted it.
CREATE TABLE {S}HMKPFROM (
  BOOKNO          {NAME(15)},
  VORNID          {NAME(15)} NOT NULL,
  KPF_BOOKNO      {NAME(15)},
  KPF_MNINO       {NAME(15)} NOT NULL,
  LNAME           {NAME(30)},
  FNAME           {NAME(30)},
  MNAME           {NAME(30)},
  FACILITY        VARCHAR(45),
  CELLNO          {NAME(45)},
  KPFROM_INM_PIC  {BLOB},
  KPFROM_COMMENTS {TEXT},
  VIC_UPDATE      {BIT} NOT NULL DEFAULT 0,
  KeepFromType    VARCHAR(25),
  AddedByPerno    {NAME(15)},
  AddedOn         {DATETIME},
  UNIQUEKEY       {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}HMKPFROM_Owner ON HMKPFROM (VORNID, KPF_MNINO);
CREATE INDEX {S}HMKPFROM_Other ON HMKPFROM (KPF_MNINO);

CREATE TABLE {S}KeepFromHistory (
  BOOKNO          {NAME(15)},
  VORNID          {NAME(15)} NOT NULL,
  KPF_BOOKNO      {NAME(15)},
  KPF_MNINO       {NAME(15)},
  LNAME           {NAME(30)},
  FNAME           {NAME(30)},
  MNAME           {NAME(30)},
  FACILITY        VARCHAR(45),
  CELLNO          {NAME(45)},
  KPFROM_INM_PIC  {BLOB},
  KPFROM_COMMENTS {TEXT},
  VIC_UPDATE      {BIT} NOT NULL DEFAULT 0,
  KeepFromType    VARCHAR(25),
  DeletedByPerno  {NAME(15)},
  DeletedByName   VARCHAR(72),
  Comment         VARCHAR(8000),
  DeleteDate      {DATETIME},
  UNIQUEKEY       {KEY} NOT NULL PRIMARY KEY
);
CREATE INDEX {S}KeepFromHistory_Owner ON KeepFromHistory (VORNID);

-- A person is on an inmate's visitor list once: two workstations adding the
-- same person at the same moment leave one row. A list that holds a person
-- twice already keeps the row that is visiting, else the one added first;
-- the scheduled visits of the others move to it, their waiting rows too (a
-- row waits once: the earliest stays), and the other rows go.
CREATE TEMPORARY TABLE HMVISIT_Merge AS
SELECT D.UNIQUEKEY AS DupKey,
       (SELECT K.UNIQUEKEY FROM HMVISIT K
         WHERE K.INM_BOOKNO = D.INM_BOOKNO AND K.VVORNID = D.VVORNID
           AND NOT EXISTS (SELECT 1 FROM HMVISIT E
                            WHERE E.INM_BOOKNO = K.INM_BOOKNO AND E.VVORNID = K.VVORNID
                              AND (E.ACTIVE > K.ACTIVE OR (E.ACTIVE = K.ACTIVE AND E.VISITNO < K.VISITNO)))) AS KeptKey
  FROM HMVISIT D
 WHERE D.INM_BOOKNO IS NOT NULL
   AND EXISTS (SELECT 1 FROM HMVISIT E
                WHERE E.INM_BOOKNO = D.INM_BOOKNO AND E.VVORNID = D.VVORNID
                  AND (E.ACTIVE > D.ACTIVE OR (E.ACTIVE = D.ACTIVE AND E.VISITNO < D.VISITNO)));
UPDATE HMVisitScheduled
   SET HMVisitFKey = (SELECT M.KeptKey FROM HMVISIT_Merge M WHERE M.DupKey = HMVisitScheduled.HMVisitFKey)
 WHERE HMVisitFKey IN (SELECT DupKey FROM HMVISIT_Merge);
DELETE FROM HMVisitWaiting
 WHERE HMVisitFKey IN (SELECT DupKey FROM HMVISIT_Merge)
   AND EXISTS (SELECT 1 FROM HMVisitWaiting W, HMVISIT_Merge M
                WHERE M.DupKey = HMVisitWaiting.HMVisitFKey
                  AND (W.HMVisitFKey = M.KeptKey
                       OR (W.UniqueKey < HMVisitWaiting.UniqueKey
                           AND W.HMVisitFKey IN (SELECT O.DupKey FROM HMVISIT_Merge O WHERE O.KeptKey = M.KeptKey))));
UPDATE HMVisitWaiting
   SET HMVisitFKey = (SELECT M.KeptKey FROM HMVISIT_Merge M WHERE M.DupKey = HMVisitWaiting.HMVisitFKey)
 WHERE HMVisitFKey IN (SELECT DupKey FROM HMVISIT_Merge);
DELETE FROM HMVISIT WHERE UNIQUEKEY IN (SELECT DupKey FROM HMVISIT_Merge);
DROP TABLE HMVISIT_Merge;
CREATE UNIQUE INDEX {S}HMVISIT_Once ON HMVISIT (INM_BOOKNO, VVORNID);

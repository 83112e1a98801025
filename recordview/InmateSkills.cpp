/*
 * Links skills to the booking in view and takes them off again, as InmateSkillsXRef rows that pair
 * a skill key with the booking's key. Both changes take the same path: check that the record may
 * be changed, write the rows in one transaction, reload both lists, and answer how many rows
 * really changed. The booking key is read from the module on each call and not kept here.
 */
#include "recordview/InmateSkills.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "recordview/InmateRecord.h"

TInmateSkills::TInmateSkills(const TInmateRecord &Record) : m_record(Record), m_module(Record.Module()) {}

void TInmateSkills::LoadInmateSkills()
{
    ReopenAllWithParam({m_module.qryInmateSkills, m_module.qryInmateAvailibleSkills}, QStringLiteral("InmateID"),
                       m_module.xsInmateRecordUniqueKey);
}

int TInmateSkills::AddSkills(const QStringList &SkillKeys)
{
    // Without a booking key a link row would belong to no booking; this exit leaves the lists as
    // they are.
    if (!m_record.RecordEditable() || m_module.xsInmateRecordUniqueKey.isEmpty()) return 0;
    int added = 0;
    {
        plat::Transaction transaction(*m_module.dbJAIL);
        for (const QString &skill : SkillKeys) {
            QSqlQuery q = m_module.dbJAIL->exec(
                QStringLiteral("INSERT INTO InmateSkillsXRef (UniqueKey, SkillFKey, InmateFKey) SELECT :UniqueKey, :SkillFKey, :InmateFKey "
                               "WHERE NOT EXISTS (SELECT 1 FROM InmateSkillsXRef WHERE SkillFKey = :SkillFKey AND InmateFKey = :InmateFKey)"),
                {{QStringLiteral("UniqueKey"), GetUniqueID()},
                 {QStringLiteral("SkillFKey"), skill},
                 {QStringLiteral("InmateFKey"), m_module.xsInmateRecordUniqueKey}});
            // The driver may answer -1 for an unknown row count, which must not lower the sum.
            // Three skills of which one is already linked give 1 + 0 + 1 = 2.
            added += qMax(0, q.numRowsAffected());
        }
        transaction.commit();
    }
    LoadInmateSkills();
    return added;
}

int TInmateSkills::RemoveSkills(const QStringList &SkillKeys)
{
    if (!m_record.RecordEditable() || m_module.xsInmateRecordUniqueKey.isEmpty()) return 0;
    int removed = 0;
    {
        plat::Transaction transaction(*m_module.dbJAIL);
        for (const QString &skill : SkillKeys) {
            QSqlQuery q = m_module.dbJAIL->exec(QStringLiteral("DELETE FROM InmateSkillsXRef WHERE SkillFKey = :SkillFKey AND InmateFKey = :InmateFKey"),
                                                {{QStringLiteral("SkillFKey"), skill}, {QStringLiteral("InmateFKey"), m_module.xsInmateRecordUniqueKey}});
            removed += qMax(0, q.numRowsAffected());
        }
        transaction.commit();
    }
    LoadInmateSkills();
    return removed;
}

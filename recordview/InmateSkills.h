#pragma once

#include <QStringList>

class TdtmHoldmark;
class TInmateRecord;

// The skills of the inmate in view: those linked to the booking
// (qryInmateSkills) and those the configuration offers besides
// (qryInmateAvailibleSkills), both keyed by the booking row's UNIQUEKEY.
class TInmateSkills {
public:
    explicit TInmateSkills(const TInmateRecord &Record);

    // Both lists read again for the booking in view.
    void LoadInmateSkills();
    // Links the skills (their SkillKey) to the booking, each once, together
    // in one transaction; a skill already linked (by another workstation
    // meanwhile) is not linked twice. Nothing changes on a record that may
    // not be changed. Answers the rows written; both lists are read again.
    int AddSkills(const QStringList &SkillKeys);
    // Takes the skills off the booking, together in one transaction.
    int RemoveSkills(const QStringList &SkillKeys);

private:
    const TInmateRecord &m_record;
    TdtmHoldmark &m_module;
};

#include "legal/incidents/InvolvedPerson.h"

#include "platform/db/Params.h"

void BindInvolvedPerson(plat::ParamList &params, const TInvolvedPerson &p)
{
    params.set(QStringLiteral("PERSONTYPE"), p.Type);
    params.set(QStringLiteral("PERVORNID"), p.Id);
    params.set(QStringLiteral("LNAME"), p.LName);
    params.set(QStringLiteral("FNAME"), p.FName);
    params.set(QStringLiteral("MNAME"), p.MName);
    params.set(QStringLiteral("ADDRESS"), p.Address);
    params.set(QStringLiteral("CITY"), p.City);
    params.set(QStringLiteral("STATE"), p.State);
    params.set(QStringLiteral("ZIP"), p.Zip);
    params.set(QStringLiteral("PHONE"), p.Phone);
    params.set(QStringLiteral("RACE"), p.Race);
    params.set(QStringLiteral("SEX"), p.Sex);
    params.set(QStringLiteral("HEIGHT"), p.Height);
    params.set(QStringLiteral("WEIGHT"), p.Weight);
    params.set(QStringLiteral("HAIR"), p.Hair);
    params.set(QStringLiteral("EYES"), p.Eyes);
    params.set(QStringLiteral("SSN"), p.SSN);
}

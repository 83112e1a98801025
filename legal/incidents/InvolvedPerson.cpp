/*
 * Copies a person out of an inmate row, an employee row or the person index into one plain
 * TInvolvedPerson, and binds such a person to SQL parameters. The three builders set the type
 * letter and the id themselves and fill only what their source offers, leaving the rest empty or
 * 0. Nothing is written to the database here; the visitor's builder does reopen and close the
 * shared person index queries.
 */
#include "legal/incidents/InvolvedPerson.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/db/Params.h"

namespace {

// A column the row does not have gives an empty text, so lists with fewer columns can be read by
// the same code.
QString involvedText(const plat::Dataset &row, const char *field)
{
    const plat::Field *f = row.findField(QLatin1String(field));
    return f ? f->asString() : QString();
}

// The whole text must be a number: " 180 " gives 180, while "180 lbs" and an empty text give 0.
int weightOf(const QString &text)
{
    bool ok = false;
    const int w = text.trimmed().toInt(&ok);
    return ok ? w : 0;
}

void names(TInvolvedPerson &p, const plat::Dataset &row)
{
    p.LName = involvedText(row, "LNAME");
    p.FName = involvedText(row, "FNAME");
    p.MName = involvedText(row, "MNAME");
}

} // namespace

// BookNo is not bound here, so a statement that stores the booking has to set that parameter
// itself.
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

TInvolvedPerson InvolvedInmate(const plat::Dataset &Row)
{
    TInvolvedPerson p;
    p.Type = QStringLiteral("I");
    p.Id = involvedText(Row, "VORNID").trimmed();
    p.BookNo = involvedText(Row, "BOOKNO").trimmed();
    names(p, Row);
    p.Address = involvedText(Row, "PHYSICALADDRESS");
    // Each pair joins a column to the address of a member of p, so the loop writes straight into
    // p. Spelling out std::pair for the first entry fixes the type the braces after it are read
    // as.
    for (auto [field, target] : {std::pair{"CITY", &p.City}, {"STATE", &p.State}, {"ZIP", &p.Zip}, {"PHONE", &p.Phone},
                                 {"RACE", &p.Race}, {"SEX", &p.Sex}, {"HEIGHT", &p.Height}, {"HAIR", &p.Hair}, {"EYES", &p.Eyes},
                                 {"SSN", &p.SSN}})
        *target = involvedText(Row, field);
    p.Weight = weightOf(involvedText(Row, "WEIGHT"));
    return p;
}

TInvolvedPerson InvolvedOfficer(const plat::Dataset &Row)
{
    TInvolvedPerson p;
    p.Type = QStringLiteral("O");
    p.Id = involvedText(Row, "PERNO").trimmed();
    names(p, Row);
    // Height, hair, eyes, SSN and weight are not read for an officer and keep their empty
    // defaults.
    for (auto [field, target] : {std::pair{"ADDRESS", &p.Address}, {"CITY", &p.City}, {"STATE", &p.State}, {"ZIP", &p.Zip},
                                 {"PHONE", &p.Phone}, {"RACE", &p.Race}, {"SEX", &p.Sex}})
        *target = involvedText(Row, field);
    return p;
}

TInvolvedPerson InvolvedVisitor(const QString &MNINo, bool WithQuadrant)
{
    TdtmJailMNI &mni = hmsupport::personIndex();
    TInvolvedPerson p;
    p.Type = QStringLiteral("V");
    p.Id = MNINo.trimmed();
    // Both queries belong to the shared module, so reopening them for this id replaces whatever
    // they held.
    ReopenWithParam(*mni.qryMNI_Select, QStringLiteral("VORNID"), p.Id);
    ReopenWithParam(*mni.qryMNI_Add_Select, QStringLiteral("VORNID"), p.Id);
    const plat::Dataset &person = *mni.qryMNI_Select;
    // An id without an index record still gives a visitor with type and id, only without names and
    // description.
    if (!person.isEmpty()) {
        names(p, person);
        for (auto [field, target] : {std::pair{"RACE", &p.Race}, {"SEX", &p.Sex}, {"HEIGHT", &p.Height}, {"HAIR", &p.Hair}, {"EYES", &p.Eyes}})
            *target = involvedText(person, field);
        p.Weight = weightOf(involvedText(person, "WEIGHT"));
    }
    const plat::Dataset &address = *mni.qryMNI_Add_Select;
    if (!address.isEmpty()) {
        // House 12, quadrant N and street MAIN give "12 N MAIN" with the quadrant and "12 MAIN"
        // without. An empty quadrant still adds its blank, giving two between number and street.
        p.Address = involvedText(address, "HOUSENU") + u' ' + (WithQuadrant ? involvedText(address, "QUAD") + u' ' : QString()) + involvedText(address, "STREET");
        p.City = involvedText(address, "CITY");
        p.State = involvedText(address, "STATE");
        p.Zip = involvedText(address, "ZIP");
    }
    p.Phone = mni.GetMNIMainPhone(p.Id);
    // Closed only now, because person and address are references to these same datasets.
    mni.qryMNI_Select->close();
    mni.qryMNI_Add_Select->close();
    return p;
}

#pragma once

#include <QString>

namespace plat {
class Dataset;
class ParamList;
} // namespace plat

// A person involved in an incident or an event as the persons dialogs copy
// him from a list: the type ("I" inmate, "O" officer, "V" visitor), the id
// (person index number, or personnel number for an officer), an involved
// inmate's booking, names, address and description.
struct TInvolvedPerson {
    QString Type;
    QString Id, BookNo;
    QString LName, FName, MName;
    QString Address, City, State, Zip, Phone;
    QString Race, Sex, Height, Hair, Eyes, SSN;
    int Weight = 0;

    bool IsInmate() const { return Type == u"I"; }
    bool IsOfficer() const { return Type == u"O"; }
};

// The person's columns of an HMINCPER or HMEVNPER row as bound parameters of
// the same names (PERSONTYPE, PERVORNID, LNAME ... SSN, WEIGHT); empty texts
// as empty texts.
void BindInvolvedPerson(plat::ParamList &params, const TInvolvedPerson &p);

// The person of a row of an inmate list (BOOKNO, VORNID, names,
// PHYSICALADDRESS and its DESCRIPTION columns) or of the employee master
// (PERNO, names, ADDRESS ... SEX).
TInvolvedPerson InvolvedInmate(const plat::Dataset &Row);
TInvolvedPerson InvolvedOfficer(const plat::Dataset &Row);
// A visitor from his index record, his first current address ("HOUSENU
// STREET", or "HOUSENU QUAD STREET" with the quadrant) and his main phone.
TInvolvedPerson InvolvedVisitor(const QString &MNINo, bool WithQuadrant);

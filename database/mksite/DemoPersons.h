#pragma once

#include "database/mksite/Site.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

namespace parlane {

// Site step: a few thousand generated persons of the master name index with
// telephones, addresses and employers, and the businesses of the business index.
void demoPersons(OpenSite &site);

// A demo person as the later steps read him back: names, description,
// identifiers and the newest current address.
struct DemoPerson {
    QString vornid, last, first, middle, sex, race, height, hair, eyes, ssn, idNo, idState, sid, fbi, oca, prints, henry,
        birthPlace, citizen;
    QDate dob;
    int weight = 0;
    QString houseNo, quad, street, city, state, zip;
};

// The persons of the master name index in number order, leaving out those named in `skip`.
QList<DemoPerson> readDemoPersons(plat::Session &s, const QSet<QString> &skip = {});

} // namespace parlane

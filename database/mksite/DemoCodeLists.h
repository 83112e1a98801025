#pragma once

#include "platform/db/Session.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace parlane {

// A statute of the demo site's statute table: its level (F felony, M
// misdemeanor) and degree (A first, B second, C third), its charge code and
// crime-report code, and the bond the arresting agency usually sets (0: held
// without bond). Everyday statutes are the ones the demo charges are drawn from.
struct DemoStatute {
    const char *fsn, *description, *level, *degree, *code, *ucr;
    int bondCents;
    bool everyday;
};
const QList<DemoStatute> &demoStatutes();
// The everyday statutes, in the table's order.
const QList<const DemoStatute *> &everydayStatutes();

// The general offense code the demo charges carry, and its description.
extern const char *const kDemoOffenseCode;
extern const char *const kDemoOffenseDescription;
// The status of a charge not yet tried, and its description.
extern const char *const kDemoPendingCharge;
extern const char *const kDemoPendingChargeDescription;

// A case level code (CFGCASST) and its description.
struct DemoCaseLevel {
    QString code, description;
};
// The level of a case by its most serious charge level ("F" or "M").
DemoCaseLevel demoCaseLevel(bool felony);

// An inmate status (CFGINMATESTATUS) and its description.
struct DemoInmateStatus {
    QString code, description;
};
// The status of a demo booking: a federal inmate, one held for another
// county, a weekender, and otherwise sentenced once held longer than 90 days
// (pretrial before).
DemoInmateStatus demoInmateStatus(bool federal, bool otherCounty, bool weekender, const QDateTime &booked, const QDateTime &now);

// The keys of the demo locations: where events happen inside the jail.
const QStringList &demoEventLocationKeys();

// The code lists the booking screens offer, as a site's administrator sets
// them up: inmate statuses, case levels, charge statuses, the statute table
// and the general offense codes, locations and movement destinations, judges,
// courts and vehicles, disposition codes, work-release types, special
// requirements and the jail's disciplinary rules; and the lists the person
// index, the desk's searches and the case bonds read: race, sex, hair and eye
// colours with their federal codes, states and countries, property types and
// the captions of the judge's and the officer's bond types.
void demoBookingCodeLists(plat::Session &s);

} // namespace parlane

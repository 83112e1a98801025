/*
 * Supplies the two fixed lists that making a site works from: the program names and the steps that
 * fill the site. Each step pairs a text saying what it adds with the function that does it; the
 * functions are only referred to here, not called. The order of the steps matters, because later
 * ones build on rows of earlier ones.
 */
#include "database/mksite/DemoAliases.h"
#include "database/mksite/DemoArrests.h"
#include "database/mksite/DemoBookingRecords.h"
#include "database/mksite/DemoBookings.h"
#include "database/mksite/DemoHousing.h"
#include "database/mksite/DemoKeepFrom.h"
#include "database/mksite/DemoPersons.h"
#include "database/mksite/DemoSuicideTests.h"
#include "database/mksite/DemoUserForms.h"
#include "database/mksite/DemoStateQuery.h"
#include "database/mksite/DemoVisits.h"
#include "database/mksite/Site.h"
#include "database/mksite/SiteJailConfig.h"
#include "database/mksite/SiteUsers.h"

namespace parlane {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid for callers to keep.
const QStringList &sitePrograms()
{
    static const QStringList names = {QStringLiteral("JAIL"),    QStringLiteral("CFG"),        QStringLiteral("MNI"),
                                      QStringLiteral("EMPMAST"), QStringLiteral("UserAccess"), QStringLiteral("CAD"),
                                      QStringLiteral("OFFENSE"), QStringLiteral("ARREST"),     QStringLiteral("KVA_WEB")};
    return names;
}

// Builds a new list on each call. Put a new step after those whose rows it uses: the names people
// have gone by cover inmates and visitors, so they follow the bookings and visits, and the arrest
// reports follow the step that adds the cases.
QList<SiteStep> siteSteps()
{
    return {
        {QStringLiteral("Connection strings by program"), writeConnectionStrings},
        {QStringLiteral("Demo users, logins and rights"), demoUsers},
        {QStringLiteral("Master name index: demo persons"), demoPersons},
        {QStringLiteral("Jail configuration: agency, facilities, cells, booths, relationships"), demoJailConfiguration},
        {QStringLiteral("Booking: demo inmates"), demoBookings},
        {QStringLiteral("Visitation: visitor lists, a week of visits, the booths this morning"), demoVisits},
        {QStringLiteral("Booking: keep-from lists"), demoKeepFrom},
        {QStringLiteral("Master name index: names the demo inmates and visitors have gone by"), demoAliases},
        {QStringLiteral("Booking: check-ins, cases, moves, property and the code lists of the booking screens"), demoBookingRecords},
        {QStringLiteral("Arrest records: reports waiting to be imported into the newest bookings' cases"), demoArrests},
        {QStringLiteral("Booking: the fingerprint interface library"), demoFingerPrintInterface},
        {QStringLiteral("Booking: the commissary vendor, a cell on maintenance hold and a reserved bed"), demoHousing},
        {QStringLiteral("Booking: the suicide screening tests and their questions"), demoSuicideTests},
        {QStringLiteral("Assessments: the user-defined interview forms, their columns and their report templates"), demoUserForms},
        {QStringLiteral("State query link: the stand-in service's endpoints and the site's fallback password"), demoStateQuery},
    };
}

} // namespace parlane

#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: the booking records the booking screens show. The code lists
// (watch types, skills, program types, trusty statuses, incident types,
// label printers) and, for the current bookings, their check-in, cases and
// charges, cell moves, events, property, issued property, watches and custody
// assessments. Runs after the demo bookings.
void demoBookingRecords(OpenSite &site);

} // namespace parlane

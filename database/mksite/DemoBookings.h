#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: a few hundred current bookings of persons of the master name
// index at the two demo facilities, housed in dormitory cells added for them,
// and released bookings in the history, some of the same persons. Runs after
// the jail configuration and the person index steps.
void demoBookings(OpenSite &site);

} // namespace parlane

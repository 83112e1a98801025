#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: arrest reports of the records side waiting to be imported into
// the cases of the newest current bookings (their charges, bonds and
// victims), and a few warrants. Runs after the demo bookings.
void demoArrests(OpenSite &site);

} // namespace parlane

#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: arrest reports of the records side waiting to be imported into
// the cases of the newest current bookings (their charges, bonds and
// victims), and a few warrants. Runs after the demo bookings.
void demoArrests(OpenSite &site);
// Site step: the shared settings that name the fingerprint interface library
// (the sample one the library folder holds) and the agency prints go to.
void demoFingerPrintInterface(OpenSite &site);

} // namespace parlane

#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: the state query link's four endpoints point at the stand-in
// service on this machine (parlane-fake-state, port 8765), and the site's
// fallback password for it, random and sealed with the site key (which this
// step makes when it is not there yet).
void demoStateQuery(OpenSite &site);

} // namespace parlane

#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: a few thousand generated persons of the master name index with
// telephones, addresses and employers, and the businesses of the business index.
void demoPersons(OpenSite &site);

} // namespace parlane

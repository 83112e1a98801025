#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: the commissary vendor served through our sample vendor library
// (its file goes to the site's "Commissary" folder), the main jail's medical
// cell on maintenance hold, and one free bed of the main jail reserved for a
// current inmate by a demo officer, with its open reservation move. Runs
// after the booking records.
void demoHousing(OpenSite &site);

} // namespace parlane

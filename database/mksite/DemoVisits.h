#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: the visitation desk on a busy morning. Visitor lists for the
// demo inmates (allowed, disallowed, banned for good, banned until a day to
// come, bans that ran out), a week of visits, visitors in the booths right
// now, a few people waiting, scheduled visits, victims among the visitors,
// and the desk's visit-time allowances. Runs after the booking step.
void demoVisits(OpenSite &site);

} // namespace parlane

#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: keep-from lists among the demo inmates, a few entries naming
// persons who are not in jail (one written during an earlier stay), and one
// current inmate at the North Annex whose visitor list names a person on his
// own keep-from list, so that the desk refuses that visitor. Adds the
// keep-from types when there are none. Runs after the visitation step.
void demoKeepFrom(OpenSite &site);

} // namespace parlane

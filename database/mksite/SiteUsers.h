#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// The demo site's employees, their logins and rights. Each login gets a
// random password, kept only as its hash and told once through the site's
// notes. The supervisor's login is mapped to the operating-system user making
// the site, who then starts the desk without a password.
void demoUsers(OpenSite &site);

} // namespace parlane

#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: other names of some demo persons. Every seventh current inmate
// and every eleventh visitor gets a name he has gone by (last names that no
// demo person bears) and some a street name. Runs after the visitation step.
void demoAliases(OpenSite &site);

// The last names the aliases are made of.
const QStringList &demoAliasLastNames();

} // namespace parlane

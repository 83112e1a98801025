#pragma once

#include "database/mksite/Site.h"

namespace parlane {

// Site step: two active suicide screening tests, one scored by counting its
// high-risk questions, the other by points with the range that indicates
// suicidal tendencies, each with its questions.
void demoSuicideTests(OpenSite &site);

} // namespace parlane

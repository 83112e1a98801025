#pragma once

namespace parlane {

struct OpenSite;

// Demo rows of the jail configuration: one agency (the primary one), two
// facilities with dorms, cells (with visiting hours), beds and visiting
// booths (per facility one that needs passes and one for several inmates),
// and the relationships of visitors to inmates.
void demoJailConfiguration(OpenSite &site);

} // namespace parlane

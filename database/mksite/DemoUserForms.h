#pragma once

namespace parlane {

struct OpenSite;

// The demo site's user-defined assessment forms: form type 1 with the
// assessment columns its forms may bind, and the stored "Housing Interview"
// and "Worker Interview" (the inmate's work before booking and the work
// assignment recommended), each printed through REPORTS/<form name>.rpt.
void demoUserForms(OpenSite &site);

} // namespace parlane

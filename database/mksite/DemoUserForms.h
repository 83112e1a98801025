#pragma once

namespace parlane {

struct OpenSite;

// The demo site's user-defined assessment forms: form type 1 with the
// assessment columns its forms may bind, the stored "Housing Interview"
// (printed through REPORTS/Housing Interview.rpt) and "Worker Interview",
// which has no form yet.
void demoUserForms(OpenSite &site);

} // namespace parlane

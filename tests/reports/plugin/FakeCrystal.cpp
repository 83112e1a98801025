// A report engine library that notes every call it takes, for the wrapper's
// tests. Built once whole and once without ResizeViewer
// (FAKE_WITHOUT_RESIZE_VIEWER), and without any optional export.

#include "reports/utQvCrystalTypes.h"

#include <cstdio>
#include <cstring>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string calls;
void note(const std::string &call) { calls += call + "\n"; }
// Line breaks written out, so that a call stays one line of the log.
std::string text(const char *s)
{
    if (!s) return "<null>";
    std::string out;
    for (; *s; ++s) out += *s == '\r' ? std::string("\\r") : *s == '\n' ? std::string("\\n") : std::string(1, *s);
    return out;
}
} // namespace

// The calls so far, one a line; the log is emptied.
FAKE_EXPORT const char *Fake_TakeCalls()
{
    static std::string taken;
    taken = calls;
    calls.clear();
    return taken.c_str();
}

FAKE_EXPORT void PassParametersAndShow(void *parent, TQvCallback, const char *name, const char *params)
{
    note("PassParametersAndShow " + std::string(parent ? "parent" : "none") + " " + text(name) + " [" + text(params) + "]");
}
FAKE_EXPORT void PassParametersAndExport(void *, TQvCallback, const char *report, const char *target, int32_t type,
                                         const char *params)
{
    note("PassParametersAndExport " + text(report) + " " + text(target) + " " + std::to_string(type) + " [" + text(params) + "]");
    // A small file in place of the exported report, for absolute targets only
    // (the wrapper's tests name relative files that must not appear).
    if (target && *target == '/')
        if (std::FILE *f = std::fopen(target, "wb")) {
            std::fputs("exported report\n", f);
            std::fclose(f);
        }
}
FAKE_EXPORT void GetParametersAndShow(void *, TQvCallback, const char *name) { note("GetParametersAndShow " + text(name)); }
FAKE_EXPORT void ShowReport(const char *name, TQvReportCallback) { note("ShowReport " + text(name)); }
FAKE_EXPORT void DeleteReport(const char *name) { note("DeleteReport " + text(name)); }
FAKE_EXPORT int32_t EditParameters(const char *name)
{
    note("EditParameters " + text(name));
    return 1;
}
FAKE_EXPORT void SetSubRptParams(int32_t on) { note("SetSubRptParams " + std::to_string(on)); }
FAKE_EXPORT void CancelReport() { note("CancelReport"); }
FAKE_EXPORT void CancelViewer() { note("CancelViewer"); }
#ifndef FAKE_WITHOUT_RESIZE_VIEWER
FAKE_EXPORT void ResizeViewer() { note("ResizeViewer"); }
#endif
FAKE_EXPORT void RegisterReportCallback(TQvReportCallback proc)
{
    note("RegisterReportCallback");
    if (proc.code) proc.code(proc.data, "test", "registered", 0);
}

// A report library that notes every call it takes, for the report library
// wrapper's tests. Built whole, with only the required exports
// (FAKE_REQUIRED_ONLY), and without Initialize (FAKE_WITHOUT_INITIALIZE).

#include "reports/qvReportLibraryAbi.h"

#include <cstring>
#include <string>
#include <vector>

// C linkage keeps the plain names, so a lookup by string such as "Fake_TakeCalls" finds them;
// default visibility exports them even from a build that hides its symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// State of this loaded copy of the library. An empty failure means that none is pending.
std::string calls, failure;
int paramCount = 2;
void note(const std::string &call) { calls += call + "\n"; }
std::string text(const char *s) { return s ? s : "<null>"; }
std::string args(const char *number, const char *user, int32_t copy, const QvJailReportParams *params)
{
    // With parameters this gives "B7 AMY 1 {2026-03-01 C-7 1 1}"; a null params leaves the braces
    // out, so the log tells the two apart.
    std::string out = text(number) + " " + text(user) + " " + std::to_string(copy);
    if (params)
        out += " {" + text(params->beginDate) + " " + text(params->caseNumber) + " " + std::to_string(params->reportType) +
               " " + std::to_string(params->hasViewSealedAccess) + "}";
    return out;
}
} // namespace

// The calls so far, one a line; the log is emptied.
FAKE_EXPORT const char *Fake_TakeCalls()
{
    // Static, so the returned pointer outlives the call. The next take overwrites the text, so a
    // caller must copy it first.
    static std::string taken;
    taken = calls;
    calls.clear();
    return taken.c_str();
}
// The next call fails with this message; how many parameters it has.
FAKE_EXPORT void Fake_FailNext(const char *message) { failure = text(message); }
FAKE_EXPORT void Fake_SetParamCount(int count) { paramCount = count; }

#ifndef FAKE_WITHOUT_INITIALIZE
// Notes whether a window was given, not its value, which would differ from run to run.
FAKE_EXPORT void Initialize(uintptr_t window) { note("Initialize " + std::string(window ? "window" : "none")); }
#endif
FAKE_EXPORT void Uninitialize() { note("Uninitialize"); }
FAKE_EXPORT void *CreatePreviewer()
{
    note("CreatePreviewer");
    return nullptr;
}
FAKE_EXPORT void FreePreviewer() { note("FreePreviewer"); }
FAKE_EXPORT void ResetPreview() { note("ResetPreview"); }
FAKE_EXPORT void PrintReport(const char *n, const char *u, int32_t c, const QvJailReportParams *p) { note("PrintReport " + args(n, u, c, p)); }
FAKE_EXPORT void PreviewReport(const char *n, const char *u, int32_t c, const QvJailReportParams *p)
{
    note("PreviewReport " + args(n, u, c, p));
}

#ifndef FAKE_REQUIRED_ONLY
FAKE_EXPORT void PreviewReport2(const char *n, const char *u, int32_t c, const QvJailReportParams *p, int32_t previewer)
{
    note("PreviewReport2 " + args(n, u, c, p) + " " + std::to_string(previewer));
}
FAKE_EXPORT void PreviewReport3(const char *n, const char *u, int32_t c, const QvJailReportParams *p, int32_t previewer,
                                int32_t *wasPrinted)
{
    note("PreviewReport3 " + args(n, u, c, p) + " " + std::to_string(previewer));
    *wasPrinted = 0;
}
FAKE_EXPORT void SaveReportToPDF(const char *file, const char *n, const char *u, int32_t c, const QvJailReportParams *p)
{
    note("SaveReportToPDF " + text(file) + " " + args(n, u, c, p));
}
FAKE_EXPORT void SetReportID(const char *id) { note("SetReportID " + text(id)); }
FAKE_EXPORT int32_t GetParamCount() { return paramCount; }
// Names "P0", "P1", ...; every third one is empty.
FAKE_EXPORT void GetParamNames(char **names, int32_t count, int32_t maxLength)
{
    note("GetParamNames " + std::to_string(count) + " " + std::to_string(maxLength));
    for (int32_t i = 0; i < count; ++i) {
        // A count of 4 gives P0, P1, an empty name and P3.
        const std::string name = i % 3 == 2 ? std::string() : "P" + std::to_string(i);
        std::strncpy(names[i], name.c_str(), size_t(maxLength));
        // strncpy adds no terminator when the name fills maxLength, so one is written here. Each
        // buffer therefore needs maxLength + 1 bytes.
        names[i][maxLength] = 0;
    }
}
// A value longer than the buffer: the wrapper's limit holds.
FAKE_EXPORT void GetParamValue(const char *name, uint16_t *value, int32_t maxLength)
{
    note("GetParamValue " + text(name));
    int32_t i = 0;
    // Fills all maxLength units, with a first one outside ASCII to show that the text is UTF-16.
    // The terminator then lands at value[maxLength], so the buffer needs one unit more.
    for (; i < maxLength; ++i) value[i] = uint16_t(i == 0 ? 0x00e9 : 'x');
    value[i] = 0;
}
FAKE_EXPORT void SetParamValue(const char *name, const char *value) { note("SetParamValue " + text(name) + "=" + text(value)); }
FAKE_EXPORT void GetLastReportError(char *message, int32_t maxLength)
{
    std::strncpy(message, failure.c_str(), size_t(maxLength));
    message[maxLength] = 0;
    // Reading the failure clears it, so one Fake_FailNext is reported once and the next read gives
    // an empty message.
    failure.clear();
}
#endif

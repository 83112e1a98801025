// libSentencingVersion2.so: a sample sentencing library.
#include "plugins/HoldmarkLinks/SampleRecorder.h"

#include <chrono>

namespace {
// Holds one call at a time: each recorded export overwrites the text of the one before.
sample::Recorder g_recorder;
// When this copy of the library was loaded: a reload gives another value.
long long g_loadStamp = 0;
// Runs while the library is being loaded, before a caller can reach an export. The stamp's own 0
// is a constant set earlier still, so it does not overwrite this value.
__attribute__((constructor)) void loaded()
{
    g_loadStamp = std::chrono::steady_clock::now().time_since_epoch().count();
}
} // namespace

SAMPLE_EXPORT void ShowSentenceForm(const QvWideChar *bookNo, const QvWideChar *mniNo, const QvWideChar *fullName, double bookTimeStamp,
                                    const QvWideChar *userName, uint8_t viewMode, uint8_t isRelease)
{
    // The time stamp is written with four decimals, 45000.5 as "45000.5000", and the two byte
    // arguments as numbers, not characters.
    g_recorder.record({QStringLiteral("ShowSentenceForm"), sample::text(bookNo), sample::text(mniNo), sample::text(fullName),
                       QString::number(bookTimeStamp, 'f', 4), sample::text(userName), QString::number(viewMode),
                       QString::number(isRelease)});
}

// This and the two updates below record nothing, so SampleLastCall still gives the call before
// them.
SAMPLE_EXPORT int32_t ReturnANumber(void) { return 0; }
SAMPLE_EXPORT void UpdateAllCaseValues(void) {}
SAMPLE_EXPORT void UpdateAllInmateValues(void) {}

SAMPLE_EXPORT void AddAdjustment(int32_t kind, const QvWideChar *bookNo, const QvWideChar *caseNo, const QvWideChar *userName)
{
    g_recorder.record({QStringLiteral("AddAdjustment"), QString::number(kind), sample::text(bookNo), sample::text(caseNo),
                       sample::text(userName)});
}

SAMPLE_EXPORT int SampleLastCall(char *buffer, int size) { return g_recorder.copyTo(buffer, size); }
SAMPLE_EXPORT long long SampleLoadStamp(void) { return g_loadStamp; }

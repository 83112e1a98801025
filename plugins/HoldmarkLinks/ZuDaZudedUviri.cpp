// libZuDaZudedUviri.so: a sample fingerprint capture-and-match library. It
// answers "matched" and "captured" (1) unless told otherwise.
#include "plugins/HoldmarkLinks/SampleRecorder.h"

namespace {
sample::Recorder g_recorder;
// Shared by both match exports, and stays as set until SampleSetResult is called again or the
// library is loaded anew.
int32_t g_result = 1;
} // namespace

SAMPLE_EXPORT int32_t MatchAllPrints(const QvWideChar *mniNo, const QvWideChar *bookNo, const QvWideChar *perNo, int32_t minPercentage,
                                     uintptr_t windowHandle)
{
    g_recorder.record({QStringLiteral("MatchAllPrints"), sample::text(mniNo), sample::text(bookNo), sample::text(perNo),
                       QString::number(minPercentage), QString::number(windowHandle)});
    return g_result;
}

// Records its arguments in the order they are passed, with the byte and the window handle as
// decimal numbers. `capture` has no effect on the answer.
SAMPLE_EXPORT int32_t CaptureAndMatchAllPrints(const QvWideChar *mniNo, const QvWideChar *bookNo, const QvWideChar *perNo,
                                               uint16_t minToCapture, int32_t minPercentage, uint8_t capture, uintptr_t windowHandle)
{
    g_recorder.record({QStringLiteral("CaptureAndMatchAllPrints"), sample::text(mniNo), sample::text(bookNo), sample::text(perNo),
                       QString::number(minToCapture), QString::number(minPercentage), QString::number(capture),
                       QString::number(windowHandle)});
    return g_result;
}

SAMPLE_EXPORT int SampleLastCall(char *buffer, int size) { return g_recorder.copyTo(buffer, size); }
// Changes the answer of later calls only and is not recorded itself, so the last call's text and
// the count stay as they were.
SAMPLE_EXPORT void SampleSetResult(int32_t result) { g_result = result; }

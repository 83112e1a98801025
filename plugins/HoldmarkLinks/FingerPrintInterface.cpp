// libFingerPrintInterface.so: a sample fingerprint interface library.
#include "plugins/HoldmarkLinks/SampleRecorder.h"

namespace {
sample::Recorder g_recorder;
} // namespace

// Booking 12 without an MNI number is kept as "ProcessFingerPrint|12|", since a null text is
// recorded as empty and its place stays.
SAMPLE_EXPORT void ProcessFingerPrint(const QvWideChar *bookNo, const QvWideChar *mniNo)
{
    g_recorder.record({QStringLiteral("ProcessFingerPrint"), sample::text(bookNo), sample::text(mniNo)});
}

SAMPLE_EXPORT int SampleLastCall(char *buffer, int size) { return g_recorder.copyTo(buffer, size); }

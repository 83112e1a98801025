// A booking-side library of an older version: it has the sentence form and
// nothing else, so the program must find its exports missing.
#include "foundation/QvHoldmarkDllAbi.h"

extern "C" __attribute__((visibility("default"))) void ShowSentenceForm(const QvWideChar *, const QvWideChar *, const QvWideChar *,
                                                                        double, const QvWideChar *, uint8_t, uint8_t)
{
}
extern "C" __attribute__((visibility("default"))) int32_t ReturnANumber(void) { return 0; }

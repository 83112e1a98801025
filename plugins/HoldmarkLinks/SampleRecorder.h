#pragma once

// What the sample booking libraries share: each keeps its last call as a
// line of text ("export|argument|...") that the program's tests read
// through SampleLastCall. The samples do no work of their own.

#include "foundation/QvHoldmarkDllAbi.h"

#include <QString>
#include <QStringList>
#include <cstring>

#define SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace sample {

inline QString text(const QvWideChar *value) { return value ? QString::fromUtf16(reinterpret_cast<const char16_t *>(value)) : QString(); }

struct Recorder {
    QString last;
    int calls = 0;
    void record(const QStringList &call)
    {
        last = call.join(u'|');
        ++calls;
    }
    // The last call in buffer (UTF-8, zero-ended, cut to size); the number of calls.
    int copyTo(char *buffer, int size) const
    {
        if (buffer && size > 0) {
            const QByteArray utf8 = last.toUtf8();
            const int n = qMin(int(utf8.size()), size - 1);
            std::memcpy(buffer, utf8.constData(), size_t(n));
            buffer[n] = 0;
        }
        return calls;
    }
};

} // namespace sample

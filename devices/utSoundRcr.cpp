/*
 * Formats recording times, builds the empty starting WAV and derives the save name, all without
 * shared state.
 */
#include "devices/utSoundRcr.h"

#include "platform/devices/Wave.h"

#include <algorithm>

QString FormatMediaTime(qint64 milliseconds)
{
    // Adding 500 before the integer division rounds: 1,499 gives 1 and 1,500 gives 2. Negative
    // times count as zero.
    const qint64 seconds = (std::max<qint64>(milliseconds, 0) + 500) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QByteArray BlankWave() { return plat::waveBytes({plat::PcmFormat{22050, 1, 8}, {}}); }

QString AudioSaveName(const QString &name)
{
    // Only the last extension goes: "a.b.mp3" becomes "a.b.wav".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot >= 0 ? name.left(dot) : name;
    // Dots and blanks alone name no file of their own.
    if (std::all_of(stem.cbegin(), stem.cend(), [](QChar c) { return c == u'.' || c.isSpace(); })) return {};
    return stem + QStringLiteral(".wav");
}

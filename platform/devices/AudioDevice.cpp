/*
 * Hands the program its sound device and implements the generated one, which has no clock or
 * thread of its own. create() asks an installed factory first and falls back to Qt Multimedia. On
 * the generated device, feed() emits captured() and advance() moves the playing position, both
 * synchronously in the caller's thread, after the matching start has set the format.
 */
#include "platform/devices/AudioDevice.h"

#include "platform/devices/QtAudioDevice.h"

#include <QtEndian>
#include <cmath>

namespace plat {

namespace {
// A function-local static is constructed on first use, so a factory may be set during static
// initialisation of another source.
AudioDevice::Factory &audioFactory()
{
    static AudioDevice::Factory f;
    return f;
}
} // namespace

std::unique_ptr<AudioDevice> AudioDevice::create()
{
    if (audioFactory()) return audioFactory()();
    return std::make_unique<QtAudioDevice>();
}

void AudioDevice::setFactory(Factory f) { audioFactory() = std::move(f); }

bool GeneratedAudioDevice::startCapture(const PcmFormat &format)
{
    if (!m_startError.isEmpty()) return refuse(m_startError);
    if (!format.isValid()) return refuse(tr("The sound format is not supported."));
    m_format = format;
    m_capturing = true;
    return true;
}

bool GeneratedAudioDevice::startPlayback(const PcmFormat &format, const QByteArray &pcm)
{
    if (!m_startError.isEmpty()) return refuse(m_startError);
    if (!format.isValid()) return refuse(tr("The sound format is not supported."));
    m_format = format;
    m_pcm = pcm;
    m_played = 0;
    m_playing = true;
    m_paused = false;
    return true;
}

void GeneratedAudioDevice::feed(int ms)
{
    if (!m_capturing) return;
    // Widened before multiplying; 20 ms at 8000 Hz gives 160 frames, and fractions of a frame are
    // dropped.
    const qint64 frames = qint64(ms) * m_format.sampleRate / 1000;
    QByteArray out;
    out.reserve(frames * m_format.bytesPerFrame());
    // m_phase carries on across calls, so the sine has no jump between two blocks.
    for (qint64 i = 0; i < frames; ++i, ++m_phase) {
        const double v = 0.5 * std::sin(2.0 * M_PI * 440.0 * double(m_phase) / m_format.sampleRate);
        for (int c = 0; c < m_format.channels; ++c) {
            if (m_format.bitsPerSample == 8) {
                // 8-bit samples are unsigned around 128, so the half-amplitude tone stays within
                // 64 to 192.
                out.append(char(uchar(128 + int(std::lround(v * 127.0)))));
            } else {
                char b[2];
                qToLittleEndian(qint16(std::lround(v * 32767.0)), b);
                out.append(b, 2);
            }
        }
    }
    emit captured(out);
}

void GeneratedAudioDevice::advance(int ms)
{
    if (!m_playing || m_paused) return;
    m_played = std::min<qint64>(m_pcm.size(), m_played + m_format.bytesOf(ms));
    if (m_played >= m_pcm.size()) {
        // Cleared before the signal, so a slot can start the next playback at once.
        m_playing = false;
        emit finished();
    }
}

} // namespace plat

/*
 * Plays, records and saves one WAV file held whole in memory, through an audio device that answers
 * by signals. The position is kept in bytes and given out in milliseconds; play() hands the device
 * the PCM from there on, and captured() inserts recorded chunks there, with the file unchanged
 * until save(). halt() is the shared way out of playing, pausing and recording. While the device
 * works, watch() gives up once neither the played count nor captured() has restarted the progress
 * clock within m_timeout.
 */
#include "platform/devices/WavePlayer.h"

namespace plat {

WavePlayer::WavePlayer(AudioDevice *device, QObject *parent) : QObject(parent), m_device(device)
{
    m_watch.setInterval(100);
    connect(&m_watch, &QTimer::timeout, this, &WavePlayer::watch);
    if (m_device) {
        connect(m_device, &AudioDevice::captured, this, &WavePlayer::captured);
        connect(m_device, &AudioDevice::finished, this, &WavePlayer::playbackFinished);
        connect(m_device, &AudioDevice::failed, this, &WavePlayer::deviceFailed);
    }
}

bool WavePlayer::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool WavePlayer::open(const QString &fileName)
{
    // Closing first means that a file that cannot be read leaves the player NotReady, with the
    // former sound and its unsaved recordings gone.
    close();
    WaveData wave;
    if (!readWaveFile(fileName, wave, &m_error)) return false;
    m_wave = wave;
    m_fileName = fileName;
    m_position = 0;
    m_mode = Mode::Stopped;
    return true;
}

void WavePlayer::close()
{
    halt();
    m_fileName.clear();
    m_wave = {};
    m_position = 0;
    m_mode = Mode::NotReady;
}

qint64 WavePlayer::length() const { return m_wave.format.msOf(m_wave.pcm.size()); }

qint64 WavePlayer::position() const
{
    if (m_mode == Mode::Playing && m_device) return m_wave.format.msOf(m_playStart + m_device->playedBytes());
    return m_wave.format.msOf(m_position);
}

void WavePlayer::setPosition(qint64 ms)
{
    if (m_mode == Mode::NotReady || m_mode == Mode::Recording) return;
    const qint64 bytes = std::clamp<qint64>(m_wave.format.bytesOf(std::max<qint64>(ms, 0)), 0, m_wave.pcm.size());
    if (m_mode == Mode::Playing || m_mode == Mode::Paused) halt();
    // Set after halt(), which stores the place the playback had reached; playing is not taken up
    // again.
    m_position = bytes;
    m_mode = Mode::Stopped;
}

bool WavePlayer::record()
{
    if (m_mode == Mode::NotReady) return fail(tr("No sound file is open."));
    if (!m_device) return fail(tr("There is no sound device."));
    if (m_mode != Mode::Stopped) halt();
    if (!m_device->startCapture(m_wave.format)) return fail(m_device->errorString());
    m_mode = Mode::Recording;
    m_sinceProgress.start();
    m_watch.start();
    return true;
}

bool WavePlayer::play()
{
    if (m_mode == Mode::NotReady) return fail(tr("No sound file is open."));
    if (!m_device) return fail(tr("There is no sound device."));
    if (m_mode != Mode::Stopped) {
        // A running or paused sound is not continued but started anew from its position, which is
        // taken before halt() and cut to a whole frame by the trip through milliseconds.
        const qint64 at = m_wave.format.bytesOf(position());
        halt();
        m_position = std::min<qint64>(at, m_wave.pcm.size());
    }
    if (m_position >= m_wave.pcm.size()) m_position = 0;
    if (!m_device->startPlayback(m_wave.format, m_wave.pcm.mid(m_position))) return fail(m_device->errorString());
    m_playStart = m_position;
    // Differs from a played count of 0, so the first watch() tick counts as progress.
    m_lastPlayed = -1;
    m_mode = Mode::Playing;
    m_sinceProgress.start();
    m_watch.start();
    return true;
}

void WavePlayer::pause()
{
    if (m_mode != Mode::Playing) return;
    m_device->pausePlayback();
    m_position = std::min<qint64>(m_playStart + m_device->playedBytes(), m_wave.pcm.size());
    m_mode = Mode::Paused;
    // A paused sound makes no progress and would otherwise run into the time-out.
    m_watch.stop();
}

void WavePlayer::stop()
{
    if (m_mode == Mode::NotReady) return;
    halt();
    m_mode = Mode::Stopped;
}

// The device is stopped and the position kept where the sound got to.
void WavePlayer::halt()
{
    m_watch.stop();
    if (!m_device) return;
    if (m_mode == Mode::Recording) {
        m_device->stopCapture();
    } else if (m_mode == Mode::Playing || m_mode == Mode::Paused) {
        // The played count starts at m_playStart, not at the start of the sound, and is read
        // before its playback is ended.
        m_position = std::min<qint64>(m_playStart + m_device->playedBytes(), m_wave.pcm.size());
        m_device->stopPlayback();
    }
    if (m_mode != Mode::NotReady) m_mode = Mode::Stopped;
}

bool WavePlayer::save()
{
    if (m_mode == Mode::NotReady) return fail(tr("No sound file is open."));
    if (m_mode == Mode::Recording || m_mode == Mode::Playing || m_mode == Mode::Paused) stop();
    return writeWaveFile(m_fileName, m_wave, &m_error);
}

void WavePlayer::captured(const QByteArray &pcm)
{
    if (m_mode != Mode::Recording || pcm.isEmpty()) return;
    // Inserted, not written over: 100 bytes arriving at position 400 of a 1000-byte sound make
    // 1100, with the position at 500 and the old tail behind it.
    m_wave.pcm.insert(m_position, pcm);
    m_position += pcm.size();
    m_sinceProgress.start();
}

void WavePlayer::playbackFinished()
{
    if (m_mode != Mode::Playing) return;
    m_watch.stop();
    // Left at the end, which makes the next play() start from the beginning.
    m_position = m_wave.pcm.size();
    m_mode = Mode::Stopped;
    emit notify();
}

void WavePlayer::deviceFailed(const QString &message)
{
    if (m_mode != Mode::Recording && m_mode != Mode::Playing) return;
    // Halting comes before the signal, so that a listener finds the player Stopped and may call
    // play() or record() again.
    halt();
    m_error = message;
    emit failed(message);
}

void WavePlayer::watch()
{
    if (m_mode == Mode::Playing && m_device) {
        const qint64 played = m_device->playedBytes();
        if (played != m_lastPlayed) {
            m_lastPlayed = played;
            m_sinceProgress.start();
        }
    }
    if (m_sinceProgress.elapsed() <= m_timeout) return;
    // Noted before halt(), which turns the mode to Stopped.
    const bool recording = m_mode == Mode::Recording;
    halt();
    m_error = recording ? tr("No sound arrives from the sound input device.")
                        : tr("The sound output device does not play.");
    emit failed(m_error);
}

} // namespace plat

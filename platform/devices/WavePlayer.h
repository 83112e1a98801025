#pragma once

#include "platform/devices/AudioDevice.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace plat {

// A media player over one WAV file: it opens the file, plays it from a
// position, records into it at a position (what follows moves on) and saves
// it back. Times are milliseconds. A device that delivers nothing while
// recording, or does not move on while playing, for longer than the device
// time-out is stopped and reported through failed(), so nothing waits on
// hardware.
class WavePlayer : public QObject {
    Q_OBJECT
public:
    enum class Mode { NotReady, Stopped, Playing, Recording, Paused };

    // Not owned: the device must outlive the player.
    explicit WavePlayer(AudioDevice *device, QObject *parent = nullptr);

    bool open(const QString &fileName);
    void close();
    QString fileName() const { return m_fileName; }

    qint64 length() const;
    qint64 position() const;
    void setPosition(qint64 ms);
    Mode mode() const { return m_mode; }

    // Starts recording at the position; false with errorString() when the device refuses.
    bool record();
    // Starts playing from the position; false with errorString() when the device refuses.
    bool play();
    void pause();
    void stop();
    // Writes the sound to the open file.
    bool save();

    const WaveData &wave() const { return m_wave; }
    QString errorString() const { return m_error; }
    void setDeviceTimeout(int ms) { m_timeout = ms; }

signals:
    // Playing reached the end of the sound.
    void notify();
    // The device failed or stopped delivering; the player has stopped.
    void failed(const QString &message);

private:
    void captured(const QByteArray &pcm);
    void playbackFinished();
    void deviceFailed(const QString &message);
    void watch();
    void halt();
    bool fail(const QString &message);

    QPointer<AudioDevice> m_device;
    QString m_fileName;
    WaveData m_wave;
    Mode m_mode = Mode::NotReady;
    qint64 m_position = 0;     // bytes, when not playing
    qint64 m_playStart = 0;    // bytes, where playing began
    qint64 m_lastPlayed = -1;
    QString m_error;
    QTimer m_watch;
    QElapsedTimer m_sinceProgress;
    int m_timeout = 5000;
};

} // namespace plat

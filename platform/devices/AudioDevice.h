#pragma once

#include "platform/devices/Wave.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace plat {

// The workstation's sound input and output, as PCM in a format the caller
// names: the device converts when the hardware wants another. Starting never
// waits for the hardware; a device that cannot start answers false with the
// reason in errorString(), one that fails later emits failed().
class AudioDevice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts capturing; the samples arrive through captured().
    virtual bool startCapture(const PcmFormat &format) = 0;
    virtual void stopCapture() = 0;

    // Starts playing `pcm`; finished() follows when all of it was played.
    virtual bool startPlayback(const PcmFormat &format, const QByteArray &pcm) = 0;
    virtual void pausePlayback() = 0;
    virtual void resumePlayback() = 0;
    virtual void stopPlayback() = 0;
    // Bytes of the PCM given to startPlayback that were played so far.
    virtual qint64 playedBytes() const = 0;

    QString errorString() const { return m_error; }

    // The device the program uses: the installed factory's, else the
    // workstation's own (Qt Multimedia). Tests install a generated device.
    using Factory = std::function<std::unique_ptr<AudioDevice>()>;
    static std::unique_ptr<AudioDevice> create();
    static void setFactory(Factory factory);

signals:
    void captured(const QByteArray &pcm);
    void finished();
    void failed(const QString &message);

protected:
    bool refuse(const QString &error)
    {
        m_error = error;
        return false;
    }

private:
    QString m_error;
};

// A device of generated sound for tests and machines without sound hardware:
// capture gives a tone when fed, playback advances when told.
class GeneratedAudioDevice : public AudioDevice {
    Q_OBJECT
public:
    using AudioDevice::AudioDevice;

    bool startCapture(const PcmFormat &format) override;
    void stopCapture() override { m_capturing = false; }
    bool startPlayback(const PcmFormat &format, const QByteArray &pcm) override;
    void pausePlayback() override { m_paused = true; }
    void resumePlayback() override { m_paused = false; }
    void stopPlayback() override { m_playing = false; }
    qint64 playedBytes() const override { return m_played; }

    // Delivers `ms` milliseconds of a 440 Hz tone while capturing.
    void feed(int ms);
    // Plays `ms` milliseconds while playing and not paused; finished() when the end is reached.
    void advance(int ms);

    bool capturing() const { return m_capturing; }
    bool playing() const { return m_playing; }
    bool paused() const { return m_paused; }
    const QByteArray &lastPlayed() const { return m_pcm; }
    // Makes the next start fail with this message (empty: starts succeed).
    void setStartError(const QString &message) { m_startError = message; }

private:
    PcmFormat m_format;
    QByteArray m_pcm;
    qint64 m_played = 0;
    qint64 m_phase = 0;
    bool m_capturing = false;
    bool m_playing = false;
    bool m_paused = false;
    QString m_startError;
};

} // namespace plat

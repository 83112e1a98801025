#pragma once

#include "platform/devices/AudioDevice.h"

#include <QAudioFormat>
#include <QBuffer>
#include <QPointer>

class QAudioSink;
class QAudioSource;
class QIODevice;

namespace plat {

// The workstation's default sound input and output through Qt Multimedia.
// When the hardware does not take the caller's format, it runs in a format it
// takes and the samples are converted both ways.
class QtAudioDevice : public AudioDevice {
    Q_OBJECT
public:
    explicit QtAudioDevice(QObject *parent = nullptr);
    ~QtAudioDevice() override;

    bool startCapture(const PcmFormat &format) override;
    void stopCapture() override;
    bool startPlayback(const PcmFormat &format, const QByteArray &pcm) override;
    void pausePlayback() override;
    void resumePlayback() override;
    void stopPlayback() override;
    qint64 playedBytes() const override;

private:
    void readCaptured();

    QAudioSource *m_source = nullptr;
    QPointer<QIODevice> m_sourceIo;
    PcmFormat m_captureWanted;
    PcmFormat m_captureDevice;
    QByteArray m_partial;

    QAudioSink *m_sink = nullptr;
    QBuffer m_playBuffer;
    PcmFormat m_playWanted;
    PcmFormat m_playDevice;
    qint64 m_playLength = 0;
};

} // namespace plat

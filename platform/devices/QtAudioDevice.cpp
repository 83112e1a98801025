/*
 * Runs the default sound input and output, converting between the caller's PCM format and the one
 * the hardware takes. Capture goes from QAudioSource through readCaptured(), which converts whole
 * frames and emits captured(). Playback converts all samples up front into m_playBuffer, from
 * which QAudioSink pulls. Each start first stops what was running, and the stop methods may be
 * called at any time, since they do nothing without a source or sink.
 */
#include "platform/devices/QtAudioDevice.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>

namespace plat {

namespace {

// Only 8 bits map to unsigned bytes; any other sample size is taken as signed 16-bit.
QAudioFormat qtFormat(const PcmFormat &f)
{
    QAudioFormat q;
    q.setSampleRate(f.sampleRate);
    q.setChannelCount(f.channels);
    q.setSampleFormat(f.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return q;
}

// The caller's format when the device takes it, else 16-bit samples at the device's own rate.
PcmFormat deviceFormat(const QAudioDevice &device, const PcmFormat &wanted)
{
    if (device.isFormatSupported(qtFormat(wanted))) return wanted;
    const QAudioFormat preferred = device.preferredFormat();
    // A device preferring 48000 Hz stereo gives {48000, 2, 16}; 44100 and 2 stand in where it
    // names no rate or channel count.
    PcmFormat f{preferred.sampleRate() > 0 ? preferred.sampleRate() : 44100,
                preferred.channelCount() > 0 ? preferred.channelCount() : 2, 16};
    return f;
}

} // namespace

QtAudioDevice::QtAudioDevice(QObject *parent) : AudioDevice(parent) {}

QtAudioDevice::~QtAudioDevice()
{
    stopCapture();
    stopPlayback();
}

bool QtAudioDevice::startCapture(const PcmFormat &format)
{
    stopCapture();
    if (!format.isValid()) return refuse(tr("The sound format is not supported."));
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return refuse(tr("No sound input device was found."));
    m_captureWanted = format;
    m_captureDevice = deviceFormat(device, format);
    m_partial.clear();
    m_source = new QAudioSource(device, qtFormat(m_captureDevice), this);
    connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        // A stop without an error is not reported. stopCapture() disconnects before stopping, so
        // its own stop does not arrive here either.
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
            emit failed(tr("The sound input device stopped with an error."));
    });
    m_sourceIo = m_source->start();
    if (!m_sourceIo || m_source->error() != QAudio::NoError) {
        stopCapture();
        return refuse(tr("The sound input device could not be started."));
    }
    connect(m_sourceIo, &QIODevice::readyRead, this, &QtAudioDevice::readCaptured);
    return true;
}

void QtAudioDevice::readCaptured()
{
    if (!m_sourceIo) return;
    QByteArray data = m_partial + m_sourceIo->readAll();
    // Whole frames only; a partial frame waits for the next read.
    const int frame = m_captureDevice.bytesPerFrame();
    if (frame <= 0) return;
    // With 4-byte frames, 10 bytes give 8 to convert now, and the last 2 go in front of the next
    // read. Converting a split frame would shift every later sample.
    const qsizetype whole = data.size() - data.size() % frame;
    m_partial = data.mid(whole);
    data.truncate(whole);
    if (!data.isEmpty()) emit captured(convertPcm(data, m_captureDevice, m_captureWanted));
}

void QtAudioDevice::stopCapture()
{
    if (!m_source) return;
    // Fetches what the device has already buffered, so captured() can still be emitted during this
    // call. It must run before stop(), while m_sourceIo can be read.
    readCaptured();
    m_source->disconnect(this);
    m_source->stop();
    m_source->deleteLater();
    m_source = nullptr;
    m_sourceIo = nullptr;
}

bool QtAudioDevice::startPlayback(const PcmFormat &format, const QByteArray &pcm)
{
    stopPlayback();
    if (!format.isValid()) return refuse(tr("The sound format is not supported."));
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return refuse(tr("No sound output device was found."));
    m_playWanted = format;
    m_playDevice = deviceFormat(device, format);
    // Counted in the caller's format, as playedBytes() answers, not in the converted one.
    m_playLength = pcm.size();
    // QBuffer ignores setData() while it is open, so the stopPlayback() above, which closes it,
    // has to come first.
    m_playBuffer.setData(convertPcm(pcm, format, m_playDevice));
    m_playBuffer.open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, qtFormat(m_playDevice), this);
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (!m_sink) return;
        // The sink goes idle when the buffer has run out. It is stopped before the signal, so a
        // slot of finished() may start the next playback.
        if (state == QAudio::IdleState) {
            stopPlayback();
            emit finished();
        } else if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
            stopPlayback();
            emit failed(tr("The sound output device stopped with an error."));
        }
    });
    m_sink->start(&m_playBuffer);
    if (m_sink->error() != QAudio::NoError) {
        stopPlayback();
        return refuse(tr("The sound output device could not be started."));
    }
    return true;
}

void QtAudioDevice::pausePlayback()
{
    if (m_sink) m_sink->suspend();
}

void QtAudioDevice::resumePlayback()
{
    if (m_sink) m_sink->resume();
}

void QtAudioDevice::stopPlayback()
{
    if (!m_sink) return;
    // Without this, the state change caused by stop() would come back into the handler.
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink->deleteLater();
    m_sink = nullptr;
    m_playBuffer.close();
}

qint64 QtAudioDevice::playedBytes() const
{
    // Without a sink the answer is 0, so also inside a slot of finished().
    if (!m_sink) return 0;
    const qint64 ms = m_sink->processedUSecs() / 1000;
    return std::min(m_playLength, m_playWanted.bytesOf(ms));
}

} // namespace plat

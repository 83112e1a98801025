/*
 * Lists local cameras and their picture formats through Qt Multimedia and opens one as a
 * VideoSource. devices() takes a snapshot of the cameras, and the index given to formats() and
 * openDevice() counts in that snapshot, so devices() has to be called first and again after
 * devicesChanged(). An opened source builds its camera, sink and capture session at each start and
 * passes every frame on as a QImage.
 */
#include "platform/devices/QtVideoSystem.h"

#include <QCamera>
#include <QCameraFormat>
#include <QMediaCaptureSession>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

namespace plat {

namespace {

QString subtypeName(QVideoFrameFormat::PixelFormat format)
{
    QString name = QVideoFrameFormat::pixelFormatToString(format);
    // A format Qt has no name for shows its number, so it can still be chosen and matched.
    return name.isEmpty() ? QStringLiteral("Format %1").arg(int(format)) : name;
}

// One local camera: QCamera into a capture session whose sink hands the pictures on.
class QtCameraSource : public VideoSource {
public:
    QtCameraSource(const QCameraDevice &device, const VideoFormat &wanted) : m_device(device), m_wanted(wanted) {}
    ~QtCameraSource() override { doStop(); }

protected:
    void doStart() override
    {
        m_camera = std::make_unique<QCamera>(m_device);
        // The first format with the wanted size and subtype is taken; an empty subtype accepts
        // any. Without a match nothing is set and the camera runs in its default format.
        for (const QCameraFormat &f : m_device.videoFormats()) {
            if (f.resolution() == m_wanted.size &&
                (m_wanted.subtype.isEmpty() || subtypeName(f.pixelFormat()) == m_wanted.subtype)) {
                m_camera->setCameraFormat(f);
                break;
            }
        }
        m_sink = std::make_unique<QVideoSink>();
        m_session = std::make_unique<QMediaCaptureSession>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoSink(m_sink.get());
        QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, this,
                         [this](const QVideoFrame &frame) { deliver(frame.toImage()); });
        QObject::connect(m_camera.get(), &QCamera::errorOccurred, this,
                         [this](QCamera::Error, const QString &text) { fail(text); });
        m_camera->start();
    }
    void doStop() override
    {
        if (m_camera) {
            // Disconnected before stop(), so stopping delivers no late picture or error. The
            // session goes first of the three objects, as it refers to the other two.
            m_camera->disconnect(this);
            m_camera->stop();
        }
        if (m_sink) m_sink->disconnect(this);
        m_session.reset();
        m_sink.reset();
        m_camera.reset();
    }

private:
    QCameraDevice m_device;
    VideoFormat m_wanted;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_session;
};

} // namespace

QtVideoSystem::QtVideoSystem(QObject *parent) : VideoSystem(parent)
{
    connect(&m_media, &QMediaDevices::videoInputsChanged, this, &VideoSystem::devicesChanged);
}

QStringList QtVideoSystem::devices()
{
    m_devices = QMediaDevices::videoInputs();
    QStringList names;
    for (const QCameraDevice &d : m_devices) names << d.description();
    return names;
}

QList<VideoFormat> QtVideoSystem::formats(int device)
{
    // Before the first devices() the list is empty, so every index is refused.
    if (device < 0 || device >= m_devices.size()) return {};
    QList<VideoFormat> out;
    for (const QCameraFormat &f : m_devices.at(device).videoFormats()) {
        VideoFormat v{f.resolution(), subtypeName(f.pixelFormat())};
        bool seen = false;
        // Formats that differ only in frame rate, such as 640x480 at 15 and at 30 pictures a
        // second, become one entry.
        for (const VideoFormat &o : out) seen = seen || (o.size == v.size && o.subtype == v.subtype);
        if (!seen) out << v;
    }
    return out;
}

std::unique_ptr<VideoSource> QtVideoSystem::openDevice(int device, const VideoFormat &format)
{
    if (device < 0 || device >= m_devices.size()) return {};
    // The source holds its own QCameraDevice, so a later devices() call does not affect it.
    return std::make_unique<QtCameraSource>(m_devices.at(device), format);
}

} // namespace plat

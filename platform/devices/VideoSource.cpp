/*
 * Keeps the state and picture flow of a camera stream, and makes test cameras to drive it. A
 * backend passes pictures to deliver() and errors to fail(); one single-shot watchdog is the start
 * time-out while Starting and the stall time-out while Running. Both fail() and stop() call
 * doStop(), so a stream that went Down is stopped a second time by the next stop() or start(), and
 * a backend's doStop() must bear that.
 */
#include "platform/devices/VideoSource.h"

#include "platform/devices/MjpegVideoSource.h"
#include "platform/devices/QtVideoSystem.h"

#include <QPainter>

namespace plat {

VideoSource::VideoSource(QObject *parent) : QObject(parent)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        if (m_state == State::Starting) fail(tr("The camera sent no picture in time."));
        else if (m_state == State::Running && !m_paused) fail(tr("The camera stopped sending pictures."));
        else if (m_state == State::Running) m_watchdog.start(m_stallTimeout);
    });
}

void VideoSource::start()
{
    stop();
    m_error.clear();
    m_paused = false;
    setState(State::Starting);
    // State and timer are set before doStart(), so a backend may deliver or fail from inside it;
    // in Stopped both calls would be ignored.
    m_watchdog.start(m_startTimeout);
    doStart();
}

void VideoSource::stop()
{
    m_watchdog.stop();
    if (m_state == State::Stopped) return;
    doStop();
    setState(State::Stopped);
}

void VideoSource::deliver(const QImage &frame)
{
    if (frame.isNull() || m_state == State::Stopped || m_state == State::Down) return;
    m_watchdog.start(m_stallTimeout);
    if (m_state == State::Starting) setState(State::Running);
    // Pictures dropped here have already restarted the watchdog and turned Starting into Running,
    // so a paused camera still counts as alive.
    if (m_paused) return;
    m_last = frame;
    emit frameArrived(frame);
}

void VideoSource::fail(const QString &reason)
{
    if (m_state == State::Down || m_state == State::Stopped) return;
    m_watchdog.stop();
    m_error = reason;
    doStop();
    // Comes last, so that a stateChanged listener can read errorString() or call start() again.
    setState(State::Down);
}

void VideoSource::setState(State state)
{
    if (m_state == state) return;
    m_state = state;
    emit stateChanged(state);
}

std::unique_ptr<VideoSource> VideoSystem::openUrl(const QUrl &url, const QString &user, const QString &password)
{
    return std::make_unique<MjpegVideoSource>(url, user, password);
}

namespace {
VideoSystem::Factory &videoFactory()
{
    static VideoSystem::Factory f;
    return f;
}
} // namespace

std::unique_ptr<VideoSystem> VideoSystem::create()
{
    if (videoFactory()) return videoFactory()();
    return std::make_unique<QtVideoSystem>();
}

void VideoSystem::setFactory(Factory f) { videoFactory() = std::move(f); }

GeneratedVideoSource::GeneratedVideoSource(QSize size, QObject *parent) : VideoSource(parent), m_size(size)
{
    m_timer.setInterval(40);
    connect(&m_timer, &QTimer::timeout, this, [this] { deliver(card(m_size, ++m_counter)); });
}

// On a source not yet started fail() does nothing; the stored reason then makes doStart() fail it.
void GeneratedVideoSource::breakDown(const QString &reason)
{
    m_broken = reason;
    fail(reason);
}

QImage GeneratedVideoSource::card(QSize size, int counter)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 60, 90));
    QPainter p(&image);
    // Bands of known colours, so that turning and cropping can be checked.
    p.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), Qt::red);
    p.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height() / 2), Qt::green);
    p.fillRect(QRect(0, size.height() / 2, size.width() / 2, size.height() - size.height() / 2), Qt::blue);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(counter));
    return image;
}

void GeneratedVideoSource::doStart()
{
    if (!m_broken.isEmpty()) {
        // Posted to the event loop so that start() returns first, with the state at Starting;
        // after a stop() in between, fail() does nothing.
        QTimer::singleShot(0, this, [this] { fail(m_broken); });
        return;
    }
    m_timer.start();
    // The first picture comes at once, as from a camera that is already on.
    QTimer::singleShot(0, this, [this] { deliver(card(m_size, ++m_counter)); });
}

void GeneratedVideoSource::doStop() { m_timer.stop(); }

GeneratedVideoSystem::GeneratedVideoSystem(QList<Device> devices, QObject *parent)
    : VideoSystem(parent), m_devices(std::move(devices))
{
}

QStringList GeneratedVideoSystem::devices()
{
    QStringList names;
    for (const Device &d : m_devices) names << d.name;
    return names;
}

QList<VideoFormat> GeneratedVideoSystem::formats(int device)
{
    if (device < 0 || device >= m_devices.size()) return {};
    return m_devices.at(device).formats;
}

// Gives null for an index out of range, else a stopped source for the caller to own and start. A
// size and subtype the device lists are used as asked, otherwise its first format: a device with
// just 320x240, asked for 640x480, opens at 320x240, and lastFormatOpened() says so.
std::unique_ptr<VideoSource> GeneratedVideoSystem::openDevice(int device, const VideoFormat &format)
{
    if (device < 0 || device >= m_devices.size()) return {};
    const Device &d = m_devices.at(device);
    VideoFormat used = format;
    if (!d.formats.isEmpty()) {
        bool known = false;
        for (const VideoFormat &f : d.formats) known = known || (f.size == format.size && f.subtype == format.subtype);
        if (!known) used = d.formats.first();
    }
    if (used.size.isEmpty()) used.size = QSize(640, 480);
    auto source = std::make_unique<GeneratedVideoSource>(used.size);
    if (d.down) source->breakDown();
    m_last = source.get();
    ++m_opened;
    m_lastName = d.name;
    m_lastFormat = used;
    return source;
}

void GeneratedVideoSystem::setDevices(QList<Device> devices)
{
    m_devices = std::move(devices);
    emit devicesChanged();
}

} // namespace plat

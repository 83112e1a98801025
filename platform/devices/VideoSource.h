#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

namespace plat {

// One way a local camera can deliver its pictures.
struct VideoFormat {
    QSize size;
    QString subtype; // the pixel format, as the device names it
    QString sizeName() const { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }
};

// A running stream of pictures from one camera. Starting never waits: the
// source is Starting until its first picture (then Running) and turns Down
// when the device fails, when no picture came within the start time-out or
// when pictures stop coming for the stall time-out. Nothing of it blocks.
class VideoSource : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Starting, Running, Down };

    explicit VideoSource(QObject *parent = nullptr);

    void start();
    void stop();
    // While paused the last picture stays and new ones are dropped.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool paused() const { return m_paused; }

    State state() const { return m_state; }
    // The last picture delivered (null before the first).
    QImage lastFrame() const { return m_last; }
    QSize frameSize() const { return m_last.size(); }
    QString errorString() const { return m_error; }

    void setStartTimeout(int ms) { m_startTimeout = ms; }
    void setStallTimeout(int ms) { m_stallTimeout = ms; }

signals:
    void frameArrived(const QImage &frame);
    void stateChanged(plat::VideoSource::State state);

protected:
    virtual void doStart() = 0;
    virtual void doStop() = 0;
    // A backend hands every picture here.
    void deliver(const QImage &frame);
    // A backend that failed says why; the source is Down until started again.
    void fail(const QString &reason);

private:
    void setState(State state);

    State m_state = State::Stopped;
    QImage m_last;
    QString m_error;
    bool m_paused = false;
    int m_startTimeout = 3000;
    int m_stallTimeout = 5000;
    QTimer m_watchdog;
};

// The workstation's cameras: the local devices with their formats, and
// streams opened from a device or from an IP camera's address.
class VideoSystem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Names of the connected local devices, in the system's order.
    virtual QStringList devices() = 0;
    virtual QList<VideoFormat> formats(int device) = 0;
    // A stream of the device in the format (the device's own when none fits).
    virtual std::unique_ptr<VideoSource> openDevice(int device, const VideoFormat &format) = 0;
    // A stream of an IP camera (MJPEG over HTTP). The credentials are given
    // only when that address asks for them, never put into the address.
    virtual std::unique_ptr<VideoSource> openUrl(const QUrl &url, const QString &user, const QString &password);

    // The system the program uses: the installed factory's, else Qt Multimedia's.
    using Factory = std::function<std::unique_ptr<VideoSystem>()>;
    static std::unique_ptr<VideoSystem> create();
    static void setFactory(Factory factory);

signals:
    // A device was plugged in or removed.
    void devicesChanged();
};

// Pictures made by the program: a test card of a given size with a counter,
// one every `interval` ms. It can be made to fail, to test what a dead camera does.
class GeneratedVideoSource : public VideoSource {
    Q_OBJECT
public:
    explicit GeneratedVideoSource(QSize size, QObject *parent = nullptr);
    void setInterval(int ms) { m_timer.setInterval(ms); }
    // The source turns Down at once (and on every later start).
    void breakDown(const QString &reason = QStringLiteral("The generated camera was switched off."));
    static QImage card(QSize size, int counter);

protected:
    void doStart() override;
    void doStop() override;

private:
    QSize m_size;
    QTimer m_timer;
    int m_counter = 0;
    QString m_broken;
};

// Generated cameras with the names and formats given; IP addresses are opened
// for real (MJPEG over HTTP).
class GeneratedVideoSystem : public VideoSystem {
    Q_OBJECT
public:
    struct Device {
        QString name;
        QList<VideoFormat> formats;
        bool down = false; // its stream fails at once
    };
    explicit GeneratedVideoSystem(QList<Device> devices = {}, QObject *parent = nullptr);

    QStringList devices() override;
    QList<VideoFormat> formats(int device) override;
    std::unique_ptr<VideoSource> openDevice(int device, const VideoFormat &format) override;

    void setDevices(QList<Device> devices);
    // The last stream opened (not owned; null once freed).
    GeneratedVideoSource *lastOpened() const { return m_last; }
    int opened() const { return m_opened; }
    QString lastDeviceOpened() const { return m_lastName; }
    VideoFormat lastFormatOpened() const { return m_lastFormat; }

private:
    QList<Device> m_devices;
    QPointer<GeneratedVideoSource> m_last;
    int m_opened = 0;
    QString m_lastName;
    VideoFormat m_lastFormat;
};

} // namespace plat

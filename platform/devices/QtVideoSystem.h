/*
 * Declares the camera list of the workstation, where the device numbers passed to formats() and
 * openDevice() are positions in the list that the last devices() call stored.
 */
#pragma once

#include "platform/devices/VideoSource.h"

#include <QCameraDevice>
#include <QMediaDevices>

namespace plat {

// The workstation's local cameras through Qt Multimedia.
class QtVideoSystem : public VideoSystem {
    Q_OBJECT
public:
    explicit QtVideoSystem(QObject *parent = nullptr);

    QStringList devices() override;
    QList<VideoFormat> formats(int device) override;
    std::unique_ptr<VideoSource> openDevice(int device, const VideoFormat &format) override;

private:
    QMediaDevices m_media;
    QList<QCameraDevice> m_devices;
};

} // namespace plat

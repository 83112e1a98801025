#pragma once

#include "devices/utFaceGuide.h"
#include "devices/utVideoSettingsStorage.h"
#include "foundation/utThemeSupport.h"
#include "platform/devices/VideoSource.h"
#include "platform/os/JpegImage.h"

#include <QImage>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class TdtmAccess;
class TfrmVideoCaptureConfig;
class TScannedImage;

// The live picture of the capture window: the camera's picture fitted into
// the control (proportions kept) on black, with the face guide drawn over it
// in frontal mode.
class TVideoView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setFrame(const QImage &frame);
    void setFrontal(bool on) { m_frontal = on; }
    const QImage &frame() const { return m_frame; }
    // The frame with the guide's hatching, lines and labels, as it is shown.
    static QImage withGuide(const QImage &frame);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_frame;
    bool m_frontal = false;
};

// Shows a camera's live picture, turns it in steps of 90 degrees, freezes
// one frame and hands it over as a JPEG on Save. The camera is a local device
// or an IP camera of the agency; the workstation's choice is loaded from the
// settings store on showing and saved on hiding.
class TfrmVideoFrameCapture : public TQelThemeForm {
    Q_OBJECT
public:
    // Over `system` (the program's cameras when none is given) and the access
    // module for the agency's IP cameras (the program's when none is given).
    explicit TfrmVideoFrameCapture(QWidget *parent = nullptr, std::unique_ptr<plat::VideoSystem> system = {},
                                   TdtmAccess *access = nullptr);
    ~TfrmVideoFrameCapture() override;

    static const QString kCameraDown; // "Camera is malfunctioning or is not connected."

    TQvVideoSettingsStorage *SettingsStorage() const { return FSettingsStorage; }
    void SetSettingsStorage(TQvVideoSettingsStorage *value) { FSettingsStorage = value; }
    bool AnsiNistFrontal() const { return FAnsiNistFrontal; }
    void SetAnsiNistFrontal(bool value);
    int RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(int value);
    QString VideoDeviceName() const;
    QString VideoInputName() const;
    QString VideoSizeName() const;
    QString VideoSubtypeName() const;
    // The frozen picture as JPEG, owned by the window; nullptr when none was frozen.
    const plat::JpegImage *JPEGImage();
    QImage Picture() const { return m_picture; }
    TfrmVideoCaptureConfig &VideoCaptureConfig() { return *FVideoCaptureConfig; }
    plat::VideoSource *Source() const { return m_source.get(); }
    // The face guide of the picture shown now (frontal mode).
    TQvFaceGuide Guide() const;

    void LoadSettings();
    void SaveSettings();
    void SetupIPCamera();
    // Whether the camera runs; when not, says so and disables Freeze.
    bool CameraCheck();
    void Freeze();
    void Live();
    void Save();
    void RotateRight();
    void RotateLeft();
    void VideoConfiguration();
    void ShowVideoSize();
    void DisplayVideoCardInformation();
    virtual void RestartPreview();

    // Shows the configuration dialog; by default modally.
    std::function<int(TfrmVideoCaptureConfig &)> ShowConfig;

    QStackedWidget *pgcVideo;
    TVideoView *vidVideo;
    TScannedImage *imgCaptured;
    QToolButton *tbFreeze;
    QToolButton *tbLive;
    QToolButton *tbSave;
    QToolButton *tbCancel;
    QMenu *mnuConfig;
    QAction *actFreeze;
    QAction *actLive;
    QAction *actSave;
    QAction *actCancel;
    QAction *actVideoConfiguration;
    QAction *actVideoFormat;
    QAction *actVideoDisplay;
    QAction *actRotateRight;
    QAction *actRotateLeft;
    QAction *actVideoCardInformation;
    QLabel *pnlResolution;
    QLabel *pnlAspectRatio;
    QLabel *pnlCompliant;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The Config menu while the image is live (or frozen), each item off saying why.
    void ShowConfigState(bool live);
    void SelectDeviceByName(const QString &name);
    void RefreshDeviceLists();
    void RefreshFormatLists();
    void StartPreview();
    void StopPreview();
    void FrameArrived(const QImage &frame);
    void UpdateStatusPanes(const TQvFaceGuide &guide);
    void DevicesChanged();
    void ApplyRotation(int angle);
    QImage Rotated(const QImage &frame) const;
    bool IsIpCamera() const;
    int CurrentCamera() const;

    std::unique_ptr<plat::VideoSystem> m_system;
    std::unique_ptr<TfrmVideoCaptureConfig> FVideoCaptureConfig;
    TQvVideoSettingsStorage *FSettingsStorage = nullptr;
    bool FAnsiNistFrontal = false;
    int FRotationAngle = 0;
    std::unique_ptr<plat::JpegImage> FJPEGImage;
    std::unique_ptr<plat::VideoSource> m_source;
    QStringList m_devices;        // connected local devices
    QList<plat::VideoFormat> m_formats;
    QStringList m_sizes;
    QStringList m_subtypes;
    int m_device = -1;            // the local device, -1 none
    int m_size = 0;
    int m_subtype = 0;
    bool m_ipSource = false;      // the stream comes from an IP camera
    QImage m_picture;
    bool m_downTold = false;
};

// The rotation the window uses for a stored angle: 0, 180 and 270 stay,
// every other value is 90.
int NormalizedRotation(int angle);

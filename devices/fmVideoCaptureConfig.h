#pragma once

#include "devices/utIPCameraSettings.h"
#include "foundation/utThemeSupport.h"

#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TdtmAccess;

// The camera choice of the capture window: a local device with its input,
// size and subtype, or an IP camera of the agency, which can be added,
// edited and deleted here. Camera changes are written on OK and dropped on
// Cancel.
class TfrmVideoCaptureConfig : public TQelThemeForm {
    Q_OBJECT
public:
    static const QString kAddIpCamera; // "<Add IP Camera>"

    explicit TfrmVideoCaptureConfig(QWidget *parent = nullptr, TdtmAccess *access = nullptr);
    ~TfrmVideoCaptureConfig() override;

    QString DeviceName() const { return FDeviceName; }
    void SetDeviceName(const QString &Value);
    bool IsIpCamera() const { return FIsIpCamera; }
    TQvIPCameraSettings &IPCameras() { return *FIPCameras; }
    // The connected local devices, one a line.
    void SetVideoDevicesText(const QString &Value);
    QStringList VideoDevices() const;
    int VideoDevice() const;
    void SetVideoDevice(int Value);

    QStringList VideoInputs() const;
    QStringList VideoSizes() const;
    QStringList VideoSubtypes() const;
    void SetVideoInputs(const QStringList &items);
    void SetVideoSizes(const QStringList &items);
    void SetVideoSubtypes(const QStringList &items);
    int VideoInput() const;
    int VideoSize() const;
    int VideoSubtype() const;
    void SetVideoInput(int index);
    void SetVideoSize(int index);
    void SetVideoSubtype(int index);

    // Told the index of the entry the officer picks in the device list.
    std::function<void(int)> OnVideoDeviceChanged;

    // Shows the panels of the current device and remembers the selection for Cancel.
    void Prepare();
    // The officer picks the entry at `index` of the device list.
    void DeviceListChanged(int index);
    // "Delete IP Camera".
    void DeleteIpCamera();
    void done(int result) override;

    QComboBox *cbVideoDevice;
    QWidget *pnlVideoDevice;
    QLabel *lblVideoInput;
    QComboBox *cbVideoInput;
    QLabel *lblVideoSize;
    QComboBox *cbVideoSize;
    QLabel *lblVideoSubtype;
    QComboBox *cbVideoSubtype;
    QWidget *pnlIPCamera;
    QLineEdit *edtIPCameraURL;
    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnDeleteIPCamera;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void RebuildDeviceList();
    void ShowPanels();
    void AddCamera();
    void SelectDeviceText(const QString &name);
    void KeepCameraBoxes(const QString &name);
    bool AcceptChanges();

    QString FDeviceName;
    QString FOriginalDeviceName;
    bool FIsIpCamera = false;
    std::unique_ptr<TQvIPCameraSettings> FIPCameras;
    QString FVideoGrabberDevices;
    bool m_building = false;
};

/*
 * Lets the officer pick one capture source from a single sorted list of local devices and IP
 * cameras, and edit those cameras. The current source is kept by name in FDeviceName, because
 * positions shift whenever the list is rebuilt. ShowPanels looks that name up among the cameras
 * and shows either the camera boxes or the device's format lists. Adding, deleting and editing
 * work on FIPCameras in memory; OK commits them, while Cancel reads the cameras again and returns
 * to the name noted when the dialog was shown.
 */
#include "devices/fmVideoCaptureConfig.h"

#include "foundation/QvSiteSecret.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

const QString TfrmVideoCaptureConfig::kAddIpCamera = QStringLiteral("<Add IP Camera>");

TfrmVideoCaptureConfig::TfrmVideoCaptureConfig(QWidget *parent, TdtmAccess *access)
    : TQelThemeForm(parent), FIPCameras(std::make_unique<TQvIPCameraSettings>(access))
{
    setObjectName(QStringLiteral("frmVideoCaptureConfig"));
    setWindowTitle(QStringLiteral("Video Capture Configuration"));
    SetPosition(TFormPosition::MainFormCenter);

    auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(260);
        return c;
    };
    cbVideoDevice = combo("cbVideoDevice");
    auto *lblVideoDevice = new QLabel(QStringLiteral("Video &Device"), this);
    lblVideoDevice->setBuddy(cbVideoDevice);
    // activated comes from the officer's picks and not from setCurrentIndex, so selections made in
    // code do not run DeviceListChanged.
    connect(cbVideoDevice, &QComboBox::activated, this, &TfrmVideoCaptureConfig::DeviceListChanged);

    pnlVideoDevice = new QWidget(this);
    pnlVideoDevice->setObjectName(QStringLiteral("pnlVideoDevice"));
    auto *deviceForm = new QFormLayout(pnlVideoDevice);
    deviceForm->setContentsMargins(0, 0, 0, 0);
    cbVideoInput = combo("cbVideoInput");
    cbVideoSize = combo("cbVideoSize");
    cbVideoSubtype = combo("cbVideoSubtype");
    lblVideoInput = new QLabel(QStringLiteral("Video &Input"), pnlVideoDevice);
    lblVideoSize = new QLabel(QStringLiteral("Video &Size"), pnlVideoDevice);
    lblVideoSubtype = new QLabel(QStringLiteral("Video Sub&type"), pnlVideoDevice);
    lblVideoInput->setBuddy(cbVideoInput);
    lblVideoSize->setBuddy(cbVideoSize);
    lblVideoSubtype->setBuddy(cbVideoSubtype);
    deviceForm->addRow(lblVideoInput, cbVideoInput);
    deviceForm->addRow(lblVideoSize, cbVideoSize);
    deviceForm->addRow(lblVideoSubtype, cbVideoSubtype);

    pnlIPCamera = new QWidget(this);
    pnlIPCamera->setObjectName(QStringLiteral("pnlIPCamera"));
    auto *ipForm = new QFormLayout(pnlIPCamera);
    ipForm->setContentsMargins(0, 0, 0, 0);
    edtIPCameraURL = new QLineEdit(pnlIPCamera);
    edtIPCameraURL->setObjectName(QStringLiteral("edtIPCameraURL"));
    edtIPCameraURL->setMaxLength(100);
    edtUserName = new QLineEdit(pnlIPCamera);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtUserName->setMaxLength(25);
    edtPassword = new QLineEdit(pnlIPCamera);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setMaxLength(15);
    // Never shown in clear.
    edtPassword->setEchoMode(QLineEdit::Password);
    ipForm->addRow(QStringLiteral("IP Camera URL:"), edtIPCameraURL);
    ipForm->addRow(QStringLiteral("User Name (optional):"), edtUserName);
    ipForm->addRow(QStringLiteral("Password (optional):"), edtPassword);

    btnDeleteIPCamera = new QPushButton(QStringLiteral("Delete IP Camera"), this);
    btnDeleteIPCamera->setObjectName(QStringLiteral("btnDeleteIPCamera"));
    // Without this, Enter pressed in the dialog could land on the delete button, since push
    // buttons in a dialog are auto-default.
    btnDeleteIPCamera->setAutoDefault(false);
    connect(btnDeleteIPCamera, &QPushButton::clicked, this, &TfrmVideoCaptureConfig::DeleteIpCamera);

    auto *layout = new QVBoxLayout(this);
    auto *deviceRow = new QFormLayout;
    deviceRow->addRow(lblVideoDevice, cbVideoDevice);
    layout->addLayout(deviceRow);
    layout->addWidget(pnlVideoDevice);
    layout->addWidget(pnlIPCamera);
    QHBoxLayout *buttons = OkCancelRow(btnOK, btnCancel);
    buttons->insertWidget(0, btnDeleteIPCamera);
    layout->addLayout(buttons);
    // Keeps the dialog at its size hint, so it grows and shrinks as ShowPanels swaps the two
    // panels.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    RebuildDeviceList();
    ShowPanels();
}

TfrmVideoCaptureConfig::~TfrmVideoCaptureConfig() = default;

// The list as the box shows it, with the "<Add IP Camera>" entry and, when there is no source at
// all, the blank one. Its positions match the index given to OnVideoDeviceChanged.
QStringList TfrmVideoCaptureConfig::VideoDevices() const
{
    QStringList items;
    for (int i = 0; i < cbVideoDevice->count(); ++i) items << cbVideoDevice->itemText(i);
    return items;
}

int TfrmVideoCaptureConfig::VideoDevice() const { return cbVideoDevice->currentIndex(); }

// Selects by position and then reads the name back from the box, so a position outside the list
// leaves an empty name.
void TfrmVideoCaptureConfig::SetVideoDevice(int Value)
{
    cbVideoDevice->setCurrentIndex(Value);
    FDeviceName = cbVideoDevice->currentText();
    ShowPanels();
}

namespace {

QStringList itemsOf(const QComboBox *c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
}

// Refilling puts the selection on the first item, so a caller that wants another one sets the
// index afterwards.
void fill(QComboBox *c, const QStringList &items)
{
    c->clear();
    c->addItems(items);
}

} // namespace

QStringList TfrmVideoCaptureConfig::VideoInputs() const { return itemsOf(cbVideoInput); }
QStringList TfrmVideoCaptureConfig::VideoSizes() const { return itemsOf(cbVideoSize); }
QStringList TfrmVideoCaptureConfig::VideoSubtypes() const { return itemsOf(cbVideoSubtype); }
void TfrmVideoCaptureConfig::SetVideoInputs(const QStringList &items) { fill(cbVideoInput, items); ShowPanels(); }
void TfrmVideoCaptureConfig::SetVideoSizes(const QStringList &items) { fill(cbVideoSize, items); ShowPanels(); }
void TfrmVideoCaptureConfig::SetVideoSubtypes(const QStringList &items) { fill(cbVideoSubtype, items); ShowPanels(); }
int TfrmVideoCaptureConfig::VideoInput() const { return cbVideoInput->currentIndex(); }
int TfrmVideoCaptureConfig::VideoSize() const { return cbVideoSize->currentIndex(); }
int TfrmVideoCaptureConfig::VideoSubtype() const { return cbVideoSubtype->currentIndex(); }
void TfrmVideoCaptureConfig::SetVideoInput(int index) { cbVideoInput->setCurrentIndex(index); }
void TfrmVideoCaptureConfig::SetVideoSize(int index) { cbVideoSize->setCurrentIndex(index); }
void TfrmVideoCaptureConfig::SetVideoSubtype(int index) { cbVideoSubtype->setCurrentIndex(index); }

// Merges the device lines and the camera names, sorts them without regard to case, and puts "<Add
// IP Camera>" last. Devices "Webcam" and "Card" with camera "Gate" give Card, Gate, Webcam, <Add
// IP Camera>. The box therefore has at least two entries, and the last real one is at count - 2,
// which the callers count on. The old selection is lost, so they must select again.
void TfrmVideoCaptureConfig::RebuildDeviceList()
{
    QStringList entries;
    for (const QString &line : FVideoGrabberDevices.split(u'\n', Qt::SkipEmptyParts)) entries << line.trimmed();
    for (const QString &name : FIPCameras->CameraString().split(u'\n', Qt::SkipEmptyParts)) entries << name;
    std::sort(entries.begin(), entries.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // "<Add IP Camera>" is never the first entry.
    if (entries.isEmpty()) entries << QString();
    entries << kAddIpCamera;
    // DeviceListChanged returns at once while this is set, so a refill cannot be taken for a pick.
    m_building = true;
    cbVideoDevice->clear();
    cbVideoDevice->addItems(entries);
    m_building = false;
}

// The match ignores case. A name that is not in the list selects the first entry but leaves
// FDeviceName alone, so the box and the name can differ after this.
void TfrmVideoCaptureConfig::SelectDeviceText(const QString &name)
{
    const int i = cbVideoDevice->findText(name, Qt::MatchFixedString);
    cbVideoDevice->setCurrentIndex(i >= 0 ? i : 0);
}

// Takes a new set of local devices and keeps the current source by name where it can. The conflict
// check comes before the rebuild, which reads the camera names; if it fails, the message is shown
// and the list is still rebuilt.
void TfrmVideoCaptureConfig::SetVideoDevicesText(const QString &Value)
{
    const int remembered = cbVideoDevice->currentIndex();
    FVideoGrabberDevices = Value;
    try {
        FIPCameras->CheckCameraConflict(Value);
    } catch (const EIPCameraError &e) {
        plat::Prompt::current().error(e.message());
    }
    RebuildDeviceList();
    if (FDeviceName.isEmpty() && cbVideoDevice->count() > 1) FDeviceName = cbVideoDevice->itemText(0);
    const int found = cbVideoDevice->findText(FDeviceName, Qt::MatchFixedString);
    // A known name wins. Otherwise an old position at or past the add entry moves to the last real
    // entry, and any other goes to the first. With two sources plus the add entry (count 3), old
    // position 3 gives 1, and old position 1 gives 0.
    int index;
    if (found >= 0 && !FDeviceName.isEmpty()) index = found;
    else if (remembered >= cbVideoDevice->count() - 1 && remembered > 0) index = cbVideoDevice->count() - 2;
    else index = 0;
    SetVideoDevice(std::max(index, 0));
}

// Keeps the name even if the list has no such entry yet. The capture window sets the stored name
// before it hands over the devices, and SetVideoDevicesText then finds it.
void TfrmVideoCaptureConfig::SetDeviceName(const QString &Value)
{
    FDeviceName = Value;
    SelectDeviceText(Value);
    ShowPanels();
}

// Goes by FDeviceName, not by the box, so the name must be set before the call. A name that is no
// camera counts as a local device. The camera boxes are loaded afresh from FIPCameras each time,
// replacing what they held.
void TfrmVideoCaptureConfig::ShowPanels()
{
    const int camera = FIPCameras->GetIndexByName(FDeviceName);
    FIsIpCamera = camera != -1;
    pnlIPCamera->setVisible(FIsIpCamera);
    pnlIPCamera->setEnabled(FIsIpCamera);
    btnDeleteIPCamera->setVisible(FIsIpCamera);
    btnDeleteIPCamera->setEnabled(FIsIpCamera);
    pnlVideoDevice->setVisible(!FIsIpCamera);
    pnlVideoDevice->setEnabled(!FIsIpCamera);
    if (FIsIpCamera) {
        edtIPCameraURL->setText(FIPCameras->GetURL(camera));
        edtUserName->setText(FIPCameras->GetUserName(camera));
        edtPassword->setText(FIPCameras->GetPassword(camera));
    } else {
        for (auto [label, list] : {std::pair{lblVideoInput, cbVideoInput}, std::pair{lblVideoSize, cbVideoSize},
                                   std::pair{lblVideoSubtype, cbVideoSubtype}}) {
            list->setEnabled(list->count() > 0);
            label->setEnabled(list->count() > 0);
        }
    }
}

// Run at each showing, so the device list must be filled before the dialog opens. The text noted
// here is what done() goes back to on Cancel.
void TfrmVideoCaptureConfig::Prepare()
{
    FOriginalDeviceName = cbVideoDevice->currentText();
    ShowPanels();
    cbVideoDevice->setFocus();
}

void TfrmVideoCaptureConfig::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    Prepare();
}

// Carries the boxes into FIPCameras under `name`. It does nothing for a local device or an empty
// name, so callers need not check first. The URL is trimmed; user name and password are taken
// exactly as typed.
void TfrmVideoCaptureConfig::KeepCameraBoxes(const QString &name)
{
    if (FIPCameras->GetIndexByName(name) < 0) return;
    FIPCameras->UpdateCameraInfo(name, edtIPCameraURL->text().trimmed(), edtUserName->text(), edtPassword->text());
}

void TfrmVideoCaptureConfig::DeviceListChanged(int index)
{
    if (m_building) return;
    if (OnVideoDeviceChanged) OnVideoDeviceChanged(index);
    KeepCameraBoxes(FDeviceName);
    // FDeviceName still holds the previous source here, which is what AddCamera returns to if the
    // officer gives no name.
    if (cbVideoDevice->itemText(index) == kAddIpCamera) {
        AddCamera();
        return;
    }
    FDeviceName = cbVideoDevice->itemText(index);
    ShowPanels();
}

// Asks until it gets a free name or a blank one. The name is compared with the whole list, so a
// local device's name is refused just like a camera's.
void TfrmVideoCaptureConfig::AddCamera()
{
    for (;;) {
        const std::optional<QString> typed = plat::Prompt::current().inputText(
            QStringLiteral("Enter Camera Name"), QStringLiteral("Enter a name for the new IP camera"), QString(), false, 25);
        const QString name = typed ? typed->trimmed() : QString();
        // A blank name would stand for no camera at all: taken as Cancel.
        if (name.isEmpty()) {
            SetDeviceName(FDeviceName);
            return;
        }
        if (FIPCameras->TokenInDelimString(VideoDevices().join(u'\n'), name)) {
            plat::Prompt::current().information(
                QStringLiteral("A camera with that name already exists. Please enter a different name."));
            continue;
        }
        // The camera must be in FIPCameras before the rebuild lists it and before ShowPanels looks
        // it up by name.
        FIPCameras->AddCameraAndMark(name);
        RebuildDeviceList();
        FDeviceName = name;
        SelectDeviceText(name);
        ShowPanels();
        edtIPCameraURL->clear();
        edtUserName->clear();
        edtPassword->clear();
        return;
    }
}

void TfrmVideoCaptureConfig::DeleteIpCamera()
{
    if (!FIsIpCamera) return;
    if (plat::Prompt::current().message(plat::MessageKind::Information,
                                        QStringLiteral("Are you sure you want to remove this camera from the list?"),
                                        {plat::Button::Yes, plat::Button::No}, plat::Button::No) != plat::Button::Yes)
        return;
    const int old = cbVideoDevice->currentIndex();
    FIPCameras->DeleteCameraAndMark(cbVideoDevice->currentText());
    RebuildDeviceList();
    // The entry that moved up into the gap is selected, or the last real one if the end was
    // deleted. With A, B and the add entry, deleting B at 1 leaves count 2, so 1 becomes 0 and A
    // is selected.
    int index = old;
    if (index >= cbVideoDevice->count() - 1) index = cbVideoDevice->count() - 2;
    SetVideoDevice(std::max(index, 0));
}

// Takes over the boxes of the current camera and commits. Each failure is shown and returns false,
// which stops done() before the dialog closes.
bool TfrmVideoCaptureConfig::AcceptChanges()
{
    FDeviceName = cbVideoDevice->currentText();
    KeepCameraBoxes(FDeviceName);
    try {
        FIPCameras->CommitChanges();
    } catch (const EIPCameraError &e) {
        plat::Prompt::current().error(e.message());
        return false;
    } catch (const EQvSecretError &e) {
        plat::Prompt::current().error(e.message());
        return false;
    } catch (const plat::DbError &e) {
        plat::Prompt::current().error(e.message());
        return false;
    }
    FIPCameras->GetCameras();
    RebuildDeviceList();
    SelectDeviceText(FDeviceName);
    ShowPanels();
    return true;
}

void TfrmVideoCaptureConfig::done(int result)
{
    if (result == QDialog::Accepted) {
        // A failed write keeps the dialog open with the officer's changes.
        if (!AcceptChanges()) return;
    } else {
        // The cameras must be read again before the rebuild, so that added ones leave the list and
        // deleted ones return before the original name is looked up.
        FIPCameras->GetCameras();
        RebuildDeviceList();
        SetDeviceName(FOriginalDeviceName);
    }
    TQelThemeForm::done(result);
}

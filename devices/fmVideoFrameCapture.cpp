/*
 * Shows live video from a local device or an IP camera and lets the officer freeze, turn and keep
 * one picture. Showing the window loads the settings, fills the device lists and starts the
 * preview; hiding it stops the preview and saves the settings. At most one source is open, in
 * m_source, and its frames pass through Rotated on their way to the view. Freeze turns the
 * source's last frame into m_picture, which Save accepts and JPEGImage hands out. The
 * configuration dialog holds the current source's name and the cameras, while m_device, m_size and
 * m_subtype are positions in lists read from the video system.
 */
#include "devices/fmVideoFrameCapture.h"

#include "devices/fmScanImage.h"
#include "devices/fmVideoCaptureConfig.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

const QString TfrmVideoFrameCapture::kCameraDown = QStringLiteral("Camera is malfunctioning or is not connected.");

// Yields one of 0, 90, 180 and 270; whatever is not a quarter turn in that range becomes 90. So 45
// gives 90, but 360 and -90 give 90 too, which is why the rotate commands reduce their sum to
// 0..359 first.
int NormalizedRotation(int angle)
{
    switch (angle) {
    case 0:
    case 180:
    case 270:
        return angle;
    default:
        return 90;
    }
}

// A null frame is allowed and leaves the view black; StartPreview uses that to wipe the last
// picture of the previous source.
void TVideoView::setFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

// Draws on a converted copy, so the frame itself stays unmarked. RGB32 is used because a QPainter
// cannot paint on every image format, indexed ones for example. The guide is worked out in frame
// pixels from the turned frame's size, the same way as in Freeze, so the rectangle shown here is
// the one cut out there.
QImage TVideoView::withGuide(const QImage &frame)
{
    QImage shown = frame.convertToFormat(QImage::Format_RGB32);
    const TQvFaceGuide guide = TQvFaceGuide::For(shown.size());
    QPainter p(&shown);
    p.setBrush(QBrush(Qt::white, Qt::BDiagPattern));
    p.setPen(Qt::NoPen);
    p.drawRect(guide.BandBefore(shown.size()));
    p.drawRect(guide.BandAfter(shown.size()));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::green, 1, Qt::DotLine));
    const QRect r = guide.Rect;
    p.drawLine(r.left(), guide.EyesY(), r.right(), guide.EyesY());
    for (int x : {guide.RightEarX(), guide.NoseX(), guide.LeftEarX()}) p.drawLine(x, r.top(), x, r.bottom());
    p.setPen(Qt::yellow);
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawText(r.left() + 3, guide.EyesY() - 14, QStringLiteral("Eyes"));
    const int labelY = r.height() - 14;
    p.drawText(guide.RightEarX() + 3, labelY, QStringLiteral("Right Ear"));
    p.drawText(guide.NoseX() + 3, labelY, QStringLiteral("Nose"));
    p.drawText(guide.LeftEarX() + 3, labelY, QStringLiteral("Left Ear"));
    return shown;
}

// Scales the frame to the largest size that fits without distortion and centres it on black. A
// 640x480 frame in an 800x480 view stays 640x480 and starts at x = (800 - 640) / 2 = 80, with a
// black bar on each side.
void TVideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull()) return;
    const QImage shown = m_frontal ? withGuide(m_frame) : m_frame;
    QSizeF size = shown.size();
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QPointF at((width() - size.width()) / 2, (height() - size.height()) / 2);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(at, size), shown);
}

void TVideoView::mouseDoubleClickEvent(QMouseEvent *) { emit doubleClicked(); }

namespace {

// The button takes its text, checked and enabled state from the action and follows its changes, so
// the rest of the code sets states on actions alone.
QToolButton *toolButton(const char *name, QAction *command, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(command);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// What the capture window's commands say while they are off.
const QString kVideoSaveWhy = QStringLiteral("Freeze the video image first.");
const QString kVideoConfigWhy = QStringLiteral("Go back to the live video image to change the configuration.");
const QString kVideoIpCameraWhy = QStringLiteral("An IP camera has no video format or display settings here.");

} // namespace

// Without a given system the platform's own is created. The configuration dialog is both a child
// of this window and held by a unique_ptr; the member is destroyed before the QWidget base deletes
// its children, so the dialog is freed once.
TfrmVideoFrameCapture::TfrmVideoFrameCapture(QWidget *parent, std::unique_ptr<plat::VideoSystem> system,
                                             TdtmAccess *access)
    : TQelThemeForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_system(system ? std::move(system) : plat::VideoSystem::create()),
      FVideoCaptureConfig(std::make_unique<TfrmVideoCaptureConfig>(this, access))
{
    setObjectName(QStringLiteral("frmVideoFrameCapture"));
    setWindowTitle(QStringLiteral("Capture Picture From Video"));
    SetPosition(TFormPosition::MainFormCenter);
    resize(800, 640);

    // VideoConfiguration opens the dialog through this function. A replacement must return a
    // QDialog result code, as that is compared with Accepted.
    ShowConfig = [](TfrmVideoCaptureConfig &dialog) { return dialog.exec(); };
    FVideoCaptureConfig->OnVideoDeviceChanged = [this](int index) {
        // The dialog counts its own sorted entries; a local device among them
        // shows its formats at once.
        const QStringList entries = FVideoCaptureConfig->VideoDevices();
        if (index < 0 || index >= entries.size()) return;
        // Goes from the dialog's position to the name and from there to the system's position.
        // With the dialog showing Card, Gate, Webcam and the system listing Webcam, Card, index 2
        // is Webcam and gives device 0.
        const int device = m_devices.indexOf(entries.at(index));
        // IP cameras and the add entry are not in m_devices, give -1 and leave the device as it
        // is.
        if (device < 0 || device == m_device) return;
        m_device = device;
        // The old positions belong to the previous device's lists, so the new device starts at the
        // first size and subtype.
        m_size = m_subtype = 0;
        RefreshFormatLists();
    };

    actFreeze = new QAction(QStringLiteral("&Freeze Video Image"), this);
    actLive = new QAction(QStringLiteral("&Live Video Image"), this);
    for (QAction *a : {actFreeze, actLive}) a->setCheckable(true);
    // The group is exclusive: a click on Freeze has already unchecked Live when Freeze() runs, so
    // a freeze that fails has to check Live again.
    auto *group = new QActionGroup(this);
    group->addAction(actFreeze);
    group->addAction(actLive);
    actLive->setChecked(true);
    actSave = new QAction(QStringLiteral("&Save Video Image"), this);
    plat::ActionList::setState(actSave, kVideoSaveWhy);
    actCancel = new QAction(QStringLiteral("&Cancel Video Image"), this);
    connect(actFreeze, &QAction::triggered, this, &TfrmVideoFrameCapture::Freeze);
    connect(actLive, &QAction::triggered, this, &TfrmVideoFrameCapture::Live);
    connect(actSave, &QAction::triggered, this, &TfrmVideoFrameCapture::Save);
    connect(actCancel, &QAction::triggered, this, &QDialog::reject);

    actVideoConfiguration = new QAction(QStringLiteral("&Video Configuration..."), this);
    actVideoConfiguration->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    actVideoFormat = new QAction(QStringLiteral("Video Format..."), this);
    actVideoDisplay = new QAction(QStringLiteral("Video Display..."), this);
    // The size and subtype are chosen in the configuration dialog; the two
    // device pages of their own have no counterpart here.
    actVideoFormat->setVisible(false);
    actVideoDisplay->setVisible(false);
    actRotateRight = new QAction(QStringLiteral("Rotate &Right"), this);
    actRotateRight->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    actRotateLeft = new QAction(QStringLiteral("Rotate &Left"), this);
    actRotateLeft->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    actVideoCardInformation = new QAction(QStringLiteral("Display Video Card Information..."), this);
    connect(actVideoConfiguration, &QAction::triggered, this, &TfrmVideoFrameCapture::VideoConfiguration);
    connect(actRotateRight, &QAction::triggered, this, &TfrmVideoFrameCapture::RotateRight);
    connect(actRotateLeft, &QAction::triggered, this, &TfrmVideoFrameCapture::RotateLeft);
    connect(actVideoCardInformation, &QAction::triggered, this, &TfrmVideoFrameCapture::DisplayVideoCardInformation);

    auto *menuBar = new QMenuBar(this);
    mnuConfig = menuBar->addMenu(QStringLiteral("Config"));
    mnuConfig->setObjectName(QStringLiteral("mnuConfig"));
    for (QAction *a : {actVideoConfiguration, actVideoFormat, actVideoDisplay}) mnuConfig->addAction(a);
    mnuConfig->addSeparator();
    mnuConfig->addAction(actRotateRight);
    mnuConfig->addAction(actRotateLeft);
    mnuConfig->addSeparator();
    mnuConfig->addAction(actVideoCardInformation);
    // The shortcuts work while the menu is closed.
    addActions({actVideoConfiguration, actRotateRight, actRotateLeft});

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbVideo"));
    tbFreeze = toolButton("tbFreeze", actFreeze, toolbar);
    tbLive = toolButton("tbLive", actLive, toolbar);
    tbSave = toolButton("tbSave", actSave, toolbar);
    tbCancel = toolButton("tbCancel", actCancel, toolbar);
    for (QToolButton *b : {tbFreeze, tbLive, tbSave, tbCancel}) toolbar->addWidget(b);

    pgcVideo = new QStackedWidget(this);
    vidVideo = new TVideoView(pgcVideo);
    vidVideo->setObjectName(QStringLiteral("vidVideo"));
    connect(vidVideo, &TVideoView::doubleClicked, this, &TfrmVideoFrameCapture::ShowVideoSize);
    imgCaptured = new TScannedImage(pgcVideo);
    imgCaptured->setObjectName(QStringLiteral("imgCaptured"));
    // A child widget does not fill its background with the palette's window colour by itself, so
    // the black needs this flag.
    imgCaptured->setAutoFillBackground(true);
    QPalette black = imgCaptured->palette();
    black.setColor(QPalette::Window, Qt::black);
    imgCaptured->setPalette(black);
    pgcVideo->addWidget(vidVideo);
    pgcVideo->addWidget(imgCaptured);
    pgcVideo->setCurrentWidget(vidVideo);

    auto *status = new QWidget(this);
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(4, 2, 4, 2);
    pnlResolution = new QLabel(status);
    pnlAspectRatio = new QLabel(status);
    pnlCompliant = new QLabel(status);
    for (QLabel *l : {pnlResolution, pnlAspectRatio, pnlCompliant}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(200);
        statusLayout->addWidget(l);
    }
    statusLayout->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolbar);
    layout->addWidget(pgcVideo, 1);
    layout->addWidget(status);

    connect(m_system.get(), &plat::VideoSystem::devicesChanged, this, &TfrmVideoFrameCapture::DevicesChanged);
}

// Frees the source before the members go, so it does not outlive m_system and sends no signal to a
// window half destroyed.
TfrmVideoFrameCapture::~TfrmVideoFrameCapture() { StopPreview(); }

void TfrmVideoFrameCapture::SetAnsiNistFrontal(bool value)
{
    FAnsiNistFrontal = value;
    vidVideo->setFrontal(value);
}

void TfrmVideoFrameCapture::SetRotationAngle(int value) { ApplyRotation(value); }

// The settings, the cameras and the rotate commands all set the angle through here. It takes
// effect with the next frame that is turned and saves nothing.
void TfrmVideoFrameCapture::ApplyRotation(int angle) { FRotationAngle = NormalizedRotation(angle); }

// Turns clockwise for positive angles; at 90 a 640x480 frame becomes 480x640. Whatever depends on
// width and height, such as the face guide, must therefore use the turned frame.
QImage TfrmVideoFrameCapture::Rotated(const QImage &frame) const
{
    if (FRotationAngle == 0 || frame.isNull()) return frame;
    return frame.transformed(QTransform().rotate(FRotationAngle));
}

bool TfrmVideoFrameCapture::IsIpCamera() const { return FVideoCaptureConfig->IsIpCamera(); }

// Gives -1 when the current name is not an IP camera.
int TfrmVideoFrameCapture::CurrentCamera() const
{
    return FVideoCaptureConfig->IPCameras().GetIndexByName(FVideoCaptureConfig->DeviceName());
}

QString TfrmVideoFrameCapture::VideoDeviceName() const { return FVideoCaptureConfig->DeviceName(); }
QString TfrmVideoFrameCapture::VideoInputName() const { return {}; }
// The range is checked because m_size outlives a change of the lists; a position that no longer
// fits gives an empty name.
QString TfrmVideoFrameCapture::VideoSizeName() const { return m_size >= 0 && m_size < m_sizes.size() ? m_sizes.at(m_size) : QString(); }
QString TfrmVideoFrameCapture::VideoSubtypeName() const
{
    return m_subtype >= 0 && m_subtype < m_subtypes.size() ? m_subtypes.at(m_subtype) : QString();
}

// Null until a picture has been frozen. The window keeps the object and fills it anew from
// m_picture at each call, so a pointer from an earlier call shows the latest frozen picture and
// ends with the window.
const plat::JpegImage *TfrmVideoFrameCapture::JPEGImage()
{
    if (m_picture.isNull()) return nullptr;
    if (!FJPEGImage) FJPEGImage = std::make_unique<plat::JpegImage>();
    FJPEGImage->assign(m_picture);
    return FJPEGImage.get();
}

TQvFaceGuide TfrmVideoFrameCapture::Guide() const
{
    return TQvFaceGuide::For(Rotated(m_source ? m_source->lastFrame() : QImage()).size());
}

// Reduces the device's formats to distinct size names and subtypes, in the order they come.
// Formats A/x, A/y and B/x give sizes A, B and subtypes x, y, so the officer can also choose B/y,
// which no format has; StartPreview then finds no match.
void TfrmVideoFrameCapture::RefreshFormatLists()
{
    m_formats = m_device >= 0 ? m_system->formats(m_device) : QList<plat::VideoFormat>();
    m_sizes.clear();
    m_subtypes.clear();
    for (const plat::VideoFormat &f : m_formats) {
        if (!m_sizes.contains(f.sizeName())) m_sizes << f.sizeName();
        if (!f.subtype.isEmpty() && !m_subtypes.contains(f.subtype)) m_subtypes << f.subtype;
    }
    TfrmVideoCaptureConfig &dlg = *FVideoCaptureConfig;
    // The device has no inputs to choose from: the list stays empty.
    dlg.SetVideoInputs({});
    dlg.SetVideoSizes(m_device >= 0 ? m_sizes : QStringList());
    dlg.SetVideoSubtypes(m_device >= 0 ? m_subtypes : QStringList());
    // The positions are set after the fill, which moves the selection to the first item. An empty
    // list gets -1, no selection.
    dlg.SetVideoSize(m_sizes.isEmpty() ? -1 : m_size);
    dlg.SetVideoSubtype(m_subtypes.isEmpty() ? -1 : m_subtype);
}

// Reads the devices again and keeps m_device if it is still in range, else takes the first, or -1
// when there is none. The dialog may settle on another current name here, so ask IsIpCamera
// afterwards.
void TfrmVideoFrameCapture::RefreshDeviceLists()
{
    m_devices = m_system->devices();
    if (m_device < 0 || m_device >= m_devices.size()) m_device = m_devices.isEmpty() ? -1 : 0;
    QString text;
    for (const QString &d : m_devices) text += d + u'\n';
    FVideoCaptureConfig->SetVideoDevicesText(text);
    RefreshFormatLists();
}

// Looks the name up without regard to case. For an IP camera or a device that is gone, m_device
// falls back to the first device, but the dialog still gets the wanted name, and that name decides
// whether the source is an IP camera.
void TfrmVideoFrameCapture::SelectDeviceByName(const QString &name)
{
    m_devices = m_system->devices();
    int found = -1;
    for (int i = 0; i < m_devices.size() && found < 0; ++i)
        if (m_devices.at(i).compare(name, Qt::CaseInsensitive) == 0) found = i;
    m_device = found >= 0 ? found : (m_devices.isEmpty() ? -1 : 0);
    m_formats = m_device >= 0 ? m_system->formats(m_device) : QList<plat::VideoFormat>();
    FVideoCaptureConfig->SetDeviceName(name);
}

// The device comes first, then its formats, as the stored size and subtype are names looked up in
// the lists of that device. Without a settings storage nothing changes.
void TfrmVideoFrameCapture::LoadSettings()
{
    if (!FSettingsStorage) return;
    FSettingsStorage->Load();
    SelectDeviceByName(FSettingsStorage->VideoDeviceName());
    RefreshFormatLists();
    // An empty or unknown name gives 0, even for an empty list; the range checks in VideoSizeName
    // and VideoSubtypeName cover that case.
    auto indexOf = [](const QStringList &list, const QString &name) {
        if (name.isEmpty()) return 0;
        return std::max(0, int(list.indexOf(name)));
    };
    m_size = indexOf(m_sizes, FSettingsStorage->VideoSizeName());
    m_subtype = indexOf(m_subtypes, FSettingsStorage->VideoSubtypeName());
    const int camera = CurrentCamera();
    // Each IP camera has an angle of its own, while the local devices share the one in the
    // settings.
    ApplyRotation(IsIpCamera() ? FVideoCaptureConfig->IPCameras().GetRotationAngle(camera) : FSettingsStorage->RotationAngle());
}

void TfrmVideoFrameCapture::SaveSettings()
{
    if (!FSettingsStorage) return;
    if (IsIpCamera()) FVideoCaptureConfig->IPCameras().UpdateRotationAngle(FVideoCaptureConfig->DeviceName(), FRotationAngle);
    else FSettingsStorage->SetRotationAngle(FRotationAngle);
    FSettingsStorage->SetVideoDeviceName(FVideoCaptureConfig->DeviceName());
    FSettingsStorage->SetVideoInputName(VideoInputName());
    FSettingsStorage->SetVideoSizeName(VideoSizeName());
    FSettingsStorage->SetVideoSubtypeName(VideoSubtypeName());
    FSettingsStorage->Save();
}

// Makes StartPreview open the current camera's URL. If the current name is no camera, the angle
// stays and StartPreview opens nothing, which CameraCheck then reports.
void TfrmVideoFrameCapture::SetupIPCamera()
{
    m_ipSource = true;
    const int camera = CurrentCamera();
    if (camera >= 0) ApplyRotation(FVideoCaptureConfig->IPCameras().GetRotationAngle(camera));
}

void TfrmVideoFrameCapture::StopPreview()
{
    if (!m_source) return;
    // Disconnecting first keeps the state change caused by stop() from reaching CameraCheck and
    // being reported as a failure. It also removes the lambda, which was connected with this
    // window as its context.
    m_source->disconnect(this);
    m_source->stop();
    m_source.reset();
}

void TfrmVideoFrameCapture::StartPreview()
{
    StopPreview();
    m_downTold = false;
    TQvIPCameraSettings &cameras = FVideoCaptureConfig->IPCameras();
    if (m_ipSource) {
        const int camera = CurrentCamera();
        if (camera >= 0)
            m_source = m_system->openUrl(QUrl(cameras.GetURL(camera)), cameras.GetUserName(camera), cameras.GetPassword(camera));
    } else if (m_device >= 0) {
        // The first format with the chosen size and subtype is taken; an empty subtype matches
        // any. If none fits, the device is opened with a default-constructed format.
        plat::VideoFormat wanted;
        const QString size = VideoSizeName();
        const QString subtype = VideoSubtypeName();
        for (const plat::VideoFormat &f : m_formats)
            if (f.sizeName() == size && (subtype.isEmpty() || f.subtype == subtype)) {
                wanted = f;
                break;
            }
        m_source = m_system->openDevice(m_device, wanted);
    }
    vidVideo->setFrame({});
    if (!m_source) return;
    // Both signals are connected before start(), so the first frame or an early failure is not
    // missed.
    connect(m_source.get(), &plat::VideoSource::frameArrived, this, &TfrmVideoFrameCapture::FrameArrived);
    connect(m_source.get(), &plat::VideoSource::stateChanged, this, [this](plat::VideoSource::State state) {
        // A camera that fails while the window is open is told once per start.
        if (state == plat::VideoSource::State::Down && !m_downTold && isVisible()) CameraCheck();
    });
    m_source->start();
}

void TfrmVideoFrameCapture::RestartPreview()
{
    StartPreview();
    raise();
    activateWindow();
}

void TfrmVideoFrameCapture::FrameArrived(const QImage &frame)
{
    const QImage turned = Rotated(frame);
    vidVideo->setFrame(turned);
    // The guide is measured on the turned frame, so the status panes judge what the officer sees.
    if (FAnsiNistFrontal) UpdateStatusPanes(TQvFaceGuide::For(turned.size()));
}

void TfrmVideoFrameCapture::UpdateStatusPanes(const TQvFaceGuide &guide)
{
    pnlResolution->setText(guide.ResolutionText());
    pnlAspectRatio->setText(guide.AspectRatioText());
    pnlCompliant->setText(guide.CompliantText());
    for (QLabel *l : {pnlResolution, pnlAspectRatio, pnlCompliant}) {
        QFont f = l->font();
        f.setBold(!guide.Compliant);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, guide.Compliant ? Qt::black : Qt::red);
        l->setPalette(p);
    }
}

// Tells whether the source runs and turns Freeze on or off to match. A source that has started but
// sent no picture yet passes, so Freeze must still look at the frame. A direct call shows the
// error each time; m_downTold holds back only the message from the stateChanged handler.
bool TfrmVideoFrameCapture::CameraCheck()
{
    const bool runs = m_source && m_source->state() != plat::VideoSource::State::Down &&
                      m_source->state() != plat::VideoSource::State::Stopped;
    plat::ActionList::setState(actFreeze, runs ? QString() : kCameraDown);
    if (!runs) {
        m_downTold = true;
        plat::Prompt::current().error(kCameraDown);
    }
    return runs;
}

void TfrmVideoFrameCapture::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // The stored name has to be in the dialog before RefreshDeviceLists, because
    // SetVideoDevicesText selects by it.
    LoadSettings();
    RefreshDeviceLists();
    // SetupIPCamera can only set this flag, so it is cleared first. The check comes after
    // RefreshDeviceLists, which may have changed the current name.
    m_ipSource = false;
    if (IsIpCamera()) SetupIPCamera();
    StartPreview();
    CameraCheck();
    ShowConfigState(true);
}

// Runs whether the window closes by Save or by Cancel, so a changed device, size or angle is kept
// in both cases.
void TfrmVideoFrameCapture::hideEvent(QHideEvent *event)
{
    StopPreview();
    SaveSettings();
    TQelThemeForm::hideEvent(event);
}

// Works from the source's last frame and not from the view, so the picture carries no guide lines.
// Each way out before the picture is taken goes back to Live.
void TfrmVideoFrameCapture::Freeze()
{
    if (!CameraCheck()) {
        actLive->setChecked(true);
        return;
    }
    QImage frame = Rotated(m_source->lastFrame());
    if (frame.isNull()) {
        // Running, but no picture came yet.
        actLive->setChecked(true);
        plat::Prompt::current().error(kCameraDown);
        return;
    }
    actFreeze->setChecked(true);
    ShowConfigState(false);
    // The size is that of the turned frame, so this cuts out the rectangle the live view drew as
    // the guide.
    if (FAnsiNistFrontal) frame = frame.copy(TQvFaceGuide::For(frame.size()).Rect);
    m_picture = frame;
    imgCaptured->setPicture(frame);
    plat::ActionList::setState(actSave, QString());
    m_source->pause();
    pgcVideo->setCurrentWidget(imgCaptured);
}

void TfrmVideoFrameCapture::Live()
{
    actLive->setChecked(true);
    // m_picture still holds the last frozen frame, so turning the command off is what keeps it
    // from being saved out of the live view.
    plat::ActionList::setState(actSave, kVideoSaveWhy);
    ShowConfigState(true);
    if (m_source) m_source->resume();
    pgcVideo->setCurrentWidget(vidVideo);
    CameraCheck();
}

// Accepting leaves the picture for the caller to fetch through JPEGImage.
void TfrmVideoFrameCapture::Save()
{
    if (!m_picture.isNull()) {
        accept();
        return;
    }
    plat::Prompt::current().error(QStringLiteral("There is no video image to save."));
    reject();
}

void TfrmVideoFrameCapture::ShowConfigState(bool live)
{
    // The configuration is changed on the live image; an IP camera has no format or display of its own here.
    const QString why = live ? QString() : kVideoConfigWhy;
    mnuConfig->setEnabled(live);
    plat::ActionList::setState(mnuConfig->menuAction(), why);
    // The actions are also attached to the window for their shortcuts, so disabling the menu alone
    // would leave Ctrl+V, Ctrl+R and Ctrl+L working on a frozen picture.
    for (QAction *a : mnuConfig->actions())
        if (!a->isSeparator()) plat::ActionList::setState(a, why);
    // Must follow the loop, which has just cleared the reason on these two actions.
    if (live && IsIpCamera())
        for (QAction *a : {actVideoFormat, actVideoDisplay}) plat::ActionList::setState(a, kVideoIpCameraWhy);
}

void TfrmVideoFrameCapture::RotateRight()
{
    // The remainder brings a full turn back to 0: 270 + 90 = 360 gives 0, where 360 itself would
    // be normalized to 90.
    ApplyRotation((FRotationAngle + 90) % 360);
    RestartPreview();
    Live();
    // The camera's angle is stored at once, since SetupIPCamera reads it from there when the
    // camera is next set up. A local device's angle is written by SaveSettings when the window
    // hides.
    if (IsIpCamera()) FVideoCaptureConfig->IPCameras().UpdateRotationAngle(FVideoCaptureConfig->DeviceName(), FRotationAngle);
}

void TfrmVideoFrameCapture::RotateLeft()
{
    // A left turn is added as 270 so the sum stays positive: 90 + 270 = 360 gives 0, and 0 gives
    // 270. Subtracting 90 from 0 would give -90, which is normalized to 90, a right turn.
    ApplyRotation((FRotationAngle + 270) % 360);
    RestartPreview();
    Live();
    if (IsIpCamera()) FVideoCaptureConfig->IPCameras().UpdateRotationAngle(FVideoCaptureConfig->DeviceName(), FRotationAngle);
}

void TfrmVideoFrameCapture::VideoConfiguration()
{
    // The dialog's lists must be current before it opens, because it notes the selection for
    // Cancel as it is shown.
    RefreshDeviceLists();
    StopPreview();
    TfrmVideoCaptureConfig &dlg = *FVideoCaptureConfig;
    if (ShowConfig(dlg) == QDialog::Accepted) {
        const QString chosen = dlg.DeviceName();
        m_devices = m_system->devices();
        // An IP camera gives -1, and so does a local device unplugged while the dialog was open.
        // The latter also goes to SetupIPCamera, gets no source, and CameraCheck tells the
        // officer.
        const int local = dlg.IsIpCamera() ? -1 : int(m_devices.indexOf(chosen));
        if (local >= 0) {
            m_ipSource = false;
            m_device = local;
            m_formats = m_system->formats(m_device);
            // An empty list reports -1, which becomes 0 here.
            m_size = std::max(0, dlg.VideoSize());
            m_subtype = std::max(0, dlg.VideoSubtype());
            if (FSettingsStorage) ApplyRotation(FSettingsStorage->RotationAngle());
        } else {
            SetupIPCamera();
        }
        ShowConfigState(true);
        RestartPreview();
        CameraCheck();
        return;
    }
    StartPreview();
}

// Shows the size after turning, so 640x480 at 90 reads 480x640. Without a source or a frame it
// reads 0x0.
void TfrmVideoFrameCapture::ShowVideoSize()
{
    const QSize size = Rotated(m_source ? m_source->lastFrame() : QImage()).size();
    plat::Prompt::current().information(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
}

void TfrmVideoFrameCapture::DisplayVideoCardInformation()
{
    if (IsIpCamera()) {
        plat::Prompt::current().information(QStringLiteral("IP Camera: ") + FVideoCaptureConfig->DeviceName());
        return;
    }
    plat::Prompt::current().information(m_device >= 0 && m_device < m_devices.size() ? m_devices.at(m_device) : QString());
}

void TfrmVideoFrameCapture::DevicesChanged()
{
    // Kept before RefreshDeviceLists overwrites m_devices; it is needed to see what was unplugged
    // and which device was current.
    const QStringList before = m_devices;
    const QStringList now = m_system->devices();
    // A device unplugged frees the name of an IP camera it hid.
    for (const QString &d : before)
        if (!now.contains(d)) FVideoCaptureConfig->IPCameras().RemoveIgnoredCamera(d);
    const QString current = m_device >= 0 && m_device < before.size() ? before.at(m_device) : QString();
    // Comes after the ignored names are freed, so that the cameras read here can include them
    // again.
    FVideoCaptureConfig->IPCameras().GetCameras();
    // The device is followed by name, as its position may shift. With A, B and B current at 1,
    // unplugging A gives 0, still B. Unplugging B gives -1, which the next line turns into 0, now
    // A.
    m_device = current.isEmpty() ? -1 : int(now.indexOf(current));
    if (m_device < 0 && !now.isEmpty()) m_device = 0;
    RefreshDeviceLists();
    // A hidden window starts nothing, since showEvent starts the preview itself.
    if (isVisible()) RestartPreview();
}

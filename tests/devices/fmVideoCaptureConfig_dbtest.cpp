/*
 * Checks how cameras and video settings are chosen, stored and used, with a database behind the
 * dialog, the settings classes and the capture window. A test stores rows, opens the dialog or the
 * window over them, picks entries while scripted prompts answer, and then reads the tables
 * directly. Cameras added or deleted in the dialog stay in memory until accept(), and reject()
 * drops them. Turning the picture of an IP camera is different: the window writes that angle at
 * once. The last tests take frames from a loopback server, so they wait for pictures to arrive.
 */
#include "tests/devices/CameraSite.h"

#include "tests/support/MjpegServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

using cameratest::CameraSite;
using plat::Button;
using State = plat::VideoSource::State;

namespace {

class CameraConfig : public CameraSite {
protected:
    // Opens the dialog without a capture window behind it. The text holds one connected device per
    // line, as in "Desk Cam\n", and leaving it out means a workstation with no device. It is
    // handed over before Prepare().
    std::unique_ptr<TfrmVideoCaptureConfig> dialog(const QString &devices = {})
    {
        auto d = std::make_unique<TfrmVideoCaptureConfig>(nullptr, access.get());
        d->SetVideoDevicesText(devices);
        d->Prepare();
        d->show();
        return d;
    }
    // Chooses an entry as a user would. The handler is called by hand because setCurrentIndex()
    // does not emit activated() as a user's choice does. The entry must be listed exactly as
    // written; a missing one fails the test but leaves only this helper, so the test runs on.
    void pick(TfrmVideoCaptureConfig &d, const QString &entry)
    {
        const int i = d.VideoDevices().indexOf(entry);
        ASSERT_GE(i, 0) << qPrintable(entry);
        d.cbVideoDevice->setCurrentIndex(i);
        d.DeviceListChanged(i);
    }
};

// The computer name the settings are kept under.
class OtherDesk : public accesstest::DeskSystem {
public:
    QString name;
    // Read again at each call, so assigning name moves the test to another computer under the same
    // SystemScope.
    QString computerName() const override { return name; }
};

} // namespace

TEST_F(CameraConfig, EmptyWorkstationListsAnEmptyEntryAndAddingThenCancelWritesNothing)
{
    auto d = dialog();
    // With no device and no camera an empty entry holds index 0, so the selection still points at
    // something other than the entry that adds a camera.
    EXPECT_EQ(d->VideoDevices(), (QStringList{QString(), TfrmVideoCaptureConfig::kAddIpCamera}));
    EXPECT_EQ(d->VideoDevice(), 0);

    // Answers are queued before the step that asks, because the name prompt opens inside pick().
    prompt.answerText(QStringLiteral("Gate Cam"));
    pick(*d, TfrmVideoCaptureConfig::kAddIpCamera);
    EXPECT_EQ(prompt.calls().last().caption, QStringLiteral("Enter Camera Name"));
    // The new camera takes the place of the empty entry, so the list still has two entries and not
    // three.
    EXPECT_EQ(d->VideoDevices(), (QStringList{QStringLiteral("Gate Cam"), TfrmVideoCaptureConfig::kAddIpCamera}));
    EXPECT_TRUE(d->IsIpCamera());
    EXPECT_FALSE(d->pnlIPCamera->isHidden());
    EXPECT_TRUE(d->pnlVideoDevice->isHidden());
    d->edtIPCameraURL->setText(QStringLiteral("http://10.0.0.5/video"));
    d->reject();
    EXPECT_EQ(cameraRows(), 0);
    // Cancelling also undoes the list in memory: the camera is gone and the empty entry is back.
    EXPECT_EQ(d->VideoDevices(), (QStringList{QString(), TfrmVideoCaptureConfig::kAddIpCamera}));

    // A name dialog cancelled leaves the selection where it was.
    prompt.answerCancel();
    pick(*d, TfrmVideoCaptureConfig::kAddIpCamera);
    EXPECT_EQ(d->VideoDevice(), 0);
    EXPECT_EQ(cameraRows(), 0);
}

TEST_F(CameraConfig, NameOfAConnectedDeviceOrCameraIsRefusedInAnyCase)
{
    storeCamera(QStringLiteral("Yard Cam"), QStringLiteral("http://10.0.0.6/"));
    auto d = dialog(QStringLiteral("Desk Cam\n"));
    EXPECT_EQ(d->VideoDevices(), (QStringList{QStringLiteral("Desk Cam"), QStringLiteral("Yard Cam"), TfrmVideoCaptureConfig::kAddIpCamera}));
    const QString refused = QStringLiteral("A camera with that name already exists. Please enter a different name.");
    // Asking repeats until a name is free. The first answer matches the connected device, the
    // second the stored camera, both in other letter case, and the third is accepted, which gives
    // two refusals.
    prompt.answerText(QStringLiteral("DESK cam")).answerText(QStringLiteral("yard CAM")).answerText(QStringLiteral("Lobby Cam"));
    pick(*d, TfrmVideoCaptureConfig::kAddIpCamera);
    EXPECT_EQ(prompt.texts().count(refused), 2);
    EXPECT_EQ(d->DeviceName(), QStringLiteral("Lobby Cam"));
    // Desk Cam, Yard Cam, Lobby Cam and the entry that adds a camera.
    EXPECT_EQ(d->VideoDevices().size(), 4);
}

TEST_F(CameraConfig, OkWritesCamerasOfTheAgencyWithSealedPasswordsAndDeletesAsAsked)
{
    storeCamera(QStringLiteral("Old Cam"), QStringLiteral("http://10.0.0.7/"));
    // Belongs to another agency, so the dialog must neither list it nor touch its row.
    storeCamera(QStringLiteral("Other Agency Cam"), QStringLiteral("http://10.9.9.9/"), {}, {}, {}, QStringLiteral("MPD"));
    auto d = dialog();
    EXPECT_FALSE(d->VideoDevices().contains(QStringLiteral("Other Agency Cam")));

    prompt.answerText(QStringLiteral("Gate Cam"));
    pick(*d, TfrmVideoCaptureConfig::kAddIpCamera);
    d->edtIPCameraURL->setText(QStringLiteral("http://10.0.0.5/video"));
    d->edtUserName->setText(QStringLiteral("viewer"));
    d->edtPassword->setText(QStringLiteral("Gate-Pass1"));
    EXPECT_EQ(d->edtPassword->echoMode(), QLineEdit::Password);
    // Added and deleted in one sitting: nothing to write.
    prompt.answerText(QStringLiteral("Temp Cam")).answerButton(Button::Yes);
    pick(*d, TfrmVideoCaptureConfig::kAddIpCamera);
    d->DeleteIpCamera();
    // DeleteIpCamera() works on the selected entry, so the camera has to be picked first.
    pick(*d, QStringLiteral("Old Cam"));
    prompt.answerButton(Button::Yes);
    d->DeleteIpCamera();
    pick(*d, QStringLiteral("Gate Cam"));
    d->accept();
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // Read with plain SQL and not through the settings class, to see the password as it is stored.
    QSqlQuery q = s.admin.exec(QStringLiteral("SELECT CameraName, CameraURL, UserName, Password, AgencyFKey FROM CfgIPCamera "
                                              "WHERE AgencyFKey = :A"),
                               {{QStringLiteral("A"), agencyKey(QStringLiteral("HCS"))}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Gate Cam"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("http://10.0.0.5/video"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("viewer"));
    EXPECT_TRUE(TQvSiteSecret::IsSealed(q.value(3).toString()));
    EXPECT_FALSE(q.value(3).toString().contains(QStringLiteral("Gate-Pass1")));
    EXPECT_FALSE(q.next()) << "Old Cam deleted, Temp Cam never written";
    // Counted over all agencies: Gate Cam and Other Agency Cam remain.
    EXPECT_EQ(cameraRows(), 2);

    // A second settings object starts from the database, which shows that the sealed password
    // opens again to the typed text.
    TQvIPCameraSettings reread(access.get());
    EXPECT_EQ(reread.GetPassword(reread.GetIndexByName(QStringLiteral("Gate Cam"))), QStringLiteral("Gate-Pass1"));
}

TEST_F(CameraConfig, CamerasAreRefusedWithoutAnAgency)
{
    s.admin.exec(QStringLiteral("DELETE FROM CFGAGNCY"));
    TQvIPCameraSettings cameras(access.get());
    EXPECT_TRUE(cameras.AgencyKey().isEmpty());
    // Adding changes only memory and raises nothing; the missing agency is reported by
    // CommitChanges(), before a row is written.
    cameras.AddCameraAndMark(QStringLiteral("Orphan Cam"));
    EXPECT_THROW(cameras.CommitChanges(), EIPCameraError);
    EXPECT_EQ(cameraRows(), 0);
}

TEST_F(CameraConfig, CameraNamedLikeAConnectedDeviceIsHiddenUntilTheDeviceLeaves)
{
    storeCamera(QStringLiteral("Desk Cam"), QStringLiteral("http://10.0.0.8/"));
    // Differs from the stored name only in case, which is enough for a conflict. The connected
    // device wins and the IP camera is left out of the list.
    auto w = window({device(QStringLiteral("desk cam"))});
    w->show();
    EXPECT_TRUE(prompt.texts().contains(QStringLiteral(
        "A name conflict has been found between a camera connected to the computer and an IP Camera named [Desk Cam]. "
        "Please rename the IP Camera to make it available for use.")));
    TfrmVideoCaptureConfig &d = w->VideoCaptureConfig();
    EXPECT_EQ(d.VideoDevices(), (QStringList{QStringLiteral("desk cam"), TfrmVideoCaptureConfig::kAddIpCamera}));
    // Unplugging while the window is open refreshes the list, and with the conflict gone the
    // stored camera shows up under its own spelling.
    system->setDevices({});
    EXPECT_EQ(d.VideoDevices(), (QStringList{QStringLiteral("Desk Cam"), TfrmVideoCaptureConfig::kAddIpCamera}));
    w->reject();
}

TEST_F(CameraConfig, EachComputerKeepsItsOwnChoiceAndAFreshOneGetsTheDefaults)
{
    OtherDesk desk;
    // The replacement system keeps working in the folder of the test site; only the computer name
    // differs.
    desk.folder = s.system.folder;
    accesstest::SystemScope scope(desk);
    for (const QString &computer : {QStringLiteral("DESK-A"), QStringLiteral("DESK-B")}) {
        desk.name = computer;
        TQvVideoSettingsSharedIni store(mastCfg.get());
        store.Load();
        // On the second pass DESK-A has already saved 180, so getting 90 here shows that DESK-B
        // does not see its neighbour's row.
        EXPECT_EQ(store.RotationAngle(), 90);
        EXPECT_EQ(store.VideoSizeName(), QStringLiteral("640x480"));
        EXPECT_EQ(store.VideoDeviceName(), QString());
        store.SetVideoDeviceName(computer + QStringLiteral(" Cam"));
        // Neither angle is the default of 90, so a value read back cannot be mistaken for the
        // fallback.
        store.SetRotationAngle(computer == QStringLiteral("DESK-A") ? 180 : 270);
        store.Save();
    }
    EXPECT_EQ(setting(QStringLiteral("VideoDeviceName"), QStringLiteral("DESK-A")), QStringLiteral("DESK-A Cam"));
    EXPECT_EQ(setting(QStringLiteral("VideoDeviceName"), QStringLiteral("DESK-B")), QStringLiteral("DESK-B Cam"));
    desk.name = QStringLiteral("DESK-A");
    TQvVideoSettingsSharedIni again(mastCfg.get());
    again.Load();
    EXPECT_EQ(again.RotationAngle(), 180);
}

TEST_F(CameraConfig, IpCameraFromALoopbackServerPreviewsFreezesAndKeepsItsAngle)
{
    testsupport::MjpegServer server(QSize(320, 240), QStringLiteral("viewer"), QStringLiteral("Cam-Pass9"));
    // The camera is stored at 180 while the workstation has no angle and falls back to 90, so the
    // check below can tell which one is used.
    storeCamera(QStringLiteral("Sally Port"), server.url(), QStringLiteral("viewer"), QStringLiteral("Cam-Pass9"), 180);
    storeSetting(QStringLiteral("VideoDeviceName"), QStringLiteral("Sally Port"));
    TQvVideoSettingsSharedIni store(mastCfg.get());
    auto w = window({device(QStringLiteral("Desk Cam"))});
    w->SetSettingsStorage(&store);
    w->show();
    EXPECT_TRUE(w->VideoCaptureConfig().IsIpCamera());
    EXPECT_EQ(w->RotationAngle(), 180) << "the camera's own angle";
    // Frames come over the network, so the test waits for the first one. Source() is tested first
    // because it can be null.
    ASSERT_TRUE(waitFor([&] { return w->Source() && !w->Source()->lastFrame().isNull(); }))
        << qPrintable(w->Source() ? w->Source()->errorString() : QString());
    EXPECT_EQ(system->opened(), 0) << "no local device was opened";
    EXPECT_EQ(server.authorizations().last(), "Basic " + QByteArray("viewer:Cam-Pass9").toBase64());

    // A quarter turn: 180 + 90 = 270. It goes to the camera's row without waiting for the window
    // to close.
    w->RotateRight();
    EXPECT_EQ(s.admin.scalar(QStringLiteral("SELECT RotationAngle FROM CfgIPCamera")).toInt(), 270) << "written at once";
    ASSERT_TRUE(waitFor([&] { return w->Source() && !w->Source()->lastFrame().isNull(); }));
    w->Freeze();
    // At 270 degrees the 320x240 frame stands upright, so width and height change places.
    EXPECT_EQ(w->Picture().size(), QSize(240, 320));
    w->reject();
    EXPECT_EQ(s.admin.scalar(QStringLiteral("SELECT RotationAngle FROM CfgIPCamera")).toInt(), 270);
    EXPECT_EQ(setting(QStringLiteral("RotationAngle")), QStringLiteral("90")) << "the workstation keeps its own angle";
}

TEST_F(CameraConfig, ChoiceMadeInTheDialogSwitchesTheWindowsCamera)
{
    testsupport::MjpegServer server(QSize(160, 120));
    storeCamera(QStringLiteral("Lobby"), server.url());
    auto w = window({device(QStringLiteral("Front Cam")), device(QStringLiteral("Side Cam"), QSize(800, 600))});
    w->show();
    EXPECT_EQ(system->lastDeviceOpened(), QStringLiteral("Front Cam"));
    QString choice;
    // Runs in place of showing the dialog to a user. It captures choice by reference, so each
    // VideoConfiguration() call uses the name assigned just before it.
    w->ShowConfig = [&](TfrmVideoCaptureConfig &d) {
        d.Prepare();
        const int i = d.VideoDevices().indexOf(choice);
        d.cbVideoDevice->setCurrentIndex(i);
        d.DeviceListChanged(i);
        if (!d.IsIpCamera()) {
            EXPECT_EQ(d.VideoSizes(), (QStringList{QStringLiteral("800x600"), QStringLiteral("320x240")})) << "the device's own sizes";
            // Index 1 is 320x240 in the list above, the size the device must then be opened with.
            d.SetVideoSize(1);
        }
        d.accept();
        return d.result();
    };
    choice = QStringLiteral("Side Cam");
    w->VideoConfiguration();
    EXPECT_EQ(system->lastDeviceOpened(), QStringLiteral("Side Cam"));
    EXPECT_EQ(system->lastFormatOpened().size, QSize(320, 240));

    const int opened = system->opened();
    choice = QStringLiteral("Lobby");
    w->VideoConfiguration();
    EXPECT_EQ(system->opened(), opened) << "an IP camera opens no local device";
    // Only the server sends 160x120, so this size proves that the picture comes from the IP
    // camera.
    ASSERT_TRUE(waitFor([&] { return w->Source() && w->Source()->frameSize() == QSize(160, 120); }));
    w->DisplayVideoCardInformation();
    EXPECT_EQ(prompt.texts().last(), QStringLiteral("IP Camera: Lobby"));
    w->reject();
}

/*
 * Follows the capture window from opening a camera to handing over a JPEG picture, using generated
 * cameras with chosen names and sizes. A test builds the window, may attach a settings store
 * before showing it, and waits for a frame or a failure before it goes on. Freeze holds the
 * current picture, Live drops it again, and Save accepts the window with the JPEG. Hiding the
 * window writes the settings back, so stored values are checked after reject().
 */
#include "tests/devices/CameraSite.h"

#include "devices/fmScanImage.h"
#include "foundation/utJailDateTimeLib.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>

using cameratest::CameraSite;
using State = plat::VideoSource::State;

namespace {

class CaptureWindow : public CameraSite {
protected:
    // Shows the window and waits for its camera to deliver (or fail).
    void showAndWait(TfrmVideoFrameCapture &w)
    {
        w.show();
        // Three things end the wait: no source at all, a source that is down, or a first frame.
        // Without the first two, a broken camera would end only in a timeout.
        ASSERT_TRUE(waitFor([&] {
            return !w.Source() || w.Source()->state() == State::Down || !w.Source()->lastFrame().isNull();
        }));
    }
};

} // namespace

TEST_F(CaptureWindow, RotationComesFromTheStoreAndOnlyRightAnglesStay)
{
    struct Case {
        const char *name;
        // False leaves the window without any settings object. It then starts at 0, not at the 90
        // that an empty store gives.
        bool store;
        QString stored; // empty: no row
        int expected;
    };
    const QList<Case> cases = {
        {"no store: unrotated", false, {}, 0},
        {"fresh workstation: 90", true, {}, 90},
        {"270 stays", true, QStringLiteral("270"), 270},
        {"0 stays", true, QStringLiteral("0"), 0},
        {"45 acts as 90", true, QStringLiteral("45"), 90},
        {"not a number: the default", true, QStringLiteral("ninety"), 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case saved its angle when its window was hidden, and that row would hide
        // the "no row" case.
        s.admin.exec(QStringLiteral("DELETE FROM SharedINI"));
        if (!c.stored.isEmpty()) storeSetting(QStringLiteral("RotationAngle"), c.stored);
        TQvVideoSettingsSharedIni store(mastCfg.get());
        auto w = window({device(QStringLiteral("Desk Cam"))});
        if (c.store) w->SetSettingsStorage(&store);
        showAndWait(*w);
        EXPECT_EQ(w->RotationAngle(), c.expected);
        // The live picture is turned: 640x480 stands up at 90 and 270.
        const QSize shown = w->vidVideo->frame().size();
        // The remainder is 90 for both 90 and 270, which selects the upright size, and 0 for 0.
        EXPECT_EQ(shown, c.expected % 180 ? QSize(480, 640) : QSize(640, 480));
        w->reject();
        if (c.store) {
            // The angle in use is saved, not the text found: a stored 45 or "ninety" reads 90
            // afterwards.
            EXPECT_EQ(setting(QStringLiteral("RotationAngle")), QString::number(c.expected)) << "saved on hiding";
        }
    }
}

TEST_F(CaptureWindow, StoredDeviceIsFoundInAnyCaseAndOneNotConnectedFallsBackToTheFirst)
{
    // Each pair is the stored name and the device that must open: a match in other letter case, a
    // device that is not connected, and no choice at all.
    for (auto [stored, opened] : {std::pair{QStringLiteral("side cam"), QStringLiteral("Side Cam")},
                                  std::pair{QStringLiteral("Unplugged Cam"), QStringLiteral("Front Cam")},
                                  std::pair{QString(), QStringLiteral("Front Cam")}}) {
        SCOPED_TRACE(qPrintable(stored));
        s.admin.exec(QStringLiteral("DELETE FROM SharedINI"));
        storeSetting(QStringLiteral("VideoDeviceName"), stored);
        storeSetting(QStringLiteral("VideoSize"), QStringLiteral("320x240"));
        TQvVideoSettingsSharedIni store(mastCfg.get());
        auto w = window({device(QStringLiteral("Front Cam")), device(QStringLiteral("Side Cam"))});
        w->SetSettingsStorage(&store);
        showAndWait(*w);
        EXPECT_EQ(system->lastDeviceOpened(), opened);
        // The stored size applies to the fallback device too, not just to the one it was chosen
        // for.
        EXPECT_EQ(system->lastFormatOpened().size, QSize(320, 240));
        EXPECT_EQ(w->VideoDeviceName(), opened) << "the choice names the device in use";
        w->reject();
        EXPECT_EQ(setting(QStringLiteral("VideoSize")), QStringLiteral("320x240"));
    }
}

TEST_F(CaptureWindow, CameraThatIsDownIsToldAndTheWindowStaysLive)
{
    for (bool anyDevice : {true, false}) {
        SCOPED_TRACE(anyDevice ? "device down" : "no device at all");
        // Notices of the previous round would otherwise satisfy the check below.
        prompt.clear();
        // The last argument makes the generated device fail; the other branch lists no device, and
        // both must end in the same notice.
        auto w = window(anyDevice ? QList{device(QStringLiteral("Broken Cam"), QSize(640, 480), true)}
                                  : QList<plat::GeneratedVideoSystem::Device>{});
        showAndWait(*w);
        EXPECT_TRUE(prompt.texts().contains(TfrmVideoFrameCapture::kCameraDown)) << qPrintable(prompt.texts().join(u'|'));
        EXPECT_FALSE(w->actFreeze->isEnabled());
        prompt.clear();
        w->Freeze();
        // Freezing without a picture repeats the notice exactly once and changes nothing else:
        // Live stays checked and Save stays off.
        EXPECT_EQ(prompt.texts(), QStringList{TfrmVideoFrameCapture::kCameraDown});
        EXPECT_TRUE(w->actLive->isChecked());
        EXPECT_EQ(w->pgcVideo->currentWidget(), w->vidVideo);
        EXPECT_FALSE(w->actSave->isEnabled());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->JPEGImage(), nullptr);
        w->reject();
    }
}

TEST_F(CaptureWindow, FrozenFrameIsSavedAsJpegAndEscCancelsWithoutAPicture)
{
    auto w = window({device(QStringLiteral("Desk Cam"), QSize(640, 480))});
    showAndWait(*w);
    // No store is attached, so the angle starts at 0 and one turn gives 90.
    w->RotateRight();
    EXPECT_EQ(w->RotationAngle(), 90);
    // Freeze needs a picture, so a frame has to be there first.
    ASSERT_TRUE(waitFor([&] { return !w->Source()->lastFrame().isNull(); }));
    w->Freeze();
    EXPECT_EQ(w->pgcVideo->currentWidget(), w->imgCaptured);
    EXPECT_TRUE(w->actSave->isEnabled());
    EXPECT_FALSE(w->actVideoConfiguration->isEnabled()) << "Config is off while frozen";
    EXPECT_TRUE(w->Source()->paused());
    w->Live();
    EXPECT_FALSE(w->actSave->isEnabled());
    EXPECT_TRUE(w->actVideoConfiguration->isEnabled());
    w->Freeze();
    w->Save();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    const plat::JpegImage *jpeg = w->JPEGImage();
    ASSERT_NE(jpeg, nullptr);
    // Decoded from the JPEG bytes themselves: the 640x480 frame turned by 90 degrees must be
    // stored as 480x640.
    EXPECT_EQ(plat::JpegImage::decode(jpeg->data()).size(), QSize(480, 640));

    auto cancelled = window({device(QStringLiteral("Desk Cam"))});
    showAndWait(*cancelled);
    QTest::keyClick(cancelled.get(), Qt::Key_Escape);
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    EXPECT_EQ(cancelled->JPEGImage(), nullptr);
}

TEST_F(CaptureWindow, FrontalModeGuidesPanesAndCropsToTheGuide)
{
    struct Case {
        QSize picture;
        QRect guide;
        bool compliant;
    };
    // The guide is the largest centred 4:5 area. For 640x480 the width is 480 * 4 / 5 = 384 and
    // the left edge (640 - 384) / 2 = 128. For the upright 720x1280 the width is the limit: the
    // height is 720 * 5 / 4 = 900 and the top (1280 - 900) / 2 = 190. Compliance depends on the
    // guide's size, since all three have the same shape.
    const QList<Case> cases = {
        {QSize(640, 480), QRect(128, 0, 384, 480), false},
        {QSize(1280, 720), QRect(352, 0, 576, 720), true},
        {QSize(720, 1280), QRect(0, 190, 720, 900), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height())));
        auto w = window({device(QStringLiteral("Mug Cam"), c.picture)});
        w->SetAnsiNistFrontal(true);
        w->resize(1366, 768);
        showAndWait(*w);
        // The guide is measured in pixels of the picture, not of the resized window.
        EXPECT_EQ(w->Guide().Rect, c.guide);
        EXPECT_EQ(w->pnlResolution->text(), QStringLiteral(" Resolution: %1x%2").arg(c.guide.width()).arg(c.guide.height()));
        EXPECT_EQ(w->pnlAspectRatio->text(), QStringLiteral(" Aspect Ratio: 0.80"));
        EXPECT_EQ(w->pnlCompliant->text(), QStringLiteral(" ANSI/NIST Compliant: %1").arg(c.compliant ? "Yes" : "No"));
        EXPECT_EQ(w->pnlCompliant->font().bold(), !c.compliant);
        EXPECT_EQ(w->pnlCompliant->palette().color(QPalette::WindowText), c.compliant ? QColor(Qt::black) : QColor(Qt::red));
        // The hatched bands lie outside the guide; the guide itself is left clear.
        const QImage shown = TVideoView::withGuide(w->Source()->lastFrame());
        // Brought to RGB32 so that pixel values can be compared with the drawn copy.
        const QImage plain = w->Source()->lastFrame().convertToFormat(QImage::Format_RGB32);
        const QRect before = w->Guide().BandBefore(c.picture);
        int changed = 0;
        // Samples every third pixel of the band before the guide. Hatching leaves gaps, so some
        // changed pixels are enough. QRect's right() and bottom() are the last pixels inside,
        // hence <=.
        for (int x = before.left(); x <= before.right(); x += 3)
            for (int y = before.top(); y <= before.bottom(); y += 3) changed += shown.pixel(x, y) != plain.pixel(x, y);
        EXPECT_GT(changed, 0);
        // A point a few pixels inside the corner, clear of the guide's edge.
        EXPECT_EQ(shown.pixel(c.guide.left() + 7, c.guide.top() + 5), plain.pixel(c.guide.left() + 7, c.guide.top() + 5));
        w->Freeze();
        EXPECT_EQ(w->Picture().size(), c.guide.size()) << "the picture holds only the guide";
        w->reject();
    }
}

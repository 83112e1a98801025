/*
 * Runs the wave player against a generated audio device, whose feed and advance calls stand for
 * recorded and played time, so sound hardware is not needed. Positions and lengths are in
 * milliseconds, while the device handles raw PCM bytes. The last test uses the real Qt device and
 * only has meaning on a machine without sound hardware.
 */
#include "platform/devices/WavePlayer.h"
#include "platform/devices/QtAudioDevice.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using plat::WavePlayer;

namespace {

// The order of the members matters: file is built from dir, and player holds a pointer to device.
// Destruction runs in reverse, so the player goes before its device and the directory last.
struct PlayerFixture {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("sound.wav"));
    plat::GeneratedAudioDevice device;
    WavePlayer player{&device};

    PlayerFixture()
    {
        // A valid file with no samples gives the player something to open, with a length of zero.
        plat::writeWaveFile(file, {plat::PcmFormat{22050, 1, 8}, {}});
        EXPECT_TRUE(player.open(file)) << player.errorString().toStdString();
    }
};

} // namespace

TEST(WavePlayer, RecordsAppendsPlaysAndSaves)
{
    PlayerFixture f;
    EXPECT_EQ(f.player.length(), 0);
    ASSERT_TRUE(f.player.record());
    EXPECT_EQ(f.player.mode(), WavePlayer::Mode::Recording);
    f.device.feed(1000);
    f.player.stop();
    EXPECT_EQ(f.player.length(), 1000);
    EXPECT_FALSE(f.device.capturing());

    // Appending at the end keeps what was there.
    const QByteArray first = f.player.wave().pcm;
    // Recording starts at the current position, so it is moved to the end first to append.
    f.player.setPosition(f.player.length());
    ASSERT_TRUE(f.player.record());
    f.device.feed(500);
    f.player.stop();
    EXPECT_EQ(f.player.length(), 1500);
    EXPECT_TRUE(f.player.wave().pcm.startsWith(first));

    // Playing from a position: the device gets the rest; pausing keeps the place.
    f.player.setPosition(1000);
    ASSERT_TRUE(f.player.play());
    // From 1000 to 1500 ms is half a second, which at 22050 one-byte frames a second makes 11025
    // bytes.
    EXPECT_EQ(f.device.lastPlayed().size(), 22050 / 2);
    f.device.advance(200);
    EXPECT_EQ(f.player.position(), 1200);
    f.player.pause();
    EXPECT_EQ(f.player.mode(), WavePlayer::Mode::Paused);
    EXPECT_EQ(f.player.position(), 1200);
    // The spy is created after the pause, so it counts only what resumed playback sends. The
    // remaining 300 ms bring the position from 1200 to the end at 1500, which notifies once and
    // stops.
    QSignalSpy done(&f.player, &WavePlayer::notify);
    f.player.play();
    f.device.advance(300);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(f.player.mode(), WavePlayer::Mode::Stopped);

    ASSERT_TRUE(f.player.save());
    plat::WaveData saved;
    // Reading the file back from disk shows that save() wrote the appended recording and not just
    // the empty start.
    ASSERT_TRUE(plat::readWaveFile(f.file, saved));
    EXPECT_EQ(saved.pcm, f.player.wave().pcm);
}

TEST(WavePlayer, DeviceThatRefusesOrGoesQuietIsReported)
{
    PlayerFixture f;
    f.device.setStartError(QStringLiteral("no microphone"));
    EXPECT_FALSE(f.player.record());
    EXPECT_EQ(f.player.errorString(), QStringLiteral("no microphone"));
    EXPECT_EQ(f.player.mode(), WavePlayer::Mode::Stopped);

    // A device that delivers nothing is stopped after the time-out.
    f.device.setStartError({});
    // Set before record() so the short limit covers this recording. No feed() follows, which makes
    // the device the silent one.
    f.player.setDeviceTimeout(50);
    QSignalSpy failed(&f.player, &WavePlayer::failed);
    ASSERT_TRUE(f.player.record());
    // Waiting runs the event loop, which lets the time-out fire; 2000 ms leaves ample room over
    // the 50 ms limit.
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_EQ(f.player.mode(), WavePlayer::Mode::Stopped);
    EXPECT_FALSE(f.device.capturing());

    // A failed open also gives up the file opened before, so playing is refused afterwards.
    EXPECT_FALSE(f.player.open(f.dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_EQ(f.player.mode(), WavePlayer::Mode::NotReady);
    EXPECT_FALSE(f.player.play());
}

TEST(QtAudioDevice, MissingHardwareIsRefusedAtOnce)
{
    // Either kind of device would make one of the refusals below untrue, so both lists must be
    // empty.
    if (!QMediaDevices::audioInputs().isEmpty() || !QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has sound devices";
    plat::QtAudioDevice device;
    EXPECT_FALSE(device.startCapture({22050, 1, 8}));
    EXPECT_EQ(device.errorString(), QStringLiteral("No sound input device was found."));
    EXPECT_FALSE(device.startPlayback({22050, 1, 8}, QByteArray(100, '\x80')));
    EXPECT_EQ(device.errorString(), QStringLiteral("No sound output device was found."));
}

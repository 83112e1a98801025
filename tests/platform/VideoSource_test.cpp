/*
 * Exercises the camera sources: first the static helpers that cut a multipart stream into
 * pictures, then whole sources run against local test servers, and last the generated source that
 * needs no network. Sources work through the event loop, so the tests start one and poll its state
 * with waitFor before they look at frames, errors or what the server recorded.
 */
#include "platform/devices/MjpegVideoSource.h"
#include "platform/devices/VideoSource.h"
#include "tests/support/MjpegServer.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using plat::MjpegVideoSource;
using plat::VideoSource;

namespace {

// Waits for `done`; the limit only keeps a source that never gets there from
// hanging the run.
bool waitFor(const std::function<bool()> &done, int ms = 60000)
{
    // Events are processed while waiting, which the sources and the in-process servers both need
    // to make progress. The result is false when the limit passes first.
    return QTest::qWaitFor(done, ms);
}

} // namespace

TEST(MjpegParts, WholePartsAreTakenWithOrWithoutLengthAndTheRestWaits)
{
    const QByteArray boundary = "frame";
    // The stream is what has arrived so far, parts are the pictures expected from it, and left is
    // what must stay buffered for the next read.
    struct Case {
        const char *name;
        QByteArray stream;
        QList<QByteArray> parts;
        QByteArray left;
    };
    // A part without a length is complete only once the next marker arrives, so "de" stays in the
    // buffer along with its own marker. With a length of 9, "--frameAB" is taken as picture data
    // although it begins like a marker. Bytes ahead of the first marker, such as "junk", are
    // dropped.
    const QList<Case> cases = {
        {"length given", "--frame\r\nContent-Length: 3\r\n\r\nabc\r\n--frame\r\nContent-Length: 2\r\n\r\nxy", {"abc", "xy"}, {}},
        {"no length: ends at the next marker", "--frame\r\n\r\nabc\r\n--frame\r\n\r\nde", {"abc"}, "--frame\r\n\r\nde"},
        {"length not all here yet", "--frame\r\nContent-Length: 10\r\n\r\nabc", {}, "--frame\r\nContent-Length: 10\r\n\r\nabc"},
        {"headers not complete", "junk--frame\r\nContent-Len", {}, "--frame\r\nContent-Len"},
        {"picture bytes that look like a marker are kept by the length",
         "--frame\r\nContent-Length: 9\r\n\r\n--frameAB", {"--frameAB"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // takeParts removes what it returns from the buffer it is given, so it works on a copy of
        // the constant case.
        QByteArray buffer = c.stream;
        EXPECT_EQ(MjpegVideoSource::takeParts(buffer, boundary), c.parts);
        EXPECT_EQ(buffer, c.left);
    }
    // Both the quotes and the leading dashes are stripped, because the caller passes the bare name
    // to takeParts.
    EXPECT_EQ(MjpegVideoSource::boundaryOf("multipart/x-mixed-replace; boundary=\"--myb\""), QByteArray("myb"));
    EXPECT_EQ(MjpegVideoSource::boundaryOf("multipart/x-mixed-replace;boundary=frame"), QByteArray("frame"));
    EXPECT_EQ(MjpegVideoSource::boundaryOf("image/jpeg"), QByteArray());
    // The user name and password in an address must not appear in the form meant for display.
    EXPECT_EQ(MjpegVideoSource::displayAddress(QUrl(QStringLiteral("http://u:pw@cam.local/v"))), QStringLiteral("http://cam.local/v"));
}

TEST(MjpegSource, StreamsPicturesAndAnswersTheCamerasOwnRequestForCredentials)
{
    testsupport::MjpegServer server(QSize(320, 240), QStringLiteral("viewer"), QStringLiteral("s3cret"));
    MjpegVideoSource source{QUrl(server.url()), QStringLiteral("viewer"), QStringLiteral("s3cret")};
    source.start();
    ASSERT_TRUE(waitFor([&] { return source.state() == VideoSource::State::Running; })) << qPrintable(source.errorString());
    // Running is not taken to mean that a picture is there, so the first frame is awaited
    // separately.
    ASSERT_TRUE(waitFor([&] { return !source.lastFrame().isNull(); }));
    EXPECT_EQ(source.frameSize(), QSize(320, 240));
    // This has to stop the test on failure, since last() may not be called on an empty list.
    ASSERT_FALSE(server.authorizations().isEmpty());
    EXPECT_EQ(server.authorizations().last(), "Basic " + QByteArray("viewer:s3cret").toBase64());
    source.stop();
    EXPECT_EQ(source.state(), VideoSource::State::Stopped);
}

TEST(MjpegSource, EveryFailureEndsDownInTimeWithoutWaiting)
{
    testsupport::MjpegServer guarded(QSize(64, 48), QStringLiteral("viewer"), QStringLiteral("right"));
    testsupport::MjpegServer stalled(QSize(64, 48));
    stalled.freeze();
    // Listening briefly obtains a free port from the system. The port is read before closing, as
    // it is gone afterwards, and the address then leads to a port where nothing listens.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QString closedUrl = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    struct Case {
        const char *name;
        QString url, user, password;
    };
    const QList<Case> cases = {
        {"wrong password", guarded.url(), QStringLiteral("viewer"), QStringLiteral("wrong")},
        {"no credentials", guarded.url(), {}, {}},
        {"nothing listens", closedUrl, {}, {}},
        {"no picture comes", stalled.url(), {}, {}},
        {"not an http address", QStringLiteral("file:///etc/passwd"), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MjpegVideoSource source{QUrl(c.url), c.user, c.password};
        // Set before start() so that it applies to this attempt; the stalled camera would
        // otherwise hold the test for the default time.
        source.setStartTimeout(500);
        source.start();
        EXPECT_TRUE(waitFor([&] { return source.state() == VideoSource::State::Down; }));
        // This is the password of the first case, which must not be repeated in the error text.
        EXPECT_FALSE(source.errorString().contains(QStringLiteral("wrong")));
        EXPECT_TRUE(source.lastFrame().isNull());
    }
}

TEST(MjpegSource, CredentialsGoOnlyToTheConfiguredCamera)
{
    // This server accepts the very credentials the source holds, so sending them after the
    // redirect would be visible here as an authorization or a stream.
    testsupport::MjpegServer elsewhere(QSize(64, 48), QStringLiteral("viewer"), QStringLiteral("s3cret"));
    testsupport::MjpegServer camera(QSize(64, 48));
    camera.redirectTo(elsewhere.url());
    MjpegVideoSource source{QUrl(camera.url()), QStringLiteral("viewer"), QStringLiteral("s3cret")};
    source.start();
    // The source must have given up before the counts are read, or they could be zero merely
    // because nothing had happened yet.
    EXPECT_TRUE(waitFor([&] { return source.state() == VideoSource::State::Down; }));
    EXPECT_TRUE(elsewhere.authorizations().isEmpty());
    EXPECT_EQ(elsewhere.streams(), 0);
}

TEST(GeneratedSource, RunsPausesAndGoesDownWhenBroken)
{
    plat::GeneratedVideoSource source(QSize(64, 48));
    source.setInterval(5);
    source.start();
    ASSERT_TRUE(waitFor([&] { return source.state() == VideoSource::State::Running; }));
    source.pause();
    const QImage held = source.lastFrame();
    // Six times the 5 ms interval, long enough for a source that ignored the pause to have
    // produced new pictures.
    QTest::qWait(30);
    EXPECT_EQ(source.lastFrame(), held) << "paused: the last picture stays";
    source.resume();
    source.breakDown();
    // Checked without waiting: the breakdown takes effect within the call.
    EXPECT_EQ(source.state(), VideoSource::State::Down);
    source.start();
    EXPECT_TRUE(waitFor([&] { return source.state() == VideoSource::State::Down; })) << "a broken camera stays down";
}

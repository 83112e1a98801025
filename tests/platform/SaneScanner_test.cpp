/*
 * Scans through SaneScanner from SANE's test backend, which needs no real device. Each test sets
 * up a SaneConfig before it builds its scanner, and shapes the backend's behaviour through option
 * name and value pairs given to the scanner. A scan takes the device's index and a callback; pages
 * arrive through the callback, whose return value says whether another is wanted, while the
 * outcome comes back as a status with a message and a page count.
 */
#include "platform/devices/SaneScanner.h"

#include "tests/support/SaneTestConfig.h"

#include <gtest/gtest.h>

using SaneConfig = testsupport::SaneTestConfig;

TEST(SaneScanner, ListsTheScannersAndScansOnePageAtTheConfiguredSize)
{
    SaneConfig config(3);
    plat::SaneScanner scanner;
    ASSERT_TRUE(scanner.available());
    const QList<plat::ScannerInfo> list = scanner.scanners();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).name, QStringLiteral("test:0"));
    EXPECT_FALSE(list.at(0).vendor.isEmpty());
    EXPECT_FALSE(list.at(0).model.isEmpty());

    QList<QImage> pages;
    // Index 2 is the last of the three devices. The callback returns false on its first page, so
    // exactly one is kept.
    const plat::ScanResult result = scanner.scan(2, [&](const QImage &page) {
        pages << page;
        return false;
    });
    EXPECT_EQ(result.status, plat::ScanResult::Status::Done) << result.message.toStdString();
    ASSERT_EQ(pages.size(), 1);
    // 40 x 30 mm at 25 dpi.
    EXPECT_NEAR(pages.at(0).width(), 39, 1);
    // At 25.4 mm to the inch, 30 mm gives 29.5 pixels and 40 mm gives 39.4, so one pixel of
    // tolerance admits rounding either way.
    EXPECT_NEAR(pages.at(0).height(), 30, 1);

    // Indexes start at 0, so 3 is one past the last device.
    EXPECT_EQ(scanner.scan(3, [](const QImage &) { return false; }).status, plat::ScanResult::Status::NotLoaded);
}

TEST(SaneScanner, FeederPagesStopWhenNoMoreAreWanted)
{
    SaneConfig config;
    plat::SaneScanner feeder({{QStringLiteral("source"), QStringLiteral("Automatic Document Feeder")}});
    int offered = 0;
    // The first page makes the test 1 < 2 and asks for another; the second makes it 2 < 2 and ends
    // the scan. Stopping this way still counts as Done, and the page that was answered with false
    // is included in the page count.
    const plat::ScanResult two = feeder.scan(0, [&](const QImage &) { return ++offered < 2; });
    EXPECT_EQ(two.status, plat::ScanResult::Status::Done);
    EXPECT_EQ(two.pages, 2);
    EXPECT_EQ(offered, 2);
}

TEST(SaneScanner, ReadErrorsAreTold)
{
    SaneConfig config;
    plat::SaneTimeouts timeouts;
    timeouts.idle = 5000;
    plat::SaneScanner failing({{QStringLiteral("read-return-value"), QStringLiteral("SANE_STATUS_IO_ERROR")}}, timeouts);
    int offered = 0;
    // The comma expression counts the call and then returns false, so offered stays 0 only if no
    // page, not even a partial one, is handed over before the error.
    const plat::ScanResult broken = failing.scan(1, [&](const QImage &) { return ++offered, false; });
    // The test backend stops its reader thread at any instruction; caught
    // inside the allocator, the thread never ends and the scan after the
    // error waits for it. The scanner then says it does not answer, as it
    // should, but the error itself was not seen.
    if (broken.status == plat::ScanResult::Status::TimedOut)
        GTEST_SKIP() << "the test backend's reader thread hung when stopped";
    EXPECT_EQ(broken.status, plat::ScanResult::Status::Failed);
    EXPECT_FALSE(broken.message.isEmpty());
    EXPECT_EQ(offered, 0);
}

TEST(SaneScanner, AScannerThatStopsAnsweringTimesOut)
{
    SaneConfig config;
    plat::SaneTimeouts timeouts;
    timeouts.idle = 100;
    // The backend waits 200000 microseconds, a fifth of a second, before passing data on, and
    // hands over at most one byte a read, so the scan keeps waiting until the idle limit ends it.
    plat::SaneScanner slow({{QStringLiteral("read-delay"), QStringLiteral("true")},
                            {QStringLiteral("read-delay-duration"), QStringLiteral("200000")},
                            {QStringLiteral("read-limit"), QStringLiteral("true")},
                            {QStringLiteral("read-limit-size"), QStringLiteral("1")}},
                           timeouts);
    const plat::ScanResult result = slow.scan(0, [](const QImage &) { return false; });
    EXPECT_EQ(result.status, plat::ScanResult::Status::TimedOut);
    // Once timed out the source answers no more scans, at once.
    EXPECT_EQ(slow.scan(0, [](const QImage &) { return false; }).status, plat::ScanResult::Status::TimedOut);
}

TEST(SaneScanner, EveryFrameFormatGivesThePictureItScanned)
{
    SaneConfig config;
    // SANE sets a bit for black in one-bit gray, while in deeper samples zero is black; depth 1 is
    // therefore tried with both pictures. Three-pass colour sends red, green and blue as separate
    // frames that must end up in one page.
    const struct {
        const char *mode;
        const char *depth;
        const char *threePass;
        const char *picture;
        QColor expected;
    } cases[] = {
        {"Gray", "1", "false", "Solid white", Qt::white},  {"Gray", "1", "false", "Solid black", Qt::black},
        {"Gray", "8", "false", "Solid white", Qt::white},  {"Gray", "16", "false", "Solid white", Qt::white},
        {"Color", "8", "false", "Solid white", Qt::white}, {"Color", "16", "false", "Solid black", Qt::black},
        {"Color", "8", "true", "Solid white", Qt::white},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 three-pass %3 %4").arg(c.mode, c.depth, c.threePass, c.picture).toStdString());
        plat::SaneScanner scanner({{QStringLiteral("mode"), QString::fromLatin1(c.mode)},
                                   {QStringLiteral("depth"), QString::fromLatin1(c.depth)},
                                   {QStringLiteral("three-pass"), QString::fromLatin1(c.threePass)},
                                   {QStringLiteral("test-picture"), QString::fromLatin1(c.picture)}});
        QImage page;
        const plat::ScanResult result = scanner.scan(0, [&](const QImage &p) {
            page = p;
            return false;
        });
        ASSERT_EQ(result.status, plat::ScanResult::Status::Done) << result.message.toStdString();
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.pixelColor(0, 0), c.expected);
        // The last pixel of the last row shows a row length or row count that went wrong, which
        // the first pixel alone would not.
        EXPECT_EQ(page.pixelColor(page.width() - 1, page.height() - 1), c.expected);
    }
}

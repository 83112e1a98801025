/*
 * Checks the centred 4:5 guide laid over a camera picture, the bands and face lines derived from
 * it, and how a stored rotation is read.
 */
#include "devices/fmVideoFrameCapture.h"
#include "devices/utFaceGuide.h"

#include <gtest/gtest.h>

TEST(FaceGuide, LargestCentredFourByFiveRectangleAndItsCompliance)
{
    struct Case {
        QSize picture;
        QRect guide;
        bool compliant;
    };
    // The tighter side decides: 640x480 gives width 480 * 4 / 5 = 384 and x (640 - 384) / 2 = 128,
    // while 720x1280 gives height 720 * 5 / 4 = 900 and y 190. An odd remainder rounds down, so
    // (1000 - 599) / 2 is 200.
    const QList<Case> cases = {
        {QSize(640, 480), QRect(128, 0, 384, 480), false},  // wide enough, too small
        {QSize(1280, 720), QRect(352, 0, 576, 720), true},
        {QSize(720, 1280), QRect(0, 190, 720, 900), true},   // tall: bands above and below
        {QSize(480, 600), QRect(0, 0, 480, 600), true},      // exactly the smallest
        {QSize(479, 1000), QRect(0, 200, 479, 599), false},  // 599 = 598.75 rounded
        {QSize(2, 100), QRect(0, 49, 2, 2), false},          // 2.5 goes to the even 2
        {QSize(6, 100), QRect(0, 46, 6, 8), false},          // 7.5 goes to the even 8
        {QSize(0, 480), QRect(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height())));
        const TQvFaceGuide g = TQvFaceGuide::For(c.picture);
        EXPECT_EQ(g.Rect, c.guide);
        EXPECT_EQ(g.Compliant, c.compliant);
    }
    const TQvFaceGuide wide = TQvFaceGuide::For(QSize(640, 480));
    EXPECT_EQ(wide.BandBefore(QSize(640, 480)), QRect(0, 0, 128, 480));
    EXPECT_EQ(wide.BandAfter(QSize(640, 480)), QRect(512, 0, 128, 480));
    const TQvFaceGuide tall = TQvFaceGuide::For(QSize(720, 1280));
    EXPECT_EQ(tall.BandBefore(QSize(720, 1280)), QRect(0, 0, 720, 190));
    EXPECT_EQ(tall.BandAfter(QSize(720, 1280)), QRect(0, 1090, 720, 190));
    // The eyes lie 45% down the guide (405 of 900), the ears at a quarter and three quarters of
    // its width (96 and 288 of 384), counted from the guide's own corner.
    EXPECT_EQ(tall.EyesY(), 190 + 405);
    EXPECT_EQ(wide.RightEarX(), 128 + 96);
    EXPECT_EQ(wide.LeftEarX(), 128 + 288);
}

TEST(FaceGuide, OnlyRightAnglesTurnTheCamera)
{
    // A value outside the four right angles becomes 90, not its remainder: 360 is not read as 0.
    const QList<std::pair<int, int>> cases = {{0, 0}, {90, 90}, {180, 180}, {270, 270}, {45, 90}, {-90, 90}, {360, 90}};
    for (auto [stored, used] : cases)
        EXPECT_EQ(NormalizedRotation(stored), used) << stored;
}

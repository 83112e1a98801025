/*
 * Codes small single-colour pictures to JPEG bytes and back, and checks what a JpegImage holds
 * after good, unreadable and empty input.
 */
#include "platform/os/JpegImage.h"

#include <gtest/gtest.h>

TEST(JpegImage, CodesColourAndGreyPicturesAndRefusesOtherBytes)
{
    QImage colour(16, 9, QImage::Format_RGB32);
    colour.fill(QColor(20, 120, 220));
    plat::JpegImage jpeg;
    jpeg.assign(colour, 95);
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_TRUE(jpeg.data().startsWith("\xFF\xD8"));
    EXPECT_EQ(jpeg.width(), 16);
    EXPECT_EQ(jpeg.height(), 9);
    const QColor c = jpeg.image().pixelColor(8, 4);
    // JPEG is lossy, so a channel may come back a little off; 8 either way is allowed.
    EXPECT_NEAR(c.blue(), 220, 8);
    EXPECT_NEAR(c.green(), 120, 8);

    QImage grey(5, 5, QImage::Format_Grayscale8);
    grey.fill(128);
    const QImage back = plat::JpegImage::decode(plat::JpegImage::encode(grey));
    EXPECT_EQ(back.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(qGray(back.pixel(2, 2)), 128, 4);

    plat::JpegImage kept;
    kept.loadFromData(jpeg.data());
    EXPECT_THROW(kept.loadFromData(QByteArray("not a picture at all")), plat::JpegError);
    EXPECT_EQ(kept.data(), jpeg.data()) << "a failed load leaves the picture as it was";
    // Empty bytes are no error, unlike unreadable ones: they clear the picture held.
    kept.loadFromData(QByteArray());
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_TRUE(kept.image().isNull());
}

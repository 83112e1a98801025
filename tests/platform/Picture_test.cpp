#include "platform/db/Dataset.h"
#include "platform/os/JpegImage.h"
#include "platform/os/Picture.h"
#include "platform/report/Report.h"
#include "tests/support/Metafile.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace plat;

namespace {

QImage filled(const QColor &colour, int w = 40, int h = 30)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A GIF of one pixel of the colour (Qt reads GIF but does not write it).
QByteArray gifOf(const QColor &c)
{
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif += char(c.red());
    gif += char(c.green());
    gif += char(c.blue());
    gif += QByteArray("\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 19);
    return gif;
}

} // namespace

// Every kind of stored picture the program meets is drawn: JPEG, PNG, BMP,
// GIF and a placeable metafile; bytes that are no picture, or too many
// pixels, give an empty picture and no error.
TEST(Pictures, EveryStoredKindIsDrawnAndTheRestIsEmpty)
{
    const QImage red = filled(QColor(220, 20, 20));
    const struct {
        const char *what;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"jpeg", JpegImage::encode(red, 95), {40, 30}},
        {"png", encoded(red, "PNG"), {40, 30}},
        {"bmp", encoded(red, "BMP"), {40, 30}},
        {"gif", gifOf(QColor(220, 20, 20)), {1, 1}},
        {"metafile", testsupport::placeableMetafile(0x000000FF), {96, 96}},
        {"garbage", QByteArray("no picture at all"), {}},
        {"broken jpeg", QByteArray("\xFF\xD8 broken", 9), {}},
        {"broken metafile", testsupport::placeableMetafile(0x000000FF).left(30), {}},
        {"empty", QByteArray(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QImage picture;
        EXPECT_NO_THROW(picture = decodePicture(c.bytes));
        if (!c.size.isValid()) {
            EXPECT_TRUE(picture.isNull());
            continue;
        }
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.size);
        const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        EXPECT_GT(centre.red(), 180);
        EXPECT_LT(centre.green(), 60);
        EXPECT_EQ(centre.alpha(), 255);
    }
    EXPECT_TRUE(decodePicture(encoded(red, "PNG"), 100).isNull()) << "more pixels than allowed";
    EXPECT_EQ(renderMetafile(testsupport::placeableMetafile(0x00FF0000), 192).size(), QSize(192, 192)) << "at the resolution asked";
    EXPECT_EQ(renderMetafile(testsupport::placeableMetafile(0x00FF0000), 96, 1000).width(), 31) << "drawn smaller than asked when too big";
}

// A report's picture item draws a field of any of those kinds; a field that is
// no picture leaves its place empty and the report goes on.
TEST(Pictures, AReportPrintsEachRowsPictureAndGoesOnPastBadOnes)
{
    Dataset rows;
    rows.addField(QStringLiteral("PIC"), DataType::Blob);
    rows.createDataSet();
    for (const QByteArray &bytes : {encoded(filled(Qt::blue), "PNG"), QByteArray("not a picture"), gifOf(Qt::green)})
        rows.appendRecord({bytes});
    report::Pipeline pipe(&rows);
    report::Report r;
    r.pipeline = &pipe;
    report::Item picture;
    picture.kind = report::Item::Kind::Picture;
    picture.rect = {0, 0, 40, 30};
    picture.pipeline = &pipe;
    picture.text = QStringLiteral("PIC");
    r.detail = {32, {picture}};
    report::Document doc;
    ASSERT_NO_THROW(doc = r.run());
    ASSERT_EQ(doc.pages.size(), 1u);
    QList<QColor> shown;
    for (const report::PageItem &i : doc.pages[0].items)
        if (i.kind == report::PageItem::Kind::Image) shown << (i.image.isNull() ? QColor() : i.image.pixelColor(0, 0));
    EXPECT_EQ(shown, (QList<QColor>{QColor(Qt::blue), QColor(), QColor(Qt::green)}));
}

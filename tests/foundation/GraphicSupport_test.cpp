/*
 * Checks how pictures in blob fields are recognised, loaded, drawn and stored, and which picture
 * files are accepted. The helpers build the stored bytes, and Blob puts them in a one-row
 * in-memory dataset whose field is wrapped in TEnhBlobField. Reading is lenient: bytes that cannot
 * be shown give an empty picture and no exception. PictureFileForStorage is strict and throws, so
 * bad bytes are stopped before they are stored.
 */
#include "foundation/GraphicSupport.h"
#include "platform/db/Dataset.h"
#include "platform/os/JpegImage.h"
#include "tests/support/Metafile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <stdexcept>

// Picture columns tell their format by their first bytes; whatever cannot be
// shown leaves the picture empty, without an error.
namespace {

QImage sample(QColor colour, int w = 40, int h = 30)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray bitmapBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Puts an 8-byte little-endian header in front: the words 1 and 0x0100, then the length of what
// follows. For 100 bytes it reads 01 00 00 01 64 00 00 00.
QByteArray withOldHeader(const QByteArray &bytes)
{
    QByteArray header(8, '\0');
    qToLittleEndian<quint16>(1, header.data());
    qToLittleEndian<quint16>(0x0100, header.data() + 2);
    qToLittleEndian<quint32>(quint32(bytes.size()), header.data() + 4);
    return header + bytes;
}

// A JPEG whose header claims a picture far beyond what is shown.
QByteArray oversizedJpeg()
{
    QByteArray bytes = plat::JpegImage::encode(sample(Qt::red, 16, 16));
    // Finds the baseline frame header. After its two marker bytes come a two-byte length and one
    // byte of precision, so offsets 5 to 8 hold height and width; filling them with ff claims
    // 65535 by 65535.
    const int sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
    EXPECT_GT(sof, 0);
    for (int i : {5, 6, 7, 8}) bytes[sof + i] = char(0xff);
    return bytes;
}

// One blob field on one row.
class Blob {
public:
    // The field must be defined before createDataSet, and the row appended before first() makes it
    // current. A temporary Blob lives to the end of its full expression, so
    // Blob(x).field().SaveToPicture(p) reads a live dataset.
    explicit Blob(const QVariant &value)
    {
        m_ds.addField(QStringLiteral("PIC"), plat::DataType::Blob);
        m_ds.createDataSet();
        m_ds.appendRecord({value});
        m_ds.first();
    }
    TEnhBlobField field() const { return TEnhBlobField(m_ds.fieldByName(QStringLiteral("PIC"))); }
    plat::Dataset &dataset() { return m_ds; }

private:
    plat::Dataset m_ds;
};

QRgb centre(const QImage &image) { return image.pixel(image.width() / 2, image.height() / 2); }

TEST(GraphicSupport, ClassIsToldByTheFirstWord)
{
    // The length is passed for the icon because its bytes contain zeros, which would end a plain
    // literal. A single "B" is too short to hold the first word, so it has no class.
    const struct {
        QByteArray bytes;
        TGraphicClass expected;
    } cases[] = {{QByteArray("\x00\x00\x01\x00", 4), TGraphicClass::Icon},
                 {QByteArray("BM...."), TGraphicClass::Bitmap},
                 {QByteArray("\xd7\xcd\xc6\x9a"), TGraphicClass::Metafile},
                 {QByteArray("\xff\xd8\xff\xe0"), TGraphicClass::Jpeg},
                 {QByteArray("\x89PNG"), TGraphicClass::None},
                 {QByteArray("B"), TGraphicClass::None},
                 {QByteArray(), TGraphicClass::None}};
    for (const auto &c : cases) EXPECT_EQ(GraphicClassOf(c.bytes), c.expected) << c.bytes.toHex().toStdString();
}

TEST(GraphicSupport, JpegShowsWithoutATypeColumnAndEmptyOrUnknownBytesClearThePicture)
{
    QImage picture;
    Blob(plat::JpegImage::encode(sample(Qt::blue))).field().SaveToPicture(picture);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(40, 30));
    // Bounds and not exact values, because JPEG compression shifts colours slightly.
    EXPECT_LT(qRed(centre(picture)), 40);
    EXPECT_GT(qBlue(centre(picture)), 200);

    // Each of these leaves a picture that was shown empty, and throws nothing.
    const QList<QVariant> unshowable{QVariant(QMetaType::fromType<QByteArray>()), QByteArray(),
                                     QByteArray("GIF89a and more"), QByteArray("\xff\xd8 not really a jpeg"),
                                     QByteArray("\x00\x00 not an icon", 14), QByteArray("\xd7\xcd\xc6\x9a metafile"),
                                     QByteArray("BM broken"), oversizedJpeg()};
    for (const QVariant &bytes : unshowable) {
        // Starts as a real picture each time, so a null result proves that it was cleared and not
        // merely left alone. Several entries have a valid signature followed by broken data, so
        // recognising the class is not enough.
        QImage shown = sample(Qt::green);
        EXPECT_NO_THROW(Blob(bytes).field().SaveToPicture(shown));
        EXPECT_TRUE(shown.isNull()) << bytes.toByteArray().left(12).toHex().toStdString();
    }
}

// A placeable metafile is drawn (libwmf), with or without the old header.
TEST(GraphicSupport, AMetafileShowsItsDrawing)
{
    const QByteArray wmf = testsupport::placeableMetafile(0x0000FF00);
    for (const QByteArray &stored : {wmf, withOldHeader(wmf)}) {
        QImage picture;
        Blob(stored).field().SaveToPicture(picture);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(96, 96));
        EXPECT_EQ(QColor(centre(picture)), QColor(0, 255, 0));
    }
}

TEST(GraphicSupport, BitmapWithTheOldHeaderLoadsTheSameAsWithout)
{
    const QByteArray plain = bitmapBytes(sample(QColor(10, 200, 30), 7, 5));
    // Both targets start as null images, so the bitmap takes the stored 7 by 5 size here.
    for (const QByteArray &stored : {plain, withOldHeader(plain)}) {
        QImage picture, bitmap;
        Blob(stored).field().SaveToPicture(picture);
        Blob(stored).field().SaveToBitmap(bitmap);
        for (const QImage &shown : {picture, bitmap}) {
            ASSERT_EQ(shown.size(), QSize(7, 5));
            EXPECT_EQ(QColor(shown.pixel(3, 2)), QColor(10, 200, 30));
        }
    }
    // A header whose length does not match is no header: the bytes are not a bitmap.
    QByteArray wrongLength = withOldHeader(plain);
    // Offset 4 is the low byte of the length, so this makes the length disagree with the bytes
    // that follow.
    wrongLength[4] = char(wrongLength[4] + 1);
    QImage picture;
    Blob(wrongLength).field().SaveToPicture(picture);
    EXPECT_TRUE(picture.isNull());
}

TEST(GraphicSupport, JpegIsDrawnAtTheBitmapsTopLeftAndTheBitmapKeepsItsSize)
{
    QImage bitmap = sample(Qt::white, 100, 80);
    Blob(plat::JpegImage::encode(sample(Qt::black, 20, 10))).field().SaveToBitmap(bitmap);
    EXPECT_EQ(bitmap.size(), QSize(100, 80));
    // The drawn JPEG covers 20 by 10 pixels: (5, 5) lies inside it and is nearly black, (50, 50)
    // lies outside and keeps the white exactly.
    EXPECT_LT(qRed(bitmap.pixel(5, 5)), 30);
    EXPECT_EQ(QColor(bitmap.pixel(50, 50)), QColor(Qt::white));
}

TEST(GraphicSupport, AnyImageStringsAndStoring)
{
    const QByteArray jpeg = plat::JpegImage::encode(sample(Qt::red));
    plat::JpegImage graphic;
    Blob(jpeg).field().SaveToAnyImage(graphic);
    EXPECT_EQ(graphic.data(), jpeg);
    Blob(QByteArray()).field().SaveToAnyImage(graphic);
    EXPECT_EQ(graphic.data(), jpeg) << "an empty field changes nothing";

    QStringList lines;
    // Both line endings split the text, and the final newline adds no empty third line.
    Blob(QByteArray("first\r\nsecond\n")).field().SaveToStrings(lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));

    Blob row(jpeg);
    plat::Field &field = row.dataset().fieldByName(QStringLiteral("PIC"));
    // The field can be written only while the dataset is in edit mode, and post() ends the edit.
    // field refers into row's dataset, so row must outlive it.
    row.dataset().edit();
    StorePicture(field, sample(Qt::yellow));
    // The plain image was encoded as a JPEG on its way into the field.
    EXPECT_EQ(GraphicClassOf(field.asBlob()), TGraphicClass::Jpeg);
    ClearPicture(field);
    EXPECT_TRUE(field.isNull());
    row.dataset().post();
}

TEST(GraphicSupport, PictureFilesAreCheckedBeforeTheyAreStored)
{
    QTemporaryDir dir;
    // The file is closed when f goes out of scope on return, so its bytes are on disk before the
    // caller passes the name on.
    const auto file = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray jpeg = plat::JpegImage::encode(sample(Qt::red));
    EXPECT_EQ(PictureFileForStorage(file(QStringLiteral("a.jpg"), jpeg)), jpeg) << "a JPEG is stored as it is";

    const QString png = dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(sample(Qt::blue, 12, 9).save(png));
    const QByteArray stored = PictureFileForStorage(png);
    // Other readable formats are converted to JPEG; the picture keeps its 12 by 9 pixels.
    EXPECT_EQ(GraphicClassOf(stored), TGraphicClass::Jpeg);
    EXPECT_EQ(TEnhBlobField::PictureOf(stored).size(), QSize(12, 9));

    // The content decides, not the .jpg extension.
    EXPECT_THROW(PictureFileForStorage(file(QStringLiteral("c.jpg"), "#!/bin/sh\necho not a picture\n")), std::runtime_error);
    EXPECT_THROW(PictureFileForStorage(file(QStringLiteral("d.jpg"), oversizedJpeg())), std::runtime_error);
    // The second argument is the largest size allowed in bytes, so this valid JPEG is one byte too
    // big.
    EXPECT_THROW(PictureFileForStorage(file(QStringLiteral("e.jpg"), jpeg), jpeg.size() - 1), std::runtime_error);
    EXPECT_THROW(PictureFileForStorage(dir.filePath(QStringLiteral("missing.jpg"))), std::runtime_error);
}

} // namespace

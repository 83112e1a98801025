/*
 * Checks the wave file writer, the parser and the PCM converter on byte arrays in memory. Written
 * files are inspected at fixed offsets and parsed back, hand-built ones test what the parser
 * accepts or refuses, and conversions are checked by size and by one sample's level.
 */
#include "platform/devices/Wave.h"

#include <QtEndian>
#include <gtest/gtest.h>

using plat::PcmFormat;
using plat::WaveData;

namespace {
quint32 u32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
} // namespace

TEST(Wave, SizesFollowThePcmAndAnOddDataChunkIsPadded)
{
    struct Case {
        int samples;
        PcmFormat format;
    } cases[] = {{0, {22050, 1, 8}}, {1000, {22050, 1, 8}}, {1001, {22050, 1, 8}}, {300, {44100, 2, 16}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.samples);
        const WaveData wave{c.format, QByteArray(c.samples * c.format.bytesPerFrame(), '\x40')};
        const QByteArray bytes = plat::waveBytes(wave);
        const int pcm = int(wave.pcm.size());
        const int pad = pcm % 2;
        // The 58 bytes ahead of the samples are 12 for the RIFF header, 26 for the format chunk,
        // 12 for the fact chunk and 8 for the data chunk's header. With 1001 one-byte samples a
        // pad byte follows: 1060 bytes in all, a RIFF size of 1052, but a data size of still 1001.
        EXPECT_EQ(bytes.size(), 58 + pcm + pad);
        EXPECT_EQ(u32(bytes, 4), quint32(bytes.size() - 8)) << "RIFF size";
        EXPECT_EQ(u32(bytes, 46), quint32(c.samples)) << "fact: sample frames";
        EXPECT_EQ(u32(bytes, 54), quint32(pcm)) << "data size";

        WaveData back;
        ASSERT_TRUE(plat::parseWave(bytes, back));
        EXPECT_EQ(back.format, c.format);
        // Equality here also means that the pad byte is not read back as a sample.
        EXPECT_EQ(back.pcm, wave.pcm);
    }
}

TEST(Wave, ReadsPlainPcmFilesAndRefusesOthers)
{
    // A usual 16-byte format chunk with an unknown chunk before the data.
    QByteArray plain("RIFF\0\0\0\0WAVEfmt ", 16);
    // The RIFF size above stays zero, and the parser has to accept the file all the same.
    const auto put32 = [](QByteArray &b, quint32 v) { char x[4]; qToLittleEndian(v, x); b.append(x, 4); };
    const auto put16 = [](QByteArray &b, quint16 v) { char x[2]; qToLittleEndian(v, x); b.append(x, 2); };
    put32(plain, 16);
    // In file order: PCM tag 1, one channel, 8000 frames a second, 16000 bytes a second, 2 bytes a
    // frame, 16 bits a sample.
    put16(plain, 1); put16(plain, 1); put32(plain, 8000); put32(plain, 16000); put16(plain, 2); put16(plain, 16);
    // The chunk states 3 bytes but takes up 4, so a parser that skips only the stated size misses
    // the data chunk.
    plain.append("LIST", 4); put32(plain, 3); plain.append("abc\0", 4);
    plain.append("data", 4); put32(plain, 4); plain.append("\x01\x00\xff\x7f", 4);
    WaveData wave;
    ASSERT_TRUE(plat::parseWave(plain, wave));
    EXPECT_EQ(wave.format, (PcmFormat{8000, 1, 16}));
    EXPECT_EQ(wave.pcm.size(), 4);

    QByteArray compressed = plain;
    // The format tag follows the 12-byte RIFF header and the 8-byte chunk header, hence offset 20.
    compressed[20] = 2; // ADPCM
    QByteArray noData = plain.left(plain.indexOf("data"));
    for (const QByteArray &bad : {QByteArray("not a wave file at all"), compressed, noData, QByteArray()}) {
        QString error;
        EXPECT_FALSE(plat::parseWave(bad, wave, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Wave, ConvertsChannelsRatesAndSampleSizes)
{
    // Stereo 16-bit at 44100: left full positive, right silent -> mono half level.
    QByteArray stereo;
    // 4410 frames at 44100 Hz are a tenth of a second.
    for (int i = 0; i < 4410; ++i) {
        char x[2];
        qToLittleEndian(qint16(32000), x);
        stereo.append(x, 2);
        qToLittleEndian(qint16(0), x);
        stereo.append(x, 2);
    }
    const QByteArray mono = plat::convertPcm(stereo, {44100, 2, 16}, {22050, 1, 8});
    ASSERT_EQ(mono.size(), 2205) << "a tenth of a second at 22050 Hz";
    // The mean of 32000 and 0 is 16000, which is 62.5 in 8-bit steps of 256, and 8-bit samples are
    // centred on 128. The tolerance of 2 allows for rounding.
    EXPECT_NEAR(int(uchar(mono.at(100))), 128 + 62, 2);

    const QByteArray back = plat::convertPcm(mono, {22050, 1, 8}, {44100, 2, 16});
    // 2205 frames double to 4410, each with two channels of two bytes.
    EXPECT_EQ(back.size(), 4410 * 4);
    EXPECT_EQ(plat::convertPcm(mono, {22050, 1, 8}, {22050, 1, 8}), mono) << "the same format is left alone";
}

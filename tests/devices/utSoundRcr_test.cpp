/*
 * Checks the sound recorder's empty wave file, its time display and its rule for file names.
 */
#include "devices/utSoundRcr.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(utSoundRcr, BlankWaveIsTheFiftyEightByteFile)
{
    // Numbers are little-endian. The RIFF size of 50 leaves out the first 8 of the 58 bytes, and
    // the data length is 0.
    const unsigned char expected[58] = {
        'R', 'I', 'F', 'F', 50, 0, 0, 0,          'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 18, 0, 0, 0,
        1,   0,   1,   0,   0x22, 0x56, 0, 0, // PCM, mono, 22050 Hz
        0x22, 0x56, 0, 0,   1, 0, 8, 0, 0, 0,     // 22050 bytes/s, align 1, 8 bits, no extra bytes
        'f', 'a', 'c', 't', 4, 0, 0, 0, 0, 0, 0, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    EXPECT_EQ(BlankWave(), QByteArray(reinterpret_cast<const char *>(expected), 58));
}

TEST(utSoundRcr, FormatMediaTimeRoundsToSeconds)
{
    // Rounding comes before the split into minutes, so 59500 ms becomes 60 s and shows 01:00.
    // Minutes run on past 99, and a negative time shows as zero.
    const struct {
        qint64 ms;
        const char *text;
    } cases[] = {{0, "00:00"},     {499, "00:00"},      {500, "00:01"},       {59'500, "01:00"},
                 {65'000, "01:05"}, {5'999'000, "99:59"}, {6'000'000, "100:00"}, {-20, "00:00"}};
    for (const auto &c : cases) EXPECT_EQ(FormatMediaTime(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST(utSoundRcr, SaveNameForcesTheWavExtension)
{
    // The last extension is replaced, so a.b.c keeps a.b; a name with nothing usable before it is
    // refused.
    const struct {
        const char *typed;
        const char *saved; // empty: refused
    } cases[] = {{"note", "note.wav"},     {"note.mp3", "note.wav"}, {"note.WAV", "note.wav"},
                 {"a.b.c", "a.b.wav"},     {"note.", "note.wav"},    {".mp3", ""},
                 {"..", ""},               {" . ", ""},              {"AudioFile.wav", "AudioFile.wav"}};
    for (const auto &c : cases) EXPECT_EQ(AudioSaveName(QString::fromLatin1(c.typed)), QString::fromLatin1(c.saved)) << c.typed;
}

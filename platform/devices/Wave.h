#pragma once

#include <QByteArray>
#include <QString>

namespace plat {

// The layout of PCM sound: 8-bit samples are unsigned, 16-bit ones signed
// little-endian; channels are interleaved.
struct PcmFormat {
    int sampleRate = 22050;
    int channels = 1;
    int bitsPerSample = 8;

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    bool isValid() const
    {
        return sampleRate > 0 && channels > 0 && (bitsPerSample == 8 || bitsPerSample == 16);
    }
    // Milliseconds of sound in `bytes` bytes, and bytes (whole frames) in `ms` milliseconds.
    qint64 msOf(qint64 bytes) const;
    qint64 bytesOf(qint64 ms) const;
    bool operator==(const PcmFormat &) const = default;
};

// A WAV file's sound: its format and its PCM samples.
struct WaveData {
    PcmFormat format;
    QByteArray pcm;
};

// The bytes of a WAV file: "RIFF", a format chunk of 18 bytes (PCM, no extra
// bytes), a "fact" chunk with the sample count and the "data" chunk; the RIFF,
// fact and data sizes follow the PCM length (an odd data chunk is padded, as
// RIFF requires). With no samples at 22050 Hz, 8 bits, mono this is the
// 58-byte blank file the sound recorder starts from.
QByteArray waveBytes(const WaveData &wave);

// Reads the PCM of a WAV file's bytes: its "fmt " and "data" chunks, other
// chunks skipped. False, with the reason in `error`, for bytes that are not
// uncompressed 8- or 16-bit PCM.
bool parseWave(const QByteArray &bytes, WaveData &wave, QString *error = nullptr);

// The same for a file; false when it cannot be read.
bool readWaveFile(const QString &fileName, WaveData &wave, QString *error = nullptr);
// Writes the file whole (through a temporary file, so a failed write leaves the old one).
bool writeWaveFile(const QString &fileName, const WaveData &wave, QString *error = nullptr);

// `pcm` in `from` converted to `to`: channels averaged or repeated, the rate
// changed by linear interpolation, the sample size changed.
QByteArray convertPcm(const QByteArray &pcm, const PcmFormat &from, const PcmFormat &to);

} // namespace plat

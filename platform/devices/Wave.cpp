/*
 * Turns PCM sound into WAV bytes and back, and from one PCM layout into another. Writing builds
 * the file in memory with waveBytes() and replaces the old file at commit; reading loads the file
 * whole and has parseWave() walk its chunks. The caller's WaveData is assigned after the last
 * check, so a failed read leaves it untouched.
 */
#include "platform/devices/Wave.h"

#include <QFile>
#include <QObject>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace plat {

qint64 PcmFormat::msOf(qint64 bytes) const
{
    const qint64 perSecond = qint64(sampleRate) * bytesPerFrame();
    return perSecond > 0 ? bytes * 1000 / perSecond : 0;
}

// Rounds down to whole frames: 10 ms at 22050 Hz is 220 frames, or 880 bytes in 16-bit stereo.
// Going through msOf() and back can land earlier: 220 bytes of 8-bit mono give 9 ms, and 9 ms give
// 198 bytes.
qint64 PcmFormat::bytesOf(qint64 ms) const
{
    const qint64 frames = ms * sampleRate / 1000;
    return frames * bytesPerFrame();
}

namespace {

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

quint32 get32(const char *p) { return qFromLittleEndian<quint32>(p); }
quint16 get16(const char *p) { return qFromLittleEndian<quint16>(p); }

bool fail(QString *error, const QString &text)
{
    if (error) *error = text;
    return false;
}

} // namespace

QByteArray waveBytes(const WaveData &wave)
{
    const PcmFormat &f = wave.format;
    const quint32 dataSize = quint32(wave.pcm.size());
    const quint32 pad = dataSize % 2;
    QByteArray out;
    out.reserve(58 + int(dataSize + pad));
    out.append("RIFF", 4);
    // Counts what follows this field: 4 for WAVE, 26 for the format chunk, 12 for fact, 8 for the
    // data header, then samples and padding. Three bytes of 8-bit mono give 54 here, 3 as the data
    // size and a file of 62 bytes.
    put32(out, 50 + dataSize + pad);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    put32(out, 18);
    put16(out, 1); // PCM
    put16(out, quint16(f.channels));
    put32(out, quint32(f.sampleRate));
    put32(out, quint32(f.sampleRate * f.bytesPerFrame()));
    put16(out, quint16(f.bytesPerFrame()));
    put16(out, quint16(f.bitsPerSample));
    put16(out, 0); // no extra format bytes
    out.append("fact", 4);
    put32(out, 4);
    put32(out, f.bytesPerFrame() > 0 ? dataSize / quint32(f.bytesPerFrame()) : 0);
    out.append("data", 4);
    put32(out, dataSize);
    out.append(wave.pcm);
    if (pad) out.append('\0');
    return out;
}

bool parseWave(const QByteArray &bytes, WaveData &wave, QString *error)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return fail(error, QObject::tr("The file is not a WAV file."));
    bool haveFormat = false;
    bool haveData = false;
    PcmFormat format;
    QByteArray pcm;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = get32(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        const qsizetype available = std::min<qsizetype>(qsizetype(size), bytes.size() - body);
        if (id == "fmt ") {
            if (available < 16) return fail(error, QObject::tr("The WAV file's format chunk is too short."));
            const char *p = bytes.constData() + body;
            if (get16(p) != 1) return fail(error, QObject::tr("The WAV file does not hold uncompressed PCM."));
            format.channels = get16(p + 2);
            format.sampleRate = int(get32(p + 4));
            format.bitsPerSample = get16(p + 14);
            // A rate beyond the range of int turns negative in the cast and is refused here. A
            // valid format also has at least one byte per frame, which the modulo after the loop
            // relies on.
            if (!format.isValid()) return fail(error, QObject::tr("The WAV file's sound format is not supported."));
            haveFormat = true;
        } else if (id == "data") {
            // A data chunk cut short (a recording that was not closed) is read as far as it goes.
            pcm = bytes.mid(body, available);
            haveData = true;
        }
        // Chunks start on even offsets, so an odd size skips one more byte. The step takes the
        // stated size, not the available one, so a chunk cut short ends the loop.
        at = body + qsizetype(size) + (size % 2);
    }
    if (!haveFormat || !haveData) return fail(error, QObject::tr("The WAV file has no format or no data chunk."));
    pcm.truncate(pcm.size() - pcm.size() % format.bytesPerFrame());
    wave.format = format;
    wave.pcm = pcm;
    return true;
}

bool readWaveFile(const QString &fileName, WaveData &wave, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return fail(error, file.errorString());
    return parseWave(file.readAll(), wave, error);
}

bool writeWaveFile(const QString &fileName, const WaveData &wave, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return fail(error, file.errorString());
    // The result needs no check here: QSaveFile remembers a write error and commit() then fails.
    file.write(waveBytes(wave));
    if (!file.commit()) return fail(error, file.errorString());
    return true;
}

// The sound is first folded into one mono track, so stereo to stereo at another rate gives two
// equal channels. Both formats must be valid, since rates and the channel count are divisors.
QByteArray convertPcm(const QByteArray &pcm, const PcmFormat &from, const PcmFormat &to)
{
    if (from == to) return pcm;
    const int inFrame = from.bytesPerFrame();
    const qsizetype frames = inFrame > 0 ? pcm.size() / inFrame : 0;
    // Mono samples in -1..1.
    std::vector<float> mono(size_t(frames), 0.0f);
    const auto *in = reinterpret_cast<const uchar *>(pcm.constData());
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < from.channels; ++c) {
            const uchar *s = in + i * inFrame + c * (from.bitsPerSample / 8);
            sum += from.bitsPerSample == 8 ? (float(s[0]) - 128.0f) / 128.0f
                                           : float(qFromLittleEndian<qint16>(s)) / 32768.0f;
        }
        mono[size_t(i)] = sum / float(from.channels);
    }
    const qsizetype outFrames = frames * to.sampleRate / from.sampleRate;
    QByteArray out;
    out.reserve(outFrames * to.bytesPerFrame());
    for (qsizetype j = 0; j < outFrames; ++j) {
        const double pos = double(j) * from.sampleRate / to.sampleRate;
        const qsizetype k = qsizetype(pos);
        const double t = pos - double(k);
        const float a = mono[size_t(k)];
        // Doubling the rate of 100 frames gives 200; the last one falls at 99.5, has no right
        // neighbour and repeats frame 99.
        const float b = k + 1 < frames ? mono[size_t(k + 1)] : a;
        const float v = std::clamp(float(a + (b - a) * t), -1.0f, 1.0f);
        for (int c = 0; c < to.channels; ++c) {
            if (to.bitsPerSample == 8) {
                // Silence is 128 in 8 bits. The clamp matters at the top: a 16-bit 32767 rounds to
                // 128, which makes 256 and is held to 255.
                out.append(char(uchar(std::clamp(int(std::lround(v * 128.0f)) + 128, 0, 255))));
            } else {
                char b2[2];
                qToLittleEndian(qint16(std::clamp(int(std::lround(v * 32767.0f)), -32768, 32767)), b2);
                out.append(b2, 2);
            }
        }
    }
    return out;
}

} // namespace plat

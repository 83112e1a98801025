#pragma once

#include <QByteArray>
#include <QString>

// The rules of the sound recorder that need no window.

// Milliseconds as "mm:ss", rounded to the nearest second: 59,500 gives
// "01:00". Minutes keep all their digits past 99 ("100:00").
QString FormatMediaTime(qint64 milliseconds);

// The recorder's starting file "BlankWave": a 58-byte WAV of no samples,
// 8-bit mono PCM at 22050 Hz, with a "fact" chunk.
QByteArray BlankWave();

// The name the recording is saved under for the typed `name`: its extension
// replaced by ".wav" ("note" and "note.mp3" both give "note.wav"). Empty when
// nothing is left before the extension (".mp3"): no file could be named so.
// The name itself is checked for path characters by FileNameHasInvalidChars.
QString AudioSaveName(const QString &name);

/*
 * Drives the sound recorder window over a generated audio device, so the tests need no microphone
 * and the length of a sound is the number of milliseconds fed in. Each test builds a Recorder,
 * clicks the form's own buttons, and reads the result from labels, enabled buttons, the media
 * player and files on disk. Sound goes in through feed() between a start button and Stop, and
 * playback moves on through advance(). The form works in a folder of its own, which holds the
 * saved file until the form is destroyed.
 */
#include "devices/fmSoundRcr.h"

#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The recorder over a generated sound device.
struct Recorder {
    // Borrowed pointer: ownership passes to the form, so treat it as dangling once form is reset.
    plat::GeneratedAudioDevice *device;
    std::unique_ptr<TfrmSoundRcr> form;
    Recorder()
    {
        auto generated = std::make_unique<plat::GeneratedAudioDevice>();
        // Taken before the move below, because generated is null afterwards.
        device = generated.get();
        form = std::make_unique<TfrmSoundRcr>(nullptr, std::move(generated));
    }
    // Adds ms of sound through start, which is Record or Append. The feed has to sit between the
    // two clicks, while the form is recording.
    void record(int ms, QPushButton *start)
    {
        start->click();
        device->feed(ms);
        form->btnStop->click();
    }
    // The buttons enabled, by caption.
    QStringList enabled() const
    {
        // The captions come out in the order of the list below, not in click order, so expected
        // lists must use that same order. Cancel is not among them.
        QStringList out;
        for (QPushButton *b : {form->btnRecord, form->btnAppend, form->btnPlay, form->btnPause, form->btnStop,
                               form->btnClear, form->btnSave})
            if (b->isEnabled()) out << b->text();
        return out;
    }
};

// RIFF numbers are little-endian whatever the host is. Nothing checks the length here, so the
// caller must know that four bytes exist at this offset.
quint32 u32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// Asks soxi for one header value, without its trailing newline. A failed start, a timeout after 30
// seconds or a non-zero exit gives a marker text that equals no expected value, so the comparison
// fails and shows why.
QString soxi(const QString &option, const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("soxi"), {option, file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("(soxi failed)");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(fmSoundRcr, RecordAndAppendGiveAWaveWhoseSizesMatchItsSound)
{
    Recorder r;
    TfrmSoundRcr &form = *r.form;
    r.record(1000, form.btnRecord);
    EXPECT_EQ(form.lblLength->text(), QStringLiteral("00:01"));
    r.record(500, form.btnAppend);
    // Append adds to the first second: 1000 + 500 = 1500 ms, which the label rounds up to 00:02.
    EXPECT_EQ(form.lblLength->text(), QStringLiteral("00:02"));
    form.edFilename->setText(QStringLiteral("note"));
    form.SetComments(QStringLiteral("first line\nsecond line"));
    form.btnSave->click();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(form.Filename(), form.Filepath() + QStringLiteral("note.wav"));
    EXPECT_EQ(form.Comments(), QStringLiteral("first line\nsecond line"));

    QFile file(form.Filename());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The offsets below follow from the chunks: 12 bytes of RIFF header, 8 + 18 of format, 12 of
    // fact and 8 of data header make 58 bytes before the sound. With 33075 sound bytes and one pad
    // byte the file has 33134 bytes, and its RIFF size field holds 33126.
    const quint32 pcm = 22050 + 11025; // a second and a half, 8-bit mono, an odd count
    EXPECT_EQ(u32(bytes, 54), pcm) << "data size";
    EXPECT_EQ(u32(bytes, 46), pcm) << "fact: samples";
    EXPECT_EQ(u32(bytes, 4), quint32(bytes.size() - 8)) << "RIFF size";
    EXPECT_EQ(bytes.size(), int(58 + pcm + 1)) << "the odd data chunk is padded";

    // The byte checks come first, so they still count on a machine without sox; only the second
    // opinion below is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("soxi")).isEmpty()) GTEST_SKIP() << "sox is not installed";
    EXPECT_EQ(soxi(QStringLiteral("-s"), form.Filename()), QString::number(pcm));
    EXPECT_EQ(soxi(QStringLiteral("-r"), form.Filename()), QStringLiteral("22050"));
    EXPECT_EQ(soxi(QStringLiteral("-c"), form.Filename()), QStringLiteral("1"));
    EXPECT_EQ(soxi(QStringLiteral("-b"), form.Filename()), QStringLiteral("8"));
}

TEST(fmSoundRcr, TypedNamesAreSavedAsWavInTheWorkingFolder)
{
    const struct {
        const char *typed;
        const char *saved;
    } cases[] = {{"note", "note.wav"}, {"note.mp3", "note.wav"}, {"AudioFile.wav", "AudioFile.wav"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new form for each case gives a new, empty working folder, which the single-entry
        // listing below depends on.
        Recorder r;
        r.record(100, r.form->btnRecord);
        r.form->edFilename->setText(QString::fromLatin1(c.typed));
        r.form->btnSave->click();
        ASSERT_EQ(r.form->result(), QDialog::Accepted);
        EXPECT_EQ(r.form->Filename(), r.form->Filepath() + QString::fromLatin1(c.saved));
        EXPECT_TRUE(QFile::exists(r.form->Filename()));
        EXPECT_EQ(QDir(r.form->Filepath()).entryList(QDir::Files), QStringList{QString::fromLatin1(c.saved)})
            << "the working file was moved, not copied";
    }
}

TEST(fmSoundRcr, ButtonsFollowTheStates)
{
    Recorder r;
    TfrmSoundRcr &form = *r.form;
    form.show();
    const QStringList empty{QStringLiteral("Record")};
    EXPECT_EQ(r.enabled(), empty);
    EXPECT_EQ(form.lblTime->text(), QStringLiteral("00:00"));
    EXPECT_EQ(form.edFilename->text(), QStringLiteral("AudioFile.wav"));

    form.btnRecord->click();
    EXPECT_EQ(r.enabled(), (QStringList{QStringLiteral("Stop"), QStringLiteral("Save")}));
    // Two seconds, so that the two advances of 1000 ms below stop first in the middle and then
    // exactly at the end.
    r.device->feed(2000);
    form.btnStop->click();
    const QStringList stopped{QStringLiteral("Record"), QStringLiteral("Append"), QStringLiteral("Play"),
                              QStringLiteral("Clear"), QStringLiteral("Save")};
    EXPECT_EQ(r.enabled(), stopped);

    // Save needs a name.
    form.edFilename->clear();
    EXPECT_FALSE(form.btnSave->isEnabled());
    form.edFilename->setText(QStringLiteral("x"));
    EXPECT_TRUE(form.btnSave->isEnabled());

    form.btnPlay->click();
    EXPECT_EQ(r.enabled(), (QStringList{QStringLiteral("Pause"), QStringLiteral("Stop"), QStringLiteral("Save")}));
    r.device->advance(1000);
    form.btnPause->click();
    EXPECT_EQ(r.enabled(), (QStringList{QStringLiteral("Play"), QStringLiteral("Stop"), QStringLiteral("Save")}));
    // Pause keeps the position, so the next Play goes on from 1000 instead of starting again.
    EXPECT_EQ(form.MediaPlayer->position(), 1000);

    // Playing to the end presses Stop.
    form.btnPlay->click();
    r.device->advance(1000);
    EXPECT_EQ(r.enabled(), stopped);
    EXPECT_EQ(form.lblTime->text(), QStringLiteral("00:00"));
    EXPECT_EQ(form.MediaPlayer->position(), 0);

    form.btnClear->click();
    EXPECT_EQ(r.enabled(), empty);
    EXPECT_EQ(form.MediaPlayer->length(), 0);
    EXPECT_EQ(form.lblLength->text(), QStringLiteral("00:00"));
}

TEST(fmSoundRcr, CancelOrClosingRemovesTheWorkingFolder)
{
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        Recorder r;
        // Copied now, because the form that knows the path is gone when the folder is checked.
        const QString folder = r.form->Filepath();
        ASSERT_TRUE(QDir(folder).exists());
        EXPECT_TRUE(QDir(folder).dirName().startsWith(QStringLiteral("Audio")));
        r.record(300, r.form->btnRecord);
        if (save) r.form->btnSave->click();
        else r.form->btnCancel->click();
        EXPECT_EQ(r.form->result(), save ? QDialog::Accepted : QDialog::Rejected);
        // The folder goes with the form, after a save too, so a caller must take the saved file
        // before destroying the window.
        r.form.reset();
        EXPECT_FALSE(QDir(folder).exists());
    }
}

TEST(fmSoundRcr, RefusedNamesAndDevicesLeaveTheWindowUsable)
{
    plat::ScriptedPrompt prompt;
    plat::PromptScope scope(prompt);
    prompt.setAcknowledgeNotices(true);
    // Declared after the prompt scope, so it is destroyed first and the form never outlives the
    // scripted prompt.
    Recorder r;
    TfrmSoundRcr &form = *r.form;

    r.device->setStartError(QStringLiteral("No sound input device was found."));
    form.btnRecord->click();
    EXPECT_EQ(r.enabled(), QStringList{QStringLiteral("Record")});
    r.device->setStartError({});
    r.record(200, form.btnRecord);

    // The first name is stopped by the check for forbidden characters. The second passes that
    // check and ends in the general save failure, as prompt calls 1 and 2 show.
    const QString unsafe[] = {QStringLiteral("../escape.wav"), QStringLiteral(".mp3")};
    for (const QString &name : unsafe) {
        form.edFilename->setText(name);
        form.btnSave->click();
    }
    // A name the working folder already holds (here a folder) cannot take the recording.
    ASSERT_TRUE(QDir(form.Filepath()).mkdir(QStringLiteral("taken.wav")));
    // The extension is added before the move, so "taken" collides with the folder taken.wav.
    form.edFilename->setText(QStringLiteral("taken"));
    form.btnSave->click();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.Filename().isEmpty());
    // One notice for the device error and one for each of the three refused names, in that order.
    ASSERT_EQ(prompt.calls().size(), 4);
    EXPECT_EQ(prompt.calls().at(0).text, QStringLiteral("No sound input device was found."));
    EXPECT_TRUE(prompt.calls().at(1).text.startsWith(QStringLiteral("A filename cannot contain")));
    const QString failed = QStringLiteral("Unable to save the audio file. \n\rPlease check the filename.");
    EXPECT_EQ(prompt.calls().at(2).text, failed);
    EXPECT_EQ(prompt.calls().at(3).text, failed);
    EXPECT_FALSE(QFile::exists(form.Filepath() + QStringLiteral("../escape.wav")));

    // The recording is still there and plays.
    EXPECT_EQ(form.MediaPlayer->length(), 200);
    form.btnPlay->click();
    EXPECT_TRUE(r.device->playing());
    form.edFilename->setText(QStringLiteral("kept"));
    form.btnSave->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

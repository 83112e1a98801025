/*
 * Records, plays and saves one wave file in a private working folder. The buttons drive
 * MediaPlayer, and a short timer copies its position and length to the bar and the labels.
 * SetButtons switches between the idle, recording, playing and paused states, while
 * RecordingExists and the file name decide whether Save is on. A save renames the working file
 * inside the folder and accepts the dialog. The destructor deletes the folder, so a caller has to
 * take the audio while the window object still exists.
 */
#include "devices/fmSoundRcr.h"

#include "devices/utSoundRcr.h"
#include "foundation/QvGeneralLib.h"
#include "platform/seam/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {
// Both the name of the working file and the first text of the name box; a save under this same
// name needs no rename.
const QString kWorkingName = QStringLiteral("AudioFile.wav");
const QString kSaveFailed = QStringLiteral("Unable to save the audio file. \n\rPlease check the filename.");
} // namespace

TfrmSoundRcr::TfrmSoundRcr(QWidget *parent, std::unique_ptr<plat::AudioDevice> device)
    : TQelThemeForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_device(device ? std::move(device) : plat::AudioDevice::create())
{
    setObjectName(QStringLiteral("frmSoundRcr"));
    setWindowTitle(tr("Audio Recorder"));
    SetPosition(TFormPosition::MainFormCenter);

    // The player gets a plain pointer to the device, which the window owns and which therefore has
    // to exist first.
    MediaPlayer = new plat::WavePlayer(m_device.get(), this);
    MediaPlayer->setObjectName(QStringLiteral("MediaPlayer"));
    connect(MediaPlayer, &plat::WavePlayer::notify, this, &TfrmSoundRcr::MediaPlayerNotify);
    connect(MediaPlayer, &plat::WavePlayer::failed, this, &TfrmSoundRcr::MediaPlayerFailed);

    auto *position = new QLabel(tr("Position: "), this);
    lblTime = new QLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    auto *length = new QLabel(tr("Length:"), this);
    lblLength = new QLabel(this);
    lblLength->setObjectName(QStringLiteral("lblLength"));
    barMedia = new QSlider(Qt::Horizontal, this);
    barMedia->setObjectName(QStringLiteral("barMedia"));
    barMedia->setRange(0, 0);
    barMedia->setTickPosition(QSlider::NoTicks);
    // Moving the bar shows where Play will start.
    connect(barMedia, &QSlider::valueChanged, this, [this](int value) { lblTime->setText(FormatMediaTime(value)); });

    const auto button = [this](const char *name, const QString &caption, void (TfrmSoundRcr::*click)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // QDialog gives its push buttons autoDefault, which would let Enter press whichever had
        // the focus. With it off, Enter goes to Save, the default button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    btnRecord = button("btnRecord", tr("Record"), &TfrmSoundRcr::btnRecordClick);
    btnAppend = button("btnAppend", tr("Append"), &TfrmSoundRcr::btnAppendClick);
    btnPlay = button("btnPlay", tr("Play"), &TfrmSoundRcr::btnPlayClick);
    btnPause = button("btnPause", tr("Pause"), &TfrmSoundRcr::btnPauseClick);
    btnStop = button("btnStop", tr("Stop"), &TfrmSoundRcr::btnStopClick);
    btnClear = button("btnClear", tr("Clear"), &TfrmSoundRcr::btnClearClick);
    btnSave = button("btnSave", tr("Save"), &TfrmSoundRcr::btnSaveClick);
    btnSave->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    lblFilename = new QLabel(tr("File name:"), this);
    edFilename = new QLineEdit(kWorkingName, this);
    edFilename->setObjectName(QStringLiteral("edFilename"));
    lblFilename->setBuddy(edFilename);
    connect(edFilename, &QLineEdit::textChanged, this, &TfrmSoundRcr::edFilenameChange);
    lblComments = new QLabel(tr("Comments:"), this);
    mmComments = new QPlainTextEdit(this);
    mmComments->setObjectName(QStringLiteral("mmComments"));
    lblComments->setBuddy(mmComments);

    tmrMedia = new QTimer(this);
    tmrMedia->setObjectName(QStringLiteral("tmrMedia"));
    tmrMedia->setInterval(30); // fast enough to follow the position
    connect(tmrMedia, &QTimer::timeout, this, &TfrmSoundRcr::tmrMediaTimer);

    auto *times = new QHBoxLayout;
    times->addWidget(position);
    times->addWidget(lblTime);
    times->addStretch();
    times->addWidget(length);
    times->addWidget(lblLength);
    auto *media = new QHBoxLayout;
    for (QPushButton *b : {btnRecord, btnAppend, btnPlay, btnPause, btnStop, btnClear}) media->addWidget(b);
    auto *fields = new QGridLayout;
    fields->addWidget(lblFilename, 0, 0);
    fields->addWidget(edFilename, 0, 1);
    fields->addWidget(lblComments, 1, 0, Qt::AlignTop);
    fields->addWidget(mmComments, 1, 1);
    auto *ends = new QHBoxLayout;
    ends->addStretch();
    ends->addWidget(btnSave);
    ends->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(times);
    layout->addWidget(barMedia);
    layout->addLayout(media);
    layout->addLayout(fields);
    layout->addLayout(ends);
    resize(460, 320);

    // A working folder of its own, made private and with a name no one can
    // guess, so no other user can put or read a file there.
    m_workFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/AudioXXXXXX"));
    // The path ends in a slash because file names are appended directly. It stays empty if the
    // folder could not be made, and LoadBlankWave then refuses to write.
    fFilePath = m_workFolder->isValid() ? m_workFolder->path() + QLatin1Char('/') : QString();
    fTempFilePath = fFilePath;

    SetCommentsVisible(true);
    // Comes after all the widgets are built, because SetButtons also reads the name box through
    // UpdateSave.
    SetButtons({btnRecord}, {btnSave, btnClear, btnPlay, btnAppend, btnPause, btnStop});
    if (!m_workFolder->isValid())
        plat::Prompt::current().error(tr("The working folder for the recording could not be made: %1")
                                          .arg(m_workFolder->errorString()));
    LoadBlankWave();
}

TfrmSoundRcr::~TfrmSoundRcr()
{
    // The player is a child object, deleted by the base class after the members, m_device among
    // them, are gone. It is closed here while the device still exists, and before its file is
    // deleted.
    MediaPlayer->close();
    if (m_device) {
        m_device->stopCapture();
        m_device->stopPlayback();
    }
    // Failures to delete are ignored: the folder goes with what is left in it.
    if (!fFilename.isEmpty()) QFile::remove(fFilename);
    if (!fFilePath.isEmpty()) QFile::remove(WorkingFile());
    m_workFolder.reset();
}

QString TfrmSoundRcr::WorkingFile() const { return fFilePath + kWorkingName; }

QString TfrmSoundRcr::Comments() const { return mmComments->toPlainText(); }

void TfrmSoundRcr::SetComments(const QString &text) { mmComments->setPlainText(text); }

void TfrmSoundRcr::SetCommentsVisible(bool visible)
{
    fCommentsVisible = visible;
    mmComments->setVisible(visible);
    lblComments->setVisible(visible);
}

// Buttons in neither list keep their state, and one in both ends up off, since disabling comes
// second. Save is the exception: UpdateSave decides about it at the end, whatever the lists say.
void TfrmSoundRcr::SetButtons(std::initializer_list<QPushButton *> enable, std::initializer_list<QPushButton *> disable)
{
    for (QPushButton *b : enable) b->setEnabled(true);
    for (QPushButton *b : disable) b->setEnabled(false);
    // A button that is off says what would turn it on: Stop while the
    // recorder records or plays, else a recording (or something playing).
    const bool busy = btnStop->isEnabled();
    // The order of the tests matters. While recording, Play says "Click Stop first."; when idle
    // and empty, it says that there is no recording yet. Stop and Pause are answered first because
    // their reasons do not depend on busy.
    const auto why = [this, busy](QPushButton *b) -> QString {
        if (b == btnStop) return QStringLiteral("Nothing is being recorded or played.");
        if (b == btnPause) return QStringLiteral("Nothing is playing.");
        if (busy || b == btnRecord) return QStringLiteral("Click Stop first.");
        return QStringLiteral("There is no recording yet.");
    };
    for (QPushButton *b : {btnRecord, btnStop, btnPlay, btnPause, btnAppend, btnClear}) b->setToolTip(b->isEnabled() ? QString() : why(b));
    UpdateSave();
}

// Save needs a recording and a name, whichever button last touched it.
void TfrmSoundRcr::UpdateSave()
{
    // The missing recording is reported before the missing name, so the user is told one thing at
    // a time.
    const QString why = !RecordingExists               ? QStringLiteral("There is no recording to save.")
                        : edFilename->text().isEmpty() ? QStringLiteral("Type the file's name first.")
                                                       : QString();
    btnSave->setEnabled(why.isEmpty());
    btnSave->setToolTip(why);
}

void TfrmSoundRcr::ShowTimes()
{
    barMedia->setMaximum(int(MediaPlayer->length()));
    lblTime->setText(FormatMediaTime(MediaPlayer->position()));
    lblLength->setText(FormatMediaTime(MediaPlayer->length()));
}

void TfrmSoundRcr::LoadBlankWave()
{
    // The player lets go of the working file before it is replaced.
    MediaPlayer->close();
    QSaveFile file(WorkingFile());
    // The empty path is tested first: without a folder the name would be relative, and the file
    // would land in the current directory. QSaveFile replaces the old file at commit, so a failed
    // write leaves it as it was.
    if (fFilePath.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(BlankWave()) < 0 || !file.commit()) {
        plat::Prompt::current().error(tr("The working file of the recording could not be written."));
    } else if (!MediaPlayer->open(WorkingFile())) {
        plat::Prompt::current().error(MediaPlayer->errorString());
    }
    barMedia->setMaximum(int(MediaPlayer->length()));
    barMedia->setValue(0);
    ShowTimes();
}

// Starts a new recording over the old one, since the blank wave replaces the working file first.
// Append is the way to keep what is there.
void TfrmSoundRcr::btnRecordClick()
{
    SetButtons({btnStop}, {btnPlay, btnPause, btnClear, btnAppend, btnRecord});
    RecordingExists = true;
    LoadBlankWave();
    // Lets the changed buttons and times appear before the recording starts.
    QCoreApplication::processEvents();
    if (!MediaPlayer->record()) {
        plat::Prompt::current().error(MediaPlayer->errorString());
        // The earlier audio has already been replaced by the blank wave, so there is nothing to
        // play, append to or save.
        RecordingExists = false;
        SetButtons({btnRecord}, {btnStop});
        return;
    }
    UpdateSave();
    barMedia->setMaximum(int(MediaPlayer->length()));
    ShowTimes();
    tmrMedia->start();
}

void TfrmSoundRcr::btnAppendClick()
{
    SetButtons({btnStop}, {btnPlay, btnPause, btnClear, btnAppend, btnRecord});
    // Recording goes on from the end, so the existing audio stays in front of the new.
    MediaPlayer->setPosition(MediaPlayer->length());
    ShowTimes();
    QCoreApplication::processEvents();
    if (!MediaPlayer->record()) {
        plat::Prompt::current().error(MediaPlayer->errorString());
        // Unlike a failed Record, the old recording is still there, so it can be played, extended
        // or cleared.
        SetButtons({btnRecord, btnAppend, btnClear, btnPlay}, {btnStop});
        return;
    }
    barMedia->setMaximum(int(MediaPlayer->length()));
    ShowTimes();
    tmrMedia->start();
}

void TfrmSoundRcr::btnPlayClick()
{
    SetButtons({btnPause, btnStop}, {btnRecord, btnAppend, btnClear, btnPlay});
    // The bar may have been moved by the user or left by Pause, and playing starts from wherever
    // it stands.
    MediaPlayer->setPosition(barMedia->value());
    ShowTimes();
    QCoreApplication::processEvents();
    // A flag left over from an earlier stop would make the first tick end the timer while the
    // sound plays.
    StopTimerPending = false;
    tmrMedia->start();
    if (!MediaPlayer->play()) {
        plat::Prompt::current().error(MediaPlayer->errorString());
        SetButtons({btnRecord, btnAppend, btnClear, btnPlay}, {btnStop, btnPause});
        StopTimerPending = true;
    }
}

// Stop is in neither list and stays on, so Record and Append remain off until the user presses it.
void TfrmSoundRcr::btnPauseClick()
{
    SetButtons({btnPlay}, {btnPause, btnClear});
    MediaPlayer->pause();
    // Play goes on from the bar, which shows where the sound stopped.
    barMedia->setValue(int(MediaPlayer->position()));
    StopTimerPending = true;
}

void TfrmSoundRcr::btnStopClick()
{
    SetButtons({btnRecord, btnAppend, btnClear, btnPlay}, {btnStop, btnPause});
    MediaPlayer->stop();
    MediaPlayer->setPosition(0);
    ShowTimes();
    QCoreApplication::processEvents();
    // ShowTimes does not move the bar, so the timer gets one more tick: it brings the bar back to
    // 0, sees the flag and stops itself.
    tmrMedia->start();
    StopTimerPending = true;
}

void TfrmSoundRcr::btnClearClick()
{
    SetButtons({}, {btnClear, btnAppend, btnPlay, btnSave});
    RecordingExists = false;
    LoadBlankWave();
    // SetButtons judged Save while RecordingExists was still true, so Save is judged again now.
    UpdateSave();
}

void TfrmSoundRcr::tmrMediaTimer()
{
    // The maximum goes up before the value, because a slider cuts a value above its maximum down
    // to it.
    barMedia->setMaximum(int(MediaPlayer->length()));
    barMedia->setValue(int(MediaPlayer->position()));
    ShowTimes();
    // The flag is tested after the refresh, so the last position is shown before the timer ends.
    if (StopTimerPending) {
        StopTimerPending = false;
        tmrMedia->stop();
    }
}

void TfrmSoundRcr::MediaPlayerNotify()
{
    barMedia->setMaximum(int(MediaPlayer->length()));
    lblLength->setText(FormatMediaTime(MediaPlayer->length()));
    // Playing reached the end: back to the start, as if Stop were pressed.
    MediaPlayer->setPosition(0);
    lblTime->setText(FormatMediaTime(0));
    StopTimerPending = true;
    // Goes through the button so that btnStopClick does the rest; click() has no effect if Stop is
    // already off.
    btnStop->click();
}

void TfrmSoundRcr::MediaPlayerFailed(const QString &message)
{
    plat::Prompt::current().error(message);
    SetButtons({btnRecord, btnAppend, btnClear, btnPlay}, {btnStop, btnPause});
    ShowTimes();
}

void TfrmSoundRcr::edFilenameChange() { UpdateSave(); }

// The name is checked before the audio is touched. Then the player saves and closes the file, so
// that it is complete and free to be renamed.
void TfrmSoundRcr::btnSaveClick()
{
    const QString typed = edFilename->text();
    if (FileNameHasInvalidChars(typed)) return;
    const QString name = AudioSaveName(typed);
    if (name.isEmpty()) {
        plat::Prompt::current().warning(kSaveFailed);
        return;
    }
    if (!MediaPlayer->save()) {
        plat::Prompt::current().warning(kSaveFailed);
        return;
    }
    MediaPlayer->close();
    const QString target = fFilePath + name;
    // QFile::rename does not overwrite, so a file already at the target makes it fail.
    if (target != WorkingFile() && !QFile::rename(WorkingFile(), target)) {
        plat::Prompt::current().warning(kSaveFailed);
        // The recording stays in the working file, ready for another try.
        if (!MediaPlayer->open(WorkingFile())) plat::Prompt::current().error(MediaPlayer->errorString());
        SetButtons({btnRecord, btnAppend, btnClear, btnPlay}, {btnStop, btnPause});
        return;
    }
    // Set on success alone. It points into the working folder, which the destructor removes.
    fFilename = target;
    accept();
}

// QDialog's accept and reject both end here, so Save and Cancel alike stop the timer and release
// the file before the caller goes on.
void TfrmSoundRcr::done(int result)
{
    tmrMedia->stop();
    MediaPlayer->close();
    TQelThemeForm::done(result);
}

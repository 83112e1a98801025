#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/devices/AudioDevice.h"
#include "platform/devices/WavePlayer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

// Records sound into a WAV file in a working folder of its own, appends to
// it, plays it back, and saves it under the typed name with comments. On OK
// the caller takes Filename and Comments before freeing the window, which
// removes the working folder and everything in it.
class TfrmSoundRcr : public TQelThemeForm {
    Q_OBJECT
public:
    // Over `device`; without one, over the program's sound device.
    explicit TfrmSoundRcr(QWidget *parent = nullptr, std::unique_ptr<plat::AudioDevice> device = {});
    ~TfrmSoundRcr() override;

    // The saved file's full path; empty until a save.
    QString Filename() const { return fFilename; }
    // The working folder, with a trailing delimiter.
    QString Filepath() const { return fFilePath; }
    QString Comments() const;
    void SetComments(const QString &text);
    void SetCommentsVisible(bool visible);
    bool CommentsVisible() const { return fCommentsVisible; }
    bool UseDialogs() const { return fUseDialogs; }
    // The working file: AudioFile.wav in the working folder.
    QString WorkingFile() const;

    // The blank file is written to the working file and opened.
    void LoadBlankWave();

    plat::WavePlayer *MediaPlayer;
    QSlider *barMedia;
    QLabel *lblFilename;
    QLineEdit *edFilename;
    QLabel *lblComments;
    QPlainTextEdit *mmComments;
    QPushButton *btnRecord;
    QPushButton *btnAppend;
    QPushButton *btnPlay;
    QPushButton *btnPause;
    QPushButton *btnStop;
    QPushButton *btnClear;
    QPushButton *btnSave;
    QPushButton *btnCancel;
    QLabel *lblTime;
    QLabel *lblLength;
    QTimer *tmrMedia;

    void done(int result) override;

private:
    void btnRecordClick();
    void btnAppendClick();
    void btnPlayClick();
    void btnPauseClick();
    void btnStopClick();
    void btnClearClick();
    void btnSaveClick();
    void tmrMediaTimer();
    void MediaPlayerNotify();
    void MediaPlayerFailed(const QString &message);
    void edFilenameChange();
    void ShowTimes();
    void SetButtons(std::initializer_list<QPushButton *> enable, std::initializer_list<QPushButton *> disable);
    void UpdateSave();

    std::unique_ptr<plat::AudioDevice> m_device;
    std::unique_ptr<QTemporaryDir> m_workFolder;
    QString fFilename;
    QString fFilePath;
    QString fTempFilePath;
    bool fUseDialogs = false;
    bool fCommentsVisible = true;
    // Something was recorded since the last clear; the position timer stops at its next tick.
    bool RecordingExists = false;
    bool StopTimerPending = false;
};

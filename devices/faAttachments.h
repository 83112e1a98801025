#pragma once

#include "devices/AttachmentCommandRules.h"
#include "devices/dmAttachments.h"
#include "foundation/QvUserAccessLib.h"

#include <functional>

#include <QWidget>
#include <memory>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;
class QWidget;
class TQvGridSorter;
class TfrmScanImage;
class TfrmSoundRcr;
class TfrmVideoFrameCapture;
namespace plat {
class DataGrid;
}

// The files kept with one record: lists them and adds from a file, the
// scanner, the clipboard, a web address, the sound recorder or the camera;
// opens, saves, comments and deletes them under the user's rights. The frame
// owns its attachment module; the host sets its connection, table, owner key,
// user key and rights.
class TfraAttachments : public QWidget {
    Q_OBJECT
public:
    explicit TfraAttachments(QWidget *parent = nullptr);
    ~TfraAttachments() override;

    TdtmAttachments *dtmAttachments() const { return FdtmAttachments.get(); }
    void SetConnection(plat::Connection *c) { FdtmAttachments->SetConnection(c); }
    void SetTableName(const QString &name) { FdtmAttachments->SetTableName(name); }
    void SetAttachedToFKeyFields(const QString &names) { FdtmAttachments->SetAttachedToFKeyFields(names); }
    void SetAttachedToFKey(const QString &value);
    void SetUserFKey(const QString &key) { FdtmAttachments->SetUserFKey(key); }
    // The officer's login: the comments he writes are checked with his learned words.
    void SetUserLogin(const QString &login) { FUserLogin = login; }
    int RecordCount() const { return FdtmAttachments->RecordCount(); }
    TQvAccessLevel AccessDelete() const { return FAccessDelete; }
    void SetAccessDelete(TQvAccessLevel level);
    // The stored flag, and the list is open.
    bool EditingEnabled() const { return FEditingEnabled && FdtmAttachments->DataSetActive(); }
    // Off, the frame tells the officer `why` (the right or the state that would allow it).
    void SetEditingEnabled(bool on, const QString &why = {});
    // The largest file accepted, in bytes: the store's limit.
    qint64 MaxAttachmentSize() const { return FMaxAttachmentSize; }
    void SetMaxAttachmentSize(qint64 bytes) { FMaxAttachmentSize = bytes; }

    plat::DataGrid *wdgrAttachments;
    QToolButton *tbAdd, *tbOpen, *tbSaveAs, *tbDelete, *tbEditComments, *tbRefresh;
    QAction *actAdd, *actOpen, *actSaveAs, *actDelete, *actEditComments, *actRefresh;
    QAction *actAddFromFile, *actAddFromScanner, *actAddFromClipboard, *actAddURL, *actAddSound, *actAddCamera;
    QMenu *pmGridMenu, *pmAddSourceMenu;
    QWidget *pnlProgress;
    QLabel *lblProgress;
    QProgressBar *ProgressBar;
    TQvGridSorter *FGridSorter;

    // The command handlers.
    void actAddFromFileExecute();
    void actAddFromScannerExecute();
    void actAddFromClipboardExecute();
    void actAddURLExecute();
    void actAddSoundExecute();
    void actAddCameraExecute();
    void actOpenExecute();
    void actSaveAsExecute();
    void actDeleteExecute();
    void actEditCommentsExecute();
    void actRefreshExecute();
    void UpdateActions();
    // Whether the current row may be deleted by this user now.
    bool CanDelete();
    // What the commands depend on now.
    TAttachmentFacts Facts();

signals:
    void OnBeforeAddPopup();

protected:
    virtual void InformationMessage(const QString &text);
    virtual void ErrorMessage(const QString &text);
    virtual bool Confirmation(const QString &text);
    virtual bool FileNameQuery(const QString &caption, const QString &prompt, QString &value);
    virtual bool AddressQuery(const QString &caption, const QString &prompt, QString &value);
    virtual bool SizeCheck(const QString &fileName, qint64 size);
    // The choices of the open, save and comments dialogs, and the capture windows.
    virtual QStringList FilesToAttach();
    virtual bool SaveFileName(QString &fileName);
    virtual bool CommentsQuery(QString &text);
    virtual std::unique_ptr<TfrmScanImage> NewScanner();
    virtual std::unique_ptr<TfrmSoundRcr> NewRecorder();
    virtual std::unique_ptr<TfrmVideoFrameCapture> NewCamera();
    // Shows a capture window modally; true when it ended with OK.
    virtual bool RunDialog(QDialog &dialog);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Every parent shows (a frame on a hidden tab runs nothing).
    bool Usable() const;
    bool HandleKey(QKeyEvent *event);
    bool PictureFileName(const QString &prompt, QString &name);
    void Progress(int percent, const QString &message);
    void ShowProgress(bool on);
    void RunWithProgress(const std::function<void()> &work);

    std::unique_ptr<TdtmAttachments> FdtmAttachments;
    TQvAccessLevel FAccessDelete = salFull;
    QString FUserLogin;
    bool FEditingEnabled = true;
    QString FEditingWhy;
    qint64 FMaxAttachmentSize = 1000000000;
};

/*
 * Puts a toolbar, a sortable grid, popup menus and a floating progress panel over an attachment
 * module that the frame owns, and turns user commands into calls on that module. Handlers that add
 * or edit check EditingEnabled() themselves, because keys call some of them without going through
 * an action. File and sound additions create a row, load the bytes under its key and commit, then
 * reload the list. What a command may do is worked out from Facts(), which UpdateActions() reads
 * again after changes of row, owner, rights or list. Dialogs and messages go through virtual
 * methods, so a descendant can answer them without a window.
 */
#include "devices/faAttachments.h"

#include "devices/AttachmentCommandRules.h"
#include "platform/ui/ActionList.h"

#include "devices/fmScanImage.h"
#include "devices/fmSoundRcr.h"
#include "devices/fmVideoFrameCapture.h"
#include "devices/utVideoSettingsSharedIni.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvGridSortLib.h"
#include "foundation/fmMemoDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/os/JpegImage.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The first text of an entry is the dataset field, the second the title. SizeDisplay holds text
// for reading, so the constructor maps it to another field for sorting.
QList<plat::GridColumn> attachmentColumns()
{
    return {{QStringLiteral("FileName"), QStringLiteral("File Name"), {}, plat::GridColumn::Text, 30, {}},
            {QStringLiteral("SizeDisplay"), QStringLiteral("Size"), {}, plat::GridColumn::Text, 20, {}},
            {QStringLiteral("DateAdded"), QStringLiteral("Date Added"), {}, plat::GridColumn::Text, 18, {}},
            {QStringLiteral("Comments"), QStringLiteral("Comments"), {}, plat::GridColumn::Text, 30, {}}};
}

} // namespace

TfraAttachments::TfraAttachments(QWidget *parent) : QWidget(parent), FdtmAttachments(std::make_unique<TdtmAttachments>())
{
    // Builds an action whose handler runs only while the frame and its parents show. The check is
    // made at trigger time, so a shortcut on a hidden tab does nothing. A direct call of the
    // handler skips it.
    const auto action = [this](const QString &text, void (TfraAttachments::*handler)()) {
        auto *a = new QAction(text, this);
        connect(a, &QAction::triggered, this, [this, handler] {
            if (Usable()) (this->*handler)();
        });
        return a;
    };
    // Made without the helper, since its slot opens a menu instead of running a handler. The slot
    // is connected further down, next to the button that it positions the menu under.
    actAdd = new QAction(QStringLiteral("&Add..."), this);
    actOpen = action(QStringLiteral("&Open"), &TfraAttachments::actOpenExecute);
    actSaveAs = action(QStringLiteral("&Save As..."), &TfraAttachments::actSaveAsExecute);
    actDelete = action(QStringLiteral("&Delete"), &TfraAttachments::actDeleteExecute);
    actEditComments = action(QStringLiteral("&Edit Comments..."), &TfraAttachments::actEditCommentsExecute);
    actRefresh = action(QStringLiteral("&Refresh"), &TfraAttachments::actRefreshExecute);
    actAddFromFile = action(QStringLiteral("&Add From &File..."), &TfraAttachments::actAddFromFileExecute);
    actAddFromClipboard = action(QStringLiteral("Add Image From &Clipboard..."), &TfraAttachments::actAddFromClipboardExecute);
    actAddURL = action(QStringLiteral("Add &URL..."), &TfraAttachments::actAddURLExecute);
    // The device commands do not ask whether the frame shows.
    actAddFromScanner = new QAction(QStringLiteral("Add Image From &Scanner..."), this);
    connect(actAddFromScanner, &QAction::triggered, this, &TfraAttachments::actAddFromScannerExecute);
    actAddSound = new QAction(QStringLiteral("Add Audio File From Recorder..."), this);
    connect(actAddSound, &QAction::triggered, this, &TfraAttachments::actAddSoundExecute);
    actAddCamera = new QAction(QStringLiteral("Add Image From Camera..."), this);
    connect(actAddCamera, &QAction::triggered, this, &TfraAttachments::actAddCameraExecute);

    pmAddSourceMenu = new QMenu(this);
    pmAddSourceMenu->addActions({actAddFromFile, actAddFromScanner, actAddFromClipboard, actAddURL, actAddSound, actAddCamera});
    pmGridMenu = new QMenu(this);
    pmGridMenu->addActions({actOpen, actSaveAs, actDelete, actEditComments});
    pmGridMenu->setDefaultAction(actOpen);

    // The button takes its text and enabled state from the action. The event filter lets Insert
    // and Ctrl+V work while a button, not the grid, has the focus.
    const auto button = [this](QAction *a) {
        auto *b = new QToolButton(this);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->installEventFilter(this);
        return b;
    };
    tbAdd = button(actAdd);
    connect(actAdd, &QAction::triggered, this, [this] {
        // The signal goes out before the menu opens, so a directly connected host can still adjust
        // things. The menu hangs from the button's lower left corner: for a button 24 pixels high,
        // the point (0, 24) is mapped to the screen.
        if (!Usable() || !EditingEnabled()) return;
        emit OnBeforeAddPopup();
        pmAddSourceMenu->popup(tbAdd->mapToGlobal(QPoint(0, tbAdd->height())));
    });
    tbOpen = button(actOpen);
    tbSaveAs = button(actSaveAs);
    tbDelete = button(actDelete);
    tbEditComments = button(actEditComments);
    tbRefresh = button(actRefresh);

    wdgrAttachments = new plat::DataGrid(QStringLiteral("wdgrAttachments"), attachmentColumns(), this);
    wdgrAttachments->setSelectionBehavior(QAbstractItemView::SelectRows);
    wdgrAttachments->setDataSet(FdtmAttachments->qryAttachmentList);
    wdgrAttachments->setPopupMenu(pmGridMenu);
    // The file-type icon beside the name, from the module's icon list.
    wdgrAttachments->setCellLook([this](int row, const QString &field, int role) -> std::optional<QVariant> {
        // Answers for the icon of the FileName column alone; nullopt leaves other cells and roles
        // as they are. The icon index is read from the row being painted, not from the current
        // row.
        if (role != Qt::DecorationRole || field != u"FileName") return std::nullopt;
        const plat::Dataset &ds = *FdtmAttachments->qryAttachmentList;
        return QVariant(FdtmAttachments->ilAttachmentIcons.value(ds.valueAt(row, ds.fieldByName(QStringLiteral("IconIndex")).index()).toInt()));
    });
    wdgrAttachments->installEventFilter(this);
    // Title clicks sort; the list starts by file name.
    FGridSorter = new TQvGridSorter(this, wdgrAttachments);
    FGridSorter->SecondarySortFields = QStringLiteral("FileName, DateAdded, UniqueKey");
    // Pairs a shown field with the field to sort by. Size needs this because as text "10" comes
    // before "9", while AttachmentSize compares as a number.
    FGridSorter->AltSortDefs = {QStringLiteral("IconIndex=FileName"), QStringLiteral("SizeDisplay=AttachmentSize"),
                                QStringLiteral("Comments=Comments")};
    // Goes through the action rather than the handler, so the Usable() check also covers a double
    // click.
    connect(wdgrAttachments, &QAbstractItemView::doubleClicked, actOpen, &QAction::trigger);

    // Belongs to no layout, so it floats above the grid and ShowProgress() places it. The filled
    // background keeps the grid from showing through.
    pnlProgress = new QWidget(this);
    lblProgress = new QLabel(QStringLiteral("Processing attachment..."), pnlProgress);
    ProgressBar = new QProgressBar(pnlProgress);
    auto *pl = new QVBoxLayout(pnlProgress);
    pl->addWidget(lblProgress);
    pl->addWidget(ProgressBar);
    pnlProgress->setAutoFillBackground(true);
    pnlProgress->hide();

    auto *tools = new QHBoxLayout;
    for (QToolButton *b : {tbAdd, tbOpen, tbSaveAs, tbDelete, tbEditComments, tbRefresh}) tools->addWidget(b);
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(tools);
    layout->addWidget(wdgrAttachments);

    // Moving to another row can change the answer for Delete, because Facts() compares the row's
    // author with the user. The last call sets the first state and needs the actions above to
    // exist.
    connect(FdtmAttachments->qryAttachmentList, &plat::Dataset::currentChanged, this, [this](int) { UpdateActions(); });
    connect(FdtmAttachments.get(), &TdtmAttachments::OnAttachmentsUpdated, this, &TfraAttachments::UpdateActions);
    UpdateActions();
}

TfraAttachments::~TfraAttachments() = default;

void TfraAttachments::SetAttachedToFKey(const QString &value)
{
    // The module takes the new owner first, since UpdateActions() reads the open state and row
    // count from it.
    FdtmAttachments->SetAttachedToFKey(value);
    UpdateActions();
}

void TfraAttachments::SetAccessDelete(TQvAccessLevel level)
{
    FAccessDelete = level;
    UpdateActions();
}

void TfraAttachments::SetEditingEnabled(bool on, const QString &why)
{
    FEditingEnabled = on;
    FEditingWhy = why;
    UpdateActions();
}

// Takes one snapshot for the command rules. The stored editing flag and the open list are passed
// separately, so that the rules can give a reason for each, whereas EditingEnabled() joins them.
TAttachmentFacts TfraAttachments::Facts()
{
    TAttachmentFacts f;
    f.listOpen = FdtmAttachments->DataSetActive();
    f.editing = FEditingEnabled;
    f.editingWhy = FEditingWhy;
    f.rows = RecordCount() > 0;
    f.deleteLevel = FAccessDelete;
    const TQvAttachmentInfo *row = f.rows ? FdtmAttachments->CurrentAttachment() : nullptr;
    // An empty user key never owns a row. Without that test, a frame with no user set would match
    // rows whose AddedByFKey is empty too.
    f.ownRow = row && !FdtmAttachments->UserFKey().isEmpty() && row->AddedByFKey == FdtmAttachments->UserFKey();
    return f;
}

// An empty reason means allowed. The same rule sets the state of the Delete action, so the button
// and the handler cannot disagree on equal facts.
bool TfraAttachments::CanDelete() { return AttachmentCommandWhy(Facts(), TAttachmentCommand::Delete).isEmpty(); }

void TfraAttachments::UpdateActions()
{
    // Each command off says what would allow it.
    const TAttachmentFacts facts = Facts();
    // One set of facts serves all the commands, so they are judged against the same moment. The
    // seven add actions share a single rule.
    const auto state = [&facts](QAction *a, TAttachmentCommand command) {
        plat::ActionList::setState(a, AttachmentCommandWhy(facts, command));
    };
    for (QAction *a : {actAdd, actAddFromFile, actAddFromScanner, actAddFromClipboard, actAddURL, actAddSound, actAddCamera})
        state(a, TAttachmentCommand::Add);
    state(actOpen, TAttachmentCommand::Open);
    state(actSaveAs, TAttachmentCommand::SaveAs);
    state(actEditComments, TAttachmentCommand::EditComments);
    state(actRefresh, TAttachmentCommand::Refresh);
    state(actDelete, TAttachmentCommand::Delete);
}

bool TfraAttachments::Usable() const
{
    // The walk goes past the window's edge: a dialog's parentWidget() is its owner, so a frame in
    // a dialog also needs that owner to be visible.
    for (const QWidget *w = this; w; w = w->parentWidget())
        if (!w->isVisible()) return false;
    return true;
}

// Returns true when the key is used up. With adding disabled the key is passed on; with adding
// enabled but the frame hidden it is swallowed and nothing runs.
bool TfraAttachments::HandleKey(QKeyEvent *event)
{
    if (!actAdd->isEnabled()) return false;
    if (event->key() == Qt::Key_Insert) {
        if (Usable()) actAddFromFileExecute();
        return true;
    }
    // The modifiers must be exactly Ctrl at the moment V is released, so Ctrl+Shift+V does not
    // match, nor does V let go after Ctrl.
    if (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) {
        if (Usable()) actAddFromClipboardExecute();
        return true;
    }
    return false;
}

// Watches the grid and the six toolbar buttons. Insert and Ctrl+V act on release for all of them;
// Delete and Enter act on press, in the grid alone. Returning true keeps the key from the watched
// widget.
bool TfraAttachments::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && HandleKey(static_cast<QKeyEvent *>(event))) return true;
    if (watched == wdgrAttachments && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            actDelete->trigger();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            actOpen->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Serves releases that reach the frame itself, which the filter does not watch. Most commands end
// with setFocus(), so this is where the next key often arrives.
void TfraAttachments::keyReleaseEvent(QKeyEvent *event)
{
    if (!HandleKey(event)) QWidget::keyReleaseEvent(event);
}

// --- the overridable messages and questions

void TfraAttachments::InformationMessage(const QString &text) { plat::Prompt::current().information(text); }
void TfraAttachments::ErrorMessage(const QString &text) { plat::Prompt::current().error(text); }
bool TfraAttachments::Confirmation(const QString &text) { return plat::Prompt::current().confirm(text); }

// On entry value is the suggested text; it is replaced when the user confirms and left alone on
// cancel.
bool TfraAttachments::FileNameQuery(const QString &caption, const QString &prompt, QString &value)
{
    const auto answer = plat::Prompt::current().inputText(caption, prompt, value);
    if (!answer) return false;
    value = *answer;
    return true;
}

// A separate virtual, so that a descendant can ask for addresses in another way and leave file
// names as they are.
bool TfraAttachments::AddressQuery(const QString &caption, const QString &prompt, QString &value)
{
    return FileNameQuery(caption, prompt, value);
}

// A negative size stands for a file that cannot be read and is refused like one over the limit.
// The limit itself is accepted: with the default, 1000000000 bytes pass and 1000000001 do not.
bool TfraAttachments::SizeCheck(const QString &fileName, qint64 size)
{
    if (size < 0 || size > FMaxAttachmentSize) {
        ErrorMessage(QStringLiteral("[%1] is too large to be added as an attachment.").arg(fileName));
        return false;
    }
    return true;
}

QStringList TfraAttachments::FilesToAttach()
{
    return QFileDialog::getOpenFileNames(this, QStringLiteral("File to attach"), QString(), QStringLiteral("All files (*)"));
}

bool TfraAttachments::SaveFileName(QString &fileName)
{
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Save file as"), fileName, QStringLiteral("All files (*)"));
    // An empty name is how the dialog reports a cancel; the caller's suggestion then stays
    // unchanged.
    if (chosen.isEmpty()) return false;
    fileName = chosen;
    return true;
}

bool TfraAttachments::CommentsQuery(QString &text)
{
    // The memo dialog, checked for spelling with the officer's learned words.
    const auto answer = ShowMemoDialog(QStringLiteral("dlgComments"), QStringLiteral("Comments"), text, false, FUserLogin);
    if (!answer) return false;
    text = *answer;
    return true;
}

// The frame is the Qt parent, but the returned pointer owns the window. It is destroyed when the
// handler ends, and a destroyed QObject leaves its parent's child list, so it is not deleted
// twice.
std::unique_ptr<TfrmScanImage> TfraAttachments::NewScanner() { return std::make_unique<TfrmScanImage>(this); }
std::unique_ptr<TfrmSoundRcr> TfraAttachments::NewRecorder() { return std::make_unique<TfrmSoundRcr>(this); }
std::unique_ptr<TfrmVideoFrameCapture> TfraAttachments::NewCamera() { return std::make_unique<TfrmVideoFrameCapture>(this); }
bool TfraAttachments::RunDialog(QDialog &dialog) { return dialog.exec() == QDialog::Accepted; }

// --- progress

void TfraAttachments::Progress(int percent, const QString &message)
{
    ProgressBar->setValue(percent);
    // An empty message keeps the text already shown, so a step can report a percentage alone.
    if (!message.isEmpty()) lblProgress->setText(message);
}

// Calls must come in pairs, because Qt keeps override cursors on a stack: an "on" without its
// "off" would leave the wait cursor showing. RunWithProgress() does the pairing.
void TfraAttachments::ShowProgress(bool on)
{
    if (on) {
        ProgressBar->setValue(0);
        // Sized before it is moved, as the centring uses its width and height. A 200 pixel panel
        // in a 600 pixel frame lands at x = 200.
        pnlProgress->adjustSize();
        pnlProgress->move((width() - pnlProgress->width()) / 2, (height() - pnlProgress->height()) / 2);
        pnlProgress->show();
        pnlProgress->raise();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        pnlProgress->hide();
        QApplication::restoreOverrideCursor();
    }
}

void TfraAttachments::RunWithProgress(const std::function<void()> &work)
{
    ShowProgress(true);
    // Any exception first takes down the panel and the wait cursor, then travels on unchanged. An
    // error message shown by the caller therefore appears with the normal cursor.
    try {
        work();
    } catch (...) {
        ShowProgress(false);
        throw;
    }
    ShowProgress(false);
}

// --- the commands

bool TfraAttachments::PictureFileName(const QString &prompt, QString &name)
{
    // Asks again until the name has no invalid characters or the user cancels. The rejected text
    // comes back as the next suggestion, so it can be corrected instead of retyped.
    do {
        if (!FileNameQuery(QStringLiteral("Filename"), prompt, name)) return false;
    } while (FileNameHasInvalidChars(name));
    // The picture is stored as JPEG, so the last extension is replaced: "scan.v2.png" becomes
    // "scan.v2.jpg" and "photo" becomes "photo.jpg". Any folder part is dropped.
    name = QFileInfo(name).completeBaseName() + QStringLiteral(".jpg");
    return true;
}

void TfraAttachments::actAddFromFileExecute()
{
    // Asked again here because HandleKey() calls this handler directly. It also ensures that the
    // list is open before the connection is used.
    if (!EditingEnabled()) return;
    const QStringList files = FilesToAttach();
    if (files.isEmpty()) return;
    plat::Connection &connection = *FdtmAttachments->Connection();
    const TQvProgressEvent progress = [this](QObject *, quint8 percent, const QString &message) { Progress(percent, message); };
    {
        // One transaction spans all the chosen files, and an exception in any of them leaves
        // before the commit. The block ends it before the list is reloaded.
        plat::Transaction tx(connection);
        for (const QString &file : files) {
            const QFileInfo info(file);
            const qint64 size = info.isReadable() ? info.size() : -1;
            // A refused file is skipped with its message and the rest go on. Three files with the
            // second too large give two attachments.
            if (!SizeCheck(info.fileName(), size)) continue;
            RunWithProgress([&] {
                // The row comes first, since the bytes are loaded under its key. The panel is
                // opened anew for each file, so the bar starts again from 0.
                const QString key = FdtmAttachments->CreateAttachmentRecord();
                FdtmAttachments->LoadAttachmentFromFile(key, file, progress);
            });
        }
        tx.commit();
    }
    FdtmAttachments->RefreshDataSet();
    setFocus();
}

void TfraAttachments::actAddFromScannerExecute()
{
    if (!EditingEnabled()) return;
    auto scanner = NewScanner();
    if (!RunDialog(*scanner)) return;
    // The picture is fetched from the window, so the scanner object is kept until the attachment
    // has been added. It can be null even after OK, and then nothing is stored.
    const plat::JpegImage *jpeg = scanner->JPEGImage();
    QString name = QStringLiteral("ScannedImage.jpg");
    if (!jpeg || !PictureFileName(QStringLiteral("Enter a filename for the scanned image attachment."), name)) return;
    FdtmAttachments->AddImageAttachment(jpeg->data(), name);
    setFocus();
}

void TfraAttachments::actAddFromClipboardExecute()
{
    if (!EditingEnabled()) return;
    // The image is taken before the name is asked for, so a clipboard that changes while the
    // dialog is open does not alter what is stored.
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        InformationMessage(QStringLiteral("No bitmap images are in the clipboard."));
        return;
    }
    QString name = QStringLiteral("ClipboardImage.jpg");
    if (PictureFileName(QStringLiteral("Enter a filename for the clipboard image attachment."), name))
        FdtmAttachments->AddImageAttachment(plat::JpegImage::encode(image, 60), name);
    setFocus();
}

void TfraAttachments::actAddURLExecute()
{
    if (!EditingEnabled()) return;
    QString address;
    // Text of blanks alone counts as no address, and surrounding blanks are cut before storing.
    if (AddressQuery(QStringLiteral("URL"), QStringLiteral("Enter URL"), address) && !address.trimmed().isEmpty())
        FdtmAttachments->AddURLAttachment(address.trimmed());
    setFocus();
}

void TfraAttachments::actAddSoundExecute()
{
    if (!EditingEnabled()) return;
    auto recorder = NewRecorder();
    if (!RunDialog(*recorder) || recorder->Filename().isEmpty()) return;
    plat::Connection &connection = *FdtmAttachments->Connection();
    const TQvProgressEvent progress = [this](QObject *, quint8 percent, const QString &message) { Progress(percent, message); };
    // Declared outside the transaction block because the new row is located by this key after the
    // reload.
    QString key;
    {
        plat::Transaction tx(connection);
        key = FdtmAttachments->CreateAttachmentRecord();
        bool loaded = false;
        RunWithProgress([&] { loaded = FdtmAttachments->LoadAttachmentFromFile(key, recorder->Filename(), progress); });
        // The recorder's comments are written only once the sound is loaded, inside the same
        // transaction. The table name is put into the text because SQL parameters cannot stand for
        // one; the values are bound.
        if (loaded)
            connection.session().fetchAll(
                QStringLiteral("UPDATE %1 SET Comments = ? WHERE UniqueKey = ?").arg(FdtmAttachments->TableName()),
                {recorder->Comments(), key});
        tx.commit();
    }
    FdtmAttachments->RefreshDataSet();
    FdtmAttachments->LocateAttachment(key);
    setFocus();
}

void TfraAttachments::actAddCameraExecute()
{
    if (!EditingEnabled()) return;
    auto camera = NewCamera();
    std::unique_ptr<TQvVideoSettingsSharedIni> settings;
    // A camera window that already has a settings store keeps it. Otherwise a local one is lent
    // for this run.
    if (!camera->SettingsStorage()) {
        settings = std::make_unique<TQvVideoSettingsSharedIni>();
        camera->SetSettingsStorage(settings.get());
    }
    const bool ok = RunDialog(*camera);
    const plat::JpegImage *jpeg = ok ? camera->JPEGImage() : nullptr;
    QString name = QStringLiteral("CameraImage.jpg");
    if (jpeg && PictureFileName(QStringLiteral("Enter a filename for the captured image attachment."), name))
        FdtmAttachments->AddImageAttachment(jpeg->data(), name);
    // settings was declared after camera and so is destroyed first. Taking it back here keeps the
    // window from holding a dead pointer while it is destroyed.
    if (settings) camera->SetSettingsStorage(nullptr);
}

void TfraAttachments::actOpenExecute()
{
    const TQvAttachmentInfo *row = FdtmAttachments->CurrentAttachment();
    if (!row) return;
    // Copied out before the work starts, so nothing later depends on the row pointer staying
    // valid.
    const QString key = row->UniqueKey;
    const TQvProgressEvent progress = [this](QObject *, quint8 percent, const QString &message) { Progress(percent, message); };
    try {
        RunWithProgress([&] { FdtmAttachments->OpenAttachment(key, progress); });
    } catch (const EQvURLOpenError &e) {
        ErrorMessage(QString::fromUtf8(e.what()));
    }
    setFocus();
}

void TfraAttachments::actSaveAsExecute()
{
    const TQvAttachmentInfo *row = FdtmAttachments->CurrentAttachment();
    if (!row) return;
    // Key and suggested name are taken before the dialog opens, so the save goes to the row that
    // was current when the command began.
    const QString key = row->UniqueKey;
    QString target = TdtmAttachments::SafeFileName(row->FileName, key);
    if (!SaveFileName(target)) return;
    const TQvProgressEvent progress = [this](QObject *, quint8 percent, const QString &message) { Progress(percent, message); };
    RunWithProgress([&] { FdtmAttachments->SaveAttachmentToFile(key, target, progress); });
    setFocus();
}

void TfraAttachments::actDeleteExecute()
{
    // The right is checked again here: keys and callers can bypass the command state.
    if (!CanDelete()) return;
    const TQvAttachmentInfo *row = FdtmAttachments->CurrentAttachment();
    if (!row || !Confirmation(QStringLiteral("Delete attachment?"))) return;
    FdtmAttachments->DeleteAttachment(row->UniqueKey);
    // The deleted row may have been the last one, or the new current row may have another author,
    // so the commands are judged again.
    UpdateActions();
    setFocus();
}

void TfraAttachments::actEditCommentsExecute()
{
    if (!EditingEnabled()) return;
    const TQvAttachmentInfo *row = FdtmAttachments->CurrentAttachment();
    if (!row) return;
    // Key and text are copies, as the dialog runs between reading the row and updating it. A
    // cancel leaves the row and the list untouched.
    const QString key = row->UniqueKey;
    QString text = row->Comments;
    if (CommentsQuery(text)) {
        // The list is read-only: the row is updated by its key.
        FdtmAttachments->Connection()->session().fetchAll(
            QStringLiteral("UPDATE %1 SET Comments = ? WHERE UniqueKey = ?").arg(FdtmAttachments->TableName()), {text, key});
        FdtmAttachments->RefreshDataSet();
        // Goes back to the edited row by key, as its position may differ after the reload.
        FdtmAttachments->LocateAttachment(key);
    }
    setFocus();
}

void TfraAttachments::actRefreshExecute()
{
    // The current row is remembered by key across the reload. With no row the key stays empty and
    // no search is made.
    const TQvAttachmentInfo *row = FdtmAttachments->CurrentAttachment();
    const QString key = row ? row->UniqueKey : QString();
    FdtmAttachments->RefreshDataSet();
    if (!key.isEmpty()) FdtmAttachments->LocateAttachment(key);
    UpdateActions();
    setFocus();
}

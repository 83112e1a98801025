/*
 * Drives the attachments frame as an officer would, through its actions, keys and grid titles, and
 * checks the list and the database afterwards. TestFrame replaces the points where the frame would
 * wait for a person: the file choice and the windows for scanner, recorder and camera. A test sets
 * these functions and queues its prompt answers first, then runs the action. The frame must be
 * visible while this happens, since it ignores its commands on a hidden tab.
 */
#include "devices/faAttachments.h"
#include "devices/fmScanImage.h"
#include "devices/fmSoundRcr.h"
#include "foundation/QvGridSortLib.h"
#include "foundation/QvSpellChecker.h"
#include "platform/devices/AudioDevice.h"
#include "platform/devices/SaneScanner.h"
#include "platform/ui/DataGrid.h"
#include "tests/devices/AttachmentSite.h"
#include "tests/devices/CameraSite.h"
#include "tests/support/SaneTestConfig.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The frame with its file choices and capture windows scripted by the test.
class TestFrame : public TfraAttachments {
public:
    using TfraAttachments::TfraAttachments;
    QStringList files;
    // Counts how often files were asked for, which shows that a command ran even when no file was
    // chosen.
    int fileChoices = 0;
    // Set the function before running its action: calling an empty std::function throws
    // std::bad_function_call.
    std::function<std::unique_ptr<TfrmScanImage>()> scanner;
    std::function<std::unique_ptr<TfrmSoundRcr>()> recorder;
    std::function<std::unique_ptr<TfrmVideoFrameCapture>()> camera;
    // Plays the part of the officer in the window and returns whether it was confirmed; false
    // means cancelled.
    std::function<bool(QDialog &)> run;

protected:
    QStringList FilesToAttach() override
    {
        ++fileChoices;
        return files;
    }
    std::unique_ptr<TfrmScanImage> NewScanner() override { return scanner(); }
    std::unique_ptr<TfrmSoundRcr> NewRecorder() override { return recorder(); }
    std::unique_ptr<TfrmVideoFrameCapture> NewCamera() override { return camera(); }
    bool RunDialog(QDialog &dialog) override { return run(dialog); }
};

class AttachmentsFrame : public ::testing::Test, public AttachmentSite {
protected:
    void SetUp() override
    {
        prompt.setAcknowledgeNotices(true);
        frame.SetConnection(&jail);
        frame.SetUserFKey(QStringLiteral("1042"));
        frame.SetAttachedToFKey(QStringLiteral("B100"));
        // Needed for the tests to work at all, as a hidden frame does not act on its commands.
        frame.show();
    }
    // Keeps the order of the list, so comparing the result checks the sorting too.
    QStringList names()
    {
        QStringList out;
        for (const TQvAttachmentInfo *i : frame.dtmAttachments()->AttachmentList()) out << i->FileName;
        return out;
    }
    TestFrame frame;
};

} // namespace

TEST_F(AttachmentsFrame, DeleteFollowsTheRightAndTheRowsOwner)
{
    // a.txt by this user, b.txt by another.
    frame.files = {makeFile(QStringLiteral("a.txt"), 5)};
    frame.actAddFromFileExecute();
    // The user is changed between the two files so that each row records a different owner.
    frame.SetUserFKey(QStringLiteral("7"));
    frame.files = {makeFile(QStringLiteral("b.txt"), 5)};
    frame.actAddFromFileExecute();
    frame.SetUserFKey(QStringLiteral("1042"));
    ASSERT_EQ(names(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));

    struct Case {
        TQvAccessLevel level;
        bool editing;
        bool onOwn, onOther;
    };
    // Limited access covers only the user's own row. The last case shows that switching editing
    // off outweighs even full access.
    for (const Case &c : {Case{salFull, true, true, true}, Case{salLimited, true, true, false}, Case{salNone, true, false, false},
                          Case{salFull, false, false, false}}) {
        // Puts both settings into one number for the failure text: level times ten, plus one when
        // editing is on.
        SCOPED_TRACE(int(c.level) * 10 + int(c.editing));
        frame.SetAccessDelete(c.level);
        frame.SetEditingEnabled(c.editing);
        for (auto [file, expected] : {std::pair{QStringLiteral("a.txt"), c.onOwn}, std::pair{QStringLiteral("b.txt"), c.onOther}}) {
            // The state of the delete action follows the current row, so the row has to be found
            // before the state is read.
            ASSERT_TRUE(frame.dtmAttachments()->qryAttachmentList->locate(QStringLiteral("FileName"), file));
            EXPECT_EQ(frame.actDelete->isEnabled(), expected) << qPrintable(file);
            // The handler checks again: a bypassed state deletes nothing.
            if (!expected) {
                // Calling the handler directly gets past the disabled action, which trigger()
                // would not.
                frame.actDeleteExecute();
                EXPECT_EQ(frame.RecordCount(), 2);
            }
        }
    }
    frame.SetEditingEnabled(true);
    frame.SetAccessDelete(salLimited);
    frame.dtmAttachments()->qryAttachmentList->locate(QStringLiteral("FileName"), QStringLiteral("a.txt"));
    prompt.answerButton(plat::Button::Yes);
    frame.actDelete->trigger();
    EXPECT_EQ(names(), QStringList{QStringLiteral("b.txt")});
    // Each file of 5 bytes is one chunk, so the one that remains belongs to b.txt.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMAttachmentsChunks")), 1) << "the bytes went with the row";
}

TEST_F(AttachmentsFrame, FilesOverTheLimitAreNamedAndTheOthersAdded)
{
    // The limit itself is still allowed: 1000 bytes are stored and 1001 are refused. A refused
    // file must not stop the files after it.
    frame.SetMaxAttachmentSize(1000);
    frame.files = {makeFile(QStringLiteral("one.txt"), 10), makeFile(QStringLiteral("big.bin"), 1001),
                   makeFile(QStringLiteral("exact.txt"), 1000)};
    frame.actAddFromFileExecute();
    // The list starts out sorted by name, so exact.txt comes first although one.txt was added
    // before it.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("exact.txt"), QStringLiteral("one.txt")}));
    EXPECT_TRUE(prompt.texts().contains(QStringLiteral("[big.bin] is too large to be added as an attachment.")))
        << prompt.texts().join(u'\n').toStdString();
    EXPECT_FALSE(frame.pnlProgress->isVisible());
    // A click on the Size title sorts by the bytes, not by the shown text.
    frame.FGridSorter->TitleClick(QStringLiteral("SizeDisplay"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("one.txt"), QStringLiteral("exact.txt")}));
    // No override cursor may be left over, or the whole application would go on showing it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

}

// Comments are written in the memo dialog, checked for spelling with the
// officer's words; OK stores them, Cancel leaves them.
TEST_F(AttachmentsFrame, CommentsAreEditedInTheSpellCheckedMemoDialog)
{
    frame.SetUserLogin(QStringLiteral("JPRICE"));
    frame.files = {makeFile(QStringLiteral("a.txt"), 5)};
    frame.actAddFromFileExecute();
    // The order matters: the first pass stores a text, and the second cancels and must find that
    // same text unchanged.
    for (const bool ok : {true, false}) {
        bool checked = false;
        // The action blocks in the dialog's own event loop, so the script is queued beforehand and
        // runs once that loop is going.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("dlgComments"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Comments"));
            auto *memo = dialog->findChild<QPlainTextEdit *>();
            ASSERT_NE(memo, nullptr);
            // The highlighter is looked for under the memo's document, because that is its parent,
            // not the memo.
            checked = memo->document()->findChild<TQvSpellHighlighter *>() != nullptr;
            memo->setPlainText(ok ? QStringLiteral("Letter from the court") : QStringLiteral("dropped"));
            // The ampersand that marks the shortcut letter is part of the button's text and has to
            // be compared too.
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == (ok ? QStringLiteral("&OK") : QStringLiteral("&Cancel"))) b->click();
        });
        frame.actEditComments->trigger();
        EXPECT_TRUE(checked) << "the memo is checked for spelling";
        EXPECT_EQ(frame.dtmAttachments()->CurrentAttachment()->Comments, QStringLiteral("Letter from the court"));
    }
}

// The sort the officer chose stays when the frame moves to another record.
TEST_F(AttachmentsFrame, TheChosenSortOutlivesAChangeOfOwner)
{
    for (const QString &owner : {QStringLiteral("B100"), QStringLiteral("B200")}) {
        frame.SetAttachedToFKey(owner);
        // The a file is larger than the b file, so sorting by size gives the reverse of sorting by
        // name and the two cannot be confused.
        frame.files = {makeFile(owner + QStringLiteral("-a.txt"), 30), makeFile(owner + QStringLiteral("-b.txt"), 10)};
        frame.actAddFromFileExecute();
    }
    frame.SetAttachedToFKey(QStringLiteral("B100"));
    frame.FGridSorter->TitleClick(QStringLiteral("SizeDisplay"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("B100-b.txt"), QStringLiteral("B100-a.txt")}));
    // The title is not clicked again here, so the order below can only come from the earlier
    // choice.
    frame.SetAttachedToFKey(QStringLiteral("B200"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("B200-b.txt"), QStringLiteral("B200-a.txt")})) << "still by size";
    EXPECT_EQ(frame.FGridSorter->SortFieldName(), QStringLiteral("SizeDisplay"));
}

TEST_F(AttachmentsFrame, PictureNamesAreStoredAsJpeg)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QApplication::clipboard()->setImage(picture);
    // An ending of another picture format is replaced, and a name without an ending gets one.
    for (auto [typed, stored] : {std::pair{"scan.png", "scan.jpg"}, std::pair{"note", "note.jpg"}}) {
        prompt.answerText(QString::fromLatin1(typed));
        frame.actAddFromClipboardExecute();
        EXPECT_TRUE(names().contains(QString::fromLatin1(stored))) << typed;
    }
    const QString key = frame.dtmAttachments()->CurrentAttachment()->UniqueKey;
    const QString out = scratch.filePath(QStringLiteral("back.jpg"));
    ASSERT_TRUE(frame.dtmAttachments()->SaveAttachmentToFile(key, out));
    // Only the dimensions are compared, as JPEG does not keep every pixel value exactly.
    EXPECT_EQ(QImage(out).size(), picture.size());

    QApplication::clipboard()->clear();
    // Drops the earlier texts, so the message found below must come from the paste with an empty
    // clipboard.
    prompt.clear();
    frame.actAddFromClipboardExecute();
    EXPECT_TRUE(prompt.texts().contains(QStringLiteral("No bitmap images are in the clipboard.")));
    EXPECT_EQ(frame.RecordCount(), 2);
}

TEST_F(AttachmentsFrame, InsertAddsAFileAndOnlyCtrlVPastes)
{
    frame.files = {};
    QApplication::clipboard()->clear(); // a paste shows the no-picture message
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int fileChoices;
        bool pasted;
    };
    // Insert asks for files with or without Shift, so Shift+Insert does not paste here. Ctrl+V
    // pastes, but not when Shift is held as well.
    for (const Case &c : {Case{Qt::Key_Insert, Qt::NoModifier, 1, false}, Case{Qt::Key_Insert, Qt::ShiftModifier, 1, false},
                          Case{Qt::Key_V, Qt::ControlModifier, 0, true},
                          Case{Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, 0, false}}) {
        SCOPED_TRACE(int(c.key) + int(c.modifiers));
        frame.fileChoices = 0;
        prompt.clear();
        // Only a release is sent, without a press before it: the grid's commands run when the key
        // is let go.
        QTest::keyRelease(frame.wdgrAttachments, c.key, c.modifiers);
        EXPECT_EQ(frame.fileChoices, c.fileChoices);
        EXPECT_EQ(prompt.texts().contains(QStringLiteral("No bitmap images are in the clipboard.")), c.pasted);
    }
    // Without the right to add, Insert does nothing.
    frame.SetEditingEnabled(false);
    frame.fileChoices = 0;
    QTest::keyRelease(frame.wdgrAttachments, Qt::Key_Insert);
    EXPECT_EQ(frame.fileChoices, 0);
}

TEST_F(AttachmentsFrame, AFrameOnAHiddenTabIgnoresItsCommands)
{
    frame.files = {makeFile(QStringLiteral("a.txt"), 5)};
    frame.actAddFromFileExecute();
    // The shared frame has served to store one row for B100, which the second frame then shows as
    // its own.
    frame.hide();
    QTabWidget tabs;
    // The tab widget takes ownership in addTab and deletes the frame, so it is created with new
    // and not deleted here.
    auto *host = new TestFrame;
    host->files = frame.files;
    host->SetConnection(&jail);
    host->SetAttachedToFKey(QStringLiteral("B100"));
    // The first tab added becomes the current one, which leaves the attachments tab hidden
    // although the window is shown.
    tabs.addTab(new QWidget, QStringLiteral("Details"));
    tabs.addTab(host, QStringLiteral("Attachments"));
    tabs.show();
    ASSERT_EQ(host->RecordCount(), 1);
    // The action must be enabled, or the next step would prove nothing: only the hidden tab may be
    // what stops it.
    ASSERT_TRUE(host->actDelete->isEnabled());

    host->actDelete->trigger(); // no question asked: the script holds no answer
    QTest::keyRelease(host->wdgrAttachments, Qt::Key_Insert);
    EXPECT_EQ(host->fileChoices, 0);
    EXPECT_EQ(host->RecordCount(), 1);
    EXPECT_TRUE(prompt.failures().isEmpty());

    tabs.setCurrentIndex(1);
    QTest::keyRelease(host->wdgrAttachments, Qt::Key_Insert);
    EXPECT_EQ(host->fileChoices, 1);
    // The same a.txt is stored a second time, as equal file names are allowed for one owner.
    EXPECT_EQ(host->RecordCount(), 2);
}

TEST_F(AttachmentsFrame, AddFromTheScannerAndTheRecorderStoresOneRowEach)
{
    testsupport::SaneTestConfig config{1};
    frame.scanner = [] { return std::make_unique<TfrmScanImage>(nullptr, std::make_unique<plat::SaneScanner>()); };
    // The cast fits because the frame hands over the window that the scanner function made. The
    // result is true only if the scan has delivered a picture.
    frame.run = [](QDialog &d) {
        auto &scan = static_cast<TfrmScanImage &>(d);
        scan.actScanImage->trigger();
        return !scan.Picture().isNull();
    };
    prompt.answerText(QStringLiteral("page.png"));
    frame.actAddFromScannerExecute();
    EXPECT_EQ(names(), QStringList{QStringLiteral("page.jpg")});

    // Points at a device that the recorder window owns. It is set when the window is made and may
    // be used only while that window exists, as in the run function below.
    plat::GeneratedAudioDevice *device = nullptr;
    frame.recorder = [&device] {
        auto generated = std::make_unique<plat::GeneratedAudioDevice>();
        device = generated.get();
        return std::make_unique<TfrmSoundRcr>(nullptr, std::move(generated));
    };
    frame.run = [&device](QDialog &d) {
        auto &rec = static_cast<TfrmSoundRcr &>(d);
        // Sound has to be fed between the two clicks, for the device makes none by itself in this
        // test, and the size check below needs some.
        rec.btnRecord->click();
        device->feed(200);
        rec.btnStop->click();
        rec.edFilename->setText(QStringLiteral("statement"));
        rec.SetComments(QStringLiteral("read back to him"));
        rec.btnSave->click();
        return true;
    };
    frame.actAddSoundExecute();
    // The name was typed without an ending, and the stored one has .wav added.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("page.jpg"), QStringLiteral("statement.wav")}));
    EXPECT_EQ(frame.dtmAttachments()->CurrentAttachment()->Comments, QStringLiteral("read back to him"));
    EXPECT_GT(frame.dtmAttachments()->CurrentAttachment()->Size, 0);

    // A cancelled window adds nothing.
    frame.run = [](QDialog &) { return false; };
    frame.actAddFromScannerExecute();
    frame.actAddSoundExecute();
    EXPECT_EQ(frame.RecordCount(), 2);
}

namespace {

// Built on the camera fixture instead of the attachment one, so the test makes its own connection
// and frame.
class CameraFrame : public cameratest::CameraSite {};

} // namespace

TEST_F(CameraFrame, AddFromTheCameraStoresOneRow)
{
    plat::Connection jail;
    jail.setConnectionString(s.site.connectionString(QStringLiteral("JAIL")));
    TestFrame frame;
    frame.SetConnection(&jail);
    frame.SetAttachedToFKey(QStringLiteral("B100"));
    frame.show();
    // The window keeps a pointer to this store, so it is made outside the function and outlives
    // the window.
    TQvVideoSettingsSharedIni store(mastCfg.get());
    frame.camera = [&] {
        auto w = window({device(QStringLiteral("Desk Cam"))});
        w->SetSettingsStorage(&store);
        return w;
    };
    frame.run = [&](QDialog &d) {
        auto &w = static_cast<TfrmVideoFrameCapture &>(d);
        w.show();
        // Pictures arrive from the camera with a delay, so freezing must wait for the first one.
        // If none comes in time the window counts as cancelled and the row count below fails.
        if (!waitFor([&] { return w.Source() && !w.Source()->lastFrame().isNull(); })) return false;
        w.Freeze();
        w.hide();
        return true;
    };
    // Queued before the action starts, since the name is asked for while the action runs.
    prompt.answerText(QStringLiteral("mugshot"));
    frame.actAddCameraExecute();
    ASSERT_EQ(frame.RecordCount(), 1);
    EXPECT_EQ(frame.dtmAttachments()->CurrentAttachment()->FileName, QStringLiteral("mugshot.jpg"));
}

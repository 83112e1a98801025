/*
 * Drives the signature frame through its buttons and checks status, messages, picture, point count
 * and binding text. Except for the on-screen pad and dialog tests, the frame comes from
 * editingFrame, which gives it a scripted pad and keeps a raw pointer, so that points can be added
 * without a device. The on-screen pad test writes with mouse events instead. Messages and
 * questions go to the scripted prompt that the fixture installs for the length of a test.
 */
#include "devices/ScreenSignaturePad.h"
#include "devices/faSignaturePad.h"
#include "devices/fmSignatureCapture.h"
#include "platform/seam/ScriptedPrompt.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SignaturePad : public ::testing::Test {
protected:
    // Notices such as the refusal to accept then need no scripted answer. The question asked on
    // leaving a frame still gets one from its test.
    void SetUp() override { prompt.setAcknowledgeNotices(true); }

    // A frame on a scripted pad, editing with `points` points written.
    std::unique_ptr<TfraSignaturePad> editingFrame(int points, bool connected = true)
    {
        auto pad = std::make_unique<TScriptedSignaturePad>(connected);
        // The pad moves into the frame on the next line, so its address is taken first. The
        // pointer is good only as long as the returned frame lives.
        scripted = pad.get();
        auto frame = std::make_unique<TfraSignaturePad>(nullptr, 1, std::move(pad));
        frame->SetCaptureLabelCaption(QStringLiteral("Inmate"));
        frame->pbEditing->click();
        scripted->AddPoints(points);
        return frame;
    }
    // One stroke written with the mouse: a press and then moves, `points` points in all.
    static void writeWithMouse(QWidget *pad, int points, int row)
    {
        // The press counts as the first point, which is why the loop starts at 1 and sends points
        // - 1 moves. With points = 1 there is a press and a release and no move.
        QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(10, row));
        for (int i = 1; i < points; ++i) {
            const QPointF at(10 + i * 4, row + (i % 5));
            // The event is built by hand so that it carries the left button as held down during
            // the move. The row wavers by up to four pixels because of i % 5.
            QMouseEvent move(QEvent::MouseMove, at, pad->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pad, &move);
        }
        QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(10 + points * 4, row));
    }
    QStringList shown() { return prompt.texts(); }

    plat::ScriptedPrompt prompt;
    // Declared after the prompt it refers to, so that it is destroyed before it.
    plat::PromptScope scope{prompt};
    // Belongs to the frame made last by editingFrame and dangles once that frame is gone.
    TScriptedSignaturePad *scripted = nullptr;
};

const QString kEnter = QStringLiteral("Please enter a signature to accept.");

} // namespace

TEST_F(SignaturePad, MoreThanTwentyPointsMakeASignature)
{
    // Both sides of the limit: 20 points are refused and the frame stays in editing, 21 are
    // accepted.
    const QList<QPair<int, TSignatureStatus>> cases{{0, mtEditing}, {20, mtEditing}, {21, mtAccepted}};
    for (const auto &[points, status] : cases) {
        SCOPED_TRACE(points);
        prompt.clear();
        auto frame = editingFrame(points);
        EXPECT_EQ(scripted->TabletState(), 1);
        frame->pbAccept->click();
        EXPECT_EQ(frame->SignatureStatus(), status);
        EXPECT_EQ(shown(), status == mtAccepted ? QStringList() : QStringList{kEnter});
        // The picture stream has content only once the signature is accepted, not while it is
        // being edited.
        EXPECT_EQ(frame->SignatureBMPStream().isEmpty(), status != mtAccepted);
    }
}

// The on-screen pad counts what the mouse writes while capturing only.
TEST_F(SignaturePad, TheScreenPadTakesMouseStrokes)
{
    // Without a pad argument the frame makes its own on-screen pad, which the test then finds
    // among its children.
    TfraSignaturePad frame(nullptr, 1);
    frame.SetCaptureLabelCaption(QStringLiteral("Officer"));
    frame.show();
    auto *pad = frame.findChild<TScreenSignaturePad *>();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(frame.RzConnectionStatus->Caption(), QStringLiteral("Connected"));

    // Thirty points would be enough for a signature, so a count of 0 shows that they were dropped
    // and not merely refused.
    writeWithMouse(pad, 30, 20); // not capturing yet
    EXPECT_EQ(frame.NumberOfTablePoints(), 0);
    frame.pbEditing->click();
    writeWithMouse(pad, 12, 20);
    writeWithMouse(pad, 8, 40);
    // Points add up over strokes: 12 + 8 = 20, still one short of a signature.
    EXPECT_EQ(frame.NumberOfTablePoints(), 20);
    frame.pbAccept->click();
    EXPECT_EQ(frame.SignatureStatus(), mtEditing);
    EXPECT_EQ(shown(), QStringList{kEnter});
    // The refused accept kept the 20 points and the editing state, so a single press makes 21 and
    // the next accept succeeds.
    writeWithMouse(pad, 1, 50);
    frame.pbAccept->click();
    EXPECT_EQ(frame.SignatureStatus(), mtAccepted);

    const QImage picture = QImage::fromData(frame.SignatureBMPStream(), "BMP");
    EXPECT_EQ(picture.size(), QSize(422, 74));
    // Ink on the picture, white around it.
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
    // Counts pixels darker than gray 100, which shows that the strokes were drawn into the bitmap
    // and not just counted.
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 100;
    EXPECT_GT(dark, 100);

    frame.pbClear->click();
    EXPECT_EQ(frame.NumberOfTablePoints(), 0);
    EXPECT_EQ(frame.SignatureStatus(), mtNotAccepted);
}

// Deselecting is what settles an open signature. Five points are too few, so they are dropped
// without a question; 25 points raise the question, and the answer decides whether they stay.
TEST_F(SignaturePad, LeavingAnEditingFrameSettlesItsSignature)
{
    struct Case {
        int points;
        plat::Button answer; // None: no question
        TSignatureStatus after;
    };
    const QList<Case> cases{{5, plat::Button::None, mtNotAccepted},
                            {25, plat::Button::Yes, mtAccepted},
                            {25, plat::Button::No, mtNotAccepted}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.points);
        prompt.clear();
        auto frame = editingFrame(c.points);
        frame->SetFrameSelected(true);
        EXPECT_EQ(frame->SignatureStatus(), mtEditing); // selecting keeps the signature
        // An answer is queued only for the cases in which a question is expected.
        if (c.answer != plat::Button::None) prompt.answerButton(c.answer);
        frame->SetFrameSelected(false);
        EXPECT_EQ(frame->SignatureStatus(), c.after);
        EXPECT_EQ(shown(), c.answer == plat::Button::None ? QStringList()
                                                          : QStringList{QStringLiteral("Do you want to accept the Inmate signature?")});
        EXPECT_EQ(frame->lineWidth(), 1);
        // A Yes keeps the 25 points, while a No or too few points leaves 0.
        EXPECT_EQ(frame->NumberOfTablePoints(), c.after == mtAccepted ? c.points : 0);
    }
}

TEST_F(SignaturePad, AnUnconnectedPadIsForDisplayOnly)
{
    // Forty points would make a signature on a connected pad; here the count stays 0 and accepting
    // is refused.
    auto frame = editingFrame(40, false);
    EXPECT_EQ(frame->RzConnectionStatus->Caption(), QStringLiteral("Not Connected"));
    EXPECT_EQ(frame->RzConnectionStatus->ImageIndex(), 3);
    EXPECT_FALSE(frame->SignaturePadActive());
    EXPECT_EQ(frame->NumberOfTablePoints(), 0);
    frame->pbAccept->click();
    EXPECT_EQ(shown(), QStringList{kEnter});
    EXPECT_TRUE(frame->SignatureBMPStream().isEmpty());
    QTemporaryDir dir;
    // The file really exists, so the empty binding text below comes from the lack of a signature
    // and not from a missing file.
    QFile exported(dir.filePath(QStringLiteral("Medical Signed 260305140709.pdf")));
    exported.open(QIODevice::WriteOnly);
    exported.write("%PDF-1.4");
    exported.close();
    frame->SetExportedFile(exported.fileName());
    EXPECT_TRUE(frame->BindingInformation().isEmpty());
}

TEST_F(SignaturePad, TheBindingTextTiesTheSignatureToTheSignedFile)
{
    auto frame = editingFrame(30);
    frame->pbAccept->click();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Medical Signed 260305140709.pdf"));
    frame->SetExportedFile(path);
    EXPECT_TRUE(frame->BindingInformation().isEmpty()); // no file yet
    QFile exported(path);
    exported.open(QIODevice::WriteOnly);
    exported.write("%PDF-1.4 signed");
    exported.close();
    const QString binding = frame->BindingInformation();
    const QStringList parts = binding.split(u';');
    // The parts are a fixed tag, the SHA-256 of the file's bytes in hex, and the points in base64.
    // A changed byte in the file would change the second part.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], QStringLiteral("PLSIG1"));
    EXPECT_EQ(parts[1], QString::fromLatin1(QCryptographicHash::hash("%PDF-1.4 signed", QCryptographicHash::Sha256).toHex()));
    // The decoded points are separated by single blanks, so 30 points give 29 blanks.
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).count(' '), 29);
}

TEST_F(SignaturePad, StatesCaptionAndSelection)
{
    auto frame = editingFrame(0);
    EXPECT_EQ(frame->lblCaptureName->text(), QStringLiteral(" Inmate signature:"));
    struct Case {
        QPushButton *press;
        TSignatureStatus status;
        QString caption;
        bool edit, accept, clear;
    };
    scripted->AddPoints(25);
    // The order matters, as each press starts from the state the one before it left: accept the 25
    // points, reopen them, then clear.
    const QList<Case> cases{{frame->pbAccept, mtAccepted, QStringLiteral("Accepted"), true, false, true},
                            {frame->pbEditing, mtEditing, QStringLiteral("Editing"), false, true, true},
                            {frame->pbClear, mtNotAccepted, QStringLiteral("Not Accepted"), true, false, false}};
    for (const Case &c : cases) {
        // click() does nothing on a disabled button, so the button is enabled whatever state came
        // before.
        c.press->setEnabled(true);
        c.press->click();
        EXPECT_EQ(frame->SignatureStatus(), c.status);
        EXPECT_EQ(frame->RzSignatureStatus->Caption(), c.caption);
        EXPECT_EQ(frame->RzSignatureStatus->ImageIndex(), int(c.status));
        EXPECT_EQ(frame->pbEditing->isEnabled(), c.edit);
        EXPECT_EQ(frame->pbAccept->isEnabled(), c.accept);
        EXPECT_EQ(frame->pbClear->isEnabled(), c.clear);
        if (c.press == frame->pbEditing) scripted->AddPoints(25);
    }
    // A button of a frame that is not selected asks for the selection once.
    int asked = 0;
    QObject::connect(frame.get(), &TfraSignatureBase::UpdateSelected, [&](QObject *sender) {
        ++asked;
        EXPECT_EQ(sender, frame.get());
    });
    // The last case cleared the signature, so deselecting raises no question here. The Editing
    // click must then ask for the selection and leave the frame selected, with line width 5 in
    // place of 1.
    frame->SetFrameSelected(false);
    frame->pbEditing->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(frame->FrameSelected());
    EXPECT_EQ(frame->lineWidth(), 5);
    EXPECT_TRUE(frame->HasFocus());
}

TEST_F(SignaturePad, TheCaptureDialogOnlyCloses)
{
    TfrmSignatureCapture *seen = nullptr;
    // ViewSignatureCapture blocks until the dialog closes, so the checks are queued first and run
    // inside the dialog's own event loop. The click on Close at their end lets the call return.
    QTimer::singleShot(0, [&] {
        seen = qobject_cast<TfrmSignatureCapture *>(QApplication::activeModalWidget());
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->windowTitle(), QStringLiteral("Signature Capture And Verification"));
        EXPECT_FALSE(seen->pbVerify->isEnabled());
        EXPECT_FALSE(seen->pbCapture->isEnabled());
        EXPECT_EQ(seen->lblSignature->text(), QStringLiteral("N / A"));
        EXPECT_TRUE(seen->memSignature->toPlainText().isEmpty());
        seen->pbClose->click();
    });
    EXPECT_EQ(ViewSignatureCapture(), 3);
    // Shows that the queued checks found the dialog. The pointer is compared and not followed, as
    // the dialog is closed by now.
    EXPECT_NE(seen, nullptr);
}

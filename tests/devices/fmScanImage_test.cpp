/*
 * Tests the scan window and its scanner selection: which source is used, what is kept of a scan,
 * and how it is saved, printed or refused. SaneWindow works over SANE's test backend, FakeWindow
 * over a fake whose status a test can set. In both, the window owns the scanner and the struct
 * keeps a raw pointer to read its notes. Actions are triggered directly, and actlstScanningImages
 * is updated by hand where their enabled state has to follow a change.
 */
#include "devices/fmScanImage.h"
#include "devices/fmSelectScanner.h"
#include "platform/devices/SaneScanner.h"
#include "platform/seam/ScriptedPrompt.h"
#include "platform/ui/ActionList.h"
#include "tests/devices/FakeScanner.h"
#include "tests/foundation/DialogScript.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SaneTestConfig.h"

#include <QAction>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kNoSource = QStringLiteral("Scan Image - [ Selected Scanner: NONE - Model: NONE ]");

// The window over SANE's test backend with three scanners, noting what is scanned.
struct SaneWindow {
    // Declared first, so the three test scanners are configured before the constructor's body
    // creates the scanner, and stay so until the form is destroyed.
    testsupport::SaneTestConfig config{3};
    NotingScanner *source;
    std::unique_ptr<TfrmScanImage> form;
    explicit SaneWindow(const QMap<QString, QString> &options = {})
    {
        auto noting = std::make_unique<NotingScanner>(std::make_unique<plat::SaneScanner>(options));
        // Taken before the move below; from then on the form owns the scanner and the pointer is
        // good as long as the form is.
        source = noting.get();
        form = std::make_unique<TfrmScanImage>(nullptr, std::move(noting));
    }
};

struct FakeWindow {
    FakeScanner *source;
    std::unique_ptr<TfrmScanImage> form;
    FakeWindow()
    {
        auto fake = std::make_unique<FakeScanner>();
        // The same rule as in SaneWindow: keep the address, then give the scanner away.
        source = fake.get();
        form = std::make_unique<TfrmScanImage>(nullptr, std::move(fake));
    }
};

} // namespace

TEST(fmScanImage, FirstScanUsesTheFirstSourceAndSelectScannerChangesIt)
{
    SaneWindow w;
    TfrmScanImage &form = *w.form;
    // A source is selected from the start, so the first scan needs no choice by the user.
    EXPECT_EQ(form.SelectedSource(), 0);
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Scan Image - [ Selected Scanner: ")));
    EXPECT_NE(form.windowTitle(), kNoSource);
    ASSERT_TRUE(form.actScanImage->isEnabled());
    {
        DialogScript none; // no source choice may come up
        form.actScanImage->trigger();
    }
    EXPECT_EQ(w.source->scanned, QList<int>{0});
    EXPECT_FALSE(form.Picture().isNull());

    DialogScript script;
    // The step is set up before the action is triggered, because the selection window is modal and
    // blocks the test while it is open.
    script.then<TfrmSelectScanner>([](TfrmSelectScanner &d) {
        EXPECT_EQ(d.lstSources->count(), 3);
        EXPECT_EQ(d.lstSources->currentRow(), 0) << "the current source is marked";
        // Row 2 is the last of the three scanners, and its row number becomes the selected source.
        d.lstSources->setCurrentRow(2);
        d.accept();
    });
    form.actSelectScanner->trigger();
    EXPECT_EQ(form.SelectedSource(), 2);
    form.actlstScanningImages->update();
    form.actScanImage->trigger();
    // The list keeps the order of the scans: source 0 first, then source 2 after the new choice.
    EXPECT_EQ(w.source->scanned, (QList<int>{0, 2}));
}

TEST(fmScanImage, CancellingTheSelectionLeavesNoSource)
{
    SaneWindow w;
    TfrmScanImage &form = *w.form;
    DialogScript script;
    script.then<TfrmSelectScanner>([](TfrmSelectScanner &d) { d.reject(); });
    form.actSelectScanner->trigger();
    form.actlstScanningImages->update();
    // Cancelling does not fall back to the source selected before; it leaves -1, which takes the
    // scanner out of the title and turns scanning off.
    EXPECT_EQ(form.SelectedSource(), -1);
    EXPECT_EQ(form.windowTitle(), kNoSource);
    EXPECT_FALSE(form.actScanImage->isEnabled());
    EXPECT_TRUE(w.source->scanned.isEmpty());
}

// Without a scanner there is nothing to choose, and OK says so.
TEST(fmScanImage, TheSelectionWithoutAScannerSaysWhyOKIsOff)
{
    // An empty list with -1 as the current source, against a list of one scanner with index 0
    // below.
    const TfrmSelectScanner none({}, -1);
    EXPECT_FALSE(none.bbOK->isEnabled());
    EXPECT_EQ(none.bbOK->toolTip(), QStringLiteral("No scanner was found."));
    const TfrmSelectScanner one({plat::ScannerInfo{QStringLiteral("test:0"), QStringLiteral("Acme"), QStringLiteral("Flatbed"), {}}}, 0);
    EXPECT_TRUE(one.bbOK->isEnabled());
}

TEST(fmScanImage, ASourceThatDeliversSeveralPagesLeavesOnlyTheFirst)
{
    // The test backend's feeder holds ten pages.
    SaneWindow w({{QStringLiteral("source"), QStringLiteral("Automatic Document Feeder")}});
    w.form->actScanImage->trigger();
    // One page is offered although the feeder holds ten, so the scan stops after the first and
    // does not run the feeder empty.
    EXPECT_EQ(w.source->offered, 1);
    EXPECT_FALSE(w.form->Picture().isNull());

    FakeWindow f;
    f.form->actScanImage->trigger();
    EXPECT_EQ(f.source->offered, 1);
    // The red pixel shows which of the fake's pages was kept.
    EXPECT_EQ(f.form->Picture().pixelColor(5, 5), QColor(Qt::red));
}

TEST(fmScanImage, SaveHandsOverAJpegOfThePictureAndCancelNothing)
{
    FakeWindow f;
    TfrmScanImage &form = *f.form;
    form.show();
    // There is no JPEG until Save is triggered; a scan alone fills just the picture.
    EXPECT_EQ(form.JPEGImage(), nullptr);
    EXPECT_FALSE(form.actSaveImage->isEnabled());
    form.actScanImage->trigger();
    form.actlstScanningImages->update();
    ASSERT_TRUE(form.actSaveImage->isEnabled());
    EXPECT_TRUE(form.actCopyPictureToClipboard->isEnabled());
    form.actSaveImage->trigger();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const plat::JpegImage *jpeg = form.JPEGImage();
    ASSERT_NE(jpeg, nullptr);
    // FF D8 is the marker that starts a JPEG stream.
    EXPECT_TRUE(jpeg->data().startsWith("\xFF\xD8"));
    EXPECT_EQ(jpeg->image().size(), QSize(60, 40));
    // JPEG is lossy, so the red of the middle pixel is held against a limit and not an exact
    // value.
    EXPECT_GT(jpeg->image().pixelColor(30, 20).red(), 230);

    form.actClearImage->trigger();
    form.actlstScanningImages->update();
    // Clearing drops the JPEG of the earlier save as well, so a caller cannot pick up an old
    // picture.
    EXPECT_EQ(form.JPEGImage(), nullptr);
    EXPECT_FALSE(form.actSaveImage->isEnabled());
    form.actCancel->trigger();
    // The cancel replaces the Accepted left by the save above.
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(fmScanImage, PrintsScaledOnTheChosenOrientationOrSaysThereIsNoImage)
{
    plat::ScriptedPrompt prompt;
    plat::PromptScope scope(prompt);
    prompt.setAcknowledgeNotices(true);
    FakeWindow f;
    TfrmScanImage &form = *f.form;
    QTemporaryDir dir;
    QString pdf;
    // Stands in for the printer setup and sends the output to a PDF. The file name is captured by
    // reference, so each print goes to the name that pdf holds at that moment; returning true lets
    // the printing go on.
    form.PrintSetup = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    pdf = dir.filePath(QStringLiteral("none.pdf"));
    form.actPrintImagePortrait->trigger();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("No image to print")});
    // Without a picture the notice is all that happens, and no empty file is left behind.
    EXPECT_FALSE(QFile::exists(pdf));

    form.actScanImage->trigger();
    const struct {
        QAction *action;
        bool wide;
    } cases[] = {{form.actPrintImagePortrait, false}, {form.actPrintImageLandscape, true}};
    for (const auto &c : cases) {
        // A file for each action, so that the layout read below cannot come from the print before.
        pdf = dir.filePath(c.action->objectName() + QStringLiteral(".pdf"));
        c.action->trigger();
        const testsupport::PdfLayout layout = testsupport::pdfLayout(pdf);
        ASSERT_EQ(layout.pageSizes.size(), 1) << pdf.toStdString();
        EXPECT_EQ(layout.pageSizes.at(0).width() > layout.pageSizes.at(0).height(), c.wide);
    }
    // The one call is the notice from the attempt without a picture; the two real prints added
    // none.
    EXPECT_EQ(prompt.calls().size(), 1) << "printing said nothing more";
}

TEST(fmScanImage, NoScannerSupportOrASourceThatWillNotLoadIsTold)
{
    plat::ScriptedPrompt prompt;
    plat::PromptScope scope(prompt);
    prompt.setAcknowledgeNotices(true);
    {
        FakeWindow f;
        // The status is changed through the raw pointer, as the form already owns the fake.
        f.source->status = plat::ScanResult::Status::NotLoaded;
        f.form->actScanImage->trigger();
        EXPECT_TRUE(f.form->Picture().isNull());
        f.source->status = plat::ScanResult::Status::TimedOut;
        f.form->actlstScanningImages->update();
        f.form->actScanImage->trigger();
    }
    {
        auto fake = std::make_unique<FakeScanner>();
        // Set before the scanner is handed over, because the title is expected to show no source
        // as soon as the form is built.
        fake->isAvailable = false;
        TfrmScanImage form(nullptr, std::move(fake));
        EXPECT_EQ(form.windowTitle(), kNoSource);
        EXPECT_FALSE(form.actScanImage->isEnabled());
        form.actSelectScanner->trigger();
        EXPECT_TRUE(form.actCancel->isEnabled());
    }
    // Both windows share one prompt, so the texts come in the order of the attempts: not loaded,
    // timed out, then the selection without scanner support.
    EXPECT_EQ(prompt.texts(), (QStringList{QStringLiteral("The source \"Flatbed 1\" could not be loaded"),
                                           QStringLiteral("The scan failed: made to fail"),
                                           QStringLiteral("SANE is not installed.")}));
}

/*
 * Lets the user pick a scanner, take one page and view, copy, print or keep it. The constructor
 * binds the commands to their methods, some with a condition, and the menu and the toolbar both
 * work through these commands. SelectSource fills m_sources and FSelectedSource; ScanImage scans
 * from that source, and its callback puts the page into imgScannedImage, where copying, printing
 * and JPEGImage read it. Some conditions depend on m_busy and on the chosen source, so the action
 * list is updated after either changes.
 */
#include "devices/fmScanImage.h"

#include "devices/fmSelectScanner.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/ImagePrint.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

void TScannedImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TScannedImage::setCenter(bool on)
{
    m_center = on;
    update();
}

void TScannedImage::setBestFit(bool on)
{
    m_bestFit = on;
    update();
}

void TScannedImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull()) return;
    QPainter painter(this);
    QSizeF size = m_picture.size();
    // The scaled size touches the control on its tighter side: a 1000 × 2000 picture in an 800 ×
    // 500 control becomes 250 × 500 and, when centred, starts at (275, 0).
    if (m_bestFit) size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    QPointF at(0, 0);
    // At its own size a picture wider than the control gets a negative start: 1000 in 800 gives
    // -100, so 100 pixels are cut off on each side.
    if (m_center) at = QPointF((width() - size.width()) / 2, (height() - size.height()) / 2);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(at, size), m_picture);
}

namespace {

// Ties a button to a command without making it the button's default action, so the button keeps
// its own caption, such as "Clear Image" for "Clear the Current Image".
QToolButton *toolButton(const char *name, const QString &caption, QAction *command, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The command's state and what it says while it is off.
    const auto follow = [button, command] {
        button->setEnabled(command->isEnabled());
        button->setToolTip(command->statusTip());
    };
    // The changed signal reports only later changes, so the first state is copied here. With the
    // button as context, the connection ends when the button is deleted.
    follow();
    QObject::connect(command, &QAction::changed, button, follow);
    QObject::connect(button, &QToolButton::clicked, command, &QAction::trigger);
    return button;
}

} // namespace

TfrmScanImage::TfrmScanImage(QWidget *parent, std::unique_ptr<plat::ScannerSource> source)
    : TQelThemeForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FTwain(source ? std::move(source) : plat::ScannerSource::create())
{
    setObjectName(QStringLiteral("frmScanImage"));
    SetPosition(TFormPosition::MainFormCenter);
    setFixedSize(800, 600);

    // Looked up at each print, so a caller can replace it after construction and no dialog opens.
    PrintSetup = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    SourceSelection = [this](const QList<plat::ScannerInfo> &sources, int current) {
        return SelectScanner(sources, current, this);
    };

    actlstScanningImages = new plat::ActionList(this);
    auto &a = *actlstScanningImages;
    const QString proc = QStringLiteral("TfrmScanImage");
    actSelectScanner = a.add("actSelectScanner", tr("Select Scanner"));
    a.bind(actSelectScanner, [this] { SelectSource(); }, [this] { return !m_busy; }, proc + QStringLiteral(".actSelectScannerExecute"));
    actScanImage = a.add("actScanImage", tr("Scan Image"));
    a.bind(actScanImage, [this] { ScanImage(); }, [this] { return !m_busy && SourceExists(); },
           proc + QStringLiteral(".actScanImageExecute"));
    actPrintImagePortrait = a.add("actPrintImagePortrait", tr("Portrait"));
    // No condition is given: the command stays on without a picture, and PrintImage tells the user
    // there is none.
    a.bind(actPrintImagePortrait, [this] { PrintImage(QPageLayout::Portrait); }, {},
           proc + QStringLiteral(".actPrintImagePortraitExecute"));
    actPrintImageLandscape = a.add("actPrintImageLandscape", tr("Landscape"));
    a.bind(actPrintImageLandscape, [this] { PrintImage(QPageLayout::Landscape); }, {},
           proc + QStringLiteral(".actPrintImageLandscapeExecute"));
    actCenter = a.add("actCenter", tr("Center"));
    actCenter->setCheckable(true);
    // Starts checked to match m_center in TScannedImage, since the state is passed on only when
    // the command runs; a new default has to be set in both places. The same holds for actBestFit
    // and m_bestFit.
    actCenter->setChecked(true);
    a.bind(actCenter, [this] { imgScannedImage->setCenter(actCenter->isChecked()); });
    actBestFit = a.add("actBestFit", tr("Best Fit"));
    actBestFit->setCheckable(true);
    actBestFit->setChecked(true);
    a.bind(actBestFit, [this] { imgScannedImage->setBestFit(actBestFit->isChecked()); });
    // Reads the picture control, which is created further down, so it must not run before then.
    const auto hasPicture = [this] { return !imgScannedImage->picture().isNull(); };
    actCopyPictureToClipboard = a.add("actCopyPictureToClipboard", tr("Copy Picture to Clipboard"));
    a.bind(actCopyPictureToClipboard, [this] { QGuiApplication::clipboard()->setImage(imgScannedImage->picture()); },
           hasPicture);
    actClearImage = a.add("actClearImage", tr("Clear the Current Image"));
    a.bind(actClearImage, [this] { imgScannedImage->setPicture({}); }, hasPicture);
    actSaveImage = a.add("actSaveImage", tr("&Save Image"));
    a.bind(actSaveImage, [this] { accept(); }, [this, hasPicture] { return !m_busy && hasPicture(); });
    actCancel = a.add("actCancel", tr("Cancel"));
    a.bind(actCancel, [this] { reject(); });
    // A command that is off says what would turn it on.
    const auto busyOr = [this](const QString &otherwise) { return m_busy ? tr("A scan is running.") : otherwise; };
    a.explain(actSelectScanner, [busyOr] { return busyOr(QString()); });
    a.explain(actScanImage, [this, busyOr] { return busyOr(SourceExists() ? QString() : tr("Select a scanner first.")); });
    // The conditions of these two do not look at m_busy, so the missing picture is their only
    // reason to be off.
    for (QAction *picture : {actCopyPictureToClipboard, actClearImage}) a.explain(picture, [] { return TfrmScanImage::tr("Scan an image first."); });
    a.explain(actSaveImage, [busyOr] { return busyOr(tr("Scan an image first.")); });

    pmScanningOptions = new QMenu(this);
    pmScanningOptions->setObjectName(QStringLiteral("pmScanningOptions"));
    pmScanningOptions->addAction(actSelectScanner);
    pmScanningOptions->addSeparator();
    pmScanningOptions->addAction(actScanImage);
    QMenu *print = pmScanningOptions->addMenu(tr("Print Image"));
    print->addAction(actPrintImagePortrait);
    print->addAction(actPrintImageLandscape);
    pmScanningOptions->addSeparator();
    pmScanningOptions->addAction(actCenter);
    pmScanningOptions->addAction(actBestFit);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbScanning"));
    tbAdd = new QToolButton(toolbar);
    tbAdd->setObjectName(QStringLiteral("tbAdd"));
    tbAdd->setText(tr("Scanning Options..."));
    tbAdd->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The menu drops just below the button.
    connect(tbAdd, &QToolButton::clicked, this,
            [this] { pmScanningOptions->popup(tbAdd->mapToGlobal(QPoint(0, tbAdd->height()))); });
    tbCopy = toolButton("tbCopy", tr("Copy to Clipboard"), actCopyPictureToClipboard, toolbar);
    tbClear = toolButton("tbClear", tr("Clear Image"), actClearImage, toolbar);
    tbSave = toolButton("tbSave", tr("&Save Image"), actSaveImage, toolbar);
    tbCancel = toolButton("tbCancel", tr("Cancel"), actCancel, toolbar);
    for (QToolButton *b : {tbAdd, tbCopy, tbClear, tbSave, tbCancel}) toolbar->addWidget(b);

    imgScannedImage = new TScannedImage(this);
    imgScannedImage->setObjectName(QStringLiteral("imgScannedImage"));
    imgScannedImage->setAutoFillBackground(true);
    imgScannedImage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgScannedImage, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmScanningOptions->popup(imgScannedImage->mapToGlobal(at)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(imgScannedImage, 1);

    // FSelectedSource starts at 0, so the first scanner found is already chosen and Scan Image can
    // be used at once; with an empty list SourceExists stays false.
    if (FTwain->available()) m_sources = FTwain->scanners();
    UpdateCaption();
    // Comes last, as the conditions read the picture control and the source list set up above.
    actlstScanningImages->update();
}

TfrmScanImage::~TfrmScanImage() = default;

QImage TfrmScanImage::Picture() const { return imgScannedImage->picture(); }

const plat::JpegImage *TfrmScanImage::JPEGImage()
{
    if (imgScannedImage->picture().isNull()) return nullptr;
    if (!FJPEGImage) FJPEGImage = std::make_unique<plat::JpegImage>();
    FJPEGImage->assign(imgScannedImage->picture());
    return FJPEGImage.get();
}

// Shows NONE for a cancelled choice (-1) as well as for an empty list, since at() needs a valid
// index. The two-argument arg fills both places in one pass, so a "%2" inside a vendor name is
// left as it is.
void TfrmScanImage::UpdateCaption()
{
    const QString none = QStringLiteral("NONE");
    const bool named = SourceExists();
    setWindowTitle(QStringLiteral("Scan Image - [ Selected Scanner: %1 - Model: %2 ]")
                       .arg(named ? m_sources.at(FSelectedSource).vendor : none,
                            named ? m_sources.at(FSelectedSource).model : none));
}

bool TfrmScanImage::Available()
{
    if (FTwain->available()) return true;
    plat::Prompt::current().error(tr("SANE is not installed."));
    return false;
}

bool TfrmScanImage::SelectSource()
{
    if (!Available()) return false;
    // A failing choice is told, not swallowed; the choice stays as it was.
    const bool ran = plat::ActionList::guard(
        [this] {
            // Read afresh so that the index chosen, which is later handed to scan, belongs to the
            // scanners present now.
            m_sources = FTwain->scanners();
            FSelectedSource = SourceSelection(m_sources, FSelectedSource);
        },
        QStringLiteral("TfrmScanImage.SelectSource"));
    UpdateCaption();
    actlstScanningImages->update();
    // A cancelled choice gives -1, so the result is false though nothing failed.
    return ran && SourceExists();
}

void TfrmScanImage::ScanImage()
{
    if (!Available()) return;
    if (FSelectedSource == -1 && !SelectSource()) return;
    if (!SourceExists()) return;
    // A copy, so the error message can still name this scanner if m_sources changes during the
    // scan.
    const plat::ScannerInfo info = m_sources.at(FSelectedSource);
    // Raised, and the commands updated, before scan is called, so that selecting, scanning again
    // and saving are off while it runs.
    m_busy = true;
    actlstScanningImages->update();
    // The first page is kept and the rest of the batch cancelled.
    const plat::ScanResult result = FTwain->scan(FSelectedSource, [this](const QImage &page) {
        // The picture is replaced only when a page arrives: a scan that fails before that leaves
        // the old one shown, and one that fails later keeps the new page.
        imgScannedImage->setPicture(page);
        return false;
    });
    m_busy = false;
    actlstScanningImages->update();
    switch (result.status) {
    case plat::ScanResult::Status::Done:
        break;
    case plat::ScanResult::Status::NotLoaded:
        plat::Prompt::current().error(QStringLiteral("The source \"%1\" could not be loaded").arg(info.model));
        break;
    case plat::ScanResult::Status::Failed:
    case plat::ScanResult::Status::TimedOut:
        plat::Prompt::current().error(tr("The scan failed: %1").arg(result.message));
        break;
    }
}

void TfrmScanImage::PrintImage(QPageLayout::Orientation orientation)
{
    if (imgScannedImage->picture().isNull()) {
        plat::Prompt::current().information(QStringLiteral("No image to print"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!PrintSetup(printer)) return;
    const QImage copy = imgScannedImage->picture().convertToFormat(QImage::Format_RGB32);
    // Set after the dialog, so the command's Portrait or Landscape wins over an orientation picked
    // there.
    printer.setPageOrientation(orientation);
    printer.setDocName(QStringLiteral("Scanned Image"));
    QPainter painter;
    // When the printer cannot be started nothing is drawn or ended, and only the message at the
    // bottom is left to show.
    bool printed = painter.begin(&printer);
    if (printed) {
        // The painter starts at the printable area's corner.
        const QSizeF printable = printer.pageLayout().paintRectPixels(printer.resolution()).size();
        printed = plat::drawImageFitted(painter, QRectF(QPointF(0, 0), printable), copy);
        if (printed) painter.end();
        else {
            // Aborted before end, because end would otherwise finish the job as if the page were
            // complete.
            printer.abort();
            painter.end();
        }
    }
    // A print that failed is told; the job is gone.
    if (!printed) plat::Prompt::current().error(tr("The image could not be printed."));
}

#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/devices/ScannerSource.h"
#include "platform/os/JpegImage.h"

#include <QImage>
#include <QPageLayout>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPrinter;
class QToolButton;
namespace plat {
class ActionList;
}

// The picture of the scan window: centred or not, fitted to the control
// (both ways, proportions kept) or at its own size.
class TScannedImage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    void setCenter(bool on);
    void setBestFit(bool on);
    bool center() const { return m_center; }
    bool bestFit() const { return m_bestFit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    bool m_center = true;
    bool m_bestFit = true;
};

// Takes one page from a scanner, shows it, prints it or copies it, and hands
// it over as a JPEG. The window writes no file and no row: on OK its caller
// takes JPEGImage before freeing it.
class TfrmScanImage : public TQelThemeForm {
    Q_OBJECT
public:
    // Over `source`; without one, over the program's scanner source.
    explicit TfrmScanImage(QWidget *parent = nullptr, std::unique_ptr<plat::ScannerSource> source = {});
    ~TfrmScanImage() override;

    // The picture shown as JPEG (coded once per picture and owned by the
    // window), or nullptr when none is shown.
    const plat::JpegImage *JPEGImage();
    QImage Picture() const;
    // The index of the chosen scanner in the source list; -1 after the choice was cancelled.
    int SelectedSource() const { return FSelectedSource; }

    // Asks for the printer (true to print); by default the print dialog.
    std::function<bool(QPrinter &)> PrintSetup;
    // Asks for a scanner: the index chosen, -1 when cancelled; by default the scanner choice.
    std::function<int(const QList<plat::ScannerInfo> &, int)> SourceSelection;

    TScannedImage *imgScannedImage;
    QToolButton *tbAdd;
    QToolButton *tbCopy;
    QToolButton *tbClear;
    QToolButton *tbSave;
    QToolButton *tbCancel;
    QMenu *pmScanningOptions;

    plat::ActionList *actlstScanningImages;
    QAction *actSelectScanner;
    QAction *actScanImage;
    QAction *actPrintImagePortrait;
    QAction *actPrintImageLandscape;
    QAction *actCenter;
    QAction *actBestFit;
    QAction *actCopyPictureToClipboard;
    QAction *actClearImage;
    QAction *actSaveImage;
    QAction *actCancel;

private:
    bool SelectSource();
    void ScanImage();
    void PrintImage(QPageLayout::Orientation orientation);
    void UpdateCaption();
    bool SourceExists() const { return FSelectedSource >= 0 && FSelectedSource < m_sources.size(); }
    bool Available();

    std::unique_ptr<plat::ScannerSource> FTwain; // the scanner source
    QList<plat::ScannerInfo> m_sources;
    int FSelectedSource = 0;
    std::unique_ptr<plat::JpegImage> FJPEGImage;
    bool m_jpegCurrent = false;
    bool m_busy = false;
};

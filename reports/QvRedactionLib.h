#pragma once

#include "platform/report/Page.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPagedPaintDevice;
class QRubberBand;

// One black-out rectangle on a page; a left click removes it.
class TQvRedactionShape : public QWidget {
    Q_OBJECT
public:
    explicit TQvRedactionShape(QWidget *parent);
    // Solid black under the hatch: the box reads as a black-out on screen and
    // on paper, and nothing of the page shows through it.
    QColor BackgroundColor = Qt::black;
    QColor ForegroundColor = Qt::black;
    Qt::BrushStyle Pattern = Qt::BDiagPattern;

signals:
    void removeRequested(TQvRedactionShape *shape);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Shows a report's pages as pictures in a host widget, lets the user draw
// rectangles over them and prints the pictures with the rectangles burned
// in, so nothing under a rectangle reaches the printer or a file.
class TQvRedactor : public QObject {
    Q_OBJECT
public:
    explicit TQvRedactor(plat::report::Document *AReport = nullptr, QWidget *AParent = nullptr);
    ~TQvRedactor() override;

    plat::report::Document *Report() const { return FReport; }
    void SetReport(plat::report::Document *Value) { FReport = Value; }
    QWidget *Parent() const { return FParent; }
    void SetParent(QWidget *Value);

    // Renders every page (96 dpi) and shows the first; drops all rectangles.
    void LoadPages();
    void UnloadPages();
    int PageCount() const { return int(olPages.size()); }
    int CurrentViewPage() const { return FCurrentViewPage; }
    void SetCurrentViewPage(int Value);
    void FirstPage() { SetCurrentViewPage(0); }
    void PriorPage() { SetCurrentViewPage(FCurrentViewPage - 1); }
    void NextPage() { SetCurrentViewPage(FCurrentViewPage + 1); }
    void LastPage() { SetCurrentViewPage(PageCount() - 1); }
    // The rectangles of a page, in page pixels (96 dpi).
    QList<QRect> Rectangles(int Page) const;
    QList<TQvRedactionShape *> Shapes(int Page) const;

    // The page with its rectangles painted over it.
    QImage RedactedPage(int Page) const;
    // Prints pages AStartPage to AEndPage (from 0) as pictures on the device,
    // one page each, scaled to the device's page. Answers false when a page
    // failed, after which nothing more is printed.
    bool PrintRange(QPagedPaintDevice &Device, int AStartPage, int AEndPage);
    bool Print(QPagedPaintDevice &Device) { return PrintRange(Device, 0, PageCount() - 1); }
    bool PrintCurrentPage(QPagedPaintDevice &Device) { return PrintRange(Device, FCurrentViewPage, FCurrentViewPage); }

    // Burns the rectangles into the report itself: every page with a
    // rectangle becomes one picture of the redacted page, so its text is
    // gone from any export. RemoveRedactionFromReport gives the pages back.
    void AddRedactionToReport();
    void RemoveRedactionFromReport();

    std::function<void()> OnPageChange;
    // Position and maximum; false stops the print.
    std::function<bool(int Position, int Maximum)> OnPrintProgress;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ClearShapes();
    void RemoveShape(TQvRedactionShape *shape);

    plat::report::Document *FReport = nullptr;
    QPointer<QWidget> FParent;
    std::vector<QImage> olPages;
    std::vector<std::vector<QPointer<TQvRedactionShape>>> RedactionShapes;
    // Pages replaced by AddRedactionToReport, by page index.
    std::vector<std::pair<int, plat::report::Page>> FReplacedPages;
    QPointer<QLabel> imgPreview;
    QPointer<QRubberBand> shpSelection;
    bool bButtonDown = false;
    QPoint FAnchor;
    int FCurrentViewPage = -1;
};

#pragma once

#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "reports/QvRedactionLib.h"

#include <QAction>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QToolBar;

// What the previewer asks of the machine's printers: their names, and the
// print dialog (the pages to print, from 1; false when cancelled).
struct TReportPrinters {
    std::function<QStringList()> names;
    struct Choice {
        enum Range { AllPages, CurrentPage, PageRange } range = AllPages;
        int from = 1, to = 1;
    };
    std::function<bool(QPrinter &printer, int pageCount, Choice &choice)> ask;
    // The machine's own: the installed printers and Qt's print dialog.
    static TReportPrinters system();
};

// A report's pages with zoom and paging; prints them, and in redaction mode
// lets the user black out parts of the pages and prints the pages as
// pictures with the black-outs burned in.
class TfraReportPreviewer : public QWidget {
    Q_OBJECT
public:
    explicit TfraReportPreviewer(QWidget *AOwner = nullptr);
    ~TfraReportPreviewer() override;

    enum class TZoom { WholePage, PageWidth, Percent100, Custom };

    // The report shown (a copy); Redact is enabled only with a report.
    void SetReport(const plat::report::Document &Value);
    // Lays the report out page by page, letting the window's events run
    // between pages so that Cancel stops it, and shows it. False when it was
    // cancelled (the previewer then shows no report); errors of the report
    // reach the caller.
    bool GenerateReport(plat::report::Report &Value);
    bool Generating() const { return FGenerating; }
    const plat::report::Document &Report() const { return FReport; }
    bool HasReport() const { return FHasReport; }

    void FrameShow();
    void FrameClose() { SetRedactionEnabled(false); }
    void Reset();

    bool ControlsEnabled() const { return FControlsEnabled; }
    void SetControlsEnabled(bool Value);
    bool RedactionEnabled() const { return FRedactionEnabled; }
    void SetRedactionEnabled(bool Value);
    bool RedactionModeAvailable() const { return actRedact->isVisible(); }
    void SetRedactionModeAvailable(bool Value) { actRedact->setVisible(Value); }
    bool CloseButtonVisible() const { return actClose->isVisible(); }
    void SetCloseButtonVisible(bool Value) { actClose->setVisible(Value); }
    bool WasPrinted() const { return FWasPrinted; }

    void SetPageNumber(int Value);
    void SetZoomPercentage(int Value);
    // The page shown (from 0) and the zoom in percent.
    int CurrentPage() const { return FPage; }
    int ZoomPercentage() const { return FZoomPercent; }
    TZoom ZoomSetting() const { return FZoom; }
    TQvRedactor *Redactor() const { return FRedactor; }

    TReportPrinters Printers = TReportPrinters::system();

    QToolBar *tbrMain;
    QLineEdit *edtZoomPercentage, *edtPageNumber;
    QStackedWidget *pnlPages;
    QScrollArea *pnlPreview, *pnlRedact;
    QLabel *ppViewer1;
    QWidget *pnlRedactionArea, *pnlProgress;
    QProgressBar *prgPrint;
    QLabel *pnlStatusBar;
    QMenu *pmPages;
    QAction *actPrint, *actZoomWhole, *actZoomWidth, *actZoom100Percent, *actFirstPage, *actPriorPage, *actNextPage,
        *actLastPage, *actCancel, *actRedact, *actClose;

    void actPrintExecute();
    // Stops the report being laid out.
    void actCancelExecute();
    void GoToPage(int Index);
    void ApplyZoom(TZoom Zoom, int Percent = 100);
    void edtZoomPercentageEnter();
    void edtPageNumberEnter();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowPage();
    // Runs the report's after-print event with its device set to "Printer"
    // for the time of the event.
    void FireAfterPrint();
    void ShowComputedZoom();
    void CentreRedactionArea();

    plat::report::Document FReport;
    bool FHasReport = false;
    TQvRedactor *FRedactor = nullptr;
    bool FControlsEnabled = true, FRedactionEnabled = false, FWasPrinted = false;
    bool FGenerating = false, FCancelRequested = false;
    int FPage = 0;
    TZoom FZoom = TZoom::PageWidth;
    int FZoomPercent = 100;
};

// Puts the modal, maximised preview (plat::ReportPreview) behind ReportScreen().
void InstallReportScreen();

/*
 * Shows a laid-out report page by page, with zoom, printing and a redaction mode, and prints
 * reports directly without a preview. GenerateReport lays the pages out and hands them to
 * SetReport, which stores the document; navigation and zoom then meet in ShowPage. FPage counts
 * from 0 while the page field and the status line count from 1. In redaction mode the redactor
 * draws the pages instead, at a fixed 100%. The printer list and dialog are replaceable functions,
 * used by both ways of printing.
 */
#include "reports/faReportPreviewer.h"

#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/ReportPreview.h"
#include "reports/ReportScreen.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// What the previewer's commands say while they are off; the hints they show while they are on.
const QString kPreviewNoReportWhy = QStringLiteral("There is no report to redact yet.");
const QString kPreviewBusyWhy = QStringLiteral("The report is being laid out: wait, or Cancel.");
const QString kPreviewNotBusyWhy = QStringLiteral("No report is being laid out.");
const QString kRedactHint = QStringLiteral("Toggle Redaction Mode");
const QString kCancelHint = QStringLiteral("Cancel Report Creation");

// The reason doubles as the switch: an empty one offers the command, and only then does the hint
// become its tooltip.
void previewOffer(QAction *a, const QString &why, const QString &hint = {})
{
    plat::ActionList::setState(a, why);
    if (why.isEmpty() && !hint.isEmpty()) a->setToolTip(hint);
}

// The screen resolution that counts as 100% zoom.
constexpr double kPreviewDpi = 96;
// Pixels kept free on each side of a page, in the preview and around the redaction area.
constexpr int kMargin = 10;
} // namespace

// Supplies the real printer list and the print dialog as functions, so that a caller can put
// others in their place. The ask function returns false when the user cancels, and then leaves the
// choice as it was.
TReportPrinters TReportPrinters::system()
{
    TReportPrinters p;
    p.names = [] { return QPrinterInfo::availablePrinterNames(); };
    p.ask = [](QPrinter &printer, int pageCount, Choice &choice) {
        QPrintDialog dialog(&printer);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                          QAbstractPrintDialog::PrintSelection);
        // At least 1, so the dialog's range stays valid even for a page count of 0.
        dialog.setMinMax(1, qMax(1, pageCount));
        dialog.setFromTo(1, qMax(1, pageCount));
        if (dialog.exec() != QDialog::Accepted) return false;
        switch (dialog.printRange()) {
        case QAbstractPrintDialog::CurrentPage: choice.range = Choice::CurrentPage; break;
        case QAbstractPrintDialog::PageRange:
            choice.range = Choice::PageRange;
            choice.from = dialog.fromPage();
            choice.to = dialog.toPage();
            break;
        // Any answer other than the current page or a page range counts as all pages, a selection
        // among them.
        default: choice.range = Choice::AllPages; break;
        }
        return true;
    };
    return p;
}

TfraReportPreviewer::TfraReportPreviewer(QWidget *AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("fraReportPreviewer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbrMain = new QToolBar(this);
    layout->addWidget(tbrMain);

    // Adding each action to the frame itself is what makes its shortcut work there. It also puts
    // the action in actions(), the list that GenerateReport and SetControlsEnabled walk through,
    // so a command made without this helper would be passed over by both.
    auto action = [this](const char *name, const QString &caption, const QKeySequence &key = {}) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        // The frame's own keys: Ctrl+C stays copy in other windows.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    actPrint = action("actPrint", QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    actZoomWhole = action("actZoomWhole", QStringLiteral("Whole Page"));
    actZoomWidth = action("actZoomWidth", QStringLiteral("Page Width"));
    actZoom100Percent = action("actZoom100Percent", QStringLiteral("100%"));
    actFirstPage = action("actFirstPage", QStringLiteral("First Page"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    actPriorPage = action("actPriorPage", QStringLiteral("Prior Page"), QKeySequence(Qt::Key_PageUp));
    actNextPage = action("actNextPage", QStringLiteral("Next Page"), QKeySequence(Qt::Key_PageDown));
    actLastPage = action("actLastPage", QStringLiteral("Last Page"), QKeySequence(Qt::CTRL | Qt::Key_End));
    actCancel = action("actCancel", QStringLiteral("Cancel"), QKeySequence(Qt::CTRL | Qt::Key_C));
    actRedact = action("actRedact", QStringLiteral("Redact"), QKeySequence(Qt::CTRL | Qt::Key_R));
    actRedact->setCheckable(true);
    actClose = action("actClose", QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
    auto *zooms = new QActionGroup(this);
    for (QAction *a : {actZoomWhole, actZoomWidth, actZoom100Percent}) {
        a->setCheckable(true);
        zooms->addAction(a);
    }
    // Optional exclusivity allows none of the three to be checked, the state that a typed
    // percentage leaves.
    zooms->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    edtZoomPercentage = new QLineEdit(this);
    edtZoomPercentage->setObjectName(QStringLiteral("edtZoomPercentage"));
    edtZoomPercentage->setMaxLength(5);
    edtZoomPercentage->setFixedWidth(60);
    edtPageNumber = new QLineEdit(this);
    edtPageNumber->setObjectName(QStringLiteral("edtPageNumber"));
    edtPageNumber->setMaxLength(5);
    edtPageNumber->setFixedWidth(50);
    tbrMain->addAction(actPrint);
    tbrMain->addSeparator();
    tbrMain->addActions({actZoomWhole, actZoomWidth, actZoom100Percent});
    tbrMain->addWidget(edtZoomPercentage);
    tbrMain->addSeparator();
    tbrMain->addActions({actFirstPage, actPriorPage});
    tbrMain->addWidget(edtPageNumber);
    tbrMain->addActions({actNextPage, actLastPage});
    tbrMain->addSeparator();
    tbrMain->addActions({actCancel, actRedact, actClose});

    pnlPages = new QStackedWidget(this);
    layout->addWidget(pnlPages, 1);
    pnlPreview = new QScrollArea(pnlPages);
    pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
    pnlPreview->setAlignment(Qt::AlignCenter);
    pnlPreview->setBackgroundRole(QPalette::Dark);
    ppViewer1 = new QLabel;
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    // The scroll area takes ownership of the label, which is why it was made without a parent.
    pnlPreview->setWidget(ppViewer1);
    pmPages = new QMenu(this);
    // The menu triggers the toolbar's actions, so both ways of paging end in GoToPage.
    pmPages->addAction(QStringLiteral("Prior page"), QKeySequence(Qt::Key_PageUp), this, [this] { actPriorPage->trigger(); });
    pmPages->addAction(QStringLiteral("Next page"), QKeySequence(Qt::Key_PageDown), this, [this] { actNextPage->trigger(); });
    pnlPreview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pnlPreview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmPages->popup(pnlPreview->mapToGlobal(at)); });

    pnlRedact = new QScrollArea(pnlPages);
    pnlRedact->setObjectName(QStringLiteral("pnlRedact"));
    pnlRedact->setBackgroundRole(QPalette::Dark);
    auto *redactHolder = new QWidget;
    pnlRedactionArea = new QWidget(redactHolder);
    pnlRedactionArea->setObjectName(QStringLiteral("pnlRedactionArea"));
    pnlRedactionArea->setAutoFillBackground(true);
    QPalette white = pnlRedactionArea->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlRedactionArea->setPalette(white);
    pnlRedact->setWidget(redactHolder);
    // The holder keeps the size that CentreRedactionArea gives it; a resizable widget would have
    // its size set by the scroll area.
    pnlRedact->setWidgetResizable(false);
    pnlProgress = new QWidget(this);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    auto *progressRow = new QHBoxLayout(pnlProgress);
    progressRow->addWidget(new QLabel(QStringLiteral("Printing..."), pnlProgress));
    prgPrint = new QProgressBar(pnlProgress);
    progressRow->addWidget(prgPrint, 1);
    pnlProgress->hide();
    layout->addWidget(pnlProgress);
    pnlPages->addWidget(pnlPreview);
    pnlPages->addWidget(pnlRedact);

    pnlStatusBar = new QLabel(this);
    pnlStatusBar->setObjectName(QStringLiteral("pnlStatusBar"));
    layout->addWidget(pnlStatusBar);

    FRedactor = new TQvRedactor(nullptr, pnlRedactionArea);
    FRedactor->setParent(this);
    // Called back by the redactor, which counts pages from 0, hence the + 1. The area is centred
    // again because pages may differ in size.
    FRedactor->OnPageChange = [this] {
        SetPageNumber(FRedactor->CurrentViewPage() + 1);
        SetZoomPercentage(100);
        CentreRedactionArea();
    };
    FRedactor->OnPrintProgress = [this](int position, int maximum) {
        prgPrint->setMaximum(maximum);
        prgPrint->setValue(position);
        return true;
    };

    connect(actPrint, &QAction::triggered, this, &TfraReportPreviewer::actPrintExecute);
    connect(actZoomWhole, &QAction::triggered, this, [this] { ApplyZoom(TZoom::WholePage); });
    connect(actZoomWidth, &QAction::triggered, this, [this] { ApplyZoom(TZoom::PageWidth); });
    connect(actZoom100Percent, &QAction::triggered, this, [this] { ApplyZoom(TZoom::Percent100); });
    connect(actFirstPage, &QAction::triggered, this, [this] { GoToPage(0); });
    // No bounds are tested here: on the first page this asks for -1, and GoToPage brings it back
    // to 0.
    connect(actPriorPage, &QAction::triggered, this, [this] { GoToPage(FPage - 1); });
    connect(actNextPage, &QAction::triggered, this, [this] { GoToPage(FPage + 1); });
    connect(actLastPage, &QAction::triggered, this, [this] { GoToPage(int(FReport.pages.size()) - 1); });
    connect(actCancel, &QAction::triggered, this, &TfraReportPreviewer::actCancelExecute);
    // The signal triggered comes from the user's click or key and not from setChecked, so
    // SetRedactionEnabled can set the check mark without calling itself again.
    connect(actRedact, &QAction::triggered, this, [this](bool on) { SetRedactionEnabled(on); });
    connect(actClose, &QAction::triggered, this, [this] { window()->close(); });
    connect(edtZoomPercentage, &QLineEdit::returnPressed, this, &TfraReportPreviewer::edtZoomPercentageEnter);
    // Enter emits returnPressed first, so the typed zoom is already applied when this runs. Text
    // left in the field without Enter is replaced by the zoom in force.
    connect(edtZoomPercentage, &QLineEdit::editingFinished, this, [this] { ShowComputedZoom(); });
    connect(edtPageNumber, &QLineEdit::returnPressed, this, &TfraReportPreviewer::edtPageNumberEnter);

    previewOffer(actRedact, kPreviewNoReportWhy);
    previewOffer(actCancel, kPreviewNotBusyWhy);
    // A hidden action is disabled too, so the frame does not take the Escape key while the button
    // is hidden.
    actClose->setVisible(false);
    // This only marks the button: setChecked does not emit triggered, so no zoom is applied here.
    actZoomWidth->setChecked(true);
}

TfraReportPreviewer::~TfraReportPreviewer() = default;

void TfraReportPreviewer::SetReport(const plat::report::Document &Value)
{
    // Redaction ends first, so the redactor unloads the old report's pages before FReport is
    // overwritten under it.
    SetRedactionEnabled(false);
    FReport = Value;
    FHasReport = true;
    // The redactor is given the address of the member and not of Value, which may be a temporary.
    FRedactor->SetReport(&FReport);
    previewOffer(actRedact, QString(), kRedactHint);
    // Must be reset before ShowPage, which uses it as an index: page 8 of an old report may not
    // exist in the new one.
    FPage = 0;
    ShowPage();
}

bool TfraReportPreviewer::GenerateReport(plat::report::Report &Value)
{
    // The progress callback below runs the event loop, so a second call can arrive while the first
    // is still at work. It is turned away here before it can reset anything.
    if (FGenerating) return false;
    Reset();
    FGenerating = true;
    FCancelRequested = false;
    // Only Cancel is usable while the pages are laid out.
    QList<QAction *> disabled;
    // Only commands that are on now are switched off and noted, so that one already off for its
    // own reason is not turned on at the end.
    for (QAction *a : actions())
        if (a != actCancel && a->isEnabled()) {
            previewOffer(a, kPreviewBusyWhy);
            disabled << a;
        }
    previewOffer(actCancel, QString(), kCancelHint);
    // The event loop may also delete this frame during the layout. Everything after a callback
    // tests this pointer before it touches a member.
    QPointer<TfraReportPreviewer> alive(this);
    // Runs on success, cancel and any other exception, so the frame cannot stay stuck in its busy
    // state. After success SetReport has already run, so FHasReport is up to date here.
    const auto done = qScopeGuard([&] {
        if (!alive) return;
        FGenerating = false;
        previewOffer(actCancel, kPreviewNotBusyWhy);
        for (QAction *a : disabled)
            previewOffer(a, a != actRedact || FHasReport ? QString() : kPreviewNoReportWhy, a == actRedact ? kRedactHint : QString());
    });
    pnlStatusBar->setText(QStringLiteral("Generating Report..."));
    try {
        const plat::report::Document doc = Value.run(QDateTime::currentDateTime(), [&](int pass, int pages) {
            if (alive) pnlStatusBar->setText(QStringLiteral("Generating Report... (%1 %2)")
                                                 .arg(pass == 1 ? QStringLiteral("counting, page") : QStringLiteral("page"))
                                                 .arg(pages));
            // The window's events run, Cancel among them.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // The pointer is tested first, so that the flag of a deleted frame is never read.
            // False asks the layout to stop.
            return alive && !FCancelRequested;
        });
        if (!alive) return false;
        SetReport(doc);
        return true;
    } catch (const plat::report::ReportCancelled &) {
        // Reset ran before the layout began, so after a cancel the frame is empty and does not
        // return to the former report.
        if (alive) pnlStatusBar->setText(QStringLiteral("Report generation cancelled."));
        return false;
    }
}

void TfraReportPreviewer::actCancelExecute()
{
    // Only raises a flag. The layout sees it when its progress callback next returns, so the stop
    // comes between two reports of progress and not at once.
    if (FGenerating) FCancelRequested = true;
}

void TfraReportPreviewer::FireAfterPrint()
{
    // Lets the report's own handler act on the finished print, with the device named "Printer" for
    // the length of the call. The guard puts the former name back even if the handler throws.
    if (!FReport.afterPrint) return;
    const QString previous = FReport.deviceType;
    FReport.deviceType = QStringLiteral("Printer");
    const auto restore = qScopeGuard([&] { FReport.deviceType = previous; });
    FReport.afterPrint(FReport);
}

void TfraReportPreviewer::FrameShow()
{
    SetRedactionEnabled(false);
    // The check mark and the zoom are set separately, since checking the action from code does not
    // run its handler.
    actZoomWhole->setChecked(true);
    ApplyZoom(TZoom::WholePage);
}

void TfraReportPreviewer::Reset()
{
    // Comes before the document is emptied: the redactor must drop its pages while they still
    // exist, and is then told that there is no report.
    SetRedactionEnabled(false);
    FReport = {};
    FHasReport = false;
    FRedactor->SetReport(nullptr);
    previewOffer(actRedact, kPreviewNoReportWhy);
    ppViewer1->clear();
    pnlStatusBar->clear();
}

void TfraReportPreviewer::SetControlsEnabled(bool Value)
{
    FControlsEnabled = Value;
    setEnabled(Value);
    for (QWidget *w : findChildren<QWidget *>()) w->setEnabled(Value);
    // Redact is the exception: without a report it stays off even when the controls are enabled.
    for (QAction *a : actions()) a->setEnabled(Value && (a != actRedact || FHasReport));
}

void TfraReportPreviewer::SetPageNumber(int Value)
{
    edtPageNumber->setText(QString::number(Value));
    // Selects the text so that the next number typed replaces it.
    edtPageNumber->selectAll();
}

void TfraReportPreviewer::SetZoomPercentage(int Value)
{
    edtZoomPercentage->setText(QString::number(Value) + u'%');
    edtZoomPercentage->selectAll();
}

// Percent has a lasting effect only with Custom. For the other modes ShowPage works the figure out
// and overwrites FZoomPercent.
void TfraReportPreviewer::ApplyZoom(TZoom Zoom, int Percent)
{
    FZoom = Zoom;
    FZoomPercent = Percent;
    ShowPage();
}

void TfraReportPreviewer::edtZoomPercentageEnter()
{
    QString text = edtZoomPercentage->text().trimmed();
    // The sign is optional: "75%", "75 %" and "75" all give 75. Anything that is not a whole
    // number above 0 gives 100.
    if (text.endsWith(u'%')) text.chop(1);
    bool ok = false;
    const int percent = text.trimmed().toInt(&ok);
    // A typed percentage matches none of the three modes, so their buttons are cleared even if the
    // figure is 100.
    for (QAction *a : {actZoomWhole, actZoomWidth, actZoom100Percent}) a->setChecked(false);
    ApplyZoom(TZoom::Custom, ok && percent > 0 ? percent : 100);
}

void TfraReportPreviewer::edtPageNumberEnter()
{
    bool ok = false;
    const int page = edtPageNumber->text().trimmed().toInt(&ok);
    // Typed pages count from 1, so "3" becomes index 2. Text that is no number goes to the first
    // page, and GoToPage limits numbers beyond the end.
    GoToPage((ok ? page : 1) - 1);
}

void TfraReportPreviewer::GoToPage(int Index)
{
    // Leaves early without pages, as the upper bound below would otherwise be -1.
    if (FReport.pages.empty()) return;
    // With 5 pages, index 7 becomes 4 and -1 becomes 0.
    FPage = qBound(0, Index, int(FReport.pages.size()) - 1);
    // In redaction mode the redactor owns the display, so the preview image is not drawn.
    if (FRedactionEnabled) FRedactor->SetCurrentViewPage(FPage);
    else ShowPage();
    SetPageNumber(FPage + 1);
    pnlStatusBar->setText(QStringLiteral("Page %1 of %2").arg(FPage + 1).arg(FReport.pages.size()));
}

// Redraws the current page at the current zoom. Changes of report, page, zoom and window size lead
// here, and it also refreshes the status line and both fields. FPage must already lie within the
// report's pages.
void TfraReportPreviewer::ShowPage()
{
    if (FReport.pages.empty()) {
        ppViewer1->clear();
        pnlStatusBar->setText(FHasReport ? QStringLiteral("No pages") : QString());
        return;
    }
    const plat::report::Page &page = FReport.pages[size_t(FPage)];
    const QSize view = pnlPreview->viewport()->size() - QSize(2 * kMargin, 2 * kMargin);
    // Page sizes are in millimetres: a page 215.9 wide is 8.5 inches, or 816 pixels at 96 dpi.
    const double widthPx = page.size.width() / 25.4 * kPreviewDpi, heightPx = page.size.height() / 25.4 * kPreviewDpi;
    switch (FZoom) {
    // The smaller ratio wins so that both sides fit. For a page of 816 by 1056 in a view of 600 by
    // 800 the ratios are 0.735 and 0.757, giving 73%. The fraction is cut off, so rounding cannot
    // make the page larger than the view.
    case TZoom::WholePage: FZoomPercent = int(100 * std::min(view.width() / widthPx, view.height() / heightPx)); break;
    case TZoom::PageWidth: FZoomPercent = int(100 * view.width() / widthPx); break;
    case TZoom::Percent100: FZoomPercent = 100; break;
    case TZoom::Custom: break;
    }
    // A very small window gives 0 or a negative figure, since the margins are taken off first. At
    // least 1% keeps the resolution positive.
    FZoomPercent = qMax(1, FZoomPercent);
    // The page is drawn anew at the zoomed resolution rather than stretched: 150% means 144 dpi,
    // which keeps text sharp.
    const QImage image = plat::report::pageImage(page, kPreviewDpi * FZoomPercent / 100.0);
    ppViewer1->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label has to be fitted to the image for
    // the scroll bars to be right.
    ppViewer1->resize(image.size());
    pnlStatusBar->setText(QStringLiteral("Page %1 of %2").arg(FPage + 1).arg(FReport.pages.size()));
    SetPageNumber(FPage + 1);
    ShowComputedZoom();
}

// FZoomPercent keeps the preview's own zoom during redaction, ready to be shown again afterwards.
void TfraReportPreviewer::ShowComputedZoom() { SetZoomPercentage(FRedactionEnabled ? 100 : FZoomPercent); }

// Switches between the preview and the redactor. A request to redact without a report is turned
// into off, and the button is set before the early return so that a click which changed nothing
// does not leave it checked.
void TfraReportPreviewer::SetRedactionEnabled(bool Value)
{
    if (Value && !FHasReport) Value = false;
    actRedact->setChecked(Value);
    if (Value == FRedactionEnabled) return;
    // Set before the views change, because ShowComputedZoom reads it to choose between 100 and the
    // preview's zoom.
    FRedactionEnabled = Value;
    // The redaction shows the pages at their own size.
    for (QAction *a : {actZoomWhole, actZoomWidth, actZoom100Percent})
        previewOffer(a, Value ? QStringLiteral("The zoom is fixed while redacting: toggle Redact off first.") : QString());
    edtZoomPercentage->setEnabled(!Value);
    if (Value) {
        pnlPages->setCurrentWidget(pnlRedact);
        FRedactor->LoadPages();
        // Opens the redactor on the page that was on view, once its pages are loaded.
        FRedactor->SetCurrentViewPage(FPage);
        SetZoomPercentage(100);
    } else {
        pnlPages->setCurrentWidget(pnlPreview);
        FRedactor->UnloadPages();
        ShowComputedZoom();
    }
}

void TfraReportPreviewer::CentreRedactionArea()
{
    QWidget *holder = pnlRedact->widget();
    const QSize area = pnlRedactionArea->size();
    const QSize view = pnlRedact->viewport()->size();
    // The holder is at least as large as the view and grows when the page needs more. A page of
    // 816 by 1056 in a view of 900 by 700 gives a holder of 900 by 1076, with the page at 42, 10.
    const int w = qMax(view.width(), area.width() + 2 * kMargin), h = qMax(view.height(), area.height() + 2 * kMargin);
    holder->resize(w, h);
    pnlRedactionArea->move((w - area.width()) / 2, (h - area.height()) / 2);
}

void TfraReportPreviewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the two fitted zooms depend on the window's size. At 100% or a typed percentage the
    // image stays as it is, so nothing is drawn again.
    if (FRedactionEnabled) CentreRedactionArea();
    else if (FHasReport && FZoom != TZoom::Custom && FZoom != TZoom::Percent100) ShowPage();
}

void TfraReportPreviewer::actPrintExecute()
{
    if (!Printers.names || Printers.names().isEmpty()) {
        plat::Prompt::current().warning(QStringLiteral("An installed printer was not detected.\n"
                                                       "A printer must be installed to view or print reports."));
        FWasPrinted = false;
        return;
    }
    const int pages = int(FReport.pages.size());
    if (pages == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Report"));
    // Positions then count from the paper's edge and not from the printable area, which would
    // shift the page by the printer's own margins.
    printer.setFullPage(true);
    TReportPrinters::Choice choice;
    // Preset to the whole report before the user is asked, so the upper end is sensible even if
    // ask does not set it.
    choice.to = pages;
    if (!Printers.ask || !Printers.ask(printer, pages, choice)) return;
    int first = 0, last = pages - 1;
    if (choice.range == TReportPrinters::Choice::CurrentPage) first = last = FPage;
    else if (choice.range == TReportPrinters::Choice::PageRange) {
        // The dialog counts from 1 and the indexes from 0: pages 3 to 20 of 10 become 2 to 9. The
        // lower bound of last is first, so a reversed range such as 5 to 2 prints page 5 alone.
        first = qBound(0, choice.from - 1, pages - 1);
        last = qBound(first, choice.to - 1, pages - 1);
    }
    if (!FRedactionEnabled) {
        // The reduced document takes over only the title and the chosen pages; FireAfterPrint
        // works on the full FReport. The end iterator lies one past the last page, hence the + 1.
        plat::report::Document chosen;
        chosen.title = FReport.title;
        chosen.pages.assign(FReport.pages.begin() + first, FReport.pages.begin() + last + 1);
        plat::report::paintDocument(chosen, printer);
        FWasPrinted = true;
        FireAfterPrint();
        return;
    }
    prgPrint->setValue(0);
    pnlProgress->show();
    QWidget *form = window();
    // The whole window is disabled during the print, so the user cannot turn pages or change the
    // redaction while the redactor is working through them.
    form->setEnabled(false);
    // Serves the case of an exception from the print. On the normal path it is dismissed and the
    // same steps are done by hand, so that the window is usable again before the report's handler
    // runs.
    auto restore = qScopeGuard([&] {
        form->setEnabled(true);
        pnlProgress->hide();
    });
    // The redactor counts pages from 0.
    FWasPrinted = FRedactor->PrintRange(printer, first, last);
    if (!FWasPrinted) printer.abort();
    restore.dismiss();
    form->setEnabled(true);
    pnlProgress->hide();
    FireAfterPrint();
}

// Points the shared report screen and report printer at this program's preview and print dialog.
// ReportPrinters is called anew for each print, so functions replaced there later still take
// effect.
void InstallReportScreen()
{
    ReportScreen() = [](const plat::report::Document &doc) { plat::ReportPreview::preview(doc, nullptr); };
    ReportPrinter() = [](const plat::report::Document &doc) { PrintOnChosenPrinter(doc, ReportPrinters()); };
}

TReportPrinters &ReportPrinters()
{
    // Made on the first call and kept for the life of the program. The reference lets a caller
    // replace its functions for later direct prints.
    static TReportPrinters printers = TReportPrinters::system();
    return printers;
}

// Prints without a preview. False means that nothing was painted: no printer is installed, the
// report has no pages, or the dialog was cancelled.
bool PrintOnChosenPrinter(const plat::report::Document &Report, const TReportPrinters &Printers)
{
    if (!Printers.names || Printers.names().isEmpty()) {
        plat::Prompt::current().warning(QStringLiteral("An installed printer was not detected.\n"
                                                       "A printer must be installed to view or print reports."));
        return false;
    }
    const int pages = int(Report.pages.size());
    if (pages == 0) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Report.title.isEmpty() ? QStringLiteral("Report") : Report.title);
    printer.setFullPage(true);
    TReportPrinters::Choice choice;
    choice.to = pages;
    if (!Printers.ask || !Printers.ask(printer, pages, choice)) return false;
    int first = 0, last = pages - 1;
    // There is no page on view here, so only a page range narrows the print; the other choices
    // print all pages.
    if (choice.range == TReportPrinters::Choice::PageRange) {
        first = qBound(0, choice.from - 1, pages - 1);
        last = qBound(first, choice.to - 1, pages - 1);
    }
    plat::report::Document chosen;
    chosen.title = Report.title;
    chosen.pages.assign(Report.pages.begin() + first, Report.pages.begin() + last + 1);
    plat::report::paintDocument(chosen, printer);
    if (Report.afterPrint) {
        // The report is constant here, so the device name is set on a copy. The handler gets the
        // full document, even when only some pages were printed.
        plat::report::Document printed = Report;
        printed.deviceType = QStringLiteral("Printer");
        Report.afterPrint(printed);
    }
    return true;
}
